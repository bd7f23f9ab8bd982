// Backup and restore runs on the catalogue fixture: archive names and contents, protection, the log
// rows, and restores that must change nothing (wrong password, damage, hostile or protected names,
// a table held by another program).
#include "maintenance/backup.h"

#include "common/fileutil.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "maintenance/restoreswap.h"
#include "platform/dataset/table.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace lx::maintenance;

namespace {

using lx::test::readAll;
using lx::test::writeFile;

// Every file under a folder (relative path -> hash), change logs left out.
QMap<QString, QString> hashes(const QString& root) {
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QStringLiteral(".chg"), Qt::CaseInsensitive)) continue;
        out.insert(
            QDir(root).relativeFilePath(p),
            QString::fromLatin1(QCryptographicHash::hash(readAll(p), QCryptographicHash::Sha256).toHex().left(16)));
    }
    return out;
}

QStringList unzipList(const QString& archive) {
    QProcess p;
    p.start("unzip", {"-Z1", archive});
    p.waitForFinished();
    QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    l.sort();
    return l;
}

TEST(BackupNaming, ChosenNamesAndAlbumArchives) {
    struct Case {
        const char *chosen, *name, *type, *album;
    };
    const Case cases[] = {
        {"/m/heti", "/m/heti.zip", "ZIP állomány.", "/m/heti_0042.zip"},
        {"/m/heti.rar", "/m/heti.rar", "RAR állomány.", "/m/heti_0042.rar"},
        {"/m/ment.2024.zip", "/m/ment.2024.zip", "ZIP állomány.", "/m/ment.2024_0042.zip"},
        {"   ", "", "", ""},
    };
    for (const Case& c : cases) {
        ArchiveChoice a = chooseArchive(c.chosen);
        EXPECT_EQ(a.name, QString::fromUtf8(c.name)) << c.chosen;
        EXPECT_EQ(a.type, QString::fromUtf8(c.type)) << c.chosen;
        if (!a.name.isEmpty()) {
            EXPECT_EQ(albumArchivePath(a.name, "0042"), QString::fromUtf8(c.album));
        }
    }
    for (const char* n : {"Config.DBF", "config.mdx", "M_naplo.DBF", "m_NAPLO.mdx"})
        EXPECT_TRUE(isProtectedDataFile(n)) << n;
    EXPECT_FALSE(isProtectedDataFile("Album.DBF"));
}

// Today's table files of the main archive in today's order: the fixed tables' (the configuration and
// the backup log never archived), then the suffixes of each album's. A table added to the schema adds
// its own files; these stay as they are, so that every archive made so far restores as before. The
// files are looked up without regard to letter case and archived under the names they have on disk.
const char* const kFixedFiles = R"(
Album.DBF
Album.DBT
Album.MDX
Cimtar.DBF
Cimtar.DBT
Cimtar.MDX
Cimtar_Tmp.DBF
Cimtar_Tmp.DBT
Foto_eexifiptc_tmp.DBF
Foto_eexifiptc_tmp.MDX
Foto_hatter_tmp.DBF
Foto_hatter_tmp.MDX
Foto_hvilleszk_tmp.DBF
Foto_hvilleszk_tmp.MDX
Foto_kateg_tmp.DBF
Foto_kateg_tmp.MDX
Foto_kszo_tmp.DBF
Foto_kszo_tmp.MDX
Foto_modell_tmp.DBF
Foto_modell_tmp.MDX
Foto_szerkmuv_tmp.DBF
Foto_szerkmuv_tmp.MDX
Foto_szuro_tmp.DBF
Foto_szuro_tmp.MDX
Hinapl.DBF
Hinapl.DBT
Hinapl.MDX
Irsz.DBF
Irsz.MDX
Nevn.DBF
Nevn.MDX
Orsz.dbf
Orsz.MDX
Stat_tmp.DBF
Stat_tmp.MDX
Tmp.DBF
Tmp.MDX
T_Ctip.dbf
T_Ctip.MDX
T_Egyebvil.DBF
T_Egyebvil.DBT
T_Egyebvil.MDX
T_Esem.dbf
T_Esem.DBT
T_Esem.MDX
T_Esem_tip.dbf
T_Esem_tip.MDX
T_Fenykepmod.dbf
T_Fenykepmod.MDX
T_Fenymermod.dbf
T_Fenymermod.MDX
T_Fokuszmod.dbf
T_Fokuszmod.MDX
T_Kamera.DBF
T_Kamera.DBT
T_Kamera.MDX
T_Mufenyl.DBF
T_Mufenyl.DBT
T_Mufenyl.MDX
T_Optika.DBF
T_Optika.DBT
T_Optika.MDX
T_Rvaku.dbf
T_Rvaku.DBT
T_Rvaku.MDX
T_Svaku.dbf
T_Svaku.DBT
T_Svaku.MDX
T_Szinter.dbf
T_Szinter.MDX
T_Szprogr.DBF
T_Szprogr.MDX
T_Szuro.dbf
T_Szuro.MDX
T_Tema.dbf
T_Tema.MDX
T_Tip.dbf
T_Tip.MDX
T_Vakuzmod.dbf
T_Vakuzmod.MDX
)";
const char* const kAlbumSuffixes = R"(
_Foto.DBF
_Foto.DBT
_Foto.mdx
_Foto_eexifiptc.DBF
_Foto_eexifiptc.MDX
_Foto_hatter.DBF
_Foto_hatter.MDX
_Foto_hvilleszk.DBF
_Foto_hvilleszk.MDX
_Foto_kateg.DBF
_Foto_kateg.MDX
_Foto_kszo.DBF
_Foto_kszo.MDX
_Foto_modell.DBF
_Foto_modell.MDX
_Foto_szerkmuv.DBF
_Foto_szerkmuv.MDX
_Foto_szuro.DBF
_Foto_szuro.MDX
)";

// The names of `listed` that `today` holds, in the order of `listed`, in lower case.
QStringList todaysOf(const QStringList& listed, const QStringList& today) {
    QStringList r;
    for (const QString& n : listed)
        if (today.contains(n, Qt::CaseInsensitive)) r << n.toLower();
    return r;
}

TEST(BackupNaming, TodaysTablesKeepTheirFileNamesAndOrderInTheArchive) {
    const QStringList fixed = QString::fromLatin1(kFixedFiles).split('\n', Qt::SkipEmptyParts);
    const QStringList album = QString::fromLatin1(kAlbumSuffixes).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(fixed.size(), 80);
    ASSERT_EQ(album.size(), 19);
    EXPECT_EQ(todaysOf(fixedArchiveNames(), fixed), QString(fixed.join('\n')).toLower().split('\n'));
    EXPECT_EQ(todaysOf(albumFileSuffixes(), album), QString(album.join('\n')).toLower().split('\n'));
    // The list of a backup: every album's files first, then the fixed tables'.
    lx::test::TempDir d;
    for (const QString& n : fixed + QStringList{"0007" + album[0], "0007" + album[3]})
        writeFile(d.path() + '/' + n, "x");
    QStringList names;
    for (const QString& p : backupFileList(d.path(), {"0007"})) names << QFileInfo(p).fileName();
    EXPECT_EQ(names, QStringList({"0007" + album[0], "0007" + album[3]}) + fixed);
}

class BackupTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", "Nyár", {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}}});
        writeFile(dir + "/0042/0000001.jpg", QByteArray(5000, 'p'));
        writeFile(dir + "/0042/0000001_s.jpg", QByteArray(900, 's'));
        addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D70"}}});
        out = archiveDir.path();
        archive = out + "/ment.zip";
    }
    RunOptions opts(bool protect = false, const QString& pw = {}) {
        RunOptions o;
        o.archive = archive;
        o.protect = protect;
        o.password = pw;
        o.confirmation = pw;
        return o;
    }
    qint64 logRows() {
        lx::Table& log = *data().tbl_M_naplo;
        log.refresh();
        return log.recordCount();
    }
    // Data files that a restore may touch (the configuration and log tables change on their own).
    QMap<QString, QString> dataHashes() {
        QMap<QString, QString> h = hashes(dir);
        for (auto it = h.begin(); it != h.end();)
            it = isProtectedDataFile(QFileInfo(it.key()).fileName()) ? h.erase(it) : std::next(it);
        return h;
    }
    lx::test::TempDir archiveDir;
    QString out, archive;
};

TEST_F(BackupTest, BackupArchivesExactlyTheExistingTableFilesAndTheAlbumPictures) {
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect("Adatállományok tömörítése megtörtént")
        .expect("0042 album nézőképeinek tömörítése megtörtént !!! 2 állomány")
        .expect("Adatállományok és nézőképek tömörítése megtörtént");
    RunOutcome r = runBackup(data(), opts());
    ASSERT_TRUE(r.completed);
    EXPECT_FALSE(r.failed);

    // Every file of every table of the schema (table, memo and index file; album 0042's tables by
    // their suffix), as the data directory names it, but the configuration and the backup log.
    QStringList expected;
    const QStringList present = QDir(dir).entryList(QDir::Files);
    for (const lx::data::TableSchema& t : lx::data::catalogTables()) {
        const QString file = t.kind == lx::data::TableKind::Album ? "0042" + t.fileName : t.fileName;
        const QString stem = file.left(file.lastIndexOf('.'));
        if (stem.compare("Config", Qt::CaseInsensitive) == 0 || stem.compare("M_naplo", Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& n : present)
            for (const char* ext : {".dbf", ".dbt", ".mdx"})
                if (n.compare(stem + ext, Qt::CaseInsensitive) == 0) expected << n;
    }
    expected.sort();
    ASSERT_GE(expected.size(), 80 + 19);
    EXPECT_EQ(unzipList(archive), expected);
    EXPECT_FALSE(unzipList(archive)
                     .filter(QRegularExpression("^(Config|M_naplo)\\.", QRegularExpression::CaseInsensitiveOption))
                     .size());
    EXPECT_EQ(unzipList(out + "/ment_0042.zip"), QStringList({"0000001.jpg", "0000001_s.jpg"}));
    EXPECT_EQ(r.totalSize, QFileInfo(archive).size() + QFileInfo(out + "/ment_0042.zip").size());

    lx::Table& log = *data().tbl_M_naplo;
    log.refresh();
    log.last();
    EXPECT_EQ(log.fieldByName("MUC").asString(), "Mentés készítése");
    EXPECT_EQ(log.fieldByName("CFALL").asString(), archive);
    EXPECT_EQ(log.fieldByName("MERET").asInteger(), r.totalSize);
    EXPECT_FALSE(log.fieldByName("VEDELEM").asBoolean());
    EXPECT_EQ(log.fieldByName("EREDM").asString(), QString::number(r.files) + " állomány tömörítve !");
    // The tables are open again.
    EXPECT_TRUE(data().tbl_T_Kamera->active());
    EXPECT_TRUE(data().tbl_Album->active());
}

TEST_F(BackupTest, AFailedAddShowsNoSuccessAndItsLogRowTellsTheFailure) {
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "Hiba lépett fel tömörítés közben !!!")
        .expect(lx::MsgKind::Error, "Hiba lépett fel tömörítés közben !!!");
    RunOptions o = opts();
    // A folder that does not exist, its name holding control characters.
    o.archive = out + QStringLiteral("/nincs-ilyen-mappa\u0001\u0090/ment.zip");
    RunOutcome r = runBackup(data(), o);
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.files, 0);
    lx::Table& log = *data().tbl_M_naplo;
    log.refresh();
    log.last();
    EXPECT_TRUE(log.fieldByName("EREDM").asString().startsWith("Hiba lépett fel tömörítés közben !!!"));
    EXPECT_EQ(log.fieldByName("MERET").asInteger(), 0);
    EXPECT_EQ(log.fieldByName("CFALL").asString(), out
                                                       + "/nincs-ilyen-mappa?"
                                                         "?/ment.zip");  // a name entering
    EXPECT_TRUE(data().tbl_T_Kamera->active());
}

TEST_F(BackupTest, AnAlbumWithoutPicturesGetsNoArchive) {
    makeAlbum("0043", "Üres");
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect("Adatállományok tömörítése").expect("0042 album").expect("összesen");
    ASSERT_TRUE(runBackup(data(), opts()).completed);
    EXPECT_TRUE(QFile::exists(out + "/ment_0042.zip"));
    EXPECT_FALSE(QFile::exists(out + "/ment_0043.zip"));
    EXPECT_EQ(unzipList(archive).filter("0043_").size(), 19);  // its tables are in the main archive
}

TEST_F(BackupTest, AnAlbumIdentifierThatIsNotFourDigitsNeverBecomesAPath) {
    addRows("Album", {{{"NEV", "Rossz"}, {"AZONOSITO", "../0"}}});
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("Adatállományok tömörítése").expect("0042 album").expect("összesen");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    EXPECT_EQ(unzipList(archive).filter("../").size(), 0);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("Visszaállítva").expect("Album: 0042.").expect("visszaállítása megtörtént");
        ASSERT_TRUE(runRestore(data(), opts()).completed);
    }
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(BackupTest, PasswordEntriesAreCheckedBeforeAnythingIsWritten) {
    data();
    struct Case {
        const char *pw, *confirm, *message;
    };
    const Case cases[] = {
        {"  ", "  ", "kötelezően megadandó"},
        {"titok", "", "kötelezően megadandó"},
        {"titok", "titok ", "nem egyezik meg"},
    };
    for (const Case& c : cases) {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, QString::fromUtf8(c.message));
        RunOptions o = opts(true, c.pw);
        o.confirmation = c.confirm;
        EXPECT_FALSE(runBackup(data(), o).completed);
    }
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_EQ(logRows(), 0);
}

// Points HOME at an empty folder of its own for as long as it lives.
class TemporaryHome {
public:
    TemporaryHome() : previous_(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(dir_.path())); }
    ~TemporaryHome() { qputenv("HOME", previous_); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    QString path() const { return dir_.path(); }

private:
    lx::test::TempDir dir_;
    QByteArray previous_;
};

