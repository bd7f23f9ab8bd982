#pragma once
// The windows of the catalogue's own data (albums, code tables and their hub), added to the start-up
// registry by name.

namespace lx::forms {
class WindowRegistry;
}

namespace lx::catalog {

void registerWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::catalog
