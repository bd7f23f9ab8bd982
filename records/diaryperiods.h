#pragma once
// The due tasks of the deadline diary by period: the five period commands of the main menu and the
// start-up's list of today's tasks. A period gives a condition on the diary's date field; the undone
// entries that meet it are listed in the due-tasks window TForm144 under the period's heading, or the
// period's empty message is shown. The diary table's filter is as it was afterwards.

#include <QDate>
#include <QString>

namespace lx::data {
class TDataModule2;
}

namespace lx::records {

enum class DiaryPeriod { Today, Week, Month, Year, Overdue };

struct DiaryPeriodTexts {
    QString condition;     // the date part of the diary filter
    QString heading;       // caption of Label1 of TForm144
    QString emptyMessage;  // shown when nothing is due
};

// The condition, heading and empty message of a period seen on `today` (calendar arithmetic: the
// week ends on the coming Sunday, the month on its last day, the year on 31 December; "Lejárt" runs
// from 1 January to today).
DiaryPeriodTexts diaryPeriodTexts(DiaryPeriod period, const QDate& today);

// Shows the undone diary tasks whose date meets `condition` in TForm144 with `heading`, or
// `emptyMessage` as a warning when there are none. The filter text and switch of tbl_Hinaplo are
// restored afterwards; the cursor stays where the list window left it.
void ShowDiaryPeriod(lx::data::TDataModule2& data, const QString& condition, const QString& heading,
                     const QString& emptyMessage);
// The same for one of the five periods, seen on `today`.
void ShowDiaryPeriod(lx::data::TDataModule2& data, DiaryPeriod period, const QDate& today = QDate::currentDate());

}  // namespace lx::records
