#pragma once
// One benchmark figure on a line of its own, for scripts that gather them into a table:
//   figure <name> <value> <unit>
//   figure <name> <value> <unit> <aim|floor|peer> <reference> ratio <value / reference>
// Names hold no blanks; the size of the run (records, photos) is the benchmark's own argument.
// Anything else a benchmark prints starts with "#".

#include <cmath>
#include <cstdio>

namespace lx::bench {

// Whole numbers are printed whole (1000000, not 1e+06), others to six digits.
inline void printNumber(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::printf("%.0f", v);
    else
        std::printf("%.6g", v);
}

inline void figure(const char* name, double value, const char* unit) {
    std::printf("figure %s ", name);
    printNumber(value);
    std::printf(" %s\n", unit);
    std::fflush(stdout);
}

inline void figure(const char* name, double value, const char* unit, const char* against, double reference) {
    std::printf("figure %s ", name);
    printNumber(value);
    std::printf(" %s %s ", unit, against);
    printNumber(reference);
    std::printf(" ratio %.3g\n", reference != 0 ? value / reference : 0.0);
    std::fflush(stdout);
}

}  // namespace lx::bench
