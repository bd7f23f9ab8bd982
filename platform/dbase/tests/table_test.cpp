// Records, cursor, editing, deletes, tags, ranges and sharing of the table engine.

#include "common/cp1250.h"
#include "platform/dbase/changelog.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "platform/dbase/valuetext.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("Album.dbf");
        createTable(path, albumStructure());
        t.open(path);
    }
    lx::test::TempDir dir;
    QString path;
    Table t;
};

TEST_F(TableTest, FieldsRoundTripThroughTheFileWithHungarianText) {
    const QString hu = QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ");
    const QString memo = QStringLiteral("Első sor\r\nMásodik sor: őű ÁÉ\r\n") + QString(900, QLatin1Char('x'));
    t.append();
    t.setString("NEV", hu);
    t.setString("LHDAT", "2024.05.06");
    t.setInteger("FOTOKSZ", 42);
    t.setFloat("AR", 1234.5);
    t.setBool("OK", true);
    t.setMemo("LEIRAS", memo);
    t.setPicture("KEP", tinyBmp());
    t.post();
    t.close();

    t.open(path);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.asString("NEV"), hu);
    EXPECT_EQ(t.asString("LHDAT"), "2024.05.06");
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 42);
    EXPECT_DOUBLE_EQ(*t.asFloat("AR"), 1234.5);
    EXPECT_EQ(t.asBool("OK"), true);
    EXPECT_EQ(t.memo("LEIRAS"), memo);
    EXPECT_EQ(t.picture("KEP"), tinyBmp());
    EXPECT_TRUE(t.isNull("AZONOSITO"));
}

TEST_F(TableTest, FieldTextRules) {
    struct Case {
        const char* field;
        QString value;  // set with setString
        QString text;   // read with asString
    };
    const Case cases[] = {
        {"NEV", "  bal szóköz marad  ", "  bal szóköz marad"},
        {"NEV", QString(30, QLatin1Char('a')), QString(25, QLatin1Char('a'))},  // cut to the width
        {"NEV", QStringLiteral("€ és ☺"), QStringLiteral("€ és ?")},            // ☺ is not in Windows-1250
        {"NEV", QStringLiteral("a\u0081b\u0083c\u0088d\u0090e\u0098"),
         QStringLiteral("a\u0081b\u0083c\u0088d\u0090e\u0098")},     // bytes it leaves undefined: kept
        {"NEV", QStringLiteral("a\u0080b\u0085c\u009F"), "a?b?c?"},  // other C1 controls have no byte
        {"NEV", QString(24, QLatin1Char('b')) + QStringLiteral(" cut"), QString(24, QLatin1Char('b'))},
        {"LEIRAS", QStringLiteral("a\u0090b\u0098"), QStringLiteral("a\u0090b\u0098")},
        {"FOTOKSZ", "0", "0"},
        {"FOTOKSZ", "-17", "-17"},
        {"FOTOKSZ", "", ""},
        {"AR", "12,5", "12,5"},
        {"AR", " 3,25 ", "3,25"},
        {"AR", "1000000", "1000000"},
        {"AR", "0,1", "0,1"},
        {"OK", "true", "True"},
        {"OK", "F", "False"},
        {"OK", "", ""},
    };
    for (const Case& c : cases) {
        t.append();
        t.setString(c.field, c.value);
        t.post();
        t.close();
        t.open(path);
        t.last();
        EXPECT_EQ(t.asString(c.field), c.text) << c.field << " <- " << c.value.toStdString();
        // The rule by which look-ups find what a store wrote.
        if (t.field(c.field).type == FieldType::Char) {
            EXPECT_EQ(storedText(c.value, t.field(c.field).width), c.text) << c.value.toStdString();
        }
    }
}

TEST_F(TableTest, ConversionErrorsLoseNothing) {
    addRows(t, {{"A", 1, false}});
    t.edit();
    EXPECT_THROW(t.setString("FOTOKSZ", "12a"), DbError);
    EXPECT_THROW(t.setInteger("FOTOKSZ", 123456789012LL), DbError);  // 12 digits in N(11)
    EXPECT_THROW(t.setString("OK", "talán"), DbError);
    EXPECT_THROW(t.setPicture("KEP", QByteArray("GIF89a not a bitmap at all....")), DbError);
    t.post();
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 1);
    EXPECT_THROW(t.setString("NEV", "x"), DbError);  // not editing
    EXPECT_THROW(t.asString("NINCS"), DbError);
}

