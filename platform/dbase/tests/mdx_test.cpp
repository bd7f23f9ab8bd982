// The production index file (.MDX): read here by a small reader of its own, written from the
// dBASE IV layout (file header, tag table at byte 544, tag headers, B-tree nodes of 1024 bytes),
// and compared with the table's records and tag order.

#include "common/cp1250.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/indexcache.h"
#include "platform/dbase/table.h"
#include "platform/dbase/tests/dbase_test_util.h"
#include "platform/dbase/tests/tagorders.h"
#include "tests/support/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace lx::dbase;
using namespace lx::dbase::test;

namespace {

// ---- an independent reader of the index file -------------------------------------------------

uint32_t u32(const QByteArray& b, qint64 off) {
    if (off < 0 || off + 4 > b.size()) return 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + off);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const QByteArray& b, qint64 off) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + off);
    return uint16_t(p[0] | p[1] << 8);
}

struct IxEntry {
    std::string key;
    uint32_t rec;
};

struct IxTag {
    std::string name, expression;
    char type = 0;
    int keyLen = 0, itemLen = 0;
    uint32_t root = 0;
    std::vector<IxEntry> entries;  // the leaves, left to right
    int depth = 0;
};

struct IxFile {
    QByteArray bytes;
    int blockBytes = 0;
    std::vector<IxTag> tags;
};

// Descends from a node; returns the last key of the subtree. Checks that a branch key is the last
// key under its child and that no node is reached twice.
std::string walk(const IxFile& f, IxTag& t, uint32_t page, int depth, std::set<uint32_t>& seen) {
    const qint64 off = qint64(page) * 512;
    if (depth > 20 || off + f.blockBytes > f.bytes.size() || !seen.insert(page).second) {
        ADD_FAILURE() << "bad node page " << page << " in tag " << t.name;
        return {};
    }
    t.depth = std::max(t.depth, depth + 1);
    const uint32_t n = u32(f.bytes, off);
    if (8 + (uint64_t(n) + 1) * uint64_t(t.itemLen) > uint64_t(f.blockBytes)) {
        ADD_FAILURE() << "node at page " << page << " holds " << n << " keys in tag " << t.name;
        return {};
    }
    auto item = [&](uint32_t i) { return off + 8 + qint64(i) * t.itemLen; };
    if (u32(f.bytes, item(n)) == 0) {
        for (uint32_t i = 0; i < n; ++i)
            t.entries.push_back({f.bytes.mid(item(i) + 4, t.keyLen).toStdString(), u32(f.bytes, item(i))});
        return n ? t.entries.back().key : std::string();
    }
    std::string last;
    for (uint32_t i = 0; i <= n; ++i) {
        last = walk(f, t, u32(f.bytes, item(i)), depth + 1, seen);
        if (i < n) {
            EXPECT_EQ(f.bytes.mid(item(i) + 4, t.keyLen).toStdString(), last) << "branch key of " << t.name;
        }
    }
    return last;
}

IxFile readIx(const QString& path) {
    IxFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no index file " << path.toStdString();
        return f;
    }
    f.bytes = file.readAll();
    EXPECT_GE(f.bytes.size(), 2048);
    if (f.bytes.size() < 2048) return f;
    EXPECT_EQ(f.bytes[0], 2);
    EXPECT_EQ(f.bytes[24], 1);  // production index
    f.blockBytes = u16(f.bytes, 22);
    EXPECT_EQ(f.blockBytes, u16(f.bytes, 20) * 512);
    const int count = u16(f.bytes, 28);
    for (int i = 0; i < count; ++i) {
        const qint64 e = 544 + 32 * i;
        IxTag t;
        t.name = f.bytes.mid(e + 4, 11).toStdString().c_str();
        const qint64 th = qint64(u32(f.bytes, e)) * 512;
        t.root = u32(f.bytes, th);
        t.type = f.bytes[th + 9];
        EXPECT_EQ(f.bytes[e + 20], t.type);
        t.keyLen = u16(f.bytes, th + 12);
        t.itemLen = u16(f.bytes, th + 18);
        EXPECT_EQ(t.itemLen % 4, 0);
        EXPECT_GE(t.itemLen, t.keyLen + 4);
        t.expression = f.bytes.mid(th + 24, 220).toStdString().c_str();
        std::set<uint32_t> seen;
        walk(f, t, t.root, 0, seen);
        f.tags.push_back(std::move(t));
    }
    return f;
}

const IxTag* tagOf(const IxFile& f, const std::string& name) {
    for (const IxTag& t : f.tags)
        if (t.name == name) return &t;
    return nullptr;
}

// A 12-byte BCD key: 0x34 + digits before the point, digit count and sign, packed digits.
double bcd(const std::string& k) {
    const auto* p = reinterpret_cast<const unsigned char*>(k.data());
    const int exponent = int(p[0]) - 0x34;
    const int digits = (p[1] >> 2) & 0x1F;
    double v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = (i % 2 == 0) ? p[2 + i / 2] >> 4 : p[2 + i / 2] & 0x0F;
        v += d * std::pow(10.0, exponent - 1 - i);
    }
    return (p[1] & 0x80) ? -v : v;
}

std::string padded(const QString& text, int width) {
    std::string s = lx::toCp1250(text);
    s.resize(size_t(width), ' ');
    return s;
}

// ---- fixture ----------------------------------------------------------------------------------

const QList<TagDef> kTags{"NEV", "FOTOKSZ", {"GYARTOPTIP", "GYARTO+TIP"}};

TableStructure structure() {
    return TableStructure{{FieldDef::text("NEV", 12), FieldDef::integer("FOTOKSZ", 6), FieldDef::text("GYARTO", 8),
                           FieldDef::text("TIP", 6), FieldDef::memo("LEIRAS")}};
}

const QStringList kNames{"Ödön", "ödön", "Anna", "Ágnes", "Zoltán", "Csaba", "Cecília", "Őz", "", "Éva", "Ervin"};

void addRecords(Table& t, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        t.append();
        t.setString("NEV", kNames[i % kNames.size()] + QString::number(i % 37));
        if (i % 9) t.setInteger("FOTOKSZ", (i * 7919) % 2003 - 1000);
        t.setString("GYARTO", i % 3 ? QStringLiteral("Nikon") : QStringLiteral("Canon"));
        t.setString("TIP", QStringLiteral("D%1").arg(i % 13));
        t.post();
    }
}

// Compares the index file with the closed table: every tag there, its leaves in the table's tag
// order (deleted records included, as dBASE keeps them), each key made from its record.
void expectIndexMatchesTable(const QString& dbf, const QList<TagDef>& tags) {
    const QString mdx = resolveTableFiles(dbf).mdx;
    ASSERT_FALSE(mdx.isEmpty());
    const IxFile f = readIx(mdx);
    const QByteArray before = f.bytes;
    {
        QFile d(dbf);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        EXPECT_EQ(d.read(29).at(28), 1) << "production index flag";
    }
    Table t;
    t.open(dbf, OpenMode::Shared, tags, false);
    t.setShowDeleted(true);
    for (const TagDef& tag : tags) {
        const QString& name = tag.name;
        SCOPED_TRACE(name.toStdString());
        const IxTag* ix = tagOf(f, name.toStdString());
        ASSERT_NE(ix, nullptr);
        EXPECT_EQ(ix->expression, t.tagExpression(name).toStdString());
        t.selectTag(name);
        std::vector<uint32_t> order;
        for (t.first(); !t.eof(); t.next()) order.push_back(t.recNo());
        ASSERT_EQ(ix->entries.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(ix->entries[i].rec, order[i]) << "position " << i;
            ASSERT_TRUE(t.gotoBookmark(order[i]));
            if (name == "FOTOKSZ") {
                EXPECT_EQ(ix->type, 'N');
                EXPECT_DOUBLE_EQ(bcd(ix->entries[i].key), double(t.asInteger("FOTOKSZ").value_or(0)));
            } else {
                std::string key;
                for (const QString& field : t.tagExpression(name).split('+'))
                    key += padded(t.asString(field), t.field(field).width);
                EXPECT_EQ(ix->entries[i].key, key);
            }
        }
    }
    t.close();
    QFile again(mdx);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before) << "a sound index file is kept as it is";
}

class MdxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbf = dir.file("Foto.DBF");
        createTable(dbf, structure());
    }
    void fill(int count) {
        Table t;
        t.open(dbf, OpenMode::Exclusive, kTags);
        addRecords(t, 0, count);
    }
    QString mdx() const { return dir.file("Foto.MDX"); }
    lx::test::TempDir dir;
    QString dbf;
};

TEST_F(MdxTest, ThreeTagsWalkInKeyOrderWithEveryRecordsKey) {
    fill(4500);  // three levels on the NEV tag
    expectIndexMatchesTable(dbf, kTags);
    const IxFile f = readIx(mdx());
    EXPECT_EQ(tagOf(f, "NEV")->depth, 3);
    EXPECT_EQ(tagOf(f, "GYARTOPTIP")->expression, "GYARTO+TIP");
    EXPECT_EQ(tagOf(f, "FOTOKSZ")->keyLen, 12);
}

TEST_F(MdxTest, TableWithoutTagsHasNoIndexFile) {
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive);
        addRecords(t, 0, 3);
    }
    EXPECT_TRUE(resolveTableFiles(dbf).mdx.isEmpty());
    QFile d(dbf);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.read(29).at(28), 0);
}

TEST_F(MdxTest, StaysTrueThroughAppendsEditsDeletesRecallPackAndEmpty) {
    fill(300);
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive, kTags);
        addRecords(t, 300, 120);
        int i = 0;
        for (t.first(); !t.eof(); ++i) {
            if (i % 5 == 0) {
                t.edit();
                t.setString("NEV", QStringLiteral("Új %1").arg(i));
                t.setString("TIP", QStringLiteral("X"));
                t.setNull("FOTOKSZ");
                t.post();
                t.next();
            } else if (i % 7 == 0) {
                t.deleteRecord();
            } else {
                t.next();
            }
        }
    }
    expectIndexMatchesTable(dbf, kTags);
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive, kTags);
        t.setShowDeleted(true);
        t.first();
        while (!t.eof() && !t.isDeleted()) t.next();
        ASSERT_TRUE(t.isDeleted());
        t.recall();
        t.pack();
        EXPECT_LT(t.physicalRecordCount(), 420);
    }
    expectIndexMatchesTable(dbf, kTags);
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive, kTags);
        t.regenerateTags();
        t.empty();
    }
    expectIndexMatchesTable(dbf, kTags);
    EXPECT_TRUE(tagOf(readIx(mdx()), "NEV")->entries.empty());
}

// Damages the file in one way; the table must still open from its records and get a sound file.
using Damage = std::function<void(QByteArray&, const IxFile&)>;

