#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "data/datamodule.h"
#include "forms/filterbuilder.h"
#include "forms/windowregistry.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::forms::FilterField;
using lx::forms::FilterRowText;

const QVector<FilterField> kAlbumFields = {
    {QStringLiteral("Név"), QStringLiteral("NEV")},
    {QStringLiteral("Létrehozás dátuma"), QStringLiteral("LHDAT")},
    {QStringLiteral("Azonosító"), QStringLiteral("AZONOSITO")},
    {QStringLiteral("Fotók száma"), QStringLiteral("FOTOKSZ")},
};

// Each row's four texts and the line it gives ("-" for no line).
TEST(BuildConditionLines, TurnsEachRowIntoItsLine) {
    struct Case {
        FilterRowText row;
        QString line;
    };
    const QVector<FilterField> withNumber = {{QStringLiteral("Fotók száma"), QStringLiteral("FOTOKSZ"), true}};
    const Case cases[] = {
        {{"Név", "=", "Nyár", "And"}, "NEV = 'Nyár' And"},
        {{" Fotók száma ", ">", " 10 ", ""}, "FOTOKSZ > '10' "},
        // a field and an operator without a value compare with the empty text
        {{"Név", "=", "", ""}, "NEV = '' "},
        // a caption typed in another letter case is a constant
        {{"név", "=", "x", ""}, "'név' = 'x' "},
        // an operator typed by hand is copied as typed
        {{"Név", "LIKE", "Ny%", ""}, "NEV LIKE 'Ny%' "},
        // a quote inside a value is doubled
        {{"Név", "=", "O'Hara", "Or"}, "NEV = 'O''Hara' Or"},
        {{"Név", "<>", "a", "Xor"}, "NEV <> 'a' Xor"},
        {{"Név", "=", "a", "vagy"}, "NEV = 'a' 'vagy'"},
        // blanks only, no field or operator: the blanks stay (applying trims them away)
        {{"", "", "   ", ""}, "      "},
        {{"", "", "", ""}, "-"},
    };
    for (const Case& c : cases) {
        const QStringList lines = lx::forms::buildConditionLines({c.row}, kAlbumFields);
        const QString got = lines.isEmpty() ? QStringLiteral("-") : lines.join(QLatin1Char('|'));
        EXPECT_EQ(got, c.line) << c.row.field.toStdString() << " " << c.row.value.toStdString();
    }
    // A field marked unquoted has its value written bare.
    EXPECT_EQ(lx::forms::buildConditionLines({{"Fotók száma", ">=", "10", ""}}, withNumber),
              QStringList{QStringLiteral("FOTOKSZ >= 10 ")});
    // Empty rows in the middle give no line.
    EXPECT_EQ(lx::forms::buildConditionLines({{"Név", "=", "A", "Or"}, {}, {"Név", "=", "B", ""}}, kAlbumFields),
              (QStringList{QStringLiteral("NEV = 'A' Or"), QStringLiteral("NEV = 'B' ")}));
    EXPECT_EQ(lx::forms::joinConditionText(QStringLiteral("NEV = 'A' Or\n  NEV = 'B' \n   ")),
              QStringLiteral("NEV = 'A' Or NEV = 'B'"));
    EXPECT_EQ(lx::forms::joinConditionText(QString()), QString());
}