// Number fields as other programs leave them in place: '*' fill (dBASE's mark of a number too wide
// for its field, a GIS tool's mark of no value) has no value; other text that is no number reads
// as empty and is named, while the rest of the record reads. An edit of another field keeps the
// stored text as it is.
TEST_F(TableTest, NumbersOtherProgramsLeftUnreadable) {
    struct Case {
        const char* what;
        const char* field;
        QByteArray stored;
        bool null;        // isNull, and the filter's IS NULL
        bool unreadable;  // named by unreadableNumbers; asInteger/asFloat raise
        QString text;
    };
    const Case cases[] = {
        {"overflow fill", "FOTOKSZ", QByteArray(11, '*'), true, false, ""},
        {"fill of a decimal field", "AR", QByteArray(20, '*'), true, false, ""},
        {"fill after blanks", "FOTOKSZ", "     ******", true, false, ""},
        {"letters", "FOTOKSZ", "        12a", false, true, ""},
        {"a star inside a number", "FOTOKSZ", "        1*2", false, true, ""},
        {"two numbers", "AR", QByteArray("1.5 2.5").rightJustified(20, ' '), false, true, ""},
        {"a number", "AR", QByteArray("-12.5000").rightJustified(20, ' '), false, false, "-12,5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QStringLiteral("Kitoltott%1.dbf").arg(++n));
        createTable(path, albumStructure());
        Table t;
        t.open(path);
        addRows(t, {{"Első", 7, true}});
        t.close();
        lx::test::writeFieldInPlace(path, 1, c.field, c.stored);
        t.open(path);
        ASSERT_EQ(t.recordCount(), 1);

        EXPECT_EQ(t.asString("NEV"), "Első");
        EXPECT_EQ(t.asString(c.field), c.text);
        EXPECT_EQ(t.isNull(c.field), c.null);
        EXPECT_EQ(t.unreadableNumbers(), c.unreadable ? QStringList{c.field} : QStringList{});
        if (c.unreadable) {
            EXPECT_THROW(t.asFloat(c.field), DbError);
        } else {
            EXPECT_EQ(t.asFloat(c.field).has_value(), !c.null);
        }
        t.setFilter(QStringLiteral("%1 IS NULL").arg(c.field));
        t.setFiltered(true);
        EXPECT_EQ(t.recordCount(), c.null ? 1 : 0);
        t.setFiltered(false);

        t.first();
        t.edit();
        t.setString("NEV", "Második");
        t.post();
        t.close();
        EXPECT_TRUE(recordBytes(readAll(path)).value(0).contains(c.stored));
        t.open(path);
        EXPECT_EQ(t.asString("NEV"), "Második");
    }
}

TEST_F(TableTest, EditCancelAndPostedEdits) {
    addRows(t, {{"Egy", 1, false}, {"Kettő", 2, false}});
    t.first();
    t.edit();
    t.setString("NEV", "Változott");
    EXPECT_EQ(t.asString("NEV"), "Változott");
    t.cancel();
    EXPECT_EQ(t.asString("NEV"), "Egy");
    t.edit();
    t.setMemo("LEIRAS", "első");
    t.post();
    t.edit();
    t.setMemo("LEIRAS", "második, hosszabb szöveg");
    t.post();
    t.edit();
    t.setNull("LEIRAS");
    t.post();
    EXPECT_EQ(t.memo("LEIRAS"), "");
    EXPECT_TRUE(t.isNull("LEIRAS"));
    EXPECT_EQ(names(t), (QStringList{"Egy", "Kettő"}));
}

TEST_F(TableTest, CursorMovesAndBookmarks) {
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    addRows(t, {{"a", 1, false}, {"b", 2, false}, {"c", 3, false}});
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    t.next();
    const Bookmark b = t.bookmark();
    EXPECT_EQ(b, 2u);
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.asString("NEV"), "c");
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.asString("NEV"), "c");
    t.prior();
    t.prior();
    EXPECT_EQ(t.asString("NEV"), "a");
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.asString("NEV"), "a");
    ASSERT_TRUE(t.gotoBookmark(b));
    EXPECT_EQ(t.asString("NEV"), "b");
    EXPECT_FALSE(t.gotoBookmark(99));
    EXPECT_EQ(t.asString("NEV"), "b");
}

TEST_F(TableTest, SoftDeleteRecallPackAndEmpty) {
    addRows(t, {{"a", 1, false}, {"b", 2, false}, {"c", 3, false}, {"d", 4, false}});
    t.first();
    t.next();
    t.deleteRecord();                   // b
    EXPECT_EQ(t.asString("NEV"), "c");  // the cursor moves to the next record
    t.last();
    t.deleteRecord();  // d, the last: the cursor goes back
    EXPECT_EQ(t.asString("NEV"), "c");
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.liveRecordCount(), 2);
    EXPECT_EQ(t.physicalRecordCount(), 4);
    EXPECT_EQ(names(t), (QStringList{"a", "c"}));
    t.selectTag("NEV");
    EXPECT_FALSE(t.findKey("b"));
    EXPECT_FALSE(t.keyExists("NEV", "b"));

    t.setShowDeleted(true);
    EXPECT_EQ(names(t), (QStringList{"a", "b", "c", "d"}));
    ASSERT_TRUE(t.findKey("b"));
    EXPECT_TRUE(t.isDeleted());
    t.recall();
    t.setShowDeleted(false);
    EXPECT_EQ(names(t), (QStringList{"a", "b", "c"}));

    EXPECT_THROW(
        {
            try {
                t.pack();
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), DbCode::NeedExclusiveAccess);
                throw;
            }
        },
        DbError);
    t.close();
    t.open(path, OpenMode::Exclusive, {"NEV"});
    t.pack();
    EXPECT_EQ(t.physicalRecordCount(), 3);
    EXPECT_EQ(names(t), (QStringList{"a", "b", "c"}));
    ASSERT_TRUE(t.findKey("c"));
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 3);

    t.first();
    t.deleteRecord();
    t.deleteRecord();
    const quint64 stamp = t.changeStamp();
    t.recallAll();
    EXPECT_NE(t.changeStamp(), stamp);
    t.regenerateTags();
    EXPECT_EQ(names(t), (QStringList{"a", "b", "c"}));

    t.empty();
    EXPECT_EQ(t.physicalRecordCount(), 0);
    EXPECT_TRUE(t.isEmpty());
    addRows(t, {{"új", 9, false}});
    EXPECT_EQ(names(t), QStringList{"új"});
}

