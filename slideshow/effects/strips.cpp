// Strip and cell region transitions: the new picture shows in place inside many rectangles (growing
// bars, thin ragged shreds, speckled fronts, blind slats, square cells and crossing strips).
//
// Every effect builds one region and applies it with the clip-and-copy pattern. When no rectangle
// was added there is no region, and the frame keeps the starting frame.
#include <algorithm>
#include <optional>

#include "slideshow/core/blit.h"
#include "slideshow/core/effect_procs.h"
#include "slideshow/core/fxhelpers.h"
#include "slideshow/core/numerics.h"
#include "slideshow/core/region.h"

namespace slidora {

namespace {

// Last step shared by nearly all the effects here. An empty optional is an ordinary result, not an
// error: Screen is then left alone and still holds the starting frame. The test has to stay in
// front of the dereference, because reading an empty optional is undefined behaviour.
void Apply(TBitmap32& Screen, const TBitmap32& Image, const std::optional<TRegion>& rgn) {
    if (rgn) ClipAndCopy(Screen, Image, *rgn);
}

}  // namespace

// ---- growing bars -------------------------------------------------------------------------------
// Kinds 1, 2, 4 and 5 run BarRegion's two phases, so the progress is doubled; kind 3 runs on X and Y
// as they are.

void BarsInFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // BarRegion takes the extent along X, the extent along Y, the picture size, then one kind per
    // direction. An effect that works in one direction passes 0 for both the extent and the kind
    // of the other. Because of the doubling, the extent reaches W when X is only half of it: X =
    // 400 in a picture 800 wide is passed as 800, and the second half of the transition runs on
    // beyond W.
    Apply(Screen, Image, BarRegion(2 * X, 0, W, H, 1, 0));
}
// The number is the style under which the procedure is registered. Numbers follow the grouping of
// the effects, not the order of the file: 64 is followed by 71 here, while 69 and 70 are taken in
// shapes.cpp. Look through the other effect files too before choosing a number.
SLIDORA_REGISTER_EFFECT(60, BarsInFromRight);

void BarsInFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 0, W, H, 2, 0));
}
SLIDORA_REGISTER_EFFECT(61, BarsInFromLeft);

void BarsLeftThenRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // Kinds 4 and 5 are the two orders of the same pair of sides, so this effect and
    // BarsRightThenLeft differ in that one argument only.
    Apply(Screen, Image, BarRegion(2 * X, 0, W, H, 4, 0));
}
SLIDORA_REGISTER_EFFECT(62, BarsLeftThenRight);

void BarsRightThenLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 0, W, H, 5, 0));
}
SLIDORA_REGISTER_EFFECT(63, BarsRightThenLeft);

void BarsFromBothSides(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // X goes in undoubled because kind 3 needs a single run from 0 to W. Doubling it here would
    // take the extent past W half way through the transition.
    Apply(Screen, Image, BarRegion(X, 0, W, H, 3, 0));
}
SLIDORA_REGISTER_EFFECT(64, BarsFromBothSides);

void BarsFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The vertical kinds mirror the horizontal ones in the last argument: 1 is used for the
    // bottom, 2 for the top, 3 for both, 4 for top then bottom and 5 for bottom then top.
    Apply(Screen, Image, BarRegion(0, 2 * Y, W, H, 0, 1));
}
SLIDORA_REGISTER_EFFECT(71, BarsFromBottom);

void BarsFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(0, 2 * Y, W, H, 0, 2));
}
SLIDORA_REGISTER_EFFECT(72, BarsFromTop);

void BarsTopThenBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(0, 2 * Y, W, H, 0, 4));
}
SLIDORA_REGISTER_EFFECT(73, BarsTopThenBottom);

void BarsBottomThenTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(0, 2 * Y, W, H, 0, 5));
}
SLIDORA_REGISTER_EFFECT(74, BarsBottomThenTop);

void BarsFromTopAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(0, Y, W, H, 0, 3));
}
SLIDORA_REGISTER_EFFECT(75, BarsFromTopAndBottom);