TEST_F(BackupTest, ProtectedBackupIsAesEverywhereAndThePasswordIsStoredNowhere) {
    data();
    // Whatever the run leaves in the user's home folder lands in this one and is read below.
    const TemporaryHome home;
    const QString pw = " Jelszó7 ";  // trimmed: "Jelszó7"
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts(true, pw)).completed);
    }
    for (const QString& a : {archive, QString(out + "/ment_0042.zip")})
        for (const lx::zip::Entry& e : lx::zip::listEntries(a))
            EXPECT_EQ(e.encryptionMethod, ZIP_EM_AES_256) << e.name.toStdString();
    const QByteArray bytes = archivePassword(pw);
    EXPECT_EQ(bytes, QByteArray("Jelsz\xf3"
                                "7"));
    EXPECT_EQ(QDir::homePath(), home.path());
    for (const QString& root : {dir, out, home.path()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QByteArray content = readAll(p);
            EXPECT_FALSE(content.contains(bytes)) << p.toStdString();
            EXPECT_FALSE(content.contains(pw.trimmed().toUtf8())) << p.toStdString();
        }
    }
    lx::Table& log = *data().tbl_M_naplo;
    log.refresh();
    log.last();
    EXPECT_TRUE(log.fieldByName("VEDELEM").asBoolean());
}

TEST_F(BackupTest, RestoreRoundTripIsByteIdenticalAndKeepsConfigAndLog) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts(true, "titok")).completed);
    }
    // What the archive holds, by file name.
    lx::test::TempDir check;
    ASSERT_TRUE(lx::zip::extractAll(archive, check.path(), "titok").ok());
    const QMap<QString, QString> archived = hashes(check.path());

    // Changes after the backup: a new camera, a changed picture, a file name in another letter case.
    addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    writeFile(dir + "/0042/0000001.jpg", "mas");
    const QByteArray configBefore = readAll(dir + "/Config.DBF");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("Visszaállítva").expect("nézőkép állomány !  Album: 0042.").expect("visszaállítása megtörtént");
        RunOutcome r = runRestore(data(), opts(true, "titok"));
        ASSERT_TRUE(r.completed);
        EXPECT_FALSE(r.failed);
    }
    for (auto it = archived.begin(); it != archived.end(); ++it) {
        // An index file is written anew for the restored table file: its header page names the
        // table file it was written for. Its tags and keys are those archived.
        if (it.key().endsWith(QStringLiteral(".MDX"), Qt::CaseInsensitive)) {
            EXPECT_EQ(readAll(dir + "/" + it.key()).mid(512), readAll(check.path() + "/" + it.key()).mid(512))
                << it.key().toStdString();
            continue;
        }
        const QMap<QString, QString> now = hashes(dir);
        EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(readAll(dir + "/0042/0000001.jpg"), QByteArray(5000, 'p'));
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70"}));
    EXPECT_EQ(readAll(dir + "/Config.DBF"), configBefore);
    EXPECT_TRUE(QDir(dir).entryList({".visszaallitas-*", ".regi-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_EQ(logRows(), 2);
    data().tbl_T_Kamera->first();
    EXPECT_EQ(data().tbl_T_Kamera->recordCount(), 1);
}

TEST_F(BackupTest, ARestoredFileReplacesTheExistingOneWhateverItsLetterCase) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    const QStringList kamera = QDir(dir).entryList({"t_kamera.dbf"}, QDir::Files);
    ASSERT_EQ(kamera.size(), 1);
    {
        DataTablesPause pause(data());
        pause.close();
        ASSERT_TRUE(QFile::rename(dir + "/" + kamera[0], dir + "/t_kamera.dbf"));
    }
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runRestore(data(), opts()).completed);
    }
    EXPECT_EQ(QDir(dir).entryList({"t_kamera.dbf"}, QDir::Files).size(), 1);
}

TEST_F(BackupTest, AZipPasswordArchiveOfInfoZipRestores) {
    data();
    const QString source = archiveDir.path() + "/src";
    QDir().mkpath(source);
    const QString kamera = dir + "/" + QDir(dir).entryList({"t_kamera.dbf"}, QDir::Files).value(0);
    QFile::copy(kamera, source + "/T_Kamera.DBF");
    addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    ASSERT_EQ(QProcess::execute("zip", {"-q", "-j", "-P", "regi", archive, source + "/T_Kamera.DBF"}), 0);
    lx::test::ScriptedMessages msgs;
    msgs.expect("Visszaállítva 1 adatállomány").expect("Nem található a nézőkép").expect("megtörtént");
    ASSERT_TRUE(runRestore(data(), opts(true, "regi")).completed);
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70"}));
}

TEST_F(BackupTest, ARestoreThatCannotCompleteChangesNoDataFile) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts(true, "titok")).completed);
    }
    addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    const QByteArray whole = readAll(archive);
    auto withEntries = [&](const QString& path, const QList<QByteArray>& names) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        static const char body[] = "nem tabla";
        for (const QByteArray& n : names)
            zip_file_add(z, n.constData(), zip_source_buffer(z, body, sizeof body - 1, 0), ZIP_FL_ENC_RAW);
        ASSERT_EQ(zip_close(z), 0);
    };
    // A sound dBASE table, but of another layout than the catalogue's table of its name.
    auto withTable = [&](const QString& name, const QList<lx::dbase::FieldDef>& fields) {
        lx::test::TempDir src;
        const QString table = src.path() + "/" + name;
        lx::dbase::createTable(table, {fields});
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        zip_file_add(z, name.toUtf8().constData(), zip_source_file(z, QFile::encodeName(table).constData(), 0, -1),
                     ZIP_FL_ENC_UTF_8);
        ASSERT_EQ(zip_close(z), 0);
    };
    QByteArray flipped = whole;
    flipped[whole.size() / 3] = char(flipped[whole.size() / 3] ^ 0x04);
    struct Case {
        const char* what;
        std::function<void()> make;
        QString password;
        const char* message;
    };
    const QList<Case> cases = {
        {"wrong password", [&] { writeFile(archive, whole); }, "rossz", "hibás a jelszó"},
        {"no password", [&] { writeFile(archive, whole); }, "", "hibás a jelszó"},
        {"truncated", [&] { writeFile(archive, whole.left(whole.size() - 100)); }, "titok", "sérült"},
        {"bit flipped", [&] { writeFile(archive, flipped); }, "titok", "sérült"},
        {"parent folder",
         [&] {
             withEntries(archive, {"Album.DBF", "../Album.DBF"});
         },
         "", "nem visszaállítható"},
        {"absolute", [&] { withEntries(archive, {"/tmp/Album.DBF"}); }, "", "nem visszaállítható"},
        {"drive", [&] { withEntries(archive, {"C:Album.DBF"}); }, "", "nem visszaállítható"},
        {"backslash", [&] { withEntries(archive, {"..\\Album.DBF"}); }, "", "nem visszaállítható"},
        {"config",
         [&] {
             withEntries(archive, {"T_Tip.dbf", "Config.DBF"});
         },
         "", "nem visszaállítható"},
        {"log", [&] { withEntries(archive, {"m_naplo.dbf"}); }, "", "nem visszaállítható"},
        {"memo file without its table", [&] { withEntries(archive, {"Album.dbt"}); }, "",
         "A tömörítvény a táblája nélkül tartalmazza a memófájlt (Album.dbt), ezért nem állítható vissza !!!"},
        {"not a table", [&] { withEntries(archive, {"T_Tip.dbf"}); }, "", "hibás adatállományt"},
        {"album list of another layout",
         [&] {
             withTable("Album.dbf", {lx::dbase::FieldDef::text("CIM", 40), lx::dbase::FieldDef::integer("DB")});
         },
         "", "hibás adatállományt tartalmaz (Album.dbf) !!!"},
        {"album table with a narrower text",
         [&] {
             withTable("0042_Foto_kateg.DBF",
                       {lx::dbase::FieldDef::text("CIM", 60), lx::dbase::FieldDef::text("KAT", 20)});
         },
         "", "hibás adatállományt tartalmaz (0042_Foto_kateg.DBF) !!!"},
    };
    {
        // Files the open tables still have to write are written now.
        DataTablesPause flush(data());
        flush.close();
    }
    const QMap<QString, QString> before = dataHashes();
    for (const Case& c : cases) {
        c.make();
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, QString::fromUtf8(c.message));
        RunOptions o = opts(!c.password.isEmpty(), c.password);
        EXPECT_FALSE(runRestore(data(), o).completed) << c.what;
        EXPECT_EQ(dataHashes(), before) << c.what;
        EXPECT_TRUE(data().tbl_T_Kamera->active()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QFileInfo(dir).path() + "/Album.DBF"));
    EXPECT_FALSE(QFile::exists("/tmp/Album.DBF"));
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70", "EOS"}));
    EXPECT_EQ(logRows(), 1);  // the backup's only
}

