#include "records/windows.h"

#include "forms/windowregistry.h"

namespace lx::records {

void registerWindows(lx::forms::WindowRegistry& registry) {
    (void)registry;
}

}  // namespace lx::records
