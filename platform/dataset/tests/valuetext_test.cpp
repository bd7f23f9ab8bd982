// One rule for number and logical text: what an entry accepts, the table layer stores, a filter
// compares, a tag range and the grouped counts take, and how the stored value is shown.

#include "platform/dataset/tests/fixture.h"
#include "platform/dbase/groupcount.h"

#include <gtest/gtest.h>

using lx::dbase::DbCode;
using lx::dbase::DbError;
using lx::dbase::FieldDef;
namespace t = lx::test;

namespace {

constexpr const char* kRefused = nullptr;

struct Case {
    const char* field;
    QString text;
    const char* shown;  // the field's text once stored; kRefused when every path refuses the text
};

// DB whole number N(6), SULY number F(20,4), OK logical; one record.
class ValueTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = t::makeTable(
            dir.file("Ertek.dbf"),
            {FieldDef::text("NEV", 10), FieldDef::integer("DB", 6), FieldDef::number("SULY"), FieldDef::logical("OK")},
            {{"x", "", "", ""}});
        entry.setTableName(path);
        entry.open();
        engine.open(path, lx::dbase::OpenMode::Shared, {"DB", "SULY"});
    }
    t::TempDir dir;
    QString path;
    lx::Table entry;          // the entries' way: Field::setAsString
    lx::dbase::Table engine;  // Table::setString, filters, tags
};

TEST_F(ValueTextTest, EveryPathAcceptsAndRefusesTheSameTexts) {
    const Case cases[] = {
        // Decimal numbers: the decimal comma only.
        {"SULY", "12,5", "12,5"},
        {"SULY", " 3 ", "3"},
        {"SULY", "-0,25", "-0,25"},
        {"SULY", "+7", "7"},
        {"SULY", ",5", "0,5"},
        {"SULY", "5,", "5"},
        {"SULY", "1,5e3", "1500"},
        {"SULY", "\t2,5\n", "2,5"},
        {"SULY", "-0", "0"},
        {"SULY", "", ""},
        {"SULY", "1.5", kRefused},
        {"SULY", "1 000", kRefused},
        {"SULY", "1,2,3", kRefused},
        {"SULY", ",", kRefused},
        {"SULY", "nan", kRefused},
        {"SULY", "inf", kRefused},
        {"SULY", "-inf", kRefused},
        {"SULY", "1e999", kRefused},
        {"SULY", "0x10", kRefused},
        {"SULY", "12a", kRefused},
        {"SULY", "1e", kRefused},
        {"SULY", QStringLiteral("\u0663"), kRefused},  // a digit, but not 0-9
        // Whole numbers: digits only.
        {"DB", "12", "12"},
        {"DB", "-17", "-17"},
        {"DB", "+5", "5"},
        {"DB", "007", "7"},
        {"DB", "", ""},
        {"DB", "1,5", kRefused},
        {"DB", "1e3", kRefused},
        {"DB", "12.0", kRefused},
        {"DB", "- 3", kRefused},
        // Logical values, any letter case.
        {"OK", "True", "True"},
        {"OK", "t", "True"},
        {"OK", "IGEN", "True"},
        {"OK", "i", "True"},
        {"OK", "yes", "True"},
        {"OK", "Y", "True"},
        {"OK", "1", "True"},
        {"OK", "False", "False"},
        {"OK", "f", "False"},
        {"OK", "nem", "False"},
        {"OK", "H", "False"},
        {"OK", "hamis", "False"},
        {"OK", "No", "False"},
        {"OK", "n", "False"},
        {"OK", "0", "False"},
        {"OK", "", ""},
        {"OK", "talán", kRefused},
        {"OK", "tru", kRefused},
        {"OK", "2", kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.text.toStdString() + "'");
        const bool number = QLatin1String(c.field) != QLatin1String("OK");

        // The entries.
        entry.first();
        entry.edit();
        lx::Field f = entry.fieldByName(c.field);
        if (c.shown) {
            f.setAsString(c.text);
            EXPECT_EQ(f.asString(), c.shown);
        } else {
            EXPECT_THROW(f.setAsString(c.text), lx::ConversionError);
        }
        entry.cancel();

        // The table layer.
        engine.first();
        engine.edit();
        if (c.shown) {
            engine.setString(c.field, c.text);
            engine.post();
            EXPECT_EQ(engine.asString(c.field), c.shown);
        } else {
            try {
                engine.setString(c.field, c.text);
                ADD_FAILURE() << "stored";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), DbCode::Conversion);
            }
            engine.cancel();
        }

        // A filter constant, quoted: accepted texts find the record that holds the value.
        const QString expr = QStringLiteral("%1 = '%2'").arg(c.field, c.text);
        if (c.shown) {
            engine.setFilter(expr);
            engine.setFiltered(true);
            EXPECT_EQ(engine.recordCount(), 1);
            engine.setFiltered(false);
        } else {
            try {
                engine.setFilter(expr);
                ADD_FAILURE() << "filter accepted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), DbCode::FilterSyntax);
            }
        }
        if (!number) continue;

        // A range on the field's tag, and the grouped counts of the file.
        engine.selectTag(c.field);
        if (c.shown) {
            engine.setRange(c.text, c.text);  // no value orders as 0
            EXPECT_EQ(engine.recordCount(), 1);
            engine.cancelRange();
        } else {
            EXPECT_THROW(engine.setRange(c.text, c.text), DbError);
        }
        engine.selectTag("");
        if (c.shown && !QString(c.shown).isEmpty()) {
            EXPECT_EQ(lx::dbase::countBetween(path, c.field, c.text, c.text), 1);
            const auto groups = lx::dbase::groupCounts(path, c.field);
            ASSERT_EQ(groups.size(), 1);
            EXPECT_EQ(groups[0].value, c.shown);
        } else if (!c.shown) {
            EXPECT_THROW(lx::dbase::countBetween(path, c.field, c.text, c.text), DbError);
        }
    }
}

TEST_F(ValueTextTest, BareFilterNumbersFollowTheSameRule) {
    engine.first();
    engine.edit();
    engine.setString("SULY", "2,5");
    engine.setString("DB", "5");
    engine.post();
    for (const char* expr : {"SULY = 2,5", "SULY > -1,5e1", "DB IN (1, 5)", "DB >= +5"}) {
        engine.setFilter(expr);
        engine.setFiltered(true);
        EXPECT_EQ(engine.recordCount(), 1) << expr;
        engine.setFiltered(false);
    }
    for (const char* expr : {"SULY > 2.4", "DB = 2,5", "DB IN (1,5)", "SULY = 1e"}) {
        try {
            engine.setFilter(expr);
            ADD_FAILURE() << "accepted: " << expr;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbCode::FilterSyntax) << expr;
        }
    }
}

}  // namespace
