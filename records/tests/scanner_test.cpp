// The scanner window TForm900 on SANE's test backend, and its opener's target.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <set>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/table.h"
#include "platform/scan/tests/sanetestconfig.h"
#include "records/scannerlogic.h"
#include "records/scannerwindow.h"
#include "records/scantarget.h"
#include "records/tartimg.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::TForm900;
using lx::test::ScriptedMessages;
using lx::test::ScriptedModals;

// The longer side is brought down to 169 and the other follows in proportion: 1500 * 169 / 2000 =
// 126.75, rounded to 127, and 157 * 169 / 196 = 135.4, rounded to 135. A scan that already fits,
// such as 100 x 80, is not enlarged.
TEST(ScannerLogic, WorkImageSizes) {
    struct Case {
        QSize scan, work;
    };
    for (const Case& c : {Case{{2000, 1500}, {169, 127}}, Case{{100, 80}, {100, 80}}, Case{{400, 400}, {169, 169}},
                          Case{{157, 196}, {135, 169}}}) {
        QImage scan(c.scan, QImage::Format_RGB32);
        scan.fill(Qt::white);
        EXPECT_EQ(lx::records::MakeWorkImage(scan).size(), c.work) << c.scan.width();
    }
}

// Nine cell texts and a divisor text go in; the result is empty as soon as one of them is no whole
// number.
TEST(ScannerLogic, CustomKernelIsReadAsTheGridShowsIt) {
    const QStringList cells = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const auto k = lx::records::readCustomKernel(cells, "2");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->kernel, (lx::artimg::Kernel{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(k->divisor, 2);
    EXPECT_FALSE(k->divisorReplaced);
    // Blanks around the number are accepted. A divisor of 0 becomes 1 and the flag reports it, so
    // the caller can show the value really used.
    const auto zero = lx::records::readCustomKernel(cells, " 0 ");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->divisor, 1);
    EXPECT_TRUE(zero->divisorReplaced);
    // A fraction, a letter, an empty text and the two numbers just outside the 32-bit range. Each
    // is tried once as the middle cell and once as the divisor.
    for (const char* text : {"1.5", "x", "", "2147483648", "-2147483649"}) {
        const QString bad = QString::fromLatin1(text);
        QStringList c = cells;
        c[4] = bad;
        EXPECT_FALSE(lx::records::readCustomKernel(c, "1")) << bad.toStdString();
        EXPECT_FALSE(lx::records::readCustomKernel(cells, bad)) << bad.toStdString();
    }
    // The outermost 32-bit values themselves must still be read.
    EXPECT_TRUE(lx::records::readCustomKernel({"2147483647", "-2147483648", "0", "0", "0", "0", "0", "0", "0"}, "1"));
}

class ScannerWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Set before a window is created or shown. The all-white test picture lets the tests below
        // name the exact colour an effect must give.
        lx::scan::testing::useSaneTestConfig(true, QStringLiteral("Solid white"));
        auto& reg = lx::forms::WindowRegistry::instance();
        reg.reset();
        data();
        lx::records::registerWindows(reg);
    }
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        // Called with its first argument alone, so that a picture or read status chosen by a test
        // does not carry over.
        lx::scan::testing::useSaneTestConfig(true);
        CatalogTest::TearDown();
    }
    TForm900* window() {
        return qobject_cast<TForm900*>(lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm900")));
    }
    // Shows the window (its show handler lists the devices).
    TForm900* shown() {
        // Showing a visible window again would not run the show handler, so it is hidden first. A
        // test that changes the scanner configuration has to do so before calling this.
        TForm900* w = window();
        w->hide();
        w->show();
        return w;
    }
    // Scans through the scan dialog with its defaults (test:0, Gray, 50 dpi).
    static int scanAction(QDialog* d) {
        auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
        EXPECT_TRUE(dialog);
        // An ASSERT can't be used in a function that returns a value, so a wrong dialog is
        // recorded above and then answered with Rejected.
        if (!dialog) return QDialog::Rejected;
        EXPECT_EQ(dialog->ComboMode->currentText(), "Gray");
        EXPECT_EQ(dialog->ComboResolution->currentText(), "50");
        dialog->ButtonScan->click();
        return dialog->result();
    }
    // Collects the distinct colours with the alpha byte masked off, so 0xFFFFFF stands for white
    // whatever the alpha. A set of one element means a flat picture.
    static std::set<QRgb> colours(const QImage& img) {
        std::set<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) out.insert(img.pixel(x, y) & 0xFFFFFF);
        return out;
    }
};