TEST_F(MdxTest, MissingStaleOrDamagedFileIsRebuiltFromTheRecords) {
    fill(1500);
    QFile in(mdx());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray good = in.readAll();
    in.close();
    const IxFile parsed = readIx(mdx());
    const qint64 nevHeader = qint64(u32(good, 544)) * 512;
    const qint64 nevRoot = qint64(tagOf(parsed, "NEV")->root) * 512;
    QByteArray stale;
    {
        // The same table with more records: its index file no longer fits the records above.
        lx::test::TempDir other;
        createTable(other.file("Foto.DBF"), structure());
        Table t;
        t.open(other.file("Foto.DBF"), OpenMode::Exclusive, kTags);
        addRecords(t, 0, 1600);
        t.close();
        QFile s(other.file("Foto.MDX"));
        ASSERT_TRUE(s.open(QIODevice::ReadOnly));
        stale = s.readAll();
    }
    const std::vector<std::pair<const char*, Damage>> cases{
        {"deleted", nullptr},
        {"truncated", [](QByteArray& b, const IxFile&) { b.truncate(3000); }},
        {"empty", [](QByteArray& b, const IxFile&) { b.clear(); }},
        {"tag table past the end", [](QByteArray& b, const IxFile&) { b[28] = 40; }},
        {"tag header page out of range", [](QByteArray& b, const IxFile&) { b[544 + 2] = 0x7F; }},
        {"root page out of range", [&](QByteArray& b, const IxFile&) { b[nevHeader + 3] = 0x40; }},
        {"loop in the page chain",
         [&](QByteArray& b, const IxFile& f) {
             const uint32_t root = tagOf(f, "NEV")->root;
             std::memcpy(b.data() + nevRoot + 8, &root, 4);
         }},
        {"key length larger than a page",
         [&](QByteArray& b, const IxFile&) {
             b[nevHeader + 12] = 0x00;
             b[nevHeader + 13] = 0x08;
             b[nevHeader + 18] = 0x04;
             b[nevHeader + 19] = 0x08;
         }},
        {"huge key count in a node", [&](QByteArray& b, const IxFile&) { b[nevRoot + 3] = 0x7F; }},
        {"garbled nodes",
         [&](QByteArray& b, const IxFile&) {
             for (qint64 i = 4096; i < b.size(); i += 97) b[i] = 'x';
         }},
        {"stale", [&](QByteArray& b, const IxFile&) { b = stale; }},
        {"two records of the first leaf swapped (keys in another order)",
         [&](QByteArray& b, const IxFile& f) {
             const IxTag& tag = *tagOf(f, "NEV");
             qint64 off = qint64(tag.root) * 512;
             auto item = [&](uint32_t i) { return off + 8 + qint64(i) * tag.itemLen; };
             while (u32(b, item(u32(b, off))) != 0) off = qint64(u32(b, item(0))) * 512;  // down to the first leaf
             QByteArray r1 = b.mid(item(1), 4), r2 = b.mid(item(2), 4);
             b.replace(item(1), 4, r2);
             b.replace(item(2), 4, r1);
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        QFile::remove(mdx());
        if (damage) {
            QByteArray b = good;
            damage(b, parsed);
            QFile out(mdx());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(b);
        }
        {
            Table t;
            t.open(dbf, OpenMode::Shared, kTags);
            EXPECT_EQ(t.recordCount(), 1500);
            int n = 0;
            for (t.first(); !t.eof(); t.next()) ++n;
            EXPECT_EQ(n, 1500);
        }
        expectIndexMatchesTable(dbf, kTags);
    }
}

TEST_F(MdxTest, TagsReadFromTheFileAreKeptWithTheirExpressions) {
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive, {"NEV"});
        t.addTag("TIPNEV", "TIP+NEV");  // a tag the schema does not know
        addRecords(t, 0, 200);
    }
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive);  // no tags asked for: the file names them
        EXPECT_EQ(t.tagNames(), (QStringList{"NEV", "TIPNEV"}));
        EXPECT_EQ(t.tagExpression("TIPNEV"), "TIP+NEV");
        t.selectTag("TIPNEV");
        t.first();
        EXPECT_EQ(t.asString("TIP"), "D0");
        EXPECT_TRUE(t.findNearest("D12"));
        EXPECT_EQ(t.asString("TIP"), "D12");
        addRecords(t, 200, 10);
    }
    const IxFile f = readIx(mdx());
    ASSERT_NE(tagOf(f, "TIPNEV"), nullptr);
    EXPECT_EQ(tagOf(f, "TIPNEV")->expression, "TIP+NEV");
    EXPECT_EQ(tagOf(f, "TIPNEV")->entries.size(), 210u);
    expectIndexMatchesTable(dbf, {"NEV", "TIPNEV"});
}

TEST_F(MdxTest, AKnownTagNameKeepsTheProgramsExpression) {
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive);
        t.addTag("NEV", "TIP");  // a file that orders NEV by another field
        addRecords(t, 0, 30);
    }
    ASSERT_EQ(tagOf(readIx(mdx()), "NEV")->expression, "TIP");
    {
        Table t;
        t.open(dbf);
        EXPECT_EQ(t.tagExpression("NEV"), "NEV");
    }
    expectIndexMatchesTable(dbf, {"NEV"});
}

TEST(MdxNumbers, NumberKeysAreDbaseBcd) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("Szam.dbf");
    createTable(dbf, TableStructure{{FieldDef::number("AR", 20, 4)}});
    const std::vector<std::pair<QString, double>> cases{
        {"0", 0},         {"", 0},        {"-12,5", -12.5},   {"0,0042", 0.0042},
        {"1000000", 1e6}, {"20,5", 20.5}, {"-0,0001", -1e-4}, {"123456789012,3456", 123456789012.3456}};
    {
        Table t;
        t.open(dbf, OpenMode::Exclusive, {"AR"});
        for (const auto& c : cases) {
            t.append();
            t.setString("AR", c.first);
            t.post();
        }
    }
    EXPECT_EQ(QFileInfo(resolveTableFiles(dbf).mdx).fileName(), "Szam.MDX");
    const IxFile f = readIx(resolveTableFiles(dbf).mdx);
    ASSERT_NE(tagOf(f, "AR"), nullptr);
    const auto& entries = tagOf(f, "AR")->entries;
    ASSERT_EQ(entries.size(), cases.size());
    double last = -1e300;
    for (const IxEntry& e : entries) {
        SCOPED_TRACE(cases[e.rec - 1].first.toStdString());
        EXPECT_NEAR(bcd(e.key), cases[e.rec - 1].second, 1e-9 * std::max(1.0, std::abs(cases[e.rec - 1].second)));
        // The file's keys are in ascending order, the value without a number among the zeros.
        EXPECT_GE(bcd(e.key), last);
        last = bcd(e.key);
    }
}

// ---- index files another process left behind ---------------------------------------------------

TagOrders tagOrders(const QString& dbf) {
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags(), false);
    return tagOrdersOf(t);
}

