#pragma once
// The windows of the equipment and organiser records, added to the start-up registry by name.

namespace lx::forms {
class WindowRegistry;
}

namespace lx::records {

void registerWindows(lx::forms::WindowRegistry& registry);
// The scanner window TForm900 (records/scannerwindow.cpp).
void registerScannerWindow(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
