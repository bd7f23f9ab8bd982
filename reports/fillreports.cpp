/*
 * Builds the layouts of two report sheets whose values are filled in from outside. Each
 * constructor places fixed captions and empty value labels on a detail band, in millimetres, and
 * then publishes the new object through a global pointer, which its destructor clears. The diary
 * sheet places its few fields one by one, while the data-file sheet is driven by a table of
 * entries that give line, kind, caption, value label and column. Caption widths are measured from
 * the text, so values start right after them.
 */
#include "reports/fillreports.h"

#include <QSet>

// These pointers do not own the sheets. Each refers to the instance created last and becomes null
// when that instance is destroyed.
TQuickReport168* QuickReport168 = nullptr;
TQuickReport246* QuickReport246 = nullptr;

namespace lx::reports {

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
        // The 0.3 mm is slack on the measured text width. The value starts 1.5 mm after the
        // caption box, so a caption measuring 12.0 mm at x = 70.0 puts its value at 70.0 + 12.3 +
        // 1.5 = 83.8.
        const double w = lx::report::textWidthMm(font, text) + 0.3;
        detail->addLabel(nextCaptionName(), {x, y, w, kLine}, text, font);
        // Only the value label is returned, since the caption never changes after this.
        return detail->addLabel(valueName, {x + w + 1.5, y, valueWidth, kLine}, QString(), value);
    };
    const double row1 = rowTop(0), row2 = rowTop(1), row3 = rowTop(2);
    QRLabel5 = pair(kInset, row1, QStringLiteral("Dátum:"), caption, 30.0, QStringLiteral("QRLabel5"));
    QRLabel6 = pair(70.0, row1, QStringLiteral("Időpont:"), caption, 20.0, QStringLiteral("QRLabel6"));
    QRLabel8 = pair(130.0, row1, QStringLiteral("OK:"), okCaption, 20.0, QStringLiteral("QRLabel8"));
    // The value takes the rest of the row. The pair adds 0.3 + 1.5 = 1.8 mm to the caption's text
    // width and 2.0 mm is subtracted here, so the box ends 0.2 mm before the right inset. A longer
    // caption must be changed in both places.
    QRLabel14 = pair(kInset, row2, QStringLiteral("Szöveg:"), plainCaption,
                     kBandWidth - 2 * kInset - lx::report::textWidthMm(plainCaption, QStringLiteral("Szöveg:")) - 2.0,
                     QStringLiteral("QRLabel14"));

    // The description box starts level with its caption and ends at the right edge of the band.
    constexpr double memoWidth = 159.0, memoHeight = 235.2;
    detail->addLabel(nextCaptionName(), {kInset, row3, 25.0, kLine}, QStringLiteral("Leírás:"), plainCaption);
    // The x position is counted back from the right edge. With a band of 254.0 mm and a box of
    // 235.2 mm, the box stays inside the band only while row3 is at most 18.8 mm.
    QRMemo1 = detail->addMemo(QStringLiteral("QRMemo1"), {kBandWidth - kInset - memoWidth, row3, memoWidth, memoHeight},
                              ReportFont::arial(10));
    QuickReport168 = this;
}

TQuickReport168::~TQuickReport168() {
    // The comparison matters when a second sheet was created meanwhile: destroying the older one
    // must leave the pointer to the newer one alone.
    if (QuickReport168 == this) QuickReport168 = nullptr;
}

// Values stay in the labels until they are overwritten, so this keeps an earlier entry from being
// printed again. The captions remain, as no member refers to them.
void TQuickReport168::clearValues() {
    for (lx::report::Label* l : {QRLabel5, QRLabel6, QRLabel8, QRLabel14}) l->setCaption(QString());
    QRMemo1->clear();
}

