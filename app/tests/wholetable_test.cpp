// The whole-table commands: emptying a master table, deleting every photo of an album with its
// picture files, clearing the photo filter, and the file-data listing's flag.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/wholetable.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/photofiles.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

namespace {

// The shared fixture comes from CatalogTest; the helpers here fill the camera table, read a
// table's record count from the raw file and create small files to stand in for pictures.
class WholeTableTest : public lx::test::CatalogTest {
protected:
    void cameras(int n) {
        QList<Row> rows;
        // Numbering starts at 1, so cameras(12) yields "Kamera 1" to "Kamera 12" and an exact
        // filter on 'Kamera 3' matches a single row.
        for (int i = 1; i <= n; ++i) rows << Row{{"NEV", QStringLiteral("Kamera %1").arg(i)}, {"GYARTO", "Nikon"}};
        addRows(QStringLiteral("T_Kamera"), rows);
    }
    // Records in the table file, deleted ones included (the header's count).
    qint64 recordsInFile(const QString& name) {
        // The name is compared without regard to case, because the spelling on disk may differ
        // from the one asked for. Anything but exactly one match gives -1, which cannot be
        // mistaken for an empty table's 0.
        QStringList any;
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            if (f.compare(name, Qt::CaseInsensitive) == 0) any << f;
        if (any.size() != 1) return -1;
        QFile f(QDir(dir).filePath(any[0]));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        // Bytes 4 to 7 of a dBASE header hold the record count, lowest byte first: 0C 00 00 00 is
        // 12. Going through quint8 keeps a byte above 127 from turning negative before the shift.
        const QByteArray h = f.read(8);
        return qint64(quint8(h[4])) | qint64(quint8(h[5])) << 8 | qint64(quint8(h[6])) << 16
               | qint64(quint8(h[7])) << 24;
    }
    // A failing ASSERT leaves just this helper, not the calling test, and it compiles here because
    // the function returns void.
    void touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
    }
};

// Runs the command three times on the same table: answered No, answered Yes, and once more when
// nothing is left. The records are checked in the file itself and not through the filtered table.
TEST_F(WholeTableTest, EmptyingTwelveCamerasAsksWithTheCountAndLeavesNoRecordToRestore) {
    cameras(12);
    auto& d = data();
    QStringList panel;
    // Keeps each status text in order, so a missing reset at the end shows up as a missing empty
    // string.
    const lx::app::HintPanel hint = [&](const QString& t) { panel << t; };
    // A filter that hides most of them: the question still counts the whole table.
    d.tbl_T_Kamera->setFilter(QStringLiteral("NEV='Kamera 3'"));
    // From here on the table shows one of its 12 rows; a count taken through the filter would ask
    // about 1 record and miss the expected text.
    d.tbl_T_Kamera->setFiltered(true);
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation,
                     QStringLiteral("A kamera adattáblában 12 rekord van.  Biztosan törli az összes adatot ?"),
                     lx::MsgAnswer::No);
        EXPECT_FALSE(lx::app::EmptyMasterTable(d, QStringLiteral("tbl_T_Kamera"), hint));
        EXPECT_EQ(boxes.shown().at(0).caption, QStringLiteral("Kamera adattábla adatainak törlése:"));
    }
    // After No all 12 rows must still be in the file.
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("NEV")).size(), 12);
    // The empty string comes from the command's own clean-up, which also runs when the question is
    // answered with No.
    EXPECT_EQ(panel, (QStringList{QStringLiteral("Összes kamera adat törlése !"), QString()}));
    {
        lx::test::ScriptedMessages boxes;
        // A fragment of the question is enough here, since the first round has already checked its
        // full wording.
        boxes.expect(lx::MsgKind::Confirmation, QStringLiteral("12 rekord van."), lx::MsgAnswer::Yes)
            .expect(lx::MsgKind::Information, QStringLiteral("Összes rekord törölve !!!"));
        EXPECT_TRUE(lx::app::EmptyMasterTable(d, QStringLiteral("tbl_T_Kamera"), hint));
        EXPECT_EQ(boxes.shown().at(1).caption, QStringLiteral("Kamera adattábla adatainak törlése:"));
    }
    EXPECT_TRUE(d.tbl_T_Kamera->active());
    // Deleting a dBASE record merely marks it, and the header would go on counting 12. A count of
    // 0 proves that the records are gone from the file and cannot be recalled.
    EXPECT_EQ(recordsInFile(QStringLiteral("T_Kamera.dbf")), 0);
    EXPECT_TRUE(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("NEV")).isEmpty());

    // Nothing left: only the empty text, and the busy text goes again.
    panel.clear();
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, QStringLiteral("Üres a kamera adattábla !!!"));
    EXPECT_FALSE(lx::app::EmptyMasterTable(d, QStringLiteral("tbl_T_Kamera"), hint));
    EXPECT_EQ(panel, (QStringList{QStringLiteral("Összes kamera adat törlése !"), QString()}));
}

