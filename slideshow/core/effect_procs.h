// Declarations of the 176 effect procedures (one per style; see effect_list.h for the numbers and
// names, effects.h for how to write and register one).
#pragma once

#include "slideshow/core/effect_list.h"
#include "slideshow/core/effects.h"

namespace slidora {

#define SLIDORA_EFFECT(style, proc, name, file)                                                                        \
    void proc(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress);
SLIDORA_EFFECT_LIST
#undef SLIDORA_EFFECT

}  // namespace slidora
