/*
 * Lists the unfinished diary entries of a period by filtering the shared diary table and opening
 * the list window on it. A period and a reference day are first turned into a filter condition, a
 * heading and a message for an empty result. The condition then narrows the table, and either the
 * window runs or the message is shown. The table's earlier filter is put back on leaving, so other
 * users of the table don't inherit the period.
 */
#include "records/diaryperiods.h"

#include <QLabel>

#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/windowregistry.h"
#include "platform/dbase/filterexpr.h"

namespace lx::records {

namespace {
// Both ends are included, so a range whose ends coincide selects that single day.
QString range(const QDate& from, const QDate& to) {
    return QStringLiteral("DAT>=") + lx::dbase::filterConstant(lx::huDate(from)) + QStringLiteral(" and DAT<=")
           + lx::dbase::filterConstant(lx::huDate(to));
}
}  // namespace

DiaryPeriodTexts diaryPeriodTexts(DiaryPeriod period, const QDate& today) {
    switch (period) {
    case DiaryPeriod::Today:
        return {QStringLiteral("DAT=") + lx::dbase::filterConstant(lx::huDate(today)),
                QStringLiteral("Mai napra szóló határidő napló bejegyzések száma"),
                QStringLiteral("Mai napra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!")};
    case DiaryPeriod::Week:
        // dayOfWeek() counts Monday as 1 and Sunday as 7, so a Wednesday adds 7 - 3 = 4 days and
        // reaches Sunday; on a Sunday the range is today alone. Earlier days of the week are left
        // out.
        return {range(today, today.addDays(7 - today.dayOfWeek())),
                QStringLiteral("Erre a hétre szóló határidő napló bejegyzések száma"),
                QStringLiteral("Erre a hétre nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!")};
    case DiaryPeriod::Month:
        // daysInMonth() follows leap years, so a February range ends on the 28th or 29th as
        // needed.
        return {range(today, QDate(today.year(), today.month(), today.daysInMonth())),
                QStringLiteral("Erre a hónapra szóló határidő napló bejegyzések száma"),
                QStringLiteral("Erre a hónapra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!")};
    case DiaryPeriod::Year:
        return {range(today, QDate(today.year(), 12, 31)),
                QStringLiteral("Erre az évre szóló határidő napló bejegyzések száma"),
                QStringLiteral("Erre az évre nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!")};
    case DiaryPeriod::Overdue:
        // Looks backwards, unlike the other ranges: from 1 January up to and including today, so
        // entries of earlier years aren't listed.
        return {range(QDate(today.year(), 1, 1), today), QStringLiteral("Lejárt határidő napló bejegyzések száma"),
                QStringLiteral("Nincs erre az évre bejegyzett, és a mai napig el nem végzett (lejárt) határidő !!!")};
    }
    // Reached only by a value outside the enumerators; all three texts are then empty.
    return {};
}

void ShowDiaryPeriod(lx::data::TDataModule2& data, const QString& condition, const QString& heading,
                     const QString& emptyMessage) {
    lx::Table& diary = *data.tbl_Hinaplo;
    const QString savedFilter = diary.filter();
    const bool savedFiltered = diary.filtered();
    // Restores the filter on every way out, including an exception from the window or from setting
    // the new filter, which is why it is created before the table is changed. The destructor
    // swallows errors because an exception leaving it would end the program.
    struct Restore {
        lx::Table& t;
        QString filter;
        bool filtered;
        ~Restore() {
            try {
                t.setFilter(filter);
                t.setFiltered(filtered);
            } catch (...) {
                // The saved filter was accepted before; nothing sensible is left to do here.
            }
        }
    } restore{diary, savedFilter, savedFiltered};

    // Appended to each condition, so entries marked done drop out whichever period is asked for.
    diary.setFilter(condition + QStringLiteral(" and OK<>'true'"));
    diary.setFiltered(true);
    if (!diary.isEmpty()) {
        auto& reg = lx::forms::WindowRegistry::instance();
        // The heading is set before exec() so that the window opens with it; if the label isn't
        // found, the window still runs.
        if (auto* label = reg.control<QLabel>(lx::names::TForm144, QStringLiteral("Label1"))) label->setText(heading);
        reg.exec(lx::names::TForm144);
    } else {
        lx::msg::warning(emptyMessage);
    }
}

void ShowDiaryPeriod(lx::data::TDataModule2& data, DiaryPeriod period, const QDate& today) {
    const DiaryPeriodTexts t = diaryPeriodTexts(period, today);
    ShowDiaryPeriod(data, t.condition, t.heading, t.emptyMessage);
}

}  // namespace lx::records