// This table's entry has no busy text, so the panel callback must stay silent although one is
// passed. Its two captions differ as well: "adattábla" above the question, "adatbázis" above the
// final message.
TEST_F(WholeTableTest, TheAddressBookHasItsOwnDoneCaptionAndNoBusyText) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}}, {{"NEV", "Nagy Béla"}}});
    QStringList panel;
    lx::test::ScriptedMessages boxes;
    boxes
        .expect(QStringLiteral("A címtár adattáblában 2 rekord van.  Biztosan törli az összes adatot ?"),
                lx::MsgAnswer::Yes)
        .expect(QStringLiteral("Összes rekord törölve !!!"));
    EXPECT_TRUE(lx::app::EmptyMasterTable(data(), QStringLiteral("tbl_Cimtar"), [&](const QString& t) { panel << t; }));
    EXPECT_EQ(boxes.shown().at(0).caption, QStringLiteral("Címtár adattábla adatainak törlése:"));
    EXPECT_EQ(boxes.shown().at(1).caption, QStringLiteral("Címtár adatbázis adatainak törlése:"));
    EXPECT_TRUE(panel.isEmpty());
}

// The question is answered with Yes, so the failure comes from the emptying itself. The command
// has to reopen the table before it passes the error on.
TEST_F(WholeTableTest, ATableThatCannotBeEmptiedStaysOpenWithItsRecordsAndTheErrorGoesOn) {
    cameras(3);
    auto& d = data();
    // Another user of the file: emptying needs it alone.
    lx::dbase::Table other;
    // This second handle stays open to the end of the test, so the reopening must also succeed
    // while the file is shared.
    other.open(QDir(dir).filePath(QStringLiteral("T_Kamera.dbf")));
    lx::test::ScriptedMessages boxes;
    boxes.expect(QStringLiteral("3 rekord van."), lx::MsgAnswer::Yes);
    // No status callback is passed, which the command accepts. The script holds no closing
    // message, because the error leaves the command before that point.
    EXPECT_THROW(lx::app::EmptyMasterTable(d, QStringLiteral("tbl_T_Kamera")), lx::dbase::DbError);
    EXPECT_TRUE(d.tbl_T_Kamera->active());
    EXPECT_EQ(d.tbl_T_Kamera->recordCount(), 3);
}

