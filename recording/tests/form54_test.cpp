// TForm54 as a user drives it: the file choice, "Indul", the counters and the error list after the
// run, and no input taken while the run goes on.

#include "recording/form54.h"

#include "forms/windowregistry.h"
#include "recording/windows.h"

#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using lx::test::S;

class Form54Test : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Nyár"));
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        form = std::make_unique<TForm54>(data());
        form->show();
    }
    void TearDown() override {
        form.reset();
        CatalogTest::TearDown();
    }
    QString copy(const QString& fixture, const QString& name) {
        const QString path = QDir(dir).filePath(name);
        QFile::copy(lx::test::photo(fixture), path);
        return path;
    }
    std::unique_ptr<TForm54> form;
};

// Before a run the bar is empty, not Qt's busy animation of a bar without steps.
TEST_F(Form54Test, TheBarRestsEmptyUntilARunStarts) {
    const auto resting = [this] {
        return form->ProgressBar2->maximum() > form->ProgressBar2->minimum()
               && form->ProgressBar2->value() == form->ProgressBar2->minimum();
    };
    EXPECT_TRUE(resting()) << "shown";
    {
        lx::test::ScriptedModals modals;
        modals.then([&](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(copy("landscape_6.jpg", "egy.jpg"));
            return int(QDialog::Accepted);
        });
        form->SpeedButton1->click();
    }
    ASSERT_EQ(form->SelectedFiles.size(), 1);
    EXPECT_TRUE(resting()) << "files chosen";
    form->BitBtn3->click();
    EXPECT_TRUE(resting()) << "reset";
}

TEST_F(Form54Test, ARunShowsItsCountersAndErrorLinesAndTakesNoInputMeanwhile) {
    const QStringList files{copy("Canon_DIGITAL_IXUS_400.jpg", "egy.jpg"), copy("landscape_6.jpg", "ketto.jpg"),
                            copy("landscape_6.jpg", "harom.png")};
    {
        lx::test::ScriptedModals modals;
        modals.then([&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            EXPECT_NE(fd, nullptr);
            EXPECT_EQ(fd->windowTitle(), S("Fotók beolvasása:"));
            EXPECT_EQ(fd->fileMode(), QFileDialog::ExistingFiles);
            fd->setDirectory(dir);
            fd->selectFile("\"egy.jpg\" \"ketto.jpg\" \"harom.png\"");
            return int(QDialog::Accepted);
        });
        form->SpeedButton1->click();
    }
    ASSERT_EQ(form->SelectedFiles.size(), 3);
    EXPECT_EQ(form->Label62->text(), "3");
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_FALSE(form->SpeedButton1->isEnabled());

    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Új kamera: Canon DIGITAL IXUS 400"), lx::MsgAnswer::No)
        .expect(S("Új szerkesztő program: GIMP"), lx::MsgAnswer::No);
    QSignalSpy ended(&form->run(), &lx::recording::GroupRecording::finished);
    form->BitBtn2->click();
    // The click returns at once: the run goes on through the event loop.
    EXPECT_TRUE(form->run().running());
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    EXPECT_FALSE(form->BitBtn3->isEnabled());
    EXPECT_FALSE(form->close());  // the close box takes no input either
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(form->Label22->text(), "3");
    EXPECT_EQ(form->Label61->text(), "100%");
    EXPECT_EQ(form->ProgressBar2->value(), 3);
    EXPECT_EQ(form->Label71->text(), "2");
    EXPECT_EQ(form->Label81->text(), "1");
    EXPECT_EQ(form->Label90->text(), "2");
    EXPECT_EQ(form->Label92->text(), "1");
    EXPECT_EQ(form->Label2->text(), "2");
    EXPECT_EQ(form->Memo7->toPlainText(), S("A fájl adatok nem olvashatóak be !!! -> ") + files[2]);
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_TRUE(fileValues("Foto_eexifiptc_tmp", "AZON").isEmpty());
    EXPECT_EQ(fileValues("0042_Foto", "CIM"), (QStringList{"egy", "ketto"}));
    form->BitBtn1->click();
    EXPECT_FALSE(form->isVisible());
}

