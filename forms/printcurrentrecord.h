#pragma once
// Printing the current record of a table through a list report: the table is filtered to the
// record for the time of the preview, the report's title label and the preview's caption read the
// one-record title, and afterwards the filter, its switch and case option, the titles and the current
// record (by bookmark) are what they were, also when the report fails.

#include <QString>

class QWidget;

namespace lx {
class Table;
}
namespace lx::report {
class Label;
class Report;
}  // namespace lx::report

namespace lx::forms {

struct PrintCurrentRecordParams {
    lx::Table* table = nullptr;
    QString keyField;                      // "NEV"
    lx::report::Report* report = nullptr;  // walks `table`
    lx::report::Label* title = nullptr;    // the report's title label (QRLabel1)
    QString recordTitle;                   // "Tárolt Album Adatai"
    QString listTitle;                     // "Album Adatok Listája"
};

// The filter that lets exactly the records whose `keyField` equals `value` through (with the case
// option off): a quote inside the value is doubled, and a trailing "*" is compared as a character.
QString exactKeyFilter(const QString& keyField, const QString& value);

// Prints the current record: filter, title, modal preview (parent `parent`), restore. An error of the
// report or the table is passed on after everything has been restored. Nothing happens while the
// table shows no record.
void PrintCurrentRecord(const PrintCurrentRecordParams& params, QWidget* parent = nullptr);

}  // namespace lx::forms
