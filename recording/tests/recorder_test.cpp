// The recording pipeline without windows: the accent repair and the item splits, the metadata
// mapping onto the working record and the staging tables, the checks before a store, the store
// with its detail rows and picture files, and the whole-or-nothing rule when a store step fails or
// the recording process is killed.

#include "recording/photorecorder.h"

#include "common/cp1250.h"
#include "data/album.h"
#include "data/photofiles.h"
#include "data/photojournal.h"
#include "photos/metadata/iptc.h"
#include "photos/picture/photoloader.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

using lx::recording::CheckSet;
using lx::recording::MetadataLines;
using lx::recording::PhotoRecorder;
using lx::recording::StoreStep;
using lx::recording::WorkingRecord;

namespace {

using lx::test::S;

// A copy of a fixture photo with IPTC data written by exiftool (args like "-IPTC:ObjectName=x").
QString photoWithIptc(const QString& dir, const QString& fixture, const QString& name, const QStringList& args) {
    // Returns the path of the copy, which lies in the test's own folder, so the fixture photo
    // itself is not altered.
    const QString path = QDir(dir).filePath(name);
    // QFile::copy() does not overwrite, so a file left under this name would otherwise stay in
    // place of the new copy.
    QFile::remove(path);
    QFile::copy(lx::test::photo(fixture), path);
    // The copy takes over the permissions of its source; this makes it writable even if the
    // fixture is read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!args.isEmpty()) {
        QProcess p;
        // The texts are stored in IPTC as UTF-8 and marked as such, so accented arguments enter
        // the photo as two-byte letters, the form the accent repair has to deal with.
        p.start(QStringLiteral("exiftool"),
                QStringList{"-q", "-overwrite_original", "-charset", "iptc=UTF8", "-codedcharacterset=utf8"} + args
                    + QStringList{path});
        p.waitForFinished(30000);
    }
    return path;
}

// Drives a PhotoRecorder by hand through the order the recording keeps: collect a working record,
// map the metadata onto it and into the staging tables, check it, then store it. The helpers read
// results from two places, the module's staging tables and the album's files on disk.
class RecorderTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
        addRows(QStringLiteral("Album"), {});
        ASSERT_TRUE(data().SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyár")));
        // Made after the album has been switched to. The fixed seed makes the drawn photo
        // identifiers the same in each run.
        recorder = std::make_unique<PhotoRecorder>(data(), 7);
    }

    // The working record of a loaded fixture after R3 to R7.
    WorkingRecord analyse(const QString& path) {
        // The file facts go in before the metadata, because mapMetadata() falls back to the file
        // name in EFNEV when no title was found. Mapping may also ask about an unknown camera or
        // program, so the calling test scripts those questions first.
        WorkingRecord r;
        lx::picture::PhotoLoader loader;
        r.pictures = loader.load(path).pictures;
        recorder->takeFileFacts(r, path);
        recorder->mapMetadata(r, lx::recording::readMetadataLines(path));
        return r;
    }

    // Reads a column through the module's own table, which moves that table's cursor. The name is
    // given without "tbl_", so it works for the master tables as well as the staging ones.
    QStringList stagingValues(const char* table, const char* field) {
        QStringList out;
        lx::Table* t = data().table(QStringLiteral("tbl_") + QLatin1String(table));
        for (t->first(); !t->eof(); t->next()) out << t->fieldByName(QLatin1String(field)).asString();
        return out;
    }

    // Reads the number of photos kept in the album's own row, which a store has to keep in step
    // with the photo records.
    qint64 photoCount() {
        lx::Table& a = *data().tbl_Album;
        EXPECT_TRUE(a.locate(QStringLiteral("AZONOSITO"), QStringLiteral("0042")));
        return a.fieldByName(QStringLiteral("FOTOKSZ")).asInteger();
    }

    // Every live record of the nine album tables, the album folder's files and FOTOKSZ.
    QStringList albumSnapshot() {
        QStringList out;
        for (lx::Table* t : data().albumTableSet()) {
            // A separate handle reads the file itself, so a record that is changed in the module's
            // table but not yet written does not show up here.
            lx::dbase::Table f;
            f.open(t->tableName(), lx::dbase::OpenMode::Shared, {}, false);
            for (f.first(); !f.eof(); f.next()) {
                QStringList rec;
                for (const auto& def : f.fields()) rec << f.asString(def.name);
                // Each line begins with its file name, so a difference in two snapshots tells
                // which table it is in.
                out << QFileInfo(t->tableName()).fileName() + QLatin1Char('|') + rec.join(QLatin1Char('|'));
            }
        }
        // File sizes are taken along with the names, so a picture that was replaced by one of
        // another size is noticed too.
        for (const QFileInfo& fi : QDir(lx::data::AlbumFolder(dir, QStringLiteral("0042"))).entryInfoList(QDir::Files))
            out << fi.fileName() + QLatin1Char(' ') + QString::number(fi.size());
        out << QStringLiteral("FOTOKSZ ") + QString::number(photoCount());
        return out;
    }

    std::unique_ptr<PhotoRecorder> recorder;
};

// The source text is UTF-8, so each letter here is two bytes. For "á" these are C3 A1, which read
// as Windows-1250 give "Ă" and a caron, and the repair has to turn the pair back into one letter.
TEST(FixUtf8Accents, EachOfTheEighteenLettersBecomesItsSingleByte) {
    const char* letters[] = {"á", "í", "ű", "ő", "ü", "ö", "ú", "ó", "é", "Á", "Í", "Ű", "Ő", "Ü", "Ö", "Ú", "Ó", "É"};
    for (const char* letter : letters) {
        // The reader gives the UTF-8 bytes as Windows-1250 characters.
        const QString asRead = lx::fromCp1250(QByteArray("x") + QByteArray(letter) + "y");
        EXPECT_EQ(lx::recording::FixUtf8Accents(asRead), QStringLiteral("x") + QString::fromUtf8(letter) + "y")
            << letter;
    }
    // Letters that are already right must pass through unchanged, or repairing a text twice would
    // spoil it.
    EXPECT_EQ(lx::recording::FixUtf8Accents(QStringLiteral("plain ÁÉ text")), QStringLiteral("plain ÁÉ text"));
}

