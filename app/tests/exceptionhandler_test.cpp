#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <stdexcept>

#include "app/exceptionhandler.h"
#include "app/mainwindow.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dbase/dberror.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::app::ErrorReaction;
using lx::app::ErrorSource;

// Runs a table of cases through reactionTo, which needs no real widgets because the source is
// given by name and visibility is asked through a callback. The order under test is field row
// first, then the JPEG rule, then the error's own text.
TEST(ExceptionReaction, TheControlDecidesFirstThenTheMessage) {
    const auto nothingShowing = [](const QString&) { return false; };
    // Builds a callback that reports exactly one window as showing. The inner lambda keeps only
    // the pointer, which is fine for string literals but would dangle for a temporary string.
    const auto only = [](const char* name) { return [name](const QString& w) { return w == QLatin1String(name); }; };
    struct Case {
        ErrorSource source;
        const char* message;
        std::function<bool(const QString&)> showing;
        ErrorReaction::Kind kind;
        const char* text;
        const char* window;
    };
    // A source is the window name followed by the control and then its containers, innermost
    // first. DBEdit6 gives one text on TForm17, another on TForm22 and none on TForm19, so the
    // window is part of the key. With both photo windows showing, TForm55 is chosen. The
    // lower-case "jpeg error #53" falls through to its own text, so the match is case sensitive.
    const Case cases[] = {
        {{"TForm17", {"DBEdit6"}},
         "'abc' is not a valid floating point value",
         nothingShowing,
         ErrorReaction::FieldMessage,
         "Hibás a zoom adat !!!",
         ""},
        // a field row wins whatever the text, also over the picture rule
        {{"TForm55", {"DBEdit56", "TabSheet3"}},
         "JPEG error #53",
         only("TForm55"),
         ErrorReaction::FieldMessage,
         "Hibás a fájl méret adat !!!",
         ""},
        // the control may sit in containers of its window; the same name on another window is not it
        {{"TForm22", {"DBEdit6", "Panel2"}},
         "x",
         nothingShowing,
         ErrorReaction::FieldMessage,
         "Hibás a szűrő méret adat !!!",
         ""},
        {{"TForm19", {"DBEdit6"}},
         "Hiba a mentésben",
         nothingShowing,
         ErrorReaction::OwnMessage,
         "Hiba a mentésben",
         ""},
        {{"TForm37", {"DBNavigator1"}},
         "x",
         nothingShowing,
         ErrorReaction::FieldMessage,
         "Hibás numerikus adatformátum !!!",
         ""},
        // pictures: the photo modify window first, then the delete window, only while showing
        {{"TForm122", {"DBGrid1"}},
         "JPEG error #53",
         only("TForm55"),
         ErrorReaction::BadJpeg,
         "Hibás JPEG fájl !!!",
         "TForm55"},
        {{"TForm122", {"DBGrid1"}},
         "JPEG error #53",
         only("TForm58"),
         ErrorReaction::BadJpeg,
         "Hibás JPEG fájl !!!",
         "TForm58"},
        {{"TForm122", {"DBGrid1"}},
         "JPEG error #53",
         [](const QString&) { return true; },
         ErrorReaction::BadJpeg,
         "Hibás JPEG fájl !!!",
         "TForm55"},
        {{"TForm122", {"DBGrid1"}}, "JPEG error #53", nothingShowing, ErrorReaction::OwnMessage, "JPEG error #53", ""},
        {{"TForm122", {"DBGrid1"}}, "jpeg error #53", only("TForm55"), ErrorReaction::OwnMessage, "jpeg error #53", ""},
        {{"", {}}, "Hiba", nothingShowing, ErrorReaction::OwnMessage, "Hiba", ""},
    };
    for (const Case& c : cases) {
        // The message goes through fromUtf8 because the table holds accented UTF-8 text; the
        // message is also streamed on failure to tell which row broke.
        const ErrorReaction r = lx::app::reactionTo(c.source, QString::fromUtf8(c.message), c.showing);
        EXPECT_EQ(r.kind, c.kind) << c.message;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.message;
        EXPECT_EQ(r.window, QString::fromUtf8(c.window)) << c.message;
    }
}