// Covers the whole chain for one album: picture files, photo table, detail tables and the photo
// count in the album table. Decoy files and a listing of the data directory show what must be left
// alone.
TEST_F(WholeTableTest, DeletingAllPhotosUnderAFilterRemovesEveryPhotoAndItsFilesAndNothingElse) {
    const QString album = QStringLiteral("0042");
    // Four photos, of which one carries the mark X. The last has an identifier that is not seven
    // digits and points out of the album's folder; no file may be deleted for it, yet its record
    // counts and is removed like the others.
    makeAlbum(album, QStringLiteral("Nyaralás"),
              {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}, {"SZTMP", "X"}},
               {{"CIM", "Hegy"}, {"FOTOAZ", "0000002"}},
               {{"CIM", "Erdő"}, {"FOTOAZ", "0000003"}},
               {{"CIM", "Rossz azonosító"}, {"FOTOAZ", "../../T_Kamera"}}});
    // Rows in two of the detail tables, so that emptying the photo table alone would not pass.
    addRows(album + QStringLiteral("_Foto_kszo"),
            {{{"CIM", "Tó"}, {"KSZO", "víz"}}, {{"CIM", "Hegy"}, {"KSZO", "kő"}}});
    addRows(album + QStringLiteral("_Foto_kateg"), {{{"CIM", "Erdő"}, {"KAT", "fa"}}});
    const QString folder = lx::data::AlbumFolder(dir, album);
    for (const char* id : {"0000001", "0000002", "0000003"}) {
        touch(lx::data::PreviewFile(dir, album, QString::fromLatin1(id)));
        touch(lx::data::ThumbnailFile(dir, album, QString::fromLatin1(id)));
    }
    // A missing file must be reported and must not stop the run; the tables are still emptied
    // afterwards.
    QFile::remove(lx::data::PreviewFile(dir, album, QStringLiteral("0000002")));  // one preview is missing
    touch(folder + QStringLiteral("/jegyzet.txt"));
    touch(folder + QStringLiteral("/0000009.jpg"));  // a picture no photo names

    // The tables' change logs (.CHG) come and go with shared edits; every other file must stay.
    const auto dataFilesNow = [this] {
        QStringList files = QDir(dir).entryList(QDir::Files);
        files.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".chg"), Qt::CaseInsensitive); });
        return files;
    };
    // Taken before the deletion and compared after it: emptied tables keep their files, and the
    // camera table that the odd identifier points at is still there.
    const QStringList dataFiles = dataFilesNow();
    auto& d = data();
    ASSERT_TRUE(d.SwitchAlbum(album, QStringLiteral("Nyaralás")));
    d.tbl_Foto->setFilter(QStringLiteral("SZTMP='X'"));
    d.tbl_Foto->setFiltered(true);
    // Confirms that the filter really hides three of the four photos; without that the test would
    // prove nothing about filtered tables.
    ASSERT_EQ(d.tbl_Foto->recordCount(), 1);

    lx::test::ScriptedMessages boxes;
    // The order matters: the question counts all 4 records, then comes the one error for the
    // missing preview, then the closing message. The odd identifier adds no box of its own.
    boxes
        .expect(lx::MsgKind::Warning,
                QStringLiteral("Az albumban 4 rekord van.  Biztosan törli az összes fotó adatot ?"), lx::MsgAnswer::Yes)
        .expect(lx::MsgKind::Error, QStringLiteral("Az alábbi fájl nem törölhető: ")
                                        + lx::data::PreviewFile(dir, album, QStringLiteral("0000002"))
                                        + QStringLiteral(" !!!"))
        .expect(lx::MsgKind::Warning, QStringLiteral("A fotó adatok törlése megtörtént !!!"));
    EXPECT_TRUE(lx::app::DeleteAllPhotos(d));

    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    // Files are deleted by the identifiers found in the records and not by a pattern, so a picture
    // that no record names stays, as does the text file.
    EXPECT_EQ(left, (QStringList{"0000009.jpg", "jegyzet.txt"}));
    EXPECT_EQ(dataFilesNow(), dataFiles);
    for (const char* t : {"_Foto", "_Foto_kszo", "_Foto_kateg"})
        EXPECT_TRUE(fileValues(album + QString::fromLatin1(t), QStringLiteral("CIM")).isEmpty()) << t;
    // The fixture has one album, so the list holds one value, and it must read 0 after the
    // deletion.
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("FOTOKSZ")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(d.tbl_Foto->active());
}

// Checks DeletePhotoFiles by its return value, the number of files deleted, and by files lying
// where a badly formed identifier could lead.
TEST_F(WholeTableTest, PictureFilesAreNamedOnlyFromWellFormedIdentifiers) {
    const QString album = QStringLiteral("0042");
    makeAlbum(album, QStringLiteral("Nyaralás"));
    // These three are the names that a blank identifier or "../0042" could produce if it were
    // simply joined to a folder and ".jpg".
    touch(QDir(dir).filePath(QStringLiteral(".jpg")));
    touch(QDir(dir).filePath(QStringLiteral("0042.jpg")));
    touch(lx::data::AlbumFolder(dir, album) + QStringLiteral("/.jpg"));
    // Nothing is scripted, as a refused identifier is expected to return 0 without a message.
    lx::test::ScriptedMessages none;
    // In turn: empty, blanks, too short, a path, eight digits instead of seven, and seven
    // characters with a letter among them.
    for (const QString& id : {QString(), QStringLiteral("   "), QStringLiteral("123"), QStringLiteral("../0042"),
                              QStringLiteral("00000012"), QStringLiteral("000000a")})
        EXPECT_EQ(lx::data::DeletePhotoFiles(dir, album, id), 0) << id.toStdString();
    // The album identifier is checked too: with a well-formed photo identifier, an empty album or
    // ".." still deletes nothing.
    EXPECT_EQ(lx::data::DeletePhotoFiles(dir, QString(), QStringLiteral("0000001")), 0);
    EXPECT_EQ(lx::data::DeletePhotoFiles(dir, QStringLiteral(".."), QStringLiteral("0000001")), 0);
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral(".jpg"))));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("0042.jpg"))));
    EXPECT_TRUE(QFile::exists(lx::data::AlbumFolder(dir, album) + QStringLiteral("/.jpg")));

    touch(lx::data::PreviewFile(dir, album, QStringLiteral("0000001")));
    touch(lx::data::ThumbnailFile(dir, album, QStringLiteral("0000001")));
    // Blanks around the identifier are trimmed before the check, and 2 stands for the preview and
    // the thumbnail.
    EXPECT_EQ(lx::data::DeletePhotoFiles(dir, album, QStringLiteral(" 0000001 ")), 2);
}

