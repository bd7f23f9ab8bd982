/*
 * Pins the effect table's names, checks the lookup from name to style number, and runs each effect
 * procedure once at half progress. Style numbers are one higher than table indexes, with 0 for the
 * custom style and -1 for an unknown name.
 */
#include <gtest/gtest.h>

#include <set>

#include "slideshow/core/effect_procs.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

using namespace slidora;

TEST(EffectTable, NamesInOrderWithTheirQuirks) {
    // The misspelt names are expected exactly as they stand, so correcting one in the table fails
    // here.
    EXPECT_STREQ(TransitionEffects[0].Name, "Expand from right");
    EXPECT_STREQ(TransitionEffects[50].Name, "Appear and Contract to middle");
    EXPECT_STREQ(TransitionEffects[75].Name, "Unven shred from bottom");
    EXPECT_STREQ(TransitionEffects[134].Name, "Push and sqeeze down");
    EXPECT_STREQ(TransitionEffects[145].Name, "Rectangles apear from left and disapear to right");
    EXPECT_STREQ(TransitionEffects[175].Name, "Slide out from top");
    // 33 and 34 repeat the names of 18 and 25 but draw with procedures of their own.
    EXPECT_STREQ(TransitionEffects[32].Name, TransitionEffects[17].Name);
    EXPECT_STREQ(TransitionEffects[33].Name, TransitionEffects[24].Name);
    std::set<std::string> names;
    std::set<TEffectProc> procs;
    for (const TEffect& e : TransitionEffects) {
        names.insert(e.Name);
        procs.insert(e.Proc);
        EXPECT_NE(e.Proc, nullptr);
    }
    // Two repeated names leave 174 distinct ones beside 176 distinct procedures, so a further
    // duplicate or a shared procedure fails.
    EXPECT_EQ(names.size(), 174u);
    EXPECT_EQ(procs.size(), 176u);
}

TEST(EffectTable, StyleFromName) {
    EXPECT_EQ(StyleFromName("expand FROM right"), 1);
    EXPECT_EQ(StyleFromName("CUSTOM"), 0);
    // A repeated name resolves to its first entry: 18 rather than 33, and 25 rather than 34 on the
    // next line.
    EXPECT_EQ(StyleFromName("Expand from bottom"), 18);
    EXPECT_EQ(StyleFromName("Expand in from top"), 25);
    EXPECT_EQ(StyleFromName("Slide out from top"), 176);
    EXPECT_EQ(StyleFromName("no such effect"), -1);
    EXPECT_EQ(StyleFromName(""), -1);
}

TEST(EffectTable, EveryStyleDrawsSomethingMidway) {
    // Whatever is registered (a real effect or the placeholder), a frame at P = 50 changes the
    // screen for every style, stays inside the bitmaps and leaves no clip behind.
    const int W = 64, H = 48;
    // A white picture over a zeroed screen makes a copied pixel show up as non-zero.
    TBitmap32 img(W, H, PixelFromRgb(255, 255, 255));
    for (int i = 0; i < kEffectCount; ++i) {
        TBitmap32 scr(W, H, 0);
        // The two progress arguments are 64 * 50 / 100 = 32 across and 32 * 48 / 64 = 24 down.
        TransitionEffects[i].Proc(scr, img, W, H, MulDiv(W, 50, 100), MulDiv(MulDiv(W, 50, 100), H, W), 50);
        EXPECT_EQ(scr.ClipRegion(), nullptr) << TransitionEffects[i].Name;
        bool changed = false;
        for (int k = 0; k < W * H && !changed; ++k) changed = scr.Bits()[k] != 0;
        EXPECT_TRUE(changed) << i + 1 << " " << TransitionEffects[i].Name;
    }
}
