/*
 * Turns dates, times and numbers into display text and rounds doubles on their decimal digits
 * instead of their binary value. Doubles take one route: significant extracts 15 digits, roundTo
 * rounds them, split cuts them into integer and fraction strings, and the text functions add sign
 * and separators. On top of this, format fills % placeholders from an argument list, while
 * formatFloat chooses a section of a picture pattern by the value's sign and rounded size. NaN and
 * infinity are turned away before digits are taken, because the digit code needs a finite number.
 */
#include "common/hufmt.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lx {

QString huDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }
QString huTime(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }
// An invalid date or time contributes empty text while the space between them stays, so a value
// with neither gives a single space.
QString huDateTime(const QDateTime& dt) { return huDate(dt.date()) + u' ' + huTime(dt.time()); }

namespace {

// The decimal digits of |v| rounded to `decimals` places, halves away from zero, judged on the
// number's 15 significant digits. value = 0.<digits> * 10^point; digits has no leading zero unless
// the value is zero.
struct Digits {
    std::string digits;
    int point = 0;
    bool negative = false;
    bool zero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// Prints |v| in scientific form and reads digits and exponent back. Stopping at 15 digits hides
// the binary error of a double: 2.675 is stored slightly below that value, yet yields
// 267500000000000, so its 5 counts as a true half. Minus zero is not negative.
Digits significant(double v) {
    Digits d;
    d.negative = std::signbit(v) && v != 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde[+-]XX
    std::string s(buf);
    const size_t e = s.find('e');
    d.digits.push_back(s[0]);
    d.digits += s.substr(2, e - 2);
    // The printed form has one digit before the separator while Digits places them all after it,
    // hence the added one: 123.4 prints with exponent 2 and gets point 3, 0.05 prints with -2 and
    // gets point -1.
    d.point = std::stoi(s.substr(e + 1)) + 1;
    if (v == 0.0) d.point = 1;
    return d;
}

Digits roundTo(double v, int decimals) {
    Digits d = significant(v);
    // The count of leading digits that survive. For 2.675 to 2 decimals point is 1 and keep 3, so
    // the next digit, 5, turns 267 into 268. Negative decimals round left of the separator: 1250
    // at -2 leaves 13 with point 4, which is 1300.
    const int keep = d.point + decimals;
    // Below zero, even the first digit lies too far right to round up: 0.04 to 0 decimals has keep
    // -1 and becomes zero. With keep 0 the first digit still decides, so 0.5 gives 1 and 0.4 gives
    // 0.
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
    } else if (keep < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[size_t(keep)] >= '5';
        d.digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++d.digits[size_t(i)];
            } else {
                // The carry ran off the front because every kept digit was 9, or none was kept.
                // 9.995 to 2 decimals leaves 000, which becomes 1000 with point 2 and reads as
                // 10.00.
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
        if (d.digits.empty()) {
            d.digits = "0";
            d.point = 1;
        }
    }
    // A negative number that rounds away loses its minus: -0.004 to 2 decimals shows as zero
    // without a sign.
    if (d.zero()) d.negative = false;
    return d;
}

// Integer and fraction digit strings of a rounded number; the integer part is "0" when below one.
void split(const Digits& d, int decimals, std::string& intPart, std::string& fracPart) {
    intPart.clear();
    fracPart.clear();
    const int n = static_cast<int>(d.digits.size());
    // Places beyond the stored digits are zeros, so 13 with point 4 gives 1300. A point of zero or
    // less adds nothing here, and the empty result becomes "0" below.
    for (int i = 0; i < d.point; ++i) intPart.push_back(i < n ? d.digits[size_t(i)] : '0');
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string("0") : intPart.substr(nz);
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the separator and the first digit: 0.05 has point -1,
        // so its two decimals are 0 and then 5.
        const int idx = d.point + i;
        fracPart.push_back(idx >= 0 && idx < n ? d.digits[size_t(idx)] : '0');
    }
}

QString group(const std::string& intDigits) {
    QString out;
    const int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        // Counting from the right end puts separators before the digits at 1 and 4 of 1234567, and
        // none in front of the first digit.
        if (i > 0 && (n - i) % 3 == 0) out += kThousandSeparator;
        out += QChar(intDigits[size_t(i)]);
    }
    return out;
}

QString fixedText(double v, int decimals, bool thousands) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Digits d = roundTo(v, decimals);
    std::string ip, fp;
    split(d, decimals, ip, fp);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += thousands ? group(ip) : QString::fromLatin1(ip.c_str());
    if (decimals > 0) out += kDecimalSeparator + QString::fromLatin1(fp.c_str());
    return out;
}

