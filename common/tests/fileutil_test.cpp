/*
 * Checks the case-blind lookup in a temporary folder; foto.dbf and FOTO.DBF must exist side by
 * side, which takes a case-sensitive file system.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/fileutil.h"
#include "tests/support/testsupport.h"

namespace {
void touch(const QString& path) {
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
}  // namespace

TEST(FindFileNoCase, MatchesAnyLetterCasePreferringTheExactName) {
    lx::test::TempDir dir;
    touch(dir.file("T_Kamera.DBF"));
    touch(dir.file("foto.dbf"));
    touch(dir.file("FOTO.DBF"));

    auto hit = lx::findFileNoCase(dir.path(), "t_kamera.dbf");
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, dir.file("T_Kamera.DBF"));
    EXPECT_EQ(*lx::findFileNoCase(dir.path(), "FOTO.DBF"), dir.file("FOTO.DBF"));
    EXPECT_EQ(*lx::findFileNoCase(dir.path(), "foto.dbf"), dir.file("foto.dbf"));
    EXPECT_FALSE(lx::findFileNoCase(dir.path(), "album.dbf"));
    EXPECT_FALSE(lx::findFileNoCase(dir.path(), "../x"));
    // With no match, resolveNoCase still gives a path, spelled as asked.
    EXPECT_EQ(lx::resolveNoCase(dir.path(), "Album.DBF"), dir.file("Album.DBF"));
}
