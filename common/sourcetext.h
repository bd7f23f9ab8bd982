#pragma once
// Texts written in the sources.

#include <QString>

namespace lx {

// A QString from the UTF-8 text of a source file: S("Fénykép").
inline QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace lx