// The mantissa has one integer digit, so a precision of 3 leaves two decimals. Precision is held
// to 1 ... 15 because significant supplies no more digits than that; the exponent is padded with
// zeros to minExpDigits.
QString scientificText(double v, int precision, int minExpDigits) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (precision < 1) precision = 1;
    if (precision > 15) precision = 15;
    Digits d = significant(v);
    int exp = d.point - 1;
    if (v != 0.0) {
        // Round to `precision` significant digits.
        Digits r = roundTo(v / std::pow(10.0, exp), precision - 1);
        // For 9.996 at precision 3 the first rounding gives 10.00, two integer digits. Raising the
        // exponent and rounding 0.9996 again gives 1.00, so the result is 1.00 with E+1 instead of
        // 10.00 with E+0.
        if (r.point > 1) {  // 9.99.. rounded up to 10
            ++exp;
            r = roundTo(v / std::pow(10.0, exp), precision - 1);
        }
        d = r;
    } else {
        exp = 0;
        d = roundTo(0.0, precision - 1);
    }
    std::string ip, fp;
    split(d, precision - 1, ip, fp);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(ip.c_str());
    if (precision > 1) out += kDecimalSeparator + QString::fromLatin1(fp.c_str());
    QString e = QString::number(std::abs(exp));
    while (e.size() < minExpDigits) e.prepend(u'0');
    out += (exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) + e;
    return out;
}

// Shortest form within `precision` significant digits. Numbers with more integer digits than that,
// or below 0.00001 in size, use an exponent: at precision 15, 1e15 becomes 1E+15 while 1e14 is
// written out.
QString generalText(double v, int precision) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (precision <= 0 || precision > 15) precision = 15;
    if (v == 0.0) return QStringLiteral("0");
    const Digits s = significant(v);
    const int exp = s.point - 1;
    if (exp >= precision || std::fabs(v) < 0.00001) {
        QString t = scientificText(v, precision, 0);
        // Drop trailing zeros of the mantissa.
        const qsizetype epos = t.indexOf(u'E');
        QString m = t.left(epos), ex = t.mid(epos);
        if (m.contains(kDecimalSeparator)) {
            while (m.endsWith(u'0')) m.chop(1);
            if (m.endsWith(kDecimalSeparator)) m.chop(1);
        }
        return m + ex;
    }
    // Decimals are what the integer digits leave of the precision: 1234.5 has exponent 3, so
    // precision 15 gives 11 decimals, and the zeros are cut afterwards. Without a separator
    // nothing is cut, or 100 would become 1.
    const int decimals = std::max(0, precision - 1 - exp);
    QString t = fixedText(v, decimals, false);
    if (t.contains(kDecimalSeparator)) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(kDecimalSeparator)) t.chop(1);
    }
    return t;
}

QString argToText(const FmtArg& a) {
    const auto& v = a.value();
    if (std::holds_alternative<QString>(v)) return std::get<QString>(v);
    if (std::holds_alternative<qint64>(v)) return QString::number(std::get<qint64>(v));
    return generalText(std::get<double>(v), 15);
}

}  // namespace

// Goes through decimal text, so the result is the double nearest to the rounded decimal: 2.675 to
// 2 decimals gives 2.68. NaN and infinity come back unchanged.
double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const Digits d = roundTo(value, decimals);
    std::string ip, fp;
    split(d, decimals, ip, fp);
    std::string text = (d.negative ? "-" : "") + ip + (decimals > 0 ? "." + fp : "");
    return std::stod(text);
}

