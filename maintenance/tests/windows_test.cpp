// The maintenance windows driven as a user would: buttons, boxes, entries, scripted message boxes.
// With LX_SCREENSHOTS set to a folder, each window is saved there as a picture after its run.
#include "maintenance/windows.h"

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "maintenance/deletedrecords.h"
#include "maintenance/reindex.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lx::maintenance;

namespace {

// Fixture for the maintenance windows: it adds window registration to what CatalogTest prepares,
// plus helpers that fetch a window by its registered name and save a picture of it.
class MaintenanceWindowsTest : public lx::test::CatalogTest {
protected:
    // The base set-up runs first, then registration; open() looks windows up in this same
    // registry, so a test that opened one before this point would find nothing under its name.
    void SetUp() override {
        CatalogTest::SetUp();
        registerWindows(lx::forms::WindowRegistry::instance());
    }
    // Gives null when the registry's window is not a W. That is recorded with EXPECT, which lets
    // the helper return, so callers follow up with ASSERT_TRUE before touching a member.
    template <class W>
    W* open(const char* name) {
        // The result is dropped; the call stands ahead of the lookup because the windows take the
        // data module in their constructors.
        data();
        auto* w = qobject_cast<W*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        if (w) {
            w->show();
            // Lets the event loop run briefly, so the show is processed before the test clicks or
            // reads visibility.
            QTest::qWait(20);
        }
        return w;
    }
    // Does nothing when the variable is unset or empty. The result of save() is ignored, so a
    // picture that can't be written does not fail the test.
    void shot(QWidget* w, const char* name) {
        const QString dirName = qEnvironmentVariable("LX_SCREENSHOTS");
        if (!dirName.isEmpty()) w->grab().save(QDir(dirName).filePath(QString::fromLatin1(name) + ".png"));
    }
};

TEST_F(MaintenanceWindowsTest, ReindexWindowLogsEveryStepAndCounts) {
    makeAlbum("0001", "Alma");
    auto* w = open<TForm70>("TForm70");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->Label2->isVisible());
    {
        // The message is queued before the click because the click runs the whole reindex before
        // it returns. The block ends the script right afterwards.
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, "Adatállományok újraindexelése megtörtént !");
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    }
    // One album was made above, so the total is the fixed steps plus a single round of album
    // steps.
    EXPECT_EQ(w->Label2->text(), QString::number(reindexFixedSteps().size() + reindexAlbumSteps().size()));
    // A finished run leaves the start button disabled; BitBtn3 has to be pressed before another
    // run.
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    const QStringList lines = w->Memo1->toPlainText().split('\n');
    EXPECT_EQ(lines.first(), "Címtár típus törzs adatainak indexelése...");
    // Holds because appendPlainText leaves no empty line at the end, so the error total is the
    // last line.
    EXPECT_EQ(lines.last(), "Fellépett hibák száma: 0");
    EXPECT_TRUE(lines.contains("Műfénylámpa törzs adatainak indexelése rendben megtörtént !"));
    shot(w, "TForm70");
    QTest::mouseClick(w->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    w->close();
}

// Follows three rows through both windows: "Portré" is deleted and brought back, leaving 3, then
// "Makró" is deleted and purged, leaving 2.
TEST_F(MaintenanceWindowsTest, PurgeAndUndeleteWindowsWorkTheTickedBoxes) {
    addRows("T_Tema", {{{"TEMA", "Táj"}}, {{"TEMA", "Portré"}}, {{"TEMA", "Makró"}}});
    auto* purge = open<TForm71>("TForm71");
    ASSERT_TRUE(purge);
    ASSERT_EQ(purge->boxes.size(), deletedBoxes().size());
    for (QCheckBox* b : purge->boxes) EXPECT_TRUE(b->isChecked());
    lx::Table& tema = *data().tbl_T_Tema;
    ASSERT_TRUE(tema.locate("TEMA", "Portré"));
    // The deletion goes to the engine underneath the lx::Table, so resync() is needed to bring the
    // dataset back in line with it.
    tema.engine().deleteRecord();
    tema.resync();
    shot(purge, "TForm71");
    purge->close();

    auto* undel = open<TForm72>("TForm72");
    ASSERT_TRUE(undel);
    // Leaves a single box ticked, so the run is limited to the table changed above.
    for (QCheckBox* b : undel->boxes) b->setChecked(b->text() == "Téma");
    {
        // Nothing is expected here, unlike the purge below, which ends with a message.
        lx::test::ScriptedMessages msgs;
        QTest::mouseClick(undel->BitBtn2, Qt::LeftButton);
    }
    EXPECT_EQ(undel->findChild<QLabel*>("Label101")->text(), "1");
    EXPECT_EQ(undel->ProgressBar1->value(), 100);
    EXPECT_EQ(fileValues("T_Tema", "TEMA").size(), 3);
    shot(undel, "TForm72");
    undel->close();

    tema.locate("TEMA", "Makró");
    tema.engine().deleteRecord();
    tema.resync();
    purge = open<TForm71>("TForm71");
    for (QCheckBox* b : purge->boxes) b->setChecked(b->text() == "Téma");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Information, "Törlés véglegesítés megtörtént !");
        QTest::mouseClick(purge->BitBtn2, Qt::LeftButton);
    }
    // One and not two: "Portré" was restored earlier, so "Makró" is the sole record still marked
    // as deleted.
    EXPECT_EQ(purge->findChild<QLabel*>("Label101")->text(), "1");
    EXPECT_EQ(fileValues("T_Tema", "TEMA").size(), 2);
    purge->close();
}

