// Filter expressions as the filter windows build them.

#include "platform/dbase/filterexpr.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("Album.dbf");
        createTable(path, albumStructure());
        t.open(path);
        addRows(t, {{"Nyár", 12, true},
                    {"nyár", 3, false},
                    {"Nyári tábor", 10, false},
                    {"Őszi séta", 0, true},
                    {"O'Brien", 25, false},
                    {"", 7, false}});
        t.append();  // a record with blank number and logical
        t.setString("NEV", "Üres");
        t.setString("AR", "2,5");
        t.post();
    }
    QStringList match(const QString& expr, bool ci = false) {
        t.setFilter(expr);
        t.setFilterCaseInsensitive(ci);
        t.setFiltered(true);
        QStringList out = names(t);
        EXPECT_EQ(t.recordCount(), out.size()) << expr.toStdString();
        return out;
    }
    lx::test::TempDir dir;
    QString path;
    Table t;
};

TEST_F(FilterTest, AcceptedExpressions) {
    struct Case {
        QString expr;
        bool ci;
        QStringList expect;
    };
    const Case cases[] = {
        {"NEV = 'Nyár' And FOTOKSZ > '10'", false, {"Nyár"}},
        {"FOTOKSZ > '10'", false, {"Nyár", "O'Brien"}},  // quoted constant read as a number
        {"FOTOKSZ >= 7 and FOTOKSZ <= 10", false, {"Nyári tábor", ""}},
        {"OK<>'true'", false, {"nyár", "Nyári tábor", "O'Brien", "", "Üres"}},  // blank counts as not true
        {"OK = 'True'", false, {"Nyár", "Őszi séta"}},
        {"NEV = ''", false, {""}},
        {"NEV <> ''", false, {"Nyár", "nyár", "Nyári tábor", "Őszi séta", "O'Brien", "Üres"}},
        {"FOTOKSZ = ''", false, {"Üres"}},
        {"NEV = 'O''Brien'", false, {"O'Brien"}},
        {"AR = '2,5'", false, {"Üres"}},
        {"AR = 2,5", false, {"Üres"}},
        {"AR > 2,4", false, {"Üres"}},
        {"OK = 'igen'", false, {"Nyár", "Őszi séta"}},
        {"FOTOKSZ IN (3, 7)", false, {"nyár", ""}},
        {"NEV = 'Nyár*'", false, {"Nyár", "Nyári tábor"}},
        {"NEV <> 'Nyár*'", false, {"nyár", "Őszi séta", "O'Brien", "", "Üres"}},
        {"NEV = 'nyár'", true, {"Nyár", "nyár"}},
        {"NEV = 'ŐSZI SÉTA'", true, {"Őszi séta"}},
        {"NEV = 'ŐSZI SÉTA'", false, {}},
        {"NEV = 'nyár*'", true, {"Nyár", "nyár", "Nyári tábor"}},
        {"not (OK = 'true') and FOTOKSZ < 5", false, {"nyár"}},
        {"OK = 'true' XOR FOTOKSZ > 10", false, {"Őszi séta", "O'Brien"}},
        {"OK = 'true' or FOTOKSZ = 3 and NEV = 'x'", false, {"Nyár", "Őszi séta"}},  // AND binds tighter
        {"NEV LIKE 'Ny%'", false, {"Nyár", "Nyári tábor"}},
        {"NEV in ('nyár', 'Üres')", false, {"nyár", "Üres"}},
        {"FOTOKSZ IS NULL", false, {"Üres"}},
        {"LHDAT is null and FOTOKSZ is not null and nev > 'O'", false, {"Őszi séta", "O'Brien"}},
        {"", false, {"Nyár", "nyár", "Nyári tábor", "Őszi séta", "O'Brien", "", "Üres"}},
    };
    for (const Case& c : cases) EXPECT_EQ(match(c.expr, c.ci), c.expect) << c.expr.toStdString();
    // With a tag on NEV the counts may be taken through the tag; they must not change.
    t.first();
    t.deleteRecord();  // "Nyár"
    t.selectTag("NEV");
    for (const Case& c : cases) {
        const qsizetype expect = c.expect.size() - (c.expect.contains("Nyár") ? 1 : 0);
        EXPECT_EQ(match(c.expr, c.ci).size(), expect) << c.expr.toStdString();
    }
}