TEST_F(ScannerWindowTest, ShowListsTheDevicesAndWaitsForAScan) {
    TForm900* w = shown();
    EXPECT_EQ(w->windowTitle(), "Beolvasás szkennerről:");
    ASSERT_EQ(w->ComboBox5->count(), 2);
    EXPECT_TRUE(w->ComboBox5->itemText(0).endsWith("(test:0)"));
    // Before a scan the read button alone is usable; storing and the effects wait for a picture.
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->Panel->isEnabled());
    w->hide();
}

TEST_F(ScannerWindowTest, WithoutDevicesBeolvasSaysNoneIsChosen) {
    // Replaces the configuration made in SetUp. It has to come before shown(), because the device
    // list is filled by the show handler.
    lx::scan::testing::useSaneTestConfig(false);
    TForm900* w = shown();
    EXPECT_EQ(w->ComboBox5->count(), 0);
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "Nincs kiválasztva SANE meghajtó !!!");
    w->BitBtn1->click();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(msgs.shown().at(0).caption, "Hiba történt:");
    // The message ends the attempt: no scan dialog is scripted, and no picture may appear.
    EXPECT_TRUE(w->scan().isNull());
    w->hide();
}

TEST_F(ScannerWindowTest, ScanGivesTheWorkImageAndEnablesTheEffects) {
    TForm900* w = shown();
    ScriptedModals modals;
    modals.then(scanAction);
    w->BitBtn1->click();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(w->scan().size(), QSize(157, 196));
    EXPECT_EQ(colours(w->scan()), std::set<QRgb>{0xFFFFFF});
    // 157 x 196 reduced to the 169 limit, as worked out in the size test above.
    EXPECT_EQ(w->workImage().size(), QSize(135, 169));
    EXPECT_EQ(w->ArtImg1->picture().size(), QSize(135, 169));
    // Reading is locked while a scan is held; "Új" below frees it again.
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    EXPECT_TRUE(w->Panel->isEnabled());

    // one effect at a time: contrast -255 gives flat 127, then Invert shows the work image inverted
    w->ScrollBar4->setValue(-255);
    EXPECT_EQ(colours(w->ArtImg1->picture()), std::set<QRgb>{0x7F7F7F});
    EXPECT_EQ(w->findChild<QLabel*>("ScrollBar4Value")->text(), "[-255]");
    w->SpeedButtons.at(3)->click();  // Invert
    // White inverted is black. Had Invert worked on the flat 127 picture left by the contrast, the
    // result would be 0x808080, so this shows that each effect starts from the work image.
    EXPECT_EQ(colours(w->ArtImg1->picture()), std::set<QRgb>{0x000000});

    // "Elvet" brings back the work image and the defaults
    w->BitBtn5->click();
    // The scroll bar has to go back too, otherwise it would show a contrast the picture no longer
    // has.
    EXPECT_EQ(w->ScrollBar4->value(), 0);
    EXPECT_EQ(colours(w->ArtImg1->picture()), std::set<QRgb>{0xFFFFFF});

    // "Új" drops the scan
    w->BitBtn3->click();
    EXPECT_TRUE(w->scan().isNull());
    EXPECT_TRUE(w->ArtImg1->isEmpty());
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    w->hide();
}

