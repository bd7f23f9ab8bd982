/*
 * Runs the choosing of a photo from the file dialog to the filled state, with real files on disk
 * and scripted answers in place of a user. The fixture writes a good JPEG, a RAW file and a broken
 * JPEG into a fresh folder, and its run method queues one dialog answer and calls LoadPhotoFile.
 * Dialog, loader and state live as long as the fixture, so a second run in the same test shows
 * what a cancelled or failed load does to the earlier choice.
 */
#include "photos/picture/loadphotofile.h"

#include "platform/jpeg/jpeg.h"
#include "platform/raw/tests/dngwriter.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <memory>

using namespace lx::picture;

namespace {

// Answers the file dialog with a path, or cancels it when the path is empty.
lx::test::ScriptedModals::Action choose(const QString& path) {
    // The path is captured by value because the action runs only later, when the dialog is open.
    return [path](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        // A dialog of another type is rejected as well, so the test fails on the check above
        // instead of using a null pointer.
        if (path.isEmpty() || !fd) return int(QDialog::Rejected);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// The order of the members matters: dir has to be built before dialog, whose initialiser takes its
// path.
struct Fixture {
    lx::test::TempDir dir;
    std::unique_ptr<QFileDialog> dialog{createPhotoOpenDialog(nullptr, dir.path())};
    PhotoLoader loader;
    PhotoLoadState state;

    // The checks are EXPECT and not ASSERT, because a fatal assertion returns from its function
    // and cannot be used in a constructor.
    Fixture() {
        QImage img(900, 600, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        EXPECT_TRUE(lx::jpeg::encodeFile(img, dir.file("elso.jpg"), 90));
        lx::test::DngParams params;
        params.make = "Canon";
        params.model = "Canon EOS 5D";
        EXPECT_TRUE(lx::test::writeDng(dir.file("IMG_1.CR2"), params));
        QFile junk(dir.file("rossz.jpg"));
        EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
    }
    // The script lives for this one call, so each run answers exactly one dialog.
    LoadPhotoOutcome run(const QString& path) {
        lx::test::ScriptedModals modals;
        modals.then(choose(path));
        return LoadPhotoFile(*dialog, loader, state);
    }
};

}  // namespace

TEST(LoadPhotoFile, ChosenJpegFillsStateAndKeepsTheCurrentFolder) {
    Fixture f;
    const QString cwd = QDir::currentPath();
    lx::test::ScriptedMessages boxes;  // no box expected
    EXPECT_EQ(f.run(f.dir.file("elso.jpg")), LoadPhotoOutcome::Chosen);
    EXPECT_EQ(f.state.ChosenPath, f.dir.file("elso.jpg"));
    EXPECT_EQ(f.state.ChosenName, "elso.jpg");
    EXPECT_EQ(f.state.pictures.full.size(), QSize(900, 600));
    // The longer side is brought to 169 here and to 700 for the preview, and the other side is
    // rounded: 600 * 169 / 900 = 112.67 gives 113, and 600 * 700 / 900 = 466.67 gives 467.
    EXPECT_EQ(f.state.pictures.thumbnail.size(), QSize(169, 113));
    EXPECT_EQ(f.state.pictures.preview.size(), QSize(700, 467));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(LoadPhotoFile, CancelLeavesAnEarlierChoiceUntouched) {
    Fixture f;
    ASSERT_EQ(f.run(f.dir.file("elso.jpg")), LoadPhotoOutcome::Chosen);
    // The cache key identifies the image's contents, so an equal key afterwards shows that the
    // picture was left alone and not replaced by another of the same size.
    const qint64 key = f.state.pictures.thumbnail.cacheKey();
    EXPECT_EQ(f.run(QString()), LoadPhotoOutcome::Cancelled);
    EXPECT_EQ(f.state.ChosenPath, f.dir.file("elso.jpg"));
    EXPECT_EQ(f.state.pictures.thumbnail.cacheKey(), key);
}

TEST(LoadPhotoFile, AFileThatGivesNoPictureEmptiesTheEarlierPictures) {
    Fixture f;
    ASSERT_EQ(f.run(f.dir.file("elso.jpg")), LoadPhotoOutcome::Chosen);

    {
        // A RAW path whose information call fails: a warning, then no pictures at all.
        ASSERT_TRUE(QFile::copy(lx::test::photo("no_exif.jpg"), f.dir.file("kep.png")));
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, "A fájl adatok nem olvashatóak be !!!");
        // The file holds a JPEG, but its .png name sends it down the RAW road. The outcome is
        // still Chosen and the name is taken over, so a caller has to look at the pictures to
        // learn that there are none.
        EXPECT_EQ(f.run(f.dir.file("kep.png")), LoadPhotoOutcome::Chosen);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_TRUE(f.state.pictures.isEmpty());
        EXPECT_TRUE(f.state.pictures.preview.isNull());
        EXPECT_TRUE(f.state.pictures.full.isNull());
        EXPECT_EQ(f.state.ChosenName, "kep.png");
    }
    // Loads a good picture again, so that the damaged file below has something to empty.
    ASSERT_EQ(f.run(f.dir.file("elso.jpg")), LoadPhotoOutcome::Chosen);
    {
        // A damaged JPEG: the reader's error under "Hiba történt:", the run ends, nothing kept.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, "");
        EXPECT_EQ(f.run(f.dir.file("rossz.jpg")), LoadPhotoOutcome::Failed);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().front().caption, "Hiba történt:");
        EXPECT_TRUE(f.state.pictures.full.isNull());
        EXPECT_TRUE(f.state.pictures.thumbnail.isNull());
    }
}

TEST(LoadPhotoFile, RawFileSetsCameraAndSidecarNames) {
    Fixture f;
    lx::test::ScriptedMessages boxes;
    RawShootingFacts seen;
    QString makeWhenCalled;
    lx::test::ScriptedModals modals;
    // The answer is queued by hand because the fixture's run method passes no callback for the
    // shooting facts.
    modals.then(choose(f.dir.file("IMG_1.CR2")));
    EXPECT_EQ(LoadPhotoFile(*f.dialog, f.loader, f.state,
                            [&](const RawShootingFacts& facts) {
                                seen = facts;
                                // Copied inside the callback to prove the order: the state must
                                // already hold the camera's make when the facts are handed over.
                                makeWhenCalled = f.state.PhotoMake;
                            }),
              LoadPhotoOutcome::Chosen);
    EXPECT_EQ(f.state.PhotoMake, "Canon");
    EXPECT_EQ(f.state.PhotoModel, "EOS 5D");  // the decoder drops the maker from the model
    EXPECT_EQ(makeWhenCalled, "Canon");
    EXPECT_EQ(seen.iso, "400");
    // The sidecar's extension is added to the whole file name, and .CR2 stays in it.
    EXPECT_EQ(f.state.SidecarName, "IMG_1.CR2.thm");
    EXPECT_EQ(f.state.pictures.full.size(), QSize(64, 48));
}

TEST(LoadPhotoFile, DialogOffersTheFilterListInOrder) {
    const QStringList filters = photoFileFilters();
    // Fatal on purpose, since the checks below index the list up to 17.
    ASSERT_EQ(filters.size(), 18);
    EXPECT_EQ(filters[0], "Minden fájl (*.*)");
    // The JPEG and TIFF choices list the files by every extension that is read as JPEG or TIFF
    // (the dialog matches patterns in any letter case).
    EXPECT_EQ(filters[1], "JPEG fájlok (*.jpg *.jpeg *.jpe)");
    EXPECT_EQ(filters[3], "Tagged Image fájlok (*.tif *.tiff)");
    EXPECT_EQ(filters[4], "Canon RAW fájlok (*.crw *.cr2)");
    EXPECT_EQ(filters[7], "Kodak RAW fájlok (*.dcr *.kdc)");
    EXPECT_EQ(filters[17], "Sony RAW fájlok (*arw)");

    lx::test::TempDir data;
    std::unique_ptr<QFileDialog> dialog(createPhotoOpenDialog(nullptr, data.path()));
    EXPECT_EQ(dialog->windowTitle(), "Fotó beolvasása:");
    // Both sides go through QDir, so a difference in how the path is written does not count.
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(data.path()).absolutePath());
    EXPECT_EQ(dialog->selectedNameFilter(), filters[0]);
}
