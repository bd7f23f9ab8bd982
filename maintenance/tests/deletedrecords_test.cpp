// Purge and undelete runs on the catalogue fixture.
#include "maintenance/deletedrecords.h"

#include "data/datamodule.h"
#include "maintenance/tests/childholder.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace lx::maintenance;

namespace {

// Rows, albums and deletion marks go into the files first; the first data() call then opens them
// through the data module. The views write into labels and progress of the fixture, so both keep
// growing over several runs in one test.
class DeletedTest : public lx::test::CatalogTest {
protected:
    // QDir matches name filters without regard to case, so the base name finds the file however
    // its letters are stored. There is no wildcard, so 0001_Foto does not match 0001_Foto_kateg.
    // Without a match value(0) is empty and the path ends at the slash.
    QString file(const QString& base) { return dir + "/" + QDir(dir).entryList({base + ".dbf"}, QDir::Files).value(0); }
    // Marks deleted the records whose `field` is one of `values` (straight in the file, before data()).
    void markDeleted(const QString& base, const QString& field, const QStringList& values) {
        lx::dbase::Table t;
        t.open(file(base));
        for (const QString& v : values) {
            // A failed ASSERT returns from this helper alone; the calling test goes on with the
            // records marked so far.
            ASSERT_TRUE(t.locate(field, v)) << v.toStdString();
            t.deleteRecord();
        }
        t.close();
    }
    // Reads the number through a table object of its own, so it tells what a run left in the file
    // and not what the data module's open table believes.
    qint64 physical(const QString& base) {
        lx::dbase::Table t;
        t.open(file(base));
        return t.physicalRecordCount();
    }
    // Ticks the boxes of the named tables ("Fotó" for the album tables) and records the labels.
    DeletedRunView view(const QStringList& captions) {
        DeletedRunView v;
        // The captions are copied into the lambda because the view outlives this call. The other
        // two lambdas hold the fixture's pointer, so a view must not outlive its test.
        v.ticked = [captions](int i) { return captions.contains(deletedBoxes()[i].caption); };
        // Each call appends, so a box that reports several times shows its whole series, such as 2
        // and then 7.
        v.setCount = [this](int i, const QString& text) { labels[deletedBoxes()[i].caption] << text; };
        v.setProgress = [this](int p) { progress << p; };
        return v;
    }
    QMap<QString, QStringList> labels;
    QList<int> progress;

