#include <gtest/gtest.h>

#include "slideshow/core/region.h"

using namespace slidora;

namespace {
// Pixel picture of a region in the box [0, w) x [0, h), '#' inside.
std::string Picture(const TRegion& r, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s += r.Contains(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}
}  // namespace

TEST(Region, RectIsExactlyItsPixelsAndInvertedIsEmpty) {
    const TRegion r = TRegion::Rect(1, 2, 4, 3);
    EXPECT_EQ(r.Area(), 3);
    EXPECT_TRUE(r.Contains(1, 2));
    EXPECT_TRUE(r.Contains(3, 2));
    EXPECT_FALSE(r.Contains(4, 2));
    EXPECT_FALSE(r.Contains(1, 3));
    EXPECT_EQ(r.BoundingRect(), (TRect{1, 2, 4, 3}));
    EXPECT_TRUE(TRegion::Rect(5, 0, 5, 10).IsEmpty());
    EXPECT_TRUE(TRegion::Rect(6, 0, 5, 10).IsEmpty());
}

TEST(Region, BooleanOperationsMatchPixelSets) {
    const TRegion a = TRegion::Rect(0, 0, 6, 4);
    const TRegion b = TRegion::Rect(3, 2, 8, 6);
    EXPECT_EQ((a | b).Area(), 24 + 20 - 6);
    EXPECT_EQ((a & b).Area(), 6);
    EXPECT_EQ((a ^ b).Area(), 24 + 20 - 12);
    EXPECT_EQ((a - b).Area(), 18);
    for (int y = -1; y < 8; ++y)
        for (int x = -1; x < 10; ++x) {
            const bool ia = a.Contains(x, y), ib = b.Contains(x, y);
            ASSERT_EQ((a | b).Contains(x, y), ia || ib);
            ASSERT_EQ((a & b).Contains(x, y), ia && ib);
            ASSERT_EQ((a ^ b).Contains(x, y), ia != ib);
            ASSERT_EQ((a - b).Contains(x, y), ia && !ib);
        }
    // Touching rectangles merge; XOR with itself is empty; union with empty is itself.
    EXPECT_EQ(TRegion::Rect(0, 0, 3, 1) | TRegion::Rect(3, 0, 5, 1), TRegion::Rect(0, 0, 5, 1));
    EXPECT_TRUE((a ^ a).IsEmpty());
    EXPECT_EQ(a | TRegion(), a);
    EXPECT_TRUE((TRegion() - a).IsEmpty());
}

TEST(Region, FromRectsIsTheUnionAndIgnoresInvertedRects) {
    const TRect rects[] = {{0, 0, 4, 2}, {2, 1, 6, 3}, {5, 5, 2, 7}, {10, 0, 10, 4}};
    const TRegion r = TRegion::FromRects(rects);
    EXPECT_EQ(r, TRegion::Rect(0, 0, 4, 2) | TRegion::Rect(2, 1, 6, 3));
    EXPECT_TRUE(TRegion::FromRects({}).IsEmpty());
}

TEST(Region, PolygonTriangleAndWindingRule) {
    // Right triangle (0,0) (4,0) (0,4): pixel centres strictly below the diagonal x + y = 4.
    const TRegion t = TRegion::Polygon({{0, 0}, {4, 0}, {0, 4}});
    EXPECT_EQ(Picture(t, 5, 5), "###..\n##...\n#....\n.....\n.....\n");
    // A rectangle wound twice over the same ground: non-zero winding fills it once, no hole.
    const TRegion twice = TRegion::Polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 2}, {0, 2}});
    EXPECT_EQ(twice, TRegion::Rect(0, 0, 4, 2));
    // A pentagram: the centre has winding number 2 and stays filled under the winding rule.
    const TRegion star = TRegion::Polygon({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}});
    EXPECT_TRUE(star.Contains(50, 50));
    // Orientation does not matter; degenerate polygons are empty.
    EXPECT_EQ(TRegion::Polygon({{0, 0}, {0, 4}, {4, 0}}), t);
    EXPECT_TRUE(TRegion::Polygon({{0, 0}, {5, 5}}).IsEmpty());
    EXPECT_TRUE(TRegion::Polygon({{0, 0}, {5, 0}, {9, 0}}).IsEmpty());
    // An axis-aligned polygon gives exactly the rectangle's pixels.
    EXPECT_EQ(TRegion::Polygon({{-3, 2}, {7, 2}, {7, 9}, {-3, 9}}), TRegion::Rect(-3, 2, 7, 9));
}

TEST(Region, EllipseAndRoundRect) {
    const TRegion e = TRegion::Ellipse(0, 0, 6, 4);
    EXPECT_EQ(Picture(e, 6, 4), ".####.\n######\n######\n.####.\n");
    EXPECT_EQ(e.BoundingRect(), (TRect{0, 0, 6, 4}));
    // Large circle: area close to pi r^2, symmetric.
    const TRegion c = TRegion::Ellipse(-100, -100, 100, 100);
    EXPECT_NEAR(static_cast<double>(c.Area()), 3.14159265 * 100 * 100, 300);
    EXPECT_TRUE(c.Contains(-100, 0));
    EXPECT_TRUE(c.Contains(99, -1));
    EXPECT_FALSE(c.Contains(100, 0));
    // A rounded rectangle with zero corners is the rectangle; corners larger than the box clamp to
    // the box, which makes it the inscribed ellipse.
    EXPECT_EQ(TRegion::RoundRect(2, 3, 20, 9, 0, 0), TRegion::Rect(2, 3, 20, 9));
    EXPECT_EQ(TRegion::RoundRect(0, 0, 30, 20, 100, 100), TRegion::Ellipse(0, 0, 30, 20));
    const TRegion rr = TRegion::RoundRect(0, 0, 20, 10, 8, 8);
    EXPECT_FALSE(rr.Contains(0, 0));
    EXPECT_TRUE(rr.Contains(10, 0));
    EXPECT_TRUE(rr.Contains(0, 5));
    EXPECT_TRUE(rr.Contains(19, 5));
}