TEST(SplitItemLine, SeparatorsBlanksAndTheLastCharacter) {
    struct Case {
        const char* line;
        int start;
        QStringList pieces;
    };
    // The start position counts from 1: "Keywords: " has ten characters, so the items begin at 11.
    // A line that ends before the start gives no items. Blanks after a separator stay in the item,
    // two separators in a row give an empty one, and a separator that is the last character is
    // kept as text, so "x," is a single item.
    const Case cases[] = {
        {"Keywords: a;b:c,d", 11, {"a", "b", "c", "d"}},
        {"Keywords: a,,b", 11, {"a", "", "b"}},
        {"Keywords: sea, sun", 11, {"sea", " sun"}},
        {"Keywords: x,", 11, {"x,"}},
        {"Keywords:", 11, {}},
        {"Supplemental category: x, y", 24, {"x", " y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lx::recording::splitItemLine(QString::fromUtf8(c.line), c.start), c.pieces) << c.line;
}

TEST_F(RecorderTest, ExifLinesFillTheEntriesAndTheLaterShutterLineWins) {
    WorkingRecord r;
    r.set(QStringLiteral("EFNEV"), QStringLiteral("IMG_0001.JPG"));
    MetadataLines lines;
    // Without this flag the lines would count as coming from a photo without EXIF.
    lines.hasExif = true;
    // Both time lines go to the same field, so 1/250 is replaced by 1/256. The model is blank and
    // stands for no camera. The artist holds the UTF-8 bytes of "á" read as Windows-1250; its
    // literal is split because the "c" that follows would be taken as part of the hexadecimal
    // escape.
    lines.exif = {"Exposure Time = 1/250",
                  "FNumber = 5,6",
                  "Shutter Speed Value = 1/256",
                  "Model =  ",
                  "Artist = "
                      + lx::fromCp1250(QByteArray("Kov\xC3\xA1"
                                                  "cs")),
                  "Custom Thing = 42"};
    lx::test::ScriptedMessages boxes;  // no model: no question
    recorder->mapMetadata(r, lines);
    EXPECT_EQ(r.value("ZARIDO"), "1/256");
    EXPECT_EQ(r.value("REKESZ"), "5,6");
    EXPECT_EQ(r.value("KESZITETT"), S("Kovács"));
    EXPECT_EQ(r.value("KAMERA"), "");
    // No title came with the metadata, so the file name without its extension is used.
    EXPECT_EQ(r.value("CIM"), "IMG_0001");
    // The one line that no field takes becomes a row of other data, split into its name and its
    // value.
    EXPECT_EQ(stagingValues("Foto_eexifiptc_tmp", "AZON"), QStringList{"Custom Thing"});
    EXPECT_EQ(stagingValues("Foto_eexifiptc_tmp", "ERTEK"), QStringList{"42"});
}

TEST_F(RecorderTest, IptcLinesGiveTitlePlacesKeywordsAndCategories) {
    WorkingRecord r;
    MetadataLines lines;
    // IPTC lines are mapped only for a photo that has EXIF, as the next test shows, so the flag is
    // needed even though this test is about IPTC.
    lines.hasExif = true;
    lines.exif = {"Artist = Kati"};
    lines.iptc = {"ByLine: Pisti",
                  "City: Pécs",
                  "Object name: Dóm",
                  "Keywords: sea, sun",
                  "Category: Travel",
                  "Supplemental category: x;y",
                  "Special Instructions: none"};
    recorder->mapMetadata(r, lines);
    // Both blocks name an author; the IPTC one replaces the EXIF one.
    EXPECT_EQ(r.value("KESZITETT"), "Pisti");
    EXPECT_EQ(r.value("IPTCVAR"), S("Pécs"));
    EXPECT_EQ(r.value("CIM"), S("Dóm"));
    // The blank after the comma is kept in the second keyword.
    EXPECT_EQ(stagingValues("Foto_kszo_tmp", "KSZO"), (QStringList{"sea", " sun"}));
    // The category and the supplemental categories go into the same table, in the order of the
    // lines, with the supplemental line split at its separator.
    EXPECT_EQ(stagingValues("Foto_kateg_tmp", "KAT"), (QStringList{"Travel", "x", "y"}));
    EXPECT_EQ(stagingValues("Foto_eexifiptc_tmp", "AZON"), QStringList{"Special Instructions"});
    EXPECT_EQ(stagingValues("Foto_eexifiptc_tmp", "ERTEK"), QStringList{"none"});
}

TEST_F(RecorderTest, IptcWithoutExifIsNotMappedAndTheTitleComesFromTheName) {
    WorkingRecord r;
    r.set(QStringLiteral("EFNEV"), QStringLiteral("photo.jpeg"));
    MetadataLines lines;
    // hasExif keeps its default here, which is what makes the mapper pass over both lines.
    lines.iptc = {"Object name: Dóm", "Keywords: a"};
    recorder->mapMetadata(r, lines);
    EXPECT_EQ(r.value("CIM"), "photo");
    EXPECT_TRUE(stagingValues("Foto_kszo_tmp", "KSZO").isEmpty());
    // From a real file: IPTC written into a photo without EXIF.
    const QString path = QDir(dir).filePath("nofoto.jpg");
    // A picture saved by Qt from a plain image carries no EXIF, and exiftool then adds nothing but
    // the IPTC title.
    QImage plain(320, 200, QImage::Format_RGB32);
    plain.fill(Qt::darkGreen);
    ASSERT_TRUE(plain.save(path, "JPEG"));
    QProcess p;
    p.start("exiftool", {"-q", "-overwrite_original", "-IPTC:ObjectName=Cim", path});
    p.waitForFinished(30000);
    WorkingRecord f = analyse(path);
    EXPECT_FALSE(f.hasExif);
    // The file does hold the title "Cim", but it is not used because there is no EXIF beside it.
    EXPECT_EQ(f.value("CIM"), "nofoto");
}

// The title a file name gives drops the whole extension, however long it is.
TEST_F(RecorderTest, TheTitleFromTheFileNameDropsItsExtension) {
    // The cut is made at the last dot, so "a.b.jpe" keeps "a.b", and ".jpg" leaves an empty title.
    // Blanks around the name are dropped, and a name without a dot stays as it is.
    const QList<QPair<QString, QString>> cases{
        {S("kép.jpeg"), S("kép")},
        {"p09.tiff", "p09"},
        {"x.jpg", "x"},
        {"DSCN0010.JPG", "DSCN0010"},
        {"IMG_1.nef", "IMG_1"},
        {"a.b.jpe", "a.b"},
        {"  nyar.tif  ", "nyar"},
        {"noextension", "noextension"},
        {".jpg", ""},
    };
    for (const auto& [name, title] : cases) {
        WorkingRecord r;
        r.set(QStringLiteral("EFNEV"), name);
        recorder->mapMetadata(r, MetadataLines{});
        EXPECT_EQ(r.value("CIM"), title) << name.toStdString();
    }
}

TEST_F(RecorderTest, CameraQuestionYesAddsTheTrimmedModelOnceAndNoLeavesTheTableAlone) {
    lx::Table& cams = *data().tbl_T_Kamera;
    // The lookup may need an index order of its own on the camera table; the order found here has
    // to be in force again at the end.
    const QString tag = cams.indexName();
    {
        lx::test::ScriptedMessages boxes;
        // The question shows maker and model already trimmed, although both were passed with
        // blanks around them.
        boxes.expect(S("Új kamera: X100 !   Gyártó : Fuji.    Felvegyük a törzsadatok közé ?"), lx::MsgAnswer::No);
        WorkingRecord r;
        recorder->cameraLookup(r, " Fuji ", " X100 ");
        EXPECT_EQ(r.value("KAMERA"), "");
    }
    // After No nothing is remembered, so the same camera is asked about again below.
    EXPECT_TRUE(fileValues("T_Kamera", "NEV").isEmpty());
    {
        lx::test::ScriptedMessages boxes;
        // A part of the question is enough here, its full wording having been checked above.
        boxes.expect(S("Új kamera: X100"), lx::MsgAnswer::Yes);
        WorkingRecord r;
        recorder->cameraLookup(r, " Fuji ", " X100 ");
        EXPECT_EQ(r.value("KAMERA"), "X100");
    }
    {
        lx::test::ScriptedMessages boxes;  // found now: no question, though the text has blanks
        WorkingRecord r;
        // The blanks at the end must not hide the stored camera, or it would be asked about and
        // added a second time.
        recorder->cameraLookup(r, "Fuji", "X100   ");
        EXPECT_EQ(r.value("KAMERA"), "X100");
    }
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList{"X100"});
    // This field joins maker and model without a blank between them: "Fuji" and "X100" give
    // "FujiX100".
    EXPECT_EQ(fileValues("T_Kamera", "GYARTOPNEV"), QStringList{"FujiX100"});
    EXPECT_EQ(cams.indexName(), tag);
}

// Records two copies of the same photo, one after the other, so that the second meets what the
// first has stored. A comparison with the uncut names would find nothing and store duplicates.
TEST_F(RecorderTest, NamesLongerThanTheirFieldAreLookedUpAsTheyAreStored) {
    // A model, a program and a title longer than their fields are stored cut; the second photo
    // that names them finds what the first stored: no second question, no second row, and its title
    // is taken.
    const QString model = S("PowerShotSX740HS-Extraordinarily-Long");  // 37 characters, the field has 30
    // This name has 36 characters; the first 30 are stored, which leaves "Very Long Editing
    // Program Name".
    const QString program = S("Very Long Editing Program Name 2.0.1");
    const QString title = QString(64, QLatin1Char('T'));  // IPTC allows 64, the title field has 60
    const QStringList args{"-Model=" + model, "-Software=" + program, "-IPTC:ObjectName=" + title};
    const QString first = photoWithIptc(dir, "Canon_DIGITAL_IXUS_400.jpg", "egy.jpg", args);
    const QString second = photoWithIptc(dir, "Canon_DIGITAL_IXUS_400.jpg", "ketto.jpg", args);
    {
        lx::test::ScriptedMessages boxes;
        // The question still shows the full model name; the cut happens when it is stored.
        boxes.expect(S("Új kamera: ") + model, lx::MsgAnswer::Yes);
        boxes.expect(S("Új szerkesztő program: ") + program, lx::MsgAnswer::Yes);
        const WorkingRecord r = analyse(first);
        // The title is new in the album at this point, so its being longer than the field is no
        // reason to refuse it.
        ASSERT_FALSE(recorder->check(r, CheckSet::Group).has_value());
        recorder->store(r);
        // store() leaves the staging rows in place, so without this the first photo's rows would
        // also be stored with the second.
        recorder->EmptyStagingTables();
    }
    {
        lx::test::ScriptedMessages boxes;  // found: no question
        const WorkingRecord r = analyse(second);
        EXPECT_EQ(r.value("KAMERA"), model.left(30));
        EXPECT_EQ(r.value("SZPROGRAM"), program.left(30));
        // The second title is cut to 60 characters before it is compared, and so equals the stored
        // one.
        EXPECT_EQ(recorder->check(r, CheckSet::Group), S("Már szerepel ilyen című fotó az adatbázisban !!!"));
        recorder->EmptyStagingTables();
    }
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList{model.left(30)});
    // The model is cut first and then joined to the maker, so this longer field does not hold the
    // full name either.
    EXPECT_EQ(fileValues("T_Kamera", "GYARTOPNEV"), QStringList{"Canon" + model.left(30)});
    EXPECT_EQ(fileValues("T_Szprogr", "NEV"), QStringList{program.left(30)});
    EXPECT_EQ(fileValues("0042_Foto", "KAMERA"), QStringList{model.left(30)});
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), QStringList{title.left(60)});
}

