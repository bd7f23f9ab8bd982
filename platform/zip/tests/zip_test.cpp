// The zip layer against libzip directly and against Info-ZIP and 7-Zip: names, replacing, AES-256 and
// traditional encryption, damaged and hostile archives, progress.
#include "platform/zip/zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include "tests/support/testsupport.h"

using namespace lx::zip;

namespace {

// An unreadable file gives empty bytes, the same as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone: the calling test is marked as failed but goes on.
// The data reaches the file when f goes out of scope and closes.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Data that deflate does not shrink to nothing, so damage in the middle hits compressed bytes.
QByteArray noise(int size, quint32 seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps by definition, so the same size and seed give the same bytes
        // on each run. A test below counts on this to put a source file back.
        seed = seed * 1103515245u + 12345u;
        // Six random bits plus the code of a blank give 32 to 95: printable, with about a quarter
        // of each byte left for deflate to save.
        b[i] = char((seed >> 16) & 0x3f) + ' ';
    }
    return b;
}

struct ToolRun {
    int exitCode;
    QByteArray out;
};

// Exit code -1 stands for a program that could not start, crashed or ran longer than 60 seconds.
// Error output is merged into `out`, so a failed check can print it.
ToolRun run(const QString& program, const QStringList& args, const QString& dir = {}) {
    QProcess p;
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {-1, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Hidden and special files are included, so that a leftover such as a ".part~" file shows up.
// Sorting by name allows comparison with fixed lists.
QStringList dirFiles(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives each test its own temporary folder with three source files, an empty target folder, and
// the path of an archive that does not exist yet.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        src = tmp.file("src");
        out = tmp.file("out");
        QDir().mkpath(src);
        QDir().mkpath(out);
        // 70000 bytes exceed the 65536-byte buffer of extractAll(), so its read loop has to run
        // more than once. The file without content covers the entry that yields no data at all.
        writeFile(src + "/Album.DBF", noise(70000, 1));
        writeFile(src + "/T_Kamera.DBT", noise(3000, 2));
        writeFile(src + "/empty.MDX", QByteArray());
        files = {src + "/Album.DBF", src + "/T_Kamera.DBT", src + "/empty.MDX"};
        archive = tmp.file("ment.zip");
    }
    lx::test::TempDir tmp;
    QString src, out, archive;
    QStringList files;
};

TEST_F(ZipTest, AddsBareNamesThatUnzipListsAndRoundTrips) {
    Result r = addFiles(archive, files, {});
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(r.count, 3);
    // -Z1 prints one stored name per line, which shows that no folder part went into the archive.
    ToolRun list = run("unzip", {"-Z1", archive});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts),
              QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"}));
    EXPECT_EQ(run("unzip", {"-tq", archive}).exitCode, 0);
    for (const Entry& e : listEntries(archive)) EXPECT_FALSE(e.encrypted) << e.name.toStdString();

    Result x = extractAll(archive, out, {});
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.count, 3);
    EXPECT_EQ(dirFiles(out), QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"}));
    for (const QString& f : files) EXPECT_EQ(readAll(f), readAll(out + "/" + QFileInfo(f).fileName()));
}

TEST_F(ZipTest, AddingToAnArchiveReplacesEntriesOfTheSameName) {
    ASSERT_TRUE(addFiles(archive, files, {}).ok());
    writeFile(src + "/Album.DBF", "uj tartalom");
    writeFile(src + "/Uj.DBF", "masik");
    ASSERT_TRUE(addFiles(archive, {src + "/Album.DBF", src + "/Uj.DBF"}, {}).ok());
    QStringList names;
    for (const Entry& e : listEntries(archive)) names << e.name;
    // The order inside the archive is not part of the check. sort() goes by character code, so the
    // capitals come before "empty.MDX".
    names.sort();
    EXPECT_EQ(names, QStringList({"Album.DBF", "T_Kamera.DBT", "Uj.DBF", "empty.MDX"}));
    ASSERT_TRUE(extractAll(archive, out, {}).ok());
    EXPECT_EQ(readAll(out + "/Album.DBF"), QByteArray("uj tartalom"));
}

TEST_F(ZipTest, AFailedAddLeavesTheArchiveAsItWas) {
    ASSERT_TRUE(addFiles(archive, files, {}).ok());
    const QByteArray before = readAll(archive);
    // The good path comes first and the missing one second. addFiles() checks all paths before it
    // opens the archive, so not even Album.DBF is added and the bytes stay equal.
    Result r = addFiles(archive, {src + "/Album.DBF", src + "/nincs.DBF"}, {});
    EXPECT_EQ(r.error, Error::NoSuchFile);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(readAll(archive), before);
}