// ---- criss-cross: bars in both directions at once -----------------------------------------------

void CrissCrossRevealFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                     int Progress) {
    // With both kinds set, one call describes the bars of both directions. The pair reads as
    // horizontal side, then vertical side, so (1, 1) is right and bottom, and swapping the two
    // arguments gives a different corner whenever they differ.
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 1, 1));
}
SLIDORA_REGISTER_EFFECT(86, CrissCrossRevealFromBottomRight);

void CrissCrossRevealFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 1, 2));
}
SLIDORA_REGISTER_EFFECT(87, CrissCrossRevealFromTopRight);

void CrissCrossRevealFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                    int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 2, 1));
}
SLIDORA_REGISTER_EFFECT(88, CrissCrossRevealFromBottomLeft);

void CrissCrossRevealFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 2, 2));
}
SLIDORA_REGISTER_EFFECT(89, CrissCrossRevealFromTopLeft);

void CrissCrossRevealBounceFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                       int Progress) {
    // The bounce variants put the two-sided kinds 4 and 5 in both positions. The corner in the
    // name is the side each direction starts from: (4, 4) is left and top, (4, 5) left and bottom,
    // (5, 4) right and top, (5, 5) right and bottom.
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 4, 4));
}
SLIDORA_REGISTER_EFFECT(90, CrissCrossRevealBounceFromTopLeft);

void CrissCrossRevealBounceFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                          int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 4, 5));
}
SLIDORA_REGISTER_EFFECT(91, CrissCrossRevealBounceFromBottomLeft);

void CrissCrossRevealBounceFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                        int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 5, 4));
}
SLIDORA_REGISTER_EFFECT(92, CrissCrossRevealBounceFromTopRight);

void CrissCrossRevealBounceFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                           int Progress) {
    Apply(Screen, Image, BarRegion(2 * X, 2 * Y, W, H, 5, 5));
}
SLIDORA_REGISTER_EFFECT(93, CrissCrossRevealBounceFromBottomRight);

void CrissCrossRevealFromRightTopAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                           int Progress) {
    // When one direction is kind 3, both extents are passed as they are, including the one that
    // goes with kind 1 or 2. The four effects that mix kind 3 with a single side share this form,
    // so keep them alike when changing one.
    Apply(Screen, Image, BarRegion(X, Y, W, H, 1, 3));
}
SLIDORA_REGISTER_EFFECT(94, CrissCrossRevealFromRightTopAndBottom);

void CrissCrossRevealFromLeftTopAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                          int Progress) {
    Apply(Screen, Image, BarRegion(X, Y, W, H, 2, 3));
}
SLIDORA_REGISTER_EFFECT(95, CrissCrossRevealFromLeftTopAndBottom);

void CrissCrossRevealFromLeftRightAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                            int Progress) {
    Apply(Screen, Image, BarRegion(X, Y, W, H, 3, 1));
}
SLIDORA_REGISTER_EFFECT(96, CrissCrossRevealFromLeftRightAndBottom);

void CrissCrossRevealFromLeftRightAndTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                         int Progress) {
    Apply(Screen, Image, BarRegion(X, Y, W, H, 3, 2));
}
SLIDORA_REGISTER_EFFECT(97, CrissCrossRevealFromLeftRightAndTop);

void CrissCrossRevealFromTopLeftRightAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                               int Progress) {
    Apply(Screen, Image, BarRegion(X, Y, W, H, 3, 3));
}
SLIDORA_REGISTER_EFFECT(98, CrissCrossRevealFromTopLeftRightAndBottom);

// The new picture shows only where the bars from the bottom right and those from the top left overlap.
void CrissCrossRevealFromBottomLeftTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                            int Progress) {
    // These are the arguments of styles 86 and 89, built as two separate regions. A single
    // BarRegion call takes only one kind per direction, so it could not hold right and left,
    // bottom and top as two independent sets.
    const std::optional<TRegion> a = BarRegion(2 * X, 2 * Y, W, H, 1, 1);
    const std::optional<TRegion> b = BarRegion(2 * X, 2 * Y, W, H, 2, 2);
    // Both regions must exist before they are dereferenced. If either is missing the overlap is
    // empty as well, so leaving Screen as it is gives the right frame. Using | instead of & would
    // show every bar of both sets rather than only their crossings.
    if (a && b) ClipAndCopy(Screen, Image, *a & *b);
}
SLIDORA_REGISTER_EFFECT(99, CrissCrossRevealFromBottomLeftTopRight);

