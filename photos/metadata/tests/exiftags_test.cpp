/*
 * Checks the tag tables, the value formatting and the value decoders against literal names, texts
 * and numbers. Raw values are spelled out byte by byte and passed straight to the routines, so no
 * image file or directory walk takes part. The formatting cases borrow value lists from the table
 * rows, and the decoder cases start from texts in the form the formatter produces. Expected
 * fractions use a decimal comma, so a change of separator fails here.
 */
#include "photos/metadata/exiftags.h"
#include "photos/metadata/photometa.h"

#include "photos/metadata/tests/testprint.h"

#include <gtest/gtest.h>

using namespace lx;

namespace {

// Appends the bytes in the order given; the flag passed to the routine under test decides how they
// are read, so {1, 0} read as Intel is 1. Taking ints lets values above 127, such as 0xFF, be
// written without a cast.
QByteArray be(std::initializer_list<int> bytes) {
    QByteArray b;
    for (int x : bytes) b.append(char(x));
    return b;
}

}  // namespace

TEST(ExifTagTables, RowsNamesAndCaptions) {
    const auto& exif = ExifTagTable();
    const auto& gps = GpsTagTable();
    // The sizes are asserted, not just expected, because the indexing below needs the rows: 31
    // rows are just enough for index 0x1E.
    ASSERT_EQ(exif.size(), 251u);
    ASSERT_EQ(gps.size(), 31u);
    // The closing row doubles as the answer to a failed lookup, which the next test recognises by
    // this name and number.
    EXPECT_EQ(exif.back().TagName, "Unknown");
    EXPECT_EQ(exif.back().TagNumber, 0);
    // misspellings of the names are kept
    for (const char* name : {"GrayReponseUnit", "GrayReponseCurve", "Matteing", "ExtraSample", "FocalLengthin35mmFilm"})
        EXPECT_GE(TableRowOfName(QString::fromLatin1(name)), 0) << name;
    EXPECT_EQ(gps[0x17].TagName, "GPSDestBearingkRef");
    EXPECT_EQ(gps[0x1E].TagName, "GPSDifferential");

    struct Case {
        quint16 tag;
        int kind;
        const char* caption;
    };
    // A caption is split where a capital follows a lower-case letter, so a run of capitals stays
    // joined to the next word, as in "ISOSpeed Ratings". The captions of 0x9216 and 0xA216 differ
    // only in their spaces.
    const Case cases[] = {
        {0x9003, MainDirectory, "Date Time Original"}, {0x8827, MainDirectory, "ISOSpeed Ratings"},
        {0xA002, MainDirectory, "Exif Image Width"},   {0x829D, MainDirectory, "FNumber"},
        {0x0213, MainDirectory, "YCb Cr Positioning"}, {0x9216, MainDirectory, "TIFF/ EPStandard ID"},
        {0xA216, MainDirectory, "TIFF/EPStandardID"},  {0x0124, MainDirectory, "T4 Options"},
        {0x83BB, MainDirectory, "IPTC/NAA"},           {0xA405, MainDirectory, "Focal Length in 35mm Film"},
        {0x0001, GpsDirectory, "GPSLatitude Ref"},     {0x0014, GpsDirectory, "GPSDest Latitude"},
        {0x001E, GpsDirectory, "GPSDifferential"},     {0x0007, GpsDirectory, "GPSTime Stamp"},
    };
    for (const Case& c : cases) EXPECT_EQ(FindTagRow(c.tag, c.kind).TagCaption, QString::fromUtf8(c.caption)) << c.tag;
    EXPECT_EQ(SpacedCaption("DateTimeOriginal"), "Date Time Original");
}

TEST(ExifTagTables, LookupByTagAndName) {
    EXPECT_EQ(FindTagRow(0x9999, MainDirectory).TagNumber, 0);
    EXPECT_EQ(FindTagRow(0x9999, MainDirectory).TagName, "Unknown");
    EXPECT_EQ(FindTagRow(0x0000, MainDirectory).TagNumber, 0);  // the closing row is never found
    // Zero is a real tag number in the GPS directory, so the number alone cannot tell this row
    // from a miss; the name has to.
    EXPECT_EQ(FindTagRow(0x0000, GpsDirectory).TagName, "GPSVersionID");
    EXPECT_EQ(FindTagRow(0x0002, GpsDirectory).TagName, "GPSLatitude");
    // The same number names different tags in the two directories, so the kind is part of the key.
    EXPECT_EQ(FindTagRow(0x0002, MainDirectory).TagName, "InteroperabilityVersion");
    // Equality would also hold if both lookups gave -1; the first test covers that by requiring
    // the second spelling to be found.
    EXPECT_EQ(TableRowOfName("focallengthIN35mmfilm"), TableRowOfName("FocalLengthin35mmFilm"));
    EXPECT_EQ(TableRowOfName("Unknown"), -1);
    EXPECT_EQ(FindTagRow(0x0112, MainDirectory).ValueList,
              "1:Normal,3:Rotated 180°,6:CounterClockwise 90°,8:Clockwise 90°");
    EXPECT_EQ(ValueListText(FindTagRow(0x0112, MainDirectory).ValueList, 6), "CounterClockwise 90°");
    EXPECT_EQ(ValueListText(FindTagRow(0x0112, MainDirectory).ValueList, 2), "");
}