TEST_F(ZipTest, ProtectedArchiveIsAes256OnEveryEntryAndOpensOnlyWithThePassword) {
    // "jelszó" in Windows-1250: the ó is one byte, 0xF3.
    const QByteArray password("jelsz\xf3", 6);
    ASSERT_TRUE(addFiles(archive, files, password).ok());
    const QList<Entry> entries = listEntries(archive);
    ASSERT_EQ(entries.size(), 3);
    for (const Entry& e : entries) EXPECT_EQ(e.encryptionMethod, ZIP_EM_AES_256) << e.name.toStdString();
    EXPECT_FALSE(readAll(archive).contains(password));

    // 7-Zip with the password (given as a file-list free argument; it takes the bytes as typed).
    const QString sevenOut = tmp.file("seven");
    ToolRun bad = run("7z", {"x", "-y", "-pnemjo", "-o" + sevenOut, archive});
    EXPECT_NE(bad.exitCode, 0);
    ToolRun noPw = run("7z", {"t", "-p", archive});
    EXPECT_NE(noPw.exitCode, 0);
    // 7-Zip turns a command-line password into UTF-16 and then UTF-8 bytes; the byte test of the
    // Windows-1250 text is the extraction below, 7-Zip's check uses an ASCII password.
    const QString asciiArchive = tmp.file("ascii.zip");
    ASSERT_TRUE(addFiles(asciiArchive, files, "Titok42").ok());
    ToolRun good = run("7z", {"x", "-y", "-pTitok42", "-o" + sevenOut, asciiArchive});
    ASSERT_EQ(good.exitCode, 0) << good.out.toStdString();
    EXPECT_EQ(readAll(sevenOut + "/Album.DBF"), readAll(src + "/Album.DBF"));

    // "jelszo" differs from the password in its last byte alone, 0x6F in place of 0xF3, so a
    // conversion that loses the accent would show up here.
    EXPECT_EQ(extractAll(archive, out, "jelszo").error, Error::WrongPassword);
    EXPECT_EQ(extractAll(archive, out, {}).error, Error::WrongPassword);
    // The refused attempts must leave nothing in the target folder, not even a temporary file.
    EXPECT_TRUE(dirFiles(out).isEmpty());
    Result x = extractAll(archive, out, password);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(readAll(out + "/T_Kamera.DBT"), readAll(src + "/T_Kamera.DBT"));
}

