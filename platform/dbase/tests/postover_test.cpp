// A post of an edit over another writer's change of the same record: another dBASE program, another
// opener in this process or another engine process writes the record while the edit is pending.

#include "common/cp1250.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// Where a field of albumStructure() lies in its record (after the deletion mark).
struct At {
    int offset, width;
};
constexpr At kNev{1, 25}, kLhdat{26, 10};

// Another dBASE program writes `text` into a field of record `rec`, in place, without lock or stamp.
void programWrites(const QString& dbf, Bookmark rec, At field, const QString& text) {
    const QByteArray file = readAll(dbf);
    const qint64 at = qFromLittleEndian<quint16>(file.constData() + 8)
                      + qint64(rec - 1) * qFromLittleEndian<quint16>(file.constData() + 10) + field.offset;
    QFile f(dbf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(lx::toCp1250Bytes(text).leftJustified(field.width, ' ', true)), field.width);
}

// Another engine opener, here or in a process of its own, does `act` on record `rec`.
bool openerDoes(const QString& dbf, Bookmark rec, const std::function<void(Table&)>& act) {
    Table o;
    o.open(dbf);
    if (!o.gotoBookmark(rec)) return false;
    act(o);
    return true;
}
void processDoes(const QString& dbf, Bookmark rec, const std::function<void(Table&)>& act) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool done = false;
        try {
            done = openerDoes(dbf, rec, act);
        } catch (...) {}
        ::_exit(done ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
}
// The same, an edit of the record with `change`, posted.
std::function<void(Table&)> editing(const std::function<void(Table&)>& change) {
    return [change](Table& o) {
        o.edit();
        change(o);
        o.post();
    };
}
void openerEdits(const QString& dbf, Bookmark rec, const std::function<void(Table&)>& change) {
    ASSERT_TRUE(openerDoes(dbf, rec, editing(change)));
}
void processEdits(const QString& dbf, Bookmark rec, const std::function<void(Table&)>& change) {
    processDoes(dbf, rec, editing(change));
}

// A field of a record as a fresh open reads it.
QString fileValue(const QString& dbf, Bookmark rec, const char* field) {
    Table t;
    t.open(dbf);
    t.setShowDeleted(true);
    if (!t.gotoBookmark(rec)) return QStringLiteral("(nincs)");
    return t.asString(field);
}

struct PostCase {
    const char* what;
    std::function<void(Table& mine)> edit;                    // what this edit changes in record 2
    std::function<void(const QString& dbf)> meanwhile;        // the other writer, while it is pending
    QString refusal;                                          // empty: written
    std::vector<std::pair<const char*, QString>> afterwards;  // record 2 in the file after the post
                                                              // (record 1 stays Anna where it is)
};

