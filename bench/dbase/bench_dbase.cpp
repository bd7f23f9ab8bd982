// Benchmark of the table engine against SQLite on the same data: a photo table of 100,000
// records with the 69 fields of the photo table.
//
//   bench_dbase [records] [work directory]
//
// Prints each figure with the ratio to SQLite. SQLite runs in WAL mode with synchronous=NORMAL:
// a commit reaches the operating system without waiting for the disk, as a posted record does.
// The shared-use case starts copies of this program (bench_dbase --post ...) that post edits to
// the same table at once.

#include "platform/dbase/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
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

struct Photo {
    std::vector<std::string> values;  // per field, UTF-8 (numbers as text, logical "T"/"F")
};

Photo makePhoto(int i, std::mt19937& rng) {
    Photo p;
    p.values.resize(kFields);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    char buf[128];
    for (int f = 0; f < kFields; ++f) {
        const Col& c = kFoto[f];
        std::string v;
        switch (c.kind) {
        case 'N': v = std::to_string(c.width == 1 ? pick(10) : pick(c.width >= 6 ? 5000 : 90000)); break;
        case 'L': v.assign(1, pick(2) ? 'T' : 'F'); break;
        case 'M': v = (i % 10 == 0) ? "Leírás a képről, második sor őű." : ""; break;
        default: std::snprintf(buf, sizeof buf, "%s %d", c.name, pick(1000)); v = buf;
        }
        p.values[size_t(f)] = v;
    }
    std::snprintf(buf, sizeof buf, "Fotó %07d árvíztűrő", i);
    p.values[0] = buf;
    p.values[1] = kTypes[pick(12)];
    std::snprintf(buf, sizeof buf, "Téma %02d", pick(20));
    p.values[2] = buf;
    std::snprintf(buf, sizeof buf, "Esemény %03d", pick(50));
    p.values[3] = buf;
    return p;
}

