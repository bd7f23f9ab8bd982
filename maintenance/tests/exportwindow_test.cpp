// The export windows driven as a user would: the file dialog filled through the modal runner,
// buttons clicked, message boxes answered from a script. With LX_SCREENSHOTS set to a folder, the
// photo export window is saved there as a picture after its run.
#include "maintenance/exportwindow.h"
#include "maintenance/windows.h"

#include "common/cp1250.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

using namespace lx::maintenance;

namespace {

using lx::test::readAll;
// Fills small catalog tables, runs the export windows on them and checks both the labels on screen
// and the bytes left on disk. The usual path is to add rows and set filters, then open(), because
// the labels are read right after it; choose() answers the file dialog, which is what enables the
// start button, and start() runs the export and returns the percentages seen. fileLines() then
// cuts the finished file into lines. Within a test the windows read the same data module that the
// test filters and sorts, so a change there shows in the next export.
QStringList fileLines(const QString& path) {
    QStringList lines = lx::fromCp1250(readAll(path)).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped here. A last line
    // without its CRLF would be lost, so the line counts in the tests also prove that the file
    // ends with one.
    lines.removeLast();
    return lines;
}

class ExportWindowTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        registerWindows(lx::forms::WindowRegistry::instance());
    }
    // Gives null after a recorded failure when the name or the window type is wrong. A fatal
    // assertion cannot stand in a function that returns a value, so the callers follow with
    // ASSERT_TRUE.
    ExportWindow* open(const char* name) {
        data();
        auto* w = qobject_cast<ExportWindow*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        if (w) {
            w->show();
            // Lets the event loop handle the show and layout events before labels are read or
            // buttons clicked.
            QTest::qWait(10);
        }
        return w;
    }
    // Presses the file button and answers the dialog: `file` under filter 1 (CSV) or 2 (TEXT); an
    // empty file cancels the dialog after choosing the filter.
    void choose(ExportWindow* w, const QString& file, int filter) {
        lx::test::ScriptedModals modals;
        // The answer is queued before the click because the click does not return until the modal
        // dialog has closed.
        modals.then([&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            EXPECT_TRUE(fd);
            // Rejecting closes an unexpected dialog, so the test fails instead of hanging in it.
            if (!fd) return int(QDialog::Rejected);
            // The file dialog must not ask about overwriting: the window asks that itself when the
            // export starts.
            EXPECT_TRUE(fd->testOption(QFileDialog::DontConfirmOverwrite));
            // Noted before selectFile(), which may move the dialog to another folder.
            shownFolders << fd->directory().absolutePath();
            fd->selectNameFilter(fd->nameFilters().at(filter - 1));
            if (file.isEmpty()) return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        // An answer still waiting means that the dialog never opened, for example because the
        // button was disabled.
        EXPECT_EQ(modals.pending(), 0);
    }
    QStringList shownFolders;  // where the dialog opened, one entry per choose()
    // Presses "Indul" and gives back the percentages shown as the bar moved.
    QStringList start(ExportWindow* w) {
        QStringList shown;
        // The label is read at the moment the bar moves, so the export has to set the text before
        // the value. The other way round, three records would give "0 %", "33 %", "67 %".
        const auto c =
            QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, [&] { shown << w->Label12->text(); });
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        // The lambda holds a reference to the local list, so it must not outlive this call; a
        // later move of the bar would write into a dead object.
        QObject::disconnect(c);
        return shown;
    }
    void addCameras(int count) {
        QList<Row> rows;
        for (int i = 0; i < count; ++i) {
            // Manufacturers in one order, type names in the reverse one.
            const QString maker = QStringLiteral("Gyártó %1").arg(i);
            // With count 10, i = 1 gives Típus 09 and i = 9 gives Típus 01. Two digits keep text
            // order equal to number order; the makers are not padded, so they sort by number only
            // up to ten rows.
            const QString type = QStringLiteral("Típus %1").arg(count - i, 2, 10, QLatin1Char('0'));
            rows << Row{{"GYARTO", maker},
                        {"NEV", type},
                        {"GYARTOPNEV", maker + type},
                        {"ZOOM", QStringLiteral("%1,5").arg(i)}};
        }
        addRows("T_Kamera", rows);
    }
    lx::test::TempDir out;
};

