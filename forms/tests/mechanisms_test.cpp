/*
 * Exercises the small helpers that windows share: moving the focus with Enter, sending a handler's
 * exception to one error handler, turning memo text into its stored form and back, and seeking a
 * table while the user types. The first three need only widgets. The search tests fill the diary
 * table of the catalog fixture and read the table's current record after each seek, first through
 * seekNearest directly and then through the search window. The error handler is shared by the
 * whole program, so the test that replaces it must put the old one back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

#include "data/datamodule.h"
#include "forms/catalogdialog.h"
#include "forms/entermovesfocus.h"
#include "forms/incrementalsearch.h"
#include "forms/windowregistry.h"
#include "platform/dataset/maskedit.h"
#include "tests/support/catalogfixture.h"

namespace {

// Enter moves on through the entries in tab order, skipping what cannot take the focus, and
// toggles a check box; other keys reach the control.
TEST(EnterMovesFocus, MovesToTheNextControlThatTakesTheFocusByTab) {
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* edit1 = new QLineEdit(&w);
    auto* disabled = new QLineEdit(&w);
    // This entry and the hidden one stand between the first entry and the masked one, so a single
    // Enter has to pass over both.
    disabled->setEnabled(false);
    auto* hidden = new QLineEdit(&w);
    hidden->hide();
    auto* masked = new lx::MaskEdit(QStringLiteral("99:99;1; "), &w);
    auto* readOnly = new QLineEdit(&w);
    // Unlike a disabled entry, a read-only one still takes the focus by Tab, so Enter must stop
    // here.
    readOnly->setReadOnly(true);
    auto* check = new QCheckBox(QStringLiteral("Betűtípus"), &w);
    auto* button = new QPushButton(QStringLiteral("Befejezés"), &w);
    for (QWidget* c : std::initializer_list<QWidget*>{edit1, disabled, hidden, masked, readOnly, check, button})
        layout->addWidget(c);
    hidden->hide();
    // The button gets no handler. Each lambda copies its own pointer, because the loop variable is
    // gone by the time a key arrives.
    for (QWidget* c : std::initializer_list<QWidget*>{edit1, masked, readOnly, check})
        lx::forms::onKeyPress(c, [c](QKeyEvent* e) { return lx::forms::EnterMovesFocus(c, e); });
    // In a QDialog an Enter that no control consumes presses the default button, so this flag
    // would show a key that slipped through.
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });

    w.show();
    QApplication::setActiveWindow(&w);
    // Qt reports no focus widget until the window is active, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit1->setFocus();
    QTest::keyClicks(edit1, QStringLiteral("ab"));
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_EQ(edit1->text(), QStringLiteral("ab"));
    EXPECT_EQ(QApplication::focusWidget(), masked);
    QTest::keyClicks(masked, QStringLiteral("0930"));
    // Key_Enter is the keypad's key and Key_Return the main one; both have to move the focus. The
    // mask supplies the colon, so the typed 0930 reads 09:30.
    QTest::keyClick(masked, Qt::Key_Enter);
    EXPECT_EQ(masked->text(), QStringLiteral("09:30"));
    EXPECT_EQ(QApplication::focusWidget(), readOnly);
    QTest::keyClick(readOnly, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), check);
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), check);
    EXPECT_FALSE(clicked);
    // A next control does exist, so the focus stayed on the box because Enter toggles it, not for
    // want of somewhere to go.
    EXPECT_EQ(lx::forms::nextTabControl(check), button);
}

TEST(Safely, AnExceptionGoesToTheErrorHandlerWithItsControlAndNoFurther) {
    QObject sender;
    QObject* seenSender = nullptr;
    QString seenText;
    // The handler refers to locals of this test, so it must not stay installed once they are gone;
    // the previous one is kept here and put back below, after the click.
    auto previous = lx::setControlErrorHandler([&](QObject* s, const std::exception& e) {
        seenSender = s;
        seenText = lx::errorMessage(e);
    });
    lx::forms::safely(&sender, [] { throw std::runtime_error("Hibás adat"); });
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(seenText, QStringLiteral("Hibás adat"));

    // A click whose handler fails: the error names the button and the click returns normally.
    QPushButton button(QStringLiteral("Tárol"));
    // An exception must not travel out of a slot through Qt's event delivery, so it has to be
    // caught inside the connection. The handler then gets the button as sender and the error's
    // last argument as the text.
    lx::forms::handle(&button, &QPushButton::clicked, [] { throw lx::ConversionError("SULY", "x", "Hibás szám"); });
    QTest::mouseClick(&button, Qt::LeftButton);
    lx::setControlErrorHandler(previous);
    EXPECT_EQ(seenSender, &button);
    EXPECT_EQ(seenText, QStringLiteral("Hibás szám"));
}

TEST(MemoText, LinesAreStoredEachFollowedByCrLfAndShownWithoutAnEmptyLastLine) {
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("első sor\nmásodik"));
    EXPECT_EQ(lx::forms::memoText(&memo), QStringLiteral("első sor\r\nmásodik\r\n"));
    // The final CR LF is dropped on the way in; otherwise each load and store would add one more
    // empty line.
    lx::forms::setMemoText(&memo, QStringLiteral("első sor\r\nmásodik\r\n"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("első sor\nmásodik"));
    memo.clear();
    // An empty memo gives an empty text, not a lone CR LF. memoLines keeps the same distinction:
    // "\r\n" is one empty line, an empty text is no line at all.
    EXPECT_EQ(lx::forms::memoText(&memo), QString());
    EXPECT_EQ(lx::forms::memoLines(QStringLiteral("a\r\n\r\nb")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(lx::forms::memoLines(QStringLiteral("\r\n")), QStringList{QString()});
    EXPECT_TRUE(lx::forms::memoLines(QString()).isEmpty());
}

class IncrementalSearchTest : public lx::test::CatalogTest {};

TEST_F(IncrementalSearchTest, SeeksTheNearestKeyAndReportsADatabaseError) {
    addRows(QStringLiteral("Hinaplo"), {{{"SZOV", "Fodrász"}}, {{"SZOV", "Autószerviz"}}, {{"SZOV", "Posta"}}});
    lx::Table& diary = *data().tbl_Hinaplo;
    const QString caption = QStringLiteral("Határidő napló keresés:");
    EXPECT_TRUE(lx::forms::seekNearest(diary, QStringLiteral("SZOV"), QStringLiteral("F"), caption));
    EXPECT_EQ(diary.fieldByName(QStringLiteral("SZOV")).asString(), QStringLiteral("Fodrász"));
    // An empty search text lands on the first key in index order, not on the record added first.
    EXPECT_TRUE(lx::forms::seekNearest(diary, QStringLiteral("SZOV"), QString(), caption));
    EXPECT_EQ(diary.fieldByName(QStringLiteral("SZOV")).asString(), QStringLiteral("Autószerviz"));
    // "Z" lies beyond the last key: the result is false, yet the table has moved and rests on the
    // last record.
    EXPECT_FALSE(lx::forms::seekNearest(diary, QStringLiteral("SZOV"), QStringLiteral("Z"), caption));
    EXPECT_EQ(diary.fieldByName(QStringLiteral("SZOV")).asString(), QStringLiteral("Posta"));

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("Hiba történt !!!"));
    // The table has no such tag. The failure becomes a message box under the caller's caption and
    // a false result, not an exception.
    EXPECT_FALSE(lx::forms::seekNearest(diary, QStringLiteral("NINCS"), QStringLiteral("F"), caption));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, caption);
}

// The window as a user works it: every keystroke moves the table; "Megtekint" opens the record view.
TEST_F(IncrementalSearchTest, TypingMovesTheTableAndTheViewOpensOnTheFoundRecord) {
    // Two keys share "Fo", so the third letter decides: "F" and "Fo" lead to "Fodrász", "Fog" to
    // "Fogorvos".
    addRows(QStringLiteral("Hinaplo"), {{{"SZOV", "Fodrász"}}, {{"SZOV", "Autószerviz"}}, {{"SZOV", "Fogorvos"}}});
    auto& d = data();
    lx::forms::IncrementalSearchParams p;
    p.name = QStringLiteral("TFormSearch");
    p.caption = QStringLiteral("Keresés:");
    p.source = QStringLiteral("dsr_Hinaplo");
    p.tag = QStringLiteral("SZOV");
    p.errorCaption = QStringLiteral("Keresés:");
    // This test registers no window under this name, so the view button is expected to answer with
    // the "not available" box.
    p.viewWindow = QStringLiteral("TFormView");
    p.columns = {{QStringLiteral("SZOV"), QStringLiteral("Szöveg"), 200}};
    lx::forms::IncrementalSearchWindow w(d, nullptr, p);
    w.show();
    QTest::keyClicks(w.Edit1, QStringLiteral("Fog"));
    EXPECT_EQ(d.tbl_Hinaplo->fieldByName(QStringLiteral("SZOV")).asString(), QStringLiteral("Fogorvos"));
    // The test never chooses an index itself; the window has put the table on the tag from its
    // parameters.
    EXPECT_EQ(d.tbl_Hinaplo->indexName(), QStringLiteral("SZOV"));

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Information, lx::forms::notAvailableText());
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The reference search leaves the table on the found record and on the tag.
    EXPECT_EQ(d.tbl_Hinaplo->fieldByName(QStringLiteral("SZOV")).asString(), QStringLiteral("Fogorvos"));
}

}  // namespace
