// TForm53 as a user drives it: a chosen file, typed entries, the staging buttons, "Tárol",
// "Elvet", a second file and the screenshot of the loaded window.

#include "recording/form53.h"
#include "recording/form54.h"

#include "data/album.h"
#include "forms/photopages.h"
#include "photos/picture/pictureholder.h"
#include "photos/picture/tests/bmpbuilder.h"
#include "photos/picture/tests/tiffbuilder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/maskedit.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

// The returned action runs while the window's click handler waits in the modal dialog. It holds
// its own copy of `path`, and a dialog that is not a file dialog is rejected, so no file gets
// chosen through it.
lx::test::ScriptedModals::Action choose(const QString& path) {
    return [path](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        if (!fd) return int(QDialog::Rejected);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// Every test starts with a TForm53 already shown over the empty album 0042. The window sits in a
// pointer so that TearDown can destroy it at a chosen moment, not when the fixture object dies.
class Form53Test : public lx::test::CatalogTest {
protected:
    // The order counts: the base makes the data directory, then come the album and the lookup rows
    // that the tests pick by key ("Portré", "UV"), and the window is built last, on an album that
    // is already current.
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Nyár"));
        addRows("T_Tip", {{{"TIP", S("Portré")}}});
        addRows("T_Szuro", {{{"TIP", "UV"}}});
        // A failure here leaves `form` null; googletest then skips the test body but still runs
        // TearDown, where resetting a null pointer does nothing.
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        form = std::make_unique<TForm53>(data());
        form->show();
    }
    // The window was built on data(), so it has to go before the base fixture takes that down.
    void TearDown() override {
        form.reset();
        CatalogTest::TearDown();
    }
    // Finds a control by object name and by type; a wrong `T` gives null just as a wrong name
    // does. The check is an EXPECT because googletest's ASSERT macros need a function returning
    // void, so the caller still receives the null after the failure is noted.
    template <class T>
    T* c(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::unique_ptr<TForm53> form;
};

TEST_F(Form53Test, PhotoDialogsOpenInTheDataDirectory) {
    // The group window is built only for its dialog, so that one loop holds both windows to the
    // same starting folder.
    TForm54 group(data());
    for (QFileDialog* d : {form->OpenDialog1, group.OpenDialog1})
        EXPECT_EQ(d->directory().absolutePath(), QDir(dir).absolutePath());
}

// Follows one photo from choice to storage: loading fills the entries, typed values replace or add
// to them, SpeedButton5 stages a filter row, and BitBtn2 writes the photo and its rows to the
// album's tables.
TEST_F(Form53Test, ChosenFileTypedEntriesAndAFilterRowAreStored) {
    {
        // Dialog and questions open inside click(), so their answers must be queued before it.
        lx::test::ScriptedModals modals;
        modals.then(choose(lx::test::photo("DSCN0010.jpg")));
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Új kamera: COOLPIX P6000"), lx::MsgAnswer::No)
            .expect(S("Új szerkesztő program: Nikon Transfer 1.1 W"), lx::MsgAnswer::No);
        form->SpeedButton1->click();
    }
    EXPECT_TRUE(c<QLineEdit>("Edit1")->isEnabled());
    // The title is proposed from the file name without its extension: DSCN0010.jpg gives
    // "DSCN0010", while Edit55 keeps the full name.
    EXPECT_EQ(c<QLineEdit>("Edit1")->text(), "DSCN0010");
    EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "DSCN0010.jpg");
    EXPECT_FALSE(c<QLineEdit>("Edit36")->text().isEmpty());  // GPS latitude
    EXPECT_FALSE(form->Image1->isEmpty());
    c<QLineEdit>("Edit1")->setText(S("Szobor"));
    c<lx::DBLookupComboBox>("DBLookupComboBox2")->setKeyValue(S("Portré"));
    c<QComboBox>("ComboBox1")->setEditText("7");
    c<lx::MaskEdit>("MaskEdit1")->setText("2500");
    c<lx::DBLookupComboBox>("DBLookupComboBox9")->setKeyValue("UV");
    c<QToolButton>("SpeedButton5")->click();
    {
        lx::test::ScriptedMessages boxes;
        // No background was entered, so the staging button answers with a message; the filter row
        // staged just before must survive this.
        boxes.expect(S("Nincs megadva a használt háttér !!!"));
        c<QToolButton>("SpeedButton6")->click();
    }
    // Read before storing, because BitBtn2 resets the window. The same id must then appear in
    // FOTOAZ and in the thumbnail's file name.
    const QString id = c<QLineEdit>("Edit57")->text();
    form->BitBtn2->click();
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), QStringList{"Szobor"});
    EXPECT_EQ(fileValues("0042_Foto", "TIP"), QStringList{S("Portré")});
    EXPECT_EQ(fileValues("0042_Foto", "OSZTALYZ"), QStringList{"7"});
    EXPECT_EQ(fileValues("0042_Foto", "AR"), QStringList{"2500"});
    EXPECT_EQ(fileValues("0042_Foto", "FOTOAZ"), QStringList{id});
    EXPECT_EQ(fileValues("0042_Foto_szuro", "SZURO"), QStringList{"UV"});
    EXPECT_EQ(fileValues("0042_Foto_szuro", "CIM"), QStringList{"Szobor"});
    EXPECT_TRUE(QFile::exists(lx::data::ThumbnailFile(dir, "0042", id)));
    // The window is reset: nothing to store twice.
    EXPECT_EQ(form->Label2->text(), "1");
    EXPECT_FALSE(c<QLineEdit>("Edit1")->isEnabled());
    EXPECT_TRUE(fileValues("Foto_szuro_tmp", "SZURO").isEmpty());
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("A cím megadása kötelező !!!"));
    form->BitBtn2->click();
}

