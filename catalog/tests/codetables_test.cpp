/*
 * Drives the code table windows and the hub through their real widgets: rows go into the table
 * files, a window is taken from the registry and shown, its navigator, grid or buttons are used,
 * and then labels, table state and file contents are compared. The window registry is shared by
 * the whole process, so the fixture empties and refills it around each test. Where a test expects
 * a message box or a modal dialog, a script object in an inner block holds the expected answers
 * and must be in place before the click that opens it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "catalog/codetablewindows.h"
#include "catalog/hub.h"
#include "catalog/windows.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::catalog::TForm195;
using lx::catalog::TForm3;
using lx::catalog::TForm46;

// The registry is refilled after the base set-up and emptied before the base tear-down, so no
// registered window from one test is handed to the next.
class CodeTablesTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        auto& registry = lx::forms::WindowRegistry::instance();
        registry.reset();
        lx::catalog::registerWindows(registry);
    }
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    // Looks the window up by its registered name and casts it to W. A missing window or one of
    // another type records a failure but does not stop the test, and null is returned, so a caller
    // that must not go on with null needs its own ASSERT.
    template <class W>
    W* window(const QString& name) {
        auto* w = dynamic_cast<W*>(lx::forms::WindowRegistry::instance().window(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Waits for activation because keyboard focus, which the typing tests read through
    // focusWidget(), exists only in an active window. The ASSERT ends this helper, not the test
    // that called it.
    void showActive(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

// Every kind: its window over its table, its grid columns, and the count of its records.
TEST_F(CodeTablesTest, EachKindShowsItsTableAndCountsItsRecords) {
    // Two rows in this one table make TForm5 the single window to show "2"; the other nine are
    // expected to show "0", so a window counting the wrong table is noticed.
    addRows(QStringLiteral("T_Szuro"), {{{"GYARTO", "Hoya"}, {"TIP", "UV"}, {"ATMERO", "52"}},
                                        {{"GYARTO", "B+W"}, {"TIP", "Pol"}, {"ATMERO", "67"}}});
    auto& d = data();
    ASSERT_EQ(lx::catalog::codeTableKinds().size(), 10);
    for (const lx::forms::CodeTableKind& k : lx::catalog::codeTableKinds()) {
        auto* w = window<lx::forms::CodeTableWindow>(k.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), k.caption);
        EXPECT_EQ(w->DBGrid1->dataSource(), d.dataSource(k.source));
        EXPECT_EQ(w->DBNavigator1->dataSource(), d.dataSource(k.source));
        EXPECT_EQ(w->DBGrid1->gridColumnCount(), k.columns.size());
        // BitBtn1 is a pointer that stays null in nine of the ten kinds; code working on the
        // common window type has to test it before use.
        EXPECT_EQ(w->BitBtn1 != nullptr, k.name == QLatin1String("TForm46"));
        EXPECT_GE(w->height(), lx::forms::CodeTableWindow::kClientHeight);
        EXPECT_GE(w->width(), k.clientWidth);
        // The count in Label2 is read after show(), with no navigator action in between, so
        // showing the window must be enough to fill it.
        w->show();
        EXPECT_EQ(w->Label2->text(), k.name == QLatin1String("TForm5") ? QStringLiteral("2") : QStringLiteral("0"))
            << k.name.toStdString();
        w->close();
    }
}

// A name that is none of the ten is an error of the program, reported as one, not a null kind.
TEST(CodeTableKinds, UnknownWindowNameIsRefused) {
    EXPECT_THROW((void)lx::catalog::codeTableKind(QStringLiteral("TForm11")), std::logic_error);
    EXPECT_THROW((void)lx::catalog::codeTableKind(QString()), std::logic_error);
}

// Seven types show "7"; one added through the navigator shows "8" at once; a delete asks once (the
// table's confirmation) and the count follows.
TEST_F(CodeTablesTest, TheTypeWindowCountsRowsAndAsksOnceBeforeDeleting) {
    // The count runs 7, then 8 after the post, still 8 after the delete answered No, and 7 after
    // the one answered Yes.
    QList<Row> rows;
    for (const char* t : {"Portré", "Tájkép", "Makró", "Sport", "Riport", "Csendélet", "Épület"})
        rows << Row{{"TIP", t}};
    addRows(QStringLiteral("T_Tip"), rows);
    auto& d = data();
    auto* w = window<TForm3>(QStringLiteral("TForm3"));
    showActive(w);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Tárolt rekordok száma"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("7"));

    // The label is read straight after the post with no event processing between, so the window
    // must update its count within the click itself.
    w->DBNavigator1->btnClick(lx::NavButton::Insert);
    d.tbl_T_Tip->fieldByName(QStringLiteral("TIP")).setAsString(QStringLiteral("Akt"));
    w->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("8"));
    EXPECT_EQ(fileValues(QStringLiteral("T_Tip"), QStringLiteral("TIP")).size(), 8);

    // Both deletes below act on the current record, and there is no second locate() between them:
    // the refused delete must leave the cursor on "Sport", or the last check would find another
    // type gone.
    ASSERT_TRUE(d.tbl_T_Tip->locate(QStringLiteral("TIP"), QStringLiteral("Sport")));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation, QStringLiteral("Biztosan törölhető ?"), lx::MsgAnswer::No);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("8"));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation, QStringLiteral("Biztosan törölhető ?"), lx::MsgAnswer::Yes);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("7"));
    EXPECT_FALSE(fileValues(QStringLiteral("T_Tip"), QStringLiteral("TIP")).contains(QStringLiteral("Sport")));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// No kind stores a row without its key. After "+" the focus is in the new row's first cell and what
// is typed goes there; the navigator's post, and a move that would store a row whose key is only
// blanks, are refused with the key column's own title; the row stays for the key to be typed.
TEST_F(CodeTablesTest, EveryKindRefusesARowWithoutItsKey) {
    data();
    for (const lx::forms::CodeTableKind& k : lx::catalog::codeTableKinds()) {
        SCOPED_TRACE(k.name.toStdString());
        auto* w = window<lx::forms::CodeTableWindow>(k.name);
        ASSERT_NE(w, nullptr);
        showActive(w);
        lx::Table& t = w->table();
        // Strips any folder and the last extension from the table name, leaving the bare form,
        // such as T_Tip, that fileValues() is given in the other tests.
        const QString file = QFileInfo(t.tableName()).completeBaseName();
        // An empty key in a kind means that its first column is the key.
        const QString key = k.key.isEmpty() ? k.columns.first().field : k.key;
        QString title;
        // The refusal names the column by its grid title, not by its field, so the key must be
        // among the grid's columns; otherwise the title stays empty and the test stops here.
        for (const lx::GridColumn& c : k.columns)
            if (c.field == key) title = c.title;
        ASSERT_FALSE(title.isEmpty());
        const QString refusal = title + QStringLiteral(" megadása kötelező !!!");

        w->DBNavigator1->btnClick(lx::NavButton::Insert);
        ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
        const QModelIndex cell = w->DBGrid1->currentIndex();
        EXPECT_TRUE(w->DBGrid1->gridModel()->isInsertRow(cell.row()));
        EXPECT_EQ(cell.column(), 0);
        // The focus widget is asked for again at every character, since the first key can open a
        // cell editor that takes the focus from the grid. The text travels in the event itself, so
        // "ő" needs no key code of its own.
        for (const QChar c : QStringLiteral("Első"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        // When the key is another column, the typed text went into a non-key field and the key is
        // still empty. After the refusal the key is set directly, so that the post below succeeds
        // for both sorts of kind.
        if (key != k.columns.first().field) {
            // The first column is not the key: the row is still refused.
            lx::test::ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Warning, refusal);
            w->DBNavigator1->btnClick(lx::NavButton::Post);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
            EXPECT_EQ(t.state(), lx::DataSetState::Insert);
            t.fieldByName(key).setAsString(QStringLiteral("Első"));
        }
        w->DBNavigator1->btnClick(lx::NavButton::Post);
        ASSERT_EQ(t.state(), lx::DataSetState::Browse);
        // Exactly one value is expected, so the kind's table must start empty and all four typed
        // characters must have reached the file.
        EXPECT_EQ(fileValues(file, k.columns.first().field), QStringList{QStringLiteral("Első")});

        // One way of trying to store the keyless row. With gridClick set, the button is not
        // pressed and serves only in the trace number.
        struct Attempt {
            const char* typed;  // null: nothing typed
            lx::NavButton button;
            bool gridClick;  // a click on the stored row of the grid in place of the button
        };
        // The entry that types nothing must come first: the attempts share one new row, and the
        // blanks set by a later entry stay in its key.
        const Attempt attempts[] = {
            {nullptr, lx::NavButton::Post, false},  {"   ", lx::NavButton::Post, false},
            {"   ", lx::NavButton::First, false},   {"   ", lx::NavButton::Insert, false},
            {"   ", lx::NavButton::Refresh, false}, {"   ", lx::NavButton::Post, true},
        };
        // A single insert serves all six attempts, because every refusal has to leave the row open
        // for the next one. The Insert attempt is therefore a request for a second new row while
        // the first is pending.
        w->DBNavigator1->btnClick(lx::NavButton::Insert);
        for (const Attempt& a : attempts) {
            // Doubling the button leaves the lowest bit for the grid click, so an odd trace number
            // means the attempt went through the grid.
            SCOPED_TRACE(int(a.button) * 2 + a.gridClick);
            if (a.typed) t.fieldByName(key).setAsString(QString::fromLatin1(a.typed));
            lx::test::ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Warning, refusal);
            if (a.gridClick) {
                // The grid holds one stored row and the new one, in either order: if the new row
                // is at 0 the stored one is at 1, otherwise it is at 0.
                const int stored = w->DBGrid1->gridModel()->isInsertRow(0) ? 1 : 0;
                w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(stored, 0));
            } else {
                w->DBNavigator1->btnClick(a.button);
            }
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
            EXPECT_EQ(t.state(), lx::DataSetState::Insert);
            // After the refused move the grid must stand on the new row again, in step with the
            // table, or further typing would go to the stored record.
            EXPECT_TRUE(w->DBGrid1->gridModel()->isInsertRow(w->DBGrid1->currentIndex().row()));
        }
        EXPECT_EQ(fileValues(file, key), QStringList{QStringLiteral("Első")});
        // An untouched new row is dropped by a move, without a word.
        t.cancel();
        // The same untouched row was refused when posted in the first attempt; a move treats it
        // differently. It was the blanks set in the key that made First try to store the row
        // above.
        w->DBNavigator1->btnClick(lx::NavButton::Insert);
        w->DBNavigator1->btnClick(lx::NavButton::First);
        EXPECT_EQ(t.state(), lx::DataSetState::Browse);
        EXPECT_EQ(fileValues(file, key), QStringList{QStringLiteral("Első")});
        w->close();
    }
}

// The editing-program window: a changed version refuses the next button and closing until stored.
TEST_F(CodeTablesTest, TheEditingProgramWindowGuardsAPendingEdit) {
    // GYARTONEVV holds maker, name and version joined without separators: "Adobe", "Photoshop" and
    // "7" give "AdobePhotoshop7".
    addRows(QStringLiteral("T_Szprogr"),
            {{{"GYARTO", "Adobe"}, {"NEV", "Photoshop"}, {"VERZIO", "7"}, {"GYARTONEVV", "AdobePhotoshop7"}},
             {{"GYARTO", "GIMP"}, {"NEV", "GIMP"}, {"VERZIO", "2.10"}, {"GYARTONEVV", "GIMPGIMP2.10"}}});
    auto& d = data();
    lx::Table& programs = *d.tbl_T_Szprogr;
    auto* w = window<TForm46>(QStringLiteral("TForm46"));
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    programs.first();
    // The name is read instead of assumed, so the test does not depend on which of the two
    // programs the table puts first. The names differ, which lets this value show later whether
    // the cursor moved.
    const QString first = programs.fieldByName(QStringLiteral("NEV")).asString();
    w->DBNavigator1->btnClick(lx::NavButton::Edit);
    programs.fieldByName(QStringLiteral("VERZIO")).setAsString(QStringLiteral("CS2"));
    {
        lx::test::ScriptedMessages boxes;
        const QString message =
            QStringLiteral("Az adatrekord szerkesztés alatt áll (előbb fejezze be azt - Tárol vagy Elvet) !!!");
        // Two warnings are scripted, one for the Next button and one for the closing button.
        boxes.expect(lx::MsgKind::Warning, message);
        boxes.expect(lx::MsgKind::Warning, message);
        w->DBNavigator1->btnClick(lx::NavButton::Next);
        EXPECT_EQ(programs.fieldByName(QStringLiteral("NEV")).asString(), first);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
    }
    // Storing ends the edit, and the same two actions that were refused, Next and BitBtn1, must
    // now go through.
    w->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_EQ(programs.state(), lx::DataSetState::Browse);
    w->DBNavigator1->btnClick(lx::NavButton::Next);
    EXPECT_NE(programs.fieldByName(QStringLiteral("NEV")).asString(), first);
    EXPECT_TRUE(fileValues(QStringLiteral("T_Szprogr"), QStringLiteral("VERZIO")).contains(QStringLiteral("CS2")));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

// The hub opens a window by its name and stays open; a name not built yet shows the registry's
// notice; a name typed in another letter case is refused; typing stops at 16 characters.
TEST_F(CodeTablesTest, TheHubOpensAWindowByItsName) {
    auto& d = data();
    (void)d;
    auto* hub = window<TForm195>(QStringLiteral("TForm195"));
    showActive(hub);
    EXPECT_EQ(hub->ComboBox1->currentText(), QStringLiteral("Típus"));
    EXPECT_EQ(hub->ComboBox1->count(), 30);

    QStringList opened;
    {
        lx::test::ScriptedModals modals;
        // Stands in for the user while a dialog is open: it notes the dialog's object name, checks
        // that the hub is still visible behind it, closes it and gives back the modal result. The
        // object name has to equal the registered name for the comparison below to hold.
        auto record = [&](QDialog* dlg) {
            opened << dlg->objectName();
            EXPECT_TRUE(hub->isVisible());
            dlg->close();
            return int(QDialog::Rejected);
        };
        // One handler for each of the two windows opened below.
        modals.then(record).then(record);
        QTest::mouseClick(hub->BitBtn2, Qt::LeftButton);  // "Típus"
        hub->ComboBox1->setCurrentIndex(hub->ComboBox1->findText(QStringLiteral("Szerkesztő program")));
        QTest::mouseClick(hub->BitBtn2, Qt::LeftButton);
    }
    EXPECT_EQ(opened, (QStringList{"TForm3", "TForm46"}));

    {
        // Chosen from the list, a name longer than 16 characters; its window is not built yet.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Information, lx::forms::notAvailableText());
        hub->ComboBox1->setCurrentIndex(
            hub->ComboBox1->findText(QStringLiteral("Egyéb világítási eszköz - Módosítás")));
        // The 16-character limit must not touch a name chosen from the list: this one has 35, and
        // a cut would leave "Egyéb világítási".
        EXPECT_EQ(hub->ComboBox1->currentText(), QStringLiteral("Egyéb világítási eszköz - Módosítás"));
        QTest::mouseClick(hub->BitBtn2, Qt::LeftButton);
    }
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Hibás (nem létező) eljárás !!!"));
        // Without clearing, the typed text would be added to the name chosen before.
        hub->ComboBox1->lineEdit()->clear();
        lx::test::type(hub->ComboBox1->lineEdit(), QStringLiteral("kamera - módosítás"));
        // The text typed has 18 characters, so the last two, "ás", are dropped, and the button
        // works with what remains.
        EXPECT_EQ(hub->ComboBox1->currentText(), QStringLiteral("kamera - módosít"));  // 16 characters
        QTest::mouseClick(hub->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Hiba történt:"));
    }
    QTest::mouseClick(hub->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(hub->isVisible());
}

// Every window here shows its labels and buttons whole. With LX_SCREENSHOTS set to a folder, each
// window is also saved there as a picture.
TEST_F(CodeTablesTest, EveryWindowShowsItsCaptionsAndButtonsWhole) {
    addRows(QStringLiteral("T_Szprogr"),
            {{{"GYARTO", "Adobe"}, {"NEV", "Photoshop Lightroom Classic"}, {"VERZIO", "13.1"}}});
    auto& d = data();
    (void)d;
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    QStringList names;
    // Ten code table windows and the hub make eleven windows to measure.
    for (const auto& k : lx::catalog::codeTableKinds()) names << k.name;
    names << QStringLiteral("TForm195");
    for (const QString& name : names) {
        QWidget* w = lx::forms::WindowRegistry::instance().window(name);
        ASSERT_NE(w, nullptr);
        w->show();
        // Lets the pending show and layout events run, so the widths below are the final ones.
        QApplication::processEvents();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            // A wrapped label may rightly be narrower than its text on one line, and an empty or
            // hidden one has nothing to cut off.
            if (l->wordWrap() || l->text().isEmpty() || !l->isVisible()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << name.toStdString() << " " << l->objectName().toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->minimumSizeHint().width())
                << name.toStdString() << " " << b->objectName().toStdString();
        }
        // The cast gives null for the code table windows, so this check runs for the hub alone.
        if (auto* hub = qobject_cast<TForm195*>(w)) {
            // The longest name fits the box.
            EXPECT_GE(hub->ComboBox1->width(), hub->ComboBox1->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("Egyéb világítási eszköz - Módosítás")));
        }
        // The picture is named after the window, such as TForm195.png, and the extension selects
        // the format. The folder has to exist already, as save() does not create it.
        if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        w->close();
    }
}

}  // namespace
