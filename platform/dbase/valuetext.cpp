/*
 * Converts text to number and logical values and back, and cuts text to what a field of a given
 * width can hold. The two readers trim first and answer Blank, Refused or Value; they write to the
 * caller's output only on Value, so a caller must check the result before using it. The functions
 * share no state and can be called in any order.
 */
#include "platform/dbase/valuetext.h"

#include "common/cp1250.h"
#include "common/hufmt.h"
#include "common/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace lx::dbase {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TextRead readNumberText(const QString& text, bool wholeNumber, double& value, std::string* plain) {
    const QString t = lx::trimControl(text);
    if (t.isEmpty()) return TextRead::Blank;
    const qsizetype n = t.size();
    // Answers 0 past the end, so the scans below stop there without their own bounds checks.
    auto at = [&](qsizetype k) { return k < n ? char16_t(t.at(k).unicode()) : char16_t(0); };
    std::string s;
    s.reserve(size_t(n));
    qsizetype i = 0;
    // A plus is skipped, not copied, because std::from_chars accepts only a minus.
    if (at(0) == u'+' || at(0) == u'-') {
        if (at(0) == u'-') s.push_back('-');
        ++i;
    }
    // Counts digits on both sides of the separator, so one side may be empty but a lone separator
    // is refused.
    int digits = 0;
    for (; isDigit(at(i)); ++i, ++digits) s.push_back(char(at(i)));
    if (!wholeNumber && at(i) == char16_t(lx::kDecimalSeparator.unicode())) {
        s.push_back('.');
        for (++i; isDigit(at(i)); ++i, ++digits) s.push_back(char(at(i)));
    }
    if (digits == 0) return TextRead::Refused;
    if (!wholeNumber && (at(i) == u'e' || at(i) == u'E')) {
        s.push_back('e');
        ++i;
        if (at(i) == u'+' || at(i) == u'-') s.push_back(char(at(i++)));
        if (!isDigit(at(i))) return TextRead::Refused;
        for (; isDigit(at(i)); ++i) s.push_back(char(at(i)));
    }
    // Leftover characters refuse the text, such as a separator or exponent when wholeNumber is
    // set.
    if (i != n) return TextRead::Refused;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return TextRead::Refused;
    value = v == 0 ? 0.0 : v;  // no negative zero
    if (plain) *plain = std::move(s);
    return TextRead::Value;
}

TextRead readLogicalText(const QString& text, bool& value) {
    const QString t = lx::trimControl(text).toLower();
    if (t.isEmpty()) return TextRead::Blank;
    static const char* const yes[] = {"true", "t", "igen", "i", "yes", "y", "1"};
    static const char* const no[] = {"false", "f", "nem", "h", "hamis", "no", "n", "0"};
    for (const char* w : yes)
        if (t == QLatin1String(w)) {
            value = true;
            return TextRead::Value;
        }
    for (const char* w : no)
        if (t == QLatin1String(w)) {
            value = false;
            return TextRead::Value;
        }
    return TextRead::Refused;
}

QString numberText(double v, const FieldDef& f) {
    if (v == 0) v = 0.0;  // "-0" is shown as "0"
    // Below 9.0e15 a double holds whole numbers exactly and the cast to qint64 cannot overflow.
    if (isWholeNumberField(f) && std::abs(v) < 9.0e15 && v == std::trunc(v)) return QString::number(qint64(v));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives 0.3.
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), lx::kDecimalSeparator);
    return s;
}

QString storedText(const QString& text, int width) {
    std::string bytes = lx::toCp1250(text);
    // The width counts CP1250 bytes, and a negative one counts as 0. Trimming follows the cut, so
    // "ab cd" at width 3 gives "ab".
    if (bytes.size() > size_t(std::max(width, 0))) bytes.resize(size_t(std::max(width, 0)));
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.pop_back();
    return lx::fromCp1250(bytes);
}

QString logicalText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace lx::dbase
