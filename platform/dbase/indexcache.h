#pragma once
// Index files kept for tables whose own index file cannot be written (a catalogue on read-only
// media, on a read-only share or in another user's folder). Such a table has its tags built from
// its records at open; the index file built for it is kept in the user's cache folder
// (QStandardPaths::CacheLocation, below XDG_CACHE_HOME when that is set), in its folder `index`,
// one file per table path, named after a hash of the table file's absolute path.
//
// A cached index file is written and trusted by exactly the rules of a table's own index file: the
// same layout, stamped for the table file as it is when it is written, and read at open through the
// same check (Table::Impl::loadTags), so that it is taken only while it is current for the table
// file as it is now. A copy of another table's file, or one left from before another program
// changed the table, is never taken: the tags are built from the records and the file written anew.
// A table whose own index file is current is read from it; the cache is asked only when it is not.
//
// The folder holds at most kIndexCacheBytes of index files: after each write, the files written
// longest ago are removed until the rest fit (the file just written always stays). A cache folder
// that cannot be made, written or read changes nothing but speed: the tags are built from the
// records, as without a cache, and nothing is reported.

#include <QString>

#include <cstdint>
#include <functional>

namespace lx::dbase::detail {

// The most the cache folder holds (2 GiB): the index files of about three albums of 1,000,000
// photos (some 600 MB each: the photo table's four tags and the detail tables' title tags).
constexpr uint64_t kIndexCacheBytes = uint64_t(2) << 30;

// Where the index file built for the table at `dbfPath` is kept; empty when the user has no cache
// folder or the program no name (no application object) to keep it under.
QString cachedIndexPath(const QString& dbfPath);

// Writes the cached index file at `path` whole through `write` (given the new file's descriptor; it
// may raise DbError) beside its place, renames it into place and prunes the folder. False when it
// could not be written; then nothing is left behind and the old file, if any, stays.
bool writeCachedIndexFile(const QString& path, const std::function<void(int fd)>& write);

// Removes the files of the cache folder written longest ago until the rest take at most `limit`
// bytes; `keep` is never removed. Scratch files of writes cut short are removed once a day old.
void pruneIndexCache(const QString& folder, uint64_t limit, const QString& keep);

}  // namespace lx::dbase::detail
