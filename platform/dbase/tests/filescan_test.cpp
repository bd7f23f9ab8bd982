// The file scan of text fields against the table's own filter: the same records, deleted ones
// never, a refused text and a field that is not text raised as errors.

#include "platform/dbase/filescan.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// Runs the same filters through scanTextFields, which reads the file by its path, and through the
// open table's own filter, and expects equal lists. Both sides reduce a record to its number and
// its NEV text, so a wrong record, order or decoding shows up. The errors for a refused filter and
// for unsuitable fields are checked at the end.
TEST(FileScanTest, GivesTheRecordsTheTableFilterLetsThroughAndNoDeletedOnes) {
    lx::test::TempDir dir;
    const QString path = dir.file("Album.dbf");
    createTable(path, albumStructure());
    Table t;
    t.open(path);
    addRows(t, {{"Nyár", 12, true}, {"nyár", 3, false}, {"O'Brien", 25, false}, {"Ősz", 0, true}, {"Tél", 7, true}});
    // Deletes record 5, which the last filter case then asks for by name.
    ASSERT_TRUE(t.locate("NEV", "Tél"));
    t.deleteRecord();

    // "lhdat" is in lower case on purpose: field names are matched without regard to case.
    const auto scan = [&](const QString& filter, bool caseInsensitive) {
        QStringList out;
        scanTextFields(path, {"NEV", "lhdat"}, filter, caseInsensitive, [&](Bookmark b, const QStringList& texts) {
            EXPECT_EQ(texts.size(), 2);
            out << QString::number(b) + ":" + texts[0];
        });
        return out;
    };
    const auto filtered = [&](const QString& filter, bool caseInsensitive) {
        t.setFilter(filter);
        t.setFilterCaseInsensitive(caseInsensitive);
        t.setFiltered(true);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) out << QString::number(t.recNo()) + ":" + t.asString("NEV");
        // Switching the filter off leaves the table unfiltered between cases.
        t.setFiltered(false);
        return out;
    };
    const struct {
        const char* filter;
        bool caseInsensitive;
    } cases[] = {{"", false},
                 {"NEV = 'nyár'", false},
                 {"NEV = 'NYÁR'", true},
                 {"NEV <> 'Nyár' AND FOTOKSZ < 20", false},
                 {"NEV = 'O''Brien' XOR OK = 'T'", false},
                 {"NEV = 'Tél'", false}};
    for (const auto& c : cases)
        EXPECT_EQ(scan(QString::fromUtf8(c.filter), c.caseInsensitive),
                  filtered(QString::fromUtf8(c.filter), c.caseInsensitive))
            << c.filter;
    // A fixed number, five records less the deleted one, guards against both lists being wrong in
    // the same way.
    EXPECT_EQ(scan("", false).size(), 4);

    EXPECT_THROW(scan("'NEV' = 'x'", false), DbError);
    EXPECT_THROW(scanTextFields(path, {"FOTOKSZ"}, {}, false, [](Bookmark, const QStringList&) {}), DbError);
    EXPECT_THROW(scanTextFields(path, {"NINCS"}, {}, false, [](Bookmark, const QStringList&) {}), DbError);
}

}  // namespace