// IPTC items are recognised by their captions. Once the caption of City has been translated, the
// mapper no longer knows it as a place, and the item goes to the other data under its new name.
TEST_F(RecorderTest, ARenamedIptcItemBecomesARowOfOtherData) {
    const QString path =
        photoWithIptc(dir, "Canon_DIGITAL_IXUS_400.jpg", "city.jpg", {"-IPTC:City=Győr", "-IPTC:ObjectName=Vár"});
    QFile names(QDir(dir).filePath("transIn.Txt"));
    ASSERT_TRUE(names.open(QIODevice::WriteOnly));
    // The captions file is written in Windows-1250, one "old=new" pair to a line.
    names.write(lx::toCp1250Bytes(S("City=Település\r\n")));
    names.close();
    // The captions are shared by the whole program, so they are set back right after the photo has
    // been read and the later tests see the usual ones.
    lx::TIptcReader::LoadItemCaptionsFromDataDir(dir);
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::No);
    boxes.expect(S("Új szerkesztő program: GIMP"), lx::MsgAnswer::No);
    WorkingRecord r = analyse(path);
    lx::TIptcReader::RestoreDefaultCaptions();
    EXPECT_EQ(r.value("IPTCVAR"), "");
    // The title's caption was not renamed, so the title is still recognised.
    EXPECT_EQ(r.value("CIM"), S("Vár"));
    EXPECT_TRUE(stagingValues("Foto_eexifiptc_tmp", "AZON").contains(S("Település")));
    EXPECT_TRUE(stagingValues("Foto_eexifiptc_tmp", "ERTEK").contains(S("Győr")));
}

