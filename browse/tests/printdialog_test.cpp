// The photo sheets printed from the print dialog TForm131 and from the record view's print button,
// read back from the preview's pages.

#include "browse/printdialog.h"
#include "browse/recordview.h"
#include "browse/windows.h"

#include "data/album.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "platform/report/preview.h"
#include "platform/report/tests/pagetext.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

using lx::report::Document;
using lx::report::Page;
using lx::report::PageItem;

using lx::report::test::beside;

// Prints sheets through the real windows and inspects the pages that come up in the preview. The
// current record of tbl_Foto decides which photo is printed, so the tests move that cursor and
// print again. The click blocks while the preview is open; previewOf therefore takes the pages
// from inside the modal script.
class PrintDialogTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        lx::browse::registerWindows(lx::forms::WindowRegistry::instance());
        // The first photo fills the fields that the sheets are checked for, and the second leaves
        // them unset, so a value carried over from one print to the next would show.
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Alma")},
                    {"FOTOAZ", "0000001"},
                    {"EFNEV", "a.jpg"},
                    {"MAKRO", "T"},
                    {"SOROZAT", "F"},
                    {"ISO", "400"},
                    {"ALTLEIR", S("Első sor\r\nMásodik sor\r\n")}},
                   {{"CIM", S("Bárány")}, {"FOTOAZ", "0000002"}, {"EFNEV", S("bárány.jpg")}}});
        // The uneven size, 40 by 30, lets the file sheet test tell width from height. Only photo
        // 0000001 gets a file; the second photo is the case without a thumbnail.
        QImage thumb(40, 30, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, "0042", "0000001"), "JPG"));
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        data().tbl_Foto->first();
    }
    // The pages that a click on `button` previews.
    static Document previewOf(QAbstractButton* button) {
        // Stays empty when no preview opens or when the dialog is of another type; both are
        // reported as failures, but the caller still gets the empty document back.
        Document doc;
        lx::test::ScriptedModals modals;
        // Scripted before the click, because the click does not return until the modal preview is
        // closed.
        modals.then([&](QDialog* d) {
            auto* preview = qobject_cast<lx::report::ReportPreview*>(d);
            EXPECT_TRUE(preview) << d->objectName().toStdString();
            if (preview) doc = preview->document();
            return int(QDialog::Rejected);
        });
        lx::test::click(button);
        // A script left over means that the click opened no window at all.
        EXPECT_EQ(modals.pending(), 0);
        return doc;
    }
    // Gives null when the window is not a TForm131, which the first test asserts before using it.
    TForm131* dialog() {
        return qobject_cast<TForm131*>(lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm131")));
    }
};

TEST_F(PrintDialogTest, ChosenSheetOfTheCurrentPhotoWithItsFieldTextsAndTheChoiceStays) {
    TForm131* w = dialog();
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), S("Nyomtatás:"));
    EXPECT_TRUE(w->RadioButton1->isChecked());
    // Saves a picture of the dialog when LX_SCREENSHOTS names a folder; events are processed first
    // so that the window is laid out and painted.
    if (const QString out = qEnvironmentVariable("LX_SCREENSHOTS"); !out.isEmpty()) {
        QApplication::processEvents();
        w->grab().save(QDir(out).filePath("TForm131.png"));
    }

    Document doc = previewOf(w->BitBtn2);
    // Guards the access to pages[0] below.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].find("QRLabel1")->text, S("Tárolt Fotó Adatai - Általános Adatok"));
    EXPECT_EQ(doc.pages[0].find("QRLabel5")->text, S("Alma"));
    // The memo ends in a line break, yet two lines are expected: the trailing break must not add
    // an empty third one.
    EXPECT_EQ(doc.pages[0].find("QRRichText1")->lines, QStringList({S("Első sor"), S("Második sor")}));
    EXPECT_TRUE(w->isVisible());  // another sheet of the same photo may follow

    // A photo whose MAKRO is false (here: empty) prints "False" beside "Makró:".
    data().tbl_Foto->next();
    // The dialog stays open while the photo changes, so the sheet must read its fields when
    // printing, not when the dialog was shown.
    w->RadioButton3->setChecked(true);
    doc = previewOf(w->BitBtn2);
    EXPECT_EQ(doc.pages[0].find("QRLabel1")->text, S("Tárolt Fotó Adatai - Fotó és Fotózási Információk"));
    EXPECT_EQ(beside(doc.pages[0], S("Makró:")), "False");
    EXPECT_EQ(beside(doc.pages[0], S("Sorozat:")), "False");
    EXPECT_EQ(beside(doc.pages[0], S("ISO:")), "");  // nothing of the first photo is left
    EXPECT_EQ(doc.pages[0].find("QRLabel5")->text, S("Bárány"));

    w->close();
    w->show();
    // The choice survives closing, and the print that follows uses it without a new click: the
    // "Makró:" and "ISO:" captions belong to the sheet of RadioButton3.
    EXPECT_TRUE(w->RadioButton3->isChecked());
    data().tbl_Foto->first();
    doc = previewOf(w->BitBtn2);
    EXPECT_EQ(beside(doc.pages[0], S("Makró:")), "True");
    EXPECT_EQ(beside(doc.pages[0], S("ISO:")), "400");
    w->close();
}

