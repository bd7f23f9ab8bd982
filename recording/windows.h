#pragma once
// The photo recording windows in the start-up registry.

namespace lx::forms {
class WindowRegistry;
}

namespace lx::recording {
void registerWindows(lx::forms::WindowRegistry& registry);
}