TEST_F(RecorderTest, SingleRecordingStoresTheTypedRecordItsDetailRowsAndBothFiles) {
    // The one keyword serves to follow a staging row into the album's keyword table.
    const QString path = photoWithIptc(dir, "Canon_DIGITAL_IXUS_400.jpg", "canon.jpg", {"-IPTC:Keywords=tenger"});
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::Yes);
    boxes.expect(S("Új szerkesztő program: GIMP 2.4.5 !    Felvegyük a törzsadatok közé ?"), lx::MsgAnswer::Yes);
    WorkingRecord r = analyse(path);
    EXPECT_EQ(r.value("SZPROGRAM"), "GIMP 2.4.5");
    // Yes adds the program to its table during the mapping, before the photo itself is stored.
    EXPECT_EQ(fileValues("T_Szprogr", "NEV"), QStringList{"GIMP 2.4.5"});
    // From here on the record is filled as a user would type it, with blanks around texts and
    // numbers, an entry of blanks only and an empty long text. The checks below show how each of
    // these is stored.
    r.set("CIM", "  Tenger  ");
    r.set("AR", "   1500");
    r.set("OSZTALYZ", "4");
    r.set("NYOMTVA", "       ");
    r.set("ALTLEIR", "első sor\r\nmásodik");
    r.set("HWLEIR", "");
    r.set("MAKRO", "T");
    // The identifier was drawn while the photo was analysed. It becomes the name of both picture
    // files, so it is kept here to find them later.
    const QString id = r.value("FOTOAZ");
    ASSERT_EQ(id.size(), 7);
    // An empty result means that the record may be stored; a refusal would come back as the text
    // of its message.
    ASSERT_FALSE(recorder->check(r, CheckSet::Single).has_value());
    recorder->store(r);

    // Opened through a separate handle, so what follows is read from the file and not from the
    // module's table.
    lx::dbase::Table f;
    f.open(data().tbl_Foto->tableName(), lx::dbase::OpenMode::Shared, {}, false);
    ASSERT_EQ(f.liveRecordCount(), 1);
    f.first();
    EXPECT_EQ(f.asString("CIM"), "Tenger");
    EXPECT_EQ(f.asInteger("AR"), 1500);
    EXPECT_EQ(f.asInteger("OSZTALYZ"), 4);
    // An entry of blanks is stored as no number, which is not the same as zero.
    EXPECT_FALSE(f.asInteger("NYOMTVA").has_value());
    EXPECT_EQ(f.memo("ALTLEIR"), S("első sor\r\nmásodik"));
    // An empty long text is stored as null, not as an empty memo.
    EXPECT_TRUE(f.isNull("HWLEIR"));
    EXPECT_EQ(f.asBool("MAKRO"), true);
    // This one was never set and is stored as false.
    EXPECT_EQ(f.asBool("SOROZAT"), false);
    // The two picture fields follow different rules: the thumbnail's holds the full file name with
    // "_s.jpg", the preview's the bare identifier.
    EXPECT_EQ(f.asString("THKEP"), id + "_s.jpg");
    EXPECT_EQ(f.asString("PRKEP"), id);
    EXPECT_EQ(f.asString("EFNEV"), "canon.jpg");
    EXPECT_EQ(f.asString("EFHELY"), dir);
    EXPECT_EQ(f.asInteger("EFMERET"), QFileInfo(path).size());
    EXPECT_EQ(f.asString("KAMERA"), "Canon DIGITAL IXUS 400");
    // Width is that of the photo in full size, not of the preview that is stored beside it.
    EXPECT_EQ(f.asInteger("SZELESS"), r.pictures.fullSize.width());
    // Detail rows carry the trimmed title, because the title is what links them to their photo.
    EXPECT_EQ(fileValues("0042_Foto_kszo", "CIM"), QStringList{"Tenger"});
    EXPECT_EQ(fileValues("0042_Foto_kszo", "KSZO"), QStringList{"tenger"});
    EXPECT_FALSE(fileValues("0042_Foto_eexifiptc", "CIM").isEmpty());
    const QStringList cims = fileValues("0042_Foto_eexifiptc", "CIM");
    // Put into a set, the titles of the other-data rows must come down to one.
    EXPECT_EQ(QSet<QString>(cims.begin(), cims.end()), QSet<QString>{"Tenger"});
    // Both files are read back as images, so an empty or cut-off file would show a wrong size.
    QImage thumb(lx::data::ThumbnailFile(dir, "0042", id)), preview(lx::data::PreviewFile(dir, "0042", id));
    EXPECT_EQ(thumb.size(), r.pictures.thumbnail.size());
    EXPECT_EQ(preview.size(), r.pictures.preview.size());
    EXPECT_LE(std::max(thumb.width(), thumb.height()), 169);
    EXPECT_EQ(photoCount(), 1);
    // The journal exists only while a store is under way; one left behind would mean a store that
    // was broken off.
    EXPECT_FALSE(QFile::exists(lx::data::photoJournalPath(dir, "0042")));
}

