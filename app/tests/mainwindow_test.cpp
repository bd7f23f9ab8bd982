#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <chrono>
#include <optional>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dataset/useraction.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/structure.h"
#include "tests/support/catalogfixture.h"

namespace {

const QString kNoneToday =
    QStringLiteral("Mai napra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!");
const QString kExitQuestion = QStringLiteral("Biztosan be kívánja fejezni a program használatát ?");
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 5, 7));

// The due-tasks window as the diary builds it: Label1 carries the heading.
struct TForm144 : QDialog {
    TForm144(lx::data::TDataModule2&, QWidget* p) : QDialog(p) {
        (new QLabel(this))->setObjectName(QStringLiteral("Label1"));
    }
};

class MainWindowTest : public lx::test::CatalogTest {};

// Starts the program on `dir` as main() does, shows the main window and lets its first showing run.
void startAndShow(const QString& dir) {
    lx::app::Program program(dir);
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, kNoneToday);
    program.mainWindow().show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.pending() == 0; }));
    EXPECT_TRUE(program.mainWindow().isVisible());
    EXPECT_EQ(program.mainWindow().state().DataDir, dir);
}

TEST_F(MainWindowTest, StartUpWritesOneProgramDirRowAndTheNextStartElsewhereUpdatesIt) {
    ASSERT_TRUE(fileValues(QStringLiteral("Config"), QStringLiteral("A")).isEmpty());
    startAndShow(dir);
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("A")), QStringList{QStringLiteral("PRDIR")});
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("B")), QStringList{dir});

    lx::test::TempDir other;
    const QString moved = other.path() + QStringLiteral("/katalógus");
    ASSERT_TRUE(lx::test::copyTree(dir, moved));
    startAndShow(moved);
    const QString oldDir = dir;
    dir = moved;  // fileValues reads the tables of `dir`
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("A")), QStringList{QStringLiteral("PRDIR")});
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("B")), QStringList{moved});
    dir = oldDir;
}

// The start with the configuration table locked whole by another program (a spreadsheet holding it)
// is one action: opening the tables and the main window's first showing, which notes the program
// directory in that table, wait for the lock once between them. The note is refused, and said so.
TEST_F(MainWindowTest, AStartUnderAnotherProgramsLockWaitsForItOnce) {
    lx::test::ForeignLock lock(dir + QStringLiteral("/Config.DBF"));
    ASSERT_TRUE(lock.held());
    const qint64 wait = std::chrono::milliseconds(lx::dbase::detail::kLockWait).count();
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("egy másik program zárolja"));
    QElapsedTimer clock;
    clock.start();
    std::optional<lx::app::Program> program;
    {
        const lx::UserAction start;  // as runLumidex starts the program
        program.emplace(dir);
        program->mainWindow().show();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.pending() == 0; }, int(4 * wait)));
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, wait);
    EXPECT_LT(took, 2 * wait);
    EXPECT_TRUE(program->mainWindow().isVisible());
}

TEST_F(MainWindowTest, ProgramDirRowsLeftTwiceByAnEarlierFaultBecomeOne) {
    addRows(
        QStringLiteral("Config"),
        {{{"A", "PRDIR"}, {"B", "/régi"}}, {{"A", "MASIK"}, {"B", "marad"}}, {{"A", "PRDIR"}, {"B", "/másik régi"}}});
    auto& d = data();
    lx::app::recordProgramDir(*d.tbl_Config, dir);
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("A")),
              (QStringList{QStringLiteral("PRDIR"), QStringLiteral("MASIK")}));
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("B")), (QStringList{dir, QStringLiteral("marad")}));
}

TEST_F(MainWindowTest, AFailingKeySearchShowsItsMessageAndStillUpdatesTheOneRow) {
    // A configuration table whose key field cannot carry an index tag: the key search fails.
    const QString path = dir + QStringLiteral("/Hibas_config.dbf");
    lx::dbase::TableStructure s;
    s.fields = {lx::dbase::FieldDef::memo(QStringLiteral("A")), lx::dbase::FieldDef::text(QStringLiteral("B"), 254)};
    lx::dbase::createTable(path, s);
    lx::Table config;
    config.setTableName(path);
    config.open();
    config.append();
    config.fieldByName(QStringLiteral("A")).setAsString(QStringLiteral("PRDIR"));
    config.fieldByName(QStringLiteral("B")).setAsString(QStringLiteral("/régi"));
    ASSERT_TRUE(config.post());

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Error, QStringLiteral("Hiba történt !!!"));
    lx::app::recordProgramDir(config, dir);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Config állomány:"));
    EXPECT_EQ(config.recordCount(), 1);
    config.first();
    EXPECT_EQ(config.fieldByName(QStringLiteral("B")).asString(), dir);
}