    void addCameras(int n) {
        QList<Row> rows;
        for (int i = 0; i < n; ++i)
            rows << Row{
                {"GYARTO", "Gyarto"}, {"NEV", QString("K%1").arg(i)}, {"GYARTOPNEV", QString("GyartoK%1").arg(i)}};
        addRows("T_Kamera", rows);
    }
    // The identifier is the index padded with zeros to seven digits: photo 3 with prefix A gets
    // the title A3 and FOTOAZ 0000003.
    QList<Row> photos(const QString& prefix, int n) {
        QList<Row> rows;
        for (int i = 0; i < n; ++i)
            rows << Row{{"CIM", QString("%1%2").arg(prefix).arg(i)},
                        {"FOTOAZ", QString("%1").arg(i, 7, 10, QChar('0'))}};
        return rows;
    }
};

// Today's boxes of the purge and undelete windows in today's order: check box | caption | table |
// count label | its caption | row | column. "Fotó" (every album's tables) is last. A table added to
// the schema with a box of its own adds it before "Fotó"; these stay as they are.
const char* const kBoxes = R"(
CheckBox1|Típus|T_Tip|Label100|Típus:|0|0
CheckBox2|Téma|T_Tema|Label101|Téma:|0|1
CheckBox3|Esemény|T_Esem|Label102|Esemény:|0|2
CheckBox4|Kamera|T_Kamera|Label103|Kamera:|0|3
CheckBox5|Optika|T_Optika|Label104|Optika:|0|4
CheckBox6|Rendszervaku|T_Rvaku|Label105|Rendszervaku:|1|0
CheckBox7|Stúdió vaku|T_Svaku|Label106|Stúdió vaku:|1|1
CheckBox8|Műfénylámpa|T_Mufenyl|Label107|Műfénylámpa:|1|2
CheckBox9|Egyéb világítási eszk.|T_Egyebvil|Label108|Egyéb világítási e.:|1|3
CheckBox10|Szűrő|T_Szuro|Label109|Szűrő:|1|4
CheckBox11|Vakuzási mód|T_Vakuzmod|Label110|Vakuzási mód:|2|0
CheckBox12|Színtér|T_Szinter|Label111|Színtér:|2|1
CheckBox13|Fényképezési mód|T_Fenykepmod|Label112|Fényképezési mód:|2|2
CheckBox14|Fénymérési mód|T_Fenymermod|Label113|Fénymérési mód:|2|3
CheckBox15|Fókusz mód|T_Fokuszmod|Label114|Fókusz mód:|2|4
CheckBox16|Szerkesztő program|T_Szprogr|Label115|Szerkesztő progr.:|3|0
CheckBox17|Album|Album|Label116|Album:|3|1
CheckBox19|Címtár adatok|Cimtar|Label118|Címtár adatok:|4|0
CheckBox20|Címtár típusok|T_Ctip|Label119|Címtár típusok:|4|1
CheckBox21|Ország adatok|Orsz|Label120|Ország adatok:|4|2
CheckBox22|Irányítószám adatok|Irsz|Label121|Ir. szám adatok:|4|3
CheckBox23|Határidő napló|Hinaplo|Label122|Határidő napló:|4|4
CheckBox18|Fotó||Label117|Fotó:|3|2
)";

TEST_F(DeletedTest, TodaysTablesKeepTheirBoxesAndTheirOrderWithFotoLast) {
    // The raw string starts and ends with a line break; skipping empty parts drops both, which
    // leaves the 23 rows.
    const QStringList want = QString::fromUtf8(kBoxes).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(want.size(), 23);
    QStringList tables;
    for (const QString& w : want) tables << w.section('|', 2, 2);
    QStringList todays;
    // Boxes of tables not listed above are passed over, so a new one does not fail the comparison,
    // while a moved, renamed or missing old one does.
    for (const DeletedBox& b : deletedBoxes())
        if (tables.contains(b.table))
            todays << QStringList{b.checkBox,
                                  b.caption,
                                  b.table,
                                  b.label,
                                  b.labelCaption,
                                  QString::number(b.row),
                                  QString::number(b.column)}
                          .join('|');
    EXPECT_EQ(todays, want);
    // Checked on the full list, since the filter above would hide a new box placed after this one.
    EXPECT_EQ(deletedBoxes().last().caption, "Fotó");
}

TEST_F(DeletedTest, TodaysTablesKeepTheirUniqueKeys) {
    const struct {
        const char* table;
        QStringList keys;
    } cases[] = {
        {"Album", {"NEV", "AZONOSITO"}},
        {"T_Kamera", {"GYARTOPNEV"}},
        {"t_optika", {"GYARTOPNEV"}},
        {"T_Rvaku", {"GYARTOPNEV"}},
        {"T_Svaku", {"GYARTOPNEV"}},
        {"T_Mufenyl", {"GYARTOPNEV"}},
        {"T_Egyebvil", {"GYARTOPNEV"}},
        {"T_Esem", {"MEGNEV"}},
        {"Cimtar", {"NEV"}},
        {"T_Szprogr", {"GYARTONEVV"}},
        {"0042_Foto", {"CIM"}},
        {"0042_FOTO", {"CIM"}},
        {"0042_Foto_kateg", {}},
        {"Foto", {}},
        {"T_Tip", {}},
        {"Cimtar_Tmp", {}},
        {"Hinaplo", {}},
    };
    // The lookup ignores case (t_optika, 0042_FOTO), and the photo table has its key under an
    // album number but not as plain Foto. An empty list means that no key can stand in the way of
    // a restore.
    for (const auto& c : cases) EXPECT_EQ(uniqueKeysOf(QString::fromLatin1(c.table)), c.keys) << c.table;
}