// The archive dialogs open in the data directory, and then where the user last chose an archive.
TEST_F(MaintenanceWindowsTest, ArchiveDialogsOpenInTheDataDirectoryThenWhereLastUsed) {
    lx::test::TempDir out;
    // The file has to exist beforehand, since the restore window accepts existing files alone.
    QFile existing(out.file("heti.zip"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    for (const char* name : {"TForm242", "TForm243"}) {
        auto* w = open<ArchiveWindow>(name);
        ASSERT_TRUE(w);
        QStringList shown;
        {
            lx::test::ScriptedModals modals;
            const auto pick = [&](QDialog* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                // A dialog of another kind is turned down and adds nothing to the list, so the
                // comparison below fails instead of the test hanging on it.
                if (!fd) return int(QDialog::Rejected);
                shown << fd->directory().absolutePath();
                fd->selectFile(out.file("heti.zip"));
                return int(QDialog::Accepted);
            };
            // One answer for each of the two clicks; the first pick moves the dialog to the other
            // folder, which the second pick then records.
            modals.then(pick).then(pick);
            QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
            QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        }
        // The second window starts from the data directory again, so the last used folder is
        // remembered per window and not shared between them.
        EXPECT_EQ(shown, (QStringList{QDir(dir).absolutePath(), QDir(out.path()).absolutePath()})) << name;
        EXPECT_EQ(w->Label2->text(), out.file("heti.zip")) << name;
        w->close();
    }
}

// Runs a protected backup, restores from the archive it wrote, then reads the log, so each part
// depends on the one before.
TEST_F(MaintenanceWindowsTest, BackupRestoreAndLogWindows) {
    lx::test::TempDir out;
    auto* backup = open<TForm242>("TForm242");
    ASSERT_TRUE(backup);
    EXPECT_FALSE(backup->BitBtn2->isEnabled());
    EXPECT_FALSE(backup->Edit1->isEnabled());
    // Given without an extension on purpose: "heti" has to come back as "heti.zip".
    backup->chooseArchive(out.file("heti"));
    EXPECT_EQ(backup->Label2->text(), out.file("heti.zip"));
    EXPECT_EQ(backup->Label4->text(), "ZIP állomány.");
    EXPECT_TRUE(backup->BitBtn2->isEnabled());
    QTest::mouseClick(backup->CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(backup->Edit1->isEnabled());
    EXPECT_TRUE(backup->Edit2->isEnabled());
    QTest::keyClicks(backup->Edit1, "Titok");
    QTest::keyClicks(backup->Edit2, "Titok");
    {
        lx::test::ScriptedMessages msgs;
        // Two messages in this order, one for the data files and one for the preview pictures.
        msgs.expect("tömörítése megtörtént").expect("nézőképek tömörítése megtörtént");
        QTest::mouseClick(backup->BitBtn2, Qt::LeftButton);
    }
    EXPECT_EQ(backup->Label8->text(), "100%");
    EXPECT_TRUE(QFile::exists(out.file("heti.zip")));
    shot(backup, "TForm242");
    backup->close();

    auto* restore = open<TForm243>("TForm243");
    ASSERT_TRUE(restore);
    // Restoring asks for the password once, so the confirmation entry is never created.
    EXPECT_EQ(restore->Edit2, nullptr);
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error, "A megadott állomány nem található !!!");
        restore->chooseArchive(out.file("nincs.zip"));
    }
    // A rejected name leaves the window as it was, with nothing chosen and the start button
    // disabled.
    EXPECT_FALSE(restore->BitBtn2->isEnabled());
    restore->chooseArchive(out.file("heti.zip"));
    QTest::mouseClick(restore->CheckBox1, Qt::LeftButton);
    QTest::keyClicks(restore->Edit1, "Titok");
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect("Visszaállítva").expect("visszaállítása megtörtént");
        QTest::mouseClick(restore->BitBtn2, Qt::LeftButton);
    }
    shot(restore, "TForm243");
    restore->close();

    auto* log = open<TForm244>("TForm244");
    ASSERT_TRUE(log);
    // One row from the backup and one from the restore; the missing archive was refused before any
    // run and left no row.
    EXPECT_EQ(log->Label2->text(), "2");
    shot(log, "TForm244");
    log->close();
}

}  // namespace
