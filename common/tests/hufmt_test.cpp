/*
 * Compares the Hungarian formatters with literal expected texts: dates and times, format()
 * directives, formatFloat() patterns, and finally both number formatters under a foreign default
 * locale. The tables pair an input or a finished result with its text, and a loop compares them.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "common/hufmt.h"

TEST(HuFormat, DatesAndTimes) {
    EXPECT_EQ(lx::huDate(QDate(2024, 3, 9)), "2024.03.09");
    // Seconds are cut, not rounded: 07:05:59 stays 07:05.
    EXPECT_EQ(lx::huTime(QTime(7, 5, 59)), "07:05");
    EXPECT_EQ(lx::huDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59))), "1999.12.31 23:59");
    EXPECT_EQ(lx::huDate(QDate()), "");
}

// The double nearest 2.675 lies slightly below it, yet "%.2f" must give 2,68, since rounding works
// on the decimal form. -0.04 with one decimal becomes zero and loses its minus sign.
TEST(HuFormat, FormatDirectivesWithIndexWidthPrecisionAndType) {
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {lx::format("%d db", {42}), "42 db"},
        {lx::format("%5d|%-5d|", {42, 42}), "   42|42   |"},
        {lx::format("%.4d", {-7}), "-0007"},
        {lx::format("%s: %s", {"Név", QString("Érték")}), "Név: Érték"},
        {lx::format("%f", {3.14159}), "3,14"},
        {lx::format("%6f", {2.5}), "  2,50"},
        {lx::format("%1.5f", {0.000015}), "0,00002"},
        {lx::format("%5.2f", {12.345}), "12,35"},
        {lx::format("%5.2f", {-0.125}), "-0,13"},
        {lx::format("%.1f", {0.05}), "0,1"},
        {lx::format("%.1f", {-0.04}), "0,0"},
        {lx::format("%.0f", {2.5}), "3"},
        {lx::format("%.2f", {2.675}), "2,68"},
        {lx::format("%n", {1234567.891}), "1 234 567,89"},
        {lx::format("%x", {255}), "FF"},
        {lx::format("%.3s", {"abcdef"}), "abc"},
        {lx::format("100%%", {}), "100%"},
        {lx::format("%1:s %0:s", {"a", "b"}), "b a"},
        {lx::format("%d", {}), "%d"},
        {lx::format("%g", {0.5}), "0,5"},
        {lx::format("%e", {1234.5}), "1,23450000000000E+003"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

// Rounding comes before grouping: 999.5 becomes 1000 and so gets a separator. With one section a
// negative value gets a minus sign (-2.25 gives -2,3); a second section supplies its own marking
// instead, so -3 gives (3,00).
TEST(HuFormat, FormatFloatPatterns) {
    const struct {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"#,###", 1234567, "1 234 567"},
        {"#,###", 0, ""},
        {"#,###", 999.5, "1 000"},
        {"#,##0.00", 1234.5, "1 234,50"},
        {"0.00", 0.5, "0,50"},
        {"#.##", 0.5, ",5"},
        {"0.0", -2.25, "-2,3"},
        {"0", 2.5, "3"},
        {"0.###", 1.2, "1,2"},
        {"000", 7, "007"},
        {"0.00;(0.00)", -3, "(3,00)"},
        {"0;-0;'nulla'", 0, "nulla"},
        {"0.00 'MB'", 1.5, "1,50 MB"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"", 1.5, "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lx::formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

TEST(HuFormat, IgnoresTheMachineLocale) {
    // A default-constructed QLocale takes the current default, so it has to be made before the
    // change below.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(lx::format("%5.2f", {1234.5}), "1234,50");
    EXPECT_EQ(lx::formatFloat("#,##0.0", 1234.5), "1 234,5");
    // The default locale belongs to the whole process and would carry over into later tests. The
    // checks above are EXPECT, not ASSERT, so a mismatch still gets here.
    QLocale::setDefault(saved);
}