void expectSameOrders(const TagOrders& got, const TagOrders& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t t = 0; t < want.size(); ++t) {
        SCOPED_TRACE(indexTags()[qsizetype(t)].name.toStdString());
        ASSERT_EQ(got[t].size(), want[t].size());
        for (size_t i = 0; i < want[t].size(); ++i) {
            ASSERT_EQ(got[t][i].first, want[t][i].first) << "position " << i << ": " << got[t][i].second.toStdString()
                                                         << " / " << want[t][i].second.toStdString();
        }
    }
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes, qint64 at = 0) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Runs the helper process's index action on the table; with `killed`, the action waits once its
// records are posted and the process is killed there.
void another(const QString& dbf, const QString& action, int count = 0, bool killed = false) {
    QProcess p;
    p.start(lx::test::builtFile(DBASE_POSTER), {dbf, "--index", action, QString::number(count)});
    ASSERT_TRUE(p.waitForStarted(10000));
    if (killed) {
        while (!p.canReadLine()) ASSERT_TRUE(p.waitForReadyRead(60000)) << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), SIGKILL);
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    if (!killed) {
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

TEST(MdxLeftBehind, EveryStateAnotherProcessLeavesGivesTheRecordsInTheirOrder) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("Album.dbf");
    const QString mdx = dir.file("Album.MDX");
    createIndexedTable(dbf, 400);
    // `current`: the file is read as it stands (not written again: the same file stays).
    const auto expectRight = [&](const char* state, bool current) {
        SCOPED_TRACE(state);
        const ino_t before = inodeOf(mdx);
        expectSameOrders(tagOrders(dbf), ordersFromTheRecords(dbf));
        if (current) {
            EXPECT_EQ(inodeOf(mdx), before) << "a current index file is read, not built again";
        }
    };

    const ino_t written = inodeOf(mdx);
    another(dbf, "append", 150);
    EXPECT_EQ(inodeOf(mdx), written) << "the keys of appended records are added in place";
    expectRight("current, keys added in place", true);

    another(dbf, "hang", 0, true);
    expectRight("stale by an edit", false);

    another(dbf, "hang", 60, true);
    expectRight("stale by appends", false);

    const QByteArray header = bytesOf(mdx).left(512);
    another(dbf, "append", 80);
    putBytes(mdx, header);  // killed before the header was written
    expectRight("keys added in place, header not", false);

    const QByteArray beforePack = bytesOf(mdx);
    another(dbf, "pack");
    {
        QFile::remove(mdx);
        QFile f(mdx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(beforePack);  // killed between the new table and its index file
    }
    expectRight("stale by a pack", false);

    {
        // Two records of a leaf swapped: a tree as sound as before, in another order.
        const IxFile f = readIx(mdx);
        const IxTag& tag = *tagOf(f, "NEV");
        qint64 off = qint64(tag.root) * 512;
        auto item = [&](uint32_t i) { return off + 8 + qint64(i) * tag.itemLen; };
        while (u32(f.bytes, item(u32(f.bytes, off))) != 0) off = qint64(u32(f.bytes, item(0))) * 512;
        putBytes(mdx, f.bytes.mid(item(2), 4), item(1));
        putBytes(mdx, f.bytes.mid(item(1), 4), item(2));
    }
    expectRight("damaged", false);

    another(dbf, "edit");
    expectRight("current, keys changed and the file written whole", true);
}

// ---- a table that cannot be written ------------------------------------------------------------

// The records of each tag in order, as text.
QString ordersText(const TagOrders& orders) {
    QStringList out;
    for (const auto& tag : orders) {
        QStringList recs;
        for (const auto& [rec, fields] : tag) recs << QString::number(rec);
        out << recs.join(u',');
    }
    return out.join(u'\n');
}

// What reading the table answers: its orders, and seeks and a range on its tags.
QStringList readings(const QString& dbf) {
    QStringList out{ordersText(tagOrders(dbf))};
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    for (const QString& key : {indexedName(0), indexedName(5), indexedName(17), indexedName(102),
                               QStringLiteral("ZZZZ"), QStringLiteral("Nincs ilyen")}) {
        t.selectTag("NEV");
        const bool found = t.findKey(key);
        out << QStringLiteral("%1: %2 %3").arg(key).arg(found ? t.recNo() : 0).arg(t.keyExists("NEV", key));
        t.findNearest(key);
        out << QStringLiteral("%1 nearest: %2").arg(key).arg(t.recNo());
    }
    t.selectTag("FOTOKSZ");
    for (const QString& key : {QStringLiteral("910"), QStringLiteral("445"), QStringLiteral("4")})
        out << QStringLiteral("FOTOKSZ %1: %2").arg(key).arg(t.findKey(key) ? t.recNo() : 0);
    t.selectTag("NEV");
    t.setRange(QStringLiteral("Gy"), QStringLiteral("Sz"));
    out << QStringLiteral("range: %1").arg(t.recordCount());
    return out;
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> folderBytes(const QString& path) {
    std::map<QString, QByteArray> out;
    for (const QString& f : QDir(path).entryList(QDir::Files)) out[f] = bytesOf(path + u'/' + f);
    return out;
}

// A table with an index file, in a folder or in files that cannot be written, opens for reading
// whatever state its index file is in: its orders, seeks and ranges are those its records give,
// nothing is written (not even an index file that is missing or stale), and every write, pack and
// empty is refused with the reason.
TEST(MdxReadOnly, ATableThatCannotBeWrittenIsReadAndSoughtFromItsRecords) {
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    enum class Index { Current, Stale, Damaged, Missing };
    struct Case {
        const char* what;
        QFile::Permissions folder;
        QFile::Permissions files;
        Index index;
        const char* reason;
    };
    const Case cases[] = {
        {"folder, current", r | x, r, Index::Current, "a könyvtára nem írható"},
        {"folder, stale", r | x, r, Index::Stale, "a könyvtára nem írható"},
        {"folder, damaged", r | x, r, Index::Damaged, "a könyvtára nem írható"},
        {"folder, missing", r | x, r, Index::Missing, "a könyvtára nem írható"},
        {"files, stale", r | w | x, r, Index::Stale, "a fájl nem írható"},
        {"files, missing", r | w | x, r, Index::Missing, "a fájl nem írható"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        const QString mdx = dir.file("Album.MDX");
        createIndexedTable(dbf, 128);
        if (c.index == Index::Stale) {
            // Another writer changes the name of record 7 in place and counts the change in the header.
            const QByteArray head = bytesOf(dbf).left(32);
            const int headerLength = uchar(head[8]) | (uchar(head[9]) << 8);
            const int recordLength = uchar(head[10]) | (uchar(head[11]) << 8);
            putBytes(dbf, QByteArray("ZZZZ").leftJustified(25, ' '), headerLength + 6 * recordLength + 1);
            QByteArray stamp = head.mid(16, 1);
            stamp[0] = char(stamp[0] + 1);
            putBytes(dbf, stamp, 16);
        } else if (c.index == Index::Damaged) {
            ASSERT_TRUE(QFile::resize(mdx, QFileInfo(mdx).size() - 512));
        } else if (c.index == Index::Missing) {
            ASSERT_TRUE(QFile::remove(mdx));
        }
        // What a fresh build from the records answers.
        QStringList want;
        {
            lx::test::TempDir copy;
            ASSERT_TRUE(QFile::copy(dbf, copy.file("Album.dbf")));
            ASSERT_TRUE(QFile::copy(dir.file("Album.dbt"), copy.file("Album.dbt")));
            want = readings(copy.file("Album.dbf"));
        }
        const QString refusal = QStringLiteral("Album: a tábla csak olvasható: ") + QString::fromUtf8(c.reason);
        for (int i = 0; i < 11; ++i) want << refusal;

        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::setPermissions(dir.file(f), c.files));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.folder));
        const auto before = folderBytes(dir.path());
        const QString seen = lx::test::asOrdinaryUser([&] {
            static QStringList warnings;
            const QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                    warnings << QStringLiteral("warning: ") + text;
                });
            QStringList out;
            try {
                out = readings(dbf);
                Table t;
                t.open(dbf, OpenMode::Shared, indexTags());
                const auto refused = [&](const std::function<void()>& write) { out << writeOutcome(t, write); };
                refused([&] {
                    t.append();
                    t.setString("NEV", "új");
                    t.post();
                });
                refused([&] {
                    t.first();
                    t.edit();
                    t.setMemo("LEIRAS", "más");
                    t.post();
                });
                refused([&] { t.deleteRecord(); });
                refused([&] { t.recall(); });
                refused([&] { t.recallAll(); });
                refused([&] { t.setTextOfRecords({1, 2}, "NEV", "más"); });
                refused([&] { t.regenerateTags(); });
                refused([&] { t.pack(); });
                refused([&] { t.empty(); });
                t.close();
                t.open(dbf, OpenMode::Exclusive, indexTags());
                refused([&] { t.pack(); });
                refused([&] { t.empty(); });
            } catch (const DbError& e) {
                out << QStringLiteral("error: ") + e.message();
            }
            qInstallMessageHandler(previous);
            out << warnings;
            return out.join(u'\n');
        });
        QFile::setPermissions(dir.path(), r | w | x);
        EXPECT_EQ(seen.toStdString(), want.join(u'\n').toStdString());
        EXPECT_TRUE(folderBytes(dir.path()) == before) << "a table that cannot be written is left as it was";
    }
}

// ---- the index file kept in the cache for a table that cannot be written --------------------

// A cache folder that the ordinary user can write (or not), named by XDG_CACHE_HOME while it lives.
class CacheFolder {
public:
    explicit CacheFolder(bool writable = true) : previous_(qgetenv("XDG_CACHE_HOME")) {
        const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto w = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(dir_.path(), writable ? r | w | x : r | x);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.path()));
    }
    ~CacheFolder() { qputenv("XDG_CACHE_HOME", previous_); }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

private:
    lx::test::TempDir dir_;
    QByteArray previous_;
};

// The index file kept in the cache for a table: "none", or its inode (which a write replaces).
QString cachedState(const QString& dbf) {
    const QString path = detail::cachedIndexPath(dbf);
    return QFileInfo::exists(path) ? QString::number(inodeOf(path)) : QStringLiteral("none");
}

// Runs `fn` as the ordinary user; gives back its lines with the warnings it gave added.
QStringList readAsOrdinaryUser(const std::function<QStringList()>& fn) {
    constexpr QChar kApart(0x1E);
    return lx::test::asOrdinaryUser([&] {
               static QStringList warnings;
               warnings.clear();
               const QtMessageHandler previous = qInstallMessageHandler(
                   [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << "warning: " + text; });
               QStringList out;
               try {
                   out = fn();
               } catch (const DbError& e) {
                   out << "error: " + e.message();
               }
               qInstallMessageHandler(previous);
               return (out + warnings).join(kApart);
           })
        .split(kApart);
}

// Takes the write permission of a table's folder away, or gives it back. (The ordinary user cannot
// write the files, which are root's; a change of their permissions would change the table file.)
void setWritable(const QString& folder, bool writable) {
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto w = writable ? QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther : QFile::Permissions();
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(folder, r | w | x);
}

// What a fresh build from the records of a table answers (its files copied without the index file).
QStringList freshReadings(const QString& dbf) {
    lx::test::TempDir copy;
    EXPECT_TRUE(QFile::copy(dbf, copy.file("Album.dbf")));
    EXPECT_TRUE(QFile::copy(resolveTableFiles(dbf).dbt, copy.file("Album.dbt")));
    return readings(copy.file("Album.dbf"));
}

// Another program changes the name of record `rec` in place: no stamps, and, when `timeBack`, the
// table file's time of last write put back as it was.
void changeNameInPlace(const QString& dbf, int rec, const char* name, bool timeBack) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(dbf).constData(), &before), 0);
    const QByteArray head = bytesOf(dbf).left(32);
    const int headerLength = uchar(head[8]) | (uchar(head[9]) << 8);
    const int recordLength = uchar(head[10]) | (uchar(head[11]) << 8);
    putBytes(dbf, QByteArray(name).leftJustified(25, ' '), headerLength + (rec - 1) * recordLength + 1);
    if (timeBack) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dbf).constData(), times, 0), 0);
    }
}

