// Block-transfer transitions.
//
// Every frame is a few block and stretch copies of the new picture (Image) onto the screen bitmap,
// and, for the pushes and slide-outs, moves or squeezes of the starting frame within the screen
// bitmap itself. The unrolls add a mirrored strip (the back of the roll) and a shading band.
//
// In the comments, Blt(dx, dy, w, h <- sx, sy) is a block copy from Image, Str(dx, dy, dw, dh <- sx,
// sy, sw, sh) a stretch copy from Image (nearest pixel; a negative size mirrors), and Smove / Sstr the
// same two operations with Screen as both source and destination. Copies run in the order written.
// div 2 is C++'s / 2 (toward zero), as everywhere in the effects.

#include <algorithm>

#include "slideshow/core/blit.h"
#include "slideshow/core/effect_procs.h"
#include "slideshow/core/fxhelpers.h"

namespace slidora {

namespace {

// Shading depth of the roll band of the unrolls.
constexpr int kRollShade = 64;

// Roll width of the unrolls along an axis of length `len` at progress `pos`: a tenth of the side,
// growing in at the start and shrinking away at the end.
int RollWidth(int len, int pos) {
    // With len 200 the full width is 20: pos 5 gives 5, pos 100 gives 20, and pos 170 leaves 30,
    // less than 40, so r is 15. For pos from 0 to len, pos + 2 * r stays within len, which leaves
    // room for the roll and for the r columns beyond it that it mirrors. The width is 0 at both
    // ends, and a len below 10 gives no roll at all.
    int r = len / 10;
    if (pos < r)
        r = pos;
    else if (len - pos < 2 * r)
        r = (len - pos) / 2;
    return r;
}

// The screen moves: the same copies with Screen as source and destination.
void Smove(TBitmap32& Screen, int dx, int dy, int w, int h, int sx, int sy) {
    // Source and destination may overlap: moving a 100-wide frame right by 30 reads columns 0 to
    // 69 and writes 30 to 99. Blt must therefore act as if it had read the whole source before
    // writing.
    Blt(Screen, dx, dy, w, h, Screen, sx, sy);
}

// The squeezes need the same care with overlap, since the destination lies inside the area being
// read.
void Sstr(TBitmap32& Screen, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    Str(Screen, dx, dy, dw, dh, Screen, sx, sy, sw, sh);
}

}  // namespace

// ---- horizontal slides, reveals and expands ----------------------------------------------------

void ExpandFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // X and Y are the distances covered so far along W and H, and the geometry of the effects
    // comes from them. Here the whole picture is squeezed into the last X columns: W = 200 and X =
    // 50 put it in columns 150 to 199 at a quarter of its width.
    Str(Screen, W - X, 0, X, H, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(1, ExpandFromRight);

// The left edge stays fixed at column 0 while the squeezed picture widens to the right.
void ExpandFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, 0, X, H, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(2, ExpandFromLeft);

// The picture keeps its size and travels, its left edge at W - X. The copy asks for all W columns
// and relies on Blt to clip those past the right edge.
void SlideInFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, 0, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(3, SlideInFromRight);

// The destination starts left of the screen until X reaches W, so clipping must advance the source
// as well: with W = 200 and X = 50, screen columns 0 to 49 show picture columns 150 to 199.
void SlideInFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, X - W, 0, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(4, SlideInFromLeft);

// Source and destination offsets are equal, so the picture stands still while the edge passes over
// it.
void RevealFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, 0, X, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(5, RevealFromLeft);

// The source offset has to match the destination's W - X. With 0 there, the picture would slide in
// instead of being uncovered.
void RevealFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, 0, X, H, Image, W - X, 0);
}
SLIDORA_REGISTER_EFFECT(6, RevealFromRight);

// The expand-ins magnify the growing part of the picture beyond the frame and let it contract to
// true size as the progress reaches 100.
void ExpandInFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // With W = 200 and X = 50, the first 50 picture columns are stretched over 350, seven times
    // their width, and the 150 beyond the screen are clipped. At X = W both widths are W and the
    // scale is 1.
    Str(Screen, 0, 0, 2 * W - X, H, Image, 0, 0, X, H);
}
SLIDORA_REGISTER_EFFECT(7, ExpandInFromRight);