// Two kinds of filter are cleared in turn: first one that works through marks stored in SZTMP,
// then a plain one on the title that leaves no marks.
TEST_F(WholeTableTest, ClearingTheDetailFilterBlanksEveryMarkAndAllowsTheGeneralFilterAgain) {
    const QString album = QStringLiteral("0042");
    makeAlbum(album, QStringLiteral("Nyaralás"),
              {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}, {"SZTMP", "X"}},
               {{"CIM", "Hegy"}, {"FOTOAZ", "0000002"}, {"SZTMP", "Y"}},
               {{"CIM", "Erdő"}, {"FOTOAZ", "0000003"}}});
    // The tables' change logs (.CHG) come and go with shared edits; every other file must stay.
    const auto dataFilesNow = [this] {
        QStringList files = QDir(dir).entryList(QDir::Files);
        files.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".chg"), Qt::CaseInsensitive); });
        return files;
    };
    const QStringList dataFiles = dataFilesNow();
    auto& d = data();
    ASSERT_TRUE(d.SwitchAlbum(album, QStringLiteral("Nyaralás")));
    d.tbl_Foto->setFilter(QStringLiteral("SZTMP='X'"));
    d.tbl_Foto->setFiltered(true);
    // Sets the state that goes with a detail filter, so that the test can see the command reset
    // it.
    d.state().OtherFilterOn = 1;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Beállított szűrési feltétel törölve !!!"));
        EXPECT_TRUE(lx::data::ClearPhotoFilter(d));
    }
    // All three values must be blank, including the Y of a row the filter was hiding, so the marks
    // have to be cleared with the filter off.
    EXPECT_EQ(fileValues(album + QStringLiteral("_Foto"), QStringLiteral("SZTMP")), QStringList(3, QString()));
    EXPECT_FALSE(d.tbl_Foto->filtered());
    EXPECT_TRUE(d.tbl_Foto->filter().isEmpty());
    EXPECT_EQ(d.state().OtherFilterOn, 0);
    EXPECT_EQ(d.tbl_Foto->recordCount(), 3);

    // A general filter alone is removed as well; with none the command says so.
    d.tbl_Foto->setFilter(QStringLiteral("CIM='Tó'"));
    d.tbl_Foto->setFiltered(true);
    lx::test::ScriptedMessages boxes;
    // One script serves both calls: the first finds a filter and returns true, the second finds
    // none and returns false.
    boxes.expect(QStringLiteral("Beállított szűrési feltétel törölve !!!"))
        .expect(QStringLiteral("Nincs beállított szűrési feltétel !!!"));
    EXPECT_TRUE(lx::data::ClearPhotoFilter(d));
    EXPECT_FALSE(lx::data::ClearPhotoFilter(d));
}

TEST_F(WholeTableTest, TheFileListingFlagIsSetOnlyWhileItsPreviewRunsAlsoWhenThePreviewFails) {
    auto& d = data();
    // Starts at -1, a value the flag does not take, so a preview that was never called would be
    // noticed.
    int during = -1;
    lx::app::FileDataListing(d, [&] { during = d.state().FileReportOn; });
    EXPECT_EQ(during, 1);
    EXPECT_EQ(d.state().FileReportOn, 0);
    // The error has to reach the caller and the flag has to be 0 all the same, which needs a reset
    // that runs during unwinding.
    EXPECT_THROW(lx::app::FileDataListing(d, [] { throw lx::dbase::DbError(QString(), QStringLiteral("hiba")); }),
                 lx::dbase::DbError);
    EXPECT_EQ(d.state().FileReportOn, 0);
}

}  // namespace
