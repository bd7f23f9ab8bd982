// The launch token: the built-in second argument with which the catalogue starts the slide show.
// Both programs hold the same value; the slide show refuses to run without it.
#pragma once

namespace lx {
inline constexpr char kLaunchToken[] = "Q7vK2mX9pL4wR8";  // 14 letters and digits
}