// The destination's right end is X - W + 2 * W - X = W for any X, so the right edge stays put and
// the excess hangs off the left.
void ExpandInFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, X - W, 0, 2 * W - X, H, Image, W - X, 0, X, H);
}
SLIDORA_REGISTER_EFFECT(8, ExpandInFromLeft);

// The excess of W - X columns hangs off both sides here, hence 3 * W - 2 * X. The source is the
// middle X columns, so the centre of the picture stays at the centre of the screen.
void ExpandInToMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, X - W, 0, 3 * W - 2 * X, H, Image, (W - X) / 2, 0, X, H);
}
SLIDORA_REGISTER_EFFECT(9, ExpandInToMiddle);

// If W - X is odd, the division leaves the spare column on the right: W = 101 and X = 50 cover
// columns 25 to 74, with 25 free on the left and 26 on the right.
void ExpandOutFromMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, (W - X) / 2, 0, X, H, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(10, ExpandOutFromMiddle);

// The same offset a on both sides of the copy keeps the picture in place as the opening widens.
void RevealOutFromMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int a = (W - X) / 2;
    Blt(Screen, a, 0, X, H, Image, a, 0);
}
SLIDORA_REGISTER_EFFECT(11, RevealOutFromMiddle);

// The progress is shared between two strips of X / 2 columns, copied in place from the outer edges
// inward.
void RevealInFromSides(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int h = X / 2;
    Blt(Screen, 0, 0, h, H, Image, 0, 0);
    Blt(Screen, W - h, 0, h, H, Image, W - h, 0);
}
SLIDORA_REGISTER_EFFECT(12, RevealInFromSides);

// Each strip holds a whole half of the picture, squeezed, not a slice of it. The columns around
// the picture's middle therefore sit at the inner edges of the strips from the start.
void ExpandInFromSides(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int h = X / 2;
    Str(Screen, 0, 0, h, H, Image, 0, 0, W / 2, H);
    Str(Screen, W - h, 0, h, H, Image, W / 2, 0, W / 2, H);
}
SLIDORA_REGISTER_EFFECT(13, ExpandInFromSides);

// ---- unrolls and build-ups ---------------------------------------------------------------------

// The sheet unrolls toward the right: columns X ... X + r - 1 show, mirrored and shaded, the r
// columns of the new picture just beyond the roll; the unrolled part left of X is the new picture.
void UnrollFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The negative width makes Str write from column X + r - 1 leftward to X, so picture column X
    // + r lands on X + r - 1 and X + 2 * r - 1 lands on X, like a sheet folded back. RollWidth
    // keeps that source range within W.
    const int r = RollWidth(W, X);
    Str(Screen, X + r - 1, 0, -r, H, Image, X + r, 0, r, H);
    Blt(Screen, 0, 0, X, H, Image, 0, 0);
    // Shading works on what Screen already holds, so it has to follow the copy of the mirrored
    // strip. The two copies before it touch separate columns and do not depend on each other.
    ShadeColumns(Screen, kRollShade, X, r);
}
SLIDORA_REGISTER_EFFECT(14, UnrollFromLeft);

// Here e is the left edge of the unrolled part, and the roll lies just left of it, in columns e -
// r to e - 1.
void UnrollFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int r = RollWidth(W, X);
    const int e = W - X;
    Str(Screen, e - 1, 0, -r, H, Image, e - 2 * r - 1, 0, r, H);
    Blt(Screen, e, 0, X, H, Image, e, 0);
    ShadeColumns(Screen, kRollShade, e - r, r);
}
SLIDORA_REGISTER_EFFECT(15, UnrollFromRight);

// The build-ups reveal the new picture and stretch a thin slice of it (at most a tenth of the side)
// over the part still to come.
void BuildUpFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // With W = 200 the slice is 20 columns wide and starts at X, so it joins the revealed part
    // without a jump. From X = 180 on, the minimum cuts it to the W - X columns that remain, and
    // the stretch becomes a plain copy at true size.
    Blt(Screen, 0, 0, X, H, Image, 0, 0);
    Str(Screen, X, 0, W - X, H, Image, X, 0, std::min(W - X, W / 10), H);
}
SLIDORA_REGISTER_EFFECT(16, BuildUpFromRight);

void BuildUpFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, 0, X, H, Image, W - X, 0);
    // The slice has to end at W - X to meet the revealed part, so its start s is derived: W = 200
    // and X = 50 give s = 130, and columns 130 to 149 are spread over 0 to 149. Near the end s
    // stops at 0 and the slice is W - X wide.
    const int s = std::max(W - X - W / 10, 0);
    Str(Screen, 0, 0, W - X, H, Image, s, 0, W - X - s, H);
}
SLIDORA_REGISTER_EFFECT(17, BuildUpFromLeft);

// ---- vertical slides, reveals and expands ------------------------------------------------------

void ExpandFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The vertical effects put Y and H where the horizontal ones have X and W. Rows count down
    // from the top, so a strip at the bottom starts at H - Y.
    Str(Screen, 0, H - Y, W, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(18, ExpandFromBottom);

// Row 0 is the fixed edge, and the squeezed picture grows downward from it.
void ExpandFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, 0, W, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(19, ExpandFromTop);

// The copy is H rows high at any progress, and the rows below the screen are left to clipping.
void SlideInFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, H - Y, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(20, SlideInFromBottom);

// The picture starts above the screen at Y - H, so its bottom Y rows are the first to appear.
void SlideInFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, Y - H, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(21, SlideInFromTop);

void RevealFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, 0, W, Y, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(22, RevealFromTop);

// As in the other reveals, equal source and destination offsets keep the picture still.
void RevealFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, H - Y, W, Y, Image, 0, H - Y);
}
SLIDORA_REGISTER_EFFECT(23, RevealFromBottom);

// The top edge is the anchor, and the excess of H - Y rows falls below the screen: H = 100 and Y =
// 25 stretch 25 rows over 175.
void ExpandInFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, 0, W, 2 * H - Y, Image, 0, 0, W, Y);
}
SLIDORA_REGISTER_EFFECT(24, ExpandInFromBottom);

// The bottom edge is the anchor, since Y - H + 2 * H - Y = H, and the excess falls above the
// screen.
void ExpandInFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, Y - H, W, 2 * H - Y, Image, 0, H - Y, W, Y);
}
SLIDORA_REGISTER_EFFECT(25, ExpandInFromTop);

// H - Y rows hang off the top and as many off the bottom, while the source is the middle Y rows,
// so the magnified band contracts about the centre line.
void ExpandInToMiddleHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, Y - H, W, 3 * H - 2 * Y, Image, 0, (H - Y) / 2, W, Y);
}
SLIDORA_REGISTER_EFFECT(26, ExpandInToMiddleHorizontal);

// The whole picture is squeezed into a centred band of Y rows, in contrast to the next effect,
// which uncovers it at true size.
void ExpandOutFromMiddleHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                   int Progress) {
    Str(Screen, 0, (H - Y) / 2, W, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(27, ExpandOutFromMiddleHorizontal);

void RevealFromMiddleHorizontal(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int a = (H - Y) / 2;
    Blt(Screen, 0, a, W, Y, Image, 0, a);
}
SLIDORA_REGISTER_EFFECT(28, RevealFromMiddleHorizontal);

// Despite the name, nothing slides: both strips are copied from their own place in the picture, so
// this is the vertical form of RevealInFromSides.
void SlideInFromTopAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int h = Y / 2;
    Blt(Screen, 0, 0, W, h, Image, 0, 0);
    Blt(Screen, 0, H - h, W, h, Image, 0, H - h);
}
SLIDORA_REGISTER_EFFECT(29, SlideInFromTopAndBottom);

// Each band is a whole half of the picture squeezed to Y / 2 rows, so both halves are visible
// throughout.
void ExpandInFromTopAndBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int h = Y / 2;
    Str(Screen, 0, 0, W, h, Image, 0, 0, W, H / 2);
    Str(Screen, 0, H - h, W, h, Image, 0, H / 2, W, H / 2);
}
SLIDORA_REGISTER_EFFECT(30, ExpandInFromTopAndBottom);

