#pragma once
// The windows of the catalogue's own records (albums, code tables, the master-data hub), added to
// the start-up registry by name.

namespace lx::forms {
class WindowRegistry;
}

namespace lx::catalog {

void registerWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::catalog
