/*
 * Lays out a one-entry diary sheet in millimetres on a single detail band. The constructor places
 * the captions, creates empty value labels beside them and a memo box below, and registers the
 * object as the global instance. A caller then writes its texts into the public labels and memo,
 * and clearValues blanks them again while the captions stay.
 */
#include "stats/fillreports.h"

TQuickReport168* QuickReport168 = nullptr;

namespace lx::stats {

using lx::report::ReportFont;

namespace {
constexpr double kLine = 5.0;  // box height of a 10 pt line
}

TQuickReport168::TQuickReport168(QObject* parent)
    : ReportFrame(QStringLiteral("Tárolt határidő napló bejegyzés"), parent, kHeaderHeight, kFooterHeight) {
    lx::report::Band* detail = addDetail(kDetailHeight);
    const ReportFont caption = ReportFont::arial(10, true, false, true);
    const ReportFont okCaption = ReportFont::arial(10, true, true, true);
    const ReportFont value = ReportFont::arial(10, true, true);
    const ReportFont plainCaption = ReportFont::arial(10, true);

    // Each caption as wide as its text, its value after a small gap.
    auto pair = [&](double x, double y, const QString& text, const ReportFont& font, double valueWidth,
                    const QString& valueName) {
        // The label is 0.3 mm wider than its measured text and the value starts 1.5 mm after the
        // label, so 1.8 mm separate text and value.
        const double w = lx::report::textWidthMm(font, text) + 0.3;
        detail->addLabel(nextCaptionName(), {x, y, w, kLine}, text, font);
        return detail->addLabel(valueName, {x + w + 1.5, y, valueWidth, kLine}, QString(), value);
    };
    const double row1 = rowTop(0), row2 = rowTop(1), row3 = rowTop(2);
    QRLabel5 = pair(kInset, row1, QStringLiteral("Dátum:"), caption, 30.0, QStringLiteral("QRLabel5"));
    QRLabel6 = pair(70.0, row1, QStringLiteral("Időpont:"), caption, 20.0, QStringLiteral("QRLabel6"));
    QRLabel8 = pair(130.0, row1, QStringLiteral("OK:"), okCaption, 20.0, QStringLiteral("QRLabel8"));
    // The value fills the rest of the row. With both insets, the caption text and 2.0 mm taken
    // off, and 1.8 mm used by the gap, it ends 0.2 mm short of the right inset.
    QRLabel14 = pair(kInset, row2, QStringLiteral("Szöveg:"), plainCaption,
                     kBandWidth - 2 * kInset - lx::report::textWidthMm(plainCaption, QStringLiteral("Szöveg:")) - 2.0,
                     QStringLiteral("QRLabel14"));

    // The description box starts level with its caption and ends at the right edge of the band.
    constexpr double memoWidth = 159.0, memoHeight = 235.2;
    detail->addLabel(nextCaptionName(), {kInset, row3, 25.0, kLine}, QStringLiteral("Leírás:"), plainCaption);
    // The left edge is counted back from the right inset. A height of 235.2 in a 254.0 band leaves
    // 18.8 mm for the rows above.
    QRMemo1 = detail->addMemo(QStringLiteral("QRMemo1"), {kBandWidth - kInset - memoWidth, row3, memoWidth, memoHeight},
                              ReportFont::arial(10));
    // A later instance takes over the global pointer from an earlier one.
    QuickReport168 = this;
}

TQuickReport168::~TQuickReport168() {
    // Cleared only while it still names this object: if B was created after A, destroying A leaves
    // the pointer on B.
    if (QuickReport168 == this) QuickReport168 = nullptr;
}

void TQuickReport168::clearValues() {
    for (lx::report::Label* l : {QRLabel5, QRLabel6, QRLabel8, QRLabel14}) l->setCaption(QString());
    QRMemo1->clear();
}

}  // namespace lx::stats