// An archive of nothing but a folder and a link restores nothing: the entries left out are named,
// no success is shown, and the log row tells the failure. An album archive of that kind fails the
// same way after the tables were restored.
TEST_F(BackupTest, AnArchiveOfOnlyFoldersAndLinksNamesThemAndLogsAFailure) {
    data();
    auto skippedOnly = [](const QString& path) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        ASSERT_GE(zip_dir_add(z, "kepek", ZIP_FL_ENC_UTF_8), 0);
        static const char target[] = "/etc/passwd";
        const zip_int64_t link = zip_file_add(z, "Album.DBF", zip_source_buffer(z, target, sizeof target - 1, 0), 0);
        ASSERT_GE(link, 0);
        ASSERT_EQ(zip_file_set_external_attributes(z, zip_uint64_t(link), 0, ZIP_OPSYS_UNIX,
                                                   zip_uint32_t(S_IFLNK | 0777) << 16),
                  0);
        ASSERT_EQ(zip_close(z), 0);
    };
    const QString named = QStringLiteral("kepek/ (könyvtár), Album.DBF (hivatkozás) !!!");
    auto lastResult = [&] {
        lx::Table& log = *data().tbl_M_naplo;
        log.refresh();
        log.last();
        EXPECT_EQ(log.fieldByName("MUC").asString(), QStringLiteral("Mentés visszaállítása"));
        return log.fieldByName("EREDM").asString();
    };
    {
        DataTablesPause flush(data());
        flush.close();
    }
    skippedOnly(archive);
    const QMap<QString, QString> before = dataHashes();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, named);
        const RunOutcome r = runRestore(data(), opts());
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.files, 0);
    }
    EXPECT_EQ(dataHashes(), before);
    EXPECT_TRUE(data().tbl_T_Kamera->active());
    EXPECT_EQ(logRows(), 1);
    EXPECT_TRUE(lastResult().startsWith(QStringLiteral("Hiba lépett fel kicsomagolás közben !!!")));

    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    skippedOnly(out + "/ment_0042.zip");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, QStringLiteral("Visszaállítva")).expect(lx::MsgKind::Error, named);
        const RunOutcome r = runRestore(data(), opts());
        EXPECT_TRUE(r.failed);
    }
    EXPECT_EQ(logRows(), 3);
    EXPECT_TRUE(lastResult().startsWith(QStringLiteral("Hiba lépett fel kicsomagolás közben !!!")));
}

// A backup onto an archive of another password (or of one, with none now): the entries it does not
// write again, the pictures of a photo deleted since, would not open with this run's password, so
// that archive is written anew and the run says so; the restore with the new password brings
// everything back.
TEST_F(BackupTest, ABackupOntoAnArchiveOfAnotherPasswordIsWrittenAnewAndRestores) {
    struct Case {
        const char* what;
        QString before, now;
        QString photo;  // deleted between the two backups
    };
    const Case cases[] = {{"another password", "elso", "masodik", "0000002"}, {"no password", "elso", "", "0000003"}};
    for (const Case& c : cases) {
        addRows("0042_Foto", {{{"CIM", "Hegy " + c.photo}, {"FOTOAZ", c.photo}}});
        writeFile(dir + "/0042/" + c.photo + ".jpg", QByteArray(3000, 'h'));
        writeFile(dir + "/0042/" + c.photo + "_s.jpg", QByteArray(700, 'k'));
    }
    data();
    for (const Case& c : cases) {
        archive = out + "/" + c.photo + ".zip";
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect("").expect("").expect("");
            ASSERT_TRUE(runBackup(data(), opts(true, c.before)).completed) << c.what;
        }
        {
            lx::dbase::Table photos;
            photos.open(lx::resolveNoCase(dir, "0042_Foto.DBF"), lx::dbase::OpenMode::Shared, {}, false);
            ASSERT_TRUE(photos.locate("FOTOAZ", c.photo));
            photos.deleteRecord();
        }
        QFile::remove(dir + "/0042/" + c.photo + ".jpg");
        QFile::remove(dir + "/0042/" + c.photo + "_s.jpg");
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Information, "Adatállományok tömörítése megtörtént")
                .expect(lx::MsgKind::Information, "0042 album nézőképeinek tömörítése megtörtént !!! ")
                .expect(lx::MsgKind::Information, "tömörítvény újonnan készült a jelszó miatt !");
            const RunOutcome r = runBackup(data(), opts(!c.now.isEmpty(), c.now));
            ASSERT_TRUE(r.completed) << c.what;
            EXPECT_FALSE(r.failed) << c.what;
            EXPECT_EQ(r.rewritten, 1) << c.what;  // the pictures; every table of the main archive is written again
            ASSERT_EQ(msgs.shown().size(), 3u);
            EXPECT_TRUE(msgs.shown()[1].text.contains("A meglévő tömörítvény (" + c.photo + "_0042.zip)")) << c.what;
            lx::Table& log = *data().tbl_M_naplo;
            log.refresh();
            log.last();
            EXPECT_TRUE(log.fieldByName("EREDM").asString().endsWith("1 tömörítvény újonnan készült a jelszó miatt !"))
                << log.fieldByName("EREDM").asString().toStdString();
        }
        {
            DataTablesPause flush(data());
            flush.close();
        }
        // Index files are written anew for restored tables; the rest must come back byte for byte.
        auto withoutIndexFiles = [&] {
            QMap<QString, QString> h = dataHashes();
            for (auto it = h.begin(); it != h.end();)
                it = it.key().endsWith(".mdx", Qt::CaseInsensitive) ? h.erase(it) : std::next(it);
            return h;
        };
        const QMap<QString, QString> backedUp = withoutIndexFiles();
        addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", c.what}}});
        writeFile(dir + "/0042/0000001.jpg", "mas");
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Information, "Visszaállítva")
                .expect(lx::MsgKind::Information, "Album: 0042.")
                .expect(lx::MsgKind::Information, "visszaállítása megtörtént");
            const RunOutcome r = runRestore(data(), opts(!c.now.isEmpty(), c.now));
            ASSERT_TRUE(r.completed) << c.what;
            EXPECT_FALSE(r.failed) << c.what;
        }
        {
            DataTablesPause flush(data());
            flush.close();
        }
        EXPECT_EQ(withoutIndexFiles(), backedUp) << c.what;
    }
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70"}));
}

