#pragma once
// The one line every benchmark prints for each figure, so that bench/run-all.py can gather the figures
// of all benchmarks into one table:
//
//   figure | <name> | <ours> <unit> | <kind> <reference> <unit> | <ratio> | <note>
//
// <kind> is "floor" (the least any program must spend on the same work: a cat of the files read, one
// block-wise scan of a table), "peer" (another program doing the same work in the same run) or "aim"
// (a fixed target); "-" stands for a missing reference and ratio. <ratio> is ours / reference.
// Numbers use a decimal point. Names hold no "|".
//
// Beside it: the timing helpers, the peak memory of the process and the floor of reading files whole (bench/support/benchscan.h has
// the floor of a pass over a table).

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace lx::bench {

// The peak resident size of this program's own memory so far, in MB: the high-water mark of its
// address space since it was started (VmHWM). Not getrusage's ru_maxrss, which for a process started
// by another one also counts the copy of the parent it was forked from; -1 when it cannot be read.
inline double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;  // kB
    return -1;
}

// Prints one figure line. `reference` < 0 (or an empty kind) prints "-" for the reference and ratio.
inline void figure(const QString& name, double ours, const char* unit, const char* kind = nullptr,
                   double reference = -1, const QString& note = {}) {
    const bool hasRef = kind && *kind && reference >= 0;
    char ref[96] = "-";
    char ratio[32] = "-";
    if (hasRef) {
        std::snprintf(ref, sizeof ref, "%s %.4f %s", kind, reference, unit);
        if (reference > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ours / reference);
    }
    std::printf("figure | %s | %.4f %s | %s | %s | %s\n", qPrintable(name), ours, unit, ref, ratio, qPrintable(note));
    std::fflush(stdout);
}

// Seconds that `fn` takes.
inline double seconds(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}

// The floor of reading files whole: what `cat files > /dev/null` does, in blocks of 1 MB.
inline double catSeconds(const QStringList& files) {
    return seconds([&] {
        std::vector<char> buf(1 << 20);
        for (const QString& f : files) {
            const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
            if (fd < 0) continue;
            while (::read(fd, buf.data(), buf.size()) > 0) {}
            ::close(fd);
        }
    });
}

// The least of `runs` timings of `fn` (the machine is shared: the least is the least disturbed).
inline double leastSeconds(int runs, const std::function<void()>& fn) {
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double s = seconds(fn);
        if (best < 0 || s < best) best = s;
    }
    return best;
}

}  // namespace lx::bench