// A write the catalogue refuses ends the run: here the camera table, which another program replaced
// while the new-camera question was up. The file the run stopped at is counted under "Fellépett
// hiba:" and "Feldolgozva:" and listed with the refusal; the file before it stays stored.
TEST_F(Form54Test, TheFileWhoseRefusedWriteEndsTheRunIsCountedAndListed) {
    form->SelectedFiles = {copy("no_exif.jpg", "egy.jpg"), copy("Canon_DIGITAL_IXUS_400.jpg", "ketto.jpg")};
    const QString cameras = tableFile("T_Kamera");
    std::vector<lx::MsgRecord> boxes;
    lx::MessageService::Handler old = lx::MessageService::setHandler([&](const lx::MsgRecord& r) {
        boxes.push_back(r);
        if (!r.text.startsWith(S("Új kamera: "))) return lx::MsgAnswer::Ok;
        const QString copyOf = cameras + ".uj";
        EXPECT_TRUE(QFile::copy(cameras, copyOf));
        EXPECT_EQ(std::rename(QFile::encodeName(copyOf).constData(), QFile::encodeName(cameras).constData()), 0);
        return lx::MsgAnswer::Yes;
    });
    QSignalSpy ended(&form->run(), &lx::recording::GroupRecording::finished);
    form->BitBtn2->setEnabled(true);
    form->BitBtn2->click();
    const bool done = ended.wait(60000);
    lx::MessageService::setHandler(old);
    ASSERT_TRUE(done);
    const QString refusal = ended.first().first().toString();
    EXPECT_TRUE(refusal.contains(S("lecserélte"))) << refusal.toStdString();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, refusal);
    EXPECT_EQ(form->Label71->text(), "1");
    EXPECT_EQ(form->Label81->text(), "1");
    // "Feldolgozva:" counts both: the one stored and the one failed.
    EXPECT_EQ(form->Label22->text(), "2");
    EXPECT_EQ(form->ProgressBar2->value(), 2);
    EXPECT_EQ(form->Memo7->toPlainText(), refusal + " -> " + form->SelectedFiles[1]);
    EXPECT_EQ(form->run().errorLines(), QStringList{refusal + " -> " + form->SelectedFiles[1]});
    EXPECT_EQ(fileValues("0042_Foto", "EFNEV"), QStringList{"egy.jpg"});
    EXPECT_TRUE(form->BitBtn2->isEnabled());  // "Indul" starts the run over
}

// The hourglass shows while a run goes and goes with it, also when the window goes before the run
// has ended.
TEST_F(Form54Test, TheHourglassLastsAsLongAsTheRun) {
    // Files that are no photos: the run asks nothing.
    form->SelectedFiles = {copy("landscape_6.jpg", "egy.png")};
    form->BitBtn2->setEnabled(true);
    QSignalSpy ended(&form->run(), &lx::recording::GroupRecording::finished);
    form->BitBtn2->click();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    form->SelectedFiles = {copy("landscape_6.jpg", "ketto.png")};
    form->BitBtn2->setEnabled(true);
    form->BitBtn2->click();
    ASSERT_TRUE(form->run().running());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    form.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

using Form54Screenshot = lx::test::ScreenshotRun<Form54Test>;

TEST_F(Form54Screenshot, AfterARunWithAnError) {
    form->SelectedFiles = {lx::test::photo("DSCN0010.jpg"), lx::test::photo("corrupted.jpg")};
    lx::MessageService::Handler old =
        lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::No; });
    QSignalSpy ended(&form->run(), &lx::recording::GroupRecording::finished);
    form->BitBtn2->setEnabled(true);
    form->BitBtn2->click();
    ASSERT_TRUE(ended.wait(60000));
    lx::MessageService::setHandler(old);
    form->grab().save(QDir(lx::test::screenshotFolder()).filePath("TForm54.png"));
}

}  // namespace

namespace {

TEST_F(Form54Test, BothRecordingWindowsOpenByNameFromTheRegistry) {
    form.reset();  // the registry makes its own
    lx::forms::WindowRegistry& registry = lx::forms::WindowRegistry::instance();
    lx::recording::registerWindows(registry);
    for (const char* name : {"TForm53", "TForm54"}) {
        QWidget* w = registry.window(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
    }
    EXPECT_EQ(registry.window("TForm53")->windowTitle(), S("Fotók albumba felvétele:"));
    EXPECT_EQ(registry.window("TForm54")->windowTitle(), S("Fotók csoportos felvétele az albumba:"));
}

}  // namespace