// A table that cannot be written, whatever state its own index file is in, answers on its first and
// on its second open as a fresh build from its records. Where its own index file is not current, the
// first open keeps the index file it built in the cache and the second takes its tags from there
// (the cached file is read, not written again); one that is current is read as it stands and nothing
// is cached. A cache folder that cannot be written changes no answer. Nothing is written beside the
// table and nothing is reported.
TEST(MdxReadOnly, TheIndexBuiltForATableThatCannotBeWrittenIsKeptInTheCache) {
    enum class Index { Current, Stale, Damaged, Missing };
    struct Case {
        const char* what;
        Index index;
        bool cacheWritable;
        bool cached;  // a file is kept in the cache
    };
    const Case cases[] = {
        {"current", Index::Current, true, false},
        {"stale by another program's change", Index::Stale, true, true},
        {"damaged", Index::Damaged, true, true},
        {"missing", Index::Missing, true, true},
        {"stale, cache folder that cannot be written", Index::Stale, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CacheFolder cache(c.cacheWritable);
        lx::test::TempDir dir;
        const QString dbf = dir.file("Album.dbf");
        const QString mdx = dir.file("Album.MDX");
        createIndexedTable(dbf, 128);
        if (c.index == Index::Stale) {
            changeNameInPlace(dbf, 7, "ZZZZ", true);
        } else if (c.index == Index::Damaged) {
            ASSERT_TRUE(QFile::resize(mdx, QFileInfo(mdx).size() - 512));
        } else if (c.index == Index::Missing) {
            ASSERT_TRUE(QFile::remove(mdx));
        }
        const QStringList want = freshReadings(dbf);

        setWritable(dir.path(), false);
        const auto before = folderBytes(dir.path());
        const QStringList seen = readAsOrdinaryUser([&] {
            QStringList out = readings(dbf);
            const QString first = cachedState(dbf);
            out << readings(dbf);
            out << first << cachedState(dbf);
            return out;
        });
        setWritable(dir.path(), true);
        ASSERT_EQ(seen.size(), 2 * want.size() + 2) << seen.join(u'\n').toStdString();
        EXPECT_EQ(seen.mid(0, want.size()), want) << "first open";
        EXPECT_EQ(seen.mid(want.size(), want.size()), want) << "second open";
        const QString first = seen[2 * want.size()];
        const QString second = seen[2 * want.size() + 1];
        EXPECT_EQ(first != "none", c.cached) << "kept in the cache";
        EXPECT_EQ(second, first) << "the cached index file is read at the second open, not written again";
        EXPECT_TRUE(folderBytes(dir.path()) == before) << "nothing is written beside the table";
    }
}

// A cached index file that does not stand for the table file as it is now is not taken: one copied
// from another table (a copy of the same records, one name changed and its time put back), one left
// from before another program changed a record in place (with its time put back, or not). The open
// answers as a fresh build from the records and keeps the file it built in the cache instead.
TEST(MdxReadOnly, ACachedIndexFileIsTakenOnlyForTheTableFileAsItIsNow) {
    struct Case {
        const char* what;
        bool copied;    // another table's cached file is put in place of this table's
        bool timeBack;  // the table file's time of last write is put back after the change
    };
    const Case cases[] = {
        {"copied from another table", true, true},
        {"left from before another program's change", false, false},
        {"left from before another program's change, time put back", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CacheFolder cache;
        lx::test::TempDir dir, other;
        const QString dbf = dir.file("Album.dbf");
        createIndexedTable(dbf, 128);
        ASSERT_TRUE(QFile::remove(dir.file("Album.MDX")));
        const QString otherDbf = other.file("Album.dbf");
        ASSERT_TRUE(QFile::copy(dbf, otherDbf));
        ASSERT_TRUE(QFile::copy(dir.file("Album.dbt"), other.file("Album.dbt")));
        const QString source = c.copied ? otherDbf : dbf;
        setWritable(other.path(), false);
        setWritable(dir.path(), false);
        const QStringList kept = readAsOrdinaryUser([&] { return QStringList{cachedState(source), "opened"}; });
        EXPECT_EQ(kept, QStringList({"none", "opened"}));
        readAsOrdinaryUser([&] { return readings(source); });  // keeps its index file in the cache
        ASSERT_TRUE(QFileInfo::exists(detail::cachedIndexPath(source)));

        setWritable(dir.path(), true);
        changeNameInPlace(dbf, 7, "ZZZZ", c.timeBack);
        if (c.copied) {
            QFile::remove(detail::cachedIndexPath(dbf));
            ASSERT_TRUE(QFile::copy(detail::cachedIndexPath(source), detail::cachedIndexPath(dbf)));
        }
        const QString stale = cachedState(dbf);
        const QStringList want = freshReadings(dbf);
        ASSERT_TRUE(want.join(u'\n').contains("ZZZZ: 7 1"));
        setWritable(dir.path(), false);
        const QStringList seen = readAsOrdinaryUser([&] { return readings(dbf); });
        setWritable(dir.path(), true);
        setWritable(other.path(), true);
        EXPECT_EQ(seen, want);
        EXPECT_NE(cachedState(dbf), stale) << "written anew";
    }
}

// The cache folder keeps the files written last within its limit, and always the one just written;
// it removes scratch files of writes cut short once they are a day old, and nothing that is not its own.
TEST(MdxReadOnly, TheCacheFolderKeepsTheNewestFilesWithinItsLimit) {
    lx::test::TempDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto put = [&](const QString& name, int kib, int hoursAgo) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kib * 1024, 'x'));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-3600 * hoursAgo), QFileDevice::FileModificationTime));
    };
    const auto cached = [](char c) { return QString(32, QChar::fromLatin1(c)) + ".MDX"; };
    put(cached('a'), 40, 100);  // the one just written, with an old time
    put(cached('b'), 40, 1);
    put(cached('c'), 40, 2);
    put(cached('d'), 40, 3);
    put(cached('e'), 40, 4);
    put("." + cached('f') + ".Ab12Cd", 40, 30);  // a write cut short yesterday
    put("." + cached('g') + ".Ef34Gh", 40, 0);   // a write going on
    put("notes.txt", 40, 200);
    detail::pruneIndexCache(dir.path(), 130 * 1024, dir.file(cached('a')));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"." + cached('g') + ".Ef34Gh", cached('a'), cached('b'), cached('c'), "notes.txt"}));
}

// ---- an index file is read only when it fits the table file as it is now ----------------------

// What the engine answers: each tag's order and, for each name asked, the record findKey on the
// NEV tag lands on (0: none) and whether keyExists finds it.
struct Answers {
    TagOrders orders;
    std::vector<std::pair<Bookmark, bool>> seeks;
};

Answers answersOf(Table& t, const QStringList& names) {
    Answers a;
    a.orders = tagOrdersOf(t);
    t.selectTag("NEV");
    for (const QString& n : names) {
        const bool found = t.findKey(n);
        a.seeks.emplace_back(found ? t.recNo() : 0, t.keyExists("NEV", n));
    }
    return a;
}

// The answers of the table files at `dbf` without the index file (tags built from the records):
// every tag's order, and the seeks of `names`, to which `everyName` first adds every name the
// records hold.
Answers answersFromTheRecords(const QString& dbf, QStringList& names, bool everyName) {
    lx::test::TempDir copy;
    const TableFiles files = resolveTableFiles(dbf);
    EXPECT_TRUE(QFile::copy(files.dbf, copy.file("Album.dbf")));
    EXPECT_TRUE(QFile::copy(files.dbt, copy.file("Album.dbt")));
    Table rebuilt;
    rebuilt.open(copy.file("Album.dbf"), OpenMode::Shared, indexTags(), false);
    if (everyName)
        for (rebuilt.first(); !rebuilt.eof(); rebuilt.next()) names << rebuilt.asString("NEV");
    names.removeDuplicates();
    return answersOf(rebuilt, names);
}

// Compares the answers of the open table with `want` (answersFromTheRecords of `names`).
void expectAnswers(Table& t, const Answers& want, const QStringList& names) {
    const Answers got = answersOf(t, names);
    expectSameOrders(got.orders, want.orders);
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(got.seeks[size_t(i)], want.seeks[size_t(i)]) << "findKey / keyExists: " << names[i].toStdString();
    }
}

// Compares the answers of the open table with those of the same table files without the index
// file (tags built from the records): every tag's order, and the seeks of every name the records
// hold and of `extra` names.
void expectAsFromTheRecords(Table& t, const QStringList& extra = {}) {
    QStringList names = extra;
    const Answers want = answersFromTheRecords(t.path(), names, true);
    expectAnswers(t, want, names);
}

// An album table of 130 records with the tags of indexTags(), made by the engine and closed: its
// index file is current. (Beyond 128 records not every key of a tag is compared with its record
// at open, so a fault found only by such a check would not show.)
QString albumWithIndex(const lx::test::TempDir& dir) {
    const QString dbf = dir.file("Album.dbf");
    createTable(dbf, albumStructure());
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    for (int i = 0; i < 130; ++i) addIndexedRow(t, i);
    return dbf;
}

// The records in the order of the NEV tag.
std::vector<Bookmark> nevOrder(const QString& dbf) {
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    t.selectTag("NEV");
    std::vector<Bookmark> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.recNo());
    return out;
}

// Where record `rec` lies in the table file.
qint64 recordOffset(const QString& dbf, Bookmark rec) {
    const QByteArray head = bytesOf(dbf).left(12);
    return qint64(u16(head, 8)) + qint64(rec - 1) * u16(head, 10);
}

// A record's bytes as the table file holds them.
QByteArray recordBytes(const QString& dbf, Bookmark rec) {
    return bytesOf(dbf).mid(recordOffset(dbf, rec), u16(bytesOf(dbf).left(12), 10));
}

// A record's NEV field (offset 1, 25 bytes) written into the table file directly, as a dBASE
// program that knows nothing of our stamps and index file writes it.
QByteArray nevBytes(const QString& name) { return QByteArray::fromStdString(padded(name, 25)); }

// Posts a new NEV into a record through the engine.
void postName(const QString& dbf, Bookmark rec, const QString& name) {
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    ASSERT_TRUE(t.gotoBookmark(rec));
    t.edit();
    t.setString("NEV", name);
    t.post();
}