// A second row for the same window and control would make the reaction depend on search order, so
// the joined key, such as "TForm17.DBEdit6", must be unique. The row count is fixed too and has to
// be changed here whenever the table grows or shrinks.
TEST(ExceptionReaction, EachWindowAndControlHasOneRow) {
    int n = 0;
    const lx::app::FieldMessage* rows = lx::app::fieldMessages(&n);
    EXPECT_EQ(n, 39);
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        const QString key = QLatin1String(rows[i].window) + QLatin1Char('.') + QLatin1String(rows[i].control);
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
}

// The camera modify window as far as the handler sees it: DBEdit6 is the zoom entry.
struct TForm17 : QDialog {
    TForm17(lx::data::TDataModule2& d, QWidget* p) : QDialog(p) {
        auto* layout = new QVBoxLayout(this);
        // The entry sits in a panel and not directly in the dialog, so finding its field message
        // means looking past the panel to the window that holds it.
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Panel1"));
        auto* inner = new QVBoxLayout(panel);
        DBEdit6 = new lx::DBEdit(panel);
        DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
        // Bound to the live camera table, so leaving the entry with bad text raises a genuine
        // conversion error and not a simulated one.
        DBEdit6->setDataSource(d.dsr_T_Kamera);
        DBEdit6->setDataField(QStringLiteral("ZOOM"));
        inner->addWidget(DBEdit6);
        layout->addWidget(panel);
        Button1 = new QPushButton(QStringLiteral("Mentés"), this);
        Button1->setObjectName(QStringLiteral("Button1"));
        layout->addWidget(Button1);
    }
    lx::DBEdit* DBEdit6 = nullptr;
    QPushButton* Button1 = nullptr;
};

// A photo window with its picture and notice label.
struct PhotoWindow : QDialog {
    // The data module is unused but stays in the signature, matching TForm17, since the registry
    // makes both kinds of window the same way.
    PhotoWindow(lx::data::TDataModule2&, QWidget* p) : QDialog(p) {
        Image1 = new QLabel(this);
        Image1->setObjectName(QStringLiteral("Image1"));
        // A filled pixmap makes the picture non-null at the start; without it the later isNull
        // check would pass even if nothing had been cleared.
        QPixmap pm(20, 20);
        pm.fill(Qt::red);
        Image1->setPixmap(pm);
        Label83 = new QLabel(QStringLiteral("Nézőkép nem található vagy hibás !!!"), this);
        Label83->setObjectName(QStringLiteral("Label83"));
        // Hidden at first, so that seeing it later proves the handler turned it on.
        Label83->setVisible(false);
    }
    QLabel* Image1 = nullptr;
    QLabel* Label83 = nullptr;
};

class ExceptionHandlerTest : public lx::test::CatalogTest {};

TEST_F(ExceptionHandlerTest, AConversionErrorOfAKnownFieldShowsItsFieldMessage) {
    addRows(QStringLiteral("T_Kamera"),
            {{{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"GYARTOPNEV", "NikonD70"}, {"ZOOM", "3"}}});
    auto& d = data();
    lx::app::TForm1 form1(d);
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.setContext(&d, &form1);
    registry.add<TForm17>(QStringLiteral("TForm17"));
    auto* w = static_cast<TForm17*>(registry.window(QStringLiteral("TForm17")));
    w->show();
    w->DBEdit6->setFocus();
    // With the stored "3" selected, the typed letters replace it and the entry holds just "abc".
    w->DBEdit6->selectAll();
    QTest::keyClicks(w->DBEdit6, QStringLiteral("abc"));

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("Hibás a zoom adat !!!"));
    // Sending the event directly avoids depending on real focus, which a test window may never
    // receive. The expected box is scripted beforehand because the error is raised and shown
    // inside sendEvent.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);  // the user leaves the entry
    QApplication::sendEvent(w->DBEdit6, &out);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Hiba történt:"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Hibás a zoom adat !!!"));
    // Drops the unfinished edit before reading the field; the value is still 3, so the rejected
    // text never reached the record.
    d.tbl_T_Kamera->cancel();
    EXPECT_EQ(d.tbl_T_Kamera->fieldByName(QStringLiteral("ZOOM")).asString(), QStringLiteral("3"));
}