TEST_F(ExportWindowTest, FilteredCamerasAreCountedWrittenAndShownInPercent) {
    addCameras(10);
    lx::Table& t = *data().tbl_T_Kamera;
    // Makers 1, 4 and 7 of the ten are not neighbours, so the export has to pass over hidden
    // records between them. The filter is set before open() because the window's first labels must
    // already show it.
    t.setFilter(QStringLiteral("GYARTO = 'Gyártó 1' OR GYARTO = 'Gyártó 4' OR GYARTO = 'Gyártó 7'"));
    t.setFiltered(true);
    ExportWindow* w = open("TForm61");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kamera adatok exportálása:"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Bekapcsolva."));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Nem megadott."));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("0 %"));
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_TRUE(w->SpeedButton1->isEnabled());

    choose(w, out.file("adat"), 1);
    EXPECT_EQ(w->Label6->text(), out.file("adat.csv"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("CSV állomány."));
    ASSERT_TRUE(w->BitBtn2->isEnabled());
    // Shares are rounded to the nearest whole: 1/3 is 33, 2/3 is 67.
    EXPECT_EQ(start(w), QStringList({"33 %", "67 %", "100 %"}));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("3"));
    EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    // The whole percentage fits its place in the fixed window.
    EXPECT_GE(w->Label12->contentsRect().width(), w->Label12->fontMetrics().horizontalAdvance(w->Label12->text()));
    EXPECT_GE(w->width(), 480);
    EXPECT_GE(w->height(), 330);
    const QStringList csv = fileLines(out.file("adat.csv"));
    // A heading line and three records.
    ASSERT_EQ(csv.size(), 4);
    // The type number is 10 - 1 = 9, written 09. The empty third field is one that addCameras()
    // leaves unset.
    EXPECT_TRUE(csv.at(1).startsWith(QStringLiteral("Gyártó 1;Típus 09;;1,5;")));
    EXPECT_TRUE(csv.at(3).startsWith(QStringLiteral("Gyártó 7;")));
    // The cursor ends on the last record written.
    EXPECT_EQ(t.fieldByName("GYARTO").asString(), QStringLiteral("Gyártó 7"));

    choose(w, out.file("adat"), 2);
    EXPECT_EQ(w->Label8->text(), QStringLiteral("TEXT állomány."));
    // The bar stood at its maximum after the first run. Putting it back must not appear as an
    // extra step in the list.
    EXPECT_EQ(start(w), QStringList({"33 %", "67 %", "100 %"}));
    // In the TEXT form each camera brings one line of 99 hyphens, so counting these lines counts
    // the records.
    EXPECT_EQ(fileLines(out.file("adat.txt")).count(QString(99, u'-')), 3);

    QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Nem megadott."));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("Nem megadott."));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("0 %"));
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    t.setFiltered(false);
    // The reset button also reads the table again: with the filter off, the count goes from 3 to
    // 10.
    QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Kikapcsolva."));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("10"));
    w->close();
}

TEST_F(ExportWindowTest, RecordsComeInTheIndexOrderInUse) {
    addCameras(8);
    ExportWindow* w = open("TForm61");
    ASSERT_TRUE(w);
    choose(w, out.file("gyarto.csv"), 1);
    // Exact halves go to the even number: 12.5 becomes 12 and 62.5 becomes 62, but 37.5 becomes 38
    // and 87.5 becomes 88. Rounding halves up would show 13 and 63.
    EXPECT_EQ(start(w), QStringList({"12 %", "25 %", "38 %", "50 %", "62 %", "75 %", "88 %", "100 %"}));
    QStringList makers;
    // mid(1) skips the heading line; the first field is the maker, the second the type.
    for (const QString& l : fileLines(out.file("gyarto.csv")).mid(1)) makers << l.section(u';', 0, 0);
    EXPECT_EQ(makers.first(), QStringLiteral("Gyártó 0"));
    EXPECT_EQ(makers.last(), QStringLiteral("Gyártó 7"));

    // The order is changed while the window is open and without a reset; the next export must
    // follow it.
    data().tbl_T_Kamera->setIndexName(QStringLiteral("NEV"));
    choose(w, out.file("nev.csv"), 1);
    start(w);
    QStringList types;
    for (const QString& l : fileLines(out.file("nev.csv")).mid(1)) types << l.section(u';', 1, 1);
    EXPECT_EQ(types.first(), QStringLiteral("Típus 01"));
    EXPECT_EQ(types.last(), QStringLiteral("Típus 08"));
    // Típus 08 was made with i = 0, so the last record in type order is the one of Gyártó 0, and
    // the cursor rests there.
    EXPECT_EQ(data().tbl_T_Kamera->fieldByName("GYARTO").asString(), QStringLiteral("Gyártó 0"));
    w->close();
}

