#include "catalog/windows.h"

#include "forms/windowregistry.h"

namespace lx::catalog {

void registerWindows(lx::forms::WindowRegistry& registry) {
    (void)registry;
}

}  // namespace lx::catalog