void putPhoto(Table& t, const Photo& p) {
    t.append();
    for (int f = 0; f < kFields; ++f) {
        const std::string& v = p.values[size_t(f)];
        if (v.empty()) continue;
        const QString name = QString::fromLatin1(kFoto[f].name);
        if (kFoto[f].kind == 'M')
            t.setMemo(name, QString::fromUtf8(v.data(), qsizetype(v.size())));
        else
            t.setString(name, QString::fromUtf8(v.data(), qsizetype(v.size())));
    }
    t.post();
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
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

sqlite3_stmt* prepareInsert(sqlite3* db) {
    std::string sql = "INSERT INTO foto VALUES (";
    for (int f = 0; f < kFields; ++f) sql += f ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare insert");
    return st;
}

void insertPhoto(sqlite3* db, sqlite3_stmt* st, const Photo& p) {
    for (int f = 0; f < kFields; ++f) {
        const std::string& v = p.values[size_t(f)];
        if (kFoto[f].kind == 'N')
            sqlite3_bind_int64(st, f + 1, std::stoll(v));
        else
            sqlite3_bind_text(st, f + 1, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    }
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
}

void row(const char* what, double ours, double sqlite, const char* unit = "s") {
    std::printf("%-44s %10.4f %s   SQLite %10.4f %s   ratio %6.2f\n", what, ours, unit, sqlite, unit,
                sqlite > 0 ? ours / sqlite : 0.0);
}

// The records the pack step deletes: a spread of one in ten, by a multiplicative hash of the record
// number (the same expression in SQL).
bool spreadPick(quint64 r) { return ((r * 2654435761ull) >> 7) % 10 == 0; }

const QList<TagDef> kBenchTags{"CIM", "TIP", "TEMA", "ESEMENY"};

// Child of the shared-use case: opens the table shared with the four tags, says "ready", waits for
// a line on its input, then for `ms` milliseconds posts edits of a tag field at random records (a
// move to the record, edit, post). Prints the number of posts and the mean time of one (ms).
int postEdits(const QString& dbf, int ms, int seed) {
    Table t;
    t.open(dbf, OpenMode::Shared, kBenchTags);
    std::mt19937 rng{unsigned(seed)};
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    int posts = 0;
    while (secondsSince(t0) * 1000.0 < ms) {
        const Bookmark r = Bookmark(1 + rng() % quint32(t.physicalRecordCount()));
        if (!t.gotoBookmark(r)) continue;
        t.edit();
        t.setString("CIM", QStringLiteral("Szerkesztett %1-%2 őű").arg(seed).arg(posts));
        t.post();
        ++posts;
    }
    std::printf("%d %.4f\n", posts, secondsSince(t0) * 1000.0 / std::max(posts, 1));
    return 0;
}

// Runs `processes` posting children at once for `ms` milliseconds; returns the mean time per post
// (ms) over them and the posts made in all.
std::pair<double, int> sharedPosting(const QString& dbf, int processes, int ms) {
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
            if (!p->waitForReadyRead(60000)) {
                std::fprintf(stderr, "posting process did not start\n");
                std::exit(1);
            }
    for (auto& p : kids) {
        p->readLine();
        p->write("go\n");
        p->waitForBytesWritten(1000);
    }
    double sum = 0;
    int posts = 0;
    for (auto& p : kids) {
        p->waitForFinished(-1);
        const QStringList parts = QString::fromLatin1(p->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (parts.size() != 2) {
            std::fprintf(stderr, "posting process failed\n");
            std::exit(1);
        }
        posts += parts[0].toInt();
        sum += parts[1].toDouble();
    }
    return {sum / processes, posts};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--post") == 0)
        return postEdits(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(dir);
    const QString dbf = dir + QStringLiteral("/0001_Foto.DBF");
    const std::string sqlitePath = (dir + QStringLiteral("/foto.sqlite")).toStdString();
    std::printf("Photo table of %d records, 69 fields, in %s\n", n, qPrintable(dir));

    std::mt19937 rng(12345);
    std::vector<Photo> photos;
    photos.reserve(size_t(n) + 10000);
    for (int i = 0; i < n + 10000; ++i) photos.push_back(makePhoto(i, rng));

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
    const bool reuse = qEnvironmentVariableIsSet("BENCH_REUSE") && QFile::exists(dbf)
                       && QFile::exists(QString::fromStdString(sqlitePath));
    if (!reuse) createTable(dbf, s, true);
    if (!reuse) {
        Table t;
        t.open(dbf);
        for (int i = 0; i < n; ++i) putPhoto(t, photos[size_t(i)]);
    }
    sqlite3* db = nullptr;
    if (!reuse) {
        std::remove(sqlitePath.c_str());
        sqlite3_open(sqlitePath.c_str(), &db);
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
        for (int i = 0; i < n; ++i) insertPhoto(db, ins, photos[size_t(i)]);
        sqlite3_finalize(ins);
        exec(db, "COMMIT");
        for (const char* ix : {"CIM", "TIP", "TEMA", "ESEMENY"})
            exec(db, std::string("CREATE INDEX ix_") + ix + " ON foto(" + ix + ")");
        sqlite3_close(db);
    }

    // ---- open with four tags: first without an index file (it is written), then with it ----
    const long rss0 = rssKb();  // before both opens: the second reuses the memory the first freed
    auto t0 = std::chrono::steady_clock::now();
    {
        QFile::remove(dir + QStringLiteral("/0001_Foto.MDX"));
        Table first;
        first.open(dbf, OpenMode::Shared, kBenchTags);
        std::printf("%-44s %10.4f s\n", "open with 4 tags, index file written", secondsSince(t0));
    }
    std::printf("%-44s %10.1f MB\n", "index file size",
                double(QFileInfo(dir + QStringLiteral("/0001_Foto.MDX")).size()) / 1e6);
    t0 = std::chrono::steady_clock::now();
    Table t;
    t.open(dbf, OpenMode::Shared, kBenchTags);
    const double openOurs = secondsSince(t0);
    const long rss1 = rssKb();
    t0 = std::chrono::steady_clock::now();
    sqlite3_open(sqlitePath.c_str(), &db);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM foto WHERE CIM = 'x'", -1, &st, nullptr), db, "first query");
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    const double openSqlite = secondsSince(t0);
    row("open with 4 tags, index file checked (SQLite: open + schema)", openOurs, openSqlite);
    std::printf("%-44s %10.1f bytes per record per tag (keys included)\n", "tag memory (resident set growth)",
                double(rss1 - rss0) * 1024.0 / double(n) / 4.0);

    // ---- exact key searches ----
    std::vector<int> keys(10000);
    for (int& k : keys) k = int(rng() % unsigned(n));
    t.selectTag("CIM");
    t0 = std::chrono::steady_clock::now();
    int found = 0;
    for (int k : keys) found += t.findKey(QString::fromUtf8(photos[size_t(k)].values[0].c_str())) ? 1 : 0;
    const double searchOurs = secondsSince(t0);
    sqlite3_stmt* sel = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT rowid FROM foto WHERE CIM = ? LIMIT 1", -1, &sel, nullptr), db,
          "prepare select");
    t0 = std::chrono::steady_clock::now();
    int foundSqlite = 0;
    for (int k : keys) {
        const std::string& v = photos[size_t(k)].values[0];
        sqlite3_bind_text(sel, 1, v.c_str(), int(v.size()), SQLITE_STATIC);
        if (sqlite3_step(sel) == SQLITE_ROW) ++foundSqlite;
        sqlite3_reset(sel);
    }
    const double searchSqlite = secondsSince(t0);
    sqlite3_finalize(sel);
    row("10,000 exact key searches", searchOurs, searchSqlite);
    if (found != 10000 || foundSqlite != 10000) std::printf("  (found %d / %d)\n", found, foundSqlite);

    // ---- filtered count ----
    t0 = std::chrono::steady_clock::now();
    t.setFilter(QStringLiteral("TIP = 'Tájkép' AND OSZTALYZ > 5"));
    t.setFiltered(true);
    const qint64 cOurs = t.recordCount();
    const double countOurs = secondsSince(t0);
    t.setFiltered(false);
    t0 = std::chrono::steady_clock::now();
    qint64 cSqlite = 0;
    {
        sqlite3_stmt* st = nullptr;
        check(
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM foto WHERE TIP = 'Tájkép' AND OSZTALYZ > 5", -1, &st, nullptr),
            db, "count");
        if (sqlite3_step(st) == SQLITE_ROW) cSqlite = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    const double countSqlite = secondsSince(t0);
    row("filtered count, two conditions", countOurs, countSqlite);
    if (cOurs != cSqlite) std::printf("  (counts differ: %lld / %lld)\n", (long long)cOurs, (long long)cSqlite);

    // ---- appends, one post each ----
    t0 = std::chrono::steady_clock::now();
    for (int i = n; i < n + 10000; ++i) putPhoto(t, photos[size_t(i)]);
    const double appendOurs = secondsSince(t0);
    sqlite3_stmt* ins = prepareInsert(db);
    t0 = std::chrono::steady_clock::now();
    for (int i = n; i < n + 10000; ++i) insertPhoto(db, ins, photos[size_t(i)]);
    const double appendSqlite = secondsSince(t0);
    sqlite3_finalize(ins);
    row("append 10,000 records, one post each", appendOurs, appendSqlite);
    std::printf("%-44s %10.0f records/s   SQLite %10.0f records/s\n", "append rate", 10000 / appendOurs,
                10000 / appendSqlite);

    // ---- close: the index file is rewritten once after the appends ----
    t0 = std::chrono::steady_clock::now();
    t.close();
    std::printf("%-44s %10.4f s\n", "close after the appends (index file rewritten)", secondsSince(t0));

    // ---- shared use: edits posted by one process alone, then by three at once ----
    {
        constexpr int kMs = 3000;
        const auto [alone, n1] = sharedPosting(dbf, 1, kMs);
        const auto [three, n3] = sharedPosting(dbf, 3, kMs);
        std::printf("%-44s %10.3f ms   (%d posts in %d s)\n", "move and post an edit, one process", alone, n1,
                    kMs / 1000);
        std::printf("%-44s %10.3f ms   (%d posts in %d s, %.1f times one process)\n",
                    "move and post an edit, three processes", three, n3, kMs / 1000, alone > 0 ? three / alone : 0.0);
    }

    // ---- pack after deleting 10% ----
    t.open(dbf, OpenMode::Exclusive, kBenchTags);
    t.selectTag("");
    // A spread of about 10% of the records (one in ten of them holds memos, as in the table), the
    // same in both: record number and rowid are the same.
    const qint64 before = t.physicalRecordCount();
    for (qint64 r = 1; r <= before; ++r)
        if (spreadPick(quint64(r)) && t.gotoBookmark(Bookmark(r))) t.deleteRecord();
    t0 = std::chrono::steady_clock::now();
    t.pack();
    const double packOurs = secondsSince(t0);
    exec(db, "DELETE FROM foto WHERE ((rowid * 2654435761) >> 7) % 10 = 0");
    t0 = std::chrono::steady_clock::now();
    exec(db, "VACUUM");
    const double packSqlite = secondsSince(t0);
    row("pack after deleting a spread 10% (SQLite: VACUUM)", packOurs, packSqlite);
    {
        sqlite3_stmt* st = nullptr;
        qint64 left = 0;
        check(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM foto", -1, &st, nullptr), db, "count");
        if (sqlite3_step(st) == SQLITE_ROW) left = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        std::printf("%-44s %lld records left   SQLite %lld\n", "", (long long)t.recordCount(), (long long)left);
    }
    t0 = std::chrono::steady_clock::now();
    t.regenerateTags();
    const double regenOurs = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    exec(db, "REINDEX");
    row("regenerate 4 tags and the index file (SQLite: REINDEX)", regenOurs, secondsSince(t0));
    sqlite3_close(db);
    return 0;
}
