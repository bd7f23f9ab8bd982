/*
 * Fixes the size rule, the pixel choice and the format handling of MakeThumbnail on pictures made
 * in memory. Sizes run through a table for both limits, and the other tests use patterns whose
 * colours reveal blending, shifted edges or a flipped picture. Expected sizes are written out by
 * hand, not computed with the code under test.
 */
#include "photos/picture/thumbnail.h"

#include <QPainter>

#include <gtest/gtest.h>

using lx::picture::kPreviewLimit;
using lx::picture::kThumbnailLimit;
using lx::picture::MakeThumbnail;

TEST(MakeThumbnail, SizesFollowTheLongerSideRule) {
    struct Case {
        QSize source, thumbnail, preview;
    };
    // The longer side becomes the limit and the other is side * limit / longer. For 3000 x 2000
    // that gives 2000 * 169 / 3000 = 112.67, so 113, and 2000 * 700 / 3000 = 466.67, so 467.
    const Case cases[] = {
        {{169, 120}, {169, 120}, {169, 120}},    // fits both: the picture itself
        {{170, 170}, {169, 169}, {170, 170}},    // square
        {{338, 169}, {169, 84}, {338, 169}},     // 84.5 rounds to the even 84
        {{1200, 1200}, {169, 169}, {700, 700}},  //
        {{4000, 3000}, {169, 127}, {700, 525}},  // 126.75 -> 127
        {{3000, 2000}, {169, 113}, {700, 467}},  //
        {{701, 300}, {169, 72}, {700, 300}},     //
        {{170, 100}, {169, 99}, {170, 100}},     //
        {{2000, 3000}, {113, 169}, {467, 700}},  // portrait
        {{1000, 1}, {169, 1}, {700, 1}},         // a side that would round to 0 is 1
        {{1, 1000}, {1, 169}, {1, 700}},         //
        {{700, 500}, {169, 121}, {700, 500}},    // its own preview
    };
    for (const auto& c : cases) {
        QImage src(c.source, QImage::Format_RGB32);
        src.fill(Qt::darkCyan);
        const QImage th = MakeThumbnail(src, kThumbnailLimit);
        const QImage pr = MakeThumbnail(src, kPreviewLimit);
        EXPECT_EQ(th.size(), c.thumbnail) << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(pr.size(), c.preview) << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(lx::picture::thumbnailSize(c.source, kThumbnailLimit), c.thumbnail);
        // A picture that fits is handed back itself, not a copy.
        EXPECT_EQ(pr.cacheKey() == src.cacheKey(), c.preview == c.source);
        // The last pixel is the one a loop stopping short would leave unfilled.
        EXPECT_EQ(th.pixel(th.width() - 1, th.height() - 1), QColor(Qt::darkCyan).rgb());
    }
}

TEST(MakeThumbnail, PlainStretchTakesSourcePixelsWithoutBlending) {
    // Left half red, right half blue, one-pixel grey stripes in between every other column.
    QImage src(400, 200, QImage::Format_RGB32);
    // qRgb() sets alpha to 255, as pixel() does for RGB32, so whole values can be compared. A mix
    // of two neighbouring columns would equal none of the three.
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), grey = qRgb(128, 128, 128);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) src.setPixel(x, y, (x % 2) ? grey : (x < 200 ? red : blue));

    const QImage th = MakeThumbnail(src, kThumbnailLimit);
    ASSERT_EQ(th.size(), QSize(169, 84));
    for (int y = 0; y < th.height(); ++y)
        for (int x = 0; x < th.width(); ++x) {
            const QRgb p = th.pixel(x, y);
            ASSERT_TRUE(p == red || p == blue || p == grey) << x << "," << y;
        }
    // Column 2 is taken from source column 5 and column 166 from 394. Either stripe colour is
    // accepted, so only the half of the picture matters here, not the exact column.
    EXPECT_TRUE(th.pixel(2, 40) == red || th.pixel(2, 40) == grey);
    EXPECT_TRUE(th.pixel(166, 40) == blue || th.pixel(166, 40) == grey);
}

TEST(MakeThumbnail, EdgesAndOrientationAreKept) {
    QImage src(1000, 600, QImage::Format_ARGB32);
    src.fill(Qt::white);
    QPainter p(&src);
    p.fillRect(0, 0, 100, 100, Qt::red);       // top left
    p.fillRect(900, 500, 100, 100, Qt::blue);  // bottom right
    p.end();
    const QImage pr = MakeThumbnail(src, kPreviewLimit);
    ASSERT_EQ(pr.size(), QSize(700, 420));
    // ARGB32 is already 32 bits deep, so it is scaled without conversion.
    EXPECT_EQ(pr.format(), QImage::Format_ARGB32);
    EXPECT_EQ(pr.pixel(0, 0), QColor(Qt::red).rgb());
    // Pixel (699, 419) comes from source pixel (999, 599), the far corner of the blue block.
    EXPECT_EQ(pr.pixel(699, 419), QColor(Qt::blue).rgb());
    EXPECT_EQ(pr.pixel(350, 210), QColor(Qt::white).rgb());
}

TEST(MakeThumbnail, OtherFormatsAndNullPictures) {
    QImage rgb888(400, 300, QImage::Format_RGB888);
    // RGB888 has 24 bits per pixel and takes the conversion path, which must keep the colour
    // exactly.
    rgb888.fill(QColor(10, 20, 30));
    const QImage th = MakeThumbnail(rgb888, kThumbnailLimit);
    EXPECT_EQ(th.size(), QSize(169, 127));
    EXPECT_EQ(th.pixel(80, 60), qRgb(10, 20, 30));
    EXPECT_TRUE(MakeThumbnail(QImage(), kThumbnailLimit).isNull());
}
