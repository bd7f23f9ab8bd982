#pragma once
// What the deadline diary's windows decide, without their widgets: the day text of a calendar date,
// the check of an entry before it is stored, the name day of a date, marking an entry done.

#include <QDate>
#include <QString>

namespace lx {
class Table;
}

namespace lx::records {

// The day as the diary stores it: the short date, yyyy.MM.dd.
QString diaryDay(const QDate& date);
// The key of a day's row in the name-day table: the month and day of a stored date, MM.dd.
QString nameDayKey(const QString& day);

// The warning that refuses an entry, or "" when it may be stored. `time` is the text of the time
// entry (mask "99:99", unfilled positions blank), `text` the entry's text as typed.
QString diaryEntryProblem(const QString& time, const QString& text);

struct NameDay {
    QString names = QStringLiteral("Nem ismert");
    QString meaning = QStringLiteral("Nem ismert");
};
// The names and their meaning of a stored day from the name-day table (its tag "DAT" is selected);
// "Nem ismert" twice for a day without a row. A database error shows "Hiba történt !!!" under
// "Névnap keresés:" and counts as not found.
NameDay findNameDay(lx::Table& nameDays, const QString& day);

enum class MarkDoneResult { NoEntry, AlreadyDone, Marked };
// Marks the current entry of the (filtered) diary done and posts it.
MarkDoneResult markDone(lx::Table& diary);

// The values of an entry as its windows show and store them.
struct DiaryEntry {
    QString day;          // DAT, yyyy.MM.dd
    QString time;         // TIME, hh:mm as typed
    QString text;         // SZOV as typed
    QString description;  // LEIR, each line followed by CR LF
};
// The entry at the diary's current record.
DiaryEntry currentEntry(lx::Table& diary);
// Stores an entry: a new record (done flag unset) or the current record (its done flag kept), and
// posts it. A failed post leaves the diary browsing, the record as it was, and raises the error.
void storeEntry(lx::Table& diary, const DiaryEntry& entry, bool asNew);

// The diary's messages.
namespace diarymsg {
inline const QString kNoEntry = QStringLiteral("Eljárás nem hajtható végre (nincs bejegyzés az aktuális napra) !!!");
inline const QString kAlreadyDone = QStringLiteral("A kiválasztott bejegyzés már meg van jelölve elintézettként !!!");
inline const QString kMarkedDone = QStringLiteral("Kiválasztott bejegyzés elintézettként megjelölve !");
inline const QString kTimeRequired = QStringLiteral("Az időpont megadása kötelező !!!");
inline const QString kTimeFormat = QStringLiteral("Hibás az időpont formátuma (helyes formátum: oo:pp) !!!");
inline const QString kTextRequired = QStringLiteral("A bejegyzéshez szöveg megadása kötelező !!!");
inline const QString kModified = QStringLiteral("Adatok módosítása rendben megtörtént !!!");
inline const QString kDeleted = QStringLiteral("A napló bejegyzés törlése megtörtént !");
inline const QString kProcedure = QStringLiteral("Eljárás:");
}  // namespace diarymsg

}  // namespace lx::records