// Scans once from left to right, with `next` as the argument the coming placeholder takes. A
// placeholder is read as index, minus, width, precision and type letter, in that order; one that
// cannot be filled is copied to the output as written.
QString format(const QString& fmt, std::initializer_list<FmtArg> argList) {
    const std::vector<FmtArg> args(argList);
    QString out;
    size_t next = 0;
    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = fmt.at(i);
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i++;
        if (i < n && fmt.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        auto readNumber = [&](int& value) -> bool {
            if (i < n && fmt.at(i) == u'*') {
                ++i;
                if (next < args.size() && std::holds_alternative<qint64>(args[next].value())) {
                    value = int(std::get<qint64>(args[next++].value()));
                    return true;
                }
                return false;
            }
            bool any = false;
            value = 0;
            while (i < n && fmt.at(i).isDigit()) {
                value = value * 10 + fmt.at(i).digitValue();
                ++i;
                any = true;
            }
            return any;
        };
        int num = 0;
        bool left = false;
        int width = -1, prec = -1;
        // [index:]
        const qsizetype save = i;
        // Digits are an index only when a colon follows; otherwise the scan returns to them and
        // reads them as the width. An index also moves the running position, so in "%1:s %s" the
        // second placeholder takes argument 2.
        if (readNumber(num) && i < n && fmt.at(i) == u':') {
            next = size_t(num);
            ++i;
        } else {
            i = save;
        }
        if (i < n && fmt.at(i) == u'-') {
            left = true;
            ++i;
        }
        if (readNumber(num)) width = num;
        if (i < n && fmt.at(i) == u'.') {
            ++i;
            prec = readNumber(num) ? num : 0;
        }
        // The text ended before a type letter, so the unfinished placeholder is kept literally.
        if (i >= n) {
            out += fmt.mid(start);
            break;
        }
        const QChar type = fmt.at(i++).toLower();
        if (next >= args.size()) {
            out += fmt.mid(start, i - start);
            continue;
        }
        // The argument is used up even when its type does not suit the letter, so later
        // placeholders keep their own arguments.
        const auto& v = args[next++].value();
        QString text;
        const bool isInt = std::holds_alternative<qint64>(v);
        const bool isDouble = std::holds_alternative<double>(v);
        const double dv = isInt ? double(std::get<qint64>(v)) : isDouble ? std::get<double>(v) : 0.0;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            if (!isInt) {
                text = fmt.mid(start, i - start);
                break;
            }
            qint64 iv = std::get<qint64>(v);
            // Negative values wrap to 32 bits: -1 shows as 4294967295 here and as FFFFFFFF under
            // x. Positive values keep their full 64 bits.
            if (type == u'u' && iv < 0) iv = qint64(quint32(iv));
            const bool neg = iv < 0 && type != u'x';
            QString digits = type == u'x' ? QString::number(quint64(iv < 0 ? quint32(iv) : quint64(iv)), 16).toUpper()
                                          : QString::number(neg ? -iv : iv);
            while (prec > 0 && digits.size() < prec) digits.prepend(u'0');
            text = (neg ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'f':
            if (!isInt && !isDouble) {
                text = fmt.mid(start, i - start);
                break;
            }
            text = fixedText(dv, prec < 0 ? 2 : prec, false);
            break;
        case 'n':
            if (!isInt && !isDouble) {
                text = fmt.mid(start, i - start);
                break;
            }
            text = fixedText(dv, prec < 0 ? 2 : prec, true);
            break;
        case 'm':
            if (!isInt && !isDouble) {
                text = fmt.mid(start, i - start);
                break;
            }
            text = fixedText(dv, prec < 0 ? 2 : prec, true) + QStringLiteral(" Ft");
            break;
        case 'e':
            if (!isInt && !isDouble) {
                text = fmt.mid(start, i - start);
                break;
            }
            text = scientificText(dv, prec < 0 ? 15 : prec, 3);
            break;
        case 'g':
            if (!isInt && !isDouble) {
                text = fmt.mid(start, i - start);
                break;
            }
            text = generalText(dv, prec < 0 ? 15 : prec);
            break;
        case 's':
            text = argToText(args[next - 1]);
            // For text the precision is a maximum length, whereas the width further down pads and
            // never cuts.
            if (prec >= 0 && text.size() > prec) text.truncate(prec);
            break;
        default: text = fmt.mid(start, i - start); break;
        }
        if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

namespace {

// One parsed section of a formatFloat pattern: literal text around the number, plus the digit
// counts that applySection pads or trims to.
struct FloatSection {
    QString prefix, suffix;
    int minInt = 0;   // digits always shown before the separator
    int minFrac = 0;  // decimals always shown
    int maxFrac = 0;  // decimals shown at most
    bool thousands = false;
    bool hasDigits = false;
    bool scientific = false;
    bool expSignAlways = false;
    int expDigits = 0;
};

// Quoted text may stand among the digit places and joins the suffix once a digit place has been
// seen. An unquoted character there ends the number, after which even 0 and # are plain text.
FloatSection parseSection(const QString& s) {
    FloatSection f;
    bool inFrac = false, seenDigit = false, firstZeroSeen = false, done = false;
    int intPlaces = 0, intZeroFrom = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (seenDigit ? f.suffix : f.prefix) += lit;
            i = end < 0 ? s.size() : end;
            continue;
        }
        if (!done && (c == u'0' || c == u'#')) {
            if (!f.suffix.isEmpty()) {  // a literal between placeholders goes to the end
            }
            seenDigit = true;
            if (inFrac) {
                ++f.maxFrac;
                // The last 0 sets the minimum, so a # before it is shown as well: ".0#" shows one
                // or two decimals, ".0#0" always three.
                if (c == u'0') f.minFrac = f.maxFrac;
            } else {
                if (c == u'0' && !firstZeroSeen) {
                    firstZeroSeen = true;
                    intZeroFrom = intPlaces;
                }
                ++intPlaces;
            }
            continue;
        }
        if (!done && c == u'.' && !inFrac) {
            inFrac = true;
            seenDigit = true;
            continue;
        }
        if (!done && c == u',' && !inFrac) {
            f.thousands = true;
            continue;
        }
        if (!done && (c == u'E' || c == u'e') && seenDigit && i + 1 < s.size()
            && (s.at(i + 1) == u'+' || s.at(i + 1) == u'-')) {
            f.scientific = true;
            f.expSignAlways = s.at(i + 1) == u'+';
            i += 2;
            while (i < s.size() && s.at(i) == u'0') {
                ++f.expDigits;
                ++i;
            }
            // The loop's own increment would otherwise skip the character after the exponent
            // zeros.
            --i;
            done = true;
            continue;
        }
        if (seenDigit) {
            done = true;
            f.suffix += c;
        } else {
            f.prefix += c;
        }
    }
    f.hasDigits = intPlaces > 0 || f.maxFrac > 0;
    // Places from the first 0 to the separator are always shown: "#,##0" has four places with the
    // 0 at index 3, so one digit is required, while "0##" requires three.
    f.minInt = intZeroFrom < 0 ? 0 : intPlaces - intZeroFrom;
    return f;
}

// Works on |v|; a minus appears only with withSign, and then in front of the prefix. A section
// without digit places gives just its text, with neither number nor sign.
QString applySection(const FloatSection& f, double v, bool withSign) {
    if (!f.hasDigits) return f.prefix + f.suffix;
    QString body;
    if (f.scientific) {
        int exp = 0;
        double m = std::fabs(v);
        if (m != 0.0) {
            exp = int(std::floor(std::log10(m)));
            // The mantissa gets as many integer digits as the pattern requires: 1234 under
            // "00.0E+0" has exponent 3, lowered to 2, and mantissa 12.34, shown as 12.3 with E+2.
            const int intDigits = std::max(1, f.minInt);
            exp -= intDigits - 1;
            m /= std::pow(10.0, exp);
            // Rounding can add an integer digit: 9.99 with one decimal would show 10.0, so it
            // moves to 0.999 and exponent 1, which shows 1.0.
            if (roundHalfAway(m, f.maxFrac) >= std::pow(10.0, intDigits)) {
                ++exp;
                m /= 10.0;
            }
        }
        Digits d = roundTo(m, f.maxFrac);
        std::string ip, fp;
        split(d, f.maxFrac, ip, fp);
        while (int(fp.size()) > f.minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
        body = QString::fromLatin1(ip.c_str());
        if (!fp.empty()) body += kDecimalSeparator + QString::fromLatin1(fp.c_str());
        QString e = QString::number(std::abs(exp));
        while (e.size() < f.expDigits) e.prepend(u'0');
        body += QStringLiteral("E")
                + (exp < 0           ? QStringLiteral("-")
                   : f.expSignAlways ? QStringLiteral("+")
                                     : QString())
                + e;
    } else {
        const Digits d = roundTo(std::fabs(v), f.maxFrac);
        std::string ip, fp;
        split(d, f.maxFrac, ip, fp);
        // A lone zero is shown only if the pattern asks for it: 0.5 under "#.0" starts with the
        // separator, under "0.0" with 0. Padding comes before grouping, so added zeros are grouped
        // too.
        if (ip == "0") ip.clear();
        while (int(ip.size()) < f.minInt) ip.insert(ip.begin(), '0');
        while (int(fp.size()) > f.minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
        body = f.thousands ? group(ip) : QString::fromLatin1(ip.c_str());
        if (!fp.empty()) body += kDecimalSeparator + QString::fromLatin1(fp.c_str());
    }
    return (withSign ? QStringLiteral("-") : QString()) + f.prefix + body + f.suffix;
}

}  // namespace

QString formatFloat(const QString& pattern, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Split into sections at ';' outside quotes.
    QStringList sections;
    QString cur;
    QChar quote;
    // Quotes stay in the section text, because parseSection needs them to tell literals from digit
    // places.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    if (pattern.isEmpty()) return generalText(value, 15);

    const FloatSection first = parseSection(sections[0]);
    // Whether the number shows as zero under the first section's decimals.
    const bool showsZero = roundTo(value, first.scientific ? 15 : first.maxFrac).zero();
    if (showsZero && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(parseSection(sections[2]), 0.0, false);
    // The negative section supplies its own mark, such as brackets, so no minus is added. When it
    // is missing or empty, the first section is used with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(parseSection(sections[1]), value, false);
    return applySection(first, value, value < 0 && !showsZero);
}

}  // namespace lx