// The colour mode and resolution chosen for a scan are offered again by the next scan dialog of the
// session, also after a dialog that was cancelled; another device starts from its own.
TEST_F(ScannerWindowTest, TheNextScanDialogOffersTheModeAndResolutionChosenLast) {
    TForm900* w = shown();
    QString resolution;
    ScriptedModals modals;
    // The three handlers answer the three scan dialogs in this order, one for each click on the
    // read button below.
    modals
        .then([&](QDialog* d) {
            auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
            dialog->ComboMode->setCurrentText(QStringLiteral("Color"));
            // Picks an entry other than the current one without naming it, as the offered list
            // belongs to the backend. The text is kept for comparison in the later dialogs.
            dialog->ComboResolution->setCurrentIndex(dialog->ComboResolution->currentIndex() == 0 ? 1 : 0);
            resolution = dialog->ComboResolution->currentText();
            // If the choice happened to be the default, the later checks would pass without
            // anything having been remembered.
            EXPECT_NE(resolution, QStringLiteral("50"));
            dialog->ButtonScan->click();
            return dialog->result();
        })
        .then([&](QDialog* d) {
            auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
            EXPECT_EQ(dialog->ComboMode->currentText(), QStringLiteral("Color"));
            EXPECT_EQ(dialog->ComboResolution->currentText(), resolution);
            dialog->ButtonCancel->click();
            return dialog->result();
        })
        .then([&](QDialog* d) {
            auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
            EXPECT_EQ(dialog->ComboMode->currentText(), QStringLiteral("Color"));
            EXPECT_EQ(dialog->ComboResolution->currentText(), resolution);
            // A change of device drops the remembered choice and brings the second device's own
            // Gray and 50.
            dialog->ComboDevice->setCurrentIndex(1);
            EXPECT_EQ(dialog->ComboMode->currentText(), QStringLiteral("Gray"));
            EXPECT_EQ(dialog->ComboResolution->currentText(), QStringLiteral("50"));
            dialog->ButtonCancel->click();
            return dialog->result();
        });
    w->BitBtn1->click();
    ASSERT_FALSE(w->scan().isNull());
    // The finished scan has disabled the read button; without this click the next two would do
    // nothing. The second dialog is cancelled, so the button stays usable for the third.
    w->BitBtn3->click();  // "Új"
    w->BitBtn1->click();
    w->BitBtn1->click();
    EXPECT_EQ(modals.pending(), 0);
    w->hide();
}

TEST_F(ScannerWindowTest, CustomKernelAndMirrors) {
    TForm900* w = shown();
    // a picture of its own in place of the flat scan, so that direction shows
    QImage pic(3, 2, QImage::Format_RGB32);
    // The grey values are 0, 10, 20 in the upper row and 30, 40, 50 in the lower, so each value
    // tells where a pixel came from.
    for (int i = 0; i < 6; ++i) pic.setPixel(i % 3, i / 3, qRgb(i * 10, i * 10, i * 10));
    lx::scan::ScanResult r;
    r.image = pic;
    // Hands the picture over as a finished scan, with no dialog. At 3 x 2 it is below the size
    // limit and is not scaled.
    w->Twain1PostScan(r);
    ASSERT_EQ(w->workImage().size(), QSize(3, 2));

    // the kernel acts as the grid shows it: a weight in the grid's top-right cell takes the pixel
    // up and to the right
    for (int i = 0; i < 9; ++i) w->StringGrid1->item(i / 3, i % 3)->setText("0");
    w->StringGrid1->item(0, 2)->setText("1");
    // The divisor 0 is replaced by 1, and the field must show the replacement after the click.
    w->Edit1->setText("0");
    w->SpeedButton13->click();
    EXPECT_EQ(w->Edit1->text(), "1");
    const QImage k = w->ArtImg1->picture();
    EXPECT_EQ(qRed(k.pixel(0, 1)), 10);  // (1, 0)
    EXPECT_EQ(qRed(k.pixel(1, 1)), 20);  // (2, 0)
    // The cell up and to the right would be (3, 0), outside the picture; the nearest edge pixel
    // (2, 0) with 20 is used.
    EXPECT_EQ(qRed(k.pixel(2, 1)), 20);  // edge repeated

    ScriptedMessages msgs;
    msgs.expect("Please use only integers!");
    // A decimal comma is refused like the decimal point in the reading test, and the user is told.
    w->StringGrid1->item(1, 1)->setText("1,5");
    w->SpeedButton13->click();
    EXPECT_EQ(msgs.pending(), 0);

    // both mirror boxes: turned by 180 degrees
    w->CheckBox3->click();
    w->CheckBox4->click();
    const QImage m = w->ArtImg1->picture();
    // Pixel 0 now holds 50 and pixel 5 holds 0. These are the values of the work image, so the
    // kernel's result is not what gets mirrored.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(qRed(m.pixel(i % 3, i / 3)), (5 - i) * 10) << i;
    w->hide();
}

TEST_F(ScannerWindowTest, ReadErrorShowsItsTextAndLeavesNoScan) {
    // The third argument makes the read itself end with a paper jam; the device is still listed
    // and the scan dialog still opens.
    lx::scan::testing::useSaneTestConfig(true, QStringLiteral("Solid white"), QStringLiteral("SANE_STATUS_JAMMED"));
    TForm900* w = shown();
    ScriptedModals modals;
    modals.then(scanAction);
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "A lapadagoló elakadt !!!");
    w->BitBtn1->click();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(msgs.shown().at(0).caption, "Hiba történt:");
    EXPECT_TRUE(w->scan().isNull());
    // After a failed read the user must be able to try again at once.
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    w->hide();
}

