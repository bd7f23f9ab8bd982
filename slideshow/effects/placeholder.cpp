// The effect drawn for styles whose procedure is not registered: the new picture is revealed from
// the left edge (a plain wipe), so a transition still shows progress and ends on the new picture.
#include "slideshow/core/blit.h"
#include "slideshow/core/effects.h"

namespace slidora {
namespace {

void PlaceholderEffect(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    Blt(Screen, 0, 0, X, H, Image, 0, 0);
}

[[maybe_unused]] const bool registered = (RegisterFallbackEffect(&PlaceholderEffect), true);

}  // namespace
}  // namespace slidora