// The negative height turns the strip upside down: picture row Y + r lands on Y + r - 1, and Y + 2
// * r - 1 lands on Y. RollWidth is given H and Y here, so the roll is a tenth of the height.
void UnrollFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int r = RollWidth(H, Y);
    Str(Screen, 0, Y + r - 1, W, -r, Image, 0, Y + r, W, r);
    Blt(Screen, 0, 0, W, Y, Image, 0, 0);
    ShadeRows(Screen, kRollShade, Y, r);
}
SLIDORA_REGISTER_EFFECT(31, UnrollFromTop);

// The roll lies above the edge e, in rows e - r to e - 1, and is shaded after it has been copied.
void UnrollFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int r = RollWidth(H, Y);
    const int e = H - Y;
    Str(Screen, 0, e - 1, W, -r, Image, 0, e - 2 * r - 1, W, r);
    Blt(Screen, 0, e, W, Y, Image, 0, e);
    ShadeRows(Screen, kRollShade, e - r, r);
}
SLIDORA_REGISTER_EFFECT(32, UnrollFromBottom);

// Styles 33 and 34 carry the names of 18 and 25 but are the vertical build-ups.
void BuildUpFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // With H = 100 the slice is the 10 rows from Y on, stretched down to the bottom edge. Past Y =
    // 90 it shrinks to the H - Y rows left, so it does not read below the picture.
    Blt(Screen, 0, 0, W, Y, Image, 0, 0);
    Str(Screen, 0, Y, W, H - Y, Image, 0, Y, W, std::min(H - Y, H / 10));
}
SLIDORA_REGISTER_EFFECT(33, BuildUpFromBottom);

void BuildUpFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, H - Y, W, Y, Image, 0, H - Y);
    // The slice ends at H - Y, where the revealed rows begin: H = 100 and Y = 30 give s = 60, and
    // rows 60 to 69 cover rows 0 to 69. The limit of 0 keeps s from going negative in the last
    // tenth.
    const int s = std::max(H - Y - H / 10, 0);
    Str(Screen, 0, 0, W, H - Y, Image, 0, s, W, H - Y - s);
}
SLIDORA_REGISTER_EFFECT(34, BuildUpFromTop);

// ---- corners -----------------------------------------------------------------------------------

void ExpandFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The four corner expands squeeze the whole picture into X by Y pixels and differ in the
    // destination offset: W - X or H - Y pins the right or bottom edge, and 0 pins the left or top
    // one.
    Str(Screen, W - X, H - Y, X, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(35, ExpandFromBottomRight);

void ExpandFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, W - X, 0, X, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(36, ExpandFromTopRight);

void ExpandFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, 0, X, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(37, ExpandFromTopLeft);

void ExpandFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, H - Y, X, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(38, ExpandFromBottomLeft);

// The corner slides move the full-size picture along the diagonal, with X and Y advancing
// together, and rely on Blt to clip in both directions.
void SlideInFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, H - Y, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(39, SlideInFromBottomRight);

void SlideInFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, Y - H, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(40, SlideInFromTopRight);

// Both offsets are negative until the end, so the picture's bottom right corner is what appears
// first.
void SlideInFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, X - W, Y - H, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(41, SlideInFromTopLeft);

void SlideInFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, X - W, H - Y, W, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(42, SlideInFromBottomLeft);

// The corner reveals uncover an X by Y rectangle in place, so any offset used for the destination
// must be repeated for the source.
void RevealFromTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, 0, X, Y, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(43, RevealFromTopLeft);

void RevealFromBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, H - Y, X, Y, Image, 0, H - Y);
}
SLIDORA_REGISTER_EFFECT(44, RevealFromBottomLeft);

void RevealFromBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, H - Y, X, Y, Image, W - X, H - Y);
}
SLIDORA_REGISTER_EFFECT(45, RevealFromBottomRight);

void RevealFromTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, W - X, 0, X, Y, Image, W - X, 0);
}
SLIDORA_REGISTER_EFFECT(46, RevealFromTopRight);

