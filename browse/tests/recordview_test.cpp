// TForm122 as a user drives it: the record's values on the read-only pages, Label83 following the
// thumbnail as the navigator moves, the filter refusal and the missing preview.

#include "browse/recordview.h"

#include "browse/maparea.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/photopages.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

// The album holds two photos, Alma with a thumbnail on disk and Bárány without one, so a single
// step of the navigator changes what the form has to show. The form is built last, after the album
// is switched in and the cursor stands on the first row.
class RecordViewTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // NEV matches the KAMERA value that Alma carries below; Bárány names no camera.
        addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D700"}, {"GYARTOPNEV", "NikonD700"}}});
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Alma")}, {"FOTOAZ", "0000001"}, {"EFNEV", "a.jpg"}, {"KAMERA", "D700"}},
                   {{"CIM", S("Bárány")}, {"FOTOAZ", "0000002"}, {"EFNEV", S("bárány.jpg")}}});
        addRows("0042_Foto_hvilleszk", {{{"CIM", S("Alma")}, {"NEV", "SB-800"}, {"EA", "TTL"}}});
        // Only photo 0000001 gets a thumbnail file. Giving 0000002 one as well would take away the
        // case in which Label83 has to appear.
        QImage thumb(40, 30, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, "0042", "0000001"), "JPG"));
        // A failed ASSERT leaves SetUp at once: gtest then skips the test body but still runs
        // TearDown, where resetting the still empty form does nothing.
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        data().tbl_Foto->first();
        form = std::make_unique<TForm122>(data());
    }
    void TearDown() override {
        // The form works on data(), so it has to go before the base class does its own clean-up.
        form.reset();
        CatalogTest::TearDown();
    }
    QString entry(const char* name) {
        auto* e = qobject_cast<QLineEdit*>(form->pages().entry(QString::fromLatin1(name)));
        return e ? e->text() : QStringLiteral("<none>");
    }
    std::unique_ptr<TForm122> form;
};

TEST_F(RecordViewTest, ValuesAndThumbnailNoticeFollowTheNavigator) {
    form->show();
    EXPECT_EQ(form->Label2->text(), "2");
    EXPECT_EQ(form->PageControl1->count(), 6);
    EXPECT_EQ(entry("Edit55"), "a.jpg");
    EXPECT_FALSE(form->Image1->isEmpty());
    // isHidden reads the label's own flag, so the answer does not depend on which tab page is in
    // front.
    EXPECT_TRUE(form->Label83->isHidden());

    form->DBNavigator8->btnClick(lx::NavButton::Next);
    EXPECT_EQ(entry("Edit55"), S("bárány.jpg"));
    EXPECT_TRUE(form->Image1->isEmpty());
    EXPECT_FALSE(form->Label83->isHidden());

    form->DBNavigator8->btnClick(lx::NavButton::First);
    EXPECT_EQ(entry("Edit57"), "0000001");
    EXPECT_TRUE(form->Label83->isHidden());
}

TEST_F(RecordViewTest, RefusalsAndMissingFiles) {
    form->show();
    // The messages are listed in the order of the three clicks. The flag set to 1 causes the
    // first; the other two come because SetUp writes neither a preview nor a source file for Alma.
    lx::test::ScriptedMessages msgs;
    data().state().OtherFilterOn = 1;
    msgs.expect(S("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"))
        .expect(S("A nézőkép nem található !!!"))
        .expect(S("Az eredeti fotó fájl nem található !!!"));
    lx::test::click(form->SpeedButton1);
    lx::test::click(form->BitBtn2);
    lx::test::click(form->BitBtn3);
}

// "Eredeti Kép Behívása" hands the folder and name joined to the shell's open service: a folder with
// or without its closing separator gives the same path, an empty folder stands for the root (never
// the current directory), a file that is not there is told, and so is a file that no program opened.
TEST_F(RecordViewTest, SourceFileGoesToTheOpenServiceJoined) {
    const QString folder = QDir(dir).filePath(S("eredeti képek"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(S("forrás.jpg"));
    QFile source(file);
    // Opening for writing creates the file, and it may stay empty because only its existence is
    // checked before it is opened.
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.close();
    // The Eper case stores the path without its first character and an empty folder. The join has
    // to put the slash back: "/tmp/forrás.jpg" is stored as "tmp/forrás.jpg" and must come out as
    // "/tmp/forrás.jpg".
    ASSERT_TRUE(file.startsWith('/'));
    struct Case {
        const char* photo;
        QString folder, name;
        QString opened;  // empty: not found
    };
    // Füge names a file that does not exist. Gomba has no name at all, so its joined path is the
    // folder itself, which exists but is no file.
    const Case cases[] = {
        {"Cékla", folder, S("forrás.jpg"), file}, {"Dió", folder + "/", S("forrás.jpg"), file},
        {"Eper", "", file.mid(1), file},          {"Füge", folder, S("nincs.jpg"), ""},
        {"Gomba", folder + "/", "", ""},
    };
    // The increment comes before use, so the five rows get 0000011 to 0000015, clear of the two
    // numbers used in SetUp.
    int id = 10;
    for (const Case& c : cases)
        addRows("0042_Foto", {{{"CIM", S(c.photo)},
                               {"FOTOAZ", QString("%1").arg(++id, 7, 10, QChar('0'))},
                               {"EFHELY", c.folder},
                               {"EFNEV", c.name}}});
    QStringList opened;
    bool opens = true;
    // Records the path instead of starting a program. It reads `opens` at each call, so changing
    // the flag later makes the same handler report failure.
    const lx::shell::OpenHandler previous = lx::shell::setOpenHandler([&](const QString& path) {
        opened << path;
        return opens;
    });
    form->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        lx::Table* t = data().tbl_Foto;
        // Searches by title, so the row order does not matter; a title that is not found leaves
        // the cursor at the end.
        for (t->first(); !t->eof() && t->fieldByName("CIM").asString() != S(c.photo);) t->next();
        ASSERT_EQ(entry("Edit55"), c.name);
        opened.clear();
        lx::test::ScriptedMessages msgs;
        if (c.opened.isEmpty()) msgs.expect(S("Az eredeti fotó fájl nem található !!!"));
        lx::test::click(form->BitBtn3);
        // The whole list is compared, so a second call fails the test, as does a call for a file
        // that is not there.
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList{} : QStringList{c.opened});
    }
    // Cékla's file exists, so the check for a missing file passes and only the handler's refusal
    // can bring up the message.
    opens = false;
    lx::Table* t = data().tbl_Foto;
    for (t->first(); !t->eof() && t->fieldByName("CIM").asString() != S("Cékla");) t->next();
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error,
                    S("Az eredeti fotó fájl megnyitásához nem található vagy nem indítható program !!!"));
        lx::test::click(form->BitBtn3);
    }
    lx::shell::setOpenHandler(previous);
}

using RecordViewScreenshot = lx::test::ScreenshotRun<RecordViewTest>;

TEST_F(RecordViewScreenshot, TwoPages) {
    form->show();
    const QString out = lx::test::screenshotFolder();
    // Tab indexes count from 0, so 5 is the last of the six pages. Events are processed after each
    // change so that the new page is laid out before it is grabbed.
    form->PageControl1->setCurrentIndex(5);
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm122.png"));
    form->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm122_hardver.png"));
    form->PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm122_foto.png"));
}

}  // namespace
