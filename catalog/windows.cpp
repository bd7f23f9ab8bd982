#include "catalog/windows.h"

#include "catalog/albumwindows.h"
#include "catalog/codetablewindows.h"
#include "catalog/hub.h"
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
    // code tables
    registry.add<TForm3>(QStringLiteral("TForm3"));
    registry.add<TForm4>(QStringLiteral("TForm4"));
    registry.add<TForm5>(QStringLiteral("TForm5"));
    registry.add<TForm6>(QStringLiteral("TForm6"));
    registry.add<TForm7>(QStringLiteral("TForm7"));
    registry.add<TForm8>(QStringLiteral("TForm8"));
    registry.add<TForm9>(QStringLiteral("TForm9"));
    registry.add<TForm10>(QStringLiteral("TForm10"));
    registry.add<TForm12>(QStringLiteral("TForm12"));
    registry.add<TForm46>(QStringLiteral("TForm46"));
    // master-data hub
    registry.add<TForm195>(QStringLiteral("TForm195"));
}

}  // namespace lx::catalog
