// Makes the index-file seed of fuzz_dbase: the production index file the engine writes for the table
// of indextable.h, behind the "MDX" that tells the target what the input is.
//   make_index_seed <seed file>           writes the seed
//   make_index_seed --check <seed file>   ends with 1 unless the table takes its tags from the seed
//                                         as they stand (the seed is current) instead of building
//                                         them again
//   make_index_seed --help                prints this and writes nothing
// Any other name that starts with "-" is refused (status 2) rather than taken for a file; a seed file
// of such a name is given as ./-name. Seeds made on the same day are the same bytes: the table file
// the seed names is none in particular (the reader puts its own table file there before it reads
// it), and only the header's date of writing, which dBASE keeps there, changes with the day.

#include "fuzz/dbase/indextable.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/table.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMark[] = "MDX";

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void usage(FILE* to, const char* program) { std::fprintf(to, "usage: %s [--check] <seed file>\n", program); }

// The seed's index file with the temporary table file it was written for named as none in
// particular (device, inode, length and times zero), so that the seed does not change from run
// to run: fitIndexFileToTable names the reading table's file in its place before any read.
QByteArray seedOf(const QString& mdx) {
    const int fd = ::open(QFile::encodeName(mdx).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        lx::dbase::detail::restampMdx(fd, lx::dbase::detail::MdxTableFile{});
        ::close(fd);
    }
    return QByteArray(kMark) + readFile(mdx);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Whether the table reads its tags from the seed's index file: a file that is not current is written
// anew (another file in its place), one that is stays as it was.
bool isCurrent(const QString& dir, const QByteArray& seed) {
    using namespace lx::dbase;
    if (!seed.startsWith(kMark)) {
        std::fprintf(stderr, "the seed does not start with \"%s\"\n", kMark);
        return false;
    }
    const QString dbf = fuzz::makeIndexTable(dir);
    const QString mdx = resolveTableFiles(dbf).mdx;
    const QByteArray file = seed.mid(int(std::strlen(kMark)));
    if (!writeFile(mdx, file)) return false;
    fuzz::fitIndexFileToTable(mdx, dbf);
    const QByteArray fitted = readFile(mdx);
    const ino_t before = inodeOf(mdx);
    Table t;
    fuzz::openIndexTable(t, dbf);
    const int tags = int(t.tagNames().size());
    t.close();
    if (tags != int(fuzz::indexTableTags().size()) || inodeOf(mdx) != before || readFile(mdx) != fitted) {
        std::fprintf(stderr, "the seed is not current: the table builds its tags again (%d tags)\n", tags);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout, argv[0]);
        return 0;
    }
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if ((argc != 2 && !check) || argv[argc - 1][0] == '-') {
        usage(stderr, argv[0]);
        return 2;
    }
    const QString seedPath = QString::fromLocal8Bit(argv[argc - 1]);
    QTemporaryDir dir;
    try {
        if (check) {
            if (!isCurrent(dir.path(), readFile(seedPath))) {
                std::fprintf(stderr, "make it again: %s %s\n", argv[0], argv[2]);
                return 1;
            }
            return 0;
        }
        const QString dbf = lx::dbase::fuzz::makeIndexTable(dir.path());
        const QByteArray seed = seedOf(lx::dbase::resolveTableFiles(dbf).mdx);
        if (!writeFile(seedPath, seed)) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
            return 1;
        }
        std::printf("%s: %lld bytes\n", argv[1], static_cast<long long>(seed.size()));
    } catch (const lx::dbase::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