TEST_F(TableTest, PackKeepsMemosAndPicturesOfKeptRecords) {
    for (int i = 0; i < 5; ++i) {
        t.append();
        t.setString("NEV", QString::number(i));
        t.setMemo("LEIRAS", QStringLiteral("memó %1 ").arg(i).repeated(100 * (i + 1)));
        if (i % 2) t.setPicture("KEP", tinyBmp());
        t.post();
    }
    t.first();
    t.deleteRecord();
    t.next();
    t.deleteRecord();  // deletes 0 and 2
    t.close();
    t.open(path, OpenMode::Exclusive);
    t.pack();
    QStringList seen;
    for (t.first(); !t.eof(); t.next()) {
        const int i = t.asString("NEV").toInt();
        seen << t.asString("NEV");
        EXPECT_EQ(t.memo("LEIRAS"), QStringLiteral("memó %1 ").arg(i).repeated(100 * (i + 1)));
        EXPECT_EQ(t.picture("KEP"), i % 2 ? tinyBmp() : QByteArray());
    }
    EXPECT_EQ(seen, (QStringList{"1", "3", "4"}));
}

TEST_F(TableTest, TagOrderIsHungarianAndFollowsChanges) {
    addRows(t, {{"dob", 1, false},
                {"csiga", 2, false},
                {"cukor", 3, false},
                {"Ábel", 4, false},
                {"abc", 5, false},
                {"öböl", 6, false},
                {"ostor", 7, false},
                {"zsák", 8, false},
                {"zebra", 9, false}});
    t.last();
    const Bookmark cur = t.bookmark();
    t.selectTag("NEV");
    EXPECT_EQ(t.bookmark(), cur);  // the current record stays current
    EXPECT_EQ(names(t), (QStringList{"abc", "Ábel", "cukor", "csiga", "dob", "ostor", "öböl", "zebra", "zsák"}));

    // Edit, delete, recall and append all keep the order.
    ASSERT_TRUE(t.findKey("dob"));
    t.edit();
    t.setString("NEV", "aaa");
    t.post();
    ASSERT_TRUE(t.findKey("zebra"));
    t.deleteRecord();
    addRows(t, {{"bab", 10, false}});
    EXPECT_EQ(names(t), (QStringList{"aaa", "abc", "Ábel", "bab", "cukor", "csiga", "ostor", "öböl", "zsák"}));

    t.selectTag("FOTOKSZ");  // numeric tag orders by number
    EXPECT_EQ(names(t).first(), "aaa");
    EXPECT_EQ(names(t).last(), "bab");
    t.selectTag("");
    EXPECT_EQ(names(t).first(), "aaa");  // physical order again (record 1 was "dob")
}

TEST_F(TableTest, NumericTagsOrderNoValueAsZero) {
    // A dBASE reader takes a number field without a value as 0: so does the tag, in memory and in
    // the index file (MdxNumbers checks the file).
    const char* values[] = {"5", "", "-3", "0", "2", "-0,5", ""};
    for (const char* v : values) {
        t.append();
        t.setString("NEV", QString::fromLatin1(v).isEmpty() ? QStringLiteral("üres") : QString::fromLatin1(v));
        t.setString("AR", QString::fromLatin1(v));
        t.post();
    }
    t.selectTag("AR");
    EXPECT_EQ(names(t), (QStringList{"-3", "-0,5", "üres", "0", "üres", "2", "5"}));  // equal keys: record order
    ASSERT_TRUE(t.findKey("0"));
    EXPECT_EQ(t.recNo(), 2u);
    t.setRange("-1", "0");
    EXPECT_EQ(t.recordCount(), 4);
    t.cancelRange();
    ASSERT_TRUE(t.findNearest("-2"));
    EXPECT_EQ(t.asString("NEV"), "-0,5");
}

TEST_F(TableTest, ExactAndNearestSearch) {
    addRows(t, {{"Béla", 1, false}, {"Anna", 2, false}, {"Béla", 3, false}, {"Csaba", 4, false}, {"anna", 5, false}});
    t.selectTag("NEV");
    ASSERT_TRUE(t.findKey("Béla"));
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 1);  // first match
    ASSERT_TRUE(t.findKey("Béla   "));     // trailing blanks do not count
    EXPECT_FALSE(t.findKey("béla"));       // case matters
    EXPECT_FALSE(t.findKey("Bél"));
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 1);  // not found: position unchanged
    // Texts that differ only in characters the collation ignores are still different keys.
    addRows(t, {{QStringLiteral("Be\u00ADla"), 6, false}, {QStringLiteral("Be\tla"), 7, false}});
    ASSERT_TRUE(t.findKey(QStringLiteral("Be\u00ADla")));
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 6);
    ASSERT_TRUE(t.findKey(QStringLiteral("Be\tla")));
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 7);
    EXPECT_FALSE(t.findKey("Bela"));
    EXPECT_FALSE(t.keyExists("NEV", "Bela"));
    t.deleteRecord();
    ASSERT_TRUE(t.findKey(QStringLiteral("Be\u00ADla")));
    t.deleteRecord();

    struct Near {
        QString key;
        bool found;
        QString at;
    };
    const Near cases[] = {
        {"", true, "anna"},    {"B", true, "Béla"},      {"Bf", true, "Csaba"},
        {"Cs", true, "Csaba"}, {"Zoli", false, "Csaba"},  // past the end: the last record, and false
    };
    for (const Near& c : cases) {
        EXPECT_EQ(t.findNearest(c.key), c.found) << c.key.toStdString();
        EXPECT_EQ(t.asString("NEV"), c.at) << c.key.toStdString();
    }
}