TEST(ExifValueFormatting, ComponentsListsAndPatterns) {
    // With a null list, code 6 would print as its number instead of its words.
    const ValueListDef* orientation = FindTagRow(0x0112, MainDirectory).List;
    const ValueListDef* metering = FindTagRow(0x9207, MainDirectory).List;
    struct Case {
        const char* what;
        QByteArray raw;
        int type;
        bool bigEndian;
        QString pattern;
        const ValueListDef* list;
        const char* expected;
    };
    // A "%s" pattern keeps the fraction, giving "1/60 sec", while the "f" patterns take the
    // quotient: 28/10 becomes "F2,8". The width 5 in "%5.2f" pads 5.6 to " 5,60". A code missing
    // from its list gives an empty text, not the number.
    const Case cases[] = {
        {"short array, no list", be({0, 1, 0, 2, 0, 3}), TiffShort, true, {}, nullptr, "1, 2, 3"},
        {"intel short", be({1, 0}), TiffShort, false, {}, nullptr, "1"},
        {"listed code", be({0, 6}), TiffShort, true, {}, orientation, "CounterClockwise 90°"},
        {"orientation 2 not listed", be({0, 2}), TiffShort, true, {}, orientation, ""},
        {"metering 255 not listed", be({0, 255}), TiffShort, true, {}, metering, ""},
        {"list never applies to rationals", be({0, 0, 0, 1, 0, 0, 0, 1}), TiffRational, true, {}, orientation, "1/1"},
        {"sshort is signed", be({0xFF, 0xFF}), TiffSShort, true, {}, nullptr, "-1"},
        {"sbyte is signed", be({0x80, 0x7F}), TiffSByte, true, {}, nullptr, "-128, 127"},
        {"slong is signed", be({0xFF, 0xFF, 0xFF, 0xFE}), TiffSLong, true, {}, nullptr, "-2"},
        {"long is unsigned", be({0xFF, 0xFF, 0xFF, 0xFF}), TiffLong, true, {}, nullptr, "4294967295"},
        {"srational", be({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3}), TiffSRational, true, {}, nullptr, "-1/3"},
        {"float text", be({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}), TiffFloat, false, {}, nullptr, "-9999.99, -9999.99"},
        {"partial component dropped", be({0, 1, 0}), TiffShort, true, {}, nullptr, "1"},
        {"exposure time", be({0, 0, 0, 1, 0, 0, 0, 60}), TiffRational, true, "%s sec", nullptr, "1/60 sec"},
        {"f number", be({0, 0, 0, 28, 0, 0, 0, 10}), TiffRational, true, "F%0.1f", nullptr, "F2,8"},
        {"focal length", be({0, 0, 0, 18, 0, 0, 0, 1}), TiffRational, true, "%5.2f mm", nullptr, "18,00 mm"},
        {"short focal 35", be({0, 28}), TiffShort, true, "%5.2f mm", nullptr, "28,00 mm"},
        {"resolution", be({0, 0, 0, 72, 0, 0, 0, 1}), TiffRational, true, "%5.2f", nullptr, "72,00"},
        {"padded", be({0, 0, 0, 56, 0, 0, 0, 10}), TiffRational, true, "%5.2f mm", nullptr, " 5,60 mm"},
        {"zero denominator", be({0, 0, 0, 5, 0, 0, 0, 0}), TiffRational, true, "%5.2f", nullptr, " 0,00"},
        {"no type size", be({1, 2}), 0, true, {}, nullptr, "0"},
        {"unknown type", be({1, 2}), 13, true, {}, nullptr, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValueText(c.raw, c.type, c.pattern, c.list, c.bigEndian), QString::fromUtf8(c.expected))
            << c.what;

    // at most 128 components
    const QString many = FormatValueText(QByteArray(300, '\1'), TiffByte, {}, nullptr, true);
    // 128 components are joined by 127 commas; the other 172 of the 300 bytes are dropped.
    EXPECT_EQ(many.count(u','), 127);
}

TEST(ExifValueFormatting, NumericValue) {
    EXPECT_EQ(NumericValue(be({0, 0, 0, 3, 0, 0, 0, 2}), TiffRational, true), 1.5);
    EXPECT_EQ(NumericValue(be({0, 0, 0, 3, 0, 0, 0, 0}), TiffRational, true), 0);
    // A rational needs eight bytes, and four give 0. A zero denominator and a text value also give
    // 0, so the result cannot be told from a stored zero.
    EXPECT_EQ(NumericValue(be({0, 0, 0, 3}), TiffRational, true), 0);
    // The same two bytes are -2 as a signed short and 65534 as an unsigned one.
    EXPECT_EQ(NumericValue(be({0xFF, 0xFE}), TiffSShort, true), -2);
    EXPECT_EQ(NumericValue(be({0xFF, 0xFE}), TiffShort, true), 65534);
    EXPECT_EQ(NumericValue(be({0x34, 0x12}), TiffShort, false), 0x1234);
    EXPECT_EQ(NumericValue(be({0, 0, 0xC0, 0x3F}), TiffFloat, false), 1.5);
    EXPECT_EQ(NumericValue(be({'a', 'b'}), TiffAscii, true), 0);
    EXPECT_EQ(NumericValue(be({1, 2}), TiffUndefined, true), 0);
}

TEST(ExifValueFormatting, FractionValueAndPrintableText) {
    EXPECT_DOUBLE_EQ(FractionValue("3/4"), 0.75);
    // Outer blanks are ignored and a leading whole number is added: 1 + 1/2 = 1.5.
    EXPECT_DOUBLE_EQ(FractionValue(" 1 1/2 "), 1.5);
    EXPECT_DOUBLE_EQ(FractionValue("-1/1"), -1);
    // Without a slash the text is not taken as a fraction, so even a plain number gives 0.
    EXPECT_EQ(FractionValue("3"), 0);
    EXPECT_EQ(FractionValue("3/0"), 0);
    EXPECT_EQ(FractionValue("x/2"), 0);
    EXPECT_EQ(FractionValue("a 1/2"), 0);

    EXPECT_EQ(PrintableText(QString(60, u'x')).size(), 50);
    // Each control character becomes one period, so a zero character does not cut off the text
    // after it.
    EXPECT_EQ(PrintableText(QStringLiteral("a\tb") + QChar(0) + u'c'), "a.b.c");
}

TEST(ExifValueDecoders, Texts) {
    // The decoder signature requires a reader, so one without an owner is enough here. It is
    // shared by all cases, so anything a decoder stored in it would carry over to the next.
    TImageInfo info(nullptr, 255);
    struct Case {
        ValueDecoderFn d;
        QString in;
        const char* out;
    };
    // Shutter speed is an exponent: 2 to the power -6.906891 is about 1/120 second, and the
    // fraction is added only below one second. Flash values are bit fields: 25 is 1 + 8 + 16,
    // fired in auto mode, while 3 sets a return code that has no word. GPS minutes pass their
    // fraction on to the seconds: 30.12 minutes give 0.12 * 60 = 7.2, shown as 7.
    const Case cases[] = {
        {ShutterSpeedText, "6906891/1000000", "0,0083 sec (1/120)"},
        {ShutterSpeedText, "0/1", "1,0000 sec"},
        {ShutterSpeedText, "-1/1", "2,0000 sec"},
        {ShutterSpeedText, "1/1", "0,5000 sec (1/2)"},
        {FlashText, "25", "On, auto mode"},
        {FlashText, "16", "Off, surpressed"},
        {FlashText, "0", "Off"},
        {FlashText, "127", "On, strobe return, auto mode, no flash function, red-eye reduction"},
        {FlashText, "3", "On, UNKNOWN"},
        {FlashText, "13", "On, no strobe return, forced"},
        {GpsCoordinateText, "47/1, 3012/100, 0/1", "47 Degrees 30 Minutes 7 Seconds"},
        {GpsCoordinateText, "43/1, 28/1, 2988/1000", "43 Degrees 28 Minutes 3 Seconds"},
        {GpsCoordinateText, "12/1", "12 Degrees 0 Minutes 0 Seconds"},
        {GpsTimeText, "9/1, 5/1, 0/1", "9:5:0"},
        {ComponentsText, QStringLiteral("\"\x01\x02\x03\""), "YCbCr"},
        {ComponentsText, QStringLiteral("\"\x04\x05\x06\x07\""), "RGB"},
        {ComponentsText, QStringLiteral("\""), ""},
        {WideBytesText, "65, 0, 66, 0, 0, 0", "AB"},
        // UTF-16 code units keep their high byte: "ő" is 0x0151
        {WideBytesText, "81, 1, 114, 0, 0, 0", "őr"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.d(info, c.in), QString::fromUtf8(c.out)) << c.in.toStdString();
    // The flash decoder takes exactly one number; a list or a word throws instead of returning a
    // text, so its callers must expect MetaError.
    EXPECT_THROW(FlashText(info, "1, 2"), MetaError);
    EXPECT_THROW(FlashText(info, "x"), MetaError);
}
