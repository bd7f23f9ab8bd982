// The group run over a mixed list of files: counters, error lines, identifiers and the staging
// tables, with the questions answered from a script in file order.

#include "recording/grouprecording.h"

#include "data/album.h"
#include "data/photofiles.h"
#include "photos/picture/tests/bmpbuilder.h"
#include "photos/picture/tests/tiffbuilder.h"
#include "platform/dbase/dberror.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using lx::recording::GroupRecording;
using lx::recording::PhotoRecorder;

using lx::test::S;

// Feeds GroupRecording lists of real, renamed and damaged pictures and compares its counters,
// error lines and the rows it leaves in the album tables. The fixture binds album 0042 first, so a
// PhotoRecorder made on data() writes to the 0042_Foto tables. Each test builds its files in the
// scratch directory, then a recorder, then a run on that recorder, and the results are read as
// soon as run() returns. A bad file costs one error line and the run goes on; a failed write,
// raised through the recorder's faultHook, ends it.
class GroupRecordingTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
        ASSERT_TRUE(data().SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyár")));
    }
    // Puts a fixture under a new name into the scratch directory and returns the full path. The
    // name matters to the tests: it decides the file type and, where the picture brings no title,
    // the title. The exif entries are handed to exiftool as they stand.
    QString copy(const QString& fixture, const QString& name, const QStringList& exif = {}) {
        const QString path = QDir(dir).filePath(name);
        QFile::copy(lx::test::photo(fixture), path);
        // QFile::copy takes the permissions over too, so the copy of a read-only fixture would
        // stay read-only without this.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (!exif.isEmpty()) {
            QProcess p;
            // With -overwrite_original exiftool leaves no "_original" backup beside the copy.
            p.start("exiftool", QStringList{"-q", "-overwrite_original"} + exif + QStringList{path});
            p.waitForFinished(30000);
        }
        return path;
    }
};