const QList<TQuickReport246::Entry>& TQuickReport246::entries() {
    using K = Kind;
    static const QList<Entry> list{
        {0, K::Section, "", "QRLabel5"},
        {1, K::Group, "Adatállomány", ""},
        {2, K::Pair, "File:", "QRLabel20"},
        {3, K::Pair, "File méret [bájt]:", "QRLabel21"},
        {4, K::Pair, "Utolsó módosítás dátuma:", "QRLabel22"},
        {5, K::Group, "Index állomány", ""},
        {6, K::Pair, "File:", "QRLabel23"},
        {7, K::Pair, "File méret [bájt]:", "QRLabel24"},
        {8, K::Group, "MEMO állomány", ""},
        {9, K::Pair, "File:", "QRLabel25"},
        {10, K::Pair, "File méret [bájt]:", "QRLabel26"},
        {11, K::Group, "Adatok", ""},
        {12, K::Pair, "Tárolt rekordok száma:", "QRLabel27"},
        {13, K::Pair, "Törölt rekordok száma:", "QRLabel28"},
        {14, K::Pair, "Elérhető rekordok száma:", "QRLabel29"},
        {15, K::Rule, "", ""},
        {16, K::Section, "Összesítő", ""},
        {17, K::Group, "", "QRLabel32"},
        {18, K::Pair, "Fájlok:", "QRLabel45"},
        {19, K::Pair, "File méret [bájt]:", "QRLabel46"},
        {20, K::Group, "", "QRLabel35"},
        {21, K::Pair, "Fájlok:", "QRLabel47"},
        {22, K::Pair, "File méret [bájt]:", "QRLabel48"},
        {23, K::Group, "", "QRLabel38"},
        {24, K::Pair, "Fájlok:", "QRLabel49"},
        {25, K::Pair, "File méret [bájt]:", "QRLabel50"},
        {26, K::Group, "", "QRLabel41"},
        {27, K::Pair, "Tárolt rekordok száma:", "QRLabel51"},
        {28, K::Pair, "Törölt rekordok száma:", "QRLabel52"},
        {29, K::Pair, "Elérhető rekordok száma:", "QRLabel53"},
        {30, K::Rule, "", ""},
        {31, K::Section, "Fotó fájlok", ""},
        {32, K::Pair, "Albumokban tárolt fotók száma:", "QRLabel65"},
        {33, K::Pair, "Eredeti fájlok mérete össz.:", "QRLabel66"},
        {34, K::Pair, "Kis nézőképek mérete össz.:", "QRLabel67"},
        {35, K::Pair, "Nagy nézőképek mérete össz.:", "QRLabel68"},
        {36, K::Pair, "Nézőképek mérete összesen:", "QRLabel69"},
        {32, K::Pair, "Fix lemezen (HDD) tárolt fotók száma:", "QRLabel70", 1},
        {33, K::Pair, "Eltávolítható  lemezen tárolt képek sz.:", "QRLabel71", 1},
        {34, K::Pair, "Hálózati megh.-n tárolt képek száma:", "QRLabel72", 1},
    };
    return list;
}

TQuickReport246::TQuickReport246(QObject* parent)
    : ReportFrame(QStringLiteral("Információk az adatállományokról"), parent, kHeaderHeight) {
    // The box ends at 8.4 + 4.6 = 13.0 mm, inside the page header of 13.5 mm.
    QRLabel2 = pageHeader()->addLabel(QStringLiteral("QRLabel2"), {kInset, 8.4, 185.2, 4.6}, QString(),
                                      ReportFont::arial(10, true, true), Qt::AlignHCenter | Qt::AlignTop);
    lx::report::Band* detail = addDetail(kDetailHeight);
    const ReportFont section = ReportFont::arial(11, true, false, true);
    const ReportFont group = ReportFont::arial(10, true, false, true);
    const ReportFont plain = ReportFont::arial(10);
    const double inner = kBandWidth - 2 * kInset;
    constexpr double rightColumn = 98.0;

    QSet<int> shared;  // lines with an entry in the right column
    // This needs a pass of its own because the right-column entries stand at the end of the list,
    // after the left ones whose width they limit.
    for (const Entry& e : entries())
        if (e.column == 1) shared.insert(e.line);
    for (const Entry& e : entries()) {
        // The position depends on the line alone, so the left and right entries of one line print
        // level.
        const double y = rowTop(e.line);
        const QString caption = QString::fromUtf8(e.caption);
        const QString label = QString::fromLatin1(e.label);
        switch (e.kind) {
        case Kind::Section:
        case Kind::Group: {
            const ReportFont& font = e.kind == Kind::Section ? section : group;
            // A fixed heading gets a box as wide as its text. A heading filled in later has no
            // text to measure yet, so its box takes the full inner width.
            if (label.isEmpty())
                detail->addLabel(nextCaptionName(), {kInset, y, lx::report::textWidthMm(font, caption) + 0.3, 5.5},
                                 caption, font);
            else
                detail->addLabel(label, {kInset, y, inner, 5.5}, QString(), font);
            break;
        }
        case Kind::Pair: {
            const double x = e.column == 0 ? kInset : rightColumn;
            const double end = e.column == 0 && shared.contains(e.line) ? rightColumn - 2.0 : kBandWidth - kInset;
            const double w = lx::report::textWidthMm(plain, caption) + 0.3;
            detail->addLabel(nextCaptionName(), {x, y, w, kLine}, caption, plain);
            // The value gets what the caption leaves over: in the right column a caption box of 60
            // mm puts it at 98 + 60 + 1.5 = 159.5 mm. A longer caption therefore narrows the
            // value. The label is named from the entry and not kept in a member.
            detail->addLabel(label, {x + w + 1.5, y, end - x - w - 1.5, kLine}, QString(), plain);
            break;
        }
        case Kind::Rule: {
            const ReportFont rule = ReportFont::arial(10, true);
            const double dash = lx::report::textWidthMm(rule, QStringLiteral("-"));
            // The number of hyphens is rounded down so that the line never exceeds the box: 180 mm
            // with hyphens of 1.17 mm gives 153.8, so 153 are printed. Centring splits the
            // remainder between both ends.
            const QString line(int(inner / dash), QLatin1Char('-'));
            detail->addLabel(nextCaptionName(), {kInset, y, inner, kLine}, line, rule, Qt::AlignHCenter | Qt::AlignTop);
            break;
        }
        }
    }
    // Set last, when the labels are in place, and replaces a pointer to an earlier instance.
    QuickReport246 = this;
}

TQuickReport246::~TQuickReport246() {
    if (QuickReport246 == this) QuickReport246 = nullptr;
}

}  // namespace lx::reports
