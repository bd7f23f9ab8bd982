// Benchmark of the table engine on a photo table with the 69 fields of the photo table (100,000
// records unless told), against SQLite on the same data and against floors measured in the same
// run: reading the files the engine reads as `cat` does.
//
//   bench_dbase [records] [work directory]
//
// Every timed figure runs in three rounds; in each round ours and its peer or floor run one after
// the other, taking turns at going first, and the median of the rounds is printed. Each figure is
// figure line (bench/support/benchfigure.h) with the peer or floor named in its note.
//
// SQLite runs in WAL mode with synchronous=NORMAL: a commit reaches the operating system without
// waiting for the disk, as a posted record does. The shared-use case starts copies of this program
// (bench_dbase --post ...) that post edits to the same table at once; the album case starts one
// (bench_dbase --album ...) that opens an album's nine tables, browses them and tells its peak
// memory. The album is then moved into a folder that cannot be written (its index files are stale
// there, as those of a catalogue copied to read-only media are) and switched to by such a process
// twice, with a cache folder of its own: the first open builds the tags and keeps their index files
// in the cache, the later ones (the second process) take them from there. As root the read-only
// switch runs as the user nobody, for whom the permissions hold.

#include "bench/support/benchfigure.h"
#include "common/cp1250.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace lx::dbase;

