/*
 * Holds the one shared Settings object, made on first use.
 */
#include "app/settings.h"

namespace lx::app {

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace lx::app