TEST(MdxCurrent, AnotherProgramsWriteIsSeenByTheNextOpen) {
    using Change = std::function<void(const QString& dbf, const std::vector<Bookmark>& order)>;
    const std::vector<std::pair<const char*, Change>> cases{
        {"a name changed in place, second in its order",
         [](const QString& dbf, const std::vector<Bookmark>& order) {
             putBytes(dbf, nevBytes("ZZZZ"), recordOffset(dbf, order[1]) + 1);
         }},
        {"the last record packed away and another appended",
         [](const QString& dbf, const std::vector<Bookmark>&) {
             QByteArray other = recordBytes(dbf, 3);
             other.replace(1, 25, nevBytes("Aaa utolsó"));
             putBytes(dbf, other, recordOffset(dbf, 130));
         }},
        {"two records swapped",
         [](const QString& dbf, const std::vector<Bookmark>& order) {
             const QByteArray a = recordBytes(dbf, order[1]), b = recordBytes(dbf, order[71]);
             putBytes(dbf, b, recordOffset(dbf, order[1]));
             putBytes(dbf, a, recordOffset(dbf, order[71]));
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        const std::vector<Bookmark> order = nevOrder(dbf);
        change(dbf, order);
        const QStringList extra{"ZZZZ", "Aaa utolsó"};
        {
            Table t;
            t.open(dbf, OpenMode::Shared, indexTags());
            expectAsFromTheRecords(t, extra);
        }
        // An ordinary post and close afterwards write the index file from sound tags.
        postName(dbf, order[4], QStringLiteral("Közben"));
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        expectAsFromTheRecords(t, extra);
    }
}

// Whether the file system gives each write a time of its own once the time before was looked at
// (as Linux does since 6.13), rather than the time of its clock's tick of a few milliseconds.
bool writesGetTimesOfTheirOwn() {
    static const bool fine = [] {
        lx::test::TempDir dir;
        const int fd = ::open(QFile::encodeName(dir.file("tick")).constData(), O_RDWR | O_CREAT, 0644);
        struct stat a {
        }, b{};
        bool differ = fd >= 0;
        for (int i = 0; i < 20 && differ; ++i) {
            differ = ::pwrite(fd, "a", 1, 0) == 1 && ::fstat(fd, &a) == 0 && ::pwrite(fd, "b", 1, 0) == 1
                     && ::fstat(fd, &b) == 0
                     && (a.st_ctim.tv_sec != b.st_ctim.tv_sec || a.st_ctim.tv_nsec != b.st_ctim.tv_nsec);
        }
        if (fd >= 0) ::close(fd);
        return differ;
    }();
    return fine;
}

// Another dBASE program writes into the table file, each of `writes` (offset, bytes) in turn: a
// process of its own, with no stamp, no lock and no index file, a moment after the last write
// (where the file system keeps times in ticks, a tick later). With `timeBack` it sets the file's
// modification time back to what it was.
using ProgramWrites = std::vector<std::pair<qint64, QByteArray>>;
void otherProgramWrites(const QString& dbf, const ProgramWrites& writes, bool timeBack) {
    if (!writesGetTimesOfTheirOwn()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const QByteArray native = QFile::encodeName(dbf);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(native.constData(), O_RDWR);
        struct stat st {};
        bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
        for (const auto& [at, bytes] : writes)
            ok = ok && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(at)) == ssize_t(bytes.size());
        if (ok && timeBack) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ok = ::futimens(fd, times) == 0;
        }
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void otherProgramWrites(const QString& dbf, const QByteArray& bytes, qint64 at, bool timeBack) {
    otherProgramWrites(dbf, ProgramWrites{{at, bytes}}, timeBack);
}

// The next open of the table, by a process of its own, passes `check`.
void expectNextOpenInANewProcess(const QString& dbf, const std::function<void(Table& next)>& check) {
    // The child counts only its own failures, not those the test had before.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            Table next;
            next.open(dbf, OpenMode::Shared, indexTags());
            check(next);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(result->total_part_count() != before ? 1 : 0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the next open in a new process answers otherwise";
}

// The next open of the table, by a process of its own, answers as the records do.
void expectNextOpenInANewProcessAsFromTheRecords(const QString& dbf, const QStringList& extra) {
    expectNextOpenInANewProcess(dbf, [&](Table& next) { expectAsFromTheRecords(next, extra); });
}

// A holder keeps the table open while another program changes a name in place; whatever the holder
// then does (writes that write its index file back, or nothing), its own seeks after refresh()
// and every later open answer as the records do, with and without the modification time set back.
TEST(MdxCurrent, AHolderFollowsAnotherProgramsWriteBeforeItWritesTheIndexFile) {
    struct Case {
        const char* what;
        bool exclusive;
        bool refreshFirst;  // refresh() before acting: else the action itself must find the change
        std::function<void(Table& h, const QString& dbf, const std::vector<Bookmark>& order)> act;
    };
    const std::vector<Case> cases{
        {"edits another record", false, true,
         [](Table& h, const QString&, const std::vector<Bookmark>& order) {
             ASSERT_TRUE(h.gotoBookmark(order[6]));
             h.edit();
             h.setString("LHDAT", QStringLiteral("2024.01.01"));
             h.post();
         }},
        {"edits a key and appends", false, false,
         [](Table& h, const QString&, const std::vector<Bookmark>& order) {
             ASSERT_TRUE(h.gotoBookmark(order[9]));
             h.edit();
             h.setString("NEV", QStringLiteral("Közben"));
             h.post();
             addIndexedRow(h, 131);
         }},
        {"adds a tag", false, false,
         [](Table& h, const QString&, const std::vector<Bookmark>&) { h.addTag("AZONOSITO"); }},
        {"packs as the exclusive opener", true, false,
         [](Table& h, const QString&, const std::vector<Bookmark>&) { h.pack(); }},
        {"appends one record after a third opener wrote a sound index file", false, false,
         [](Table& h, const QString& dbf, const std::vector<Bookmark>&) {
             {
                 Table third;
                 third.open(dbf, OpenMode::Shared, indexTags());
             }
             addIndexedRow(h, 140);
         }},
        {"writes nothing", false, true, [](Table&, const QString&, const std::vector<Bookmark>&) {}},
    };
    for (const bool timeBack : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (timeBack ? ", time set back" : ""));
            lx::test::TempDir dir;
            const QString dbf = albumWithIndex(dir);
            const std::vector<Bookmark> order = nevOrder(dbf);
            const QStringList extra{"ZZZZ", indexedName(int(order[1]) - 1)};
            Table h;
            h.open(dbf, c.exclusive ? OpenMode::Exclusive : OpenMode::Shared, indexTags());
            otherProgramWrites(dbf, nevBytes("ZZZZ"), recordOffset(dbf, order[1]) + 1, timeBack);
            if (c.refreshFirst) {
                EXPECT_TRUE(h.refresh());
                expectAsFromTheRecords(h, extra);
            }
            c.act(h, dbf, order);
            h.refresh();
            expectAsFromTheRecords(h, extra);
            h.close();
            expectNextOpenInANewProcessAsFromTheRecords(dbf, extra);
            Table next;
            next.open(dbf, OpenMode::Shared, indexTags());
            expectAsFromTheRecords(next, extra);
        }
    }
}

// Two openers hold the table; one posts, then another program writes in place. The other opener
// tells that write from the post by how the post left the file; each opener's seeks after refresh()
// and every later open answer as the records do, whichever of the two closes last.
TEST(MdxCurrent, AnOpenerTellsAnotherProgramsWriteFromAnotherOpenersPost) {
    for (const bool holderLast : {true, false}) {
        SCOPED_TRACE(holderLast ? "the holder closes last" : "the poster closes last");
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        const std::vector<Bookmark> order = nevOrder(dbf);
        const QStringList extra{"ZZZZ", indexedName(int(order[1]) - 1)};
        Table h, e;
        h.open(dbf, OpenMode::Shared, indexTags());
        e.open(dbf, OpenMode::Shared, indexTags());
        ASSERT_TRUE(e.gotoBookmark(order[5]));
        e.edit();
        e.setString("LHDAT", QStringLiteral("2024.02.02"));
        e.post();
        h.first();  // follows the post by its stamps
        otherProgramWrites(dbf, nevBytes("ZZZZ"), recordOffset(dbf, order[1]) + 1, false);
        EXPECT_TRUE(h.refresh());
        expectAsFromTheRecords(h, extra);
        ASSERT_TRUE(h.gotoBookmark(order[7]));
        h.edit();
        h.setString("LHDAT", QStringLiteral("2024.03.03"));
        h.post();
        e.refresh();
        expectAsFromTheRecords(e, extra);
        (holderLast ? e : h).close();
        (holderLast ? h : e).close();
        Table next;
        next.open(dbf, OpenMode::Shared, indexTags());
        expectAsFromTheRecords(next, extra);
    }
}

// Another program puts a new table file at the path of a held table: saved beside and renamed over
// it (the old one kept as Album.old), or the old one deleted and the new one made. The holder's
// writes are refused with the reason and reach neither file; after refresh() the holder reads the
// new file, with its tags, and its post lands there; the old file never changes.
TEST(TableReplaced, AHolderWritesNothingIntoTheReplacedFileAndRefreshOpensTheNewOne) {
    for (const bool rename : {true, false}) {
        SCOPED_TRACE(rename ? "renamed over it" : "deleted and made again");
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        const std::vector<Bookmark> order = nevOrder(dbf);
        Table h;
        h.open(dbf, OpenMode::Shared, indexTags());
        h.selectTag("NEV");
        QByteArray replacement = bytesOf(dbf);
        replacement.replace(int(recordOffset(dbf, order[1])) + 1, 25, nevBytes("ZZZZ"));
        const QString old = dir.file("Album.old");
        if (rename) {
            ASSERT_TRUE(QFile::copy(dbf, old));
            writeAll(dir.file("Album.new"), replacement);
            ASSERT_EQ(
                ::rename(QFile::encodeName(dir.file("Album.new")).constData(), QFile::encodeName(dbf).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(dbf));
            writeAll(dbf, replacement);
        }
        const QByteArray oldBytes = rename ? bytesOf(old) : QByteArray();
        auto rename5 = [&] {
            ASSERT_TRUE(h.gotoBookmark(5));
            h.edit();
            h.setString("NEV", QStringLiteral("Aaa ötödik"));
            h.post();
        };
        const QString refused = writeOutcome(h, rename5);
        EXPECT_TRUE(refused.contains(QStringLiteral("a táblát egy másik program lecserélte"))) << refused.toStdString();
        EXPECT_EQ(bytesOf(dbf), replacement);
        EXPECT_TRUE(h.refresh());
        expectAsFromTheRecords(h, {"ZZZZ"});
        EXPECT_EQ(h.currentTag(), QStringLiteral("NEV"));
        EXPECT_EQ(writeOutcome(h, rename5), QStringLiteral("written"));
        h.close();
        if (rename) {
            EXPECT_EQ(bytesOf(old), oldBytes);
        }
        Table next;
        next.open(dbf, OpenMode::Shared, indexTags());
        ASSERT_TRUE(next.gotoBookmark(5));
        EXPECT_EQ(next.asString("NEV"), QStringLiteral("Aaa ötödik"));
        expectAsFromTheRecords(next, {"ZZZZ", "Aaa ötödik"});
    }
}

TEST(MdxCurrent, ASiblingTablesIndexFileIsNotTaken) {
    // An album folder copied, then each copy changed by one post of its own: both tables now carry
    // the same change stamps and record count.
    lx::test::TempDir dir, sibling;
    const QString dbf = albumWithIndex(dir);
    const QString other = sibling.file("Album.dbf");
    for (const char* f : {"Album.dbf", "Album.dbt", "Album.MDX"})
        ASSERT_TRUE(QFile::copy(dir.file(f), sibling.file(f)));
    // Neither copy keeps a change log: the first write of each bumps the stamps alike.
    QFile::remove(dir.file("Album.chg"));
    const std::vector<Bookmark> order = nevOrder(dbf);
    postName(dbf, order[1], QStringLiteral("Zzz egyik"));
    postName(other, order[3], QStringLiteral("Zzz másik"));
    ASSERT_EQ(bytesOf(dbf).mid(4, 24), bytesOf(other).mid(4, 24));
    ASSERT_TRUE(QFile::remove(dir.file("Album.MDX")));
    ASSERT_TRUE(QFile::copy(sibling.file("Album.MDX"), dir.file("Album.MDX")));
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    expectAsFromTheRecords(t, {"Zzz egyik", "Zzz másik"});
}

// Runs the helper process's action on the table with a fault at its k-th write (see
// poster_main.cpp); true when the process got through the action and closed the table.
bool withFault(const QString& dbf, const char* fault, int k, const char* action) {
    QProcess p;
    p.start(lx::test::builtFile(DBASE_POSTER), {dbf, "--fault", fault, QString::number(k), action});
    EXPECT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(p.waitForFinished(60000));
    const bool done = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(done || p.exitStatus() == QProcess::CrashExit) << p.readAllStandardError().toStdString();
    return done && p.readAllStandardOutput().contains("done");
}

TEST(MdxCurrent, APostKilledBetweenItsWritesIsSeenByTheNextOpenAndByOtherOpeners) {
    const QStringList posted{"Zzz átírt", "Aaa új", "Zzz köteg", "Bbb másik"};
    for (const char* action : {"edit", "append", "batch", "exclusive"}) {
        const bool shared = std::strcmp(action, "exclusive") != 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(action) + ", killed before write " + std::to_string(k));
            lx::test::TempDir dir;
            const QString dbf = albumWithIndex(dir);
            // Another opener follows the table while the writer works.
            std::optional<Table> follower;
            if (shared) {
                follower.emplace();
                follower->open(dbf, OpenMode::Shared, indexTags());
            }
            const bool done = withFault(dbf, "kill", k, action);
            if (follower) {
                follower->refresh();
                expectAsFromTheRecords(*follower, posted);
                // Its own post and close write the index file from its tags.
                follower->append();
                follower->setString("NEV", QStringLiteral("Bbb másik"));
                follower->post();
                follower->close();
            }
            Table t;
            t.open(dbf, OpenMode::Shared, indexTags());
            expectAsFromTheRecords(t, posted);
            if (done || k == 100 || ::testing::Test::HasFailure()) break;
        }
    }
}