namespace {

struct Col {
    const char* name;
    char kind;  // C N L M
    int width;
};

// The photo table: text widths are the entry widths, or 40 where no entry width is given.
const Col kFoto[] = {
    {"CIM", 'C', 60},       {"TIP", 'C', 40},      {"TEMA", 'C', 40},      {"ESEMENY", 'C', 40},  {"OSZTALYZ", 'N', 1},
    {"AR", 'N', 7},         {"NYOMTVA", 'N', 7},   {"KESZITETT", 'C', 30}, {"KDATTIME", 'C', 20}, {"TAROLDAT", 'C', 10},
    {"ALTEA", 'C', 30},     {"ALTEB", 'C', 30},    {"ALTLEIR", 'M', 10},   {"KAMERA", 'C', 20},   {"OPTIKA", 'C', 25},
    {"HWEA", 'C', 30},      {"HWEB", 'C', 30},     {"HWLEIR", 'M', 10},    {"FOKTAV", 'C', 20},   {"ZARIDO", 'C', 20},
    {"REKESZ", 'C', 15},    {"EXPKOMP", 'C', 15},  {"VAKUMOD", 'C', 25},   {"FEGYENS", 'C', 25},  {"SZATUR", 'C', 20},
    {"KONTR", 'C', 20},     {"ELESSEG", 'C', 20},  {"SZINTER", 'C', 20},   {"FOTOZMOD", 'C', 25}, {"FENYMMOD", 'C', 25},
    {"ISO", 'C', 15},       {"FOKUSZM", 'C', 25},  {"MAKRO", 'L', 1},      {"SOROZAT", 'L', 1},   {"ORIENTAC", 'C', 20},
    {"SZELESS", 'N', 6},    {"MAGASS", 'N', 6},    {"EXSZELESS", 'N', 6},  {"EXMAGASS", 'N', 6},  {"FIEA", 'C', 30},
    {"FIEB", 'C', 30},      {"GPSSZELR", 'C', 10}, {"GPSSZ", 'C', 40},     {"GPSHR", 'C', 10},    {"GPSH", 'C', 40},
    {"GPSMR", 'C', 10},     {"GPSM", 'C', 25},     {"GPSI", 'C', 20},      {"IPTCVAR", 'C', 40},  {"IPTCSUBL", 'C', 45},
    {"IPTCALLAM", 'C', 40}, {"IPTCORSZ", 'C', 40}, {"IPTCORSZK", 'C', 10}, {"SZPREA", 'C', 30},   {"SZPREB", 'C', 30},
    {"SZPRLEIR", 'M', 10},  {"MUGYNSEG", 'C', 40}, {"MUEA", 'C', 30},      {"MUEB", 'C', 30},     {"MULEIR", 'M', 10},
    {"EFNEV", 'C', 65},     {"EFHELY", 'C', 65},   {"EFDNEV", 'C', 40},    {"EFDT", 'C', 25},     {"FOTOAZ", 'C', 7},
    {"EFMERET", 'N', 11},   {"THKEP", 'C', 20},    {"PRKEP", 'C', 20},     {"SZTMP", 'C', 1},
};
constexpr int kFields = int(sizeof kFoto / sizeof kFoto[0]);
static_assert(kFields == 69);

const char* kTypes[] = {"Tájkép",   "Portré",    "Épület",  "Állat",   "Makró",  "Sport",
                        "Éjszakai", "Csendélet", "Utcakép", "Esemény", "Növény", "Égbolt"};

constexpr int kRounds = 3;
constexpr int kBatch = 10000;  // searches and appends per round

// The title of photo i: titles order as they are numbered.
std::string title(int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Fotó %07d árvíztűrő", i);
    return buf;
}

// The field values of photo i (UTF-8; numbers as text, logical "T"/"F"), the same in every run.
std::vector<std::string> photo(int i) {
    std::mt19937 rng(unsigned(i) * 2654435761u + 12345u);
    std::vector<std::string> v(kFields);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    char buf[128];
    for (int f = 0; f < kFields; ++f) {
        const Col& c = kFoto[f];
        switch (c.kind) {
        case 'N': v[size_t(f)] = std::to_string(c.width == 1 ? pick(10) : pick(c.width >= 6 ? 5000 : 90000)); break;
        case 'L': v[size_t(f)].assign(1, pick(2) ? 'T' : 'F'); break;
        case 'M': v[size_t(f)] = (i % 10 == 0) ? "Leírás a képről, második sor őű." : ""; break;
        default: std::snprintf(buf, sizeof buf, "%s %d", c.name, pick(1000)); v[size_t(f)] = buf;
        }
    }
    v[0] = title(i);
    v[1] = kTypes[pick(12)];
    std::snprintf(buf, sizeof buf, "Téma %02d", pick(20));
    v[2] = buf;
    std::snprintf(buf, sizeof buf, "Esemény %03d", pick(50));
    v[3] = buf;
    std::snprintf(buf, sizeof buf, "%07d", i);
    v[64] = buf;  // FOTOAZ
    return v;
}

// The field values of photo i as the table takes them (empty ones left out).
struct FieldText {
    QString name, value;
    bool memo;
};
using PhotoTexts = std::vector<FieldText>;
PhotoTexts photoTexts(int i) {
    const std::vector<std::string> p = photo(i);
    PhotoTexts out;
    for (int f = 0; f < kFields; ++f) {
        const std::string& v = p[size_t(f)];
        if (!v.empty())
            out.push_back({QString::fromLatin1(kFoto[f].name), QString::fromUtf8(v.data(), qsizetype(v.size())),
                           kFoto[f].kind == 'M'});
    }
    return out;
}

void putPhoto(Table& t, const PhotoTexts& p) {
    t.append();
    for (const FieldText& f : p) {
        if (f.memo)
            t.setMemo(f.name, f.value);
        else
            t.setString(f.name, f.value);
    }
    t.post();
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class Fn>
double timed(Fn&& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return secondsSince(t0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Heap bytes in use (allocated and not freed).
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Reads files to their end as `cat` does (128 KiB at a time), the floor of reading them.
void catFiles(const QStringList& paths) {
    std::vector<char> buf(size_t(128) << 10);
    for (const QString& p : paths) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        while (::read(fd, buf.data(), buf.size()) > 0) {}
        ::close(fd);
    }
}

// The length of a table's header (header record and field descriptors), as its header says.
size_t tableHeadBytes(const QString& dbf) {
    QFile f(dbf);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.read(qint64(1) << 16);
    detail::DbfHeaderInfo info;
    std::vector<detail::FieldLayout> fields;
    detail::parseDbfHeader(dbf, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                           uint64_t(f.size()), info, fields);
    return info.headerLength;
}

// Reads the first `bytes` bytes of a file, as an open reads a table's header.
void readHead(const QString& path, size_t bytes) {
    std::vector<char> buf(bytes);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::pread(fd, buf.data(), buf.size(), 0) < 0) std::perror("pread");
    ::close(fd);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, sql.c_str());
    return st;
}

qint64 sqliteCount(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = prepare(db, sql);
    qint64 n = 0;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

sqlite3_stmt* prepareInsert(sqlite3* db) {
    std::string sql = "INSERT INTO foto VALUES (";
    for (int f = 0; f < kFields; ++f) sql += f ? ",?" : "?";
    return prepare(db, sql + ")");
}

void insertPhoto(sqlite3* db, sqlite3_stmt* st, const std::vector<std::string>& p) {
    for (int f = 0; f < kFields; ++f) {
        const std::string& v = p[size_t(f)];
        if (kFoto[f].kind == 'N')
            sqlite3_bind_int64(st, f + 1, std::stoll(v));
        else
            sqlite3_bind_text(st, f + 1, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    }
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
}

// One figure: ours against its peer (SQLite) or floor, named in the note.
void figure(const char* what, double ours, const char* peerName, double peer, const char* unit = "s") {
    const bool sqlite = std::strncmp(peerName, "SQLite", 6) == 0;
    lx::bench::figure(what, ours, unit, sqlite ? "peer" : "floor", peer, peerName);
}

// Runs ours and the peer in rounds, taking turns at going first; prints the medians.
void rounds(const char* what, const std::function<double(int round)>& ours, const char* peerName,
            const std::function<double(int round)>& peer) {
    std::vector<double> a, b;
    for (int r = 0; r < kRounds; ++r) {
        if (r % 2 == 0) {
            a.push_back(ours(r));
            b.push_back(peer(r));
        } else {
            b.push_back(peer(r));
            a.push_back(ours(r));
        }
    }
    figure(what, median(a), peerName, median(b));
}

// The photos a round's pack deletes: a spread tenth, by a multiplicative hash of the photo number
// (the same expression in SQL).
bool packPick(qint64 number, int round) { return ((number * (2654435761ll + 2 * round)) >> 7) % 10 == 0; }

const QList<TagDef> kBenchTags{"CIM", "TIP", "TEMA", "ESEMENY"};

// Child of the shared-use case: opens the table shared with the four tags, says "ready", waits for
// a line on its input, then for `ms` milliseconds posts edits of a tag field at random records (a
// move to the record, edit, post). A post refused for the lock ("a tábla nem írható: egy másik
// program zárolja") is counted and dropped. Prints the number of posts, the mean time of one (ms)
// and the number refused.
int postEdits(const QString& dbf, int ms, int seed) {
    Table t;
    t.open(dbf, OpenMode::Shared, kBenchTags);
    std::mt19937 rng{unsigned(seed)};
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    int posts = 0, refused = 0;
    while (secondsSince(t0) * 1000.0 < ms) {
        const Bookmark r = Bookmark(1 + rng() % quint32(t.physicalRecordCount()));
        try {
            if (!t.gotoBookmark(r)) continue;
            t.edit();
            t.setString("CIM", QStringLiteral("Szerkesztett %1-%2 őű").arg(seed).arg(posts + refused));
            t.post();
            ++posts;
        } catch (const DbError& e) {
            // Another process stored this record's title since the edit began (not written here, as
            // it should be), or the table stayed locked (a refusal, counted).
            if (e.code() != DbCode::Locked && e.code() != DbCode::EditConflict) throw;
            t.cancel();
            if (e.code() == DbCode::Locked) ++refused;
        }
    }
    std::printf("%d %.4f %d\n", posts, secondsSince(t0) * 1000.0 / std::max(posts, 1), refused);
    return 0;
}

struct Posting {
    double msPerPost = 0;  // mean over the processes
    int posts = 0, refused = 0;
};

// Runs `processes` posting children at once for `ms` milliseconds; returns the mean time per post
// (ms) over them, the posts made and those refused in all.
Posting sharedPosting(const QString& dbf, int processes, int ms) {
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--post"), dbf, QString::number(ms), QString::number(1000 + i)});
        kids.push_back(std::move(p));
    }
    for (auto& p : kids)
        while (!p->canReadLine())
            if (!p->waitForReadyRead(600000)) {
                std::fprintf(stderr, "posting process did not start\n");
                std::exit(1);
            }
    for (auto& p : kids) {
        p->readLine();
        p->write("go\n");
        p->waitForBytesWritten(1000);
    }
    Posting out;
    double sum = 0;
    for (auto& p : kids) {
        p->waitForFinished(-1);
        const QStringList parts = QString::fromLatin1(p->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (parts.size() != 3) {
            std::fprintf(stderr, "posting process failed\n");
            std::exit(1);
        }
        out.posts += parts[0].toInt();
        sum += parts[1].toDouble();
        out.refused += parts[2].toInt();
    }
    out.msPerPost = sum / processes;
    return out;
}

// Another program changes the title of record `rec` in place: no stamp, no lock, no change log.
void otherProgramRetitles(const QString& dbf, Bookmark rec, const std::string& title) {
    const int fd = ::open(QFile::encodeName(dbf).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) std::exit(1);
    unsigned char head[12];
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) std::exit(1);
    const off_t headerLength = head[8] | head[9] << 8;
    const off_t recordLength = head[10] | head[11] << 8;
    std::string cim = lx::toCp1250(QString::fromStdString(title));
    cim.resize(60, ' ');
    if (::pwrite(fd, cim.data(), cim.size(), headerLength + off_t(rec - 1) * recordLength + 1) != ssize_t(cim.size()))
        std::exit(1);
    ::close(fd);
}

// ---- the album: the photo table and its eight detail tables -----------------------------------

struct Detail {
    const char* name;
    std::vector<std::pair<const char*, int>> fields;  // after CIM (60)
    int perPhoto;                                     // rows for each photo
};

// As an album with two keywords, two categories and one lighting device per photo.
const Detail kDetails[] = {
    {"eexifiptc", {{"AZON", 60}, {"ERTEK", 254}}, 0},
    {"hatter", {{"HATTER", 35}}, 0},
    {"hvilleszk", {{"NEV", 40}, {"EA", 25}, {"EB", 25}, {"EC", 25}, {"ED", 25}}, 1},
    {"kateg", {{"KAT", 40}}, 2},
    {"kszo", {{"KSZO", 40}}, 2},
    {"szerkmuv", {{"PRG", 40}, {"MUV", 35}}, 0},
    {"szuro", {{"SZURO", 20}}, 0},
    {"modell", {{"MODELL", 40}, {"EGYEB", 25}}, 0},
};

QString detailPath(const QString& dir, const Detail& d) {
    return dir + QStringLiteral("/0001_Foto_%1.DBF").arg(d.name);
}

// Writes a detail table's records straight into its file (the rows of photo i under its title).
void fillDetail(const QString& dir, const Detail& d, int photos) {
    TableStructure s;
    s.fields << FieldDef::text("CIM", 60);
    for (const auto& [name, width] : d.fields) s.fields << FieldDef::text(name, width);
    const QString path = detailPath(dir, d);
    QFile::remove(path);
    QFile::remove(QFileInfo(path).absolutePath() + "/" + QFileInfo(path).completeBaseName() + ".MDX");
    createTable(path, s);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) std::exit(1);
    const QByteArray head = f.read(12);
    const int headerLength = uchar(head[8]) | uchar(head[9]) << 8;
    const int recordLength = uchar(head[10]) | uchar(head[11]) << 8;
    f.seek(headerLength);
    std::string rec;
    QByteArray out;
    quint32 count = 0;
    for (int i = 0; i < photos; ++i) {
        for (int k = 0; k < d.perPhoto; ++k) {
            rec.assign(size_t(recordLength), ' ');
            std::string cim = lx::toCp1250(QString::fromStdString(title(i)));
            std::memcpy(rec.data() + 1, cim.data(), std::min<size_t>(cim.size(), 60));
            int at = 61;
            for (const auto& [name, width] : d.fields) {
                const std::string v = std::string(name) + " " + std::to_string((i * 7 + k * 13) % 500);
                std::memcpy(rec.data() + at, v.data(), std::min<size_t>(v.size(), size_t(width)));
                at += width;
            }
            out.append(rec.data(), qsizetype(rec.size()));
            ++count;
        }
        if (out.size() > (4 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    out.append('\x1A');
    f.write(out);
    f.seek(4);
    const char c[4] = {char(count & 0xFF), char((count >> 8) & 0xFF), char((count >> 16) & 0xFF), char(count >> 24)};
    f.write(c, 4);
}

// Child of the album case: opens the album's nine tables as switching to it does, browses the
// photo table with each detail table following its photo, closes them, three times. Prints the
// median time of the opens and of the browsing, the peak memory and the time of the first open.
int albumChild(const QString& dir) {
    std::vector<double> opens, browses;
    for (int round = 0; round < kRounds; ++round) {
        Table foto;
        std::vector<std::unique_ptr<Table>> details;
        opens.push_back(timed([&] {
            foto.open(dir + "/0001_Foto.DBF", OpenMode::Shared, kBenchTags);
            for (const Detail& d : kDetails) {
                details.push_back(std::make_unique<Table>());
                details.back()->open(detailPath(dir, d), OpenMode::Shared, {"CIM"});
            }
        }));
        browses.push_back(timed([&] {
            const auto follow = [&] {
                const QString cim = foto.asString("CIM");
                for (auto& d : details) {
                    d->setRange(cim, cim);
                    for (d->first(); !d->eof(); d->next()) d->asString("CIM");
                }
            };
            foto.first();
            for (int i = 0; i < 40 && !foto.eof(); ++i) {
                follow();
                foto.next();
            }
            foto.last();
            for (int i = 0; i < 40 && !foto.bof(); ++i) {
                follow();
                foto.prior();
            }
        }));
    }
    std::printf("%.6f %.6f %.1f %.6f\n", median(opens), median(browses), lx::bench::peakMb(), opens.front());
    return 0;
}

// Runs the album child on the album in `dir` in a process of its own; with `readOnly`, as the user
// nobody when this is root. `cache` (when given) is its cache folder. Gives back its four figures
// (empty when it failed).
QStringList switchToAlbum(const QString& dir, const QString& cache, bool readOnly) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!cache.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        child.setProcessEnvironment(env);
    }
    if (readOnly && ::geteuid() == 0)
        child.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--album"), dir});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    return child.exitCode() == 0 && parts.size() == 4 ? parts : QStringList();
}

// Moves the album's files into the folder `readOnly` and takes the write permission of the folder
// and the files away (which changes the table files, so that their index files are stale there), or
// gives it back and moves them home. The folder `dir` is open to others to pass through meanwhile.
void setAlbumReadOnly(const QString& dir, const QString& readOnly, const QStringList& files, bool on) {
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (on) QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, r | w | x);
    // The user nobody must reach the folder through the benchmark's own, which its maker keeps to itself.
    static QFileDevice::Permissions home;
    if (on) {
        home = QFile::permissions(dir);
        QFile::setPermissions(dir, home | QFile::ExeGroup | QFile::ExeOther);
    } else {
        QFile::setPermissions(dir, home);
    }
    for (const QString& f : files) {
        const QString there = readOnly + "/" + QFileInfo(f).fileName();
        if (on) {
            QFile::rename(f, there);
            QFile::setPermissions(there, r);
        } else {
            QFile::setPermissions(there, r | QFile::WriteOwner);
            QFile::rename(there, f);
        }
    }
    if (on)
        QFile::setPermissions(readOnly, r | x);
    else
        QDir(dir).rmdir(QFileInfo(readOnly).fileName());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--post") == 0)
        return postEdits(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "--album") == 0) return albumChild(QString::fromLocal8Bit(argv[2]));
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(dir);
    const QString dbf = dir + QStringLiteral("/0001_Foto.DBF");
    const QString dbt = dir + QStringLiteral("/0001_Foto.DBT");
    const QString mdx = dir + QStringLiteral("/0001_Foto.MDX");
    const std::string sqlitePath = (dir + QStringLiteral("/foto.sqlite")).toStdString();
    std::printf("Photo table of %d records, 69 fields, in %s\n", n, qPrintable(dir));

