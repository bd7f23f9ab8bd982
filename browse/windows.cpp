/*
 * Registers seven browsing window types, each under its own class name as text, then passes the
 * same registry on so that the photo search windows join it.
 */
#include "browse/windows.h"

#include "browse/detailfilter.h"
#include "browse/gallery.h"
#include "browse/generalfilter.h"
#include "browse/photosearches.h"
#include "browse/printdialog.h"
#include "browse/recordview.h"
#include "browse/sortorder.h"
#include "browse/tableview.h"
#include "forms/windowregistry.h"

namespace lx::browse {

void registerWindows(lx::forms::WindowRegistry& registry) {
    // The key is plain text that the compiler does not compare with the type, so renaming a window
    // means changing both.
    registry.add<TForm122>(QStringLiteral("TForm122"));
    registry.add<TForm130>(QStringLiteral("TForm130"));
    registry.add<TForm131>(QStringLiteral("TForm131"));
    registry.add<TForm138>(QStringLiteral("TForm138"));
    registry.add<TForm139>(QStringLiteral("TForm139"));
    registry.add<TForm140>(QStringLiteral("TForm140"));
    registry.add<TForm141>(QStringLiteral("TForm141"));
    registerPhotoSearchWindows(registry);
}

}  // namespace lx::browse
