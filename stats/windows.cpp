/*
 * Fills the window registry with a named way to build each statistics window. Windows that differ
 * only by their kind get one entry for each element of the kind lists, and three further classes
 * are registered directly. Nothing is built here: the functions handed over create a window when
 * they are called with a context.
 */
#include "stats/windows.h"

#include "forms/windowregistry.h"
#include "stats/statwindows.h"

namespace lx::stats {

void registerWindows(lx::forms::WindowRegistry& registry) {
    for (const DistributionKind& kind : distributionKinds()) {
        // The function runs later, so it keeps a pointer to the list's own element. The lists must
        // therefore outlive the registry entries and must not be rebuilt or moved; the same holds
        // for the two loops below.
        const DistributionKind* k = &kind;
        registry.add(QString::fromLatin1(kind.name), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new DistributionWindow(c.data, c.mainWindow, *k);
        });
    }
    for (const RangeKind& kind : rangeKinds()) {
        const RangeKind* k = &kind;
        registry.add(QString::fromLatin1(kind.name), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new RangeWindow(c.data, c.mainWindow, *k);
        });
    }
    for (const DetailKind& kind : detailKinds()) {
        const DetailKind* k = &kind;
        registry.add(QString::fromLatin1(kind.name), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new DetailWindow(c.data, c.mainWindow, *k);
        });
    }
    registry.add<TForm172>(QStringLiteral("TForm172"));
    registry.add<TForm176>(QStringLiteral("TForm176"));
    registry.add<TForm155>(QStringLiteral("TForm155"));
}

}  // namespace lx::stats
