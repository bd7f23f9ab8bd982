/*
 * Checks, reads and writes deadline diary entries and looks up name days, working on table objects
 * the caller passes in. Entries travel as plain text in a DiaryEntry between the current record
 * and the caller. Both writing functions follow the same path: enter edit or append mode, set
 * fields, post, and on an exception cancel and rethrow. The name-day lookup instead reports a
 * database error itself and returns the defaults.
 */
#include "records/diary.h"

#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"

namespace lx::records {

QString diaryDay(const QDate& date) { return lx::huDate(date).left(10); }

// Skips the year and its dot: "2024.03.15" gives "03.15".
QString nameDayKey(const QString& day) { return day.mid(5, 5); }

QString diaryEntryProblem(const QString& time, const QString& text) {
    // An untouched mask is blanks around the colon, which trims to ":"; testing it first gives
    // "required" rather than "wrong format".
    if (time.trimmed() == QLatin1String(":")) return diarymsg::kTimeRequired;
    if (time.size() != 5) return diarymsg::kTimeFormat;
    // A partly filled time such as "1 :30" has the right length, so the blank must be looked for
    // separately.
    for (const QChar c : time)
        if (c == QLatin1Char(' ')) return diarymsg::kTimeFormat;
    if (text.trimmed().isEmpty()) return diarymsg::kTextRequired;
    return {};
}

NameDay findNameDay(lx::Table& nameDays, const QString& day) {
    NameDay r;
    try {
        nameDays.first();
        nameDays.setIndexName(QStringLiteral("DAT"));
        if (nameDays.findKey(nameDayKey(day))) {
            r.names = nameDays.fieldByName(QStringLiteral("NEV")).asString();
            r.meaning = nameDays.fieldByName(QStringLiteral("LEIR")).asString();
        }
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Névnap keresés:"),
                                 QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
        // The error may come after names was read, so both fields go back to their defaults
        // together.
        r = NameDay{};
    }
    return r;
}

DiaryEntry currentEntry(lx::Table& diary) {
    if (diary.isEmpty()) return {};
    return {diary.fieldByName(QStringLiteral("DAT")).asString(), diary.fieldByName(QStringLiteral("TIME")).asString(),
            diary.fieldByName(QStringLiteral("SZOV")).asString(), diary.fieldByName(QStringLiteral("LEIR")).asString()};
}

void storeEntry(lx::Table& diary, const DiaryEntry& entry, bool asNew) {
    if (asNew)
        diary.append();
    else
        diary.edit();
    try {
        diary.fieldByName(QStringLiteral("DAT")).setAsString(entry.day);
        diary.fieldByName(QStringLiteral("TIME")).setAsString(entry.time);
        diary.fieldByName(QStringLiteral("SZOV")).setAsString(entry.text);
        diary.fieldByName(QStringLiteral("LEIR")).setAsString(entry.description);
        diary.post();
    } catch (...) {
        // Without the cancel the table would stay in edit or append mode after the failure.
        diary.cancel();
        throw;
    }
}

MarkDoneResult markDone(lx::Table& diary) {
    if (diary.isEmpty()) return MarkDoneResult::NoEntry;
    lx::Field ok = diary.fieldByName(QStringLiteral("OK"));
    // Returns before edit(), so a finished entry is neither opened nor posted again.
    if (ok.asBoolean()) return MarkDoneResult::AlreadyDone;
    diary.edit();
    try {
        ok.setAsBoolean(true);
        diary.post();
    } catch (...) {
        diary.cancel();
        throw;
    }
    return MarkDoneResult::Marked;
}

}  // namespace lx::records