TEST_F(TableTest, UniquenessProbeIgnoresFilterAndKeepsCursor) {
    addRows(t, {{"Nyár", 5, false}, {"Tél", 20, false}});
    t.setFilter("FOTOKSZ > 10");
    t.setFiltered(true);
    ASSERT_EQ(t.recordCount(), 1);
    const Bookmark b = t.bookmark();
    EXPECT_TRUE(t.keyExists("NEV", "Nyár"));
    EXPECT_FALSE(t.keyExists("NEV", "Ősz"));
    EXPECT_EQ(t.bookmark(), b);
}

TEST_F(TableTest, RangeForMasterDetailWithFilter) {
    addRows(t, {{"kép1", 1, true}, {"kép2", 2, false}, {"kép1", 3, false}, {"kép1", 4, true}, {"kép3", 5, true}});
    t.selectTag("NEV");
    t.setRange("kép1", "kép1");
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(names(t, "FOTOKSZ"), (QStringList{"1", "3", "4"}));
    t.setFilter("OK = 'true'");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(names(t, "FOTOKSZ"), (QStringList{"1", "4"}));
    EXPECT_FALSE(t.findKey("kép2"));  // outside the range
    t.last();
    t.next();
    EXPECT_EQ(t.asInteger("FOTOKSZ"), 4);
    // A record appended into the range shows up at once.
    t.append();
    t.setString("NEV", "kép1");
    t.setInteger("FOTOKSZ", 6);
    t.setBool("OK", true);
    t.post();
    EXPECT_EQ(names(t, "FOTOKSZ"), (QStringList{"1", "4", "6"}));
    t.cancelRange();
    EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(TableTest, CompositeTagAndLocate) {
    const QString p = dir.file("T_Szuro.dbf");
    createTable(
        p, TableStructure{{FieldDef::text("GYARTO", 20), FieldDef::text("TIP", 20), FieldDef::text("ATMERO", 10)}});
    Table s;
    // The table layer knows no tag by a name that is not a field: the caller gives the expression.
    EXPECT_THROW(s.open(p, OpenMode::Shared, {"GYARTOPTIP"}), DbError);
    EXPECT_FALSE(s.isOpen());
    s.open(p);  // the refused tag is not kept for later opens
    EXPECT_EQ(s.currentTag(), "");
    s.close();
    s.open(p, OpenMode::Shared, {{"GYARTOPTIP", "GYARTO+TIP"}});
    for (auto [g, tp] : {std::pair{"Hoya", "UV"}, {"B+W", "Pol"}, {"Hoya", "ND8"}}) {
        s.append();
        s.setString("GYARTO", g);
        s.setString("TIP", tp);
        s.post();
    }
    EXPECT_EQ(s.currentTag(), "GYARTOPTIP");
    EXPECT_EQ(s.tagExpression("GYARTOPTIP"), "GYARTO+TIP");
    EXPECT_EQ(names(s, "TIP"), (QStringList{"Pol", "ND8", "UV"}));
    EXPECT_TRUE(s.locate("tip", "nd8", true));
    EXPECT_EQ(s.asString("GYARTO"), "Hoya");
    EXPECT_FALSE(s.locate("TIP", "nd8"));
    EXPECT_EQ(s.asString("TIP"), "ND8");
    EXPECT_THROW(s.selectTag("NINCSILYEN"), DbError);
    // Asked for again after a close, the tag keeps its expression, also with the index file gone.
    s.close();
    QFile::remove(resolveTableFiles(p).mdx);
    s.open(p);
    s.selectTag("GYARTOPTIP");
    EXPECT_EQ(names(s, "TIP"), (QStringList{"Pol", "ND8", "UV"}));
}

TEST_F(TableTest, WalkVisitsWhatFirstAndNextVisitAndEndsWhereTheyEnd) {
    // More records than one read run holds, in physical order and in tag order, with deleted ones,
    // keys shared by several records and tag order far from the physical one.
    t.close();
    t.open(path, OpenMode::Exclusive);
    for (int i = 0; i < 3100; ++i) {
        t.append();
        t.setString("NEV", QStringLiteral("k%1").arg((i * 7919) % 1500, 4, 10, QLatin1Char('0')));
        t.setInteger("FOTOKSZ", i);
        t.setBool("OK", i % 3 == 0);
        t.post();
    }
    for (t.first(); !t.eof(); t.next())
        if (t.asInteger("FOTOKSZ").value_or(0) % 13 == 5) t.deleteRecord();
    struct Case {
        const char* tag;
        const char* from;  // range on the tag, when given
        const char* to;
        const char* filter;
    };
    const Case cases[] = {
        {"", nullptr, nullptr, ""},
        {"", nullptr, nullptr, "OK = 'true'"},
        {"NEV", nullptr, nullptr, ""},
        {"NEV", "k0100", "k0900", ""},
        {"NEV", "k0412", "k0412", ""},
        {"NEV", "k0412", "k0412", "OK = 'true'"},
        {"NEV", "k0007", "k0007", "OK = 'false'"},
        {"NEV", "k9990", "k9999", ""},
        {"NEV", nullptr, nullptr, "FOTOKSZ = 2999"},
    };
    struct End {
        Bookmark rec;
        bool eof, bof;
        bool operator==(const End&) const = default;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2..%3 %4").arg(c.tag, c.from, c.to, c.filter).toStdString());
        t.selectTag(c.tag);
        if (c.from) t.setRange(c.from, c.to);
        t.setFilter(c.filter);
        t.setFiltered(*c.filter != 0);
        QStringList expected;
        for (t.first(); !t.eof(); t.next())
            expected << QStringLiteral("%1:%2:%3").arg(t.recNo()).arg(t.asString("NEV")).arg(t.bof());
        const End expectedEnd{t.recNo(), t.eof(), t.bof()};
        t.last();  // the walk starts wherever the cursor is
        QStringList walked;
        const qint64 n = t.walkVisible([&] {
            walked << QStringLiteral("%1:%2:%3").arg(t.recNo()).arg(t.asString("NEV")).arg(t.bof());
            EXPECT_FALSE(t.eof());
        });
        EXPECT_EQ(n, walked.size());
        EXPECT_EQ(walked, expected);
        EXPECT_EQ((End{t.recNo(), t.eof(), t.bof()}), expectedEnd);
        if (c.from) t.cancelRange();
    }
}

TEST_F(TableTest, SharedOpenersSeeEachOthersPostsAndExclusiveIsRefused) {
    Table other;
    other.open(path, OpenMode::Shared, {"NEV"});
    t.selectTag("NEV");
    addRows(t, {{"első", 1, false}});
    EXPECT_TRUE(other.refresh());
    EXPECT_EQ(other.recordCount(), 1);
    EXPECT_TRUE(other.findKey("első"));

    other.edit();
    other.setString("NEV", "átnevezve");
    other.post();
    EXPECT_TRUE(t.findKey("átnevezve"));  // searches bring the tags up to date
    EXPECT_EQ(t.asString("NEV"), "átnevezve");

    Table excl;
    try {
        excl.open(path, OpenMode::Exclusive);
        FAIL() << "exclusive open succeeded while the table is shared";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbCode::Locked);
        EXPECT_TRUE(e.message().contains("Album")) << e.message().toStdString();
    }
    other.close();
    t.close();
    excl.open(path, OpenMode::Exclusive);
    EXPECT_THROW(t.open(path), DbError);  // and shared fails while exclusive
}