TEST_F(MainWindowTest, FirstShowingListsTodaysUndoneTasksAndKeepsTheDiaryFilter) {
    addRows(QStringLiteral("Hinaplo"), {{{"DAT", "2026.12.16"}, {"TIME", "08:00"}, {"SZOV", "Nyomtatás"}, {"OK", "F"}},
                                        {{"DAT", "2026.12.16"}, {"TIME", "09:00"}, {"SZOV", "Kész"}, {"OK", "T"}},
                                        {{"DAT", "2026.12.17"}, {"TIME", "10:00"}, {"SZOV", "Holnap"}, {"OK", "F"}}});
    auto& d = data();
    d.tbl_Hinaplo->setFilter(QStringLiteral("SZOV='Holnap'"));
    d.tbl_Hinaplo->setFiltered(true);
    lx::forms::WindowRegistry::instance().add<TForm144>(QStringLiteral("TForm144"));

    lx::app::TForm1 form(d);
    form.setClock([] { return kNow; });
    form.state().CurrentAlbumId = QStringLiteral("0042");
    form.state().CurrentAlbumName = QStringLiteral("Nyaralás");

    lx::test::ScriptedModals modals;
    QStringList listed;
    QString heading;
    modals.then([&](QDialog* dlg) {
        for (d.tbl_Hinaplo->first(); !d.tbl_Hinaplo->eof(); d.tbl_Hinaplo->next())
            listed << d.tbl_Hinaplo->fieldByName(QStringLiteral("SZOV")).asString();
        heading = dlg->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        return int(QDialog::Accepted);
    });
    form.FormShow();
    EXPECT_EQ(listed, QStringList{QStringLiteral("Nyomtatás")});
    EXPECT_EQ(heading, QStringLiteral("Mai napra szóló határidő napló bejegyzések száma"));
    EXPECT_EQ(d.tbl_Hinaplo->filter(), QStringLiteral("SZOV='Holnap'"));
    EXPECT_TRUE(d.tbl_Hinaplo->filtered());
    EXPECT_EQ(d.tbl_Hinaplo->recordCount(), 1);

    // The state and the panels of the first showing.
    EXPECT_TRUE(form.state().CurrentAlbumId.isEmpty());
    EXPECT_TRUE(form.state().CurrentAlbumName.isEmpty());
    EXPECT_EQ(form.state().DataDir, dir);
    EXPECT_EQ(form.StatusBar1->panelText(1), QStringLiteral("Album: Nincs kiválasztva !"));
    EXPECT_EQ(form.StatusBar1->panelText(2), QStringLiteral("2026.12.16 09:05:07"));
    EXPECT_EQ(fileValues(QStringLiteral("Config"), QStringLiteral("B")), QStringList{dir});
}

TEST_F(MainWindowTest, FirstShowingWithNothingDueTodayTellsSo) {
    addRows(QStringLiteral("Hinaplo"), {{{"DAT", "2026.12.16"}, {"SZOV", "Kész"}, {"OK", "T"}}});
    lx::app::TForm1 form(data());
    form.setClock([] { return kNow; });
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, kNoneToday);
    lx::test::ScriptedModals noWindow;  // the list window must not open
    form.FormShow();
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Figyelem:"));
}

TEST_F(MainWindowTest, TheAlbumPanelFollowsTheAlbumSwitch) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"));
    auto& d = data();
    lx::app::TForm1 form(d);
    EXPECT_EQ(&d.state(), &form.state());
    form.state().DataDir = dir;  // as the first showing sets it
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás")));
    EXPECT_EQ(form.StatusBar1->panelText(1), QStringLiteral("Album:    0042 - Nyaralás"));
    EXPECT_EQ(form.state().CurrentAlbumId, QStringLiteral("0042"));
    d.UnbindAlbum();
    EXPECT_EQ(form.StatusBar1->panelText(1), QStringLiteral("Album: Nincs kiválasztva !"));
}