// ---- ragged shreds (the process-wide generator, so the ends change every frame) -----------------

void UnevenShredFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // ShredRegion takes its arguments in the same order as BarRegion, but the extent is not
    // doubled for any kind. No seed is handed over, unlike in RandomSquaresAppear, so a pixel near
    // the ragged front can show the new picture in one frame and the old one in the next.
    Apply(Screen, Image, ShredRegion(X, 0, W, H, 1, 0));
}
SLIDORA_REGISTER_EFFECT(65, UnevenShredFromRight);

void UnevenShredFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(X, 0, W, H, 2, 0));
}
SLIDORA_REGISTER_EFFECT(66, UnevenShredFromLeft);

void UnevenShredOutFromMiddleHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                        int Progress) {
    // Kinds 3 and 4 are a pair for the shreds: 3 is used for opening outwards from the middle and
    // 4 for closing in towards it. This differs from the bars, where 3 stands for both sides and 4
    // for one side after the other, so kinds cannot be carried over from one builder to the other.
    Apply(Screen, Image, ShredRegion(X, 0, W, H, 3, 0));
}
SLIDORA_REGISTER_EFFECT(67, UnevenShredOutFromMiddleHorizontal);

void UnevenShredInToMiddleHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                     int Progress) {
    Apply(Screen, Image, ShredRegion(X, 0, W, H, 4, 0));
}
SLIDORA_REGISTER_EFFECT(68, UnevenShredInToMiddleHorizontal);

void UnvenShredFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The vertical kinds follow the same scheme in the last argument: 1 bottom, 2 top, 3 out from
    // the horizon, 4 in to the horizon.
    Apply(Screen, Image, ShredRegion(0, Y, W, H, 0, 1));
}
SLIDORA_REGISTER_EFFECT(76, UnvenShredFromBottom);

void UnevenShredFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(0, Y, W, H, 0, 2));
}
SLIDORA_REGISTER_EFFECT(77, UnevenShredFromTop);

void UnevenShredFromHorizon(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(0, Y, W, H, 0, 3));
}
SLIDORA_REGISTER_EFFECT(78, UnevenShredFromHorizon);

void UnevenShredInToHorizon(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(0, Y, W, H, 0, 4));
}
SLIDORA_REGISTER_EFFECT(79, UnevenShredInToHorizon);

void UnevenShredFromBottomAndRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                   int Progress) {
    // Two-direction shreds pass both extents and both kinds to one call, with the horizontal side
    // first: (1, 1) is right and bottom, (2, 1) is left and bottom.
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 1, 1));
}
SLIDORA_REGISTER_EFFECT(100, UnevenShredFromBottomAndRight);

void UnevenShredFromTopAndRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 1, 2));
}
SLIDORA_REGISTER_EFFECT(101, UnevenShredFromTopAndRight);

void UnevenShredFromBottomAndLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 2, 1));
}
SLIDORA_REGISTER_EFFECT(102, UnevenShredFromBottomAndLeft);

void UnevenShredFromTopAndLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 2, 2));
}
SLIDORA_REGISTER_EFFECT(103, UnevenShredFromTopAndLeft);

void UnevenShredFromHorizonAndRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                    int Progress) {
    // A side kind and a middle kind can be mixed freely here, and the extents stay X and Y in each
    // mix; there is no doubling to adjust as there is with the bars.
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 1, 3));
}
SLIDORA_REGISTER_EFFECT(104, UnevenShredFromHorizonAndRight);

void UnevenShredFromHorizonAndLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                   int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 2, 3));
}
SLIDORA_REGISTER_EFFECT(105, UnevenShredFromHorizonAndLeft);

void UnevenShredFromBottomAndVertMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                        int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 3, 1));
}
SLIDORA_REGISTER_EFFECT(106, UnevenShredFromBottomAndVertMiddle);

void UnevenShredFromTopAndVertMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                     int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 3, 2));
}
SLIDORA_REGISTER_EFFECT(107, UnevenShredFromTopAndVertMiddle);

void UnevenShredFromCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 3, 3));
}
SLIDORA_REGISTER_EFFECT(108, UnevenShredFromCentre);

void UnevenShredToCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The counterpart of style 108: kind 4 in both directions closes in on the centre, where (3,
    // 3) opens out from it.
    Apply(Screen, Image, ShredRegion(X, Y, W, H, 4, 4));
}
SLIDORA_REGISTER_EFFECT(109, UnevenShredToCentre);

// ---- speckled fronts (the process-wide generator) -----------------------------------------------

void SpeckleAppearFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // All four speckle effects pass both X and Y, and the kinds alone tell which way the front
    // moves. The bar and shred effects differ in that they also set the extent of the idle
    // direction to 0.
    Apply(Screen, Image, SpeckleRegion(X, Y, W, H, 1, 0));
}
SLIDORA_REGISTER_EFFECT(124, SpeckleAppearFromRight);

void SpeckleAppearFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, SpeckleRegion(X, Y, W, H, 2, 0));
}
SLIDORA_REGISTER_EFFECT(125, SpeckleAppearFromLeft);

void SpeckleAppearFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The idle direction is now the horizontal one, so its kind is 0 while X is still passed.
    Apply(Screen, Image, SpeckleRegion(X, Y, W, H, 0, 1));
}
SLIDORA_REGISTER_EFFECT(126, SpeckleAppearFromBottom);

void SpeckleAppearFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Apply(Screen, Image, SpeckleRegion(X, Y, W, H, 0, 2));
}
SLIDORA_REGISTER_EFFECT(127, SpeckleAppearFromTop);

// ---- random square cells (seeded: a cell that has appeared stays) -------------------------------

