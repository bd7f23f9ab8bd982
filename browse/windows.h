#pragma once

namespace lx::forms {
class WindowRegistry;
}

namespace lx::browse {
// Adds the photo browsing windows to the registry.
void registerWindows(lx::forms::WindowRegistry& registry);
}  // namespace lx::browse