// The rename of a swap in a restore that is to be killed at its k-th move.
int killAtRename = 0;
int renamesSoFar = 0;
bool renameOrDie(const QString& from, const QString& to) {
    if (++renamesSoFar == killAtRename) ::raise(SIGKILL);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The swap's folders anywhere under a data directory.
QStringList swapFolders(const QString& root) {
    QStringList found;
    QDirIterator it(root, {".visszaallitas-*", ".regi-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
    return found;
}

// Which set the named files of `folder` are: "old" when each is as in `oldFolder`, "new" when each is
// as in `newFolder` (an index file from its second page on: it is written anew for a restored
// table), otherwise the first name that is of neither.
QString setOf(const QString& folder, const QString& oldFolder, const QString& newFolder, const QStringList& names) {
    auto content = [](const QString& dir, const QString& name) {
        const std::optional<QString> path = lx::findFileNoCase(dir, name);
        const QByteArray bytes = path ? readAll(*path) : QByteArray("(nincs)");
        return name.endsWith(".mdx", Qt::CaseInsensitive) ? bytes.mid(512) : bytes;
    };
    bool allOld = true, allNew = true;
    for (const QString& n : names) {
        const QByteArray now = content(folder, n);
        allOld &= now == content(oldFolder, n);
        allNew &= now == content(newFolder, n);
        if (!allOld && !allNew) return "mixed at " + n;
    }
    return allNew ? "new" : "old";
}

// A restore killed before each move of its swap (the tables, then the album's pictures, under one
// journal), then a start: every file the archives name is whole and as archived, the pictures too;
// the swap's folders and journal are gone, and the start said so. When staged files are lost as well,
// the journal no longer fits the disk: the start moves and removes nothing and names the folders.
TEST_F(BackupTest, ARestoreKilledAtAnyMoveOfItsSwapIsFinishedOrUndoneAtTheNextStart) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    // The data directory the restore starts from differs from the archive in a table with a memo
    // file and in a picture.
    addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    writeFile(dir + "/0042/0000001.jpg", "mas");
    {
        DataTablesPause flush(data());
        flush.close();
    }
    lx::test::TempDir work;
    const QString before = work.file("elotte"), tables = work.file("tablak"), pictures = work.file("kepek");
    ASSERT_TRUE(lx::test::copyTree(dir, before));
    QDir().mkpath(tables);
    QDir().mkpath(pictures);
    ASSERT_TRUE(lx::zip::extractAll(archive, tables, {}).ok());
    ASSERT_TRUE(lx::zip::extractAll(out + "/ment_0042.zip", pictures, {}).ok());
    // The restore takes a part of the backup (the album's photo table and one of its detail tables,
    // the album and camera tables) and the album's pictures, which keeps the kills few.
    QStringList part;
    for (const QString& n : QDir(tables).entryList(QDir::Files)) {
        if (n.startsWith("0042_Foto.") || n.startsWith("0042_Foto_eexifiptc.") || n.startsWith("Album.")
            || n.startsWith("T_Kamera."))
            part << tables + "/" + n;
        else
            QFile::remove(tables + "/" + n);
    }
    archive = out + "/resz.zip";
    ASSERT_TRUE(lx::zip::addFiles(archive, part, {}).ok());
    ASSERT_TRUE(QFile::copy(out + "/ment_0042.zip", out + "/resz_0042.zip"));
    const QStringList tableNames = QDir(tables).entryList(QDir::Files),
                      pictureNames = QDir(pictures).entryList(QDir::Files);
    ASSERT_NE(setOf(before, before, tables, tableNames), "new");
    ASSERT_NE(setOf(before + "/0042", before + "/0042", pictures, pictureNames), "new");

    // Each run starts from the files a restore touches as they were before it.
    const QString run = work.file("futas");
    ASSERT_TRUE(lx::test::copyTree(before, run));
    auto putBack = [&](const QString& folder, const QStringList& names) {
        for (const QString& n : names) {
            if (const std::optional<QString> now = lx::findFileNoCase(run + folder, n)) QFile::remove(*now);
            const std::optional<QString> was = lx::findFileNoCase(before + folder, n);
            ASSERT_TRUE(was && QFile::copy(*was, run + folder + "/" + QFileInfo(*was).fileName()));
        }
    };
    for (const bool loseStaged : {false, true}) {
        int k = 1;
        for (;; ++k) {
            putBack("", tableNames);
            putBack("/0042", pictureNames);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                killAtRename = k;
                lx::maintenance::setSwapRename(&renameOrDie);
                lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::Ok; });
                {
                    lx::data::TDataModule2 module(run);
                    runRestore(module, opts());
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (!WIFSIGNALED(status)) {
                // Past the last move: the restore ran to its end and left nothing to settle.
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_EQ(setOf(run, before, tables, tableNames), "new");
                EXPECT_EQ(setOf(run + "/0042", before + "/0042", pictures, pictureNames), "new");
                lx::test::ScriptedMessages none;
                EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(run), lx::maintenance::SwapRecovery::None);
                break;
            }
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
            const QString at = QString("kill at move %1%2").arg(k).arg(loseStaged ? ", staged files lost" : "");
            ASSERT_TRUE(QFile::exists(lx::maintenance::swapJournalPath(run))) << at.toStdString();
            bool lost = false;
            if (loseStaged)
                for (const QString& f : swapFolders(run))
                    if (f.contains(".visszaallitas-")) {
                        lost |= !QDir(run + "/" + f).isEmpty(QDir::Files | QDir::Hidden);
                        QDir(run + "/" + f).removeRecursively();
                    }
            if (lost) {
                const QMap<QString, QString> cut = hashes(run);
                lx::test::ScriptedMessages msgs;
                msgs.expect(lx::MsgKind::Warning, "nem egyezik a lemezen találtakkal, ezért a program semmit sem "
                                                  "mozgatott és nem törölt. A visszaállítás előtti és a mentésből "
                                                  "való állományok a rejtett .regi-");
                EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(run), lx::maintenance::SwapRecovery::Untrusted)
                    << at.toStdString();
                EXPECT_EQ(hashes(run), cut) << at.toStdString();
                // The next run starts afresh.
                for (const QString& f : swapFolders(run)) QDir(run + "/" + f).removeRecursively();
                QFile::remove(lx::maintenance::swapJournalPath(run));
                continue;
            }
            {
                lx::test::ScriptedMessages msgs;
                msgs.expect(lx::MsgKind::Warning,
                            "Egy megszakadt visszaállítás befejeződött: az adatállományok és a 0042 album nézőképei "
                            "a mentésből valók !!!");
                EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(run), lx::maintenance::SwapRecovery::Finished)
                    << at.toStdString();
            }
            EXPECT_EQ(setOf(run, before, tables, tableNames), "new") << at.toStdString();
            EXPECT_EQ(setOf(run + "/0042", before + "/0042", pictures, pictureNames), "new") << at.toStdString();
            EXPECT_TRUE(swapFolders(run).isEmpty())
                << at.toStdString() << ": " << swapFolders(run).join(' ').toStdString();
            EXPECT_TRUE(QDir(run).entryList({"visszaallitas.jnl*"}, QDir::Files).isEmpty()) << at.toStdString();
        }
        // Two moves for each file replaced, and the journal marked once every file is in.
        EXPECT_EQ(k, 2 * (tableNames.size() + pictureNames.size()) + 1 + 1);
    }
}

