/*
 * Runs the three number-text helpers over tables of literal inputs, printing the input text beside
 * a mismatch. Inputs pass through QString::fromUtf8, so lengths and positions count UTF-16 units,
 * not bytes.
 */
#include <gtest/gtest.h>

#include "common/numtext.h"

struct NumberCase {
    bool decimal;
    const char* text;
    bool valid;
};

// Only the ends are trimmed: " 42\t" passes but "12 3" does not. Arabic-Indic digits are refused
// although Unicode classes them as digits. Commas are not counted, so "1,2,3" and ",," pass, while
// "  1 " trims to one character and fails the decimal length rule.
TEST(CheckNumberText, AcceptsAndRefusesAsTheEntriesNeed) {
    const NumberCase cases[] = {
        {false, "", true},      {false, "   ", true},  {false, "0123", true}, {false, " 42\t", true},
        {false, "12 3", false}, {false, "-5", false},  {false, "1,5", false}, {false, "١٢", false},
        {true, ",", true},      {true, "  ,  ", true}, {true, "", false},     {true, "7", false},
        {true, "12,50", true},  {true, "12", true},    {true, "1,2,3", true}, {true, ",,", true},
        {true, ",5", true},     {true, "5,", true},    {true, "1 ,5", false}, {true, "1.5", false},
        {true, "  1 ", false},  {true, "-1,5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNumberText(c.decimal, QString::fromUtf8(c.text)), c.valid)
            << (c.decimal ? "decimal" : "integer") << " \"" << c.text << "\"";
}

// The width applies after trimming: " 42 " already has four characters, but becomes "42" and then
// "0042".
TEST(PadWithZeros, PadsTrimmedTextAndNeverShortens) {
    struct {
        const char* text;
        int width;
        const char* expected;
    } cases[] = {
        {"42", 7, "0000042"}, {" 42 ", 4, "0042"}, {"123456789", 7, "123456789"}, {"", 4, "0000"},
        {"5", 0, "5"},        {" 7", -3, "7"},     {"\t9999\n", 4, "9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadWithZeros(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expected)) << c.text;
}

// "ő" is found at 11; counted in UTF-8 bytes it would be 12, because the "ó" before it takes two.
TEST(CharPosition, FindsFirstExactOneCharacterMatch) {
    struct {
        const char* text;
        const char* ch;
        int expected;
    } cases[] = {
        {"Make =Canon", "=", 6}, {"a=b=c", "=", 2},        {"", "=", 0},
        {"abc", "", 0},          {"a==b", "==", 0},        {"ABC", "b", 0},
        {"1/250", "/", 2},       {"Kulcsszó: ő", "ő", 11}, {"no sep", ":", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharPosition(QString::fromUtf8(c.text), QString::fromUtf8(c.ch)), c.expected) << c.text;
}