TEST_F(TableTest, ChangesOfAnotherOpenerAreRespected) {
    addRows(t, {{"a", 1, false}, {"b", 2, false}});
    Table other;
    other.open(path);
    t.first();
    t.edit();  // editing "a" here while the other opener deletes it
    other.first();
    other.deleteRecord();
    t.setString("LHDAT", "2024.01.01");
    // The post is refused rather than written into a record nobody sees.
    EXPECT_EQ(writeOutcome(t, [&] { t.post(); }),
              QStringLiteral("Album: A rekordot időközben egy másik program törölte, a változás nem íródott ki !!!"));
    EXPECT_EQ(other.recordCount(), 1);  // the edit did not bring it back
    other.refresh();
    EXPECT_EQ(other.asString("NEV"), "b");
    // A reader whose current record was deleted elsewhere moves on at refresh.
    t.first();
    ASSERT_EQ(t.asString("NEV"), "b");
    other.deleteRecord();
    t.refresh();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
}

TEST_F(TableTest, AnotherOpenersEditsReachTheTagsRecordByRecord) {
    addRows(t, {{"alma", 1, false}, {"barack", 2, false}, {"citrom", 3, false}, {"dió", 4, false}});
    t.selectTag("NEV");
    ASSERT_EQ(names(t), (QStringList{"alma", "barack", "citrom", "dió"}));
    Table other;
    other.open(path, OpenMode::Shared, {"NEV"});
    // Record 4 (then 3) is overwritten behind every opener's back, with no change stamp: only a
    // reader that reads the whole file again sees it.
    auto overwrite = [&](int record, const char* nev) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray h = f.read(12);
        const int headerLength = uchar(h[8]) | (uchar(h[9]) << 8);
        const int recordLength = uchar(h[10]) | (uchar(h[11]) << 8);
        ASSERT_TRUE(f.seek(headerLength + (record - 1) * recordLength + 1));
        f.write(QByteArray(nev).leftJustified(25, ' '));
    };
    auto rename = [&](const QString& from, const QString& to) {
        ASSERT_TRUE(other.findKey(from));
        other.edit();
        other.setString("NEV", to);
        other.post();
    };
    rename("barack", "zab");
    overwrite(4, "aaa");
    // The move reads again only the record the other opener changed: record 4 keeps its old key.
    EXPECT_EQ(names(t), (QStringList{"alma", "citrom", "aaa", "zab"}));
    // An opener that finds the file written behind its back before its own write builds its tags
    // again and tells the others so: they read the whole file.
    overwrite(3, "bab");
    rename("zab", "zabos");
    EXPECT_EQ(names(t), (QStringList{"aaa", "alma", "bab", "zabos"}));
    EXPECT_EQ(names(other), names(t));
}

