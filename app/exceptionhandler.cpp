#include "app/exceptionhandler.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <iterator>
#include <new>

#include "common/ui/msgbox.h"
#include "forms/windowregistry.h"
#include "platform/dataset/errors.h"

namespace lx::app {

namespace {
const FieldMessage kFieldMessages[] = {
    // camera modify
    {"TForm17", "DBEdit3", "Hibás a pixelszám adat !!!"},
    {"TForm17", "DBEdit6", "Hibás a zoom adat !!!"},
    {"TForm17", "DBEdit7", "Hibás a digitális zoom adat !!!"},
    {"TForm17", "DBEdit8", "Hibás az LCD mérete adat !!!"},
    {"TForm17", "DBEdit9", "Hibás az LCD pixelszám adat !!!"},
    {"TForm17", "DBEdit13", "Hibás a beépített vaku kulcsszám adat !!!"},
    {"TForm17", "DBEdit14", "Hibás az ISO min. adat !!!"},
    {"TForm17", "DBEdit15", "Hibás az ISO max. adat !!!"},
    {"TForm17", "DBEdit18", "Hibás a fókuszpontok száma adat !!!"},
    {"TForm17", "DBEdit20", "Hibás a szűrő méret adat !!!"},
    {"TForm17", "DBEdit30", "Hibás a sorozatfelvételek száma adat !!!"},
    {"TForm17", "DBEdit35", "Hibás a belső memória mérete adat !!!"},
    {"TForm17", "DBEdit39", "Hibás a súly adat !!!"},
    {"TForm17", "DBNavigator1", "Hibás numerikus adatformátum !!!"},
    // optics modify
    {"TForm22", "DBEdit6", "Hibás a szűrő méret adat !!!"},
    {"TForm22", "DBEdit11", "Hibás a hossz adat !!!"},
    {"TForm22", "DBEdit12", "Hibás az átmérő adat !!!"},
    {"TForm22", "DBEdit13", "Hibás a súly adat !!!"},
    {"TForm22", "DBNavigator1", "Hibás numerikus adatformátum !!!"},
    // system-flash modify
    {"TForm27", "DBEdit5", "Hibás a kulcsszám adat !!!"},
    {"TForm27", "DBEdit15", "Hibás a súly adat !!!"},
    {"TForm27", "DBNavigator1", "Hibás numerikus adatformátum !!!"},
    // studio-flash modify
    {"TForm32", "DBEdit3", "Hibás a teljesítmény adat !!!"},
    {"TForm32", "DBEdit12", "Hibás a súly adat !!!"},
    {"TForm32", "DBEdit13", "Hibás a hossz adat !!!"},
    {"TForm32", "DBEdit14", "Hibás a szélesség adat !!!"},
    {"TForm32", "DBNavigator1", "Hibás numerikus adatformátum !!!"},
    // lamp modify
    {"TForm37", "DBEdit10", "Hibás a hossz adat !!!"},
    {"TForm37", "DBEdit11", "Hibás az átmérő adat !!!"},
    {"TForm37", "DBEdit12", "Hibás a súly adat !!!"},
    {"TForm37", "DBNavigator1", "Hibás numerikus adatformátum !!!"},
    // photo modify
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

const FieldMessage* fieldMessages(int* count) {
    if (count) *count = int(std::size(kFieldMessages));
    return kFieldMessages;
}

ErrorSource errorSourceOf(QObject* sender) {
    ErrorSource s;
    const QWidget* window = nullptr;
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
        for (const QString& control : source.controls)
            for (const FieldMessage& row : kFieldMessages)
                if (source.window == QLatin1String(row.window) && control == QLatin1String(row.control))
                    return {ErrorReaction::FieldMessage, QString::fromUtf8(row.text), {}};
    }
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
        if (QWidget* w = registry.existing(r.window)) {
            if (QObject* image = w->findChild<QObject*>(QStringLiteral("Image1"))) {
                if (auto* label = qobject_cast<QLabel*>(image))
                    label->clear();
                else
                    QMetaObject::invokeMethod(image, "clear");
            }
            if (auto* notice = w->findChild<QWidget*>(QStringLiteral("Label83"))) notice->setVisible(true);
        }
    }
    lx::msg::error(r.text);
}

}  // namespace lx::app
