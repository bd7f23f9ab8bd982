/*
 * Maps style numbers to effect procedures and style names to numbers. Registration fills a
 * registry; each table entry holds a Dispatch instance that asks RegisteredEffect at call time, so
 * the constant table picks up whatever is registered by then. A style with neither a procedure nor
 * a fallback draws nothing.
 */
#include "slideshow/core/effects.h"
#include "slideshow/core/effect_list.h"
#include "slideshow/core/numerics.h"

#include <QString>

namespace slidora {

namespace {

struct Registry {
    TEffectProc procs[kEffectCount] = {};
    TEffectProc fallback = nullptr;
};

// Filled by static registrations before main(); read-only afterwards.
Registry& TheRegistry() {
    // Built on the first call, so registrations that run during static initialization of other
    // files find it ready.
    static Registry r;
    return r;
}

template <int Style>
void Dispatch(TBitmap32& Screen, const TBitmap32& Image, int W, int H, int X, int Y, int Progress) {
    if (TEffectProc p = RegisteredEffect(Style)) p(Screen, Image, W, H, X, Y, Progress);
}

}  // namespace

bool RegisterEffect(int style, TEffectProc proc) {
    if (style >= 1 && style <= kEffectCount) TheRegistry().procs[style - 1] = proc;
    return true;
}

void RegisterFallbackEffect(TEffectProc proc) { TheRegistry().fallback = proc; }

bool IsEffectRegistered(int style) {
    return style >= 1 && style <= kEffectCount && TheRegistry().procs[style - 1] != nullptr;
}

TEffectProc RegisteredEffect(int style) {
    if (style < 1 || style > kEffectCount) return nullptr;
    const Registry& r = TheRegistry();
    return r.procs[style - 1] ? r.procs[style - 1] : r.fallback;
}

const TEffect TransitionEffects[kEffectCount] = {
#define SLIDORA_EFFECT(style, proc, name, file) {name, &Dispatch<style>},
    SLIDORA_EFFECT_LIST
#undef SLIDORA_EFFECT
};

int StyleFromName(const QString& name) {
    if (name.compare(QStringLiteral("Custom"), Qt::CaseInsensitive) == 0) return 0;
    for (int i = 0; i < kEffectCount; ++i)
        if (name.compare(QString::fromLatin1(TransitionEffects[i].Name), Qt::CaseInsensitive) == 0) return i + 1;
    return -1;
}

void ProgressExtent(int W, int H, int P, int& X, int& Y) {
    if (H > W) {
        Y = MulDiv(H, P, 100);
        X = MulDiv(Y, W, H);
    } else {
        // The second side follows the rounded first one: 1920 x 1080 at P = 33 gives X = 634 and Y
        // = 357, not the 356 of MulDiv(1080, 33, 100).
        X = MulDiv(W, P, 100);
        Y = MulDiv(X, H, W);
    }
}

}  // namespace slidora