bool renameOrStop(const QString& from, const QString& to) {
    if (++renamesSoFar == killAtRename) ::raise(SIGSTOP);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A swap that another program is still running (stopped between two moves) is left alone by a
// start; once that program is killed, the next start finishes it.
TEST(RestoreSwap, ASwapStillRunningInAnotherProgramIsLeftAlone) {
    lx::test::TempDir data;
    writeFile(data.file("A.DBF"), "regi A");
    writeFile(data.file("B.DBF"), "regi B");
    lx::maintenance::StagingFolder staging(data.path());
    writeFile(staging.path() + "/A.DBF", "uj A");
    writeFile(staging.path() + "/B.DBF", "uj B");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        killAtRename = 3;
        lx::maintenance::setSwapRename(&renameOrStop);
        lx::maintenance::SwapFault fault;
        lx::maintenance::swapInFiles({&staging}, data.path(), &fault);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    const QMap<QString, QString> during = hashes(data.path());
    {
        lx::test::ScriptedMessages none;
        EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(data.path()), lx::maintenance::SwapRecovery::Busy);
    }
    EXPECT_EQ(hashes(data.path()), during);
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Warning, "befejeződött");
    EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(data.path()), lx::maintenance::SwapRecovery::Finished);
    EXPECT_EQ(readAll(data.file("A.DBF")), "uj A");
    EXPECT_EQ(readAll(data.file("B.DBF")), "uj B");
    EXPECT_EQ(QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"A.DBF", "B.DBF"}));
}

// Every file under a folder, hidden ones and change logs too (relative path -> bytes).
QMap<QString, QByteArray> everyByte(const QString& root) {
    QMap<QString, QByteArray> out;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString p = it.next();
        out.insert(QDir(root).relativeFilePath(p), readAll(p));
    }
    return out;
}

// The renames of a swap in a restore: from the first that moves `from` in (its name in the data
// directory), every one fails, as on a disk going bad; the data directory is looked at then.
QString failFromTarget;
bool failing = false;
QString failDir;
QMap<QString, QByteArray> atFirstFailure;
bool renameFailingFrom(const QString& from, const QString& to) {
    if (!failing && to == failDir + "/" + failFromTarget && from.contains("/.visszaallitas-")) {
        failing = true;
        atFirstFailure = everyByte(failDir);
    }
    if (failing) {
        errno = EIO;
        return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A restore whose swap fails half-way and cannot put the old files back (here the album table's
// index file is aside, its new one not in): no table of the data directory is opened or written
// again, not the log table either, nothing of what the program does next changes a byte there, and
// the message says that the program ends; the data module is taken away, which ends it.
TEST_F(BackupTest, ARestoreThatCannotBeSettledWritesNoByteOfTheDataDirectoryAfterwards) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
    const std::optional<QString> mdx = lx::findFileNoCase(dir, "Album.MDX");
    ASSERT_TRUE(mdx);
    failFromTarget = QFileInfo(*mdx).fileName();
    failDir = dir;
    failing = false;
    lx::maintenance::setSwapRename(&renameFailingFrom);
    int withdrawn = 0;
    QObject::connect(&data(), &lx::data::TDataModule2::withdrawn, [&] { ++withdrawn; });
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, "Hiba lépett fel kicsomagolás közben (Album.MDX) !!! Nincs a helyén: ");
        const RunOutcome r = runRestore(data(), opts());
        EXPECT_TRUE(r.failed);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.shown()[0].text.endsWith("A visszaállítás lezárásáig a program nem dolgozik az "
                                                  "adatállományokkal, ezért most befejeződik: indítsa újra !!!"))
            << msgs.shown()[0].text.toStdString();
    }
    lx::maintenance::setSwapRename(nullptr);
    ASSERT_TRUE(failing);
    EXPECT_TRUE(data().isWithdrawn());
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(everyByte(dir), atFirstFailure);
    {
        const QMap<QString, QByteArray> now = everyByte(dir);
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (atFirstFailure.value(it.key()) != it.value()) ADD_FAILURE() << "changed " << it.key().toStdString();
        for (auto it = atFirstFailure.cbegin(); it != atFirstFailure.cend(); ++it)
            if (!now.contains(it.key())) ADD_FAILURE() << "gone " << it.key().toStdString();
    }
    // What the program may do next: every table refuses to open, every run refuses to begin.
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, "A visszaállítás lezárásáig")
            .expect(lx::MsgKind::Error, "A visszaállítás lezárásáig")
            .expect(lx::MsgKind::Error, "A visszaállítás lezárásáig");
        EXPECT_FALSE(data().SwitchAlbum("0042", "Nyár"));
        EXPECT_FALSE(runBackup(data(), opts()).completed);
        EXPECT_FALSE(runRestore(data(), opts()).completed);
        EXPECT_EQ(msgs.pending(), 0);
    }
    data().followOtherPrograms();
    {
        DataTablesPause pause(data());
        pause.close();
        EXPECT_TRUE(pause.reopen().isEmpty());
    }
    for (lx::Table* t : {data().tbl_Album, data().tbl_T_Kamera, data().tbl_M_naplo, data().tbl_Config}) {
        EXPECT_FALSE(t->active());
        EXPECT_THROW(t->open(), lx::dbase::DbError);
    }
    EXPECT_EQ(everyByte(dir), atFirstFailure);
}

// A restore whose files are all in but whose journal cannot be marked done (the rename refused, or
// the program killed there) is finished at the next start, whatever was written meanwhile: by the
// program (a camera added) or by another program (a camera appended to the file): the writes are
// kept and the restored set stays. The run that could not mark it says the next start removes what
// is left.
TEST_F(BackupTest, ARestoreWhoseJournalIsNotMarkedDoneIsFinishedAtTheNextStartKeepingLaterWrites) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    auto anotherProgramAdds = [&](const QString& name) {
        lx::dbase::Table t;
        t.open(tableFile("T_Kamera"));
        t.append();
        t.setString("GYARTO", "Fuji");
        t.setString("NEV", name);
        t.post();
        t.close();
    };
    for (const bool killed : {false, true}) {
        const std::string at = killed ? "killed at the mark" : "the mark refused";
        addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", "EOS"}}});
        if (killed) {
            DataTablesPause pause(data());
            pause.close();
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                lx::maintenance::setSwapRename([](const QString& from, const QString& to) {
                    if (to.endsWith(".kesz")) ::raise(SIGKILL);
                    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
                });
                lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::Ok; });
                {
                    lx::data::TDataModule2 module(dir);
                    runRestore(module, opts());
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << at;
            // Another program writes before the next start.
            anotherProgramAdds("X100");
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás befejeződött: az adatállományok és a "
                                              "0042 album nézőképei a mentésből valók !!!");
            EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(dir), lx::maintenance::SwapRecovery::Finished) << at;
            EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70", "X100"})) << at;
        } else {
            lx::maintenance::setSwapRename([](const QString& from, const QString& to) {
                if (to.endsWith(".kesz")) {
                    errno = EIO;
                    return false;
                }
                return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
            });
            {
                lx::test::ScriptedMessages msgs;
                msgs.expect(lx::MsgKind::Information, "a program a következő indításkor törli őket !")
                    .expect("nézőkép állomány !  Album: 0042.")
                    .expect("visszaállítása megtörtént");
                const RunOutcome r = runRestore(data(), opts());
                EXPECT_TRUE(r.completed && !r.failed) << at;
            }
            lx::maintenance::setSwapRename(nullptr);
            ASSERT_TRUE(QFile::exists(lx::maintenance::swapJournalPath(dir))) << at;
            // The program and another program write before the next start.
            addRows("T_Kamera", {{{"GYARTO", "Pentax"}, {"NEV", "K1"}}});
            data().tbl_Hinaplo->append();
            data().tbl_Hinaplo->fieldByName("SZOV").setAsString("naplo bejegyzes");
            ASSERT_TRUE(data().tbl_Hinaplo->post());
            anotherProgramAdds("X100");
            DataTablesPause pause(data());
            pause.close();
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Warning, "Egy megszakadt visszaállítás befejeződött: az adatállományok és a "
                                              "0042 album nézőképei a mentésből valók !!!");
            EXPECT_EQ(lx::maintenance::recoverInterruptedSwap(dir), lx::maintenance::SwapRecovery::Finished) << at;
            EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70", "K1", "X100"})) << at;
            EXPECT_EQ(fileValues("Hinaplo", "SZOV"), QStringList({"naplo bejegyzes"})) << at;
        }
        EXPECT_TRUE(swapFolders(dir).isEmpty()) << at << ": " << swapFolders(dir).join(' ').toStdString();
        EXPECT_TRUE(QDir(dir).entryList({"visszaallitas.jnl*"}, QDir::Files).isEmpty()) << at;
        EXPECT_EQ(readAll(dir + "/0042/0000001.jpg"), QByteArray(5000, 'p')) << at;
    }
}

