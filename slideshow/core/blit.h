// Block and stretch copies between 32-bit work bitmaps (the effects' Blt, Str, Smove and Sstr).
//
//   Blt(Screen, dx, dy, w, h, Image, sx, sy)
//       copies the w x h block of Image at (sx, sy) to (dx, dy) on Screen.
//   Str(Screen, dx, dy, dw, dh, Image, sx, sy, sw, sh)
//       copies the source rectangle (sx, sy, sw, sh) into the destination rectangle (dx, dy, dw, dh),
//       scaling with nearest-pixel sampling. A negative dw (dh) mirrors across that axis: the
//       destination then covers dx + dw + 1 ... dx, and its column dx receives the source's first
//       column. A negative sw (sh) likewise takes the source from sx + sw + 1 ... sx, reversed.
//   Screen moves and stretches (Smove, Sstr) are the same calls with Screen as source and destination;
//   they behave as if the source were read completely before anything is written.
//
// Sampling rule (ours, fixed): destination pixel i (0-based, counted from the destination's start
// edge) takes source pixel j = floor((2i + 1) * |sw| / (2 * |dw|)) counted from the source's start
// edge, i.e. the source pixel under the destination pixel's centre. Same rule for rows.
//
// Everything is in top-down coordinates. Parts outside either bitmap are simply not drawn, and only
// pixels inside the destination's clip region (if it has one) are written.
#pragma once

#include "slideshow/core/bitmap32.h"
#include "slideshow/core/region.h"

namespace slidora {

void Blt(TBitmap32& dst, int dx, int dy, int w, int h, const TBitmap32& src, int sx, int sy);
void Str(TBitmap32& dst, int dx, int dy, int dw, int dh, const TBitmap32& src, int sx, int sy, int sw, int sh);

// The clip-and-copy pattern: the whole of Image (0, 0, W, H) is copied onto Screen inside `region`
// only (intersected with Screen's own clip, if any). The bitmap's clip is left as it was.
void ClipAndCopy(TBitmap32& Screen, const TBitmap32& Image, const TRegion& region);

}  // namespace slidora
