/*
 * Turns an exception into one message box, keeping the decision apart from the action.
 * MyExceptionHandler reduces the sender to object names with errorSourceOf and the exception to
 * text with messageOf, then reactionTo picks a reaction from those strings and a visibility
 * callback. Only afterwards does the handler touch a window, and only for a bad JPEG. The
 * field-message table is built on first use and shared by the lookup and by fieldMessages.
 */
#include "app/exceptionhandler.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <iterator>
#include <new>
#include <vector>

#include "common/ui/msgbox.h"
#include "forms/windowregistry.h"
#include "platform/dataset/errors.h"
#include "records/equipmentkinds.h"

namespace lx::app {

namespace {
// The rows of the other modify windows; the equipment modify windows' rows come from the kind table.
const FieldMessage kOwnFieldMessages[] = {
    {"TForm55", "DBEdit2", "Hibás az osztályzat adat !!!"},
    {"TForm55", "DBEdit3", "Hibás az ár adat !!!"},
    {"TForm55", "DBEdit4", "Hibás a nyomtatás példányszáma adat !!!"},
    {"TForm55", "DBEdit28", "Hibás a szélesség adat !!!"},
    {"TForm55", "DBEdit29", "Hibás a magasság adat !!!"},
    {"TForm55", "DBEdit30", "Hibás az EXIF szélesség adat !!!"},
    {"TForm55", "DBEdit31", "Hibás az EXIF magasság adat !!!"},
    {"TForm55", "DBEdit56", "Hibás a fájl méret adat !!!"},
};

// The windows whose picture a bad JPEG empties, in the order they are tried.
constexpr const char* kPictureWindows[] = {"TForm55", "TForm58"};

QString badJpegText() { return QStringLiteral("Hibás JPEG fájl !!!"); }
}  // namespace

namespace {
// Every row: the equipment modify windows' rows (from the kind table), then the others.
const std::vector<FieldMessage>& allFieldMessages() {
    // The rows hold bare char pointers into these arrays, so the arrays must live as long as the
    // rows; a deque also leaves its elements in place as it grows.
    static std::deque<QByteArray> texts;  // stable storage of the generated rows' texts
    static const std::vector<FieldMessage> rows = [] {
        std::vector<FieldMessage> r;
        auto keep = [](const QString& s) { return texts.emplace_back(s.toUtf8()).constData(); };
        for (const lx::records::EquipmentFieldMessage& m : lx::records::equipmentFieldMessages())
            r.push_back({keep(m.window), keep(m.control), keep(m.text)});
        for (const FieldMessage& m : kOwnFieldMessages) r.push_back(m);
        return r;
    }();
    return rows;
}
}  // namespace

// The returned array stays valid until program exit, since the table is not changed once built;
// count may be null.
const FieldMessage* fieldMessages(int* count) {
    const std::vector<FieldMessage>& rows = allFieldMessages();
    if (count) *count = int(rows.size());
    return rows.data();
}

ErrorSource errorSourceOf(QObject* sender) {
    ErrorSource s;
    const QWidget* window = nullptr;
    // The walk stops at the window without adding its name to the controls, so a sender that is
    // itself a window yields an empty list. A null sender leaves both parts empty, and then no
    // table row can match.
    for (QObject* o = sender; o; o = o->parent()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) {
            window = w;
            break;
        }
        if (!o->objectName().isEmpty()) s.controls << o->objectName();
    }
    if (window) s.window = window->objectName();
    return s;
}

ErrorReaction reactionTo(const ErrorSource& source, const QString& message,
                         const std::function<bool(const QString&)>& showing) {
    if (!source.window.isEmpty()) {
        // Controls form the outer loop, so nearness to the sender outranks table order. For
        // example, DBEdit2 inside TForm55 gives "Hibás az osztályzat adat !!!" whatever the
        // exception said.
        for (const QString& control : source.controls)
            for (const FieldMessage& row : allFieldMessages())
                if (source.window == QLatin1String(row.window) && control == QLatin1String(row.control))
                    return {ErrorReaction::FieldMessage, QString::fromUtf8(row.text), {}};
    }
    // The prefix test is case-sensitive. If neither picture window is showing, or no callback was
    // given, control falls through to the plain message.
    if (message.startsWith(QLatin1String("JPEG"))) {
        for (const char* w : kPictureWindows)
            if (showing && showing(QLatin1String(w))) return {ErrorReaction::BadJpeg, badJpegText(), QLatin1String(w)};
    }
    return {ErrorReaction::OwnMessage, message, {}};
}

QString messageOf(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Nincs elég szabad memória !!!");
    return lx::errorMessage(e);
}

void MyExceptionHandler(QObject* sender, const std::exception& e) {
    auto& registry = lx::forms::WindowRegistry::instance();
    const ErrorReaction r = reactionTo(errorSourceOf(sender), messageOf(e), [&](const QString& name) {
        const QWidget* w = registry.existing(name);  // a window never made is not showing
        return w && w->isVisible();
    });
    if (r.kind == ErrorReaction::BadJpeg) {
        // The reaction carries only a name, so the window is looked up again.
        if (QWidget* w = registry.existing(r.window)) {
            if (QObject* image = w->findChild<QObject*>(QStringLiteral("Image1"))) {
                // Image1 need not be a QLabel; for another class, clear is called by name through
                // the meta-object.
                if (auto* label = qobject_cast<QLabel*>(image))
                    label->clear();
                else
                    QMetaObject::invokeMethod(image, "clear");
            }
            if (auto* notice = w->findChild<QWidget*>(QStringLiteral("Label83"))) notice->setVisible(true);
        }
    }
    // The box comes last, after the picture has been emptied and the notice shown.
    lx::msg::error(r.text);
}

}  // namespace lx::app
