/*
 * Turns system texts into the display strings of the about window. readMachineTexts does the file
 * and uname reading, aboutFacts only parses and formats what it is given, and currentAboutFacts
 * joins the two with a clock measurement. Missing input is not an error: an unreadable file
 * becomes an empty text, a lookup in it finds nothing, and the fact falls back to another source
 * or stays empty.
 */
#include "app/aboutfacts.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <thread>

#include <sys/utsname.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// Set only on x86 builds; elsewhere hasTimeStampCounter is false and the reported clock is used.
#define LX_HAVE_RDTSC 1
#endif

#include "common/hufmt.h"

namespace lx::app {

namespace {
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// KEY=value lines of os-release; the value may be quoted.
QString osReleaseValue(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        // The '=' belongs to the match, so a search for VERSION would not stop at VERSION_ID=12.
        if (!l.startsWith(key + QLatin1Char('='))) continue;
        QString v = l.mid(key.size() + 1);
        // The length test keeps a lone quote character from counting as both opening and closing
        // quote.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front()) {
            const bool doubleQuoted = v.front() == QLatin1Char('"');
            v = v.mid(1, v.size() - 2);
            // Backslash escapes are undone in double quotes only; in single quotes a backslash is
            // an ordinary character.
            if (doubleQuoted) v.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        }
        return v;
    }
    return {};
}

// "key : value" of the first processor's block of /proc/cpuinfo (the first key of that name).
QString cpuValue(const QString& cpuinfo, const QString& key) {
    for (const QString& line : cpuinfo.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        // The whole key is compared, with case: "cpu" does not match "cpu MHz", nor "Model" the
        // numeric "model".
        if (line.left(colon).trimmed() == key) return line.mid(colon + 1).trimmed();
    }
    return {};
}

// A "Key:   1234 kB" value of /proc/meminfo in kB; none when missing.
std::optional<qint64> memValue(const QString& meminfo, const QString& key) {
    for (const QString& line : meminfo.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0 || line.left(colon).trimmed() != key) continue;
        // simplified() folds the padding, so "   1234 kB" splits into "1234" and "kB".
        const QStringList parts = line.mid(colon + 1).simplified().split(QLatin1Char(' '));
        bool ok = false;
        const qint64 v = parts.value(0).toLongLong(&ok);
        if (ok) return v;
    }
    return std::nullopt;
}

std::optional<double> reportedMHz(const MachineTexts& m) {
    bool ok = false;
    const double mhz = cpuValue(m.cpuinfo, QStringLiteral("cpu MHz")).toDouble(&ok);
    if (ok && mhz > 0) return mhz;
    // cpufreq gives kHz with a line end, hence trimmed(): 3400000 becomes 3400 MHz.
    const double khz = m.cpufreqKHz.trimmed().toDouble(&ok);
    if (ok && khz > 0) return khz / 1000.0;
    return std::nullopt;
}
}  // namespace

MachineTexts readMachineTexts() {
    MachineTexts m;
    m.osRelease = readText(QStringLiteral("/etc/os-release"));
    if (m.osRelease.isEmpty()) m.osRelease = readText(QStringLiteral("/usr/lib/os-release"));
    struct utsname u {};
    if (uname(&u) == 0) {
        m.kernelName = QString::fromUtf8(u.sysname);
        m.kernelRelease = QString::fromUtf8(u.release);
        m.machine = QString::fromUtf8(u.machine);
    }
    m.cpuinfo = readText(QStringLiteral("/proc/cpuinfo"));
    m.meminfo = readText(QStringLiteral("/proc/meminfo"));
    m.cpufreqKHz = readText(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    return m;
}

bool hasTimeStampCounter(const MachineTexts& m) {
#ifdef LX_HAVE_RDTSC
    // Split into whole words, so that "constant_tsc" alone does not pass for "tsc".
    return cpuValue(m.cpuinfo, QStringLiteral("flags")).split(QLatin1Char(' ')).contains(QStringLiteral("tsc"));
#else
    (void)m;
    return false;
#endif
}

double counterMHz(std::uint64_t before, std::uint64_t after, std::chrono::nanoseconds elapsed) {
    if (elapsed.count() <= 0) return 0.0;
    // Unsigned subtraction stays right if the counter wraps once: from 2^64 - 100 to 400 is 500
    // ticks.
    const std::uint64_t ticks = after - before;
    // Ticks per nanosecond times 1000 is MHz: 900,000,000 ticks in 500,000,000 ns give 1800.
    return double(ticks) * 1000.0 / double(elapsed.count());
}

std::optional<double> measureCounterMHz(const MachineTexts& m, std::chrono::milliseconds span) {
#ifdef LX_HAVE_RDTSC
    if (!hasTimeStampCounter(m)) return std::nullopt;
    using Clock = std::chrono::steady_clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The clock is read outside the counter readings, so the elapsed time slightly exceeds the
    // counted interval; over a long span the difference hardly matters.
    const Clock::time_point t0 = Clock::now();
    const std::uint64_t c0 = __rdtsc();
    std::this_thread::sleep_for(span);
    const std::uint64_t c1 = __rdtsc();
    const Clock::time_point t1 = Clock::now();
    // Uses the measured time and not `span`, because sleep_for may sleep longer than asked.
    return counterMHz(c0, c1, std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0));
#else
    (void)m;
    (void)span;
    return std::nullopt;
#endif
}