// Starts the helper process's action with a pause before its k-th write (see poster_main.cpp) and
// waits until it stands there or is done; returns what it printed ("paused <file written>" while it
// stands).
QByteArray startPaused(QProcess& writer, const QString& dbf, int k, const char* action) {
    writer.start(lx::test::builtFile(DBASE_POSTER), {dbf, "--fault", "pause", QString::number(k), action});
    EXPECT_TRUE(writer.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("paused") && !out.contains("done") && writer.waitForReadyRead(60000))
        out += writer.readAllStandardOutput();
    return out;
}

// Lets the paused helper process go on.
void goOn(QProcess& writer) {
    writer.write("\n");
    writer.waitForBytesWritten(60000);
}

TEST(MdxCurrent, AnotherOpenerTakesAPostWholeWhileItIsBeingWritten) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE("paused before write " + std::to_string(k));
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        Table follower;
        follower.open(dbf, OpenMode::Shared, indexTags());
        QProcess writer;
        const QByteArray out = startPaused(writer, dbf, k, "edit");
        const bool paused = out.contains("paused");
        if (paused) {
            // The other opener looks at the table while the writer stands between two writes.
            std::atomic<bool> refreshed{false};
            std::thread looking([&] {
                follower.refresh();
                refreshed = true;
            });
            for (int i = 0; i < 100 && !refreshed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            goOn(writer);
            looking.join();
        }
        ASSERT_TRUE(writer.waitForFinished(60000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        follower.refresh();
        expectAsFromTheRecords(follower, {"Zzz átírt"});
        if (!paused || k == 100 || ::testing::Test::HasFailure()) break;
    }
}

TEST(MdxCurrent, AnInterruptedWriteIsTakenUpAgainAndOneThatWritesNothingFails) {
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " interrupted");
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        EXPECT_TRUE(withFault(dbf, "eintr", k, "edit"));
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        t.selectTag("NEV");
        EXPECT_TRUE(t.findKey("Zzz átírt"));
        expectAsFromTheRecords(t);
    }
    // A write that takes no byte and reports no error fails the post; it is not tried for ever.
    lx::test::TempDir dir;
    const QString dbf = albumWithIndex(dir);
    QProcess p;
    p.start(lx::test::builtFile(DBASE_POSTER), {dbf, "--fault", "zero", "1", "edit"});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool ended = p.waitForFinished(60000);
    if (!ended) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "the writer kept trying";
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("írási hiba")));
}

TEST(MdxCurrent, ADamagedIndexFileNamesNoTags) {
    lx::test::TempDir dir;
    const QString dbf = albumWithIndex(dir);
    const QString mdx = dir.file("Album.MDX");
    QStringList asked;
    for (const TagDef& tag : indexTags()) asked << tag.name;
    {
        Table t;
        t.open(dbf);
        EXPECT_EQ(t.tagNames(), asked) << "a sound file names its tags";
    }
    // A tag name in the tag table damaged: "NEV" becomes "NEVq".
    const QByteArray bytes = bytesOf(mdx);
    qint64 entry = -1;
    for (int i = 0; i < u16(bytes, 28); ++i)
        if (bytes.mid(544 + 32 * i + 4, 4) == QByteArray("NEV\0", 4)) entry = 544 + 32 * i;
    ASSERT_GE(entry, 0);
    putBytes(mdx, "q", entry + 4 + 3);
    {
        Table t;
        t.open(dbf);
        EXPECT_EQ(t.tagNames(), QStringList()) << "nothing is taken from a damaged file";
    }
    {
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        EXPECT_EQ(t.tagNames(), asked);
        expectAsFromTheRecords(t);
    }
    QStringList inFile;
    for (const IxTag& tag : readIx(mdx).tags) inFile << QString::fromStdString(tag.name);
    EXPECT_EQ(inFile, asked);
    Table t;
    t.open(dbf);
    EXPECT_EQ(t.tagNames(), asked);
}

TEST(MdxCurrent, AnIndexFileNoNewerThanItsTableFileIsBuiltAgain) {
    lx::test::TempDir dir;
    const QString dbf = albumWithIndex(dir);
    const QString mdx = dir.file("Album.MDX");
    // As on a file system whose clock ticks in whole seconds, the index file was written in the
    // tick of the table file's last write: a later write in that tick would not show in the times.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dbf).constData(), &st), 0);
    const struct timespec times[2] = {st.st_mtim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(mdx).constData(), times, 0), 0);
    const ino_t before = inodeOf(mdx);
    {
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        expectAsFromTheRecords(t);
    }
    EXPECT_NE(inodeOf(mdx), before) << "built again";
    // The file written anew is read as it stands: the records are not read for the tags (the
    // first one is read, made current).
    const ino_t written = inodeOf(mdx);
    const uint64_t reads = detail::DbfFile::singleReads();
    {
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
    }
    EXPECT_LE(detail::DbfFile::singleReads() - reads, 1u);
    EXPECT_EQ(inodeOf(mdx), written);
}

// Another program changes a key in place while a batch of the engine (five records renamed under one
// lock, by a process of its own) stands before each of its writes to the change log in turn: before
// its first write of the table file, between two records and before its note. The batch never takes
// that write for its own: a follower's seeks after refresh(), and every open after the batch wrote
// the index file at its close, answer as the records do. (Between the engine's last look at the
// table file and its write of it, a write of another program cannot be told from its own.)
TEST(MdxCurrent, AnotherProgramsWriteInTheMiddleOfABatchIsNotTakenForTheBatchs) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE("another program writes before the batch's write " + std::to_string(k));
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        const std::vector<Bookmark> order = nevOrder(dbf);
        const QStringList extra{"ZZZZ", "Zzz köteg", indexedName(int(order[20]) - 1)};
        Table follower;
        follower.open(dbf, OpenMode::Shared, indexTags());
        QProcess writer;
        const QByteArray out = startPaused(writer, dbf, k, "batch");
        const bool paused = out.contains("paused");
        if (paused) {
            if (out.trimmed().endsWith(".chg"))
                otherProgramWrites(dbf, nevBytes("ZZZZ"), recordOffset(dbf, order[20]) + 1, false);
            goOn(writer);
        }
        ASSERT_TRUE(writer.waitForFinished(60000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        follower.refresh();
        expectAsFromTheRecords(follower, extra);
        follower.close();
        expectNextOpenInANewProcessAsFromTheRecords(dbf, extra);
        if (!paused || k == 100 || ::testing::Test::HasFailure()) break;
    }
}

// Another program changes a key in place while a pack (by a process of its own) stands before each
// of its writes in turn. Its write is not lost with the old file, and every later open answers as
// the records do.
TEST(MdxCurrent, AnotherProgramsWriteDuringAPackIsKept) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE("another program writes before the pack's write " + std::to_string(k));
        lx::test::TempDir dir;
        const QString dbf = albumWithIndex(dir);
        const std::vector<Bookmark> order = nevOrder(dbf);
        const qint64 at = recordOffset(dbf, order[20]) + 1;
        QProcess writer;
        const QByteArray out = startPaused(writer, dbf, k, "pack");
        const bool paused = out.contains("paused");
        bool wrote = false;
        if (paused) {
            // Into the table file the path names until the pack puts its new one there.
            if (out.trimmed().endsWith(".new") && !QFile::exists(dbf + ".replace")) {
                otherProgramWrites(dbf, nevBytes("ZZZZ"), at, false);
                wrote = true;
            }
            goOn(writer);
        }
        ASSERT_TRUE(writer.waitForFinished(60000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        expectAsFromTheRecords(t, {"ZZZZ"});
        if (wrote) {
            t.selectTag("NEV");
            EXPECT_TRUE(t.findKey("ZZZZ")) << "the other program's write was lost";
        }
        if (!paused || k == 100 || ::testing::Test::HasFailure()) break;
    }
}

