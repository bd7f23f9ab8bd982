#include "slideshow/engine/guard.h"

#include <new>

#include <QString>

#include "common/ui/msgbox.h"

namespace slidora {

void reportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            lx::msg::error(QStringLiteral("Nincs elég memória a kép megjelenítéséhez !!!"));
        } catch (...) {
            lx::msg::error(QStringLiteral("Hiba történt a kép megjelenítése közben !!!"));
        }
    } catch (...) {
        // The report itself failed (a message box could not be shown): nothing is left to tell.
    }
}

}  // namespace slidora