TEST_F(ExportWindowTest, FileNameAndTypeFollowTheExtensionThenTheFilter) {
    addCameras(1);
    ExportWindow* w = open("TForm61");
    ASSERT_TRUE(w);
    // Cancelled right after showing: nothing chosen; the type is the dialog's filter's.
    choose(w, QString(), 2);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Nem megadott."));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("TEXT állomány."));
    EXPECT_FALSE(w->BitBtn2->isEnabled());

    struct Case {
        const char* chosen;
        int filter;
        const char* name;
        const char* type;
    };
    // A csv or txt ending, in any letter case, decides the type against the filter. Any other
    // ending is kept and leaves the type to the filter, and only a name with no ending gets one
    // added. In "v1.2/adat" the dot belongs to the folder, so .txt is still added.
    const Case cases[] = {
        {"adat", 1, "adat.csv", "CSV állomány."},
        {"adat", 2, "adat.txt", "TEXT állomány."},
        {"adat.TXT", 1, "adat.TXT", "TEXT állomány."},
        {"adat.dat", 2, "adat.dat", "TEXT állomány."},
        {"adat.dat", 1, "adat.dat", "CSV állomány."},
        {"adat.Csv", 2, "adat.Csv", "CSV állomány."},
        {"v1.2/adat", 2, "v1.2/adat.txt", "TEXT állomány."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        choose(w, out.file(QString::fromUtf8(c.chosen)), c.filter);
        EXPECT_EQ(w->Label6->text(), out.file(QString::fromUtf8(c.name)));
        EXPECT_EQ(w->Label8->text(), QString::fromUtf8(c.type));
        EXPECT_TRUE(w->BitBtn2->isEnabled());
    }
    // The dialog opened in the data directory, and then where the last file was chosen.
    ASSERT_GE(shownFolders.size(), 3);
    EXPECT_EQ(shownFolders[0], QDir(dir).absolutePath());
    // Entry 0 is the cancelled dialog and entry 1 the first case, opened while nothing was chosen
    // yet. Entry 2 is the first one opened after a file in the output folder was accepted.
    EXPECT_EQ(shownFolders[2], QDir(out.path()).absolutePath());
    // A cancel after a choice keeps the name; the type follows its extension.
    choose(w, QString(), 1);
    EXPECT_EQ(w->Label6->text(), out.file("v1.2/adat.txt"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("TEXT állomány."));
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    w->close();

    // The same rule without the dialog.
    EXPECT_EQ(exportFileChoice(kNotGiven, QStringLiteral("  "), 2).name, kNotGiven);
    // A closing dot counts as an ending, though an unknown one: nothing is added, and filter 2
    // makes it TEXT.
    EXPECT_EQ(exportFileChoice(kNotGiven, QStringLiteral("a."), 2).name, QStringLiteral("a."));
    EXPECT_EQ(exportFileChoice(kNotGiven, QStringLiteral("a."), 2).type, kTextType);
}

TEST_F(ExportWindowTest, OverwriteIsAskedEveryTimeAndNoLeavesEverything) {
    addCameras(3);
    const QString path = out.file("kamera.csv");
    {
        // The inner block closes the file, so its content is on disk before the window looks at
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("régi\r\n");
    }
    ExportWindow* w = open("TForm61");
    ASSERT_TRUE(w);
    choose(w, path, 1);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Confirmation, "A megadott állománynév már létezik !  Felülírható?", lx::MsgAnswer::No);
        // An empty list means the bar never moved: the question comes before the first record.
        EXPECT_TRUE(start(w).isEmpty());
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown().front().caption, QStringLiteral("Felülírás:"));
    }
    EXPECT_EQ(readAll(path), QByteArray("régi\r\n"));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("0 %"));
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Confirmation, "Felülírható?", lx::MsgAnswer::Yes);
        start(w);
    }
    EXPECT_EQ(fileLines(path).size(), 4);
    EXPECT_EQ(w->Label10->text(), QStringLiteral("3"));
    // A second "Indul" asks again; No keeps the file and the counters of the first run.
    QFile::remove(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("újabb\r\n");
    }
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Confirmation, "Felülírható?", lx::MsgAnswer::No);
        start(w);
    }
    EXPECT_EQ(readAll(path), QByteArray("újabb\r\n"));
    // The refused run leaves 3, 100 % and a full bar, so the counters may be cleared only after
    // the user has agreed.
    EXPECT_EQ(w->Label10->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("100 %"));
    EXPECT_EQ(w->ProgressBar1->value(), 3);
    w->close();
}

TEST_F(ExportWindowTest, EmptyTableCannotBeExported) {
    ExportWindow* w = open("TForm66");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Egyéb világítási eszköz adatok exportálása:"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("0"));
    // With no records even the file button is off, so a file cannot be chosen and the start button
    // stays disabled.
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->BitBtn3->isEnabled());
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_GT(w->ProgressBar1->maximum(), 0);  // an empty bar, not a busy one
    w->close();
    // Every export window is registered under its name.
    for (int n = 60; n <= 69; ++n)
        EXPECT_TRUE(lx::forms::WindowRegistry::instance().contains(QStringLiteral("TForm%1").arg(n))) << n;
}