// Adding onto an archive written with another password (or none): what extractAll() with this run's
// password would refuse is never left behind. Entries the add does not replace are kept while they
// read with the new password; otherwise the archive is written anew with the added files alone.
// An add with a password leaves no entry in the clear, and no add leaves an entry its password cannot
// open: entries it keeps that open are kept (those in the clear encrypted with the password), the
// others are left out.
TEST_F(ZipTest, AddingWithAnotherPasswordNeverLeavesAnArchiveItsExtractRefuses) {
    struct Case {
        const char* what;
        const char* before;  // password of the existing archive ("" none; "zip:" Info-ZIP's traditional)
        const char* now;
        bool replaceAll;  // the add names every entry of the existing archive
        bool rewritten;
        bool keeps;  // the entries the add does not name stay
    };
    // In "AES to another password" only T_Kamera.DBT is added, so Album.DBF and empty.MDX are
    // locked out and dropped. In "AES to none, every entry replaced" the old entries are not read
    // at all, so nothing is locked out. In "none to a password" the two kept entries open and are
    // encrypted.
    const Case cases[] = {
        {"AES to another password", "A", "B", false, true, false},
        {"AES to none", "A", "", false, true, false},
        {"AES to none, every entry replaced", "A", "", true, false, true},
        {"AES to the same password", "A", "A", false, false, true},
        {"none to a password", "", "A", false, true, true},
        {"traditional to the same password", "zip:regi", "regi", false, false, true},
        {"traditional to another password", "zip:regi", "rossz", false, true, false},
    };
    for (const Case& c : cases) {
        const QString target = tmp.file(QStringLiteral("case.zip"));
        // Each case starts without an archive; otherwise the add would merge into the entries of
        // the case before.
        QFile::remove(target);
        const QByteArray before(c.before);
        // -j makes the zip tool store bare names as addFiles() does, and mid(4) cuts off "zip:" to
        // leave the password.
        if (before.startsWith("zip:"))
            ASSERT_EQ(
                run("zip", {"-q", "-j", "-P", QString::fromLatin1(before.mid(4)), target, files[0], files[1], files[2]})
                    .exitCode,
                0);
        else
            ASSERT_TRUE(addFiles(target, files, before).ok()) << c.what;
        // The content changes, so that the check after extracting can tell the added entry from
        // the old one.
        writeFile(src + "/T_Kamera.DBT", "uj");
        const QStringList added = c.replaceAll ? files : QStringList{src + "/T_Kamera.DBT"};
        const Result r = addFiles(target, added, c.now);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.detail.toStdString();
        EXPECT_EQ(r.rewritten, c.rewritten) << c.what;
        // An add reports lockedOut when entries were dropped for their password. "none to a
        // password" rewrites but keeps its entries, so it expects false.
        EXPECT_EQ(r.lockedOut, c.rewritten && !c.keeps) << c.what;
        EXPECT_TRUE(r.damaged.isEmpty()) << c.what;
        QStringList names;
        for (const Entry& e : listEntries(target)) {
            names << e.name;
            EXPECT_EQ(e.encrypted, !QByteArray(c.now).isEmpty()) << c.what << ": " << e.name.toStdString();
        }
        names.sort();
        EXPECT_EQ(names,
                  c.keeps ? QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"}) : QStringList{"T_Kamera.DBT"})
            << c.what;
        // Files extracted in the case before would otherwise stand in for ones this archive lacks.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const Result x = extractAll(target, out, c.now);
        ASSERT_TRUE(x.ok()) << c.what << ": " << x.detail.toStdString();
        EXPECT_EQ(readAll(out + "/T_Kamera.DBT"), QByteArray("uj")) << c.what;
        if (c.keeps) {
            EXPECT_EQ(readAll(out + "/Album.DBF"), readAll(src + "/Album.DBF")) << c.what;
        }
        // noise() with the size and seed used in SetUp() gives back the original, which the next
        // case packs as files[1].
        writeFile(src + "/T_Kamera.DBT", noise(3000, 2));
    }
}

// An entry in the clear that an add keeps is read to its end: one that fails its CRC is left out and
// named, so that the archive restores; the sound ones are kept (under the password when there is one).
TEST_F(ZipTest, ADamagedEntryInTheClearIsLeftOutAndNamed) {
    struct Case {
        const char* what;
        const char* before;  // password of the other entries of the existing archive
        const char* now;
    };
    const Case cases[] = {
        {"none to a password", "", "A"}, {"a password to the same", "A", "A"}, {"none to none", "", ""}};
    // The marker of 17 characters lets the test find this body among the bytes of the archive;
    // with the noise it is 417 bytes long.
    const QByteArray body = QByteArray("SERULT-BEJEGYZES-") + noise(400, 7);
    for (const Case& c : cases) {
        const QString target = tmp.file(QStringLiteral("case.zip"));
        QFile::remove(target);
        // files[1] is held back to be the file the later add brings in, so the entries packed here
        // are all ones that add has to judge.
        ASSERT_TRUE(addFiles(target, {files[0], files[2]}, c.before).ok()) << c.what;
        {
            // An entry stored as it is and without encryption, whose bytes the test then changes.
            int err = 0;
            zip_t* z = zip_open(QFile::encodeName(target).constData(), 0, &err);
            ASSERT_NE(z, nullptr);
            // zip_source_buffer() does not copy the data, so body must stay alive until
            // zip_close(), which is when it is read.
            const zip_int64_t i =
                zip_file_add(z, "0000009.jpg", zip_source_buffer(z, body.constData(), zip_uint64_t(body.size()), 0), 0);
            ASSERT_GE(i, 0);
            ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
            ASSERT_EQ(zip_close(z), 0);
        }
        QByteArray bytes = readAll(target);
        const qsizetype at = bytes.indexOf("SERULT-BEJEGYZES-");
        ASSERT_GE(at, 0) << c.what;
        // Offset 100 is past the marker and inside the noise. One bit changes and the length does
        // not, so the CRC alone can tell.
        bytes[at + 100] = char(bytes[at + 100] ^ 0x01);
        writeFile(target, bytes);
        // Shows that the damage is noticed before the add. Sound entries extracted ahead of the
        // damaged one stay in `out`, which is why the folder is emptied further down.
        ASSERT_EQ(extractAll(target, out, c.before).error, Error::Damaged) << c.what;

        const Result r = addFiles(target, {files[1]}, c.now);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.detail.toStdString();
        EXPECT_EQ(r.damaged, QStringList{"0000009.jpg"}) << c.what;
        // Leaving out a damaged entry does not count as rewriting. Only the first case, where
        // entries in the clear get a password, expects true.
        EXPECT_EQ(r.rewritten, QByteArray(c.before).isEmpty() && !QByteArray(c.now).isEmpty()) << c.what;
        QStringList names;
        for (const Entry& e : listEntries(target)) {
            names << e.name;
            EXPECT_EQ(e.encrypted, !QByteArray(c.now).isEmpty()) << c.what << ": " << e.name.toStdString();
        }
        names.sort();
        EXPECT_EQ(names, QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"})) << c.what;
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        ASSERT_TRUE(extractAll(target, out, c.now).ok()) << c.what;
        EXPECT_EQ(readAll(out + "/Album.DBF"), readAll(files[0])) << c.what;
    }
}

TEST_F(ZipTest, ExtractsTraditionalPkwareArchivesOfInfoZip) {
    ASSERT_EQ(run("zip", {"-q", "-9", "-j", "-P", "regi", archive, files[0], files[1]}).exitCode, 0);
    for (const Entry& e : listEntries(archive)) EXPECT_EQ(e.encryptionMethod, ZIP_EM_TRAD_PKWARE);
    // The traditional scheme checks one byte, so about one wrong password in 256 gets past it and
    // fails at the data instead. Both answers are accepted.
    Error wrong = extractAll(archive, out, "rossz").error;
    EXPECT_TRUE(wrong == Error::WrongPassword || wrong == Error::Damaged);
    EXPECT_EQ(extractAll(archive, out, {}).error, Error::WrongPassword);
    EXPECT_TRUE(dirFiles(out).isEmpty());
    Result x = extractAll(archive, out, "regi");
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.count, 2);
    EXPECT_EQ(readAll(out + "/Album.DBF"), readAll(files[0]));
}

TEST_F(ZipTest, DamagedArchivesAreToldApartAndLeaveNoPartialFile) {
    ASSERT_TRUE(addFiles(archive, {files[0]}, {}).ok());
    const QByteArray whole = readAll(archive);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray flipped = whole;
    flipped[200] = char(flipped[200] ^ 0x10);  // inside the compressed data of the one entry
    // The halved archive has lost the central directory, which a zip keeps at its end. The last
    // case begins with the letters PK but has no directory either.
    const Case cases[] = {
        {"truncated", whole.left(whole.size() / 2)},
        {"bit flipped", flipped},
        {"not a zip", QByteArray("PK nincs ilyen")},
    };
    for (const Case& c : cases) {
        const QString bad = tmp.file("bad.zip");
        writeFile(bad, c.bytes);
        Result r = extractAll(bad, out, {});
        EXPECT_EQ(r.error, Error::Damaged) << c.what;
        EXPECT_TRUE(dirFiles(out).isEmpty()) << c.what;
    }
    EXPECT_EQ(extractAll(tmp.file("nincs.zip"), out, {}).error, Error::NoSuchFile);
    // extractAll() does not create the target folder, so opening its first temporary file fails
    // and gives Io.
    EXPECT_EQ(extractAll(archive, tmp.file("nincs-ilyen-mappa"), {}).error, Error::Io);
}

TEST_F(ZipTest, AesArchiveWithAFlippedBitIsDamagedNotAWrongPassword) {
    ASSERT_TRUE(addFiles(archive, {files[0]}, "Titok42").ok());
    QByteArray bytes = readAll(archive);
    // Byte 300 lies past the header, the salt and the password verifier, within the encrypted
    // data. The password is therefore accepted, and the authentication code at the end of the
    // entry finds the change.
    bytes[300] = char(bytes[300] ^ 0x01);
    writeFile(archive, bytes);
    EXPECT_EQ(extractAll(archive, out, "Titok42").error, Error::Damaged);
    EXPECT_TRUE(dirFiles(out).isEmpty());
}

TEST(ZipNames, OnlyBareFileNamesAreAccepted) {
    for (const char* ok : {"Album.DBF", "0042_Foto.mdx", "1234567_s.jpg", "a..b" /* refused too */})
        EXPECT_EQ(isBareName(ok), QString(ok) != "a..b") << ok;
    // Backslashes and drive letters are ordinary characters in a Linux file name, but they are
    // refused here all the same.
    for (const char* bad : {"", ".", "..", "../x", "x/../../y", "/etc/passwd", "sub/Album.DBF", "sub\\Album.DBF",
                            "C:Album.DBF", "c:\\x", "..\\x"})
        EXPECT_FALSE(isBareName(bad)) << bad;
}

TEST_F(ZipTest, HostileNamesRefuseTheWholeArchiveDirectoriesAndLinksAreSkipped) {
    // Writes the archive with libzip directly, because addFiles() takes its names from real files
    // and could not produce these. Kind 1 marks a symbolic link, and a name ending in "/" becomes
    // a folder.
    auto make = [&](const QString& path, const std::vector<std::pair<QByteArray, int>>& entries) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, kind] : entries) {
            static const char body[] = "tartalom";
            zip_source_t* s = zip_source_buffer(z, body, sizeof body - 1, 0);
            zip_int64_t i = name.endsWith('/') ? zip_dir_add(z, name.constData(), 0)
                                               : zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW);
            // The source is created for each name, but a folder entry takes none, so it is freed
            // here. For a file, zip_file_add() has taken it over and it must not be freed.
            if (name.endsWith('/')) zip_source_free(s);
            ASSERT_GE(i, 0) << name.constData();
            // The Unix file mode goes into the upper 16 bits, where listEntries() looks for the
            // link type.
            if (kind == 1)
                zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        }
        ASSERT_EQ(zip_close(z), 0);
    };
    const char* hostile[] = {"../kint.txt", "/tmp/kint.txt", "C:kint.txt", "al/kint.txt", "al\\kint.txt"};
    for (const char* name : hostile) {
        const QString path = tmp.file("rossz.zip");
        // The sound entry comes first, so an extraction that checked names only as it wrote would
        // leave Album.DBF in `out` and fail the test.
        make(path, {{"Album.DBF", 0}, {name, 0}});
        Result r = extractAll(path, out, {});
        EXPECT_EQ(r.error, Error::UnsafeName) << name;
        EXPECT_EQ(r.detail, QString::fromUtf8(name));
        EXPECT_TRUE(dirFiles(out).isEmpty()) << name;
    }
    // Seen from `out`, "../kint.txt" would land here, in the parent folder.
    EXPECT_FALSE(QFile::exists(tmp.file("kint.txt")));

    const QString mixed = tmp.file("vegyes.zip");
    make(mixed, {{"mappa/", 0}, {"link.DBF", 1}, {"Album.DBF", 0}});
    Result r = extractAll(mixed, out, {});
    ASSERT_TRUE(r.ok());
    // The folder and the link are neither errors nor counted as extracted.
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(dirFiles(out), QStringList({"Album.DBF"}));
    EXPECT_TRUE(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ZipTest, ProgressReportsEveryItemAndTheWholeUpTo100) {
    // Both runs expect the same sizes, so the progress must count the content and not the
    // encrypted bytes.
    for (bool protectedRun : {false, true}) {
        const QByteArray pw = protectedRun ? QByteArray("Titok42") : QByteArray();
        QFile::remove(archive);
        QMap<QString, QList<int>> items;
        QList<int> totals;
        // A value no size can have, so a callback that never ran is noticed.
        qint64 totalSize = -1;
        Progress p;
        p.item = [&](const QString& name, qint64, int pc) { items[name] << pc; };
        p.total = [&](qint64 size, int pc) {
            totalSize = size;
            totals << pc;
        };
        ASSERT_TRUE(addFiles(archive, files, pw, p).ok());
        EXPECT_EQ(items.keys(), QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"}));
        for (const QList<int>& l : items) {
            EXPECT_EQ(l.last(), 100);
            EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
        }
        // 70000 + 3000 + 0, the sizes written in SetUp().
        EXPECT_EQ(totalSize, 73000);
        EXPECT_EQ(totals.last(), 100);
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));

        // The same callbacks serve the extraction. Without clearing, its first low percentage
        // would follow the 100 of the add and break the check for rising values.
        items.clear();
        totals.clear();
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        ASSERT_TRUE(extractAll(archive, out, pw, p).ok());
        EXPECT_EQ(items.keys(), QStringList({"Album.DBF", "T_Kamera.DBT", "empty.MDX"}));
        for (const QList<int>& l : items) EXPECT_EQ(l.last(), 100);
        EXPECT_EQ(totals.last(), 100);
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    }
}

}  // namespace
