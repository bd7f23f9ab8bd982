/*
 * Breaks memo text into lines by adding up pixel widths in one font loaded from a file. memoLines
 * asks the shared MemoMeasure, whose constructor loads the font; lines cuts the memo at its line
 * breaks and hands each paragraph to wrap, which appends its lines to the same list. Widths of
 * single code units are cached as they are first met.
 */
#include "maintenance/memolines.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <stdexcept>

#ifndef LX_MEMO_FONT_FILE
#define LX_MEMO_FONT_FILE "/usr/share/wine/fonts/ms_sans_serif.ttf"
#endif

namespace lx::maintenance {

// Defined here so that the header needs no QFontMetrics; the shared_ptr takes its deleter from
// make_shared, where this type is complete.
struct MemoMeasure::Metrics {
    explicit Metrics(const QFont& f) : metrics(f) {}
    QFontMetrics metrics;
};

QString memoFontFile() { return QStringLiteral(LX_MEMO_FONT_FILE); }

MemoMeasure::MemoMeasure() {
    const QString file = memoFontFile();
    const int id = QFile::exists(file) ? QFontDatabase::addApplicationFont(file) : -1;
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error(
            QStringLiteral("A megjegyzések betűkészlete nem tölthető be: %1 !!!").arg(file).toStdString());
    family_ = families.first();
    QFont font(family_);
    font.setPixelSize(kMemoFontPixels);
    // Without merging, a character the font lacks is not borrowed from another installed font,
    // whose width could differ between machines.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    metrics_ = std::make_shared<Metrics>(font);
    // -1 marks a width not yet measured; the zeros the array starts with would pass for real
    // widths.
    widths_.fill(-1);
}

const MemoMeasure& MemoMeasure::instance() {
    static const MemoMeasure measure;
    return measure;
}

int MemoMeasure::charWidth(char16_t c) const {
    std::int16_t& w = widths_[c];
    if (w < 0) w = static_cast<std::int16_t>(metrics_->metrics.horizontalAdvance(QChar(c)));
    return w;
}

int MemoMeasure::width(QStringView text) const {
    int w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            w += metrics_->metrics.horizontalAdvance(text.mid(i, 2).toString());
            ++i;
        } else {
            w += charWidth(c);
        }
    }
    return w;
}

void MemoMeasure::wrap(QStringView p, int lineWidth, QStringList& out) const {
    const qsizetype n = p.size();
    if (n == 0) {
        out << QString();
        return;
    }
    qsizetype pos = 0;
    while (pos < n) {
        int w = 0;
        qsizetype i = pos;
        qsizetype wordEnd = -1;    // end of the last word followed by blanks on this line
        qsizetype nextStart = -1;  // where the line after it starts
        while (i < n) {
            if (p[i] == u' ') {
                // Blanks may stand past the edge; the line can break after them.
                const qsizetype end = i;
                while (i < n && p[i] == u' ') w += charWidth(p[i++].unicode());
                // Blanks that open a line are no break point: a break there would write an empty
                // line before the word.
                if (end > pos) {
                    wordEnd = end;
                    nextStart = i;
                }
                continue;
            }
            qsizetype len = 1;
            if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) len = 2;
            const int cw = len == 1 ? charWidth(p[i].unicode()) : width(p.mid(i, 2));
            if (w + cw > lineWidth) break;
            w += cw;
            i += len;
        }
        // The rest of the paragraph fits and is written as it stands, blanks at its end included.
        if (i >= n) {
            out << p.mid(pos).toString();
            break;
        }
        // With characters 10 pixels wide and a line of 50, "aaa bbb" stops at the second b (60):
        // wordEnd is 3 and nextStart 4, so "aaa" is written and the next line starts at "bbb".
        if (wordEnd > pos) {
            out << p.mid(pos, wordEnd - pos).toString();
            pos = nextStart;
        } else {
            // One word wider than the line: broken after its last character that fits (at least one).
            if (i == pos) i += (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) ? 2 : 1;
            out << p.mid(pos, i - pos).toString();
            pos = i;
        }
    }
}

QStringList MemoMeasure::lines(const QString& memo, int lineWidth) const {
    QStringList out;
    const qsizetype n = memo.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        while (i < n && memo[i] != u'\r' && memo[i] != u'\n') ++i;
        wrap(QStringView(memo).mid(start, i - start), lineWidth, out);
        // CR LF counts as one break: "a", CR LF, CR LF, "b" gives three lines, the middle one
        // empty.
        if (i < n && memo[i] == u'\r' && i + 1 < n && memo[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return out;
}

QStringList memoLines(const QString& memo) { return MemoMeasure::instance().lines(memo); }

}  // namespace lx::maintenance