TEST_F(RecorderTest, EachCheckRefusesWithItsMessage) {
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::No);
    boxes.expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
    const WorkingRecord good = analyse(lx::test::photo("Canon_DIGITAL_IXUS_400.jpg"));
    {
        // Puts one photo into the album so that the duplicate title case has something to collide
        // with.
        WorkingRecord stored = good;
        stored.set("CIM", "Meglevő");
        recorder->store(stored);
    }
    // The filter hides every photo from the table's view. The check for a taken title still has to
    // find "Meglevő".
    data().tbl_Foto->setFilter("CIM = 'semmi'");
    data().tbl_Foto->setFiltered(true);
    struct Case {
        const char* field;
        QString value;
        const char* message;
    };
    // 260 characters are too many for the name as well as for the folder.
    const QString longName = QString(260, QLatin1Char('n'));
    // Each row spoils one entry of a good record and gives the message that must follow. The names
    // with "@" take a picture away instead of setting a field. A null message means that the value
    // is accepted: empty grade and price are allowed, and so is a date that is only partly filled
    // in.
    const Case cases[] = {
        {"CIM", "   ", "A cím megadása kötelező !!!"},
        {"TAROLDAT", "    .  .  ", "A tárolás dátumának megadása kötelező !!!"},
        {"EFNEV", "", "A fájl neve nincs megadva !!!"},
        {"EFHELY", " ", "A fájl helye - könyvtár nincs megadva !!!"},
        {"EFNEV", longName, "A fájl neve túl hosszú, nem tárolható !!!"},
        {"EFHELY", "/" + longName, "A fájl helye - könyvtár túl hosszú, nem tárolható !!!"},
        {"@THUMB", "", "A fotó nincs betöltve !!!"},
        {"@PREVIEW", "", "A fotó nézőképe nincs betöltve !!!"},
        {"OSZTALYZ", "a", "Az osztályzat csak 0 - 9 közé eső érték lehet !!!"},
        {"AR", "12a", "Nem megfelelő az ár formátuma !!!"},
        {"NYOMTVA", "1 2", "Nem megfelelő a nyomtatás példányszámának formátuma !!!"},
        {"SZELESS", "x", "Nem megfelelő a szélesség formátuma !!!"},
        {"MAGASS", "-1", "Nem megfelelő a magasság formátuma !!!"},
        {"EXSZELESS", "1,5", "Nem megfelelő az EXIF szélesség formátuma !!!"},
        {"EXMAGASS", "?", "Nem megfelelő az EXIF magasság formátuma !!!"},
        {"CIM", " Meglevő ", "Már szerepel ilyen című fotó az adatbázisban !!!"},
        // accepted
        {"OSZTALYZ", " ", nullptr},
        {"OSZTALYZ", "5", nullptr},
        {"AR", "       ", nullptr},
        {"TAROLDAT", "2024.0 .  ", nullptr},
    };
    const QStringList before = albumSnapshot();
    for (const Case& c : cases) {
        WorkingRecord r = good;
        // A free title is set first, so that the case's own entry is the only fault. The order
        // matters: a case about CIM has to overwrite this title.
        r.set("CIM", "Új");
        if (QLatin1String(c.field) == QLatin1String("@THUMB"))
            r.pictures.thumbnail = QImage();
        else if (QLatin1String(c.field) == QLatin1String("@PREVIEW"))
            r.pictures.preview = QImage();
        else
            r.set(QString::fromLatin1(c.field), c.value);
        // check() returns the first refusal as text and changes nothing, which the snapshot after
        // the loop confirms.
        const std::optional<QString> refused = recorder->check(r, CheckSet::Single);
        if (c.message)
            EXPECT_EQ(refused.value_or(QString()), S(c.message)) << c.field << " " << c.value.toStdString();
        else
            EXPECT_FALSE(refused.has_value())
                << c.field << " " << c.value.toStdString() << " " << refused.value_or(QString()).toStdString();
    }
    // The lists are joined into one text so that a failure prints the two albums and shows where
    // they differ.
    EXPECT_EQ(albumSnapshot().join("\n").toStdString(), before.join("\n").toStdString());
}