// Whatever the first file left behind, read from it, typed or staged, must be gone once the second
// is loaded, or it would be stored with the wrong photo.
TEST_F(Form53Test, ASecondFileStartsFromAnEmptyRecord) {
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera:"), lx::MsgAnswer::No).expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
    lx::test::ScriptedModals modals;
    // The two answers are used in order, one for each click on SpeedButton1.
    modals.then(choose(lx::test::photo("DSCN0010.jpg"))).then(choose(lx::test::photo("Canon_DIGITAL_IXUS_400.jpg")));
    form->SpeedButton1->click();
    c<QLineEdit>("Edit4")->setText("maradna?");
    c<QLineEdit>("Edit15")->setText(S("Fehér"));
    // Stages a background that is never stored; loading the second file has to empty the staging
    // table.
    c<QToolButton>("SpeedButton6")->click();
    EXPECT_EQ(fileValues("Foto_hatter_tmp", "HATTER"), QStringList{S("Fehér")});
    {
        lx::test::ScriptedMessages more;
        more.expect(S("Új kamera:"), lx::MsgAnswer::No).expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
        form->SpeedButton1->click();
    }
    EXPECT_EQ(c<QLineEdit>("Edit4")->text(), "");
    EXPECT_TRUE(c<QLineEdit>("Edit36")->text().isEmpty());  // the first file's GPS is gone
    EXPECT_TRUE(fileValues("Foto_hatter_tmp", "HATTER").isEmpty());
    EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "Canon_DIGITAL_IXUS_400.jpg");
    EXPECT_TRUE(form->Memo5->toPlainText().contains("Model = Canon DIGITAL IXUS 400"));
    // Shows that the second file did stage rows, so that finding the table empty after BitBtn3
    // proves something.
    EXPECT_FALSE(fileValues("Foto_eexifiptc_tmp", "AZON").isEmpty());
    // "Elvet": the record, the pictures and the staging rows are gone, the entries closed.
    form->BitBtn3->click();
    EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "");
    EXPECT_TRUE(form->Image1->isEmpty());
    EXPECT_TRUE(form->Memo5->toPlainText().isEmpty());
    EXPECT_TRUE(fileValues("Foto_eexifiptc_tmp", "AZON").isEmpty());
    EXPECT_FALSE(c<QLineEdit>("Edit1")->isEnabled());
}