// A text written as a filter constant reads back as exactly that text: quotes of either kind, doubled
// quotes, Hungarian letters, a leading blank. "=" compares a text ending in '*' as a prefix, so that one
// is checked through a one-element IN list, which compares it whole.
TEST_F(FilterTest, FilterConstantsReadBackAsTheirText) {
    EXPECT_EQ(filterConstant("O'Neil"), "'O''Neil'");
    const QStringList texts{"O'Neil",    "\"Tihany\"",  "'Árvíztűrő'",   "''",    "'",     "\"",
                            "a''b\"\"c", "Ő \"ő\" 'ű'", " tükörfúrógép", "Nyár*", "Ny'ár*"};
    for (const QString& text : texts) addRows(t, {{text, 0, false}});
    for (const QString& text : texts) {
        const QString constant = filterConstant(text);
        if (!text.endsWith('*')) {
            EXPECT_EQ(match("NEV = " + constant), QStringList{text}) << constant.toStdString();
        }
        EXPECT_EQ(match("NEV IN (" + constant + ")"), QStringList{text}) << constant.toStdString();
    }
}

TEST_F(FilterTest, RefusedExpressionsKeepThePreviousFilter) {
    t.setFilter("FOTOKSZ > 10");
    t.setFiltered(true);
    const char* refused[] = {
        "'NEV' = 'x'",                   // quoted name on the left
        "NEV = 'Nyár' And",              // dangling connective
        "NEV = 'a' 'Vagy' FOTOKSZ = 1",  // typed connective
        "NEV = 'a' FOTOKSZ = 1",         // missing connective
        "NEVX = 'a'",                    // unknown field
        "NEV = 'O'Brien'",               // unpaired quote
        "NEV = 'abc",                    // unclosed quote
        "FOTOKSZ > 'abc'",               // not a number
        "AR > 2.4",                      // the decimal separator is the comma
        "AR = 'nan'",                    // no field holds it
        "AR < 'inf'",
        "FOTOKSZ = 2,5",     // a whole-number field
        "FOTOKSZ IN (3,7)",  // "3,7" is one number
        "OK = 'talán'",      // not a logical value
        "FOTOKSZ =",         // blank numeric value
        "NEV LIKE",          // missing pattern
        "NEV == 'x'",
        "(NEV = 'x'",
        "LEIRAS = 'x'",  // memo
    };
    for (const char* expr : refused) {
        try {
            t.setFilter(expr);
            ADD_FAILURE() << "accepted: " << expr;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbCode::FilterSyntax) << expr;
            EXPECT_TRUE(e.message().startsWith("Album")) << e.message().toStdString();
        }
        EXPECT_EQ(t.filter(), "FOTOKSZ > 10");
        EXPECT_EQ(t.recordCount(), 2) << expr;
    }
    try {
        t.setFilter("NEVX = 'a'");
    } catch (const DbError& e) {
        EXPECT_TRUE(e.problem().contains("NEVX")) << e.problem().toStdString();
    }
}

TEST_F(FilterTest, SettingsSurviveCloseAndReopen) {
    t.setFilter("NEV = 'nyár'");
    t.setFilterCaseInsensitive(true);
    t.setFiltered(true);
    t.close();
    EXPECT_EQ(t.filter(), "NEV = 'nyár'");
    t.open(path);
    EXPECT_TRUE(t.filtered());
    EXPECT_TRUE(t.filterCaseInsensitive());
    EXPECT_EQ(t.recordCount(), 2);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 7);
    // Bound to a table without the filter's field, the open is refused and says why.
    t.close();
    const QString other = dir.file("Masik.dbf");
    createTable(other, TableStructure{{FieldDef::text("CIM", 10)}});
    try {
        t.open(other);
        ADD_FAILURE() << "opened with a filter on a missing field";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbCode::FilterSyntax);
        EXPECT_TRUE(e.problem().contains("NEV")) << e.problem().toStdString();
    }
    EXPECT_FALSE(t.isOpen());
    t.setFilter("");
    t.open(other);
    EXPECT_TRUE(t.isOpen());
}

TEST_F(FilterTest, FilterAppliesToMovesSearchesAndDeletes) {
    t.selectTag("NEV");
    t.setFilter("FOTOKSZ >= 10");
    t.setFiltered(true);
    EXPECT_EQ(names(t), (QStringList{"Nyár", "Nyári tábor", "O'Brien"}));
    EXPECT_FALSE(t.findKey("nyár"));
    EXPECT_TRUE(t.findNearest("N"));
    EXPECT_EQ(t.asString("NEV"), "Nyár");
    t.deleteRecord();
    EXPECT_EQ(t.asString("NEV"), "Nyári tábor");
    EXPECT_EQ(t.recordCount(), 2);
}

}  // namespace