TEST_F(MainWindowTest, TheClockAndTheHintsHaveTheirPanels) {
    lx::app::TForm1 form(data());
    ASSERT_EQ(form.Timer1, form.findChild<QTimer*>(QStringLiteral("Timer1")));
    EXPECT_EQ(form.Timer1->interval(), 1000);
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.findChild<lx::app::StatusBar*>(QStringLiteral("StatusBar1")), form.StatusBar1);
    EXPECT_EQ(form.StatusBar1->panel(0)->width(), 500);
    EXPECT_EQ(form.StatusBar1->panel(1)->width(), 300);
    EXPECT_EQ(form.StatusBar1->panel(1), form.StatusBar1->findChild<QLabel*>(QStringLiteral("Panel1")));

    form.setClock([] { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)); });
    // the running clock writes the panel on its next tick
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form.StatusBar1->panelText(2) == QStringLiteral("2024.02.29 23:59:59"); }));

    QStatusTipEvent tip(QStringLiteral("Fotó felvitele !"));
    QApplication::sendEvent(&form, &tip);
    EXPECT_EQ(form.StatusBar1->panelText(0), QStringLiteral("Fotó felvitele !"));
    EXPECT_EQ(form.StatusBar1->panelText(2), QStringLiteral("2024.02.29 23:59:59"));
}

TEST_F(MainWindowTest, ClosingAsksFirstAndNoKeepsTheProgramRunning) {
    lx::app::TForm1 form(data());
    form.setClock([] { return kNow; });
    QStringList panelDuringQuestion;
    lx::MsgAnswer answer = lx::MsgAnswer::No;
    auto previous = lx::MessageService::setHandler([&](const lx::MsgRecord& r) {
        if (r.buttons != lx::MsgButtons::YesNo) return lx::MsgAnswer::Ok;  // the start-up's message
        EXPECT_EQ(r.text, kExitQuestion);
        EXPECT_EQ(r.caption, QStringLiteral("Program vége:"));
        panelDuringQuestion << form.StatusBar1->panelText(0);
        return answer;
    });
    form.show();  // the first showing runs; nothing is due, its message is answered
    QApplication::processEvents();
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.StatusBar1->panelText(0), QString());
    answer = lx::MsgAnswer::Yes;
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.StatusBar1->panelText(0), QString());
    lx::MessageService::setHandler(previous);
    EXPECT_EQ(panelDuringQuestion, QStringList(2, QStringLiteral("Program használatának befejezése !")));
}

// A data directory taken away (a restore that could not be settled) ends the program without the exit
// question, once the running action has returned.
TEST_F(MainWindowTest, ADataDirectoryTakenAwayEndsTheProgramWithoutAsking) {
    lx::app::TForm1 form(data());
    int ended = 0;
    form.setTerminate([&] { ++ended; });
    lx::test::ScriptedMessages none;
    data().withdrawData(QStringLiteral("elveve"));
    EXPECT_EQ(ended, 0);
    QApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(data().tbl_Album->active());
}

// A catalogue that its user cannot write starts as any other: the main window shows and the first
// showing gets as far as today's due tasks, with no word about the program directory it cannot
// note; nothing of the catalogue is written, at start or at the end.
TEST_F(MainWindowTest, ACatalogueThatCannotBeWrittenStartsAndShowsItsMainWindow) {
    addRows(QStringLiteral("Config"), {{{"A", "PRDIR"}, {"B", "/régi"}}});
    lx::test::runOnReadOnlyTree(dir, QStringLiteral("ReadOnlyCatalogueChild.*"));
}

TEST(ReadOnlyCatalogueChild, StartsAndShowsTheMainWindow) {
    const QString dir = lx::test::readOnlyTree();
    if (dir.isEmpty()) GTEST_SKIP() << "run by ACatalogueThatCannotBeWrittenStartsAndShowsItsMainWindow only";
    ASSERT_FALSE(QFileInfo(dir).isWritable());
    startAndShow(dir);
}

}  // namespace
