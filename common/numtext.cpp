/*
 * Trims, checks, pads and searches short texts; the number check and the padding both go through
 * trimControl first, so blanks around an entry do not count.
 */
#include "common/numtext.h"

namespace lx {
QString trimControl(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 32) ++b;
    while (e > b && text.at(e - 1).unicode() <= 32) --e;
    return text.mid(b, e - b);
}
}  // namespace lx

namespace {
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

bool CheckNumberText(bool decimal, const QString& text) {
    const QString t = lx::trimControl(text);
    if (!decimal) {
        for (QChar c : t)
            if (!isAsciiDigit(c)) return false;
        return true;
    }
    // Below two characters only the lone comma passes: "" and "7" are refused, while "12" passes
    // without a comma.
    if (t.size() < 2) return t == QStringLiteral(",");
    for (QChar c : t)
        if (!isAsciiDigit(c) && c != u',') return false;
    return true;
}

QString PadWithZeros(const QString& text, int width) {
    const QString t = lx::trimControl(text);
    // Both sides are signed, so a zero or negative width leaves the trimmed text unpadded.
    if (t.size() < width) return QString(width - t.size(), u'0') + t;
    return t;
}

int CharPosition(const QString& text, const QString& ch) {
    if (text.isEmpty() || ch.size() != 1) return 0;
    const qsizetype i = text.indexOf(ch.at(0), 0, Qt::CaseSensitive);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}