// Breaks the store off at one step after another. Whatever was written before that step has to be
// taken back: the journal, the photo count, both picture files, the photo record and its detail
// rows.
TEST_F(RecorderTest, AFaultAtEachStoreStepLeavesTheAlbumAsItWas) {
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::No);
    const QString path =
        photoWithIptc(dir, "Canon_DIGITAL_IXUS_400.jpg", "k.jpg", {"-IPTC:Keywords=a,b", "-IPTC:Category=Cat"});
    boxes.expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
    WorkingRecord base = analyse(path);
    {
        // This photo gives the album something to lose: taking back too much would show in the
        // snapshot as clearly as taking back too little.
        WorkingRecord first = base;
        first.set("CIM", "Első");
        recorder->store(first);  // a photo already there, with its rows
    }
    // The staging rows stay for every try below.
    const QStringList before = albumSnapshot();
    // Includes Done, so a fault after the last row has been written must also undo the whole
    // photo.
    const StoreStep steps[] = {StoreStep::Journal,  StoreStep::PhotoCount, StoreStep::Thumbnail, StoreStep::Preview,
                               StoreStep::PhotoRow, StoreStep::DetailRows, StoreStep::Done};
    for (StoreStep failAt : steps) {
        int detailSteps = 0;
        recorder->faultHook = [&](StoreStep s) {
            // The step is reported more than once. The first report passes (1 < 2) and the second
            // does not (2 < 2 is false), so when the fault is meant for the detail rows, one
            // report has already gone by and there is something to take back.
            if (s == StoreStep::DetailRows && ++detailSteps < 2) return;  // some detail rows are written
            if (s == failAt) throw lx::dbase::DbError("Foto", S("Megtelt a lemez"));
        };
        WorkingRecord r = base;
        r.set("CIM", "Második");
        // The copied record still has the identifier of the stored photo. Without a new one both
        // would use the same picture files, and undoing the store would touch the first photo's.
        r.set("FOTOAZ", recorder->drawPhotoId());
        EXPECT_THROW(recorder->store(r), lx::dbase::DbError) << int(failAt);
        // The step's number is added to the message, since seven rounds share this line.
        EXPECT_EQ(albumSnapshot().join("\n").toStdString(), before.join("\n").toStdString()) << int(failAt);
        // Once the undo is finished the journal has to be gone, or the next binding of the album
        // would meet it again.
        EXPECT_FALSE(QFile::exists(lx::data::photoJournalPath(dir, "0042")));
        // The module's tables show the album as it is.
        EXPECT_EQ(data().tbl_Foto->recordCount(), 1);
    }
    // The hook refers to variables of the loop, so it is taken off before store() is called again.
    recorder->faultHook = {};
    // A picture that cannot be written (a full disk) is a fault of its own kind.
    WorkingRecord r = base;
    r.set("CIM", "Harmadik");
    r.set("FOTOAZ", recorder->drawPhotoId());
    // A null image cannot be saved, so writing the preview fails without a hook and after the
    // earlier steps have been done.
    r.pictures.preview = QImage();
    EXPECT_THROW(recorder->store(r), lx::dbase::DbError);
    EXPECT_EQ(albumSnapshot().join("\n").toStdString(), before.join("\n").toStdString());
}

TEST_F(RecorderTest, AnAlbumWithoutItsRowIsToldAndThePhotoStoredAllTheSame) {
    // Makes the tables and the folder of an album but no row for it in the album table, so there
    // is no photo count to raise.
    lx::data::createAlbumTables(dir, "0077");
    QDir().mkpath(lx::data::AlbumFolder(dir, "0077"));
    ASSERT_TRUE(data().SwitchAlbum("0077", "Sehol"));
    // A recorder of its own, made after the switch to album 0077; the fixture's was made for 0042.
    PhotoRecorder other(data(), 1);
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::No).expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
    WorkingRecord r;
    lx::picture::PhotoLoader loader;
    const QString path = lx::test::photo("Canon_DIGITAL_IXUS_400.jpg");
    r.pictures = loader.load(path).pictures;
    other.takeFileFacts(r, path);
    other.mapMetadata(r, lx::recording::readMetadataLines(path));
    // Expected only now, because the warning belongs to the store and not to the mapping before
    // it.
    boxes.expect(lx::MsgKind::Warning, S("Nem találhatók az album adatai !!!"));
    other.store(r);
    EXPECT_EQ(boxes.shown().back().caption, "Figyelem");
    // The warning does not stop the store: the photo is in the table under the title taken from
    // its file name.
    EXPECT_EQ(fileValues("0077_Foto", "CIM"), QStringList{"Canon_DIGITAL_IXUS_400"});
}

TEST_F(RecorderTest, TheIdentifierDrawAvoidsDeletedPhotos) {
    // Seeded alike, a second recorder draws the same first identifier as a first one.
    const QString first = PhotoRecorder(data(), 99).drawPhotoId();
    // Gives the identifier to a record that is then deleted. The record stays in the file with its
    // mark, and its identifier still counts as used.
    addRows("0042_Foto", {{{"CIM", "Törölt"}, {"FOTOAZ", first}}});
    data().tbl_Foto->refresh();
    data().tbl_Foto->first();
    // Deletes through the engine below the table, so the table has to be brought in line with it
    // by resync() afterwards.
    data().tbl_Foto->engine().deleteRecord();
    data().tbl_Foto->resync();
    // With the same seed the first draw would give the same identifier; the recorder has to notice
    // the deleted record and draw again.
    EXPECT_NE(PhotoRecorder(data(), 99).drawPhotoId(), first);
}

TEST_F(RecorderTest, StagingTablesAreEmptied) {
    MetadataLines lines;
    lines.hasExif = true;
    lines.exif = {"A = 1"};
    // Two keywords and a category, with the EXIF line for the other data, put a row into each of
    // the three staging tables.
    lines.iptc = {"Keywords: a,b", "Category: c"};
    WorkingRecord r;
    recorder->mapMetadata(r, lines);
    EXPECT_FALSE(stagingValues("Foto_kszo_tmp", "KSZO").isEmpty());
    recorder->EmptyStagingTables();
    // Reads the files themselves, so the rows must be gone from the disk and not just from the
    // view.
    for (const char* t : {"Foto_kszo_tmp", "Foto_kateg_tmp", "Foto_eexifiptc_tmp"})
        EXPECT_TRUE(fileValues(t, "CIM").isEmpty()) << t;
}