TEST_F(TableTest, TagsFollowAnotherOpenerWithTheChangeLogAndWithout) {
    for (int i = 0; i < 20; ++i) addRows(t, {{QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), i, false}});
    t.selectTag("NEV");
    Table other;
    other.open(path, OpenMode::Shared, {"NEV"});
    auto expectAsFresh = [&](const char* step) {
        Table fresh;
        fresh.open(path, OpenMode::Shared, {"NEV"});
        EXPECT_EQ(names(t), names(fresh)) << step;
        fresh.setShowDeleted(true);
        t.setShowDeleted(true);
        EXPECT_EQ(names(t), names(fresh)) << step;
        t.setShowDeleted(false);
    };
    auto rename = [&](Bookmark r, const QString& nev) {
        ASSERT_TRUE(other.gotoBookmark(r));
        other.edit();
        other.setString("NEV", nev);
        other.post();
    };
    // Edits (one record twice), a delete, a recall and an append.
    rename(3, "a03");
    rename(7, "z07");
    rename(3, "m03");
    ASSERT_TRUE(other.gotoBookmark(9));
    other.deleteRecord();
    other.setShowDeleted(true);
    ASSERT_TRUE(other.gotoBookmark(9));
    other.recall();
    ASSERT_TRUE(other.gotoBookmark(12));
    other.deleteRecord();
    other.setShowDeleted(false);
    addRows(other, {{"b99", 99, false}});
    rename(21, "c21");
    expectAsFresh("a few changes");
    EXPECT_TRUE(QFile::exists(lx::dbase::detail::ChangeLog::pathFor(path)));

    // More changes than the log holds: the tags are built again from the file.
    for (uint32_t i = 0; i < lx::dbase::detail::ChangeLog::kSlots + 50; ++i)
        if (1 + i % 21 != 12)
            rename(1 + i % 21, QStringLiteral("x%1").arg(i, 4, 10, QLatin1Char('0')));  // 12 is deleted
    expectAsFresh("log overflow");

    // A log that is gone or damaged tells nothing either.
    rename(5, "e05");
    ASSERT_TRUE(QFile::remove(lx::dbase::detail::ChangeLog::pathFor(path)));
    rename(6, "e06");
    expectAsFresh("log removed");
    rename(8, "a08");
    {
        QFile log(lx::dbase::detail::ChangeLog::pathFor(path));
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_TRUE(log.seek(40));
        log.write("garbage!");
    }
    rename(10, "a10");
    rename(11, "a11");
    expectAsFresh("log damaged");
}

// Writing one text into many records at once: deleted and missing records are left alone, the
// rest of each record stays, every opener's tags and the writer's own pass flags follow, and the
// cursor leaves a record that the filter no longer lets through.
TEST_F(TableTest, TextOfManyRecordsReachesEveryOpenerAndTheFilter) {
    for (int i = 1; i <= 10; ++i) addRows(t, {{QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), i, i % 2 == 0}});
    ASSERT_TRUE(t.gotoBookmark(4));
    t.deleteRecord();
    Table other;
    other.open(path, OpenMode::Shared, {"NEV"});
    ASSERT_EQ(names(other).size(), 9);

    t.setFilter("NEV = 'n02'");
    t.setFiltered(true);
    ASSERT_EQ(t.recordCount(), 1);
    ASSERT_EQ(t.recNo(), 2u);
    EXPECT_EQ(t.setTextOfRecords({2, 4, 6, 6, 0, 99}, "NEV", QStringLiteral("zöld")), 2);
    EXPECT_EQ(t.recNo(), 0u);  // record 2 left the filter, and no other record is in it
    EXPECT_EQ(t.recordCount(), 0);
    t.setFiltered(false);

    // The other opener's tag, through the change log: the two records moved to the end.
    EXPECT_EQ(names(other), (QStringList{"n01", "n03", "n05", "n07", "n08", "n09", "n10", "zöld", "zöld"}));
    ASSERT_TRUE(other.gotoBookmark(6));
    EXPECT_EQ(other.asInteger("FOTOKSZ"), 6);
    EXPECT_EQ(other.asBool("OK"), true);
    other.setShowDeleted(true);
    ASSERT_TRUE(other.gotoBookmark(4));
    EXPECT_TRUE(other.isDeleted());
    EXPECT_EQ(other.asString("NEV"), "n04");

    // More records than the change log holds: the other opener builds its tags again.
    for (int i = 11; i <= 1100; ++i) addRows(t, {{QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')), i, false}});
    std::vector<Bookmark> all;
    for (Bookmark r = 1; r <= 1100; ++r) all.push_back(r);
    EXPECT_EQ(t.setTextOfRecords(all, "NEV", QStringLiteral("a")), 1099);  // record 4 is deleted
    other.setShowDeleted(false);
    Table fresh;
    fresh.open(path, OpenMode::Shared, {"NEV"});
    EXPECT_EQ(names(other), names(fresh));
    EXPECT_EQ(names(other).count(QStringLiteral("a")), 1099);

    // Only text fields, and only while browsing.
    EXPECT_THROW(t.setTextOfRecords({1}, "FOTOKSZ", QStringLiteral("1")), DbError);
    t.first();
    t.edit();
    EXPECT_THROW(t.setTextOfRecords({1}, "NEV", QStringLiteral("b")), DbError);
    t.cancel();
}

TEST_F(TableTest, EmptyNeedsEveryoneElseGone) {
    addRows(t, {{"a", 1, false}});
    Table other;
    other.open(path);
    EXPECT_THROW(t.empty(), DbError);
    EXPECT_EQ(t.recordCount(), 1);
    other.close();
    t.empty();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.openMode(), OpenMode::Shared);
    other.open(path);  // still shared after the empty
}

}  // namespace