// The file sheet loads the photo's thumbnail from disk; without one it prints an empty picture and
// says nothing.
TEST_F(PrintDialogTest, FileSheetPrintsTheThumbnailOrAnEmptyPicture) {
    TForm131* w = dialog();
    w->show();
    w->RadioButton6->setChecked(true);
    // Set up before any printing with nothing expected, so that the check at the end covers both
    // prints.
    lx::test::ScriptedMessages msgs;

    Document doc = previewOf(w->BitBtn2);
    EXPECT_EQ(doc.pages[0].find("QRLabel1")->text, S("Tárolt Fotó Adatai - Fájl adatok"));
    EXPECT_EQ(beside(doc.pages[0], S("Fájl neve:")), "a.jpg");
    const PageItem* pic = doc.pages[0].find("QRImage1");
    ASSERT_TRUE(pic);
    // The thumbnail is printed at its own pixel size converted to millimetres, not stretched to a
    // frame; the tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(pic->rect.width(), lx::report::pixelsToMm(40), 1e-6);
    EXPECT_NEAR(pic->rect.height(), lx::report::pixelsToMm(30), 1e-6);

    data().tbl_Foto->next();  // no thumbnail
    doc = previewOf(w->BitBtn2);
    EXPECT_EQ(beside(doc.pages[0], S("Fájl neve:")), S("bárány.jpg"));
    const PageItem* none = doc.pages[0].find("QRImage1");
    // Both forms of "no picture" are accepted: the item left out of the page, or present with a
    // null picture.
    EXPECT_TRUE(!none || none->picture.isNull());
    EXPECT_TRUE(msgs.shown().empty());
    w->close();
}

// The record view prints the sheet of the page on screen with what the view shows.
TEST_F(PrintDialogTest, RecordViewPrintsTheSheetOfItsActivePage) {
    auto* view = qobject_cast<TForm122*>(lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm122")));
    ASSERT_TRUE(view);
    view->show();

    struct Case {
        // Zero-based tab index, so 5 is the sixth page. Pages 2 and 5 are checked by a field of
        // their own, the others by the photo's title.
        int page;
        const char* title;
        const char* caption;
        const char* value;
    } cases[] = {
        {0, "Tárolt Fotó Adatai - Általános Adatok", "Cím:", "Alma"},
        {1, "Tárolt Fotó Adatai - Hardver Adatok", "Cím:", "Alma"},
        {2, "Tárolt Fotó Adatai - Fotó és Fotózási Információk", "Makró:", "True"},
        {3, "Tárolt Fotó Adatai - Szerkesztési Műveletek", "Cím:", "Alma"},
        {4, "Tárolt Fotó Adatai - Modellek és Ügynökség", "Cím:", "Alma"},
        {5, "Tárolt Fotó Adatai - Fájl adatok", "Fájl neve:", "a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The print button has no choice of its own: the active tab picks the sheet, so it must be
        // set before each click.
        view->PageControl1->setCurrentIndex(c.page);
        const Document doc = previewOf(view->SpeedButton2);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pages[0].find("QRLabel1")->text, S(c.title));
        EXPECT_EQ(beside(doc.pages[0], S(c.caption)), S(c.value));
    }
    // The sheet of page 3 says "False" for the unchecked "Sorozat felvétel".
    view->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(beside(previewOf(view->SpeedButton2).pages[0], S("Sorozat:")), "False");

    // The file sheet takes the picture that Image1 shows, also when it shows none.
    view->PageControl1->setCurrentIndex(5);
    // Without a picture on screen first, the empty picture checked after moving on would prove
    // nothing.
    ASSERT_FALSE(view->Image1->isEmpty());
    const PageItem* pic = previewOf(view->SpeedButton2).pages[0].find("QRImage1");
    ASSERT_TRUE(pic);
    EXPECT_NEAR(pic->rect.width(), lx::report::pixelsToMm(view->Image1->picture().width()), 1e-6);
    // Moves to the second photo through the view's own navigator. It has no thumbnail file, so
    // Image1 must become empty before the next print.
    view->DBNavigator8->btnClick(lx::NavButton::Next);
    ASSERT_TRUE(view->Image1->isEmpty());
    const Document none = previewOf(view->SpeedButton2);
    const PageItem* empty = none.pages[0].find("QRImage1");
    EXPECT_TRUE(!empty || empty->picture.isNull());
    // Shows that the sheet really is the second photo's, so the empty picture belongs to it.
    EXPECT_EQ(beside(none.pages[0], S("Fájl neve:")), S("bárány.jpg"));
    view->close();
}

}  // namespace