// The edit of record 2 begins, the other writer writes, the edit is posted. A change of other fields
// is kept beside the edit's own; a change of the same field, a deletion and a record gone refuse the
// post, and the file keeps the other writer's record.
TEST(PostOverAnotherWrite, OtherFieldsKeepTheOtherWritersValuesAndTheSameFieldIsRefused) {
    auto nev = [](const char* v) { return [v](Table& t) { t.setString("NEV", QString::fromUtf8(v)); }; };
    const QString kept = QStringLiteral("Album: A rekordot időközben egy másik program ");
    const QString notWritten = QStringLiteral(", a változás nem íródott ki !!!");
    const std::vector<PostCase> cases = {
        {"nobody else writes", nev("Új név"), [](const QString&) {}, {}, {{"NEV", "Új név"}, {"LHDAT", ""}}},
        {"a program writes another field",
         nev("Új név"),
         [](const QString& dbf) { programWrites(dbf, 2, kLhdat, "2024.05.06"); },
         {},
         {{"NEV", "Új név"}, {"LHDAT", "2024.05.06"}}},
        {"an opener here writes another field",
         nev("Új név"),
         [](const QString& dbf) { openerEdits(dbf, 2, [](Table& o) { o.setString("LHDAT", "2023.01.02"); }); },
         {},
         {{"NEV", "Új név"}, {"LHDAT", "2023.01.02"}}},
        {"another engine process writes another field and a memo",
         nev("Új név"),
         [](const QString& dbf) {
             processEdits(dbf, 2, [](Table& o) {
                 o.setString("LHDAT", "2022.03.04");
                 o.setMemo("LEIRAS", QStringLiteral("a másik folyamaté"));
             });
         },
         {},
         {{"NEV", "Új név"}, {"LHDAT", "2022.03.04"}, {"LEIRAS", "a másik folyamaté"}}},
        {"an opener's batch write of another field",
         nev("Új név"),
         [](const QString& dbf) {
             Table o;
             o.open(dbf);
             EXPECT_EQ(o.setTextOfRecords({1, 2, 3}, "LHDAT", QStringLiteral("2021.12.24")), 3);
         },
         {},
         {{"NEV", "Új név"}, {"LHDAT", "2021.12.24"}}},
        {"a memo here, a name there",
         [](Table& t) { t.setMemo("LEIRAS", QStringLiteral("az enyém")); },
         [](const QString& dbf) { processEdits(dbf, 2, [](Table& o) { o.setString("NEV", "Más név"); }); },
         {},
         {{"NEV", "Más név"}, {"LEIRAS", "az enyém"}}},
        {"both write the same value",
         nev("Ugyanaz"),
         [](const QString& dbf) {
             programWrites(dbf, 2, kNev, "Ugyanaz");
             programWrites(dbf, 2, kLhdat, "2020.02.02");
         },
         {},
         {{"NEV", "Ugyanaz"}, {"LHDAT", "2020.02.02"}}},
        {"a program writes the same field",
         nev("Új név"),
         [](const QString& dbf) {
             programWrites(dbf, 2, kNev, "555-1234");
             programWrites(dbf, 2, kLhdat, "2024.05.06");
         },
         kept + "módosította (NEV: 555-1234)" + notWritten,
         {{"NEV", "555-1234"}, {"LHDAT", "2024.05.06"}}},
        {"another engine process writes the same memo",
         [](Table& t) { t.setMemo("LEIRAS", QStringLiteral("az enyém")); },
         [](const QString& dbf) {
             processEdits(dbf, 2, [](Table& o) { o.setMemo("LEIRAS", QStringLiteral("a másiké")); });
         },
         kept + "módosította (LEIRAS: a másiké)" + notWritten,
         {{"LEIRAS", "a másiké"}}},
        {"an opener deletes the record",
         nev("Új név"),
         [](const QString& dbf) { ASSERT_TRUE(openerDoes(dbf, 2, [](Table& o) { o.deleteRecord(); })); },
         kept + "törölte" + notWritten,
         {{"NEV", "Béla"}}},
        {"a program packs the table to one record",
         nev("Új név"),
         [](const QString& dbf) {
             QByteArray file = readAll(dbf);
             qToLittleEndian<quint32>(1, file.data() + 4);
             const int end =
                 qFromLittleEndian<quint16>(file.constData() + 8) + qFromLittleEndian<quint16>(file.constData() + 10);
             writeAll(dbf, file.left(end) + '\x1A');
         },
         kept + "törölte vagy a táblából eltávolította" + notWritten,
         {}},
        {"a program packs the first record away, the others move up",
         [](Table& t) { t.setString("LHDAT", QStringLiteral("2024.05.06")); },
         [](const QString& dbf) {
             QByteArray file = readAll(dbf);
             const int header = qFromLittleEndian<quint16>(file.constData() + 8);
             const int length = qFromLittleEndian<quint16>(file.constData() + 10);
             qToLittleEndian<quint32>(2, file.data() + 4);
             writeAll(dbf, file.left(header) + file.mid(header + length, 2 * length) + '\x1A');
         },
         kept + "törölte vagy a táblából eltávolította" + notWritten,
         {{"NEV", "Cili"}, {"LHDAT", ""}}},
    };
    for (const PostCase& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        createTable(dbf, albumStructure());
        Table t;
        t.open(dbf);
        addRows(t, {{"Anna", 1, true}, {"Béla", 2, false}, {"Cili", 3, true}});
        ASSERT_TRUE(t.gotoBookmark(2));
        t.edit();
        c.edit(t);
        c.meanwhile(dbf);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(writeOutcome(t, [&] { t.post(); }), c.refusal.isEmpty() ? QStringLiteral("written") : c.refusal);
        t.close();
        for (const auto& [field, value] : c.afterwards) EXPECT_EQ(fileValue(dbf, 2, field), value) << field;
        if (fileValue(dbf, 2, "NEV") != QStringLiteral("Cili")) {
            EXPECT_EQ(fileValue(dbf, 1, "NEV"), QStringLiteral("Anna"));
        }
    }
}

