// TForm138 as a user pages through it: the photos the table shows (its filter and order), the page
// texts, button states and captions, the thumbnails read per page, and the empty picture of a photo
// whose thumbnail is missing or does not decode.

#include "browse/gallery.h"

#include "data/album.h"
#include "data/datamodule.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using lx::test::S;

class GalleryTest : public lx::test::CatalogTest {
protected:
    // `n` photos titled "Fotó 01".. with types alternating "A"/"B"; those in `noThumb` have no
    // thumbnail file.
    void album(int n, const QSet<int>& noThumb = {}) {
        QList<Row> rows;
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
            rows.append({{"CIM", QStringLiteral("Fotó %1").arg(i, 2, 10, QLatin1Char('0'))},
                         {"TIP", i % 2 ? "A" : "B"},
                         {"KESZITETT", S("Én")},
                         {"FOTOAZ", id}});
        }
        makeAlbum("0042", S("Nyár"), rows);
        QImage thumb(20, 20, QImage::Format_RGB32);
        thumb.fill(Qt::red);
        for (int i = 1; i <= n; ++i)
            if (!noThumb.contains(i))
                thumb.save(lx::data::ThumbnailFile(dir, "0042", QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))),
                           "JPG");
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
        form = std::make_unique<TForm138>(data());
    }
    QStringList state() const {
        return {form->Label34->text(), form->Label36->text(),
                QStringLiteral("%1%2%3%4")
                    .arg(form->SpeedButton1->isEnabled())
                    .arg(form->SpeedButton2->isEnabled())
                    .arg(form->SpeedButton3->isEnabled())
                    .arg(form->SpeedButton4->isEnabled())};
    }
    void TearDown() override {
        form.reset();
        CatalogTest::TearDown();
    }
    std::unique_ptr<TForm138> form;
};

TEST_F(GalleryTest, TwentyTwoPhotosPageByPage) {
    album(22, {3, 10, 20});
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 8", "22", "0011"}));
    EXPECT_EQ(form->thumbnailsRead(), 8);
    EXPECT_EQ(form->captions[0]->text(), S("Fotó 01"));
    EXPECT_EQ(form->captions[8]->text(), S("Fotó 03"));  // without its thumbnail: the captions, no picture
    EXPECT_TRUE(form->images[2]->isEmpty());
    EXPECT_EQ(form->captions[11]->text(), S("Én"));
    EXPECT_FALSE(form->images[7]->isEmpty());
    // The showing leaves the table on its last record.
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), S("Fotó 22"));

    lx::test::click(form->SpeedButton3);
    EXPECT_EQ(state(), (QStringList{"9 - 16", "22", "1111"}));
    EXPECT_EQ(form->captions[4]->text(), S("Fotó 10"));
    lx::test::click(form->SpeedButton4);
    EXPECT_EQ(state(), (QStringList{"17 - 22", "22", "1100"}));
    EXPECT_EQ(form->captions[20]->text(), S("Fotó 22"));
    EXPECT_EQ(form->captions[24]->text(), S(""));  // free slot: labels emptied
    EXPECT_TRUE(form->images[6]->isEmpty());
    EXPECT_EQ(form->thumbnailsRead(), 8 + 8 + 6);
    lx::test::click(form->SpeedButton2);
    EXPECT_EQ(state(), (QStringList{"9 - 16", "22", "1111"}));
    lx::test::click(form->SpeedButton1);
    EXPECT_EQ(state(), (QStringList{"1 - 8", "22", "0011"}));
    EXPECT_EQ(form->captions[28]->text(), S("Fotó 08"));
}

TEST_F(GalleryTest, NoThumbnailsShowsTheCaptionsWithoutPictures) {
    album(3, {1, 2, 3});
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 3", "3", "0000"}));
    EXPECT_EQ(form->captions[0]->text(), S("Fotó 01"));
    EXPECT_TRUE(form->images[0]->isEmpty());
}

TEST_F(GalleryTest, SixteenPhotosGiveTwoPagesAndNoThird) {
    album(16);
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 8", "16", "0011"}));
    lx::test::click(form->SpeedButton4);
    EXPECT_EQ(state(), (QStringList{"9 - 16", "16", "1100"}));
}

