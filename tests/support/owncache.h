#pragma once
// A cache folder of the test program's own, named by XDG_CACHE_HOME from the start of main() to its
// end and removed then: what the program keeps in the user's cache folder (index files of tables that
// cannot be written, the browser engine's files) neither reads nor fills the user's nor another test
// program's. Every main() of a test program makes one first.

#include <QFile>
#include <QTemporaryDir>

namespace lx::test {

class OwnCacheFolder {
public:
    OwnCacheFolder() { qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.path())); }

private:
    QTemporaryDir dir_;
};

}  // namespace lx::test
