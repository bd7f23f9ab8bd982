#include "browse/windows.h"

#include "browse/tableview.h"
#include "forms/windowregistry.h"

namespace lx::browse {

void registerWindows(lx::forms::WindowRegistry& registry) { registry.add<TForm130>(QStringLiteral("TForm130")); }

}  // namespace lx::browse
