// The transition effect table.
//
// HOW AN EFFECT IS WRITTEN
//
//   An effect draws one frame of a transition:
//
//     void UnrollFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress);
//
//   * Screen holds the starting frame on entry; Image is the new picture. Both are W x H, 32 bits per
//     pixel (blue, green, red, unused), rows stored bottom row first (bitmap32.h).
//   * Progress (P) is 1 ... 99; the engine draws 0 and 100 itself. X and Y are the progress in pixels:
//     the longer side is exact (X = MulDiv(W, P, 100), Y = MulDiv(X, H, W) when W >= H, else the
//     other way round).
//   * Draw with Blt / Str / ClipAndCopy (blit.h), the regions of region.h and the shared routines of
//     fxhelpers.h, or with the pixels directly (ScanLine / Bits). Keep no state between frames.
//   * Seeded randomness: TRandomGen rng(Image.Handle()); then rng.Random(n). Unseeded randomness
//     (ragged shreds, speckles) uses the process-wide Random(n) (numerics.h).
//   * Leave Screen without a clip region (use ClipScope or ClipAndCopy).
//
// HOW AN EFFECT IS REGISTERED
//
//   The procedures are declared, all 176 of them, in effect_procs.h (names from effect_list.h).
//   Define the procedure in its file under slideshow/effects/ (namespace slidora) and register it
//   once at namespace scope with its style number:
//
//     #include "slideshow/core/effect_procs.h"
//     namespace slidora {
//     void UnrollFromLeft(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int P) { ... }
//     SLIDORA_REGISTER_EFFECT(14, UnrollFromLeft);
//     }
//
//   Every file of slideshow/effects/ is compiled into the object library slidora_effects, which the
//   program, the tests and the benchmark link whole, so the registrations always run. A style that
//   nobody registered draws with the placeholder effect. TransitionEffects[n - 1].Proc always calls
//   whatever is registered for style n.
#pragma once

#include "slideshow/core/bitmap32.h"

namespace slidora {

using TEffectProc = void (*)(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress);

struct TEffect {
    const char* Name;
    TEffectProc Proc;
};

constexpr int kEffectCount = 176;

// Entry n - 1 is style n.
extern const TEffect TransitionEffects[kEffectCount];

// Registry behind the table.
bool RegisterEffect(int style, TEffectProc proc);  // returns true; style 1 ... 176
void RegisterFallbackEffect(TEffectProc proc);     // drawn for styles nobody registered
bool IsEffectRegistered(int style);                // a real procedure (not the placeholder)
TEffectProc RegisteredEffect(int style);           // the procedure or the fallback (may be null)

// Style number (1 ... 176) of a name, compared without regard to letter case, first match in table
// order; 0 for "Custom"; -1 when unknown.
int StyleFromName(const QString& name);

// X and Y for progress P on a W x H view, as the engine hands them to an effect: the longer side is
// exact, the other follows it.
void ProgressExtent(int W, int H, int P, int& X, int& Y);

}  // namespace slidora

#define SLIDORA_CONCAT_IMPL(a, b) a##b
#define SLIDORA_CONCAT(a, b) SLIDORA_CONCAT_IMPL(a, b)
#define SLIDORA_REGISTER_EFFECT(style, proc)                                                                           \
    [[maybe_unused]] static const bool SLIDORA_CONCAT(slidora_registered_, __LINE__) =                                 \
        ::slidora::RegisterEffect((style), static_cast<::slidora::TEffectProc>(&(proc)))
