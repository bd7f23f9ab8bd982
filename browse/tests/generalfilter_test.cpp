// TForm140, the general photo filter, as a user drives it: rows typed into the five row controls,
// the condition text rebuilt when a control is left, "Beállít" with the switch and the case box,
// the refusals, and the record counts of the two photo views.

#include "browse/generalfilter.h"
#include "browse/windows.h"

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

struct FRow {
    const char* field;
    const char* op;
    const char* value;
    const char* connective;
};

class GeneralFilterTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Tó")},
                    {"KAMERA", "Nikon D70"},
                    {"OSZTALYZ", "8"},
                    {"TIP", "A"},
                    {"KESZITETT", "O'Hara"},
                    {"FOTOAZ", "0000001"}},
                   {{"CIM", "Hegy"}, {"KAMERA", "Nikon D70"}, {"OSZTALYZ", "5"}, {"TIP", "B"}, {"FOTOAZ", "0000002"}},
                   {{"CIM", S("Erdő")}, {"KAMERA", "Canon"}, {"OSZTALYZ", "9"}, {"TIP", "A"}, {"FOTOAZ", "0000003"}},
                   {{"CIM", S("Rét")},
                    {"KAMERA", "Canon"},
                    {"OSZTALYZ", "3"},
                    {"TIP", "B"},
                    {"KESZITETT", S("ÁRVÍZTŰRŐ")},
                    {"FOTOAZ", "0000004"}}});
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        auto& registry = lx::forms::WindowRegistry::instance();
        lx::browse::registerWindows(registry);
        form = qobject_cast<TForm140*>(registry.window("TForm140"));
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    lx::Table& foto() { return *data().tbl_Foto; }
    // As a user: into each control of the row in turn, typing its text.
    void fill(int row, const FRow& r) {
        QWidget* controls[] = {form->fieldCombo(row), form->operatorCombo(row), form->valueEdit(row),
                               form->connectiveCombo(row)};
        const QString texts[] = {S(r.field), S(r.op), S(r.value), S(r.connective)};
        for (int i = 0; i < 4; ++i) {
            controls[i]->setFocus(Qt::TabFocusReason);
            if (auto* c = qobject_cast<QComboBox*>(controls[i])) c->lineEdit()->selectAll();
            if (auto* e = qobject_cast<QLineEdit*>(controls[i])) e->selectAll();
            if (texts[i].isEmpty())
                QTest::keyClick(controls[i], Qt::Key_Delete);
            else
                lx::test::type(controls[i], texts[i]);
        }
    }
    void fillRows(const QList<FRow>& rows) {
        lx::test::click(form->BitBtn3);  // "Alaphelyzet"
        for (int i = 0; i < rows.size(); ++i) fill(i, rows[i]);
        form->CheckBox1->setFocus(Qt::TabFocusReason);  // leaving the last row control
    }
    void apply(bool on) {
        (on ? form->RadioButton1 : form->RadioButton2)->setChecked(true);
        lx::test::click(form->BitBtn2);
    }
    TForm140* form = nullptr;
};

