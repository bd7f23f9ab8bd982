#pragma once
// The fill-in sheets: layouts without a table of their own that print one item which the calling
// window writes into their labels and memo just before it shows them. Each is a layout class with one
// global instance (made the global one when created).

#include "stats/reportframe.h"

namespace lx::stats {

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

}  // namespace lx::stats

using lx::stats::TQuickReport168;

// The global instance (null until created, and again after it is destroyed).
extern TQuickReport168* QuickReport168;
