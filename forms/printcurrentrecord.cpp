#include "forms/printcurrentrecord.h"

#include <QApplication>
#include <QCursor>

#include "common/ui/waitcursor.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filterexpr.h"
#include "platform/report/report.h"

namespace lx::forms {

QString exactKeyFilter(const QString& keyField, const QString& value) {
    // "=" compares a text ending in "*" as a prefix; a one-element IN list compares it whole.
    if (value.size() >= 2 && value.endsWith(QLatin1Char('*')))
        return keyField + QStringLiteral(" IN (") + lx::dbase::filterConstant(value) + QLatin1Char(')');
    return keyField + QStringLiteral(" = ") + lx::dbase::filterConstant(value);
}

void PrintCurrentRecord(const PrintCurrentRecordParams& p, QWidget* parent) {
    lx::Table& table = *p.table;
    if (!table.active() || table.isEmpty()) return;

    struct Saved {
        QString filter;
        bool filtered = false;
        bool caseInsensitive = false;
        QString title;
        QString reportTitle;
        lx::Bookmark record = 0;
        QString key;
    } saved;
    {
        lx::WaitCursor wait;
        table.checkBrowseMode();
        saved.filter = table.filter();
        saved.filtered = table.filtered();
        saved.caseInsensitive = table.filterCaseInsensitive();
        saved.title = p.title ? p.title->caption() : QString();
        saved.reportTitle = p.report->reportTitle();
        saved.record = table.bookmark();
        saved.key = table.fieldByName(p.keyField).asString();
    }

    // Gives everything back, whether the printout ran or failed.
    auto restore = [&] {
        lx::WaitCursor wait;
        if (p.title) p.title->setCaption(p.listTitle.isEmpty() ? saved.title : p.listTitle);
        p.report->setReportTitle(saved.reportTitle);
        table.setFiltered(false);
        table.setFilterCaseInsensitive(saved.caseInsensitive);
        table.setFilter(saved.filter);
        table.setFiltered(saved.filtered);
        table.first();
        // The printed record itself; when the restored filter hides it, the first record stays.
        table.gotoBookmark(saved.record);
    };

    try {
        {
            lx::WaitCursor wait;
            table.setFilterCaseInsensitive(false);
            table.setFilter(exactKeyFilter(p.keyField, saved.key));
            table.setFiltered(true);
            if (p.title) p.title->setCaption(p.recordTitle);
            // The preview's caption names the one-record sheet as its page does.
            if (!p.recordTitle.isEmpty()) p.report->setReportTitle(p.recordTitle);
        }
        p.report->preview(parent);
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The report's error is the one the user needs to see.
        }
        throw;
    }
    restore();
}

}  // namespace lx::forms