// A whole backup restores without a word about the picture archive of an album that has no photo
// (the backup makes none for it); the archive of an album with photos is still named when missing.
// A restore while an earlier journal is there that no start will act on says so.
TEST_F(BackupTest, AnAlbumWithoutPhotosNeedsNoPictureArchiveAndAnUntrustedJournalIsToldAsSuch) {
    makeAlbum("0043", "Ures");
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    ASSERT_FALSE(QFile::exists(albumArchivePath(archive, "0043")));
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, "Visszaállítva")
            .expect(lx::MsgKind::Information, "nézőkép állomány !  Album: 0042.")
            .expect(lx::MsgKind::Information, "visszaállítása megtörtént");
        const RunOutcome r = runRestore(data(), opts());
        EXPECT_TRUE(r.completed && !r.failed);
    }
    ASSERT_TRUE(QFile::remove(albumArchivePath(archive, "0042")));
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, "Visszaállítva")
            .expect(lx::MsgKind::Information, "Nem található a nézőkép archív állomány (0042) !!!")
            .expect(lx::MsgKind::Information, "visszaállítása megtörtént");
        EXPECT_TRUE(runRestore(data(), opts()).completed);
    }
    // A journal that does not fit the disk: no start settles it.
    QDir().mkdir(dir + "/.regi-Tele01");
    writeFile(dir + "/.regi-Tele01/Album.dbf", "regi");
    writeFile(lx::maintenance::swapJournalPath(dir), "serult");
    const QMap<QString, QString> before = hashes(dir);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error,
                    "Egy korábbi visszaállítás naplója (visszaallitas.jnl) nem egyezik a lemezen találtakkal, ezért a "
                    "program nem rendezi, és amíg a napló megvan, új visszaállítás sem kezdhető. A visszaállítás "
                    "előtti és a mentésből való állományok a rejtett .regi-Tele01 könyvtárban lehetnek: rendezésük "
                    "után törölje a naplót !!!");
        EXPECT_FALSE(runRestore(data(), opts()).completed);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_FALSE(msgs.shown()[0].text.contains("következő indításkor")) << msgs.shown()[0].text.toStdString();
    }
    // Nothing was swapped (index files are written anew when the tables open again).
    auto withoutIndexes = [](QMap<QString, QString> h) {
        for (auto it = h.begin(); it != h.end();)
            it = it.key().endsWith(".MDX", Qt::CaseInsensitive) ? h.erase(it) : std::next(it);
        return h;
    };
    EXPECT_EQ(withoutIndexes(hashes(dir)), withoutIndexes(before));
}

// A table file locked by another process (flock(1) holding it exclusively).
class HeldByOtherProcess {
public:
    explicit HeldByOtherProcess(const QString& path) {
        proc_.start("flock", {"-x", path, "sleep", "60"});
        proc_.waitForStarted();
        for (int i = 0; i < 200; ++i) {
            int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
            ::close(fd);
            if (busy) return;
            QThread::msleep(10);
        }
    }
    ~HeldByOtherProcess() {
        proc_.kill();
        proc_.waitForFinished();
    }

private:
    QProcess proc_;
};

TEST_F(BackupTest, BackupAndRestoreRefuseWhileAnotherProgramHoldsATable) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    const QString kamera = dir + "/" + QDir(dir).entryList({"t_kamera.dbf"}, QDir::Files).value(0);
    const QString second = out + "/masodik.zip";
    {
        DataTablesPause flush(data());
        flush.close();
    }
    const QMap<QString, QString> before = dataHashes();
    {
        HeldByOtherProcess held(kamera);
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, "(T_Kamera.DBF) más program használja, a mentés")
            .expect(lx::MsgKind::Error, "");  // reopening the held table
        RunOptions o = opts();
        o.archive = second;
        EXPECT_FALSE(runBackup(data(), o).completed);
        EXPECT_FALSE(QFile::exists(second));

        lx::test::ScriptedMessages msgs2;
        msgs2.expect(lx::MsgKind::Error, "(T_Kamera.DBF) más program használja, a visszaállítás")
            .expect(lx::MsgKind::Error, "");
        EXPECT_FALSE(runRestore(data(), opts()).completed);
    }
    EXPECT_EQ(dataHashes(), before);
    EXPECT_EQ(logRows(), 1);
}

// A table that cannot be opened again after the files were swapped in (here another program took it
// meanwhile) makes the run a failed one: the error is shown, no success is, and the log row says it.
TEST_F(BackupTest, ATableThatDoesNotReopenAfterARestoreFailsTheRun) {
    data();
    const QString source = archiveDir.path() + "/src";
    QDir().mkpath(source);
    QFile::copy(tableFile("T_Kamera"), source + "/T_Kamera.DBF");
    QFile::copy(QFileInfo(tableFile("T_Kamera")).path() + "/T_Kamera.DBT", source + "/T_Kamera.DBT");
    ASSERT_EQ(QProcess::execute("zip", {"-q", "-j", archive, source + "/T_Kamera.DBF", source + "/T_Kamera.DBT"}), 0);

    std::unique_ptr<HeldByOtherProcess> held;
    RunOptions o = opts();
    o.progress.item = [&](const QString&, qint64, int) {
        if (!held) held = std::make_unique<HeldByOtherProcess>(tableFile("Hinaplo"));
    };
    const QString error = QStringLiteral("Hinapl: a táblát más kizárólagosan használja !!!");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, "Visszaállítva 2 adatállomány")
            .expect(lx::MsgKind::Error, error)
            .expect(lx::MsgKind::Information, "Nem található a nézőkép");
        const RunOutcome r = runRestore(data(), o);
        EXPECT_TRUE(r.completed);
        EXPECT_TRUE(r.failed);
    }
    EXPECT_FALSE(data().tbl_Hinaplo->active());
    lx::Table& log = *data().tbl_M_naplo;
    log.refresh();
    log.last();
    EXPECT_EQ(log.fieldByName("EREDM").asString(), error + QStringLiteral(" Visszaállítva 2 állomány !"));
}