namespace {

// The visible records in the current order, by moving the cursor record by record.
std::vector<Bookmark> stepped(Table& t) {
    std::vector<Bookmark> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.recNo());
    return out;
}

// The same, fetched in chunks through visibleAfter; the cursor must not move.
std::vector<Bookmark> walked(Table& t, size_t chunk, bool seek) {
    const Bookmark cur = t.recNo();
    std::vector<Bookmark> out;
    bool end = false;
    for (int guard = 0; !end && guard < 100000; ++guard) {
        const auto part = t.visibleAfter(out.empty() ? 0 : out.back(), chunk, &end, seek);
        EXPECT_TRUE(end || part.size() == chunk);
        out.insert(out.end(), part.begin(), part.end());
    }
    EXPECT_EQ(t.recNo(), cur);
    return out;
}

}  // namespace

// visibleAfter gives exactly the records the cursor steps through, in every order, with filter,
// range and deletion marks, before and after changes made here and by another opener.
TEST_F(TableTest, VisibleAfterAndTheCountGiveTheRecordsTheCursorStepsThrough) {
    for (int i = 0; i < 300; ++i) {
        t.append();
        t.setString("NEV", QString("név%1").arg((i * 37) % 101, 3, 10, QChar('0')));
        t.setInteger("FOTOKSZ", i);
        t.setBool("OK", i % 3 == 0);
        t.post();
    }
    for (Bookmark b : {5u, 6u, 150u, 299u}) {
        ASSERT_TRUE(t.gotoBookmark(b));
        t.deleteRecord();
    }
    struct Case {
        const char* tag;
        const char* filter;
        const char* from;  // range on the tag; nullptr: none
        const char* to;
        bool showDeleted;
    };
    const Case cases[] = {
        {"", "", nullptr, nullptr, false},
        {"", "OK = 'true'", nullptr, nullptr, false},
        {"NEV", "", nullptr, nullptr, false},
        {"NEV", "OK = 'true'", nullptr, nullptr, false},
        {"NEV", "FOTOKSZ > 250", "név020", "név060", false},
        {"NEV", "", nullptr, nullptr, true},
        {"FOTOKSZ", "OK = 'false'", "100", "200", false},
    };
    Table other;
    other.open(path);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 / %2 / %3").arg(c.tag, c.filter, c.from ? c.from : "").toStdString());
        t.setShowDeleted(c.showDeleted);
        t.selectTag(c.tag);
        t.setFilter(c.filter);
        t.setFiltered(true);
        if (c.from) t.setRange(c.from, c.to);
        for (bool seek : {false, true}) {
            const auto want = stepped(t);
            ASSERT_FALSE(want.empty());
            t.gotoBookmark(want[want.size() / 2]);
            EXPECT_EQ(walked(t, 7, seek), want);
            EXPECT_EQ(walked(t, want.size(), seek), want);
            EXPECT_EQ(t.recordCount(), qint64(want.size()));

            // Changes made here and by the other opener: an edit in and out of the filter, a
            // deletion, a recall and appended records.
            ++round;
            const Bookmark edited = Bookmark(10 + round), gone = Bookmark(40 + round), back = 6;
            other.setShowDeleted(true);
            ASSERT_TRUE(other.gotoBookmark(edited));
            other.edit();
            other.setBool("OK", !other.asBool("OK").value_or(false));
            other.setInteger("FOTOKSZ", 260 + round);
            other.post();
            if (other.gotoBookmark(back)) other.recall();
            if (other.gotoBookmark(gone)) other.deleteRecord();
            other.setShowDeleted(false);
            other.append();
            other.setString("NEV", "név030");
            other.setInteger("FOTOKSZ", 270 + round);
            other.setBool("OK", round % 2 == 0);
            other.post();
            t.append();
            t.setString("NEV", "név040");
            t.setInteger("FOTOKSZ", 280 + round);
            t.setBool("OK", round % 2 == 1);
            t.post();
            if (t.gotoBookmark(want.front())) t.deleteRecord();
            if (c.from) t.setRange(c.from, c.to);
            const auto after = stepped(t);
            EXPECT_NE(after, want);
            EXPECT_EQ(walked(t, 5, false), after);
            EXPECT_EQ(t.recordCount(), qint64(after.size()));  // counted from the flags kept up to date
        }
        if (c.from) t.cancelRange();
    }
    t.setShowDeleted(false);
    t.setFiltered(false);

    // After a record that is not visible: nothing, and atEnd only when no record is visible.
    t.selectTag("NEV");
    bool end = true;
    EXPECT_TRUE(t.visibleAfter(5, 10, &end).empty());
    EXPECT_FALSE(end);
    t.setFilter("NEV = 'nincs ilyen'");
    t.setFiltered(true);
    EXPECT_TRUE(t.visibleAfter(0, 10, &end, true).empty());
    EXPECT_TRUE(end);
}