// After a refusal the edit stays pending with the typed value, the fields it did not change show the
// other writer's values, and a second post writes the typed value over the other's knowingly;
// cancelling instead shows the other writer's record. A record deleted meanwhile refuses every post.
TEST(PostOverAnotherWrite, ARefusedEditKeepsItsValuesAndGoesOnFromTheFilesRecord) {
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "posted again" : "cancelled");
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        createTable(dbf, albumStructure());
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        addRows(t, {{"Anna", 1, true}, {"Béla", 2, false}});
        ASSERT_TRUE(t.gotoBookmark(2));
        t.edit();
        t.setString("NEV", QStringLiteral("Gépelt"));
        t.setInteger("FOTOKSZ", 7);
        processEdits(dbf, 2, [](Table& o) {
            o.setString("NEV", QStringLiteral("Másik"));
            o.setString("LHDAT", QStringLiteral("2024.05.06"));
        });
        try {
            t.post();
            ADD_FAILURE() << "the post was not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbCode::EditConflict);
            EXPECT_TRUE(e.problem().contains(QStringLiteral("(NEV: Másik)"))) << e.message().toStdString();
        }
        ASSERT_NO_THROW(t.setInteger("FOTOKSZ", 7)) << "the edit is no longer pending";
        EXPECT_EQ(t.asString("NEV"), QStringLiteral("Gépelt"));
        EXPECT_EQ(t.asString("FOTOKSZ"), QStringLiteral("7"));
        EXPECT_EQ(t.asString("LHDAT"), QStringLiteral("2024.05.06"));
        EXPECT_EQ(fileValue(dbf, 2, "NEV"), QStringLiteral("Másik"));
        if (again) {
            t.post();
            EXPECT_EQ(fileValue(dbf, 2, "NEV"), QStringLiteral("Gépelt"));
            EXPECT_EQ(fileValue(dbf, 2, "FOTOKSZ"), QStringLiteral("7"));
            EXPECT_EQ(fileValue(dbf, 2, "LHDAT"), QStringLiteral("2024.05.06"));
            EXPECT_TRUE(t.findKey(QStringLiteral("Gépelt")));
            EXPECT_FALSE(t.findKey(QStringLiteral("Másik")));
        } else {
            t.cancel();
            EXPECT_EQ(t.asString("NEV"), QStringLiteral("Másik"));
            EXPECT_EQ(t.asString("FOTOKSZ"), QStringLiteral("2"));
            EXPECT_EQ(fileValue(dbf, 2, "FOTOKSZ"), QStringLiteral("2"));
        }
    }
    lx::test::TempDir dir;
    const QString dbf = dir.file("Album.dbf");
    createTable(dbf, albumStructure());
    Table t;
    t.open(dbf);
    addRows(t, {{"Anna", 1, true}, {"Béla", 2, false}});
    ASSERT_TRUE(t.gotoBookmark(2));
    t.edit();
    t.setString("NEV", QStringLiteral("Gépelt"));
    processDoes(dbf, 2, [](Table& o) { o.deleteRecord(); });
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(t.post(), DbError) << i;
        EXPECT_NO_THROW(t.setString("NEV", QStringLiteral("Gépelt"))) << "the edit is no longer pending";
    }
    t.cancel();
    EXPECT_EQ(fileValue(dbf, 2, "NEV"), QStringLiteral("Béla"));
}

}  // namespace