TEST_F(GroupRecordingTest, MixedFilesGiveTheirCountersErrorLinesAndEmptyStagingTables) {
    // Plain text under a .jpg name: it counts as a JPEG, yet fails when the picture is loaded.
    const QString broken = QDir(dir).filePath("broken.jpg");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no picture at all");
    }
    const QStringList files{
        copy("Canon_DIGITAL_IXUS_400.jpg", "egy.jpg", {"-IPTC:ObjectName=Közös", "-IPTC:Keywords=a,b"}),
        copy("Nikon_COOLPIX_P1.jpg", "ketto.jpg", {"-IPTC:ObjectName=Közös"}),
        lx::test::photo("corrupted.jpg"),
        broken,
        copy("DSCN0010.jpg", "harom.png"),
        copy("olympus-c960.jpg", ".jpg"),
        copy("no_exif.jpg", "negy.JPG"),
    };
    // The questions come before the title is checked: ketto.jpg and .jpg are both refused for
    // their title, yet their camera and program are asked about. broken.jpg and harom.png have no
    // question in the script.
    lx::test::ScriptedMessages boxes;
    // Questions in file order; a program refused is asked about again with the next file naming it.
    boxes.expect(S("Új kamera: Canon DIGITAL IXUS 400"), lx::MsgAnswer::Yes)
        .expect(S("Új szerkesztő program: GIMP"), lx::MsgAnswer::No)
        .expect(S("Új kamera: COOLPIX P1 !   Gyártó : NIKON."), lx::MsgAnswer::No)
        .expect(S("Új szerkesztő program: GIMP"), lx::MsgAnswer::No)
        .expect(S("Új kamera: u1020,S1020"), lx::MsgAnswer::No)
        .expect(S("Új szerkesztő program: Version 1.0"), lx::MsgAnswer::No)
        .expect(S("Új kamera: C960Z,D460Z"), lx::MsgAnswer::No)
        .expect(S("Új szerkesztő program: OLYMPUS CAMEDIA Master"), lx::MsgAnswer::No);
    PhotoRecorder recorder(data(), 3);
    GroupRecording run(recorder);
    QStringList shownLines;
    QObject::connect(&run, &GroupRecording::errorLine, [&](const QString& l) { shownLines << l; });
    // The signal's text replaces this start value, so the check after the run also fails if
    // finished never arrives.
    QString endError = "?";
    QObject::connect(&run, &GroupRecording::finished, [&](const QString& e) { endError = e; });
    run.run(files);
    EXPECT_EQ(endError, "");
    const auto& c = run.counters();
    EXPECT_EQ(run.processed(), files.size());
    EXPECT_EQ(c.StoredCount + c.FailedCount, files.size());
    // corrupted.jpg decodes with damaged image data and is stored; broken.jpg does not load.
    EXPECT_EQ(c.StoredCount, 3);
    EXPECT_EQ(c.FailedCount, 4);
    // The name decides the type, in either letter case: the six are the .jpg and .JPG names,
    // broken.jpg among them, while harom.png counts as raw although it holds JPEG data.
    EXPECT_EQ(c.JpegCount, 6);
    EXPECT_EQ(c.ExifCount, 5);
    EXPECT_EQ(c.IptcCount, 3);
    EXPECT_EQ(c.RawCount, 1);
    EXPECT_EQ(c.BmpCount + c.TiffCount, 0);
    EXPECT_EQ(shownLines, run.errorLines());
    EXPECT_EQ(run.errorLines().join("\n").toStdString(),
              (QStringList{
                   S("Már szerepel ilyen című fotó az adatbázisban !!! -> ") + files[1],
                   S("A fotó állomány nem tölthető be !!! -> ") + files[3],
                   S("A fájl adatok nem olvashatóak be !!! -> ") + files[4],
                   S("A cím megadása kötelező !!! -> ") + files[5],
               })
                  .join("\n")
                  .toStdString());
    // The first title comes from the IPTC ObjectName, the other two from the file names. ketto.jpg
    // brought the same ObjectName as egy.jpg and was refused as a duplicate.
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), (QStringList{S("Közös"), S("corrupted"), S("negy")}));
    // Only the camera answered with Yes reaches the row; the refused one of corrupted.jpg does
    // not.
    EXPECT_EQ(fileValues("0042_Foto", "KAMERA"), (QStringList{S("Canon DIGITAL IXUS 400"), S(""), S("")}));
    // The single keyword argument "a,b" ends as two rows.
    EXPECT_EQ(fileValues("0042_Foto_kszo", "KSZO"), (QStringList{"a", "b", "tag"}));
    const QStringList ids = fileValues("0042_Foto", "FOTOAZ");
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
    for (const QString& id : ids) EXPECT_TRUE(QFile::exists(lx::data::PreviewFile(dir, "0042", id)));
    // The staging tables must end empty even though four of the files failed on the way.
    for (const char* t : {"Foto_kszo_tmp", "Foto_kateg_tmp", "Foto_eexifiptc_tmp"})
        EXPECT_TRUE(fileValues(t, "CIM").isEmpty()) << t;
}

// A path with a character that Windows-1250 lacks, and a bitmap the reader cannot read whole, are
// errors of their own files; the run goes on and stores the others.
TEST_F(GroupRecordingTest, AnUnstorablePathOrADamagedBitmapIsAnErrorAndTheRunGoesOn) {
    using namespace lx::test;
    // QFile::copy makes no folders, so this one has to exist before the third file is copied.
    ASSERT_TRUE(QDir(dir).mkpath(S("Фото")));
    // The second file has the unstorable character in its name, the third only in its folder, so
    // both parts of the path are tried.
    QStringList files{copy("no_exif.jpg", "egy.jpg"), copy("no_exif.jpg", S("señal.jpg")),
                      copy("no_exif.jpg", S("Фото/ketto.jpg"))};
    // cut.bmp has rows of 20 * 3 = 60 bytes and keeps 300 of its 600, that is 5 rows of 10.
    // cutrle.bmp codes two rows of four pixels where the header says four, and has no
    // end-of-bitmap code. whole.bmp codes its 4 x 2 pixels and closes with 0, 1, so it is the one
    // that loads.
    const QList<QPair<QString, QByteArray>> bitmaps{
        {"cut.bmp", bmpFile(20, 10, 24, BmpRgb, bmpRows(20, 10, 24).left(300))},
        {"cutrle.bmp", bmpFile(4, 4, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 4, 2, 0, 0}), 4)},
        {"whole.bmp", bmpFile(4, 2, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 4, 2, 0, 1}), 4)},
    };
    for (const auto& [name, bytes] : bitmaps) {
        files << QDir(dir).filePath(name);
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    PhotoRecorder recorder(data(), 9);
    GroupRecording run(recorder);
    run.run(files);
    EXPECT_EQ(run.processed(), 6);
    // Damaged bitmaps count by type as well, so all three appear here although two of them fail.
    EXPECT_EQ(run.counters().BmpCount, 3);
    EXPECT_EQ(run.counters().StoredCount, 2);
    EXPECT_EQ(run.counters().FailedCount, 4);
    const QString refused = S("A fájl neve vagy helye nem tárolható karaktert tartalmaz !!! -> ");
    const QString bad = S("A fotó állomány nem tölthető be !!! -> ");
    EXPECT_EQ(run.errorLines(), (QStringList{refused + files[1], refused + files[2], bad + files[3], bad + files[4]}));
    EXPECT_EQ(fileValues("0042_Foto", "EFNEV"), (QStringList{"egy.jpg", "whole.bmp"}));
}