TEST_F(GalleryTest, FilterAndOrderOfThePhotoTableAreKept) {
    album(8);
    data().tbl_Foto->setFilter("TIP = 'B'");
    data().tbl_Foto->setFiltered(true);
    data().tbl_Foto->setIndexName("TIP");
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 4", "4", "0000"}));
    EXPECT_EQ(form->captions[0]->text(), S("Fotó 02"));
    EXPECT_EQ(form->captions[1]->text(), "B");
}

// A thumbnail that does not decode or has vanished leaves its cell's picture empty; the rest shows.
TEST_F(GalleryTest, ABrokenOrVanishedThumbnailLeavesItsPictureEmpty) {
    album(4);
    form->show();
    QFile broken(lx::data::ThumbnailFile(dir, "0042", "0000002"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    QFile::remove(lx::data::ThumbnailFile(dir, "0042", "0000003"));
    lx::test::click(form->SpeedButton1);  // disabled: nothing happens
    form->close();
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 4", "4", "0000"}));
    EXPECT_FALSE(form->images[0]->isEmpty());
    EXPECT_TRUE(form->images[1]->isEmpty());
    EXPECT_EQ(form->captions[4]->text(), S("Fotó 02"));
    EXPECT_TRUE(form->images[2]->isEmpty());
    EXPECT_EQ(form->captions[8]->text(), S("Fotó 03"));
    EXPECT_FALSE(form->images[3]->isEmpty());
}

// A thumbnail shows when it is a file or a link to one; a link to nothing or a folder by that name
// leaves the picture empty.
TEST_F(GalleryTest, ThumbnailLinksShowWhenTheyLeadToAFile) {
    album(5, {2, 3, 4});
    const QString real = QDir(dir).filePath("valahol.jpg");
    ASSERT_TRUE(QFile::rename(lx::data::ThumbnailFile(dir, "0042", "0000005"), real));
    ASSERT_TRUE(QFile::link(real, lx::data::ThumbnailFile(dir, "0042", "0000005")));
    ASSERT_TRUE(QFile::link(QDir(dir).filePath("nincs.jpg"), lx::data::ThumbnailFile(dir, "0042", "0000002")));
    ASSERT_TRUE(QDir().mkpath(lx::data::ThumbnailFile(dir, "0042", "0000003")));
    form->show();
    EXPECT_EQ(state(), (QStringList{"1 - 5", "5", "0000"}));
    EXPECT_FALSE(form->images[0]->isEmpty());
    EXPECT_TRUE(form->images[1]->isEmpty());
    EXPECT_TRUE(form->images[2]->isEmpty());
    EXPECT_FALSE(form->images[4]->isEmpty());
    EXPECT_EQ(form->captions[16]->text(), S("Fotó 05"));
}

}  // namespace

namespace {

// A title too long for its caption line shows its beginning, cut at the end with "…".
TEST_F(GalleryTest, ALongTitleIsCutAtItsEnd) {
    const QString longTitle = S("Balaton-felvidéki szőlőhegyek naplementében, Badacsony");  // 53 of 60
    makeAlbum("0042", S("Nyár"),
              {{{"CIM", longTitle}, {"FOTOAZ", "0000001"}}, {{"CIM", S("Rövid")}, {"FOTOAZ", "0000002"}}});
    QImage thumb(20, 20, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    for (const char* id : {"0000001", "0000002"}) thumb.save(lx::data::ThumbnailFile(dir, "0042", id), "JPG");
    ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
    form = std::make_unique<TForm138>(data());
    form->show();
    QApplication::processEvents();

    lx::browse::CaptionLabel* title = form->captions[0];
    EXPECT_EQ(title->text(), longTitle);
    const QString shown = title->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longTitle.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
    EXPECT_EQ(form->captions[4]->shownText(), S("Rövid"));
    const QString out = qEnvironmentVariable("LX_SCREENSHOTS");
    if (!out.isEmpty()) form->grab().save(QDir(out).filePath("TForm138_long_title.png"));
}

using GalleryScreenshot = lx::test::ScreenshotRun<GalleryTest>;

TEST_F(GalleryScreenshot, GalleryWithAPictureMissing) {
    album(11, {5});
    form->show();
    EXPECT_EQ(form->Label36->text(), "11");
    QApplication::processEvents();
    form->grab().save(QDir(lx::test::screenshotFolder()).filePath("TForm138.png"));
}

}  // namespace