// With W = 200, H = 100, X = 100 and Y = 50, the picture's top left 100 by 50 pixels are stretched
// to 300 by 150, three times per axis, and clipped at the right and bottom.
void AppearAndContractToTopLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, 0, 0, 2 * W - X, 2 * H - Y, Image, 0, 0, X, Y);
}
SLIDORA_REGISTER_EFFECT(47, AppearAndContractToTopLeft);

// Y - H as the top puts the destination's lower end at H, so the bottom left corner stays fixed
// while the excess leaves at the top and right.
void AppearAndContractToBottomLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                   int Progress) {
    Str(Screen, 0, Y - H, 2 * W - X, 2 * H - Y, Image, 0, H - Y, X, Y);
}
SLIDORA_REGISTER_EFFECT(48, AppearAndContractToBottomLeft);

// Both axes use the offset that pins the far edge, so the excess leaves at the top and left.
void AppearAndContractToBottomRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y,
                                    int Progress) {
    Str(Screen, X - W, Y - H, 2 * W - X, 2 * H - Y, Image, W - X, H - Y, X, Y);
}
SLIDORA_REGISTER_EFFECT(49, AppearAndContractToBottomRight);

void AppearAndContractToTopRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, X - W, 0, 2 * W - X, 2 * H - Y, Image, W - X, 0, X, Y);
}
SLIDORA_REGISTER_EFFECT(50, AppearAndContractToTopRight);

// ---- centre and quarters -----------------------------------------------------------------------

void AppearAndContractToMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The excess is spread over all four sides: W = 200 and X = 100 stretch picture columns 50 to
    // 149 over -100 to 299, which keeps the centre in place.
    Str(Screen, X - W, Y - H, 3 * W - 2 * X, 3 * H - 2 * Y, Image, (W - X) / 2, (H - Y) / 2, X, Y);
}
SLIDORA_REGISTER_EFFECT(51, AppearAndContractToMiddle);

void ExpandOutFromCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Str(Screen, (W - X) / 2, (H - Y) / 2, X, Y, Image, 0, 0, W, H);
}
SLIDORA_REGISTER_EFFECT(52, ExpandOutFromCentre);

// The offsets a and b serve both source and destination, which makes this a window opening over a
// still picture and not a growing one.
void RevealOutFromCentre(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int a = (W - X) / 2;
    const int b = (H - Y) / 2;
    Blt(Screen, a, b, X, Y, Image, a, b);
}
SLIDORA_REGISTER_EFFECT(53, RevealOutFromCentre);

// The rectangles measure at most half the screen per axis, so they do not overlap and their order
// is free.
void QuartersRevealInToMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int w = X / 2;
    const int h = Y / 2;
    Blt(Screen, 0, 0, w, h, Image, 0, 0);
    Blt(Screen, 0, H - h, w, h, Image, 0, H - h);
    Blt(Screen, W - w, H - h, w, h, Image, W - w, H - h);
    Blt(Screen, W - w, 0, w, h, Image, W - w, 0);
}
SLIDORA_REGISTER_EFFECT(55, QuartersRevealInToMiddle);

// Compared with the previous effect, a whole quarter of the picture is squeezed into each corner,
// not just its outermost part.
void QuartersExpandToMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int w = X / 2;
    const int h = Y / 2;
    const int q = W / 2;
    const int p = H / 2;
    Str(Screen, 0, 0, w, h, Image, 0, 0, q, p);
    Str(Screen, 0, H - h, w, h, Image, 0, p, q, p);
    Str(Screen, W - w, H - h, w, h, Image, q, p, q, p);
    Str(Screen, W - w, 0, w, h, Image, q, 0, q, p);
}
SLIDORA_REGISTER_EFFECT(56, QuartersExpandToMiddle);

// The quarters enter like a pinwheel: top left from the left, top right from above, bottom right
// from the right and bottom left from below. As X / 2 is at most q and Y / 2 at most p, no quarter
// crosses into another's area on the way.
void QuartersSlideInToMiddle(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    const int q = W / 2;
    const int p = H / 2;
    Blt(Screen, X / 2 - q, 0, q, p, Image, 0, 0);
    Blt(Screen, q, Y / 2 - p, q, p, Image, q, 0);
    Blt(Screen, W - X / 2, p, q, p, Image, q, p);
    Blt(Screen, 0, H - Y / 2, q, p, Image, 0, p);
}
SLIDORA_REGISTER_EFFECT(57, QuartersSlideInToMiddle);