// Texts of a file that hold control characters: the five bytes Windows-1250 leaves undefined, two
// C0 controls and an "Á" in UTF-8 bytes (C3 81), as EXIF, IPTC and the file's name give them.
TEST_F(RecorderTest, ControlCharactersOfAFilesTextsAndNameEnterAsQuestionMarks) {
    // The literal is broken after each escape because the letters B to F would otherwise be read
    // as further hexadecimal digits of it.
    const QByteArray odd("A\x81"
                         "B\x83"
                         "C\x88"
                         "D\x90"
                         "E\x98"
                         "F\x01"
                         "G\x1F"
                         "H\xC3\x81");
    // The bytes are not valid text, so they are handed to exiftool in a file instead of on its
    // command line.
    const QString value = QDir(dir).filePath("value.bin");
    QFile v(value);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write(odd);
    v.close();
    // A folder and a file name with a C0 and a C1 control in them.
    const QString folder = QDir(dir).filePath(QStringLiteral("mappa\u0002"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("k\u00E9p\u0001\u0098.jpg"));
    ASSERT_TRUE(QFile::copy(lx::test::photo("Canon_DIGITAL_IXUS_400.jpg"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The same character set is named for the input and for IPTC, so exiftool has nothing to
    // convert between them.
    QStringList args{"-q", "-overwrite_original", "-charset", "Latin", "-charset", "iptc=Latin"};
    for (const char* tag :
         {"Make", "Model", "Software", "Artist", "ImageDescription", "IPTC:ObjectName", "IPTC:Keywords",
          "IPTC:SupplementalCategories", "IPTC:Category", "IPTC:City", "IPTC:Caption-Abstract"})
        args << QStringLiteral("-%1<=%2").arg(QLatin1String(tag), value);
    // The form with "<=" makes exiftool take a tag's value from the named file.
    ASSERT_EQ(QProcess::execute("exiftool", args + QStringList{path}), 0);

    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera: "), lx::MsgAnswer::Yes);
    boxes.expect(S("Új szerkesztő program: "), lx::MsgAnswer::Yes);
    WorkingRecord r = analyse(path);
    // Read as Windows-1250, C3 is "Ă"; the accent repair still makes "Á" of C3 81 where it applies.
    // The EXIF reader shows a C0 control of a text as "." already.
    const QString exif = S("A?B?C?D?E?F.G.H"), iptc = S("A?B?C?D?E?F?G?H");
    EXPECT_EQ(r.value("EFNEV"), S("kép??.jpg"));
    EXPECT_EQ(r.value("EFHELY"), QDir(dir).filePath(QStringLiteral("mappa?")));
    EXPECT_EQ(r.value("KESZITETT"), exif + S("Á"));
    EXPECT_EQ(r.value("CIM"), iptc + S("Á"));
    EXPECT_EQ(r.value("IPTCVAR"), iptc + S("Á"));
    // Camera and program names do not go through the accent repair, so C3 81 stays two characters:
    // "Ă" and a question mark for the undefined byte.
    EXPECT_EQ(r.value("KAMERA"), exif + S("Ă?"));
    EXPECT_EQ(r.value("SZPROGRAM"), exif + S("Ă?"));
    // Yes stored the camera during the mapping, so the cleaned text must be in the master table
    // too and not just in the record.
    EXPECT_EQ(stagingValues("T_Kamera", "NEV"), QStringList{exif + S("Ă?")});
    EXPECT_EQ(stagingValues("T_Kamera", "GYARTO"), QStringList{exif + S("Ă?")});
    EXPECT_EQ(stagingValues("T_Szprogr", "NEV"), QStringList{exif + S("Ă?")});
    EXPECT_EQ(stagingValues("Foto_kszo_tmp", "KSZO"), QStringList{iptc + S("Á")});
    EXPECT_EQ(stagingValues("Foto_kateg_tmp", "KAT"), (QStringList{"A?B", iptc + S("Á")}));  // Category: 3 bytes
    // Image Description and Image caption, which no field takes.
    EXPECT_TRUE(stagingValues("Foto_eexifiptc_tmp", "ERTEK").contains(exif + S("Á")));
    EXPECT_TRUE(stagingValues("Foto_eexifiptc_tmp", "ERTEK").contains(iptc + S("Á")));
    // No text of the record or of a staging row holds a control character.
    auto controls = [](const QString& s) { return std::any_of(s.begin(), s.end(), lx::isControl); };
    // Goes over the whole record, so a field that no line above names is covered as well.
    for (auto it = r.values.begin(); it != r.values.end(); ++it)
        EXPECT_FALSE(controls(it.value())) << it.key().toStdString();
    for (const char* field : {"AZON", "ERTEK"})
        for (const QString& s : stagingValues("Foto_eexifiptc_tmp", field))
            EXPECT_FALSE(controls(s)) << s.toStdString();

    // A RAW decoder's maker and model enter the same way.
    boxes.expect(S("Új kamera: M?d?l"), lx::MsgAnswer::Yes);
    WorkingRecord raw;
    // The maker ends in a control character that trimming removes. Had it been replaced first,
    // "Gy?rt?" would be stored instead of "Gy?rt".
    recorder->cameraLookup(raw, QStringLiteral("Gy\u0081rt\u0005"), QStringLiteral("M\u0090d\u001Bl"));
    EXPECT_EQ(raw.value("KAMERA"), "M?d?l");
    EXPECT_TRUE(stagingValues("T_Kamera", "GYARTO").contains("Gy?rt"));  // trimmed first, as before
}

// ---- killed process ------------------------------------------------------------------------------

// The child: records photos "Kép 0" .. "Kép 49" into album 0042 of the data directory it is given,
// skipping titles already there, until it is killed.
TEST(RecordingChild, RecordsFiftyPhotos) {
    // The test does its work only in a process started by KilledRecording, which sets this
    // variable. In an ordinary run it is empty and the test is skipped.
    const QString childDir = qEnvironmentVariable("LX_RECORDING_CHILD_DIR");
    if (childDir.isEmpty()) GTEST_SKIP() << "run by KilledRecording only";
    lx::data::TDataModule2 module(childDir);
    ASSERT_TRUE(module.SwitchAlbum("0042", S("Nyár")));
    PhotoRecorder recorder(module);
    lx::picture::PhotoLoader loader;
    const QString path = lx::test::photo("Canon_DIGITAL_IXUS_400.jpg");
    // The same photo is recorded fifty times, so its pictures are decoded once, before the loop.
    const lx::picture::PhotoPictures pictures = loader.load(path).pictures;
    // Nobody can answer questions in the child, so an unknown camera or program is refused each
    // time and the loop does not wait.
    lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::No; });
    // Killed at the n-th store step when asked to, else by the parent at a random moment.
    const int killAt = qEnvironmentVariableIntValue("LX_RECORDING_KILL_STEP");
    int steps = 0;
    recorder.faultHook = [&](StoreStep) {
        // The steps are counted across photos, so the kill may fall into a later store than the
        // first. SIGKILL cannot be caught: no destructor runs and nothing is tidied up, just as
        // when the process is killed from outside.
        if (killAt > 0 && ++steps == killAt) ::kill(::getpid(), SIGKILL);
    };
    for (int i = 0; i < 50; ++i) {
        // The rows of the photo before are still in the staging tables, and would otherwise be
        // stored with this one too.
        recorder.EmptyStagingTables();
        WorkingRecord r;
        r.pictures = pictures;
        recorder.takeFileFacts(r, path);
        recorder.mapMetadata(r, lx::recording::readMetadataLines(path));
        r.set("CIM", QStringLiteral("Kép %1").arg(i));
        // A title stored by an earlier child is refused here, so each child goes on where the last
        // one stopped.
        if (recorder.check(r, CheckSet::Group)) continue;
        recorder.store(r);
    }
}

// A fixture without a recorder: the children do the recording, and this process binds the album
// only after the last of them has ended.
class KilledRecording : public lx::test::CatalogTest {};

TEST_F(KilledRecording, EachPhotoIsWholeOrAbsentOnceTheAlbumIsBoundAgain) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    // A fixed seed gives the same kill steps and waiting times in each run, though where a timed
    // kill lands still depends on the machine.
    QRandomGenerator rnd(12345);
    int brokenOff = 0;
    // Twelve children work on the same album one after another. In the six even rounds the child
    // kills itself at a step from 1 to 40; in the six odd ones the parent kills it after 300 to
    // 1199 milliseconds.
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LX_RECORDING_CHILD_DIR", dir);
        // Lets the child run without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Every other child kills itself at a random step inside a store.
        if (round % 2 == 0) env.insert("LX_RECORDING_KILL_STEP", QString::number(1 + rnd.bounded(40)));
        child.setProcessEnvironment(env);
        // Starts this same test program again, with a filter that leaves the child's test alone to
        // run.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RecordingChild.RecordsFiftyPhotos"});
        ASSERT_TRUE(child.waitForStarted());
        if (round % 2 == 0) {
            // The child ends by itself in these rounds, so the parent just waits for it, up to two
            // minutes.
            child.waitForFinished(120000);
        } else {
            QThread::msleep(300 + rnd.bounded(900));
            child.kill();
            child.waitForFinished();
        }
        // A journal still there after the kill means that the child died inside a store. The next
        // child, or the switch after the loop, then has to put the album right.
        if (QFile::exists(lx::data::photoJournalPath(dir, "0042"))) ++brokenOff;
    }
    // The number is reported but not checked, because it depends on where the timed kills happen
    // to fall.
    RecordProperty("BrokenOffStores", brokenOff);
    std::printf("stores broken off by the kill: %d of 12\n", brokenOff);
    // Binding the album is what clears up after a broken-off store, so everything below is checked
    // after this call.
    ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
    EXPECT_FALSE(QFile::exists(lx::data::photoJournalPath(dir, "0042")));
    // Both lists are read in the order of the file, so the same index gives a title and the
    // identifier of the same photo.
    const QStringList titles = fileValues("0042_Foto", "CIM");
    const QStringList ids = fileValues("0042_Foto", "FOTOAZ");
    // The checks below run over these titles and would pass on an empty album, so at least one
    // photo must have been stored.
    EXPECT_GT(titles.size(), 0);
    const QStringList detailCims = fileValues("0042_Foto_eexifiptc", "CIM");
    QSet<QString> idSet;
    for (int i = 0; i < titles.size(); ++i) {
        // A record in the table needs both of its pictures and at least one row of other data
        // under its title.
        EXPECT_TRUE(QFile::exists(lx::data::ThumbnailFile(dir, "0042", ids[i]))) << titles[i].toStdString();
        EXPECT_TRUE(QFile::exists(lx::data::PreviewFile(dir, "0042", ids[i]))) << titles[i].toStdString();
        EXPECT_TRUE(detailCims.contains(titles[i])) << titles[i].toStdString();
        idSet.insert(ids[i]);
    }
    // No detail row without its photo, no picture file without its row, and FOTOKSZ counts the rows.
    for (const QString& c : detailCims) EXPECT_TRUE(titles.contains(c)) << c.toStdString();
    // All photos come from the same file and so must have the same number of other-data rows. The
    // first one gives the number to compare with, and a photo with fewer or more was stored only
    // in part or had rows added twice.
    const int perPhoto = titles.isEmpty() ? 0 : detailCims.count(titles.first());
    for (const QString& t : titles) EXPECT_EQ(detailCims.count(t), perPhoto) << t.toStdString();
    // Picture names begin with the seven characters of the identifier, so these alone link a file
    // to its record; a file without one was left by a broken-off store.
    for (const QFileInfo& fi : QDir(lx::data::AlbumFolder(dir, "0042")).entryInfoList(QDir::Files))
        EXPECT_TRUE(idSet.contains(fi.fileName().left(7))) << fi.fileName().toStdString();
    lx::Table& a = *data().tbl_Album;
    ASSERT_TRUE(a.locate("AZONOSITO", "0042"));
    // The count in the album's row is changed at another step than the photo record is written, so
    // a kill between the two would show here.
    EXPECT_EQ(a.fieldByName("FOTOKSZ").asInteger(), titles.size());
}

}  // namespace
