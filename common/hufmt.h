#pragma once
// Hungarian regional formatting, whatever the machine's locale: short date yyyy.MM.dd, time hh:mm,
// decimal comma, a blank as thousands separator. format() and formatFloat() take the directives
// and patterns that the catalogue's message and report texts are written in (halves round away
// from zero).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <initializer_list>
#include <variant>

namespace lx {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandSeparator = u' ';

QString huDate(const QDate& d);           // 2024.03.09
QString huTime(const QTime& t);           // 07:05
QString huDateTime(const QDateTime& dt);  // 2024.03.09 07:05

// One argument of format(): an integer, a floating-point number or a text.
class FmtArg {
public:
    FmtArg(int v) : v_(qint64(v)) {}
    FmtArg(unsigned v) : v_(qint64(v)) {}
    FmtArg(long v) : v_(qint64(v)) {}
    FmtArg(long long v) : v_(qint64(v)) {}
    FmtArg(unsigned long v) : v_(qint64(v)) {}
    FmtArg(unsigned long long v) : v_(qint64(v)) {}
    FmtArg(double v) : v_(v) {}
    FmtArg(float v) : v_(double(v)) {}
    FmtArg(const QString& v) : v_(v) {}
    FmtArg(const char* v) : v_(QString::fromUtf8(v)) {}
    const std::variant<qint64, double, QString>& value() const { return v_; }

private:
    std::variant<qint64, double, QString> v_;
};

// Format directives: %[index:][-][width][.precision]type with types d u x f e g n m s and %%.
// %f without a precision gives two decimals. A mismatch between a directive and its argument gives
// the directive's text unchanged rather than a crash.
QString format(const QString& fmt, std::initializer_list<FmtArg> args);

// FormatFloat patterns: sections "positive;negative;zero", placeholders 0 and #, '.' for the decimal
// separator, ',' for thousands grouping, quoted literals and E+/E- exponents.
QString formatFloat(const QString& pattern, double value);

// Rounds to the given decimals, halves away from zero, on the number's 15-digit decimal form.
double roundHalfAway(double value, int decimals);

}  // namespace lx
