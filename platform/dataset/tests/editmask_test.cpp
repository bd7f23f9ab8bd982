#include "platform/dataset/editmask.h"
#include "platform/dataset/maskedit.h"

#include <QTest>

#include <gtest/gtest.h>

using lx::EditMask;
using lx::MaskEdit;

TEST(EditMask, ParsesOptionsAndTranslatesThePicture) {
    struct Case {
        const char* mask;
        bool save;
        QChar blank;
        int length;
        const char* qt;
    };
    const Case cases[] = {
        {"9999.99.99;1; ", true, u' ', 10, "0000.00.00; "},
        {"99:99", true, u'_', 5, "00:00;_"},
        {"999,9;1;_", true, u'_', 5, "000,0;_"},
        {"9999999;0; ", false, u' ', 7, "0000000; "},
        {"00/00;1;_", true, u'_', 5, "99.99;_"},       // required digits, Hungarian date separator
        {"\\9\\;L;0;*", false, u'*', 3, "\\9\\;A;*"},  // escaped picture characters are fixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EditMask m(QString::fromUtf8(c.mask));
        EXPECT_EQ(m.saveLiterals(), c.save);
        EXPECT_EQ(m.blank(), c.blank);
        EXPECT_EQ(m.length(), c.length);
        EXPECT_EQ(m.qtInputMask(), QString::fromUtf8(c.qt));
    }
    EXPECT_TRUE(EditMask().isNull());
}

TEST(EditMask, TextReadsUnfilledPositionsAsBlanksAndKnowsWhenEmpty) {
    struct Case {
        const char* mask;
        const char* display;
        const char* text;
        bool empty;
    };
    const Case cases[] = {
        {"9999.99.99;1; ", "    .  .  ", "    .  .  ", true},
        {"9999.99.99;1; ", "2024.  .  ", "2024.  .  ", false},
        {"999,9;1;_", "___,_", "   , ", true},
        {"999,9;1;_", "12_,5", "12 ,5", false},
        {"99:99;1; ", "12:30", "12:30", false},
        {"9999999;0; ", "       ", "       ", true},
        {"9999.99.99;0;_", "2024_____", "2024    ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.display);
        EditMask m(QString::fromUtf8(c.mask));
        const QString text = m.textFromDisplay(QString::fromUtf8(c.display));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(m.isEmptyDisplay(QString::fromUtf8(c.display)), c.empty);
        EXPECT_EQ(m.isEmptyText(text), c.empty);
    }
    // A trimmed untouched decimal entry is just its comma, and still empty.
    EXPECT_TRUE(EditMask("999,9;1;_").isEmptyText(","));
    EXPECT_FALSE(EditMask("999,9;1;_").isEmptyText("1,"));
}

TEST(EditMask, RequiredPositionsMustBeFilled) {
    EditMask m("00:00;1;_");
    EXPECT_FALSE(m.isCompleteDisplay("1_:30"));
    EXPECT_TRUE(m.isCompleteDisplay("12:30"));
    EXPECT_TRUE(EditMask("99:99").isCompleteDisplay("__:__"));
}

namespace {
// Keys typed into an entry with `mask` from its first position, and the entry's text after them.
struct Typing {
    const char* mask;
    const char* keys;
    const char* text;
};
void expectTyped(const Typing& c) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.keys);
    MaskEdit e{QString::fromUtf8(c.mask)};
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, QString::fromUtf8(c.keys));
    EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
}
}  // namespace

// The decimal comma typed after the whole part moves that part up against the mask's comma, so the
// entry holds the number typed, not digits with a gap before the comma.
TEST(MaskEdit, TypedDecimalCommaClosesUpTheWholePart) {
    const Typing cases[] = {
        {"999,9;1;_", "12,3", " 12,3"},   {"999,9;1;_", "1,5", "  1,5"},      {"999,9;1;_", "123,4", "123,4"},
        {"999,9;1;_", ",5", "   ,5"},     {"9999,99;1;_", "5,25", "   5,25"}, {"9999999,9;1;_", "512,", "    512, "},
        {"999,99;1;_", "7,,5", "  7,5 "},  // a second comma changes nothing
        {"99:99;1; ", "1:30", "1 :30"},    // other fixed characters as before
    };
    for (const Typing& c : cases) expectTyped(c);
}

// A typed "." (the keypad's decimal key on many layouts) is a number entry's decimal comma; where the
// mask has no comma, or has points of its own, it stays what it is.
TEST(MaskEdit, TypedDecimalPointIsTheCommaOfANumberEntry) {
    const Typing cases[] = {
        {"999,9;1;_", "12.5", " 12,5"},   {"999,9;1;_", "123.4", "123,4"},
        {"999,9;1;_", ".5", "   ,5"},     {"9999,99;1;_", "5.25", "   5,25"},
        {"999,99;1;_", "7..5", "  7,5 "},  // a second one changes nothing
        {"999,99;1;_", "7,.5", "  7,5 "}, {"9999.99.99;1; ", "2024.01.05", "2024.01.05"},
        {"99:99;1; ", "1.30", "13:0 "},  // no comma: not taken
        {"999999;1;_", "1.5", "15    "},
    };
    for (const Typing& c : cases) expectTyped(c);
    // The keypad's decimal key.
    MaskEdit e{QStringLiteral("999,9;1;_")};
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, QStringLiteral("12"));
    QTest::keyClick(&e, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&e, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(e.text(), QStringLiteral(" 12,5"));
}

TEST(MaskEdit, TypedDigitsFillThePositionsAroundTheFixedCharacters) {
    MaskEdit date("9999.99.99;1; ");
    EXPECT_TRUE(date.isEmpty());
    EXPECT_EQ(date.text(), "    .  .  ");
    date.setFocus();
    QTest::keyClicks(&date, "20240105");
    EXPECT_EQ(date.text(), "2024.01.05");
    EXPECT_FALSE(date.isEmpty());
    date.clear();
    EXPECT_TRUE(date.isEmpty());

    MaskEdit time("99:99;1; ");
    QTest::keyClicks(&time, "12");
    EXPECT_EQ(time.text(), "12:  ");
    EXPECT_FALSE(time.isEmpty());
    QTest::keyClicks(&time, "x45");  // a letter is not taken
    EXPECT_EQ(time.text(), "12:45");

    MaskEdit number("999,9;1;_");
    EXPECT_EQ(number.text().trimmed(), ",");
    EXPECT_TRUE(number.isEmpty());
    number.setText("12,5");
    EXPECT_EQ(number.text(), "12 ,5");

    MaskEdit plain;
    plain.setText("  szabad  ");
    EXPECT_EQ(plain.text(), "  szabad  ");
    EXPECT_FALSE(plain.isEmpty());
}
