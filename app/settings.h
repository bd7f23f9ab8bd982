#pragma once
// Settings of the program that are not stored in a table: the maker's addresses shown on the main
// window and in the about window, and the system-information tool that the about window starts.

#include <QString>

namespace lx::app {

struct Settings {
    QString makerEmail = QStringLiteral("lumidex@example.org");
    QString webAddress = QStringLiteral("https://example.org/lumidex");
    // The system-information program started by "MS Infó" (a name found on PATH or a full path).
    // Empty: none is configured and the button is disabled.
    QString systemInfoTool;
};

// The program's settings (tests may change them).
Settings& settings();

}  // namespace lx::app