// A table large enough to be learnt in parts gives the same records and count as stepping.
TEST(TableLarge, VisibleAfterOverALargeTableMatchesStepping) {
    lx::test::TempDir dir;
    const QString path = dir.file("Nagy.dbf");
    createTable(path, TableStructure{{FieldDef::text("NEV", 8), FieldDef::integer("SZAM", 6)}});
    Table t;
    t.open(path);
    for (int i = 0; i < 24000; ++i) {
        t.append();
        t.setString("NEV", QString::number((i * 7919) % 24000).rightJustified(6, '0'));
        t.setInteger("SZAM", i);
        t.post();
    }
    for (Bookmark b : {1u, 6001u, 12001u, 18001u, 24000u}) {
        ASSERT_TRUE(t.gotoBookmark(b));
        t.deleteRecord();
    }
    for (const char* tag : {"", "NEV"}) {
        t.selectTag(tag);
        const auto want = stepped(t);
        ASSERT_EQ(want.size(), 23995u);
        EXPECT_EQ(walked(t, 4096, true), want);
        EXPECT_EQ(t.recordCount(), 23995);
    }
}

// Titles that another program wrote from UTF-8 text hold the five bytes Windows-1250 leaves
// undefined ("Á" is C3 81, "Ő" C5 90, "Ř" C5 98). Each is found by an exact seek, a filter and a
// range, and a re-post of its record keeps its bytes; an index file read as it stands answers as a
// fresh rebuild from the records does.
TEST(TableCodec, TitlesHoldingTheUndefinedBytesAreFoundFilteredRangedAndKeptByARePost) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    const QList<QByteArray> titles{"\xC3\x81lom", "Ara\x83",           "\xC3\x88ve",
                                   "\xC5\x90sz",  "\xC5\x98\xC3\xADm", "x\x81\x83\x88\x90\x98y"};
    {
        // Placeholders of the same length, replaced in the file's bytes afterwards.
        Table t;
        t.open(path);
        for (int i = 0; i < titles.size(); ++i) {
            addRows(t, {{QString(QLatin1Char(char('A' + i))).repeated(titles[i].size()), i + 1, true}});
            // The same text without the undefined bytes, which the collation alone does not tell apart.
            QByteArray plain = titles[i];
            for (const char b : QByteArray("\x81\x83\x88\x90\x98")) plain.replace(b, QByteArray());
            addRows(t, {{lx::fromCp1250(plain), 100 + i, false}});
        }
        t.close();
    }
    ASSERT_TRUE(resolveTableFiles(path).mdx.isEmpty());  // the first open builds its tags from the records
    QByteArray bytes = readAll(path);
    for (int i = 0; i < titles.size(); ++i) {
        const QByteArray placeholder(titles[i].size(), char('A' + i));
        ASSERT_EQ(bytes.count(placeholder), 1);
        bytes.replace(placeholder, titles[i]);
    }
    writeAll(path, bytes);

    // What each way of reaching a title answers: the FOTOKSZ values it finds, in order.
    auto answers = [&](Table& t) {
        QStringList out;
        t.selectTag("NEV");
        for (const QByteArray& title : titles) {
            const QString text = lx::fromCp1250(title);
            QStringList a;
            a << (t.findKey(text) ? t.asString("FOTOKSZ") : QStringLiteral("-"));
            a << (t.keyExists("NEV", text) ? QStringLiteral("exists") : QStringLiteral("missing"));
            a << (t.findKey(text + QStringLiteral("   ")) ? t.asString("FOTOKSZ") : QStringLiteral("-"));
            t.setRange(text, text);
            a << names(t, "FOTOKSZ").join(QLatin1Char('/'));
            t.cancelRange();
            t.setFilter(QStringLiteral("NEV = '%1'").arg(text));
            t.setFiltered(true);
            a << names(t, "FOTOKSZ").join(QLatin1Char('/'));
            t.setFiltered(false);
            out << a.join(QLatin1Char(' '));
        }
        out << names(t, "FOTOKSZ").join(QLatin1Char('/'));  // the whole order
        return out;
    };
    QStringList want;
    for (int i = 0; i < titles.size(); ++i) want << QStringLiteral("%1 exists %1 %1 %1").arg(i + 1);

    Table t;
    t.open(path, OpenMode::Shared, indexTags());
    const QStringList built = answers(t);
    EXPECT_EQ(built.mid(0, titles.size()), want);

    // A re-post through the engine, the title set again from what was read, keeps every byte.
    for (int i = 0; i < titles.size(); ++i) {
        ASSERT_TRUE(t.gotoBookmark(Bookmark(2 * i + 1)));
        ASSERT_EQ(t.asString("NEV"), lx::fromCp1250(titles[i]));
        t.edit();
        t.setString("NEV", t.asString("NEV"));
        t.setInteger("FOTOKSZ", i + 1);
        t.post();
    }
    const QList<QByteArray> before = recordBytes(bytes), after = recordBytes(readAll(path));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].toHex(), before[i].toHex()) << i;
    EXPECT_EQ(answers(t), built);
    t.close();

    // The index file as written, and a fresh rebuild from the records.
    t.open(path, OpenMode::Shared, indexTags());
    EXPECT_EQ(answers(t), built);
    t.close();
    ASSERT_TRUE(QFile::remove(resolveTableFiles(path).mdx));
    t.open(path, OpenMode::Shared, indexTags());
    EXPECT_EQ(answers(t), built);
}