TEST_F(GeneralFilterTest, RowsGiveTheConditionTextAndTheFilter) {
    struct Case {
        QList<FRow> rows;
        const char* lines;   // the condition text, trailing blanks included
        const char* filter;  // the filter text on the table afterwards
        int count;           // photos shown; -1: refused
    };
    const Case cases[] = {
        {{{"Kamera", "=", "Nikon D70", "And"}, {"Osztályzat", ">=", "7", ""}},
         "KAMERA = 'Nikon D70' And\nOSZTALYZ >= 7 ",
         "KAMERA = 'Nikon D70' And OSZTALYZ >= 7",
         1},
        // A blank number: nothing to compare with, refused; the previous filter stays.
        {{{"Ár", "=", "  ", ""}}, "AR =  ", "KAMERA = 'Nikon D70' And OSZTALYZ >= 7", -1},
        {{{"Cím", "=", "", ""}}, "CIM = '' ", "CIM = ''", 0},
        // A caption typed outside the list is a constant, which the filter language refuses.
        {{{"Valami", "=", "x", ""}}, "'Valami' = 'x' ", "CIM = ''", -1},
        // XOR binds looser than AND: Nikon XOR (grade >= 7 AND type A) is Hegy and Erdő; read from
        // the left it would be Erdő alone.
        {{{"Kamera", "=", "Nikon D70", "Xor"}, {"Osztályzat", ">=", "7", "And"}, {"Típus", "=", "A", ""}},
         "KAMERA = 'Nikon D70' Xor\nOSZTALYZ >= 7 And\nTIP = 'A' ",
         "KAMERA = 'Nikon D70' Xor OSZTALYZ >= 7 And TIP = 'A'",
         2},
        {{{"Készítette", "=", " O'Hara ", ""}}, "KESZITETT = 'O''Hara' ", "KESZITETT = 'O''Hara'", 1},
        // A connective left on the last row is refused.
        {{{"Cím", "<>", "Tó", "Or"}}, "CIM <> 'Tó' Or", "KESZITETT = 'O''Hara'", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        fillRows(c.rows);
        EXPECT_EQ(form->Memo1->toPlainText(), S(c.lines));
        lx::test::ScriptedMessages msgs;
        if (c.count < 0) msgs.expect(lx::MsgKind::Error, S("Hibás a szűrési feltétel !!!"));
        apply(true);
        EXPECT_EQ(foto().filter(), S(c.filter));
        EXPECT_TRUE(foto().filtered());
        if (c.count >= 0) {
            EXPECT_EQ(foto().recordCount(), c.count);
        } else {
            EXPECT_EQ(msgs.shown().back().caption, S("Szűrő beállítása:"));
        }
    }
    EXPECT_EQ(form->Label2->text(), "Bekapcsolva");
}

TEST_F(GeneralFilterTest, TheTextIsRebuiltOnlyWhenARowControlIsLeft) {
    fillRows({{"Cím", "=", "Tó", ""}});
    EXPECT_EQ(form->Memo1->toPlainText(), S("CIM = 'Tó' "));
    form->Memo1->setPlainText("CIM = 'Hegy'");  // edited by hand
    form->valueEdit(1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->Memo1->toPlainText(), "CIM = 'Hegy'");  // entering changes nothing
    lx::test::type(form->valueEdit(1), "x");
    EXPECT_EQ(form->Memo1->toPlainText(), "CIM = 'Hegy'");
    form->fieldCombo(2)->setFocus(Qt::TabFocusReason);  // leaving rebuilds
    EXPECT_EQ(form->Memo1->toPlainText(), S("CIM = 'Tó' \n  'x' "));
}

TEST_F(GeneralFilterTest, CaseOptionSwitchAndRefusals) {
    // Unticked, letter case is ignored also for accented capitals.
    fillRows({{"Készítette", "=", "árvíztűrő", ""}});
    apply(true);
    EXPECT_EQ(foto().recordCount(), 1);
    form->CheckBox1->setChecked(true);
    apply(true);
    EXPECT_EQ(foto().recordCount(), 0);
    form->CheckBox1->setChecked(false);

    // "Kikapcsolva" stores and checks the text but shows every photo.
    fillRows({{"Típus", "=", "A", ""}});
    apply(false);
    EXPECT_EQ(foto().filter(), "TIP = 'A'");
    EXPECT_FALSE(foto().filtered());
    EXPECT_EQ(foto().recordCount(), 4);
    EXPECT_EQ(form->Label2->text(), "Kikapcsolva");

    // A refused text keeps the stored one, and the switch still applies to it.
    fillRows({{"Típus", "=", "A", "Kapcsolat"}});
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(S("Hibás a szűrési feltétel !!!"));
        apply(true);
    }
    EXPECT_EQ(foto().filter(), "TIP = 'A'");
    EXPECT_TRUE(foto().filtered());
    EXPECT_EQ(foto().recordCount(), 2);
    EXPECT_EQ(form->Label2->text(), "Bekapcsolva");

    // While the detail-data filter is on, "Beállít" changes nothing.
    data().state().OtherFilterOn = 1;
    fillRows({{"Típus", "=", "B", ""}});
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(
            S("Fotók egyéb adatok alapján történő szűrése már be van kapcsolva !!! Előbb kapcsolja ezt ki !!!"));
        apply(false);
        EXPECT_EQ(msgs.shown().back().caption, QString());
    }
    EXPECT_EQ(foto().filter(), "TIP = 'A'");
    EXPECT_TRUE(foto().filtered());
    EXPECT_EQ(form->Label2->text(), "Bekapcsolva");

    // The state word follows the table when the window is shown again; the rows stay.
    data().state().OtherFilterOn = 0;
    foto().setFiltered(false);
    form->close();
    form->show();
    EXPECT_EQ(form->Label2->text(), "Kikapcsolva");
    EXPECT_EQ(form->fieldCombo(0)->currentText(), S("Típus"));
}

TEST_F(GeneralFilterTest, CountsRefreshOnlyInTheViewsThatAreShowing) {
    auto& registry = lx::forms::WindowRegistry::instance();
    QWidget* record = registry.window("TForm122");
    QWidget* table = registry.window("TForm130");
    ASSERT_TRUE(record && table);
    record->show();
    auto* recordCount = record->findChild<QLabel*>("Label2");
    auto* tableCount = table->findChild<QLabel*>("Label10");
    ASSERT_TRUE(recordCount && tableCount);
    EXPECT_EQ(recordCount->text(), "4");
    tableCount->setText("-");
    form->raise();
    fillRows({{"Kamera", "=", "Canon", ""}});
    apply(true);
    EXPECT_EQ(recordCount->text(), "2");
    EXPECT_EQ(tableCount->text(), "-");

    record->hide();
    table->show();
    apply(false);
    EXPECT_EQ(recordCount->text(), "2");
    EXPECT_EQ(tableCount->text(), "4");
}

}  // namespace
