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
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

class RecordViewTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Nyár"),
                  {{{"CIM", S("Alma")}, {"FOTOAZ", "0000001"}, {"EFNEV", "a.jpg"}},
                   {{"CIM", S("Bárány")}, {"FOTOAZ", "0000002"}, {"EFNEV", S("bárány.jpg")}}});
        QImage thumb(40, 30, QImage::Format_RGB32);
        thumb.fill(Qt::green);
        ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, "0042", "0000001"), "JPG"));
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        data().tbl_Foto->first();
        form = std::make_unique<TForm122>(data());
    }
    void TearDown() override {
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
    lx::test::ScriptedMessages msgs;
    data().state().OtherFilterOn = 1;
    msgs.expect(S("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"))
        .expect(S("A nézőkép nem található !!!"))
        .expect(S("Az eredeti fotó fájl nem található !!!"));
    lx::test::click(form->SpeedButton1);
    lx::test::click(form->BitBtn2);
    lx::test::click(form->BitBtn3);
}

TEST_F(RecordViewTest, Screenshot) {
    form->show();
    const QString out = qEnvironmentVariable("LX_SCREENSHOT_DIR");
    if (out.isEmpty()) return;
    form->PageControl1->setCurrentIndex(5);
    QApplication::processEvents();
    form->grab().save(QDir(out).filePath("TForm122.png"));
}

}  // namespace
