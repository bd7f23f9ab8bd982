/*
 * Opens statistics windows by name from the window registry, fills them from a small test album,
 * clicks their run button and compares each visible text's width with the room its widget has. The
 * test first writes the catalogue rows, then registers the windows and switches to the album, and
 * only then shows a window. Each window goes through the same path of show, run, expectWhole(),
 * shot() and close. The script of messages stays alive throughout, so a message raised by any run
 * fails the test at its end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/maskedit.h"
#include "platform/dataset/table.h"
#include "stats/statwindows.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

// Labels, buttons and grid titles of a window are shown whole.
void expectWhole(QWidget* w, const QString& name) {
    // Showing a window or filling a grid leaves layout events queued; without handling them here
    // the widths read below could be those from before the layout.
    QApplication::processEvents();
    for (QLabel* l : w->findChildren<QLabel*>()) {
        // A wrapping label may rightly be narrower than its one-line size hint. isVisible() is
        // also false for a label on a tab page that is not current, so tabbed windows need one
        // call for each page.
        if (l->wordWrap() || l->text().isEmpty() || !l->isVisible()) continue;
        EXPECT_GE(l->width(), l->sizeHint().width()) << name.toStdString() << " " << l->text().toStdString();
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        // Buttons are held to the smaller minimumSizeHint(), since a layout may squeeze them below
        // their preferred size without cutting the text.
        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << name.toStdString() << " " << b->text().toStdString();
    }
    for (QTableView* g : w->findChildren<QTableView*>()) {
        QHeaderView* h = g->horizontalHeader();
        // Titles are measured in bold, the widest form they may take, with 8 pixels to spare: a
        // title 60 pixels wide in bold needs a section of at least 68.
        QFont bold = h->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        for (int i = 0; i < h->count(); ++i) {
            const QString title = g->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(h->sectionSize(i), fm.horizontalAdvance(title) + 8)
                << name.toStdString() << " " << title.toStdString();
        }
    }
}

// Does nothing while LX_SCREENSHOTS is unset or empty, so ordinary runs write no pictures.
void shot(QWidget* w, const QString& name) {
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

class StatLayoutTest : public lx::test::CatalogTest {};

// Every statistics window after a run shows its texts whole. With LX_SCREENSHOTS set to a folder,
// each is also saved there as a picture.
TEST_F(StatLayoutTest, EveryWindowShowsItsTextsWhole) {
    // The accented capitals and long names give the labels and grids demanding texts to fit.
    addRows("T_Kamera",
            {{{"GYARTO", "Árvíztűrő Optikai Művek"}, {"NEV", "Ő-1"}}, {{"GYARTO", "Nikon"}, {"NEV", "D1"}}});
    addRows("Config", {{{"A", "PRDIR"}, {"B", dir}}});
    makeAlbum("0042", "Őszi túra",
              {{{"CIM", "Kép 1"}, {"FOTOAZ", "0000001"}, {"AR", "12"}, {"EFDT", "Fixed"}, {"FOKTAV", "18,5 mm"}},
               {{"CIM", "Kép 2"}, {"FOTOAZ", "0000002"}, {"AR", "40"}, {"EFDT", "Remote"}}});
    addRows("0042_Foto_kszo", {{{"CIM", "Kép 1"}, {"KSZO", "Tél"}}, {{"CIM", "Kép 2"}, {"KSZO", "Őszi levél"}}});
    lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
    // Comes after the rows are written, and stops the test on failure because the windows below
    // need an open album.
    ASSERT_TRUE(data().SwitchAlbum("0042", "Őszi túra"));
    auto& reg = lx::forms::WindowRegistry::instance();
    lx::test::ScriptedMessages msgs;

    for (const char* name : {"TForm149", "TForm158"}) {
        auto* w = qobject_cast<lx::stats::DistributionWindow*>(reg.window(name));
        ASSERT_NE(w, nullptr);
        w->show();
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        expectWhole(w, name);
        shot(w, name);
        w->close();
    }
    {
        auto* w = qobject_cast<lx::stats::DetailWindow*>(reg.window("TForm163"));
        w->show();
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        expectWhole(w, "TForm163");
        shot(w, "TForm163");
        w->close();
    }
    {
        auto* w = qobject_cast<lx::stats::TForm176*>(reg.window("TForm176"));
        w->show();
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        expectWhole(w, "TForm176");
        shot(w, "TForm176");
        w->close();
    }
    {
        auto* w = qobject_cast<lx::stats::TForm155*>(reg.window("TForm155"));
        w->show();
        // Only the current page's widgets are visible, so each page is made current before it is
        // measured. The button clicked for index 2 is pressed just before that page is checked, so
        // its results are on screen.
        for (int tab = 0; tab < 3; ++tab) {
            w->PageControl1->setCurrentIndex(tab);
            if (tab == 2) QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
            expectWhole(w, "TForm155");
            shot(w, QString("TForm155-%1").arg(tab + 1));
        }
        w->close();
    }
    {
        auto* w = qobject_cast<lx::stats::RangeWindow*>(reg.window("TForm173"));
        w->show();
        // The edits are read in pairs, so these four make the ranges 10 to 20 and 5 to 50.
        w->MaskEdits[0]->setText("10");
        w->MaskEdits[1]->setText("20");
        w->MaskEdits[2]->setText("5");
        w->MaskEdits[3]->setText("50");
        expectWhole(w, "TForm173");
        shot(w, "TForm173");
        // The handler has to be in place before the click that opens the result dialog. It
        // measures the dialog while it is still open, then closes it and hands back the result
        // code.
        lx::test::ScriptedModals modals;
        modals.then([&](QDialog* d) {
            d->show();
            expectWhole(d, "TForm172");
            shot(d, "TForm172");
            d->close();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        w->close();
    }
    EXPECT_TRUE(msgs.shown().empty());
}

}  // namespace