TEST_F(ExceptionHandlerTest, AnErrorEscapingAClickShowsItsOwnTextAndTheProgramGoesOn) {
    auto& d = data();
    lx::app::TForm1 form1(d);
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.setContext(&d, &form1);
    registry.add<TForm17>(QStringLiteral("TForm17"));
    auto* w = static_cast<TForm17*>(registry.window(QStringLiteral("TForm17")));
    int clicks = 0;
    int kind = 0;
    // Throws a different type for each value of kind: a database error, whose shown text gets the
    // table name in front, a standard exception, shown by its own text, and an int, which carries
    // no text and so gets the general message.
    QObject::connect(w->Button1, &QPushButton::clicked, w, [&] {
        ++clicks;
        switch (kind) {
        case 0: throw lx::dbase::DbError(QStringLiteral("T_Kamera"), QStringLiteral("a rekord zárolva"));
        case 1: throw std::runtime_error("Nem sikerült a mentés");
        default: throw 42;
        }
    });
    w->show();
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("T_Kamera: a rekord zárolva"))
        .expect(lx::MsgKind::Error, QStringLiteral("Nem sikerült a mentés"))
        .expect(lx::MsgKind::Error, QStringLiteral("Ismeretlen hiba történt !!!"));
    // The loop must use the outer kind, because the slot reads that variable by reference; a new
    // loop variable would leave it throwing the first error three times. Three counted clicks show
    // that the button still works after each error.
    for (kind = 0; kind < 3; ++kind) QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ExceptionHandlerTest, ABadJpegEmptiesThePictureOfTheShowingPhotoWindow) {
    auto& d = data();
    lx::app::TForm1 form1(d);
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.setContext(&d, &form1);
    registry.add<PhotoWindow>(QStringLiteral("TForm55"));
    registry.add<PhotoWindow>(QStringLiteral("TForm58"));
    // One error object serves both handler calls, so the different outcomes come only from which
    // windows exist and show.
    const std::runtime_error jpeg("JPEG error #53");

    // Neither window made yet: the message itself.
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("JPEG error #53"));
        form1.MyExceptionHandler(form1.StatusBar1, jpeg);
        // Only registered so far, not made. Asking whether the window shows must not create it as
        // a side effect.
        EXPECT_EQ(registry.existing(QStringLiteral("TForm55")), nullptr);
    }
    // TForm55 made but hidden, TForm58 showing: the delete window's picture goes.
    auto* modify = static_cast<PhotoWindow*>(registry.window(QStringLiteral("TForm55")));
    // Fetching a window from the registry makes it without showing it, so TForm55 exists but stays
    // hidden.
    auto* del = static_cast<PhotoWindow*>(registry.window(QStringLiteral("TForm58")));
    del->show();
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Hibás JPEG fájl !!!"));
        form1.MyExceptionHandler(del->Image1, jpeg);
    }
    EXPECT_TRUE(del->Image1->pixmap().isNull());
    // Qt reports a child as visible only while its window is shown too, so this check relies on
    // the earlier show().
    EXPECT_TRUE(del->Label83->isVisible());
    // TForm55 comes first in the order but is hidden, so its picture has to survive.
    EXPECT_FALSE(modify->Image1->pixmap().isNull());
}

}  // namespace
