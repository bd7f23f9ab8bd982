/*
 * Checks that the popup's two items and the holder's centre and stretch flags move together, then
 * checks on rendered pixels where the holder draws its picture. The flags are independent, so all
 * four combinations are drawn. The last test covers automatic sizing and clearing.
 */
#include "photos/picture/pictureholder.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using lx::picture::PictureFitPopup;
using lx::picture::PictureHolder;

TEST(PictureFitPopup, ItemsToggleCentringAndStretchingIndependently) {
    PictureHolder holder;
    PictureFitPopup popup(&holder);
    ASSERT_EQ(popup.menu()->actions().size(), 2);
    EXPECT_EQ(popup.centreItem()->text(), "Igazítás középre");
    EXPECT_EQ(popup.centreItem()->statusTip(), "Fotó igazítása a mező közepére !");
    EXPECT_EQ(popup.stretchItem()->text(), "Kitöltés");
    EXPECT_EQ(popup.stretchItem()->statusTip(), "Fotó kitöltése az egész mezőre !");

    // The triggers below flip the current state, so they count from what reset() leaves: centred,
    // not stretched.
    popup.reset();
    EXPECT_TRUE(popup.centreItem()->isChecked());
    EXPECT_FALSE(popup.stretchItem()->isChecked());
    EXPECT_TRUE(holder.center());
    EXPECT_FALSE(holder.stretch());

    popup.stretchItem()->trigger();
    EXPECT_TRUE(holder.stretch());
    EXPECT_TRUE(holder.center());
    popup.centreItem()->trigger();
    EXPECT_FALSE(holder.center());
    EXPECT_TRUE(holder.stretch());
    popup.stretchItem()->trigger();
    EXPECT_FALSE(holder.stretch());
    EXPECT_FALSE(popup.stretchItem()->isChecked());

    popup.reset();
    EXPECT_TRUE(holder.center());
    EXPECT_FALSE(holder.stretch());
}

TEST(PictureHolder, DrawsAtTheCornerCentredOrStretched) {
    PictureHolder holder;
    holder.resize(100, 100);
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    holder.setPicture(red);
    struct Case {
        bool center, stretch;
        QPoint redAt, notRedAt;
    };
    // The 10 x 10 picture covers pixels 0 to 9 at the corner and 45 to 54 when centred, so (5, 5)
    // and (50, 50) tell the two apart. Stretched, it reaches (95, 95), and the last row shows that
    // stretching wins over centring. A point of -1 means no pixel should stay uncovered.
    const Case cases[] = {
        {false, false, {5, 5}, {50, 50}},
        {true, false, {50, 50}, {5, 5}},
        {false, true, {95, 95}, {-1, -1}},
        {true, true, {5, 95}, {-1, -1}},
    };
    for (const auto& c : cases) {
        holder.setCenter(c.center);
        holder.setStretch(c.stretch);
        // grab() renders the widget without showing it.
        const QImage shot = holder.grab().toImage();
        EXPECT_EQ(shot.pixelColor(c.redAt), QColor(Qt::red)) << c.center << c.stretch;
        if (c.notRedAt.x() >= 0) {
            EXPECT_NE(shot.pixelColor(c.notRedAt), QColor(Qt::red)) << c.center << c.stretch;
        }
    }
}

TEST(PictureHolder, AutoSizeFollowsThePicture) {
    PictureHolder holder;
    holder.setAutoSize(true);
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::blue);
    holder.setPicture(img);
    EXPECT_EQ(holder.size(), QSize(300, 200));
    EXPECT_FALSE(holder.isEmpty());
    holder.clear();
    EXPECT_TRUE(holder.isEmpty());
}
