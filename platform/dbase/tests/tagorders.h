#pragma once
// The orders of the tags of indexTags() as a table answers them, and as a build from the records
// makes them, for the tests that compare the two.

#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lx::dbase::test {

// The records of each tag of indexTags() in order, deleted ones included and marked "|*", with the
// fields the tags are made of. The table shows no deleted record afterwards.
using TagOrders = std::vector<std::vector<std::pair<Bookmark, QString>>>;

inline TagOrders tagOrdersOf(Table& t) {
    t.setShowDeleted(true);
    TagOrders out;
    for (const TagDef& tag : indexTags()) {
        t.selectTag(tag.name);
        out.emplace_back();
        for (t.first(); !t.eof(); t.next())
            out.back().emplace_back(t.recNo(), t.asString("NEV") + '|' + t.asString("FOTOKSZ") + '|'
                                                   + t.asString("AZONOSITO") + (t.isDeleted() ? "|*" : ""));
    }
    t.setShowDeleted(false);
    return out;
}

// The tags as a build from the records makes them: the table copied without its index file.
inline TagOrders ordersFromTheRecords(const QString& dbf) {
    lx::test::TempDir copy;
    const TableFiles files = resolveTableFiles(dbf);
    EXPECT_TRUE(QFile::copy(files.dbf, copy.file("Album.dbf")));
    EXPECT_TRUE(QFile::copy(files.dbt, copy.file("Album.dbt")));
    Table t;
    t.open(copy.file("Album.dbf"), OpenMode::Shared, indexTags(), false);
    return tagOrdersOf(t);
}

}  // namespace lx::dbase::test
