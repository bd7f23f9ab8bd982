/*
 * Checks the descriptions of the filter windows against the table schemas, the turning of
 * condition rows into filter lines, and the live windows on a test catalogue. The first two cases
 * work on descriptions and texts alone. The later ones go through a fixture that registers the
 * windows, fetches them by name from the shared registry and resets that registry afterwards. From
 * there a filter travels from the row controls through the built expression into the table, whose
 * filter text, switch and record count show whether it was taken.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include "catalog/windows.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "forms/windowregistry.h"
#include "records/recordfilters.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::forms::FilterRowText;
using lx::records::RecordFilterKind;
using lx::records::recordFilterKinds;
using lx::test::ScriptedMessages;

using lx::test::S;

// The names are C strings, so they are compared with qstrcmp; == would compare addresses. An
// unknown name throws with that name as its message, which ends the calling test instead of
// handing back a reference to nothing.
const RecordFilterKind& kindOf(const char* window) {
    for (const RecordFilterKind& k : recordFilterKinds())
        if (qstrcmp(k.window, window) == 0) return k;
    throw std::runtime_error(window);
}

// Compares each description with the counts written down here and with the schema, so that a
// caption can't point to a column its table lacks.
TEST(RecordFilterKinds, TheEightListsNameFieldsOfTheirTables) {
    const struct {
        const char* window;
        qsizetype captions;
        int rows;
        const char* firstField;
        const char* lastField;
    } expected[] = {{"TForm97", 45, 5, "GYARTO", "SULY"},   {"TForm100", 13, 3, "GYARTO", "SULY"},
                    {"TForm104", 16, 3, "GYARTO", "SULY"},  {"TForm108", 20, 3, "GYARTO", "TARTOZCSAT"},
                    {"TForm113", 14, 3, "GYARTO", "HUTES"}, {"TForm117", 6, 3, "GYARTO", "EGYEBD"},
                    {"TForm92", 5, 3, "MEGNEV", "TIMEIG"},  {"TForm75", 13, 3, "NEV", "EC"}};
    // The loop runs over the expected rows, not over the real list. Without this count a ninth
    // list would go unchecked.
    ASSERT_EQ(recordFilterKinds().size(), 8);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.window);
        const RecordFilterKind& k = kindOf(e.window);
        EXPECT_EQ(k.fields.size(), e.captions);
        EXPECT_EQ(k.rows, e.rows);
        // TForm97, with five rows, is expected to rebuild on Leave; the seven windows with three
        // rows use EnterAndLeave.
        EXPECT_EQ(k.rebuild, e.rows == 5 ? lx::forms::FilterRebuild::Leave : lx::forms::FilterRebuild::EnterAndLeave);
        EXPECT_STREQ(k.fields.first().second, e.firstField);
        EXPECT_STREQ(k.fields.last().second, e.lastField);
        // The first four characters of the source name give way to "tbl_": a source dsr_T_Kamera
        // is looked up as tbl_T_Kamera.
        const lx::data::TableSchema* schema =
            lx::data::findTable(QStringLiteral("tbl_") + QString::fromLatin1(k.source).mid(4));
        // Fatal, because the schema is dereferenced just below.
        ASSERT_NE(schema, nullptr);
        QSet<QString> names, captions;
        for (const auto& f : schema->fields) names.insert(f.name);
        for (const auto& [caption, field] : k.fields) {
            EXPECT_TRUE(names.contains(QString::fromLatin1(field))) << field;
            EXPECT_FALSE(captions.contains(S(caption))) << caption;  // captions are unique in a list
            captions.insert(S(caption));
            // These four columns must stay out of the lists even where the table has them and the
            // schema check above would let them pass.
            EXPECT_STRNE(field, "GYARTOPNEV");
            EXPECT_STRNE(field, "LEIRAS");
            EXPECT_STRNE(field, "LEIR");
            EXPECT_STRNE(field, "FOTO");
        }
    }
    // Captions shared between lists that stand for different fields.
    auto field = [](const char* window, const char* caption) -> QString {
        // Takes the first entry with that caption. A caption missing from the list falls through
        // to the empty string, which the "Zoom" check below relies on.
        for (const auto& [c, f] : kindOf(window).fields)
            if (S(c) == S(caption)) return QString::fromLatin1(f);
        return {};
    };
    EXPECT_EQ(field("TForm97", "LCD mérete"), QStringLiteral("LCDCOL"));
    EXPECT_EQ(field("TForm97", "Filmfelvétel"), QStringLiteral("VIDEOFELV"));
    EXPECT_EQ(field("TForm104", "Fénymérés"), QStringLiteral("FENYMERES"));
    EXPECT_EQ(field("TForm75", "Egyéb - A"), QStringLiteral("EA"));
    EXPECT_EQ(field("TForm117", "Egyéb - A"), QStringLiteral("EGYEBA"));
    EXPECT_EQ(field("TForm92", "Típus"), QStringLiteral("TIP"));
    EXPECT_EQ(field("TForm100", "Típus"), QStringLiteral("NEV"));
    EXPECT_EQ(field("TForm108", "Teljesítmény"), QStringLiteral("TELJES"));
    EXPECT_EQ(field("TForm113", "Teljesítmény"), QStringLiteral("TELJESITM"));
    EXPECT_EQ(field("TForm100", "Zoom"), QString());
}

// The condition lines of the event list.
TEST(RecordFilterKinds, RebuildOfTheEventRows) {
    const lx::forms::FilterBuilderParams p = lx::records::recordFilterParams(kindOf("TForm92"));
    // A row holds field, operator, value and connective, joined by single blanks. An empty
    // connective therefore leaves a blank at the end, as in "TIP = '' ". The row with three blanks
    // as its value is not an empty row: three joining blanks and the three typed ones make a line
    // of six.
    const struct {
        const char* name;
        QVector<FilterRowText> rows;
        QStringList lines;
    } cases[] = {
        {"empty rows give no line", {{}, {}, {}}, {}},
        {"empty value with field and operator", {{S("Típus"), "=", "", ""}}, {"TIP = '' "}},
        {"blanks only", {{"", "", "   ", ""}}, {"      "}},
        {"caption in other letter case is a constant", {{S("típus"), "=", "x", ""}}, {"'típus' = 'x' "}},
        {"LIKE copied as typed", {{S("Megnevezés"), "LIKE", "Bal%", ""}}, {"MEGNEV LIKE 'Bal%' "}},
        {"typed connective quoted",
         {{S("Dátum"), ">=", "2024.01.01", "vagy"}, {}, {S("Időpont - tól"), "<", "10:00", ""}},
         {"DAT >= '2024.01.01' 'vagy'", "TIMETOL < '10:00' "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lx::forms::buildConditionLines(c.rows, p.fields), c.lines);
    }
}

class RecordFilterTest : public lx::test::CatalogTest {
protected:
    // The registry is one shared instance, so windows left in it would be met by the next test. It
    // is reset before the base fixture's own teardown.
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    // data() is called for its effect, before the windows are registered. The result is null for a
    // window of another class, so callers check it first. Registration is repeated on each call,
    // also within one test.
    lx::forms::FilterBuilderWindow* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return qobject_cast<lx::forms::FilterBuilderWindow*>(
            lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(RecordFilterTest, EventFilterAcceptsQuotesAndXorAndKeepsThePreviousExpressionOnARefusal) {
    addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "O'Brien"}}, {{"MEGNEV", "Balaton"}}, {{"MEGNEV", "Zirc"}}});
    auto* w = window("TForm92");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), S("Esemény adatok szűrése:"));
    EXPECT_EQ(w->rowCount(), 3);
    w->show();
    lx::Table& t = *data().tbl_T_Esem;
    w->fieldCombo(0)->setEditText(S("Megnevezés"));
    w->operatorCombo(0)->setEditText(QStringLiteral("="));
    w->valueEdit(0)->setText(QStringLiteral("O'Brien"));
    w->connectiveCombo(0)->setEditText(QStringLiteral("Xor"));
    w->fieldCombo(1)->setEditText(S("Megnevezés"));
    w->operatorCombo(1)->setEditText(QStringLiteral("="));
    w->valueEdit(1)->setText(QStringLiteral("Zirc"));
    // The texts were set from code, without the focus moving through the rows, so the test asks
    // for the rebuild itself.
    w->BuildFilterExpression();
    w->RadioButton1->setChecked(true);
    w->BitBtn2->click();
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Bekapcsolva"));
    // Xor keeps a record that meets exactly one condition: the name with the apostrophe meets the
    // first, Zirc the second, Balaton neither, so two of three remain.
    EXPECT_EQ(t.recordCount(), 2);
    const QString accepted = t.filter();

    // A refused text: the message, and the previous expression stays in force.
    w->Memo1->setPlainText(QStringLiteral("MEGNEV = 'Zirc' And"));
    {
        ScriptedMessages boxes;
        boxes.expect(S("Hibás a szűrési feltétel !!!"));
        w->BitBtn2->click();
    }
    EXPECT_EQ(t.filter(), accepted);
    EXPECT_TRUE(t.filtered());
    // The refused text's own first condition would leave one record, so a count of two shows that
    // nothing of it was applied.
    EXPECT_EQ(t.recordCount(), 2);
    w->close();
}

TEST_F(RecordFilterTest, EveryFilterWindowOpensByNameOnItsTable) {
    for (const RecordFilterKind& k : recordFilterKinds()) {
        auto* w = window(k.window);
        ASSERT_NE(w, nullptr) << k.window;
        EXPECT_EQ(w->windowTitle(), S(k.caption));
        EXPECT_EQ(w->rowCount(), k.rows);
        // The field list offers one entry per caption; TForm92 has three rows and five entries in
        // each checked list.
        EXPECT_EQ(w->fieldCombo(0)->count(), k.fields.size());
        EXPECT_EQ(w->params().source, QString::fromLatin1(k.source));
    }
}

}  // namespace