// A picture archive that holds nothing or is no archive: the tables are restored, the album's pictures
// stay as they were, the archive is named, no success is shown and the log row tells the failure.
TEST_F(BackupTest, AnEmptyOrUnreadablePictureArchiveIsNamedAndTheRunLogged) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    const QString pictures = out + "/ment_0042.zip";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
         "Nincsenek kicsomagolható állományok a tömörítvényben (ment_0042.zip) !!!"},
        {"no archive", "nem tomoritveny", "ment_0042.zip: A tömörítvény sérült ("},
    };
    for (const Case& c : cases) {
        writeFile(pictures, c.bytes);
        addRows("T_Kamera", {{{"GYARTO", "Canon"}, {"NEV", c.what}}});
        writeFile(dir + "/0042/0000001.jpg", c.what);
        const qint64 rows = logRows();
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Information, "Visszaállítva")
                .expect(lx::MsgKind::Error, QString::fromUtf8(c.message));
            const RunOutcome r = runRestore(data(), opts());
            EXPECT_TRUE(r.completed) << c.what;
            EXPECT_TRUE(r.failed) << c.what;
        }
        EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"D70"})) << c.what;
        EXPECT_EQ(readAll(dir + "/0042/0000001.jpg"), QByteArray(c.what));
        EXPECT_EQ(logRows(), rows + 1) << c.what;
        lx::Table& log = *data().tbl_M_naplo;
        log.refresh();
        log.last();
        EXPECT_TRUE(log.fieldByName("EREDM").asString().startsWith("Hiba lépett fel kicsomagolás közben !!!"))
            << c.what;
        EXPECT_TRUE(swapFolders(dir).isEmpty()) << c.what;
    }
}

// A protected backup onto an archive that holds entries in the clear (made without a password, or
// added by another program) protects every entry it keeps with its password; a damaged one it would
// keep is left out and named in the archive's message and in the log row, and the archives restore.
TEST_F(BackupTest, AProtectedBackupLeavesNoEntryInTheClearAndNamesADamagedOne) {
    struct Case {
        const char* what;
        QString before;
    };
    const Case cases[] = {{"none to a password", ""}, {"a password to the same", "A"}};
    data();
    const QByteArray sound = QByteArray("EP-KEP-") + QByteArray(300, 'e');
    const QByteArray damaged = QByteArray("SERULT-KEP-") + QByteArray(300, 's');
    for (const Case& c : cases) {
        archive = out + "/" + (c.before.isEmpty() ? "nincs" : "van") + ".zip";
        const QString pictures = albumArchivePath(archive, "0042");
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect("").expect("").expect("");
            ASSERT_TRUE(runBackup(data(), opts(!c.before.isEmpty(), c.before)).completed) << c.what;
        }
        {
            // Two pictures of photos deleted since, stored as they are and in the clear.
            int err = 0;
            zip_t* z = zip_open(QFile::encodeName(pictures).constData(), 0, &err);
            ASSERT_NE(z, nullptr);
            for (const auto& [name, body] : {std::pair{"0000008.jpg", &sound}, std::pair{"0000009.jpg", &damaged}}) {
                const zip_int64_t i =
                    zip_file_add(z, name, zip_source_buffer(z, body->constData(), zip_uint64_t(body->size()), 0), 0);
                ASSERT_GE(i, 0);
                ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
            }
            ASSERT_EQ(zip_close(z), 0);
        }
        QByteArray bytes = readAll(pictures);
        const qsizetype at = bytes.indexOf("SERULT-KEP-");
        ASSERT_GE(at, 0);
        bytes[at + 50] = char(bytes[at + 50] ^ 0x01);
        writeFile(pictures, bytes);
        {
            lx::test::ScriptedMessages msgs;
            msgs.expect(lx::MsgKind::Information, "Adatállományok tömörítése megtörtént")
                .expect(lx::MsgKind::Information,
                        "A meglévő tömörítvény (" + QFileInfo(pictures).fileName()
                            + ") védelem nélküli bejegyzéseket tartalmazott, ezért újonnan készült ! A meglévő "
                              "tömörítvény ("
                            + QFileInfo(pictures).fileName() + ") sérült bejegyzései kimaradtak: 0000009.jpg !")
                .expect(lx::MsgKind::Information, "1 tömörítvény újonnan készült a jelszó miatt !");
            const RunOutcome r = runBackup(data(), opts(true, "A"));
            ASSERT_TRUE(r.completed) << c.what;
            EXPECT_FALSE(r.failed) << c.what;
            EXPECT_EQ(r.damaged, QStringList{"0000009.jpg"}) << c.what;
        }
        lx::Table& log = *data().tbl_M_naplo;
        log.refresh();
        log.last();
        // The row is longer than its field: it ends at the last sentence that fits, never mid-word.
        EXPECT_TRUE(QRegularExpression("^Sérült bejegyzés kimaradt: 0000009\\.jpg !!! \\d+ állomány tömörítve !$")
                        .match(log.fieldByName("EREDM").asString())
                        .hasMatch())
            << log.fieldByName("EREDM").asString().toStdString();
        EXPECT_TRUE(log.fieldByName("VEDELEM").asBoolean());
        for (const QString& a : {archive, pictures})
            for (const lx::zip::Entry& e : lx::zip::listEntries(a))
                EXPECT_EQ(e.encryptionMethod, ZIP_EM_AES_256) << c.what << ": " << e.name.toStdString();
        lx::test::TempDir check;
        ASSERT_TRUE(lx::zip::extractAll(pictures, check.path(), "A").ok()) << c.what;
        EXPECT_EQ(readAll(check.path() + "/0000008.jpg"), sound) << c.what;
        EXPECT_FALSE(QFile::exists(check.path() + "/0000009.jpg")) << c.what;
    }
}

// A restore into a data directory that cannot be written says why and changes nothing.
TEST_F(BackupTest, ARestoreIntoADataDirectoryThatCannotBeWrittenSaysWhy) {
    data();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("").expect("").expect("");
        ASSERT_TRUE(runBackup(data(), opts()).completed);
    }
    {
        DataTablesPause flush(data());
        flush.close();
    }
    const QMap<QString, QString> before = dataHashes();
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(dir, r | x);
    QFile::setPermissions(archiveDir.path(), r | x);
    const QString seen = lx::test::asOrdinaryUser([&] {
        QStringList shown;
        lx::MessageService::setHandler([&](const lx::MsgRecord& m) {
            shown << m.text;
            return lx::MsgAnswer::Ok;
        });
        runRestore(data(), opts());
        return shown.join(u'|');
    });
    QFile::setPermissions(dir, r | x | QFile::WriteOwner);
    QFile::setPermissions(archiveDir.path(), r | x | QFile::WriteOwner);
    EXPECT_EQ(seen, QStringLiteral("Hiba lépett fel kicsomagolás közben (") + dir
                        + QStringLiteral(": a könyvtár nem írható) !!!"));
    EXPECT_EQ(dataHashes(), before);
}

}  // namespace