TEST_F(ExportWindowTest, DetailDataFilterLimitsThePhotoExport) {
    QList<Row> photos;
    for (int i = 1; i <= 40; ++i) {
        Row r{{"CIM", QStringLiteral("Fotó %1").arg(i, 2, 10, QLatin1Char('0'))},
              {"FOTOAZ", QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))}};
        // Only photos 7 and 31 carry the mark that the filter below looks for, so 2 of the 40 are
        // exported.
        if (i == 7 || i == 31) r << qMakePair(QStringLiteral("SZTMP"), QStringLiteral("X"));
        photos << r;
    }
    makeAlbum("0001", "Nyár", photos);
    // Category rows belong to a photo through the same CIM, so each of the two marked photos has
    // one category of its own.
    addRows("0001_Foto_kateg", {{{"CIM", "Fotó 07"}, {"KAT", "Tenger"}}, {{"CIM", "Fotó 31"}, {"KAT", "Hegy"}}});
    ASSERT_TRUE(data().SwitchAlbum("0001", "Nyár"));
    lx::Table& foto = *data().tbl_Foto;
    foto.setFilter(QStringLiteral("SZTMP = 'X'"));
    foto.setFiltered(true);
    // The flag and the table filter are both set by hand, and before open(), as the window shows
    // the filter state at once.
    data().state().OtherFilterOn = 1;

    ExportWindow* w = open("TForm69");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Bekapcsolva."));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("2"));
    choose(w, out.file("fotok"), 1);
    EXPECT_EQ(start(w), QStringList({"50 %", "100 %"}));
    const QStringList csv = fileLines(out.file("fotok.csv"));
    ASSERT_EQ(csv.size(), 3);
    EXPECT_TRUE(csv.at(1).startsWith(QStringLiteral("Fotó 07;")));
    EXPECT_TRUE(csv.at(2).startsWith(QStringLiteral("Fotó 31;")));

    // The .txt ending wins over filter 1, which stands for CSV.
    choose(w, out.file("fotok.txt"), 1);
    EXPECT_EQ(w->Label8->text(), QStringLiteral("TEXT állomány."));
    start(w);
    const QStringList txt = fileLines(out.file("fotok.txt"));
    // Photos are marked by a line of 99 equals signs, where cameras have hyphens.
    EXPECT_EQ(txt.count(QString(99, u'=')), 2);
    EXPECT_TRUE(txt.contains(QStringLiteral("Kategóriák                      : Tenger")));
    EXPECT_TRUE(txt.contains(QStringLiteral("Kategóriák                      : Hegy")));
    EXPECT_EQ(foto.fieldByName("CIM").asString(), QStringLiteral("Fotó 31"));
    // Hegy is the category of Fotó 31: the category table has followed the photo table to the last
    // record written.
    EXPECT_EQ(data().tbl_Foto_kateg->fieldByName("KAT").asString(), QStringLiteral("Hegy"));
    const QString dirName = qEnvironmentVariable("LX_SCREENSHOTS");
    if (!dirName.isEmpty()) w->grab().save(QDir(dirName).filePath(QStringLiteral("TForm69.png")));
    w->close();
}

TEST_F(ExportWindowTest, FailedWriteShowsTheErrorAndKeepsTheEarlierFile) {
    QList<Row> rows;
    // Each row holds 48 characters in these two fields alone, about 144000 bytes for 3000 rows,
    // far above the 8000 byte limit set below.
    for (int i = 0; i < 3000; ++i)
        rows << Row{{"NEV", QStringLiteral("Név %1").arg(i, 4, 10, QLatin1Char('0'))}, {"WWW", QString(40, u'w')}};
    addRows("Cimtar", rows);
    const QString path = out.file("cimtar.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("korábbi\r\n");
    }
    ExportWindow* w = open("TForm68");
    ASSERT_TRUE(w);
    choose(w, path, 1);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Confirmation, "Felülírható?", lx::MsgAnswer::Yes);
        msgs.expect(lx::MsgKind::Error, "Az állomány nem írható: " + path);
        // A file size limit makes the writes fail part way, as a full disk would.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Going over the limit raises SIGXFSZ, which by default ends the process. While it is
        // ignored, the write only returns an error, which the export can report.
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the limit
        // again without special rights.
        limit.rlim_cur = 8000;
        setrlimit(RLIMIT_FSIZE, &limit);
        start(w);
        // The limit holds for the whole process, so it is put back before anything else writes a
        // file.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // The old content survives although the user agreed to overwrite, so the new data must not go
    // into this file before it is complete.
    EXPECT_EQ(readAll(path), QByteArray("korábbi\r\n"));
    const int written = w->Label10->text().toInt();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 3000);
    // The counter and the bar stay at the records handled before the failure; they are not put
    // back to 0.
    EXPECT_EQ(w->ProgressBar1->value(), written);
    // No partly written file may remain beside the old one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"cimtar.csv"}));
    w->close();
}

}  // namespace
