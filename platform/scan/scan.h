#pragma once
// Scanners through SANE: the device list, a device's colour modes and resolutions, and one scan into a
// QImage. Knows nothing of the catalogue.
//
// Every call initialises SANE, does its work and exits SANE again (whatever happens, what was opened is
// cancelled, closed and exited); calls are serialised, so a scan may run on a worker thread while the
// GUI thread waits for it.

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace lx::scan {

struct Device {
    QString name;    // what sane_open takes
    QString vendor;  // e.g. "Noname"
    QString model;   // e.g. "frontend-tester"
    QString type;
    // "vendor model (name)", for a list shown to the user
    QString text() const;
};

struct Status {
    enum Kind { Ok, Cancelled, Failed };
    Kind kind = Ok;
    int saneStatus = 0;  // SANE_Status of the failure (0 when none)
    QString message;     // Hungarian text of the failure (empty when none)
    bool ok() const { return kind == Ok; }
};

// The devices SANE finds (copied before SANE exits). A failure of SANE itself fills `status`.
std::vector<Device> listDevices(Status* status = nullptr);

struct DeviceOptions {
    QStringList modes;             // the values of the device's "mode" option (e.g. "Gray", "Color")
    QString currentMode;           // its value when the device is opened
    std::vector<int> resolutions;  // dpi values the device takes (its list, or steps inside its range)
    int currentResolution = 0;
    bool hasPreview = false;  // the device has a "preview" option
};
DeviceOptions deviceOptions(const QString& device, Status* status = nullptr);

struct ScanRequest {
    QString device;
    QString mode;          // empty: the device's own
    int resolution = 0;    // 0: the device's own
    bool preview = false;  // sets the device's "preview" option where it has one
    // Further options by name and value text ("depth" "16", "test-picture" "Solid white"); an option
    // the device lacks or refuses fails the scan.
    std::vector<std::pair<QString, QString>> options;
};

struct ScanResult {
    Status status;
    QImage image;  // Grayscale8 for grey scans (1-bit: 1 = black), RGB32 for colour; 16-bit reduced to 8
};

// Bytes read so far and the bytes expected (-1 when the device does not know).
using Progress = std::function<void(qint64 done, qint64 total)>;

// One scan. `cancel`, when set from another thread, stops it between reads (the result is Cancelled).
ScanResult scanImage(const ScanRequest& request, const std::atomic<bool>* cancel = nullptr,
                     const Progress& progress = {});

// Hungarian text of a SANE status code.
QString statusText(int saneStatus);

// The largest picture a scan may deliver, in bytes of its raw data.
inline constexpr qint64 kMaxScanBytes = qint64(1) << 30;

}  // namespace lx::scan