// Cancelling is the user's own choice and no error, so neither a message nor a picture may follow.
TEST_F(ScannerWindowTest, CancelShowsNothing) {
    TForm900* w = shown();
    ScriptedModals modals;
    modals.then([](QDialog* d) {
        auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
        dialog->ButtonCancel->click();
        return dialog->result();
    });
    ScriptedMessages msgs;  // no box expected
    w->BitBtn1->click();
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_TRUE(w->scan().isNull());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    w->hide();
}

TEST_F(ScannerWindowTest, CancelDuringTheScanStopsTheWorker) {
    lx::scan::testing::useSaneTestConfig(true, QStringLiteral("Solid white"), QStringLiteral("Default"), true);
    TForm900* w = shown();
    ScriptedModals modals;
    bool wasRunning = false;
    modals.then([&](QDialog* d) {
        auto* dialog = qobject_cast<lx::records::ScanDialog*>(d);
        // The timer fires inside the click below, which keeps handling events until the worker has
        // ended. The dialog is the timer's context, so the call is dropped if the dialog is gone
        // first. The local pointer is captured by value, while wasRunning belongs to the test and
        // outlives both.
        QTimer::singleShot(100, dialog, [&, dialog] {
            wasRunning = dialog->running();
            dialog->reject();  // Escape while scanning: stops the scan, does not close under it
        });
        dialog->ButtonScan->click();  // returns once the worker has ended
        EXPECT_FALSE(dialog->running());
        // The status has to be Cancelled and not an error, which is why no message box follows.
        EXPECT_EQ(dialog->scanResult().status.kind, lx::scan::Status::Cancelled);
        return dialog->result();
    });
    ScriptedMessages msgs;
    w->BitBtn1->click();
    // Makes sure that the scan really was under way when it was stopped; a scan that had already
    // ended would prove nothing here.
    EXPECT_TRUE(wasRunning);
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_TRUE(w->scan().isNull());
    w->hide();
}

// A stand-in for the camera modify window: a data-aware picture on tbl_T_Kamera's FOTO.
struct CameraOpener {
    // Binds the picture to the same table that data() hands to the test, so edits made through it
    // show in that table's state.
    explicit CameraOpener(lx::data::TDataModule2& data) {
        image.setDataSource(data.dsr_T_Kamera);
        image.setDataField(QStringLiteral("FOTO"));
    }
    lx::DBImage image;
};

// Opens the scanner for `target`, scans and presses "Tárol".
void scanAndStore(lx::records::ScanTarget* target, int* storeEnabled = nullptr) {
    ScriptedModals modals;
    // Two dialogs are nested: this handler answers the scanner window, and a second script inside
    // it answers the scan dialog opened from there. storeEnabled may be null; otherwise it
    // receives 1 or 0, read after the scan and before the store click.
    modals.then([storeEnabled](QDialog* d) {
        auto* w = qobject_cast<TForm900*>(d);
        EXPECT_TRUE(w);
        // The show handler fills the device list, without which the read button would find no
        // device.
        w->show();
        ScriptedModals inner;
        inner.then([](QDialog* s) {
            qobject_cast<lx::records::ScanDialog*>(s)->ButtonScan->click();
            return s->result();
        });
        w->BitBtn1->click();
        if (storeEnabled) *storeEnabled = w->BitBtn2->isEnabled();
        w->BitBtn2->click();
        w->hide();
        return int(QDialog::Accepted);
    });
    // Runs the whole script above before it returns, so callers can check the target straight
    // afterwards.
    lx::records::openScanner(target);
}