// Square cells of side 2h on a grid anchored at (0, 0), visited column by column from the left and
// top to bottom within a column. Every cell draws one number per frame from the transition's fixed
// seed, so the same cells pass `< Progress` in every later frame and the cells only accumulate.
void RandomSquaresAppear(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The generator is created anew in each frame, so its sequence starts from the same point
    // every time. Keeping one generator alive between frames would give each cell a new number per
    // frame, and cells that had appeared could vanish again.
    TRandomGen rng(Image.Handle());
    // The + 1 keeps the side at 2 or more, so the loops below always advance, even on tiny
    // pictures. For 800 by 600, h = 600 / 50 + 1 = 13 and the side is 26, which gives 31 columns
    // of 24 cells, or 744 draws per frame.
    const int h = std::min(W, H) / 50 + 1;
    const int side = 2 * h;
    TComplexRegion rgn;
    // The draw must stay unconditional: skipping it for some cells, depending on the progress,
    // would shift the numbers of all later cells. Draws run from 0 to 99, so no cell passes at
    // progress 0 and every cell passes at 100. A cell that drew 37 appears at progress 38. The
    // last column and row may reach past the picture: the column at 780 ends at 806 in a width of
    // 800.
    for (int x = 0; x < W; x += side)
        for (int y = 0; y < H; y += side)
            if (rng.Random(100) < Progress) rgn.AddRect(x, y, x + side, y + side);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(128, RandomSquaresAppear);

// ---- blinds -------------------------------------------------------------------------------------

// Slats every 2n pixels, each opening from its centre line to the full 2n.
void BlindVertically(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // n is half the slat pitch, and the + 1 keeps the loop step above zero for narrow pictures.
    // For W = 800, n = 21 and a slat starts every 42 pixels.
    const int n = W / 40 + 1;
    const int a = MulDiv(n, Progress, 100);
    TComplexRegion rgn;
    // Each slat spans a pixels to either side of x + n. With n = 21 and progress 20, a = 4 and the
    // first slat covers 17 to 25. At 100, a equals n, so the slats 0 to 42, 42 to 84 and so on
    // meet without gaps.
    for (int x = 0; x < W; x += 2 * n) rgn.AddRect(x + n - a, 0, x + n + a, H);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(137, BlindVertically);

// The same scheme turned by a right angle, with the pitch taken from the height. For H = 600, n =
// 16 and the pitch is 32; at progress 25, a = 4 and the first slat covers rows 12 to 20.
void BlindHorizontally(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int n = H / 40 + 1;
    const int a = MulDiv(n, Progress, 100);
    TComplexRegion rgn;
    for (int y = 0; y < H; y += 2 * n) rgn.AddRect(0, y + n - a, W, y + n + a);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(138, BlindHorizontally);

// The slat pitch is the progress in pixels itself, so the slats get both wider and fewer.
void UnevenBlindFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // X is the loop step below, so a value of 0 would never end the loop. Returning early leaves
    // the starting frame in place.
    if (X <= 0) return;
    // The open part of a slat is Progress percent of a pitch that grows too. For W = 800, X = 200
    // at progress 25 gives a = 50 and four slats; X = 400 at 50 gives a = 200 and two slats; X =
    // 800 at 100 gives one slat over the whole width. Because the slats move as the pitch changes,
    // pixels do not stay revealed: column 210 is open in the first of these frames and closed in
    // the second.
    const int a = MulDiv(X, Progress, 100);
    TComplexRegion rgn;
    for (int x = 0; x < W; x += X) rgn.AddRect(x, 0, x + a, H);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(139, UnevenBlindFromLeft);

void UnevenBlindFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    if (X <= 0) return;
    const int a = MulDiv(X, Progress, 100);
    TComplexRegion rgn;
    // The slats are anchored at the right edge and open leftwards, so the incomplete pitch falls
    // at the left edge. With W = 1000, X = 300 and progress 30, a = 90 and the slats are 910 to
    // 1000, 610 to 700, 310 to 400 and 10 to 100.
    for (int x = W; x > 0; x -= X) rgn.AddRect(x - a, 0, x, H);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(140, UnevenBlindFromRight);

void UnevenBlindFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // Here Y is the loop step, so it needs the same guard as X in the horizontal versions.
    if (Y <= 0) return;
    const int a = MulDiv(Y, Progress, 100);
    TComplexRegion rgn;
    // With H = 600, Y = 240 and progress 40, a = 96 and the slats cover rows 0 to 96, 240 to 336
    // and 480 to 576.
    for (int y = 0; y < H; y += Y) rgn.AddRect(0, y, W, y + a);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(141, UnevenBlindFromTop);

void UnevenBlindFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    if (Y <= 0) return;
    const int a = MulDiv(Y, Progress, 100);
    TComplexRegion rgn;
    // The same values counted from the bottom edge give rows 504 to 600, 264 to 360 and 24 to 120.
    for (int y = H; y > 0; y -= Y) rgn.AddRect(0, y - a, W, y);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(142, UnevenBlindFromBottom);

// Squares that grow from the centres of a 2n grid.
void RectangularShred(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // Taking the smaller side for both directions keeps the cells square whatever the shape of the
    // picture. For 800 by 600, n = 61 and a cell is 122 pixels wide and high.
    const int n = std::min(W, H) / 10 + 1;
    // a stops at n because squares of side 2n already tile the grid; the diamonds and circles in
    // shapes.cpp have to grow beyond their cells to cover the corners. With n = 61 and progress
    // 20, a = 12 and the first square runs from 49 to 73 in both directions.
    const int a = MulDiv(n, Progress, 100);
    TComplexRegion rgn;
    for (int x = 0; x < W; x += 2 * n)
        for (int y = 0; y < H; y += 2 * n) rgn.AddRect(x + n - a, y + n - a, x + n + a, y + n + a);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(143, RectangularShred);

// ---- crossing strips and slats --------------------------------------------------------------------

namespace {

// Horizontal strips of height 2a about the lines b = -s, 2s, 5s, ... (every 3s), the first one
// reaching above the picture.
void AddHorizontalStrips(TComplexRegion& rgn, int W, int H, int s, int Progress) {
    // s must be above 0, which the callers check, since the loop steps by 3s. For s = 30 and
    // progress 50, a = 15 and the strip about 60 covers rows 45 to 75. Even at 100 it covers only
    // 30 to 90 and the next one 120 to 180, so a third of each pitch stays open and is left to the
    // slats the caller adds.
    const int a = MulDiv(s, Progress, 100);
    for (int b = -s; b < H; b += 3 * s) rgn.AddRect(0, b - a, W, b + a);
}

// The same spacing across the width. For W = 800 the callers pass s = 40; at progress 25, a = 10
// and the strips about 80 and 200 cover columns 70 to 90 and 190 to 210.
void AddVerticalStrips(TComplexRegion& rgn, int W, int H, int s, int Progress) {
    const int a = MulDiv(s, Progress, 100);
    for (int b = -s; b < W; b += 3 * s) rgn.AddRect(b - a, 0, b + a, H);
}

}  // namespace

void RectanglesApearFromLeftAndDisapearToRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                               int Progress) {
    const int s = H / 20;
    // Both values are loop steps: s in AddHorizontalStrips and X in the slat loop. The integer
    // division makes s 0 for pictures under 20 rows, so the check has to come before either loop.
    if (X <= 0 || s <= 0) return;
    TComplexRegion rgn;
    AddHorizontalStrips(rgn, W, H, s, Progress);
    const int p = MulDiv(X, Progress, 100);
    // These are the slats of UnevenBlindFromLeft, added to the same region as the strips so that
    // one copy draws both. With W = 800, X = 400 and progress 50, p = 200 and the slats are 0 to
    // 200 and 400 to 600. When X equals W at progress 100, a single slat spans the picture and
    // fills the gaps between the strips.
    for (int x = 0; x < W; x += X) rgn.AddRect(x, 0, x + p, H);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(146, RectanglesApearFromLeftAndDisapearToRight);

void RectanglesApearFromRightAndDisapearToLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                               int Progress) {
    const int s = H / 20;
    if (X <= 0 || s <= 0) return;
    TComplexRegion rgn;
    AddHorizontalStrips(rgn, W, H, s, Progress);
    const int p = MulDiv(X, Progress, 100);
    // Counting down from W makes the slats open from their right edges. The values W = 800, X =
    // 400 and p = 200 give 600 to 800 and 200 to 400, and the loop ends when x reaches 0.
    for (int x = W; x > 0; x -= X) rgn.AddRect(x - p, 0, x, H);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(147, RectanglesApearFromRightAndDisapearToLeft);

void RectanglesApearFromUpAndDisapearToBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                              int Progress) {
    // The strips are vertical here, so their spacing comes from the width and the slats step down
    // the height by Y.
    const int s = W / 20;
    if (s <= 0 || Y <= 0) return;
    TComplexRegion rgn;
    AddVerticalStrips(rgn, W, H, s, Progress);
    const int p = MulDiv(Y, Progress, 100);
    // With H = 600, Y = 300 and progress 50, p = 150 and the slats cover rows 0 to 150 and 300 to
    // 450 across the full width.
    for (int y = 0; y < H; y += Y) rgn.AddRect(0, y, W, y + p);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(148, RectanglesApearFromUpAndDisapearToBottom);

void RectanglesApearFromBottomAndDisapearToUp(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                              int Progress) {
    const int s = W / 20;
    if (s <= 0 || Y <= 0) return;
    TComplexRegion rgn;
    AddVerticalStrips(rgn, W, H, s, Progress);
    const int p = MulDiv(Y, Progress, 100);
    // Anchored at the bottom edge instead: the same values give rows 450 to 600 and 150 to 300.
    for (int y = H; y > 0; y -= Y) rgn.AddRect(0, y - p, W, y);
    Apply(Screen, Image, rgn.CreateRegion());
}
SLIDORA_REGISTER_EFFECT(149, RectanglesApearFromBottomAndDisapearToUp);

}  // namespace slidora
