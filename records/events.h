#pragma once
// What the event windows decide without widgets: the check of the two time entries and the
// uniqueness of an event name.

#include <QString>

namespace lx {
class Table;
}

namespace lx::records {

// The two time entries ("oo:pp" masks whose unfilled positions read as blanks) are accepted when both
// are untouched (at most the colon is left after trimming) or both are filled from the first to the
// last position (five characters after trimming). Hours and minutes are not range-checked.
bool EventTimesAccepted(const QString& start, const QString& end);

inline const char* const kEventTag = "MEGNEV";

}  // namespace lx::records