TEST_F(ScannerWindowTest, TarolPutsThePictureIntoTheOpenersRecordUnposted) {
    addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D700"}, {"GYARTOPNEV", "NikonD700"}}});
    lx::Table* t = data().tbl_T_Kamera;
    t->first();
    CameraOpener opener(data());
    ASSERT_TRUE(opener.image.picture().isNull());
    lx::records::DBImageTarget target(&opener.image);
    int enabled = 0;
    scanAndStore(&target, &enabled);
    EXPECT_EQ(enabled, 1);
    // Storing puts the table into edit state and goes no further; posting is left to the opener,
    // whose user may still cancel.
    EXPECT_EQ(t->state(), lx::DataSetState::Edit);
    EXPECT_EQ(opener.image.picture().size(), QSize(135, 169));
    // The picture went into the current record, not into a new one.
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList{"D700"});
    // Dropping the edit removes the picture again, which shows that it lived in the edit buffer
    // alone.
    t->cancel();
    EXPECT_TRUE(opener.image.picture().isNull());  // nothing was posted
    // the window forgot its target when it closed
    TForm900* w = window();
    w->show();
    // A new scan is handed to the window opened without a target. Storing it must leave the table
    // in Browse; Edit would mean that the former target was still in use.
    w->Twain1PostScan(lx::scan::ScanResult{{}, QImage(10, 10, QImage::Format_RGB32)});
    w->BitBtn2->click();
    EXPECT_EQ(t->state(), lx::DataSetState::Browse);
    w->hide();
}

// With no current record there is nothing to take the picture, so storing must not begin an
// insert: the state stays Browse and the file gets no row.
TEST_F(ScannerWindowTest, TarolOnAnEmptyTableStartsNoRecord) {
    lx::Table* t = data().tbl_T_Kamera;
    ASSERT_TRUE(t->isEmpty());
    CameraOpener opener(data());
    lx::records::DBImageTarget target(&opener.image);
    scanAndStore(&target);
    EXPECT_EQ(t->state(), lx::DataSetState::Browse);
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(fileValues("T_Kamera", "NEV").isEmpty());
}

// The same way as above, but started from a menu item and ending in a holder that belongs to no
// table.
TEST_F(ScannerWindowTest, TarolIntoAnAddWindowsPictureHolderThroughItsPopupItem) {
    lx::picture::PictureHolder holder;
    lx::records::PictureHolderTarget target(&holder);
    QMenu popup;
    QAction* item = lx::records::addScannerItem(&popup, &target);
    EXPECT_EQ(item->text(), "Beolvasás szkennerről");
    ScriptedModals modals;
    // Written out instead of using scanAndStore, because here the menu item opens the scanner and
    // not the test.
    modals.then([](QDialog* d) {
        auto* w = qobject_cast<TForm900*>(d);
        w->show();
        ScriptedModals inner;
        inner.then([](QDialog* s) {
            qobject_cast<lx::records::ScanDialog*>(s)->ButtonScan->click();
            return s->result();
        });
        w->BitBtn1->click();
        w->BitBtn2->click();
        w->hide();
        return int(QDialog::Accepted);
    });
    // The trigger runs the scanner and the nested scan dialog to their end, so the holder can be
    // read on the lines after it.
    item->trigger();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(holder.picture().size(), QSize(135, 169));
}

TEST_F(ScannerWindowTest, ColourPanelTakesTheChosenColourAndReappliesItsGroup) {
    TForm900* w = shown();
    lx::scan::ScanResult r;
    // Below the size limit, so pixel positions are those of the picture shown: (0, 0) lies in the
    // frame, (30, 30) well inside it.
    r.image = QImage(60, 60, QImage::Format_RGB32);
    r.image.fill(Qt::white);
    w->Twain1PostScan(r);
    ScriptedModals modals;
    modals.then([](QDialog* d) {
        auto* cd = qobject_cast<QColorDialog*>(d);
        EXPECT_TRUE(cd);
        cd->setCurrentColor(QColor(255, 0, 0));
        cd->accept();
        return int(QDialog::Accepted);
    });
    w->Panel11->click();  // the simple frame's colour, alpha 50
    const QRgb corner = w->ArtImg1->picture().pixel(0, 0);
    // Red stays 255, since both white and the chosen colour have it in full; green carries the
    // blend.
    EXPECT_EQ(qRed(corner), 255);
    EXPECT_EQ(qGreen(corner), 127);  // white toward red by 50 %: 255 - round(127.5) = 255 - 128
    EXPECT_EQ(qRgb(255, 255, 255), w->ArtImg1->picture().pixel(30, 30));
    // a cancelled dialog keeps the colour and still re-applies the group
    modals.then([](QDialog*) { return int(QDialog::Rejected); });
    w->Panel11->click();
    // The same corner as before. Had the frame been laid over the picture already framed, the
    // green value would have dropped by half once more.
    EXPECT_EQ(w->ArtImg1->picture().pixel(0, 0), corner);
    w->hide();
}

}  // namespace