AboutFacts aboutFacts(const MachineTexts& m, std::optional<double> measuredMHz) {
    AboutFacts f;

    QString name = osReleaseValue(m.osRelease, QStringLiteral("NAME"));
    const QString version = osReleaseValue(m.osRelease, QStringLiteral("VERSION_ID"));
    if (name.isEmpty()) name = m.kernelName;
    if (!name.isEmpty() && !version.isEmpty()) name += QLatin1Char(' ') + version;
    f.os = name;
    if (!m.kernelRelease.isEmpty()) f.os += QStringLiteral("  (") + m.kernelRelease + QLatin1Char(')');

    QString model;
    // The first key with a value wins, so the order is a preference; if none has one, uname's
    // machine name stands in.
    for (const char* key : {"model name", "Model", "Hardware", "cpu model", "Processor", "cpu"}) {
        model = cpuValue(m.cpuinfo, QLatin1String(key));
        if (!model.isEmpty()) break;
    }
    if (model.isEmpty()) model = m.machine;
    QString revision = cpuValue(m.cpuinfo, QStringLiteral("stepping"));
    if (revision.isEmpty()) revision = cpuValue(m.cpuinfo, QStringLiteral("CPU revision"));
    f.processor = revision.isEmpty() ? model : model + QStringLiteral("  Rev. ") + revision;

    // The measured rate goes before the reported one; with neither, the clock text stays empty.
    const std::optional<double> mhz = measuredMHz ? measuredMHz : reportedMHz(m);
    if (mhz) f.clock = lx::format(QStringLiteral("%f MHz"), {*mhz});

    const std::optional<qint64> total = memValue(m.meminfo, QStringLiteral("MemTotal"));
    if (total && *total > 0) {
        f.memory = lx::formatFloat(QStringLiteral("#,###"), double(*total)) + QStringLiteral(" KB");
        std::optional<qint64> available = memValue(m.meminfo, QStringLiteral("MemAvailable"));
        // Kernels without MemAvailable get an estimate from free, buffer and cache memory, a
        // missing part counting as 0.
        if (!available) {
            const qint64 free = memValue(m.meminfo, QStringLiteral("MemFree")).value_or(0);
            const qint64 buffers = memValue(m.meminfo, QStringLiteral("Buffers")).value_or(0);
            const qint64 cached = memValue(m.meminfo, QStringLiteral("Cached")).value_or(0);
            available = free + buffers + cached;
        }
        // Clamped so that odd figures cannot push the load outside 0 to 100. With 16,000,000 kB in
        // total and 10,000,000 available, 6,000,000 are used: 37.5, rounded to 38 %.
        const qint64 used = std::clamp<qint64>(*total - *available, 0, *total);
        const int load = int(std::lround(double(used) * 100.0 / double(*total)));
        f.load = lx::format(QStringLiteral("%d %%"), {load});
    }
    return f;
}

AboutFacts currentAboutFacts() {
    const MachineTexts m = readMachineTexts();
    return aboutFacts(m, measureCounterMHz(m));
}

}  // namespace lx::app
