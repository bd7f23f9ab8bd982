/*
 * Checks two things: the date condition built for a diary period, and how showing a period uses
 * the diary table. The condition test passes the current day in as an argument, so its results
 * don't depend on the clock. The window test seeds a few rows, answers the result window and the
 * message box through scripts, and then checks that the table's own filter text and filter switch
 * are as they were before the call.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "records/diaryperiods.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::DiaryPeriod;

struct PeriodCase {
    const char* today;
    DiaryPeriod period;
    const char* condition;
};

TEST(DiaryPeriods, ConditionsFollowTheCalendar) {
    // Ranges begin on the given day, not at the start of its week, month or year. Overdue instead
    // begins on 1 January of the same year and includes the day itself. The week of Monday
    // 2026-12-28 ends on Sunday 2027-01-03, so a range may cross the year end.
    const PeriodCase cases[] = {
        {"2026-12-16", DiaryPeriod::Today, "DAT='2026.12.16'"},
        // a Wednesday runs to the coming Sunday, a Sunday is its own week
        {"2026-12-16", DiaryPeriod::Week, "DAT>='2026.12.16' and DAT<='2026.12.20'"},
        {"2026-12-20", DiaryPeriod::Week, "DAT>='2026.12.20' and DAT<='2026.12.20'"},
        {"2026-12-28", DiaryPeriod::Week, "DAT>='2026.12.28' and DAT<='2027.01.03'"},
        {"2024-02-29", DiaryPeriod::Month, "DAT>='2024.02.29' and DAT<='2024.02.29'"},
        {"2023-02-10", DiaryPeriod::Month, "DAT>='2023.02.10' and DAT<='2023.02.28'"},
        {"2024-02-29", DiaryPeriod::Year, "DAT>='2024.02.29' and DAT<='2024.12.31'"},
        {"2026-12-31", DiaryPeriod::Year, "DAT>='2026.12.31' and DAT<='2026.12.31'"},
        {"2026-12-31", DiaryPeriod::Overdue, "DAT>='2026.01.01' and DAT<='2026.12.31'"},
        {"2025-01-01", DiaryPeriod::Overdue, "DAT>='2025.01.01' and DAT<='2025.01.01'"},
    };
    for (const auto& c : cases) {
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        EXPECT_EQ(lx::records::diaryPeriodTexts(c.period, today).condition, QString::fromUtf8(c.condition))
            << c.today << " period " << int(c.period);
    }
}

class ShowDiaryPeriodTest : public lx::test::CatalogTest {};

TEST_F(ShowDiaryPeriodTest, ListsUndoneEntriesOfTheDayAndRestoresTheFilter) {
    // Of these rows only the first is both on the day and not done, hence the count of 1 below.
    addRows(QStringLiteral("Hinaplo"), {{{"DAT", "2026.12.16"}, {"OK", "F"}},
                                        {{"DAT", "2026.12.16"}, {"OK", "T"}},
                                        {{"DAT", "2026.12.17"}, {"OK", "F"}}});
    auto& d = data();
    d.tbl_Hinaplo->setFilter(QStringLiteral("DAT>='2026.12.17'"));
    // The text is set but switched off, so both halves of the state have to be restored
    // separately.
    d.tbl_Hinaplo->setFiltered(false);

    struct TForm144 : QDialog {
        TForm144(lx::data::TDataModule2&, QWidget* p) : QDialog(p) {
            (new QLabel(this))->setObjectName(QStringLiteral("Label1"));
        }
    };
    lx::forms::WindowRegistry::instance().add<TForm144>(QStringLiteral("TForm144"));
    lx::test::ScriptedModals modals;
    // A count of -1 can't come from the table, so a window that never opened fails the check too.
    qint64 listed = -1;
    QString heading;
    // The count is taken while the window is open, because the period's filter is gone again once
    // the call returns.
    modals.then([&](QDialog* dlg) {
        listed = d.tbl_Hinaplo->recordCount();
        heading = dlg->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        return int(QDialog::Accepted);
    });
    lx::records::ShowDiaryPeriod(d, DiaryPeriod::Today, QDate(2026, 12, 16));
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(heading, QStringLiteral("Mai napra szóló határidő napló bejegyzések száma"));
    EXPECT_EQ(d.tbl_Hinaplo->filter(), QStringLiteral("DAT>='2026.12.17'"));
    EXPECT_FALSE(d.tbl_Hinaplo->filtered());

    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning,
                 QStringLiteral("Mai napra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!"));
    // No row carries this day, so the warning replaces the window and the old filter must survive
    // this path as well.
    lx::records::ShowDiaryPeriod(d, DiaryPeriod::Today, QDate(2026, 12, 18));
    EXPECT_EQ(d.tbl_Hinaplo->filter(), QStringLiteral("DAT>='2026.12.17'"));
}

}  // namespace
