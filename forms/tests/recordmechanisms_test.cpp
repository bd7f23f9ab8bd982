/*
 * Runs the record mechanisms of the forms (incremental search, rename, current-record print,
 * edit-state guard, empty-table lock, pack) against the tables of a test catalogue. A test usually
 * adds its rows, puts the shared table of the data module on a record and then drives a window or
 * function by keys, clicks or direct calls. Message boxes and modal dialogs have to be scripted
 * before the step that raises them. Results are checked at two places: the table's cursor, filter
 * and state in memory, and the contents of the .dbf file on disk.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

#include "data/datamodule.h"
#include "forms/catalogdialog.h"
#include "forms/editstateguard.h"
#include "forms/emptytablelock.h"
#include "forms/incrementalsearch.h"
#include "forms/packtable.h"
#include "forms/printcurrentrecord.h"
#include "forms/renamewithuniquecheck.h"
#include "forms/uniquekey.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dbase/table.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "reports/listreports.h"
#include "tests/support/catalogfixture.h"

namespace {

// The raw bytes of every record of a .DBF file, in file order.
QList<QByteArray> recordBytes(const QString& path) {
    // The count covers records marked as deleted too, as they keep their place in the file until a
    // pack. A file that can't be opened gives an empty list, which the callers' size checks catch.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    // Numbers in the header are little-endian: bytes 0x41 0x01 give 0x41 | 0x01 << 8 = 65 + 256 =
    // 321. The quint8 cast keeps a byte from 0x80 up from turning negative where char is signed.
    auto u16 = [&](int at) { return int(quint8(all[at])) | int(quint8(all[at + 1])) << 8; };
    const quint32 count = quint32(quint8(all[4])) | quint32(quint8(all[5])) << 8 | quint32(quint8(all[6])) << 16
                          | quint32(quint8(all[7])) << 24;
    const int headerLength = u16(8), recordLength = u16(10);
    QList<QByteArray> out;
    // Records follow the header without gaps: with a header of 97 bytes and records of 30, record
    // index 2 starts at 97 + 2 * 30 = 157.
    for (quint32 i = 0; i < count; ++i) out << all.mid(headerLength + int(i) * recordLength, recordLength);
    return out;
}

// Reads the record under the cursor, so the tests use it to tell where the table stands.
QString nev(lx::Table& t) { return t.fieldByName(QStringLiteral("NEV")).asString(); }

class RecordMechanismsTest : public lx::test::CatalogTest {
protected:
    // Has to return void because ASSERT_TRUE leaves by a plain return. A failure here ends this
    // helper only; the calling test runs on and is marked as failed.
    void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// ---- incremental search ------------------------------------------------------------------------

// Every keystroke moves the album table to the nearest name in Hungarian order (Cs after C, Zs after Z).
TEST_F(RecordMechanismsTest, IncrementalSearchMovesOnEveryKeyInHungarianOrder) {
    // Added out of order on purpose: the expected order is Ábel, Alma, Cukor, Csiga, Dió, Zebra,
    // Zsák, which neither the file order nor a plain byte comparison gives.
    addRows(QStringLiteral("Album"), {{{"NEV", "Zsák"}},
                                      {{"NEV", "Csiga"}},
                                      {{"NEV", "Cukor"}},
                                      {{"NEV", "Ábel"}},
                                      {{"NEV", "Alma"}},
                                      {{"NEV", "Zebra"}},
                                      {{"NEV", "Dió"}}});
    auto& d = data();
    lx::forms::IncrementalSearchParams p;
    p.name = QStringLiteral("TFormSearch");
    p.caption = QStringLiteral(" Album adat keresés:");
    p.source = QStringLiteral("dsr_Album");
    p.tag = QStringLiteral("NEV");
    p.errorCaption = QStringLiteral("Album keresés:");
    p.viewWindow = QStringLiteral("TFormView");
    p.columns = {{QStringLiteral("NEV"), QStringLiteral("Név"), 200}};
    p.restoreTag = true;
    lx::Table& album = *d.tbl_Album;
    // Starts on another index, so that the check after opening proves the window itself switched
    // the table to its tag.
    album.setIndexName(QStringLiteral("AZONOSITO"));
    lx::forms::IncrementalSearchWindow w(d, nullptr, p);
    showActive(w);
    EXPECT_EQ(album.indexName(), QStringLiteral("NEV"));
    // Each key, the search text after it and the album found. Hungarian order: Á sorts with A
    // (Ábel before Alma), Cs is a letter after C, Zs after Z.
    struct Step {
        QString key;  // "\b": backspace
        QString text;
        QString found;
    };
    // "Csz" matches no name and sorts after Csiga, so the next name, Dió, is found. Deleting back
    // to an empty text goes to the first name, Ábel. "Z" gives Zebra and not Zsák, because Zs
    // counts as a later letter.
    const Step steps[] = {{"C", "C", "Cukor"},  {"s", "Cs", "Csiga"}, {"z", "Csz", "Dió"}, {"\b", "Cs", "Csiga"},
                          {"\b", "C", "Cukor"}, {"\b", "", "Ábel"},   {"A", "A", "Ábel"},  {"l", "Al", "Alma"},
                          {"\b", "A", "Ábel"},  {"\b", "", "Ábel"},   {"Z", "Z", "Zebra"}, {"s", "Zs", "Zsák"}};
    // The steps build on each other: each key is added to the text the step before left in the
    // entry.
    for (const Step& s : steps) {
        if (s.key == QLatin1String("\b"))
            QTest::keyClick(w.Edit1, Qt::Key_Backspace);
        else
            lx::test::type(w.Edit1, s.key);
        // A wrong text would make the following steps meaningless, so this check ends the test,
        // while a wrong record is noted and the loop goes on.
        ASSERT_EQ(w.Edit1->text(), s.text);
        EXPECT_EQ(nev(album), s.found) << "after \"" << s.text.toStdString() << "\"";
    }
    EXPECT_EQ(album.indexName(), QStringLiteral("NEV"));
}

// ---- rename with unique check ----------------------------------------------------------------------

class RenameTest : public RecordMechanismsTest {
protected:
    // Sets neither keyOf nor write, so the typed name is itself the key that is probed on tag NEV
    // and stored in field NEV.
    lx::forms::RenameParams albumRename() {
        lx::forms::RenameParams p;
        p.name = QStringLiteral("TFormRename");
        p.caption = QStringLiteral("Név módosítása:");
        p.source = QStringLiteral("dsr_Album");
        p.tag = QStringLiteral("NEV");
        p.keyField = QStringLiteral("NEV");
        p.errorCaption = QStringLiteral("Album adat módosítás:");
        p.takenMessage = QStringLiteral("Már szerepel ilyen nevű album az adatállományban !!!");
        return p;
    }
};

// rename -> taken name (hidden by the filter) -> free name: the record the window was opened on gets
// the name, also when the cursor was moved in between; every other record keeps its bytes.
TEST_F(RenameTest, RenamesTheRecordItStartedOnAndNoOther) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Alma"}, {"AZONOSITO", "0001"}},
                                      {{"NEV", "Barack"}, {"AZONOSITO", "0002"}},
                                      {{"NEV", "Cseresznye"}, {"AZONOSITO", "0003"}},
                                      {{"NEV", "Dinnye"}, {"AZONOSITO", "0004"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    // Hides Cseresznye from the cursor, though its name is still in use. A probe that followed the
    // filter would call that name free.
    album.setFilter(QStringLiteral("AZONOSITO <> '0003'"));
    album.setFiltered(true);
    // The window takes the record that is current when it is built, so the table must stand on
    // Barack before that.
    ASSERT_TRUE(album.locate(QStringLiteral("NEV"), QStringLiteral("Barack")));
    const QString file = d.dataDir() + QStringLiteral("/Album.dbf");
    // Taken before the window exists, as the reference for both the refused attempts and the
    // finished rename.
    const QList<QByteArray> before = recordBytes(file);
    ASSERT_EQ(before.size(), 4);

    int beforePostRuns = 0;
    auto p = albumRename();
    // Runs inside the rename, before the new name is stored. The field still holds Barack here,
    // which shows that the cursor was brought back from Alma, and the key arrives as "Birs"
    // without the blank typed after it.
    p.beforePost = [&](lx::Table& t, const QString& key) {
        ++beforePostRuns;
        EXPECT_EQ(nev(t), QStringLiteral("Barack"));
        EXPECT_EQ(key, QStringLiteral("Birs"));
        return true;
    };
    lx::forms::RenameWithUniqueCheckWindow w(d, nullptr, p);
    showActive(w);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Barack"));
    EXPECT_EQ(w.Edit1->maxLength(), 25);

    {
        // Empty, and blank: refused.
        lx::test::ScriptedMessages boxes;
        // One box for the cleared entry and one for the three blanks, which count as empty after
        // trimming.
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Név megadása kötelező !!!"));
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Név megadása kötelező !!!"));
        w.Edit1->clear();
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        lx::test::type(w.Edit1, QStringLiteral("   "));
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    }
    {
        // The name of an album that the filter hides, and the record's own name: taken.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Már szerepel ilyen nevű album az adatállományban !!!"));
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Már szerepel ilyen nevű album az adatállományban !!!"));
        // The blanks around the name must be dropped before the probe, or " Cseresznye " would not
        // be found as taken.
        w.Edit1->setText(QStringLiteral(" Cseresznye "));
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Hiba történt:"));
        // The refused rename leaves the cursor on the record the window works on.
        EXPECT_EQ(nev(album), QStringLiteral("Barack"));
        QTest::mouseClick(w.BitBtn3, Qt::LeftButton);  // "Elvet": the saved name again
        EXPECT_EQ(w.Edit1->text(), QStringLiteral("Barack"));
        // The entry holds the unchanged name Barack now. The probe makes no exception for the
        // record itself, so this press raises the second box.
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    }
    // Four presses have been refused so far, and none of them may have changed a byte of the file
    // or the filter on the table.
    EXPECT_EQ(recordBytes(file), before);
    EXPECT_EQ(album.filter(), QStringLiteral("AZONOSITO <> '0003'"));

    // Something moves the table meanwhile; the rename still goes to the record it started on.
    album.first();
    ASSERT_EQ(nev(album), QStringLiteral("Alma"));
    w.Edit1->setText(QStringLiteral("Birs "));
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    // Only the fifth press got as far as the callback; the four refused ones stopped before it.
    EXPECT_EQ(beforePostRuns, 1);
    EXPECT_EQ(nev(album), QStringLiteral("Birs"));
    EXPECT_TRUE(w.isVisible());
    // A finished rename leaves the window open, and its saved key is still the name it was opened
    // with.
    EXPECT_EQ(w.savedKey(), QStringLiteral("Barack"));

    const QList<QByteArray> after = recordBytes(file);
    ASSERT_EQ(after.size(), 4);
    // The indexes count from 0, so the renamed record 2 is index 1 and is left out here; the next
    // check demands that its bytes did change.
    for (int i : {0, 2, 3}) EXPECT_EQ(after[i], before[i]) << "record " << i + 1;
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")),
              (QStringList{"Alma", "Birs", "Cseresznye", "Dinnye"}));
    // The renamed record keeps its own identifier 0002, so the name was changed in place and no
    // record was added or swapped.
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("AZONOSITO")),
              (QStringList{"0001", "0002", "0003", "0004"}));
}

// A rename whose key is built from two fields (an equipment maker): the probe looks at maker + type,
// and the record gets both the new maker and the new key.
TEST_F(RenameTest, AKeyOfTwoFieldsIsProbedAndWrittenWhole) {
    // Both cameras have the same NEV, so the maker alone keeps their keys apart: changing Canon to
    // Nikon would give "NikonEOS 5D" twice.
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Canon"}, {"NEV", "EOS 5D"}, {"GYARTOPNEV", "CanonEOS 5D"}},
                                         {{"GYARTO", "Nikon"}, {"NEV", "EOS 5D"}, {"GYARTOPNEV", "NikonEOS 5D"}}});
    auto& d = data();
    lx::Table& cameras = *d.tbl_T_Kamera;
    ASSERT_TRUE(cameras.locate(QStringLiteral("GYARTO"), QStringLiteral("Canon")));
    lx::forms::RenameParams p;
    p.name = QStringLiteral("TFormMaker");
    p.caption = QStringLiteral("Gyártó módosítása:");
    p.source = QStringLiteral("dsr_T_Kamera");
    p.tag = QStringLiteral("GYARTOPNEV");
    p.keyField = QStringLiteral("GYARTO");
    p.entryMaxLength = 30;
    p.errorCaption = QStringLiteral("Kamera adat módosítás:");
    p.takenMessage = QStringLiteral("Már szerepel ilyen gyártójú és nevű kamera az adatállományban !!!");
    // Joins the typed maker and the record's own name without a separator: "Nikon" and "EOS 5D"
    // give "NikonEOS 5D". NEV is read at the cursor, so the table must stand on the record being
    // renamed.
    p.keyOf = [](lx::Table& t, const QString& maker) {
        return maker + t.fieldByName(QStringLiteral("NEV")).asString().trimmed();
    };
    // Both fields have to change together; with GYARTO alone, GYARTOPNEV would still carry the old
    // maker and later probes would compare with a stale key.
    p.write = [](lx::Table& t, const QString& maker, const QString& key) {
        t.fieldByName(QStringLiteral("GYARTO")).setAsString(maker);
        t.fieldByName(QStringLiteral("GYARTOPNEV")).setAsString(key);
    };
    lx::forms::RenameWithUniqueCheckWindow w(d, nullptr, p);
    showActive(w);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Canon"));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error,
                     QStringLiteral("Már szerepel ilyen gyártójú és nevű kamera az adatállományban !!!"));
        w.Edit1->setText(QStringLiteral("Nikon"));
        // Calls rename() directly instead of clicking the button, because the test needs the
        // result value and not just the message.
        EXPECT_EQ(w.rename(), lx::forms::RenameResult::Taken);
    }
    // Stored as "Sony", and the key built from it is "SonyEOS 5D"; a blank left in the maker would
    // end up inside the key as well.
    w.Edit1->setText(QStringLiteral(" Sony "));
    EXPECT_EQ(w.rename(), lx::forms::RenameResult::Renamed);
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTO")), (QStringList{"Sony", "Nikon"}));
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTOPNEV")),
              (QStringList{"SonyEOS 5D", "NikonEOS 5D"}));
}

// A database error of the probe stops the rename with the instance's message.
TEST_F(RenameTest, ADatabaseErrorDuringTheProbeStopsTheRename) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Alma"}}, {{"NEV", "Barack"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    const lx::Bookmark current = album.bookmark();
    // The caption "x" is a filler: it is used for an error box, and neither of these two searches
    // fails.
    EXPECT_EQ(lx::forms::probeKey(album, QStringLiteral("NEV"), QStringLiteral("Barack"), QStringLiteral("x")),
              lx::forms::KeyProbe::Taken);
    EXPECT_EQ(lx::forms::probeKey(album, QStringLiteral("NEV"), QStringLiteral("Körte"), QStringLiteral("x")),
              lx::forms::KeyProbe::Free);
    // Both a hit and a miss must leave the cursor where it was, since a window goes on working
    // with the current record after the probe.
    EXPECT_EQ(album.bookmark(), current);

    auto p = albumRename();
    // A tag the table does not have makes the key search fail. keyField stays NEV, so the window
    // itself still opens normally.
    p.tag = QStringLiteral("NINCSILYEN");
    lx::forms::RenameWithUniqueCheckWindow w(d, nullptr, p);
    showActive(w);
    // Körte was found free above, so a failed rename here comes from the tag and not from the
    // name.
    w.Edit1->setText(QStringLiteral("Körte"));
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("Hiba történt !!!"));
    EXPECT_EQ(w.rename(), lx::forms::RenameResult::Failed);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Album adat módosítás:"));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), (QStringList{"Alma", "Barack"}));
}

// ---- current-record print --------------------------------------------------------------------------

class PrintTest : public RecordMechanismsTest {};

// The preview shows exactly the records of the current key (a name ending in "*" is not a prefix, a
// quote is doubled), and afterwards filter, switch, case option, title and record are back.
TEST_F(PrintTest, PrintsExactlyTheCurrentRecordAndRestoresEverything) {
    // FOTOKSZ differs in each row and so can pick one record, while the names clash on purpose:
    // "Ny*" could be read as a prefix, Nyár occurs twice, and nyár differs from it by case alone.
    addRows(QStringLiteral("Album"), {{{"NEV", "Ny*"}, {"FOTOKSZ", "1"}},
                                      {{"NEV", "Nyár"}, {"FOTOKSZ", "2"}},
                                      {{"NEV", "nyár"}, {"FOTOKSZ", "3"}},
                                      {{"NEV", "Nyár"}, {"FOTOKSZ", "4"}},
                                      {{"NEV", "O'Hara"}, {"FOTOKSZ", "5"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    TQuickReport119 report(&d);
    // Lets all five records through. Its purpose is to be a filter that must come back after
    // printing.
    album.setFilter(QStringLiteral("FOTOKSZ > '0'"));
    // Must be switched off for the print: a comparison that ignores case would match records 2, 3
    // and 4 for Nyár and give three pages instead of two.
    album.setFilterCaseInsensitive(true);
    album.setFiltered(true);

    // The filter is the key's: two albums of one name print both, and the second stays current.
    struct Case {
        int fotoksz;  // picks the record
        QString name;
        int pages;
    };
    // Record 4 is the second Nyár. A restore that went back to the first match would end on record
    // 2 and fail the bookmark check.
    for (const Case& c : {Case{1, "Ny*", 1}, Case{4, "Nyár", 2}, Case{5, "O'Hara", 1}, Case{3, "nyár", 1}}) {
        ASSERT_TRUE(album.locate(QStringLiteral("FOTOKSZ"), QString::number(c.fotoksz)));
        const lx::Bookmark printed = album.bookmark();
        // Stays -1 if no preview is opened, so the page check can't pass by accident.
        int pages = -1;
        QString titleDuring, captionDuring;
        QStringList shownNames;
        lx::test::ScriptedModals modals;
        // Runs while the preview is open, the one moment when the key filter and the record title
        // are in force. The values are stored here and compared after the print has returned.
        modals.then([&](QDialog* dlg) {
            auto* preview = qobject_cast<lx::report::ReportPreview*>(dlg);
            pages = preview ? preview->pageCount() : -1;
            titleDuring = report.QRLabel1->caption();
            captionDuring = dlg->windowTitle();
            EXPECT_FALSE(album.filterCaseInsensitive());
            // Leaves the cursor past the last record, so the bookmark check afterwards needs a
            // real restore.
            for (album.first(); !album.eof(); album.next()) shownNames << nev(album);
            return int(QDialog::Accepted);
        });
        lx::forms::PrintCurrentRecord(
            {&album, QStringLiteral("NEV"), &report, report.QRLabel1, report.recordTitle(), report.listTitle()});
        EXPECT_EQ(pages, c.pages) << c.name.toStdString();
        // Builds a list of that many copies of the name, for example {"Nyár", "Nyár"} for two
        // pages: there is one page per record.
        EXPECT_EQ(shownNames, QStringList(c.pages, c.name));
        EXPECT_EQ(titleDuring, QStringLiteral("Tárolt Album Adatai"));
        // The preview's caption names the sheet it shows.
        EXPECT_EQ(captionDuring, QStringLiteral("Nyomtatási kép - Tárolt Album Adatai"));
        EXPECT_EQ(report.QRLabel1->caption(), QStringLiteral("Album Adatok Listája"));
        EXPECT_EQ(report.reportTitle(), QStringLiteral("Album Adatok Listája"));
        EXPECT_EQ(album.filter(), QStringLiteral("FOTOKSZ > '0'"));
        EXPECT_TRUE(album.filtered());
        EXPECT_TRUE(album.filterCaseInsensitive());
        EXPECT_EQ(album.bookmark(), printed) << c.name.toStdString();
        // The count follows the active filter, so five shows that the key filter is gone and the
        // old one is in force.
        EXPECT_EQ(album.recordCount(), 5);
    }
    EXPECT_EQ(lx::forms::exactKeyFilter(QStringLiteral("NEV"), QStringLiteral("O'Hara")),
              QStringLiteral("NEV = 'O''Hara'"));
}

// A report that fails while its pages are built: the error goes on to the caller, everything is back.
TEST_F(PrintTest, RestoresEverythingWhenTheReportFails) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Alma"}}, {{"NEV", "Barack"}}, {{"NEV", "Citrom"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    // The filter has a text but is switched off. Both must come back as they were; restoring the
    // text must not turn the filter on.
    album.setFilter(QStringLiteral("NEV <> 'Alma'"));
    album.setFiltered(false);
    ASSERT_TRUE(album.locate(QStringLiteral("NEV"), QStringLiteral("Citrom")));
    const lx::Bookmark current = album.bookmark();

    lx::report::Report failing;
    failing.setDataSet(&album);
    auto* header = failing.addPageHeader(10);
    lx::report::Label* title = header->addLabel(QStringLiteral("QRLabel1"), {0, 0, 100, 5}, QStringLiteral("Lista"),
                                                lx::report::ReportFont::arial(10, true));
    // Throws when the first detail band is about to be printed, which is after the filter and
    // title were changed and before a preview could open.
    failing.addDetail(10)->setBeforePrint([](lx::report::Band&) { throw std::runtime_error("nyomtatási hiba"); });

    lx::test::ScriptedModals modals;  // no preview may open
    EXPECT_THROW(lx::forms::PrintCurrentRecord({&album, QStringLiteral("NEV"), &failing, title,
                                                QStringLiteral("Egy rekord"), QStringLiteral("Lista")}),
                 std::runtime_error);
    EXPECT_EQ(title->caption(), QStringLiteral("Lista"));
    EXPECT_EQ(album.filter(), QStringLiteral("NEV <> 'Alma'"));
    EXPECT_FALSE(album.filtered());
    EXPECT_FALSE(album.filterCaseInsensitive());
    EXPECT_EQ(album.bookmark(), current);
    // Alma is counted again, so neither the key filter nor the switched-off one is at work.
    EXPECT_EQ(album.recordCount(), 3);
}

// ---- edit-state guard ------------------------------------------------------------------------------

class GuardedWindow : public lx::forms::CatalogDialog {
public:
    // The guard is attached twice: to the navigator so that it can refuse moves, and to the window
    // so that it can refuse closing.
    GuardedWindow(lx::data::TDataModule2& d, QList<lx::forms::GuardedTable> tables)
        : CatalogDialog(d, nullptr, QStringLiteral("TFormGuarded"), QStringLiteral("Módosítás:")),
          guard(std::move(tables)) {
        DBNavigator1 = new lx::DBNavigator(this);
        DBNavigator1->setDataSource(d.dsr_Album);
        guard.attach(DBNavigator1);
        guard.attach(this);
    }
    lx::DBNavigator* DBNavigator1 = nullptr;
    // Being a member, it is destroyed before the navigator, which lives until the widget base
    // class deletes its children.
    lx::forms::EditStateGuard guard;
};

// While a guarded table is in edit state, moving and closing are refused with that table's message
// (the first one in the list that edits); post, cancel and a record being inserted pass.
TEST_F(RecordMechanismsTest, EditStateGuardRefusesNavigationAndClose) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Alma"}}, {{"NEV", "Barack"}}});
    addRows(QStringLiteral("T_Tip"), {{{"TIP", "Portré"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    lx::Table& types = *d.tbl_T_Tip;
    // The order of the list matters: when both tables edit, the message of the album is the one
    // shown.
    GuardedWindow w(
        d, {{&album, lx::forms::editStateMessage()}, {&types, QStringLiteral("A típus szerkesztés alatt áll !!!")}});
    showActive(w);
    album.first();

    // Both tables are put into edit state, so the next two refusals also check which message wins.
    types.edit();
    types.fieldByName(QStringLiteral("TIP")).setAsString(QStringLiteral("Tájkép"));
    album.edit();
    album.fieldByName(QStringLiteral("LEIRAS")).setAsString(QStringLiteral("új leírás"));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, lx::forms::editStateMessage());
        boxes.expect(lx::MsgKind::Warning, lx::forms::editStateMessage());
        w.DBNavigator1->btnClick(lx::NavButton::Next);
        EXPECT_EQ(nev(album), QStringLiteral("Alma"));
        // Still in edit state with the cursor on Alma: the refusal came before the move, so the
        // pending change was neither posted nor dropped.
        EXPECT_EQ(album.state(), lx::DataSetState::Edit);
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
    }
    w.DBNavigator1->btnClick(lx::NavButton::Post);  // post passes
    EXPECT_EQ(album.state(), lx::DataSetState::Browse);
    {
        // The second table still edits: its own message.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("A típus szerkesztés alatt áll !!!"));
        // The navigator belongs to the album, which is no longer editing, but the guard asks all
        // tables in its list.
        w.DBNavigator1->btnClick(lx::NavButton::Last);
        EXPECT_EQ(nev(album), QStringLiteral("Alma"));
    }
    // Ends the last open edit, so the same Next that was refused before now moves the table.
    types.cancel();
    w.DBNavigator1->btnClick(lx::NavButton::Next);
    EXPECT_EQ(nev(album), QStringLiteral("Barack"));
    // A record being inserted is not guarded.
    w.DBNavigator1->btnClick(lx::NavButton::Insert);
    album.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Citrom"));
    // Moving away from the new record is let through and ends the insert, leaving the table in
    // browse state.
    w.DBNavigator1->btnClick(lx::NavButton::First);
    EXPECT_EQ(album.state(), lx::DataSetState::Browse);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// ---- empty-table lock ------------------------------------------------------------------------------

// A modify window on an empty table: typing and the navigator's edit create no record. With a record
// the controls are given back as the window set them: a key entry it keeps read-only stays so.
TEST_F(RecordMechanismsTest, EmptyTableLockWritesNothingOnAnEmptyTable) {
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    ASSERT_TRUE(album.isEmpty());
    QDialog w;
    auto* edit = new lx::DBEdit(&w);
    edit->setDataSource(d.dsr_Album);
    edit->setDataField(QStringLiteral("NEV"));
    // This entry and the button "Ki" start out read-only and disabled. They show whether unlocking
    // gives back the former state or simply opens everything.
    auto* key = new lx::DBEdit(&w);
    key->setDataSource(d.dsr_Album);
    key->setDataField(QStringLiteral("NEV"));
    key->setReadOnly(true);
    auto* store = new QPushButton(QStringLiteral("Tárol"), &w);
    auto* off = new QPushButton(QStringLiteral("Ki"), &w);
    off->setEnabled(false);
    auto* nav = new lx::DBNavigator(&w);
    nav->setDataSource(d.dsr_Album);
    // Built after the controls have got their own settings, because those are the settings they
    // must have again once the lock opens.
    lx::forms::EmptyTableLock lock(d.dsr_Album, {edit, key, store, off});
    lock.attach(nav);
    showActive(w);
    EXPECT_TRUE(lock.locked());
    EXPECT_FALSE(store->isEnabled());
    EXPECT_FALSE(nav->button(lx::NavButton::Edit)->isEnabled());
    edit->setFocus();
    lx::test::type(edit, QStringLiteral("Nyár"));
    // btnClick is called directly, past the disabled button, so the command itself must also do
    // nothing on the empty table.
    nav->btnClick(lx::NavButton::Edit);
    nav->btnClick(lx::NavButton::Post);
    EXPECT_EQ(album.state(), lx::DataSetState::Browse);
    EXPECT_TRUE(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")).isEmpty());

    // With a record the window writes again.
    addRows(QStringLiteral("Album"), {{{"NEV", "Tél"}}});
    // The test asks the lock to look at the table again, now that it holds a record.
    lock.update();
    EXPECT_FALSE(lock.locked());
    EXPECT_TRUE(store->isEnabled());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(key->isReadOnly());
    EXPECT_FALSE(off->isEnabled());
    edit->setFocus();
    // With the old text selected, typing replaces "Tél"; otherwise the new letters would be added
    // to it.
    edit->selectAll();
    lx::test::type(edit, QStringLiteral("Ősz"));
    EXPECT_EQ(album.state(), lx::DataSetState::Edit);
    nav->btnClick(lx::NavButton::Post);
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList{QStringLiteral("Ősz")});
}

// ---- exclusive pack --------------------------------------------------------------------------------

TEST_F(RecordMechanismsTest, PackRemovesDeletedRecordsAndReopensShared) {
    addRows(QStringLiteral("Album"), {{{"NEV", "Alma"}}, {{"NEV", "Barack"}}, {{"NEV", "Citrom"}}});
    auto& d = data();
    lx::Table& album = *d.tbl_Album;
    album.setFilter(QStringLiteral("NEV <> 'Citrom'"));
    album.setFiltered(true);
    ASSERT_TRUE(album.locate(QStringLiteral("NEV"), QStringLiteral("Barack")));
    // Deletes through the engine beneath the table, which only marks the record in the file. The
    // resync that follows brings the table's cursor back in line with the engine.
    album.engine().deleteRecord();
    album.resync();
    const QString file = d.dataDir() + QStringLiteral("/Album.dbf");
    // The marked record still takes up its place: three records until the pack, two after it.
    ASSERT_EQ(recordBytes(file).size(), 3);

    EXPECT_TRUE(lx::forms::PackTableExclusive(album, QStringLiteral("Törlés véglegesítés:")));
    EXPECT_EQ(recordBytes(file).size(), 2);
    EXPECT_TRUE(album.active());
    EXPECT_FALSE(album.exclusive());
    EXPECT_EQ(album.indexName(), QStringLiteral("NEV"));
    EXPECT_EQ(album.filter(), QStringLiteral("NEV <> 'Citrom'"));
    // The record the cursor stood on is gone, and the filter hides Citrom, so Alma is the one
    // record left to stand on.
    EXPECT_EQ(nev(album), QStringLiteral("Alma"));

    // Another opener holds the table: the failure is reported and the table is open shared again.
    lx::dbase::Table other;
    other.open(file);
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("Hiba: DBIERR_NEEDEXCLACCESS !!!"));
    EXPECT_FALSE(lx::forms::PackTableExclusive(album, QStringLiteral("Törlés véglegesítés:")));
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Törlés véglegesítés:"));
    EXPECT_TRUE(album.active());
    EXPECT_FALSE(album.exclusive());
    // Two records are left in the file and the filter hides Citrom, so a count of 1 shows that the
    // filter also survived the failed pack.
    EXPECT_EQ(album.recordCount(), 1);
}

// Checks the message for each engine code. Locked gives the same text as NeedExclusiveAccess,
// because both mean that somebody else is using the table. IoError stands for codes without a text
// of their own: there the error's table and message are used, so "Album" and "írási hiba" give
// "Hiba: Album: írási hiba !!!".
TEST(PackFailureText, NamesTheFiveEngineResultsAndReportsAnyOther) {
    using lx::dbase::DbCode;
    const std::pair<DbCode, const char*> cases[] = {
        {DbCode::InvalidParam, "Hiba: DBIERR_INVALIDPARAM !!!"},
        {DbCode::InvalidHandle, "Hiba: DBIERR_INVALIDHNDL !!!"},
        {DbCode::NoSuchTable, "Hiba: DBIERR_NOSUCHTABLE !!!"},
        {DbCode::UnknownTableType, "Hiba: DBIERR_UNKNOWNTBLTYPE !!!"},
        {DbCode::NeedExclusiveAccess, "Hiba: DBIERR_NEEDEXCLACCESS !!!"},
        {DbCode::Locked, "Hiba: DBIERR_NEEDEXCLACCESS !!!"},
        {DbCode::TableReadOnly, "Hiba: DBIERR_TABLEREADONLY !!!"},
        {DbCode::IoError, "Hiba: Album: írási hiba !!!"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(
            lx::forms::packFailureText(lx::dbase::DbError(QStringLiteral("Album"), QStringLiteral("írási hiba"), code)),
            QString::fromUtf8(text));
}

}  // namespace
