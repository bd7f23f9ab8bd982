#pragma once
// The lines of a memo as the text report writes them: the memo is broken at each of its line breaks
// and, inside a paragraph too wide for the memo view of the export windows, after the last word that
// fits. Widths are measured in one fixed font, loaded from its file at a fixed pixel size, so that
// every machine breaks the same text at the same places whatever its screen and its fonts:
// Wine's "MS Sans Serif" (Debian's fonts-wine) at 13 pixels, its 8-point size at 96 dpi. The view is
// 201 pixels wide; less its border (2 pixels a side) and the text margins (2 pixels a side), a line
// may be 193 pixels wide.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>

namespace lx::maintenance {

constexpr int kMemoViewWidth = 201;
constexpr int kMemoLineWidth = kMemoViewWidth - 2 * 2 - 2 * 2;
constexpr int kMemoFontPixels = 13;

// The font file the memo lines are measured in.
QString memoFontFile();

class MemoMeasure {
public:
    // The measure of the memo font. Needs the GUI application; raises std::runtime_error with a
    // Hungarian message when the font file cannot be loaded.
    static const MemoMeasure& instance();

    QString family() const { return family_; }
    // Width in pixels of a text on one line.
    int width(QStringView text) const;
    // The lines of a memo (CR LF, LF or CR between lines; a last line break starts no new line;
    // an empty memo has none), each at most `lineWidth` pixels wide; a word wider than a line is
    // broken after its last character that fits. The blanks at a break are not written.
    QStringList lines(const QString& memo, int lineWidth = kMemoLineWidth) const;

private:
    MemoMeasure();
    int charWidth(char16_t c) const;
    void wrap(QStringView paragraph, int lineWidth, QStringList& out) const;

    QString family_;
    struct Metrics;
    std::shared_ptr<Metrics> metrics_;
    mutable std::array<std::int16_t, 65536> widths_{};
};

// MemoMeasure::instance().lines(memo).
QStringList memoLines(const QString& memo);

}  // namespace lx::maintenance