// ---- pushes: the starting frame moves (or is squeezed) out as the new picture comes in ---------

void PushRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The move has to come first, because the copy after it overwrites columns 0 to X - 1, which
    // the move still reads. X is the total distance, so Screen must hold the starting frame at
    // each call; moving an already moved frame would add up the shifts.
    Smove(Screen, X, 0, W - X, H, 0, 0);
    Blt(Screen, 0, 0, X, H, Image, W - X, 0);
}
SLIDORA_REGISTER_EFFECT(129, PushRight);

// The old frame loses its first X columns on the left, and the new picture follows with its own
// left edge at W - X, so the two stay joined.
void PushLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, 0, W - X, H, X, 0);
    Blt(Screen, W - X, 0, X, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(130, PushLeft);

// The full starting frame stays visible, narrowed to W - X columns, whereas PushRight lets part of
// it leave the screen. The new picture itself slides in at true size.
void PushAndSqueezeRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Sstr(Screen, X, 0, W - X, H, 0, 0, W, H);
    Blt(Screen, 0, 0, X, H, Image, W - X, 0);
}
SLIDORA_REGISTER_EFFECT(131, PushAndSqueezeRight);

void PushAndSqueezeLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Sstr(Screen, 0, 0, W - X, H, 0, 0, W, H);
    Blt(Screen, W - X, 0, X, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(132, PushAndSqueezeLeft);

// The new picture's bottom Y rows come in above the old frame, so its lower edge touches the old
// top edge as both move down.
void PushDown(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, Y, W, H - Y, 0, 0);
    Blt(Screen, 0, 0, W, Y, Image, 0, H - Y);
}
SLIDORA_REGISTER_EFFECT(133, PushDown);

// Rows Y and below move to the top before the freed Y rows at the bottom are filled with the start
// of the new picture.
void PushUp(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, 0, W, H - Y, 0, Y);
    Blt(Screen, 0, H - Y, W, Y, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(134, PushUp);

// The squeeze reads all H rows, including those the new picture then covers, so it has to run
// first.
void PushAndSqeezeDown(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Sstr(Screen, 0, Y, W, H - Y, 0, 0, W, H);
    Blt(Screen, 0, 0, W, Y, Image, 0, H - Y);
}
SLIDORA_REGISTER_EFFECT(135, PushAndSqeezeDown);

void PushAndSqeezeUp(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Sstr(Screen, 0, 0, W, H - Y, 0, 0, W, H);
    Blt(Screen, 0, H - Y, W, Y, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(136, PushAndSqeezeUp);

// ---- slide-outs: the starting frame moves out over the new picture, which stays in place -------

void SlideOutFromRight(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    // The difference from PushRight is the source column 0 in place of W - X: the new picture is
    // uncovered where it stands, not carried along. The order matters for the same reason.
    Smove(Screen, X, 0, W - X, H, 0, 0);
    Blt(Screen, 0, 0, X, H, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(173, SlideOutFromRight);

// The freed columns at the right are filled from the same columns of the picture, hence W - X on
// both sides of the copy.
void SlideOutFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, 0, W - X, H, X, 0);
    Blt(Screen, W - X, 0, X, H, Image, W - X, 0);
}
SLIDORA_REGISTER_EFFECT(174, SlideOutFromLeft);

void SlideOutFromBottom(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, Y, W, H - Y, 0, 0);
    Blt(Screen, 0, 0, W, Y, Image, 0, 0);
}
SLIDORA_REGISTER_EFFECT(175, SlideOutFromBottom);

// The old frame leaves upward, and rows H - Y and below are filled in place once the move has read
// them.
void SlideOutFromTop(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Smove(Screen, 0, 0, W, H - Y, 0, Y);
    Blt(Screen, 0, H - Y, W, Y, Image, 0, H - Y);
}
SLIDORA_REGISTER_EFFECT(176, SlideOutFromTop);

}  // namespace slidora
