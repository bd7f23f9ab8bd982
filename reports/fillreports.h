#pragma once
// The fill-in sheets: layouts without a table of their own that print one item which the calling
// window writes into their labels and memo just before it shows them. Each is a layout class with one
// global instance (made the global one when created).

#include "reports/reportframe.h"

namespace lx::reports {

// The deadline diary's entry sheet, "Tárolt határidő napló bejegyzés": date, time and done flag on
// the first row, the text on the second, the description in a box beside "Leírás:" (lines beyond its
// lower edge are not printed).
class TQuickReport168 : public ReportFrame {
    Q_OBJECT
public:
    static constexpr double kDetailHeight = 254.0;
    static constexpr double kFooterHeight = 11.4;

    explicit TQuickReport168(QObject* parent = nullptr);
    ~TQuickReport168() override;

    lx::report::Label* QRLabel5 = nullptr;   // date
    lx::report::Label* QRLabel6 = nullptr;   // time
    lx::report::Label* QRLabel8 = nullptr;   // done flag
    lx::report::Label* QRLabel14 = nullptr;  // text
    lx::report::Memo* QRMemo1 = nullptr;     // description

    // Empties the five values.
    void clearValues();
};

// The data-file information, "Információk az adatállományokról": the chosen table's name under the
// title (QRLabel2), then its files and record counts, the totals over all tables and the photo-file
// totals, each value a label that the information window writes before it shows the report.
class TQuickReport246 : public ReportFrame {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 13.5;
    static constexpr double kDetailHeight = 252.7;

    enum class Kind {
        Section,  // 11 pt bold underlined
        Group,    // 10 pt bold underlined
        Pair,     // caption and value, 10 pt
        Rule,     // a full-width line of hyphens, bold, centred
    };
    // One entry of the layout: its line, kind, fixed caption (empty when a label prints the
    // heading), value label ("QRLabel20"; empty when none) and column (0 left, 1 right).
    struct Entry {
        int line;
        Kind kind;
        const char* caption;
        const char* label;
        int column = 0;
    };
    static const QList<Entry>& entries();

    explicit TQuickReport246(QObject* parent = nullptr);
    ~TQuickReport246() override;

    lx::report::Label* QRLabel2 = nullptr;  // the chosen table's name under the title
};

}  // namespace lx::reports

using lx::reports::TQuickReport168;
using lx::reports::TQuickReport246;

// The global instances (null until created, and again after they are destroyed).
extern TQuickReport168* QuickReport168;
extern TQuickReport246* QuickReport246;