// Another program puts a new memo file in place of a held table's (saved beside and renamed over
// it, the old one kept as Album.old). The holder's memo write is refused with the reason and
// reaches neither memo file nor the table file; after refresh() the holder reads the new memo
// file, and its memo write lands there.
TEST(TableReplaced, AHolderWritesNoMemoIntoTheReplacedMemoFileAndRefreshOpensTheNewOne) {
    lx::test::TempDir dir;
    const QString dbf = albumWithIndex(dir);
    const QString dbt = dir.file("Album.dbt");
    {
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        ASSERT_TRUE(t.gotoBookmark(1));
        t.edit();
        t.setMemo("LEIRAS", QStringLiteral("régi leírás"));
        t.post();
    }
    Table h;
    h.open(dbf, OpenMode::Shared, indexTags());
    ASSERT_TRUE(h.gotoBookmark(1));
    ASSERT_EQ(h.memo("LEIRAS"), QStringLiteral("régi leírás"));
    // The other program's memo file holds another text of the same length in record 1's block.
    QByteArray replacement = bytesOf(dbt);
    const QByteArray oldText = lx::toCp1250Bytes(QStringLiteral("régi leírás"));
    const qsizetype at = replacement.indexOf(oldText);
    ASSERT_GT(at, 0);
    replacement.replace(at, oldText.size(), lx::toCp1250Bytes(QStringLiteral("másik írás!")));
    const QString old = dir.file("Album.old");
    ASSERT_EQ(::rename(QFile::encodeName(dbt).constData(), QFile::encodeName(old).constData()), 0);
    writeAll(dir.file("Album.new"), replacement);
    ASSERT_EQ(::rename(QFile::encodeName(dir.file("Album.new")).constData(), QFile::encodeName(dbt).constData()), 0);
    const QByteArray oldBytes = bytesOf(old), tableBytes = bytesOf(dbf);
    auto writeMemo = [&](const QString& text) {
        ASSERT_TRUE(h.gotoBookmark(1));
        h.edit();
        h.setMemo("LEIRAS", text);
        h.post();
    };
    const QString refused = writeOutcome(h, [&] { writeMemo(QStringLiteral("elveszne")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("a táblát egy másik program lecserélte"))) << refused.toStdString();
    EXPECT_EQ(bytesOf(old), oldBytes);
    EXPECT_EQ(bytesOf(dbt), replacement);
    EXPECT_EQ(bytesOf(dbf), tableBytes);
    EXPECT_TRUE(h.refresh());
    ASSERT_TRUE(h.gotoBookmark(1));
    EXPECT_EQ(h.memo("LEIRAS"), QStringLiteral("másik írás!"));
    EXPECT_EQ(writeOutcome(h, [&] { writeMemo(QStringLiteral("az új fájlba")); }), QStringLiteral("written"));
    h.close();
    EXPECT_EQ(bytesOf(old), oldBytes);
    Table next;
    next.open(dbf, OpenMode::Shared, indexTags());
    ASSERT_TRUE(next.gotoBookmark(1));
    EXPECT_EQ(next.memo("LEIRAS"), QStringLiteral("az új fájlba"));
}

// ---- every short sequence of two openers and another program -----------------------------------

// The steps: the holder H (open from the start), a second opener E, and another dBASE program (a
// plain pwrite of a process of its own, without stamps or lock) that changes a key in place, appends
// a record or sets a deletion mark, each also with the modification time set back.
enum class Step {
    HRefresh,
    HEditKey,
    HEditOther,
    HAppend,
    HClose,
    EOpen,
    EEdit,
    EAppend,
    EClose,
    PKey,
    PAppend,
    PDelete,
    PKeyBack,
    PAppendBack,
    PDeleteBack,
    HBegin,
    HPost,
    PKeyEdited,
    EEditEdited,
    HDelete,
    ERecall,
    EBatch,
    HMemo,
    EMemo
};
constexpr int kStepKinds = 24;

const char* stepName(Step s) {
    static const char* const names[kStepKinds] = {"H refresh",
                                                  "H edits a key",
                                                  "H edits another field",
                                                  "H appends",
                                                  "H closes",
                                                  "E opens",
                                                  "E edits a key",
                                                  "E appends",
                                                  "E closes",
                                                  "program: key",
                                                  "program: append",
                                                  "program: delete mark",
                                                  "program: key, time back",
                                                  "program: append, time back",
                                                  "program: delete mark, time back",
                                                  "H begins an edit of another field",
                                                  "H posts its edit",
                                                  "program: key of H's edited record",
                                                  "E edits the key of H's edited record",
                                                  "H deletes",
                                                  "E recalls",
                                                  "E sets a field of several records",
                                                  "H writes a memo",
                                                  "E writes a memo"};
    return names[int(s)];
}

// Whether the steps can be taken in turn: H acts until it closes, E between its open and close;
// while H has an edit begun, H only refreshes or posts it.
bool runnable(const std::vector<Step>& steps) {
    bool h = true, e = false, editing = false;
    for (const Step s : steps) {
        switch (s) {
        case Step::HRefresh:
            if (!h) return false;
            break;
        case Step::HEditKey:
        case Step::HEditOther:
        case Step::HAppend:
        case Step::HDelete:
        case Step::HMemo:
            if (!h || editing) return false;
            break;
        case Step::HBegin:
            if (!h || editing) return false;
            editing = true;
            break;
        case Step::HPost:
            if (!editing) return false;
            editing = false;
            break;
        case Step::HClose:
            if (!h || editing) return false;
            h = false;
            break;
        case Step::EOpen:
            if (e) return false;
            e = true;
            break;
        case Step::EEdit:
        case Step::EAppend:
        case Step::EEditEdited:
        case Step::ERecall:
        case Step::EBatch:
        case Step::EMemo:
            if (!e) return false;
            break;
        case Step::EClose:
            if (!e) return false;
            e = false;
            break;
        default: break;
        }
    }
    return true;
}

// Every sequence of one to four steps that can be taken.
std::vector<std::vector<Step>> everySequence() {
    std::vector<std::vector<Step>> all, level{{}};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::vector<Step>> next;
        for (const std::vector<Step>& before : level) {
            for (int k = 0; k < kStepKinds; ++k) {
                std::vector<Step> s = before;
                s.push_back(Step(k));
                if (!runnable(s)) continue;
                next.push_back(s);
                all.push_back(s);
            }
        }
        level = std::move(next);
    }
    return all;
}

// The second opener E of the sequences: an engine opener in another process, so that the locks
// between processes are what keeps the two apart. Driven by one line per command (words apart by
// tabs, UTF-8), answered by one line: "ok" and the record written, or what went wrong.
class EngineProcess {
public:
    explicit EngineProcess(const QString& dbf) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            serve(dbf, down[0], up[1]);
        }
        ::close(down[0]);
        ::close(up[1]);
        to_ = down[1];
        from_ = ::fdopen(up[0], "r");
        opened_ = answer();
    }
    ~EngineProcess() {
        if (pid_ <= 0) return;
        ask({"close"});
        ::close(to_);
        std::fclose(from_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Sends a command and returns the answer ("ok …" or what went wrong).
    QString ask(const QStringList& words) {
        if (pid_ <= 0) return QStringLiteral("no process");
        const QByteArray line = words.join('\t').toUtf8() + '\n';
        if (::write(to_, line.constData(), size_t(line.size())) != ssize_t(line.size()))
            return QStringLiteral("not sent");
        return answer();
    }
    // What the open answered: "ok" once the table is open (the next step waits for it).
    const QString& opened() const { return opened_; }
    // The record an "ok" answer names; 0 (and a test failure) for any other answer.
    Bookmark written(const QStringList& words) {
        const QString answer = ask(words);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("ok")))
            << words.join(' ').toStdString() << ": " << answer.toStdString();
        return answer.startsWith(QStringLiteral("ok ")) ? Bookmark(answer.mid(3).toUInt()) : 0;
    }

private:
    QString answer() {
        char* got = nullptr;
        size_t n = 0;
        const ssize_t len = ::getline(&got, &n, from_);
        const QString text = len > 0 ? QString::fromUtf8(got, len - 1) : QStringLiteral("no answer");
        std::free(got);
        return text;
    }

    [[noreturn]] static void serve(const QString& dbf, int in, int out) {
        FILE* commands = ::fdopen(in, "r");
        auto reply = [&](const QString& text) {
            const QByteArray line = text.toUtf8().replace('\n', ' ') + '\n';
            if (::write(out, line.constData(), size_t(line.size())) != ssize_t(line.size())) ::_exit(3);
        };
        std::optional<Table> t(std::in_place);
        try {
            t->open(dbf, OpenMode::Shared, indexTags());
            reply(QStringLiteral("ok"));
        } catch (const std::exception& e) {
            t.reset();
            reply(QStringLiteral("open: ") + QString::fromUtf8(e.what()));
        }
        char* got = nullptr;
        size_t n = 0;
        ssize_t len;
        while ((len = ::getline(&got, &n, commands)) > 0) {
            const QStringList w = QString::fromUtf8(got, len - 1).split('\t');
            if (w[0] == QLatin1String("close")) {
                t.reset();
                reply(QStringLiteral("ok"));
                ::_exit(0);
            }
            try {
                if (!t) throw std::runtime_error("not open");
                if (w[0] == QLatin1String("edit") || w[0] == QLatin1String("append")) {
                    // edit REC FIELD VALUE, append FIELD VALUE
                    if (w[0] == QLatin1String("append")) {
                        t->append();
                    } else {
                        if (!t->gotoBookmark(w[1].toUInt())) throw std::runtime_error("no such record");
                        t->edit();
                    }
                    const int at = w[0] == QLatin1String("append") ? 1 : 2;
                    if (w[at] == QLatin1String("LEIRAS"))
                        t->setMemo(w[at], w[at + 1]);
                    else
                        t->setString(w[at], w[at + 1]);
                    t->post();
                    reply(QStringLiteral("ok %1").arg(t->recNo()));
                } else if (w[0] == QLatin1String("batch")) {  // batch FIELD VALUE REC...
                    std::vector<Bookmark> recs;
                    for (qsizetype i = 3; i < w.size(); ++i) recs.push_back(w[i].toUInt());
                    t->setTextOfRecords(recs, w[1], w[2]);
                    reply(QStringLiteral("ok %1").arg(recs.front()));
                } else if (w[0] == QLatin1String("recall")) {  // recall REC
                    t->setShowDeleted(true);
                    if (!t->gotoBookmark(w[1].toUInt())) throw std::runtime_error("no such record");
                    t->recall();
                    t->setShowDeleted(false);
                    reply(QStringLiteral("ok %1").arg(w[1]));
                } else if (w[0] == QLatin1String("check")) {  // check NAME... after refresh()
                    t->refresh();
                    QStringList names = w.mid(1);
                    const Answers want = answersFromTheRecords(dbf, names, false);
                    const Answers got = answersOf(*t, names);
                    QString differs;
                    for (size_t k = 0; k < want.orders.size() && differs.isEmpty(); ++k) {
                        std::vector<Bookmark> a, b;
                        for (const auto& e : got.orders[k]) a.push_back(e.first);
                        for (const auto& e : want.orders[k]) b.push_back(e.first);
                        if (a != b) differs = QStringLiteral("the order of tag ") + indexTags()[qsizetype(k)].name;
                    }
                    for (qsizetype k = 0; k < names.size() && differs.isEmpty(); ++k)
                        if (got.seeks[size_t(k)] != want.seeks[size_t(k)])
                            differs = QStringLiteral("findKey / keyExists: ") + names[k];
                    reply(differs.isEmpty() ? QStringLiteral("ok") : differs);
                } else {
                    reply(QStringLiteral("unknown command"));
                }
            } catch (const std::exception& e) {
                if (t) t->cancel();
                reply(QStringLiteral("error: ") + QString::fromUtf8(e.what()));
            }
        }
        ::_exit(0);
    }

    pid_t pid_ = -1;
    int to_ = -1;
    FILE* from_ = nullptr;
    QString opened_;
};

