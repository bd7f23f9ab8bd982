#pragma once
// One benchmark figure on a line of its own, for scripts that gather them into a table:
//   figure <name> <value> <unit>
//   figure <name> <value> <unit> <aim|floor|peer> <reference> ratio <value / reference>
// Names hold no blanks; the size of the run (records, photos) is the benchmark's own argument.
// Anything else a benchmark prints starts with "#".

#include <cstdio>

namespace lx::bench {

inline void figure(const char* name, double value, const char* unit) {
    std::printf("figure %s %.6g %s\n", name, value, unit);
    std::fflush(stdout);
}

inline void figure(const char* name, double value, const char* unit, const char* against, double reference) {
    std::printf("figure %s %.6g %s %s %.6g ratio %.3g\n", name, value, unit, against, reference,
                reference != 0 ? value / reference : 0.0);
    std::fflush(stdout);
}

}  // namespace lx::bench