class FilterBuilderTest : public lx::test::CatalogTest {
protected:
    lx::forms::FilterBuilderParams albumParams() {
        lx::forms::FilterBuilderParams p;
        p.name = QStringLiteral("TFormFilter");
        p.caption = QStringLiteral("Album adatok szűrése:");
        p.source = QStringLiteral("dsr_Album");
        p.rows = 3;
        p.fields = kAlbumFields;
        p.countWindows = {QStringLiteral("TFormCountA"), QStringLiteral("TFormCountB")};
        return p;
    }
    void fill(lx::forms::FilterBuilderWindow& w, int row, const FilterRowText& t) {
        // As a user: into each control in turn, typing its text.
        QWidget* controls[] = {w.fieldCombo(row), w.operatorCombo(row), w.valueEdit(row), w.connectiveCombo(row)};
        const QString texts[] = {t.field, t.op, t.value, t.connective};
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
    void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// Two albums views count the filtered records; one of them is not showing and keeps its text.
TEST_F(FilterBuilderTest, AppliesTheRowsAsTheFilterAndRefreshesTheShowingCounts) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Nyár"}, {"FOTOKSZ", "12"}},
                                      {{"NEV", "Nyár"}, {"FOTOKSZ", "3"}},
                                      {{"NEV", "Tél"}, {"FOTOKSZ", "40"}},
                                      {{"NEV", "O'Hara"}, {"FOTOKSZ", "1"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    auto& registry = lx::forms::WindowRegistry::instance();
    for (const char* name : {"TFormCountA", "TFormCountB"})
        registry.add(QString::fromLatin1(name), [name](const lx::forms::WindowContext&) -> QWidget* {
            auto* w = new QDialog;
            w->setObjectName(QString::fromLatin1(name));
            (new QLabel(QStringLiteral("-"), w))->setObjectName(QStringLiteral("Label2"));
            return w;
        });
    QWidget* shown = registry.window(QStringLiteral("TFormCountA"));
    QWidget* hidden = registry.window(QStringLiteral("TFormCountB"));
    shown->show();

    lx::forms::FilterBuilderWindow w(d, nullptr, albumParams());
    showActive(w);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Kikapcsolva"));
    fill(w, 0, {"Név", "=", "nyár", "And"});
    fill(w, 1, {"Fotók száma", ">", "10", ""});
    w.BitBtn1->setFocus(Qt::TabFocusReason);  // leaving the last row control rebuilds the text
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("NEV = 'nyár' And\nFOTOKSZ > '10' "));

    w.RadioButton1->setChecked(true);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(album.filter(), QStringLiteral("NEV = 'nyár' And FOTOKSZ > '10'"));
    EXPECT_TRUE(album.filtered());
    EXPECT_TRUE(album.filterCaseInsensitive());  // "Betűtípus" unticked: letter case ignored
    EXPECT_EQ(album.recordCount(), 1);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Bekapcsolva"));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("1"));
    EXPECT_EQ(hidden->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("-"));

    // Ticked, letter case counts: "nyár" finds nothing.
    w.CheckBox1->setChecked(true);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(album.filterCaseInsensitive());
    EXPECT_EQ(album.recordCount(), 0);

    // A name with a quote, and Xor between two rows.
    w.CheckBox1->setChecked(false);
    fill(w, 0, {"Név", "=", "O'Hara", "Xor"});
    fill(w, 1, {"Név", "=", "Tél", ""});
    w.BitBtn1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(album.filter(), QStringLiteral("NEV = 'O''Hara' Xor NEV = 'Tél'"));
    EXPECT_EQ(album.recordCount(), 2);
    registry.reset();
}

// A text the table refuses: the message, and the previous filter stays in force.
TEST_F(FilterBuilderTest, ARefusedTextKeepsThePreviousFilter) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Nyár"}, {"FOTOKSZ", "12"}}, {{"NEV", "Tél"}, {"FOTOKSZ", "40"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    lx::forms::FilterBuilderWindow w(d, nullptr, albumParams());
    showActive(w);
    fill(w, 0, {"Név", "=", "Tél", ""});
    w.BitBtn1->setFocus(Qt::TabFocusReason);
    w.RadioButton1->setChecked(true);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    ASSERT_EQ(album.recordCount(), 1);

    struct Bad {
        FilterRowText row;
    };
    const Bad refused[] = {
        {{"Nev", "=", "Tél", ""}},          // a caption not in the list: a constant in place of a field
        {{"Név", "=", "Tél", "And"}},       // a connective left over
        {{"Fotók száma", "<", "abc", ""}},  // not a number
        {{"Név", "=", "x", "vagy"}},        // a connective typed by hand
    };
    for (const Bad& b : refused) {
        fill(w, 0, b.row);
        w.BitBtn1->setFocus(Qt::TabFocusReason);
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Hibás a szűrési feltétel !!!"));
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Szűrő beállítása:"));
        EXPECT_EQ(album.filter(), QStringLiteral("NEV = 'Tél'"));
        EXPECT_TRUE(album.filtered());
        EXPECT_EQ(album.recordCount(), 1);
    }

    // "Alaphelyzet" then "Befejezés": the table keeps its filter; the rows are empty.
    QTest::mouseClick(w.BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(w.fieldCombo(0)->currentText().isEmpty());
    EXPECT_TRUE(w.RadioButton2->isChecked());
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(album.filter(), QStringLiteral("NEV = 'Tél'"));
    EXPECT_TRUE(album.filtered());
    // Shown again: the state label follows the table, the rows keep what they held.
    showActive(w);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Bekapcsolva"));
    EXPECT_TRUE(w.RadioButton2->isChecked());
}

// A hand-edited condition is applied as it stands; an empty one with "Kikapcsolva" clears the filter.
TEST_F(FilterBuilderTest, AHandEditedConditionIsAppliedAndAnEmptyOneLetsEverythingThrough) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Nyár"}, {"FOTOKSZ", "12"}}, {{"NEV", "Tél"}, {"FOTOKSZ", "40"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    lx::forms::FilterBuilderWindow w(d, nullptr, albumParams());
    showActive(w);
    w.Memo1->setPlainText(QStringLiteral("FOTOKSZ >= '40'\n"));
    w.RadioButton1->setChecked(true);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(album.filter(), QStringLiteral("FOTOKSZ >= '40'"));
    EXPECT_EQ(album.recordCount(), 1);
    w.Memo1->clear();
    w.RadioButton2->setChecked(true);
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(album.filter(), QString());
    EXPECT_FALSE(album.filtered());
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Kikapcsolva"));
    EXPECT_EQ(album.recordCount(), 2);
}

// Enter moves on through the row controls; on "Betűtípus" it toggles the box.
TEST_F(FilterBuilderTest, EnterMovesThroughTheRowsAndTogglesTheCaseBox) {
    auto& d = data();
    auto p = albumParams();
    p.rows = 5;
    p.rebuild = lx::forms::FilterRebuild::Leave;
    lx::forms::FilterBuilderWindow w(d, nullptr, p);
    showActive(w);
    EXPECT_EQ(w.rowCount(), 5);
    EXPECT_EQ(w.connectiveCombo(4)->objectName(), QStringLiteral("ComboBox15"));
    EXPECT_EQ(w.valueEdit(4)->objectName(), QStringLiteral("Edit5"));
    w.fieldCombo(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.fieldCombo(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.operatorCombo(0));
    QTest::keyClick(w.operatorCombo(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.valueEdit(0));
    QTest::keyClick(w.valueEdit(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.connectiveCombo(0));
    w.CheckBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.CheckBox1, Qt::Key_Return);
    EXPECT_TRUE(w.CheckBox1->isChecked());
}

}  // namespace
