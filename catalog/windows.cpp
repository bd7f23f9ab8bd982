#include "catalog/windows.h"

#include "catalog/albumwindows.h"
#include "forms/windowregistry.h"

namespace lx::catalog {

void registerWindows(lx::forms::WindowRegistry& registry) {
    // albums
    registry.add<TForm47>(QStringLiteral("TForm47"));
    registry.add<TForm48>(QStringLiteral("TForm48"));
    registry.add<TForm49>(QStringLiteral("TForm49"));
    registry.add<TForm50>(QStringLiteral("TForm50"));
    registry.add<TForm51>(QStringLiteral("TForm51"));
    registry.add<TForm52>(QStringLiteral("TForm52"));
    registry.add<TForm85>(QStringLiteral("TForm85"));
    registry.add<TForm118>(QStringLiteral("TForm118"));
    registry.add<TForm120>(QStringLiteral("TForm120"));
    registry.add<TForm121>(QStringLiteral("TForm121"));
}

}  // namespace lx::catalog
