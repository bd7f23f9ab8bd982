#pragma once
// The page frame that every printout of the catalogue shares: A4 portrait with 10 mm margins, the
// title label QRLabel1 in the page header, and a footer with the time of printing, the product name
// and the page number. Layouts add their detail rows with addRow(): pairs of a bold caption and a
// value, placed from left to right, rows 6.35 mm apart.

#include "platform/report/report.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

namespace lx::reports {

class ReportFrame : public lx::report::Report {
    Q_OBJECT
public:
    static constexpr double kBandWidth = 190.0;
    static constexpr double kInset = 2.1;  // of the title and the first row from the band's edges
    static constexpr double kRowPitch = 6.35;
    static constexpr double kHeaderHeight = 11.4;
    static constexpr double kFooterHeight = 10.6;

    explicit ReportFrame(const QString& title, QObject* parent = nullptr, double headerHeight = kHeaderHeight,
                         double footerHeight = kFooterHeight);

    lx::report::Label* QRLabel1 = nullptr;      // title
    lx::report::SysData* QRSysData1 = nullptr;  // date and time of printing
    lx::report::SysData* QRSysData2 = nullptr;  // page number

    // Top of row `row` (0-based) of a detail band.
    static double rowTop(int row) { return kInset + row * kRowPitch; }

    // A caption and the field whose value follows it.
    struct Pair {
        QString caption;
        QString field;
        bool underline = false;  // caption underlined (the first row's)
    };
    // Places the pairs of one row across the band: each caption as wide as its text, the values
    // sharing what is left; a value longer than its room is cut at its box.
    void addRow(lx::report::Band* band, lx::Table* table, int row, const QList<Pair>& pairs);
    // The same placing at `top` (mm) for values of any kind: makeValue(i, box) adds the value of
    // pair i in its box; captions bold, underlined where their pair says so.
    void addPairs(lx::report::Band* band, double top, const QList<Pair>& pairs,
                  const std::function<void(int, const QRectF&)>& makeValue);

    // Names of the captions and field texts that the frame and addRow() add. Captions are not
    // named QRLabel<n>, so that the labels a caller fills keep their names to themselves.
    QString nextCaptionName() { return QStringLiteral("QRCaption%1").arg(captionNo_++); }
    QString nextTextName() { return QStringLiteral("QRDBText%1").arg(textNo_++); }

private:
    int captionNo_ = 1;
    int textNo_ = 1;
};

}  // namespace lx::reports
