#pragma once
// The machine facts of the about window, gathered on Linux: operating system name and version,
// processor model and revision, processor clock, physical memory and memory load. The texts the
// facts come from are read in one place (readMachineTexts), so the formatting is checked on fixed
// texts.

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace lx::app {

// The system texts the facts are taken from.
struct MachineTexts {
    QString osRelease;      // /etc/os-release
    QString kernelName;     // uname: "Linux"
    QString kernelRelease;  // uname: "6.1.0-18-amd64"
    QString machine;        // uname: "x86_64"
    QString cpuinfo;        // /proc/cpuinfo
    QString meminfo;        // /proc/meminfo
    QString cpufreqKHz;     // /sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq (may be empty)
};
MachineTexts readMachineTexts();

// The five value texts of the window.
struct AboutFacts {
    QString os;         // "Debian GNU/Linux 12  (6.1.0-18-amd64)"
    QString processor;  // "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz  Rev. 10"
    QString clock;      // "1800,00 MHz"
    QString memory;     // "16 314 624 KB"
    QString load;       // "37 %"
};

// The facts from the texts; `measuredMHz` is the time-stamp counter's rate, or none when the
// processor has no counter (the clock is then the one the system reports).
AboutFacts aboutFacts(const MachineTexts& m, std::optional<double> measuredMHz);

// Whether the processor has a time-stamp counter this program can read.
bool hasTimeStampCounter(const MachineTexts& m);
// The counter's rate in MHz from two readings and the time measured between them (the whole 64-bit
// difference).
double counterMHz(std::uint64_t before, std::uint64_t after, std::chrono::nanoseconds elapsed);
// Measures the counter over about `span` at the thread's normal priority; none without a counter.
std::optional<double> measureCounterMHz(const MachineTexts& m,
                                        std::chrono::milliseconds span = std::chrono::milliseconds(500));

// The facts of the running machine (measures the clock).
AboutFacts currentAboutFacts();

}  // namespace lx::app
