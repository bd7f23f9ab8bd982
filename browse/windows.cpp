#include "browse/windows.h"

#include "browse/gallery.h"
#include "browse/printdialog.h"
#include "browse/recordview.h"
#include "browse/tableview.h"
#include "forms/windowregistry.h"

namespace lx::browse {

void registerWindows(lx::forms::WindowRegistry& registry) {
    registry.add<TForm122>(QStringLiteral("TForm122"));
    registry.add<TForm130>(QStringLiteral("TForm130"));
    registry.add<TForm131>(QStringLiteral("TForm131"));
    registry.add<TForm138>(QStringLiteral("TForm138"));
}

}  // namespace lx::browse
