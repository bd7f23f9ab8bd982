#pragma once
// The statistics windows, added to the start-up registry by name.

namespace lx::forms {
class WindowRegistry;
}

namespace lx::stats {

void registerWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::stats
