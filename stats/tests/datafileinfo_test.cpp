/*
 * Opens TForm155 over a small catalogue, presses its buttons and compares the texts of its labels
 * with sizes and counts known from the rows and files each test lays down. The usual path is
 * catalogue rows first, then the script of expected messages, then show(), which already fills the
 * totals, and then a choice, the photo collection or a print. The order matters, because a message
 * raised by show() or by a click has to be queued before that call. The printout is checked
 * through the preview dialog, whose document is compared with the window's labels.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "common/fileutil.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/report/preview.h"
#include "stats/datafileinfo.h"
#include "stats/statwindows.h"
#include "stats/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::stats::TForm155;
using lx::test::ScriptedMessages;

class DataFileInfoTest : public lx::test::CatalogTest {
protected:
    // The base set-up comes first, as the rows go into its catalogue. The three cameras are the
    // "3" that later tests read in Label23, so a camera added here changes their numbers.
    void SetUp() override {
        CatalogTest::SetUp();
        lx::stats::registerWindows(lx::forms::WindowRegistry::instance());
        addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D1"}},
                             {{"GYARTO", "Canon"}, {"NEV", "A1"}},
                             {{"GYARTO", "Pentax"}, {"NEV", "K1"}}});
    }
    // The PRDIR row of Config tells the window which directory to read. It has to be there before
    // the window is shown; without it show() reports an error and the labels stay at "0".
    void programDir() { addRows("Config", {{{"A", "PRDIR"}, {"B", dir}}}); }
    // data() is called for its effect alone, so the data module is there before the registry is
    // asked for the window, even in a test that has not touched it yet.
    TForm155* window() {
        data();
        auto* w = qobject_cast<TForm155*>(lx::forms::WindowRegistry::instance().window("TForm155"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The entry takes effect with the click on BitBtn3, not with the selection. A combo box that
    // is not editable ignores a text it does not list, so the entry must be spelt exactly as in
    // the list.
    static void choose(TForm155* w, const QString& entry) {
        w->ComboBox1->setCurrentText(entry);
        QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    }
    // Reads the size from the disk at the moment of the call. QFileInfo gives 0 for a file that
    // does not exist, so a misspelt path would show up as an expected "0".
    static qint64 size(const QString& path) { return QFileInfo(path).size(); }
    // The pages of the printout that "Nyomtatás" previews.
    static lx::report::Document printed(TForm155* w) {
        lx::report::Document doc;
        lx::test::ScriptedModals modals;
        // The answer is queued before the click because the preview is modal and the click does
        // not return until it is closed. The document is copied inside the callback, while the
        // dialog is still there, and Rejected then closes it.
        modals.then([&](QDialog* d) {
            auto* preview = qobject_cast<lx::report::ReportPreview*>(d);
            EXPECT_TRUE(preview);
            if (preview) doc = preview->document();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        // Shows that the preview did open. Without this check a click that did nothing would only
        // be noticed by the caller, as a document with no pages.
        EXPECT_EQ(modals.pending(), 0);
        return doc;
    }
};

// With no album bound the fixed tables are still measured, and only the photo part is missing: the
// headings say so and the photo entry shows a sentence in place of its values. None of this may
// raise a message.
TEST_F(DataFileInfoTest, WithoutAnAlbumTheHeadingsCarryTheirSuffixesAndThePhotoEntryIsEmpty) {
    programDir();
    ScriptedMessages msgs;
    TForm155* w = window();
    w->show();
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_EQ(w->Label1->text(), "Album adatok");
    EXPECT_EQ(w->Label6->text(), "Album.dbf");
    EXPECT_EQ(w->Label7->text(), QString::number(size(dir + "/Album.dbf")));
    EXPECT_EQ(w->Label26->text(), "Adatállományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    EXPECT_EQ(w->Label36->text(), "MEMO állományok - Fotó adatok nem elérhetők (Album nincs kiválasztva)");
    EXPECT_EQ(w->Label41->text(), "Adatok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    EXPECT_EQ(w->Label29->text(), "*.dbf");
    // The data-file total is every fixed table's .dbf.
    qint64 dbf = 0;
    // The expected total is added up from the directory itself. The suffix is compared without
    // regard to case, as the catalogue mixes spellings such as Album.dbf and Stat_tmp.DBF.
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files))
        if (f.suffix().compare("dbf", Qt::CaseInsensitive) == 0) dbf += f.size();
    EXPECT_EQ(w->Label30->text(), QString::number(dbf));
    EXPECT_EQ(w->Label45->text(), w->Label47->text());

    choose(w, "Fotó adatállományok");
    EXPECT_EQ(w->Label1->text(), "Fotó adatállományok");
    // All ten value labels must change. One that was passed over would still show the figure of
    // the "Album adatok" entry selected when the window opened.
    for (QLabel* l : {w->Label6, w->Label7, w->Label8, w->Label12, w->Label13, w->Label17, w->Label18, w->Label23,
                      w->Label24, w->Label25})
        EXPECT_EQ(l->text(), "Album nincs kiválasztva !");
    // Label17 and Label18 are the name and size of the memo file. This table shows dashes in both
    // and raises no message, unlike a table whose memo file should be there but cannot be found.
    choose(w, "Szűrő törzs");
    EXPECT_EQ(w->Label17->text(), "----------");
    EXPECT_EQ(w->Label18->text(), "----------");
    // "Nyomtatás" prints the texts of the window as they are, suffixes and dashes included, and
    // "0" for the photo files before "Adatgyűjtés".
    const lx::report::Document doc = printed(w);
    ASSERT_EQ(doc.pageCount(), 1);
    const lx::report::Page& p = doc.pages[0];
    EXPECT_EQ(p.find("QRLabel1")->text, "Információk az adatállományokról");
    EXPECT_EQ(p.find("QRLabel2")->text, "Szűrő törzs");
    EXPECT_EQ(p.find("QRLabel5")->text, "Szűrő törzs");
    EXPECT_EQ(p.find("QRLabel25")->text, "----------");
    EXPECT_EQ(p.find("QRLabel32")->text, "Adatállományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    EXPECT_EQ(p.find("QRLabel35")->text, "Index állományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    EXPECT_EQ(p.find("QRLabel38")->text, "MEMO állományok - Fotó adatok nem elérhetők (Album nincs kiválasztva)");
    EXPECT_EQ(p.find("QRLabel41")->text, "Adatok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)");
    for (int n = 65; n <= 72; ++n) EXPECT_EQ(p.find(QString("QRLabel%1").arg(n))->text, "0") << n;
    EXPECT_TRUE(msgs.shown().empty());
    w->close();
}

// Every value label of the window reaches its label of the printout, also after a second print
// with other values.
TEST_F(DataFileInfoTest, PrintCopiesEveryValueOfTheWindowIntoItsReportLabel) {
    programDir();
    makeAlbum("0042", "Alfa", {{{"CIM", "a"}, {"FOTOAZ", "0000001"}, {"EFMERET", "300"}, {"EFDT", "Fixed"}}});
    ASSERT_TRUE(data().SwitchAlbum("0042", "Alfa"));
    ScriptedMessages msgs;
    TForm155* w = window();
    w->show();
    // The photo figures are collected before printing, so that Label51 and Label61 hold "1". If
    // they were still at their initial "0", a copy that never happened could pass unnoticed.
    QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
    // Each pair is a window label and the report label that must carry its text. Label1 appears
    // twice, because the printout shows the chosen entry in two places.
    const QList<QPair<const char*, const char*>> copies{
        {"Label1", "QRLabel2"},   {"Label1", "QRLabel5"},   {"Label6", "QRLabel20"},  {"Label7", "QRLabel21"},
        {"Label8", "QRLabel22"},  {"Label12", "QRLabel23"}, {"Label13", "QRLabel24"}, {"Label17", "QRLabel25"},
        {"Label18", "QRLabel26"}, {"Label23", "QRLabel27"}, {"Label24", "QRLabel28"}, {"Label25", "QRLabel29"},
        {"Label26", "QRLabel32"}, {"Label29", "QRLabel45"}, {"Label30", "QRLabel46"}, {"Label31", "QRLabel35"},
        {"Label34", "QRLabel47"}, {"Label35", "QRLabel48"}, {"Label36", "QRLabel38"}, {"Label39", "QRLabel49"},
        {"Label40", "QRLabel50"}, {"Label41", "QRLabel41"}, {"Label45", "QRLabel51"}, {"Label46", "QRLabel52"},
        {"Label47", "QRLabel53"}, {"Label51", "QRLabel65"}, {"Label52", "QRLabel66"}, {"Label53", "QRLabel67"},
        {"Label56", "QRLabel68"}, {"Label57", "QRLabel69"}, {"Label61", "QRLabel70"}, {"Label62", "QRLabel71"},
        {"Label63", "QRLabel72"}};
    // Two prints with different entries show that the second printout takes the new texts and
    // keeps none from the first.
    for (const char* entry : {"Kamera törzs", "Fotó adatállományok"}) {
        SCOPED_TRACE(entry);
        choose(w, QString::fromUtf8(entry));
        const lx::report::Document doc = printed(w);
        ASSERT_EQ(doc.pageCount(), 1);
        QSet<QString> windowLabels;
        for (const auto& [from, to] : copies) {
            windowLabels << from;
            // The labels are looked up by object name, so renaming one in the window breaks this
            // table of pairs even if the copying still works.
            const QLabel* l = w->findChild<QLabel*>(from);
            ASSERT_TRUE(l) << from;
            const lx::report::PageItem* it = doc.pages[0].find(to);
            ASSERT_TRUE(it) << to;
            EXPECT_EQ(it->text, l->text()) << from << " -> " << to;
        }
        // There are 33 pairs and Label1 stands in two of them, which leaves 32 different labels.
        // The count catches a label entered twice by mistake in place of another.
        EXPECT_EQ(windowLabels.size(), 32);
    }
    EXPECT_EQ(w->Label1->text(), "Fotó adatállományok");
    // Choosing other entries and printing leave the collected photo figures alone: they still come
    // from the one click on BitBtn4 before the loop.
    EXPECT_EQ(w->Label51->text(), "1");
    EXPECT_EQ(w->Label61->text(), "1");
    EXPECT_TRUE(msgs.shown().empty());
    w->close();
}

TEST_F(DataFileInfoTest, DeletedRecordsCountUntilAPackAndAFilterIsIgnoredWithTheCursorUnmoved) {
    programDir();
    lx::Table& cams = *data().tbl_T_Kamera;
    // With no index chosen, first() goes to the first stored record, the Nikon. In another order
    // the Pentax might be deleted, and the filter below would then find nothing.
    cams.setIndexName("");
    cams.first();
    {
        // deleteRecord() asks for confirmation, so a Yes is scripted for it. The block ends that
        // script before the one that watches the window begins.
        ScriptedMessages confirm;
        confirm.expect(lx::MsgKind::Confirmation, "", lx::MsgAnswer::Yes);
        ASSERT_TRUE(cams.deleteRecord());
    }
    // The filter lets one camera through, the Pentax. The window must still report 3 stored, 1
    // deleted and 2 remaining, so it cannot simply take the count this table gives under its
    // filter.
    cams.setFilter("GYARTO = 'Pentax'");
    cams.setFiltered(true);
    const lx::Bookmark before = cams.recNo();

    ScriptedMessages msgs;
    TForm155* w = window();
    w->show();
    choose(w, "Kamera törzs");
    EXPECT_EQ(w->Label1->text(), "Kamera törzs");
    EXPECT_EQ(w->Label23->text(), "3");
    EXPECT_EQ(w->Label24->text(), "1");
    EXPECT_EQ(w->Label25->text(), "2");
    EXPECT_EQ(w->Label17->text(), "T_Kamera.dbt");
    EXPECT_NE(w->Label18->text(), "----------");
    // The window reads the same table the user may be working in, so position, filter and filtered
    // count must be as they were before it was shown.
    EXPECT_EQ(cams.recNo(), before);
    EXPECT_TRUE(cams.filtered());
    EXPECT_EQ(cams.recordCount(), 1);
    w->close();
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(DataFileInfoTest, AMissingFileReadsDashesWithItsErrorOnceAndTheRestIsFilled) {
    programDir();
    data();
    // The file is looked up without regard to case, because the spelling on disk may differ from
    // the name given here and QFile::remove needs the real one.
    const std::optional<QString> memo = lx::findFileNoCase(dir, "T_Kamera.dbt");
    ASSERT_TRUE(memo);
    ASSERT_TRUE(QFile::remove(*memo));
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "T_Kamera.dbt");  // the totals, once
    TForm155* w = window();
    w->show();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_NE(w->Label40->text(), "0");  // the other memo files are added up
    EXPECT_NE(w->Label45->text(), "0");
    // The choice looks for the missing file again and so reports it a second time. Each report
    // needs an expectation of its own.
    msgs.expect(lx::MsgKind::Error, "T_Kamera.dbt");
    choose(w, "Kamera törzs");
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(w->Label18->text(), "----------");
    // A missing memo file costs only its own size: the record counts and the size in Label7 are
    // still filled in.
    EXPECT_EQ(w->Label23->text(), "3");
    EXPECT_NE(w->Label7->text(), "----------");
    w->close();
}

TEST_F(DataFileInfoTest, WithoutTheProgramDirectoryNothingIsFilled) {
    ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "Program könyvtár nem olvasható be !!!");
    TForm155* w = window();
    w->show();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(w->Label6->text(), "0");
    w->close();
}

// The walk over the albums binds each in turn; afterwards the album chosen before it is bound again,
// and none when none was, so that no later write goes into an album the user did not choose.
TEST_F(DataFileInfoTest, PhotoFilesAddUpEveryAlbumAndBindTheChosenAlbumAgain) {
    programDir();
    // The first size is beyond the range of 32 bits, so a sum kept in an int would fail:
    // 3000000000 + 100 + 5 = 3000000105.
    makeAlbum("0042", "Alfa",
              {{{"CIM", "a"}, {"FOTOAZ", "0000001"}, {"EFMERET", "3000000000"}, {"EFDT", "Fixed"}},
               {{"CIM", "b"}, {"FOTOAZ", "0000002"}, {"EFMERET", "100"}, {"EFDT", "fixed"}}});
    makeAlbum("0007", "Béta", {{{"CIM", "c"}, {"FOTOAZ", "0000003"}, {"EFMERET", "5"}, {"EFDT", "Remote"}}});
    // The files are named after FOTOAZ inside the album's directory. The 10 bytes of the "_s" file
    // are expected in Label53, the 20 bytes of the other in Label56 and their sum, 30, in Label57.
    QFile thumb(dir + "/0042/0000001_s.jpg");
    ASSERT_TRUE(thumb.open(QIODevice::WriteOnly));
    thumb.write(QByteArray(10, 'x'));
    thumb.close();
    QFile preview(dir + "/0007/0000003.jpg");
    ASSERT_TRUE(preview.open(QIODevice::WriteOnly));
    preview.write(QByteArray(20, 'x'));
    preview.close();
    data().tbl_Album->setIndexName("NEV");

    // Alfa chosen (Béta is the last album of the walk in name order), then none.
    for (const QString chosen : {"0042", ""}) {
        SCOPED_TRACE(chosen.toStdString());
        if (chosen.isEmpty()) {
            data().UnbindAlbum();
        } else {
            ASSERT_TRUE(data().SwitchAlbum("0042", "Alfa"));
            // The filter text is set but switched off. After the walk the table must still show
            // both photos of Alfa; if the filter came back switched on, recordCount() would be 1.
            data().tbl_Foto->setFilter("CIM = 'a'");
            data().tbl_Foto->setFiltered(false);
        }
        ScriptedMessages msgs;
        TForm155* w = window();
        w->show();
        EXPECT_EQ(w->Label26->text().startsWith("Adatállományok - "), chosen.isEmpty());
        // The figures start from "0" at each showing, also in the second pass, after the first one
        // has ended with "3".
        EXPECT_EQ(w->Label51->text(), "0");
        QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
        EXPECT_EQ(w->Label51->text(), "3");  // the albums' photo counters
        EXPECT_EQ(w->Label52->text(), "3000000105");
        EXPECT_EQ(w->Label53->text(), "10");
        EXPECT_EQ(w->Label56->text(), "20");
        EXPECT_EQ(w->Label57->text(), "30");
        EXPECT_EQ(w->Label61->text(), "1");  // "fixed" is not counted
        EXPECT_EQ(w->Label62->text(), "0");
        EXPECT_EQ(w->Label63->text(), "1");
        EXPECT_EQ(data().state().CurrentAlbumId, chosen);
        if (chosen.isEmpty()) {
            EXPECT_EQ(albumPanel(), lx::data::noAlbumPanelText());
            EXPECT_FALSE(data().tbl_Foto->active());
        } else {
            EXPECT_EQ(albumPanel(), lx::data::albumPanelText("0042", "Alfa"));
            EXPECT_EQ(data().tbl_Foto->recordCount(), 2);
            // The file name is checked besides the album id, since the state could already name
            // 0042 while the photo table was still open on 0007, the last album of the walk.
            EXPECT_EQ(QFileInfo(data().tbl_Foto->tableName()).fileName().left(4), "0042");
        }
        w->close();
        EXPECT_TRUE(msgs.shown().empty());
    }
}

TEST_F(DataFileInfoTest, PhotoFilesWithoutAnyAlbumAnswerThatThereIsNone) {
    programDir();
    ScriptedMessages msgs;
    TForm155* w = window();
    w->show();
    // The warning belongs to the click, not to show(), so it is queued only here. The figures stay
    // at "0" and no album gets bound.
    msgs.expect(lx::MsgKind::Warning, "Nincs létrehozott album !!!");
    QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_EQ(w->Label51->text(), "0");
    EXPECT_TRUE(data().state().CurrentAlbumId.isEmpty());
    w->close();
}

}  // namespace