    // ---- fill both (not timed) ----
    TableStructure s;
    for (const Col& c : kFoto) {
        switch (c.kind) {
        case 'C': s.fields << FieldDef::text(c.name, c.width); break;
        case 'N': s.fields << FieldDef::integer(c.name, c.width); break;
        case 'L': s.fields << FieldDef::logical(c.name); break;
        case 'M': s.fields << FieldDef::memo(c.name); break;
        }
    }
    createTable(dbf, s, true);
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive);
        for (int i = 0; i < n; ++i) putPhoto(t, photoTexts(i));
    }
    sqlite3* db = nullptr;
    std::remove(sqlitePath.c_str());
    sqlite3_open(sqlitePath.c_str(), &db);
    {
        std::string create = "CREATE TABLE foto (";
        for (int f = 0; f < kFields; ++f) {
            create += f ? ", " : "";
            create += kFoto[f].name;
            create += kFoto[f].kind == 'N' ? " INTEGER" : " TEXT";
        }
        exec(db, create + ")");
        exec(db, "PRAGMA journal_mode=WAL");  // kept by the database file
        exec(db, "BEGIN");
        sqlite3_stmt* ins = prepareInsert(db);
        for (int i = 0; i < n; ++i) insertPhoto(db, ins, photo(i));
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
        for (const char* ix : {"CIM", "TIP", "TEMA", "ESEMENY"})
            exec(db, std::string("CREATE INDEX ix_") + ix + " ON foto(" + ix + ")");
        sqlite3_close(db);
    }

    // ---- open with four tags ----
    {
        QFile::remove(mdx);
        Table first;
        const double built = timed([&] { first.open(dbf, OpenMode::Shared, kBenchTags); });
        first.close();
        const double cat = timed([&] { catFiles({dbf}); });
        figure("open with 4 tags, tags built, index written", built, "cat of the .DBF", cat);
    }
    lx::bench::figure("index file size", double(QFileInfo(mdx).size()) / 1e6, "MB");
    const size_t head = tableHeadBytes(dbf);
    rounds(
        "open with 4 tags from the index file",
        [&](int) {
            Table t;
            return timed([&] { t.open(dbf, OpenMode::Shared, kBenchTags); });
        },
        "cat of the .MDX and the .DBF's header",
        [&](int) {
            return timed([&] {
                catFiles({mdx});
                readHead(dbf, head);
            });
        });
    Table t;
    {
        const size_t before = heapInUse();
        t.open(dbf, OpenMode::Shared, kBenchTags);
        const double perTag = double(heapInUse() - before) / double(n) / 4.0;
        lx::bench::figure("tag memory", perTag, "bytes", nullptr, -1, "per record per tag (heap, keys included)");
    }
    sqlite3_open(sqlitePath.c_str(), &db);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");

    // ---- exact key searches ----
    // A search makes the record found current, read from the file: SQLite reads the row too (all
    // its columns). The second figure asks for the record number alone, which the program's search
    // gives with the same work, against SQLite reading its index alone.
    std::mt19937 rng(12345);
    {
        t.selectTag("CIM");
        std::vector<std::vector<int>> keys(kRounds, std::vector<int>(kBatch));
        for (auto& round : keys)
            for (int& k : round) k = int(rng() % unsigned(n));
        int found = 0, foundSqlite = 0;
        const auto ours = [&](int r) {
            std::vector<QString> texts;
            for (int k : keys[size_t(r)]) texts.push_back(QString::fromStdString(title(k)));
            return timed([&] {
                for (const QString& k : texts) found += t.findKey(k) ? 1 : 0;
            });
        };
        const auto sqlite = [&](const char* sql) {
            return [&, sql](int r) {
                sqlite3_stmt* sel = prepare(db, sql);
                std::vector<std::string> texts;
                for (int k : keys[size_t(r)]) texts.push_back(title(k));
                const double s = timed([&] {
                    for (const std::string& v : texts) {
                        sqlite3_bind_text(sel, 1, v.c_str(), int(v.size()), SQLITE_STATIC);
                        if (sqlite3_step(sel) == SQLITE_ROW && sqlite3_column_type(sel, 0) != SQLITE_NULL)
                            ++foundSqlite;
                        sqlite3_reset(sel);
                    }
                });
                sqlite3_finalize(sel);
                return s;
            };
        };
        rounds("10,000 exact key searches, record read", ours, "SQLite, row read",
               sqlite("SELECT * FROM foto WHERE CIM = ? LIMIT 1"));
        // The record number of a key as the program finds it: the open table's search with the
        // checks every search makes (the table file followed for other programs' changes, the
        // record read for its deletion mark), against SQLite's statement that yields the rowid.
        const auto rowNumbers = [&](int r) {
            std::vector<QString> texts;
            for (int k : keys[size_t(r)]) texts.push_back(QString::fromStdString(title(k)));
            return timed([&] {
                for (const QString& k : texts)
                    if (t.findKey(k) && t.recNo() > 0) ++found;
            });
        };
        rounds("10,000 exact key searches (row number only)", rowNumbers, "SQLite, row number only",
               sqlite("SELECT rowid FROM foto WHERE CIM = ? LIMIT 1"));
        if (found != 2 * kRounds * kBatch || foundSqlite != 2 * kRounds * kBatch)
            std::printf("  (found %d / %d)\n", found, foundSqlite);
    }

    // ---- filtered count ----
    {
        qint64 cOurs = 0, cSqlite = 0;
        rounds(
            "filtered count, two conditions",
            [&](int) {
                return timed([&] {
                    t.setFilter(QStringLiteral("TIP = 'Tájkép' AND OSZTALYZ > 5"));
                    t.setFiltered(true);
                    cOurs = t.recordCount();
                    t.setFiltered(false);
                });
            },
            "SQLite",
            [&](int) {
                return timed([&] {
                    cSqlite = sqliteCount(db, "SELECT COUNT(*) FROM foto WHERE TIP = 'Tájkép' AND OSZTALYZ > 5");
                });
            });
        if (cOurs != cSqlite) std::printf("  (counts differ: %lld / %lld)\n", (long long)cOurs, (long long)cSqlite);
    }

    // ---- appends, one post each ----
    // The values are made before the clock starts: each side is timed on storing them alone.
    {
        sqlite3_stmt* ins = prepareInsert(db);
        rounds(
            "append 10,000 records, one post each",
            [&](int r) {
                std::vector<PhotoTexts> values;
                for (int i = n + r * kBatch; i < n + (r + 1) * kBatch; ++i) values.push_back(photoTexts(i));
                return timed([&] {
                    for (const PhotoTexts& v : values) putPhoto(t, v);
                });
            },
            "SQLite",
            [&](int r) {
                std::vector<std::vector<std::string>> values;
                for (int i = n + r * kBatch; i < n + (r + 1) * kBatch; ++i) values.push_back(photo(i));
                return timed([&] {
                    for (const auto& v : values) insertPhoto(db, ins, v);
                });
            });
        sqlite3_finalize(ins);
    }

    // ---- close: the index file takes the keys of the appended records ----
    {
        const double close = timed([&] { t.close(); });
        const QString copy = mdx + QStringLiteral(".copy");
        const double whole = timed([&] { QFile::copy(mdx, copy); });
        QFile::remove(copy);
        figure("close after the appends (index file updated)", close, "copy of the .MDX", whole);
    }

    // ---- shared use: edits posted by one process alone, then by three at once ----
    {
        constexpr int kMs = 3000;
        const Posting alone = sharedPosting(dbf, 1, kMs);
        const Posting three = sharedPosting(dbf, 3, kMs);
        lx::bench::figure("move and post an edit, one process", alone.msPerPost, "ms", nullptr, -1,
                          QString("%1 posts in %2 s, %3 refused").arg(alone.posts).arg(kMs / 1000).arg(alone.refused));
        lx::bench::figure("move and post an edit, three processes", three.msPerPost, "ms", nullptr, -1,
                          QString("%1 posts in %2 s, %3 refused, %4 times one process")
                              .arg(three.posts)
                              .arg(kMs / 1000)
                              .arg(three.refused)
                              .arg(alone.msPerPost > 0 ? three.msPerPost / alone.msPerPost : 0.0, 0, 'f', 1));
    }

    // ---- pack after deleting a tenth, each round ----
    {
        t.open(dbf, OpenMode::Exclusive, kBenchTags);
        t.selectTag("");
        std::vector<double> ours, peer, cat;
        for (int r = 0; r < kRounds; ++r) {
            for (t.first(); !t.eof();) {
                if (packPick(t.asString("FOTOAZ").toInt(), r))
                    t.deleteRecord();
                else
                    t.next();
            }
            const std::string where =
                "((CAST(FOTOAZ AS INTEGER) * " + std::to_string(2654435761ll + 2 * r) + ") >> 7) % 10 = 0";
            exec(db, "DELETE FROM foto WHERE " + where);
            const auto packOurs = [&] { ours.push_back(timed([&] { t.pack(); })); };
            const auto vacuum = [&] { peer.push_back(timed([&] { exec(db, "VACUUM"); })); };
            if (r % 2 == 0) {
                packOurs();
                vacuum();
            } else {
                vacuum();
                packOurs();
            }
            cat.push_back(timed([&] { catFiles({dbf, dbt}); }));
        }
        figure("pack after deleting a spread tenth", median(ours), "SQLite VACUUM", median(peer));
        figure("pack, against reading its files", median(ours), "cat of the .DBF and .DBT", median(cat));
        const qint64 left = sqliteCount(db, "SELECT COUNT(*) FROM foto");
        if (left != t.recordCount())
            std::printf("  (records left differ: %lld / %lld)\n", (long long)t.recordCount(), (long long)left);
        rounds(
            "regenerate 4 tags and the index file", [&](int) { return timed([&] { t.regenerateTags(); }); },
            "SQLite REINDEX", [&](int) { return timed([&] { exec(db, "REINDEX"); }); });
        t.close();
    }

    // ---- following another program's change of one record ----
    // The table open shared with its four tags; another program retitles one record in place (not
    // timed), and the next look at the table (refresh) follows it: every record compared with the
    // tags, the one that moved placed again, the other openers told. Against regenerating the tags
    // (and the index file) of the same table, and against a read of the table file.
    {
        Table f;
        f.open(dbf, OpenMode::Shared, kBenchTags);
        std::vector<double> follow, regenerate, read;
        bool followed = true;
        for (int r = 0; r < kRounds; ++r) {
            const Bookmark rec = Bookmark(1 + (uint64_t(r) * 2654435761u) % uint64_t(f.physicalRecordCount()));
            const auto ours = [&] {
                otherProgramRetitles(dbf, rec, title(n + 1000 * r));  // a moment after the last write
                follow.push_back(timed([&] { followed = f.refresh() && followed; }));
            };
            const auto peer = [&] { regenerate.push_back(timed([&] { f.regenerateTags(); })); };
            if (r % 2 == 0) {
                ours();
                peer();
            } else {
                peer();
                ours();
            }
            read.push_back(timed([&] { catFiles({dbf}); }));
        }
        f.selectTag("CIM");
        if (!followed || !f.findKey(QString::fromStdString(title(n + 1000 * (kRounds - 1)))))
            std::printf("  (the change was not followed)\n");
        lx::bench::figure("follow another program's one-record change", median(follow), "s", "peer", median(regenerate),
                          "regenerate 4 tags and the index file");
        lx::bench::figure("follow another program's one-record change, against reading the records", median(follow),
                          "s", "floor", median(read), "cat of the .DBF");
    }
    sqlite3_close(db);

    // ---- the album: switching to it and browsing it ----
    {
        QStringList files{dbf};
        for (const Detail& d : kDetails) {
            fillDetail(dir, d, n);
            Table warm;  // writes the index file
            warm.open(detailPath(dir, d), OpenMode::Shared, {"CIM"});
            files << detailPath(dir, d);
        }
        QStringList indexFiles;
        for (const QString& f : files)
            indexFiles << QFileInfo(f).absolutePath() + "/" + QFileInfo(f).completeBaseName() + ".MDX";
        const double cat = median({timed([&] { catFiles(indexFiles); }), timed([&] { catFiles(indexFiles); }),
                                   timed([&] { catFiles(indexFiles); })});
        const QStringList parts = switchToAlbum(dir, {}, false);
        if (parts.isEmpty()) {
            std::fprintf(stderr, "album process failed\n");
            return 1;
        }
        qint64 rows = 0;
        for (const Detail& d : kDetails) rows += qint64(d.perPhoto) * n;
        std::printf("album of %d photos with %lld detail rows in 8 tables\n", n, (long long)rows);
        const double writable = parts[0].toDouble();
        figure("album switch: its 9 tables opened with tags", writable, "cat of their .MDX files", cat);
        lx::bench::figure("album browsed, details following", parts[1].toDouble(), "s");
        lx::bench::figure("album opened and browsed, peak memory", parts[2].toDouble(), "MB");

        // The same album in a folder that cannot be written, with a cache folder of its own.
        QStringList albumFiles;
        for (const QString& f : files) {
            const QString base = QFileInfo(f).absolutePath() + "/" + QFileInfo(f).completeBaseName();
            albumFiles << f << base + ".MDX";
            if (QFileInfo::exists(base + ".DBT")) albumFiles << base + ".DBT";
        }
        const QString readOnly = dir + QStringLiteral("/album-readonly");
        QTemporaryDir cache;
        const auto all = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::WriteOwner | QFile::WriteGroup
                         | QFile::WriteOther | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(cache.path(), all);
        setAlbumReadOnly(dir, readOnly, albumFiles, true);
        const QStringList first = switchToAlbum(readOnly, cache.path(), true);
        const QStringList later = first.isEmpty() ? QStringList() : switchToAlbum(readOnly, cache.path(), true);
        setAlbumReadOnly(dir, readOnly, albumFiles, false);
        if (later.isEmpty()) {
            std::printf("read-only album switch not measured: the process could not read the album in %s\n",
                        qPrintable(readOnly));
        } else {
            figure("album switch, read-only: first open, tags built and cached", first[3].toDouble(),
                   "the writable album switch", writable);
            figure("album switch, read-only: later opens, tags from the cache", later[0].toDouble(),
                   "the writable album switch", writable);
        }
    }
    return 0;
}