// Takes the steps on a copy of the table `base` (whose index file is made current for the copy;
// `withLog`: the copy has a change log, made by an edit of the engine, else none) and checks that
// H's and E's seeks after refresh(), and a new process's open while they hold the table and after
// they closed it, answer as the records do, and that every value the engine or the program stored,
// every deletion mark set or taken back and every memo written is there: an edit H began before the
// others wrote its record keeps their changes of other fields.
void runSequence(const QString& base, const std::vector<Step>& steps, bool withLog) {
    lx::test::TempDir dir;
    const QString dbf = dir.file("Album.dbf");
    for (const char* f : {"Album.dbf", "Album.dbt", "Album.MDX"})
        ASSERT_TRUE(QFile::copy(QFileInfo(base).absolutePath() + '/' + f, dir.file(f)));
    {
        Table t;
        t.open(dbf, OpenMode::Shared, indexTags());
        if (withLog) {
            ASSERT_TRUE(t.gotoBookmark(1));
            t.edit();
            t.setString("LHDAT", QStringLiteral("2020.01.01"));
            t.post();
        }
    }
    if (!withLog) QFile::remove(dir.file("Album.chg"));
    ASSERT_EQ(QFile::exists(dir.file("Album.chg")), withLog);

    const QByteArray head = bytesOf(dbf).left(12);
    const qint64 header = u16(head, 8), length = u16(head, 10);
    auto offsetOf = [&](qint64 rec) { return header + (rec - 1) * length; };
    constexpr Bookmark kEdited = 60;                             // the record of H's edit begun
    std::map<std::pair<Bookmark, std::string>, QString> stored;  // (record, field): the last value written
    std::map<Bookmark, bool> deleted;                            // deletion marks set or taken back
    std::vector<Bookmark> marked;                                // the marks set, in turn
    QStringList names;                                           // every name written, sought at the end
    auto keep = [&](Bookmark rec, const char* field, const QString& value) {
        stored[{rec, field}] = value;
        if (std::strcmp(field, "NEV") == 0) names << value;
    };
    auto engineWrites = [&](Table& t, Bookmark rec, const char* field, const QString& value) {
        if (rec == 0) {
            t.append();
        } else {
            ASSERT_TRUE(t.gotoBookmark(rec));
            t.edit();
        }
        if (std::strcmp(field, "LEIRAS") == 0)
            t.setMemo(field, value);
        else
            t.setString(field, value);
        t.post();
        keep(t.recNo(), field, value);
    };
    auto processWrites = [&](EngineProcess& p, Bookmark rec, const char* field, const QString& value) {
        const QString f = QString::fromLatin1(field);
        const Bookmark r =
            rec == 0 ? p.written({"append", f, value}) : p.written({"edit", QString::number(rec), f, value});
        if (r != 0) keep(r, field, value);
    };
    auto programAppends = [&](const QString& name, bool timeBack) {
        const QByteArray now = bytesOf(dbf);
        const quint32 count = u32(now, 4);
        QByteArray rec = now.mid(offsetOf(3), length);
        rec.replace(1, 25, nevBytes(name));
        QByteArray newCount(4, '\0');
        for (int i = 0; i < 4; ++i) newCount[i] = char(((count + 1) >> (8 * i)) & 0xFF);
        otherProgramWrites(dbf, {{offsetOf(count + 1), rec + '\x1A'}, {4, newCount}}, timeBack);
        names << name;
    };
    auto programKey = [&](Bookmark rec, const QString& name, bool timeBack) {
        otherProgramWrites(dbf, nevBytes(name), offsetOf(rec) + 1, timeBack);
        keep(rec, "NEV", name);
    };
    auto markDeleted = [&](Bookmark rec) {
        deleted[rec] = true;
        marked.push_back(rec);
    };

    std::optional<Table> h(std::in_place);
    std::optional<EngineProcess> e;
    QString begun;  // the value of H's edit begun, until it is posted
    h->open(dbf, OpenMode::Shared, indexTags());
    for (size_t k = 0; k < steps.size(); ++k) {
        const QString n = QString::number(k);
        // Each step works on records of its own, but for those of H's edit begun, which write
        // other fields of its record: the engine's writes and the program's never meet.
        switch (steps[k]) {
        case Step::HRefresh: h->refresh(); break;
        case Step::HEditKey: engineWrites(*h, Bookmark(20 + k), "NEV", "Aab H" + n); break;
        case Step::HEditOther: engineWrites(*h, Bookmark(50 + k), "LHDAT", "2024.01.0" + n); break;
        case Step::HAppend: engineWrites(*h, 0, "NEV", "Aad H" + n); break;
        case Step::HClose: h.reset(); break;
        case Step::EOpen:
            e.emplace(dbf);
            ASSERT_EQ(e->opened(), QStringLiteral("ok"));
            break;
        case Step::EEdit: processWrites(*e, Bookmark(30 + k), "NEV", "Aac E" + n); break;
        case Step::EAppend: processWrites(*e, 0, "NEV", "Aae E" + n); break;
        case Step::EClose: e.reset(); break;
        case Step::PKey:
        case Step::PKeyBack: programKey(Bookmark(10 + k), "Aaa P" + n, steps[k] == Step::PKeyBack); break;
        case Step::PAppend:
        case Step::PAppendBack: programAppends("Aaf P" + n, steps[k] == Step::PAppendBack); break;
        case Step::PDelete:
        case Step::PDeleteBack:
            otherProgramWrites(dbf, "*", offsetOf(40 + qint64(k)), steps[k] == Step::PDeleteBack);
            markDeleted(Bookmark(40 + k));
            break;
        case Step::HBegin:
            ASSERT_TRUE(h->gotoBookmark(kEdited));
            h->edit();
            begun = "2025.01.0" + n;
            h->setString("LHDAT", begun);
            break;
        case Step::HPost:
            h->post();
            keep(kEdited, "LHDAT", begun);
            begun.clear();
            break;
        case Step::PKeyEdited: programKey(kEdited, "Aag P" + n, false); break;
        case Step::EEditEdited: processWrites(*e, kEdited, "NEV", "Aah E" + n); break;
        case Step::HDelete:
            ASSERT_TRUE(h->gotoBookmark(Bookmark(70 + k)));
            h->deleteRecord();
            markDeleted(Bookmark(70 + k));
            break;
        case Step::ERecall: {
            // The last mark set, else a record without one.
            const Bookmark rec = marked.empty() ? 45 : marked.back();
            if (!marked.empty()) marked.pop_back();
            if (e->written({"recall", QString::number(rec)}) == rec) deleted[rec] = false;
            break;
        }
        case Step::EBatch: {
            const QString value = "B" + n;
            const QStringList recs{QString::number(kEdited), QString::number(80 + k), QString::number(81 + k)};
            if (e->written(QStringList{"batch", "AZONOSITO", value} + recs) != 0)
                for (const QString& r : recs) keep(r.toUInt(), "AZONOSITO", value);
            break;
        }
        case Step::HMemo: engineWrites(*h, Bookmark(90 + k), "LEIRAS", "H memója " + n); break;
        case Step::EMemo: processWrites(*e, Bookmark(95 + k), "LEIRAS", "E memója " + n); break;
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    if (h && !begun.isEmpty()) h->cancel();  // an edit begun and never posted is dropped
    // Every tag's order and the seeks of the names written, as the records give them.
    names.removeDuplicates();
    const Answers want = answersFromTheRecords(dbf, names, false);
    auto expectWant = [&](Table& t) { expectAnswers(t, want, names); };
    if (h) {
        SCOPED_TRACE("H after refresh()");
        h->refresh();
        expectWant(*h);
    }
    if (e) {
        SCOPED_TRACE("E after refresh()");
        EXPECT_EQ(e->ask(QStringList{"check"} + names), QStringLiteral("ok"));
    }
    {
        SCOPED_TRACE("a new process while they hold the table");
        expectNextOpenInANewProcess(dbf, expectWant);
    }
    h.reset();
    e.reset();
    SCOPED_TRACE("a new process after they closed it");
    expectNextOpenInANewProcess(dbf, expectWant);
    Table t;
    t.open(dbf, OpenMode::Shared, indexTags());
    t.setShowDeleted(true);
    for (const auto& [at, value] : stored) {
        ASSERT_TRUE(t.gotoBookmark(at.first)) << at.first;
        EXPECT_EQ(t.asString(QString::fromStdString(at.second)), value)
            << "record " << at.first << " lost what was stored in " << at.second;
    }
    for (const auto& [rec, mark] : deleted) {
        ASSERT_TRUE(t.gotoBookmark(rec)) << rec;
        EXPECT_EQ(t.isDeleted(), mark) << "the deletion mark of record " << rec;
    }
}

// The fixed sample of the sequences ctest runs (the i-th of everySequence()): every sequence of up
// to two steps of the holder's writes, the second opener's and the program's in place on a table
// without a change log; every one in which the second opener opens after another program's write
// and then writes; every edit H begins, another step (of E when E opened first), H's post; and
// every 1201st other one.
bool inSample(const std::vector<Step>& steps, bool withLog, size_t i) {
    const bool onlyFirstKinds = std::all_of(steps.begin(), steps.end(), [](Step s) { return s <= Step::PDeleteBack; });
    if (steps.size() <= 2 && !withLog && onlyFirstKinds) return true;
    if (steps.size() == 3 && steps[0] >= Step::PKey && steps[1] == Step::EOpen
        && (steps[2] == Step::EEdit || steps[2] == Step::EAppend))
        return true;
    const size_t begin = steps.size() == 4 && steps[0] == Step::EOpen ? 1 : 0;
    if (steps.size() == begin + 3 && steps[begin] == Step::HBegin && steps[begin + 2] == Step::HPost) return true;
    return i % 1201 == 0;
}

// Every sequence of up to four steps of the holder, a second opener and another program, starting
// with and without a change log. The whole set takes hours; ctest runs a fixed sample of it
// (inSample). LUMIDEX_SHARING_ONLY names one sequence as a failure names it ("without a change log:
// E opens, H closes,"). LUMIDEX_SHARING_SEQUENCES=all runs the whole set, LUMIDEX_SHARING_PART=i/n only the
// i-th of n parts of what is run (scripts/sharing-sequences.sh runs the whole set in parts at once).
TEST(SharingSequences, EverySequenceOfTwoOpenersAndAnotherProgramAnswersAsTheRecords) {
    const bool all = qEnvironmentVariable("LUMIDEX_SHARING_SEQUENCES") == QStringLiteral("all");
    const QString only = qEnvironmentVariable("LUMIDEX_SHARING_ONLY");
    int part = 0, parts = 1;
    if (const QStringList p = qEnvironmentVariable("LUMIDEX_SHARING_PART").split('/'); p.size() == 2) {
        part = p[0].toInt();
        parts = std::max(1, p[1].toInt());
    }
    const std::vector<std::vector<Step>> sequences = everySequence();
    lx::test::TempDir baseDir;
    const QString base = albumWithIndex(baseDir);
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int seen = 0, run = 0, failed = 0;
    for (const bool withLog : {false, true}) {
        for (size_t i = 0; i < sequences.size(); ++i) {
            std::string what = withLog ? "with a change log:" : "without a change log:";
            for (const Step s : sequences[i]) what += std::string(" ") + stepName(s) + ",";
            if (!only.isEmpty() && what != only.toStdString()) continue;
            if (only.isEmpty() && !all && !inSample(sequences[i], withLog, i)) continue;
            if (seen++ % parts != part) continue;
            ++run;
            SCOPED_TRACE(what);
            const int before = result->total_part_count();
            runSequence(base, sequences[i], withLog);
            if (result->total_part_count() != before && ++failed == 10) {
                ADD_FAILURE() << "stopped after 10 sequences that fail";
                return;
            }
        }
    }
    std::printf("%d sequences run, %d failed\n", run, failed);
}

}  // namespace