// A TIFF of which nothing decodes is an error of its own file, not a photo stored with a blank
// picture; the run goes on.
TEST_F(GroupRecordingTest, ATiffOfWhichNothingDecodesIsAnErrorAndTheRunGoesOn) {
    const QString tiff = QDir(dir).filePath("tomoritett.tif");
    {
        QFile f(tiff);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lx::test::greyTiff(16, 8, lx::test::TiffUndecodable));
    }
    // The bad file comes first, so the stored second one shows that the run went on.
    const QStringList files{tiff, copy("no_exif.jpg", "egy.jpg")};
    PhotoRecorder recorder(data(), 9);
    GroupRecording run(recorder);
    run.run(files);
    EXPECT_EQ(run.processed(), 2);
    EXPECT_EQ(run.counters().TiffCount, 1);
    EXPECT_EQ(run.counters().StoredCount, 1);
    EXPECT_EQ(run.counters().FailedCount, 1);
    EXPECT_EQ(run.errorLines(), QStringList{S("A fotó állomány nem tölthető be !!! -> ") + tiff});
    EXPECT_EQ(fileValues("0042_Foto", "EFNEV"), QStringList{"egy.jpg"});
}

TEST_F(GroupRecordingTest, AFailedWriteEndsTheRunWithTheFilesBeforeItStored) {
    const QStringList files{copy("Canon_DIGITAL_IXUS_400.jpg", "egy.jpg"), copy("DSCN0010.jpg", "ketto.jpg"),
                            copy("landscape_6.jpg", "harom.jpg")};
    // The handler is global, so the old one is put back after the run. No refuses a new camera or
    // program without stopping the file.
    lx::MessageService::Handler old =
        lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::No; });
    PhotoRecorder recorder(data(), 5);
    int stores = 0;
    // The counter moves only at the PhotoRow step: egy.jpg makes it 1 and passes, ketto.jpg makes
    // it 2 and throws, and harom.jpg is never reached.
    recorder.faultHook = [&](lx::recording::StoreStep s) {
        if (s == lx::recording::StoreStep::PhotoRow && ++stores == 2)
            throw lx::dbase::DbError("Foto", S("Megtelt a lemez !!!"));
    };
    GroupRecording run(recorder);
    QString endError;
    QObject::connect(&run, &GroupRecording::finished, [&](const QString& e) { endError = e; });
    // The DbError does not leave run(); its text arrives through finished.
    run.run(files);
    lx::MessageService::setHandler(old);
    EXPECT_TRUE(endError.contains(S("Megtelt a lemez")));
    // The file whose write failed is the run's failed file, and one of the files it handled.
    EXPECT_EQ(run.processed(), 2);
    EXPECT_EQ(run.counters().StoredCount, 1);
    EXPECT_EQ(run.counters().FailedCount, 1);
    EXPECT_EQ(run.errorLines(), QStringList{endError + " -> " + files[1]});
    EXPECT_EQ(fileValues("0042_Foto", "EFNEV"), QStringList{"egy.jpg"});
    // These are the two picture files of egy.jpg; the photo whose row failed leaves none behind.
    EXPECT_EQ(QDir(lx::data::AlbumFolder(dir, "0042")).entryList(QDir::Files).size(), 2);
}

}  // namespace
