/*
 * Accepts a pair of time texts by their trimmed lengths alone, without reading any digits.
 */
#include "records/events.h"

namespace lx::records {

bool EventTimesAccepted(const QString& start, const QString& end) {
    const qsizetype a = start.trimmed().size();
    const qsizetype b = end.trimmed().size();
    return (a <= 1 && b <= 1) || (a >= 5 && b >= 5);
}

}  // namespace lx::records
