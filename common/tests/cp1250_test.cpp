#include <gtest/gtest.h>

#include "common/cp1250.h"

TEST(Cp1250, EveryDefinedByteSurvivesARoundTripAndTheUndefinedOnesAreWrittenAsQuestionMarks) {
    // 0x81, 0x83, 0x88, 0x90 and 0x98 have no character in the code page: read, they are kept as
    // the C1 control of the same value; written, they become '?', so that no table, export or text
    // file ever holds a byte that a strict Windows-1250 reader refuses.
    const std::string undefined = "\x81\x83\x88\x90\x98";
    std::string all, written;
    for (int b = 0; b < 256; ++b) {
        all.push_back(char(b));
        written.push_back(undefined.find(char(b)) == std::string::npos ? char(b) : '?');
    }
    const QString text = lx::fromCp1250(all);
    ASSERT_EQ(text.size(), 256);
    for (char b : undefined) EXPECT_EQ(text.at(uchar(b)).unicode(), uchar(b));
    EXPECT_EQ(lx::toCp1250(text), written);
    EXPECT_EQ(lx::toCp1250Bytes(text).toStdString(), written);
}

TEST(Cp1250, HungarianLettersMapToTheirBytes) {
    // The accented letters of the Hungarian alphabet and the bytes the code page gives them.
    const struct {
        const char* utf8;
        unsigned char byte;
    } cases[] = {
        {"á", 0xE1}, {"é", 0xE9}, {"í", 0xED}, {"ó", 0xF3}, {"ö", 0xF6}, {"ő", 0xF5}, {"ú", 0xFA},
        {"ü", 0xFC}, {"ű", 0xFB}, {"Á", 0xC1}, {"É", 0xC9}, {"Í", 0xCD}, {"Ó", 0xD3}, {"Ö", 0xD6},
        {"Ő", 0xD5}, {"Ú", 0xDA}, {"Ü", 0xDC}, {"Ű", 0xDB}, {"€", 0x80}, {"Š", 0x8A}, {"ž", 0x9E},
        {"„", 0x84}, {"”", 0x94}, {"–", 0x96}, {"ß", 0xDF}, {"§", 0xA7},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf8(c.utf8);
        const std::string enc = lx::toCp1250(s);
        ASSERT_EQ(enc.size(), 1u) << c.utf8;
        EXPECT_EQ(static_cast<unsigned char>(enc[0]), c.byte) << c.utf8;
        EXPECT_EQ(lx::fromCp1250(enc), s) << c.utf8;
    }
}

TEST(Cp1250, MissingCharactersBecomeQuestionMarks) {
    EXPECT_EQ(lx::toCp1250(QString::fromUtf8("a汉b😀c")), "a?b?c");
    EXPECT_EQ(lx::toCp1250(QString::fromUtf8("õ")), "?");  // o with tilde is not in the code page
}

TEST(Cp1250, TextIsHeldWhenEveryCharacterHasAByteOfItsOwn) {
    for (const char* held : {"", "plain", "őszi kép – „Győr” € 100 §", "a?b"})
        EXPECT_TRUE(lx::cp1250Holds(QString::fromUtf8(held))) << held;
    for (const char* lost : {"señal", "Фото", "Φωτογραφίες", "写真", "kép😀", "õ"})
        EXPECT_FALSE(lx::cp1250Holds(QString::fromUtf8(lost))) << lost;
}
