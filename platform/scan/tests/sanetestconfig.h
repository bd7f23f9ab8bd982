#pragma once
// A SANE configuration folder for tests: SANE_CONFIG_DIR (no trailing colon, so no other folder is
// searched) points at a folder of this process whose dll.conf names only the `test` backend, beside a
// test.conf with that backend's defaults (two devices, 50 dpi, 80 x 100 mm).

#include <QString>

namespace lx::scan::testing {

// Makes the folder once per process and sets SANE_CONFIG_DIR; `withTestBackend` false writes an empty
// dll.conf (no scanner at all). `picture` and `readStatus` are the test backend's defaults of its
// "test-picture" and "read-return-value" options; `slow` makes the scan 1200 dpi delivered 20 bytes a
// read, so that it lasts long enough (seconds) to be cancelled. Call before any SANE call of the test.
QString useSaneTestConfig(bool withTestBackend = true, const QString& picture = QStringLiteral("Solid black"),
                          const QString& readStatus = QStringLiteral("Default"), bool slow = false);

}  // namespace lx::scan::testing
