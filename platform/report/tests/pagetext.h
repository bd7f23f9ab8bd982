#pragma once
// Reading a laid-out page back in the report tests.

#include "platform/report/pagemodel.h"

#include <QString>
#include <QtGlobal>

namespace lx::report::test {

// The text printed right of `caption` on its line (the caption's value, the nearest one), or a marker
// when the caption or the value is not on the page.
inline QString beside(const Page& p, const QString& caption) {
    const PageItem* cap = nullptr;
    for (const PageItem& it : p.items)
        if (it.kind == PageItem::Kind::Text && it.text == caption) {
            cap = &it;
            break;
        }
    if (!cap) return QStringLiteral("<no caption>");
    const PageItem* best = nullptr;
    for (const PageItem& it : p.items)
        if (it.kind == PageItem::Kind::Text && &it != cap && qAbs(it.rect.top() - cap->rect.top()) < 0.01
            && it.rect.left() > cap->rect.left() && (!best || it.rect.left() < best->rect.left()))
            best = &it;
    return best ? best->text : QStringLiteral("<no value>");
}

}  // namespace lx::report::test