// A path with a character that Windows-1250 lacks (or a control character) would be stored with "?"
// and name no file: the choice is refused with a message that names the file, and nothing of it is
// kept.
TEST_F(Form53Test, APathWindows1250CannotHoldIsRefusedByName) {
    // Two of the names have a plain file name in a folder with Cyrillic or Greek letters, so the
    // whole path is tested and not just its last part.
    const QStringList refused{S("señal_ñ.jpg"), S("Фото/a.jpg"), S("Φωτογραφίες/b.jpg"),
                              S("写真/c.jpg"),  S("kép😀.jpg"),   S("tab\there.jpg")};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(dir).filePath(name);
        // QFile::copy creates no folders, so those two need theirs made first; for the others the
        // folder exists and mkpath still returns true.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::copy(lx::test::photo("no_exif.jpg"), path));
        lx::test::ScriptedModals modals;
        modals.then(choose(path));
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning,
                     S("A fájl neve vagy helye nem tárolható karaktert tartalmaz: ") + path + S(" !!!"));
        form->SpeedButton1->click();
        EXPECT_TRUE(form->Image1->isEmpty());
        EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "");
        EXPECT_FALSE(c<QLineEdit>("Edit1")->isEnabled());
    }
    // Letters Windows-1250 holds are stored as they are.
    const QString kept = QDir(dir).filePath(S("őszi_kép_€.jpg"));
    ASSERT_TRUE(QFile::copy(lx::test::photo("no_exif.jpg"), kept));
    lx::test::ScriptedModals modals;
    modals.then(choose(kept));
    form->SpeedButton1->click();
    form->BitBtn2->click();
    // The path is stored in two fields, name and folder. The one-element lists also show that the
    // six refusals left no record and that the same window still stores afterwards.
    EXPECT_EQ(fileValues("0042_Foto", "EFNEV"), QStringList{S("őszi_kép_€.jpg")});
    EXPECT_EQ(fileValues("0042_Foto", "EFHELY"), QStringList{QDir(dir).absolutePath()});
}

// A bitmap the reader cannot read whole (pixel data cut short, run-length codes cut off) is refused
// with the message for a bad bitmap; no picture of it is kept.
TEST_F(Form53Test, ADamagedBitmapIsRefusedWithTheBadBitmapMessage) {
    using namespace lx::test;
    // The first file has rows of 20 × 3 = 60 bytes, so 10 rows need 600 and the 300 kept cover
    // only 5. The second encodes a run of four pixels and an end of line, twice: 2 of its 4 rows,
    // with no end-of-bitmap code.
    const QList<QPair<QString, QByteArray>> files{
        {"cut.bmp", bmpFile(20, 10, 24, BmpRgb, bmpRows(20, 10, 24).left(300))},
        {"cutrle.bmp", bmpFile(4, 4, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 4, 2, 0, 0}), 4)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out the buffered bytes before the window opens the file.
        f.close();
        ScriptedModals modals;
        modals.then(choose(path));
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Hibás vagy sérült bitmap fájl !!!"));
        form->SpeedButton1->click();
        EXPECT_TRUE(form->Image1->isEmpty());
        EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "");
    }
}

// A TIFF of which nothing decodes (its compression scheme has no decoder) is refused as a file that
// cannot be loaded, not stored with a blank picture.
TEST_F(Form53Test, ATiffOfWhichNothingDecodesIsRefusedAsNotLoadable) {
    using namespace lx::test;
    const QString path = QDir(dir).filePath("tomoritett.tif");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(greyTiff(16, 8, TiffUndecodable));
    f.close();
    {
        ScriptedModals modals;
        modals.then(choose(path));
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("A fotó állomány nem tölthető be !!!"));
        form->SpeedButton1->click();
    }
    EXPECT_TRUE(form->Image1->isEmpty());
    EXPECT_EQ(c<QLineEdit>("Edit55")->text(), "");
    {
        ScriptedMessages boxes;
        boxes.expect("");
        // Storing straight after the refusal must bring a message, not a record.
        form->BitBtn2->click();
    }
    // fileValues lists blank values too, so an empty list means that there is no record at all,
    // not one with a blank title.
    EXPECT_TRUE(fileValues("0042_Foto", "CIM").isEmpty());
}

using Form53Screenshot = lx::test::ScreenshotRun<Form53Test>;

// Checks nothing about the pictures; it loads the photo with GPS data, so that those entries are
// filled, and saves an image of each tab.
TEST_F(Form53Screenshot, EveryPageWithTheGpsFixture) {
    {
        lx::test::ScriptedModals modals;
        modals.then(choose(lx::test::photo("DSCN0010.jpg")));
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Új kamera:"), lx::MsgAnswer::No).expect(S("Új szerkesztő program:"), lx::MsgAnswer::No);
        form->SpeedButton1->click();
    }
    const QString out = lx::test::screenshotFolder();
    for (int i = 0; i < form->PageControl1->count(); ++i) {
        form->PageControl1->setCurrentIndex(i);
        // Lets the pending layout and paint events of the newly chosen page run before it is
        // grabbed.
        QApplication::processEvents();
        // File numbers start at 1, so tab index 0 is saved as TForm53_page1.png.
        form->grab().save(QDir(out).filePath(QStringLiteral("TForm53_page%1.png").arg(i + 1)));
    }
}

}  // namespace