TEST_F(DeletedTest, PurgeCountsTheRemovedRecordsPerTableAndPerAlbum) {
    addCameras(13);
    markDeleted("T_Kamera", "NEV", {"K1", "K5", "K9"});
    makeAlbum("0001", "Első", photos("A", 4));
    makeAlbum("0002", "Második", photos("B", 8));
    markDeleted("0001_Foto", "CIM", {"A0", "A3"});
    markDeleted("0002_Foto", "CIM", {"B0", "B1", "B2", "B6", "B7"});
    data();
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Information, "Törlés véglegesítés megtörtént !");
    EXPECT_TRUE(runPurge(data(), view({"Kamera", "Típus", "Fotó"})).isEmpty());
    // 13 cameras less the 3 marked leave 10, both in the file and in the reopened table. A ticked
    // table with nothing to remove still reports 0.
    EXPECT_EQ(labels["Kamera"], QStringList({"3"}));
    EXPECT_EQ(labels["Típus"], QStringList({"0"}));
    // The photo label is a running total over the albums: 2 from the first, then 2 + 5 = 7. The
    // files keep 4 - 2 = 2 and 8 - 5 = 3 photos.
    EXPECT_EQ(labels["Fotó"], QStringList({"2", "7"}));
    EXPECT_EQ(physical("T_Kamera"), 10);
    EXPECT_EQ(physical("0001_Foto"), 2);
    EXPECT_EQ(physical("0002_Foto"), 3);
    EXPECT_EQ(data().tbl_T_Kamera->recordCount(), 10);
}

