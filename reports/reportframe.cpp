/*
 * Sets up the shared A4 page and places caption and value pairs in rows of a band, with all sizes
 * in millimetres. The constructor makes the page header and footer; no detail band is made here.
 * addRow turns a 0-based row number into a height and hands its pairs to addPairs, which measures
 * the captions, chooses fixed columns or flowing placement for the whole row, and calls back with
 * the box of each value.
 */
#include "reports/reportframe.h"

namespace lx::reports {

using lx::report::ReportFont;
using lx::report::SysDataKind;

namespace {
constexpr double kLineBox = 5.0;     // height of a 10 pt line's box
constexpr double kCaptionGap = 1.5;  // between a caption and its value
constexpr double kPairGap = 3.0;     // between the pairs of a row
constexpr double kMinValue = 12.0;   // least room for a value
}  // namespace

ReportFrame::ReportFrame(const QString& title, QObject* parent, double headerHeight, double footerHeight)
    : lx::report::Report(parent) {
    setPaper({210.0, 297.0}, {10.0, 10.0, 10.0, 10.0});
    setReportTitle(title);

    lx::report::Band* header = addPageHeader(headerHeight);
    QRLabel1 = header->addLabel(QStringLiteral("QRLabel1"), {kInset, kInset, 185.2, 7.0}, title,
                                ReportFont::arial(14, true, false, true), Qt::AlignHCenter | Qt::AlignTop);

    lx::report::Band* footer = addPageFooter(footerHeight);
    const ReportFont boldItalic = ReportFont::arial(9, true, true);
    const double y = kInset, h = 4.5, right = kBandWidth - kInset;
    QRSysData1 =
        footer->addSysData(QStringLiteral("QRSysData1"), {kInset, y, 60, h}, SysDataKind::DateTime, boldItalic);
    footer->addLabel(QStringLiteral("QRProduct"), {0, y, kBandWidth, h}, QStringLiteral("Lumidex"),
                     ReportFont::arial(9, true), Qt::AlignHCenter | Qt::AlignTop);
    // The suffix is measured first and ends at the right inset, 187.9 mm; the right-aligned number
    // box ends where the suffix starts, so the two read as one text such as "3. oldal".
    const QString suffix = QStringLiteral(". oldal");
    const double suffixW = lx::report::textWidthMm(boldItalic, suffix);
    QRSysData2 = footer->addSysData(QStringLiteral("QRSysData2"), {right - suffixW - 20, y, 20, h},
                                    SysDataKind::PageNumber, boldItalic, Qt::AlignRight | Qt::AlignTop);
    footer->addLabel(QStringLiteral("QRPageSuffix"), {right - suffixW, y, suffixW, h}, suffix, boldItalic);
}

void ReportFrame::addRow(lx::report::Band* band, lx::Table* table, int row, const QList<Pair>& pairs) {
    addPairs(band, rowTop(row), pairs, [&](int i, const QRectF& box) {
        band->addField(nextTextName(), box, table, pairs[i].field, ReportFont::arial(10));
    });
}

void ReportFrame::addPairs(lx::report::Band* band, double y, const QList<Pair>& pairs,
                           const std::function<void(int, const QRectF&)>& makeValue) {
    if (pairs.isEmpty()) return;
    const int n = int(pairs.size());
    QList<double> captionW;
    double used = 0;
    for (const Pair& p : pairs) {
        // The extra 0.3 mm keeps the label's box slightly wider than its measured text.
        const double w = lx::report::textWidthMm(ReportFont::arial(10, true, false, p.underline), p.caption) + 0.3;
        captionW << w;
        used += w + kCaptionGap;
    }
    used += (n - 1) * kPairGap;
    // Rows with the same number of pairs share their columns when every pair fits its column;
    // otherwise each caption is as wide as its text and the values share what is left.
    const double inner = kBandWidth - 2 * kInset;
    const double column = inner / n;
    bool grid = true;
    // With two pairs a column is 185.8 / 2 = 92.9 mm, so a caption may be up to 76.4 mm wide; a
    // single wider one switches the whole row to flowing placement.
    for (double w : captionW) grid = grid && w + kCaptionGap + kMinValue + kPairGap <= column + 1e-9;
    const double valueW = std::max(kMinValue, (inner - used) / n);
    double x = kInset;
    for (int i = 0; i < n; ++i) {
        const Pair& p = pairs[i];
        if (grid) x = kInset + i * column;
        band->addLabel(nextCaptionName(), {x, y, captionW[i], kLineBox}, p.caption,
                       ReportFont::arial(10, true, false, p.underline));
        x += captionW[i] + kCaptionGap;
        // In a grid of two pairs the first value ends at 92 mm, one gap before the second column
        // at 95 mm, and the last one reaches the right inset at 187.9 mm.
        const double w = grid ? kInset + (i + 1) * column - (i + 1 < n ? kPairGap : 0) - x : valueW;
        makeValue(i, {x, y, w, kLineBox});
        x += w + kPairGap;
    }
}

}  // namespace lx::reports