TEST_F(DeletedTest, PurgeNamesATableAnotherProgramHoldsAndLeavesItUntouched) {
    addCameras(5);
    markDeleted("T_Kamera", "NEV", {"K1"});
    addRows("T_Tema", {{{"TEMA", "Táj"}}, {{"TEMA", "Portré"}}});
    markDeleted("T_Tema", "TEMA", {"Táj"});
    data();
    const QString kamera = file("T_Kamera");
    // The child needs the table exclusively, so this process has to let go of it before the child
    // starts.
    data().tbl_T_Kamera->close();
    lx::test::ChildHoldingTable child(kamera, "NEV", "Gyermek");
    // Taken after the child's constructor has seen "ready", so the bytes can be compared with the
    // state after the failed purge.
    const QByteArray before = [&] {
        QFile f(kamera);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    lx::test::ScriptedMessages msgs;
    // The messages are listed in the order they must appear: the engine's error, the failed
    // reopen, the general error, and last the warning that names the box.
    msgs.expect(lx::MsgKind::Error, "DBIERR_NEEDEXCLACCESS")
        .expect(lx::MsgKind::Error, "")  // its shared reopen fails too while the other holds it
        .expect(lx::MsgKind::Error, "Hiba történt !")
        .expect(lx::MsgKind::Warning, "A törlés véglegesítése nem sikerült: Kamera !!!");
    QStringList notPurged = runPurge(data(), view({"Kamera", "Téma"}));
    EXPECT_EQ(notPurged, QStringList({"Kamera"}));
    // A table that could not be purged shows a dash instead of a number, and the run goes on to
    // the next box: one theme is still removed.
    EXPECT_EQ(labels["Kamera"], QStringList({"-"}));
    EXPECT_EQ(labels["Téma"], QStringList({"1"}));
    QFile f(kamera);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
    child.stop();
    // The child's record was written before the kill. K1 is missing because it is still marked
    // deleted, not because it was purged.
    EXPECT_EQ(fileValues("T_Kamera", "NEV"), QStringList({"K0", "K2", "K3", "K4", "Gyermek"}));
}

TEST_F(DeletedTest, UndeleteRestoresDeletedRecordsOfAFilteredTableAndKeepsItsFilter) {
    QList<Row> rows;
    for (int i = 0; i < 10; ++i) rows << Row{{"TEMA", QString("Tema%1").arg(i)}};
    addRows("T_Tema", rows);
    markDeleted("T_Tema", "TEMA", {"Tema3", "Tema7"});
    data();
    lx::Table& tema = *data().tbl_T_Tema;
    // The filter shows Tema1 alone, while the deleted Tema3 and Tema7 lie outside it. Restoring
    // two records therefore shows that the walk looks past the filter.
    tema.setFilter("TEMA = 'Tema1'");
    tema.setFiltered(true);
    lx::test::ScriptedMessages msgs;
    runUndelete(data(), view({"Téma"}));
    EXPECT_EQ(labels["Téma"], QStringList({"2"}));
    EXPECT_TRUE(tema.filtered());
    // One record with the filter back on, all ten once it is off: the run has to put back both the
    // expression and its switched-on state.
    EXPECT_EQ(tema.recordCount(), 1);
    tema.setFiltered(false);
    EXPECT_EQ(tema.recordCount(), 10);
    EXPECT_EQ(progress.last(), 100);
}

TEST_F(DeletedTest, UndeleteKeepsDeletedWhatATakenKeyWouldDuplicateAndRaisesThePhotoCount) {
    addCameras(3);
    markDeleted("T_Kamera", "NEV", {"K1"});
    // A live camera took the deleted one's key meanwhile.
    addRows("T_Kamera", {{{"GYARTO", "Gyarto"}, {"NEV", "K1"}, {"GYARTOPNEV", "GyartoK1"}}});
    makeAlbum("0001", "Első", photos("A", 3));
    markDeleted("0001_Foto", "CIM", {"A0", "A1"});
    addRows("0001_Foto", {{{"CIM", "A1"}, {"FOTOAZ", "0000099"}}});  // the title A1 taken again
    addRows("0001_Foto_kateg", {{{"CIM", "A0"}, {"KAT", "k0"}}, {{"CIM", "A1"}, {"KAT", "k1"}}});
    markDeleted("0001_Foto_kateg", "CIM", {"A0", "A1"});
    data();
    ASSERT_TRUE(data().SwitchAlbum("0001", "Első"));
    lx::test::ScriptedMessages msgs;
    // Each warning names the box or the album's table, then the key that a live record already
    // uses.
    msgs.expect(lx::MsgKind::Warning, "(Kamera): GyartoK1").expect(lx::MsgKind::Warning, "(0001_Foto): A1");
    runUndelete(data(), view({"Kamera", "Fotó"}));
    EXPECT_EQ(labels["Kamera"], QStringList({"0"}));
    // Counts photos alone: A0's category row comes back too but does not raise the number.
    EXPECT_EQ(labels["Fotó"], QStringList({"1"}));
    // In file order the photos are A0, the old A1, A2 and the new A1. A0 is restored, the old A1
    // stays deleted because its title is in use.
    EXPECT_EQ(fileValues("0001_Foto", "CIM"), QStringList({"A0", "A2", "A1"}));
    // Detail rows follow their photo: k0 returns with A0, while k1 belonged to the A1 that was not
    // restored.
    EXPECT_EQ(fileValues("0001_Foto_kateg", "CIM"), QStringList({"A0"}));
    // Three photos are live at the end, so 4 is not a fresh count: the stored 3 is raised by the
    // one restored photo.
    EXPECT_EQ(fileValues("Album", "FOTOKSZ"), QStringList({"4"}));
    // The detail tables follow the photo table again.
    EXPECT_EQ(data().tbl_Foto_kateg->masterSource(), data().dsr_Foto);
    EXPECT_EQ(data().state().CurrentAlbumId, "0001");
}

TEST_F(DeletedTest, UndeleteGivesFilterAndDetailLinkBackAfterAFailure) {
    makeAlbum("0001", "Első", photos("A", 2));
    addRows("0001_Foto_kateg", {{{"CIM", "A0"}, {"KAT", "k0"}}, {{"CIM", "A1"}, {"KAT", "k1"}}});
    markDeleted("0001_Foto_kateg", "CIM", {"A1"});
    data();
    ASSERT_TRUE(data().SwitchAlbum("0001", "Első"));
    lx::Table& kateg = *data().tbl_Foto_kateg;
    ASSERT_EQ(kateg.masterSource(), data().dsr_Foto);
    kateg.setFilter("KAT = 'k0'");
    kateg.setFiltered(true);
    lx::test::ScriptedMessages msgs;
    msgs.expect(lx::MsgKind::Error, "Hiba: 0001_Foto_kateg: tesztelt hiba !!!");
    // The callback throws from inside the walk, when the table's filter and master link may
    // already be set aside. Both have to be given back on this way out as well.
    UndeleteResult r = UndeleteTable(kateg, "Kategória", {}, [] {
        throw lx::dbase::DbError(QStringLiteral("0001_Foto_kateg"), QStringLiteral("tesztelt hiba"));
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.restored, 0);
    EXPECT_EQ(kateg.masterSource(), data().dsr_Foto);
    EXPECT_TRUE(kateg.filtered());
    // A1 is still deleted, in line with the zero in the result.
    EXPECT_EQ(fileValues("0001_Foto_kateg", "CIM"), QStringList({"A0"}));
}

// An engine error of the undelete walk is reported by the engine's name of it, by the same mapping
// as the purge; an error without a name keeps the engine's text.
TEST_F(DeletedTest, UndeleteNamesEngineErrorsAsThePurgeDoes) {
    addRows("T_Tip", {{{"TIP", "Portré"}}});
    data();
    using lx::dbase::DbCode;
    const std::pair<DbCode, const char*> cases[] = {
        {DbCode::InvalidHandle, "DBIERR_INVALIDHNDL !!!"},   {DbCode::TableReadOnly, "DBIERR_TABLEREADONLY !!!"},
        {DbCode::Locked, "DBIERR_FILELOCKED !!!"},           {DbCode::InvalidParam, "DBIERR_INVALIDPARAM !!!"},
        {DbCode::IoError, "Hiba: T_Tip: tesztelt hiba !!!"},
    };
    for (const auto& [code, text] : cases) {
        // A new script for each round, so the size check below counts the messages of one error
        // code alone.
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, QString::fromUtf8(text));
        // The init capture is needed because a C++17 lambda cannot capture a structured binding by
        // its name. The table has no deleted record here, and the callback is called all the same.
        const UndeleteResult r = UndeleteTable(*data().tbl_T_Tip, "Típus", {}, [code = code] {
            throw lx::dbase::DbError(QStringLiteral("T_Tip"), QStringLiteral("tesztelt hiba"), code);
        });
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].text, QString::fromUtf8(text));
        EXPECT_EQ(msgs.shown()[0].caption, QStringLiteral("Törlés visszaállítás:"));
    }
}

}  // namespace

// With no album chosen, the runs that walk every album leave none bound afterwards, so that the next
// recording or change cannot go into an album the user never chose.
TEST_F(DeletedTest, WithNoAlbumChosenTheWalksOfPurgeAndUndeleteLeaveNoneBound) {
    makeAlbum("0001", "Első", photos("A", 2));
    makeAlbum("0002", "Második", photos("B", 2));
    data();
    // The precondition of the test: opening the data module chooses no album, so any album bound
    // later would come from the runs.
    ASSERT_TRUE(data().state().CurrentAlbumId.isEmpty());
    lx::test::ScriptedMessages msgs;
    msgs.expect("megtörtént");
    EXPECT_TRUE(runPurge(data(), view({"Fotó"})).isEmpty());
    EXPECT_EQ(data().state().CurrentAlbumId, "");
    // The identifier and the table are checked separately, since an empty identifier could still
    // leave the last album's photo table open.
    EXPECT_FALSE(data().tbl_Foto->active());
    runUndelete(data(), view({"Fotó"}));
    EXPECT_EQ(data().state().CurrentAlbumId, "");
    EXPECT_FALSE(data().tbl_Foto->active());
}
