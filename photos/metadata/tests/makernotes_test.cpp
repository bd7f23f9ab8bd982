/*
 * Checks how the notes that camera makers put into the Exif block are read. Each test writes a
 * note byte by byte, makerJpeg places it in a complete block inside a JPEG, and read() lists the
 * maker items and the main items separately. Offsets in a note count from the note, from a header
 * inside it or from the TIFF header, depending on the layout, so a note is produced by a function
 * that is told where it will lie. A Color Space tag after the note shows whether the main walk
 * went on, and in the file's own byte order.
 */
#include "photos/metadata/makernotes.h"
#include "photos/metadata/photometa.h"

#include "photos/metadata/tests/exifbuilder.h"
#include "photos/metadata/tests/testprint.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>
#include <functional>

using namespace lx;
using lx::test::Bytes;
using lx::test::Entry;
using lx::test::Ifd;
using lx::test::TiffBuilder;

namespace {

// Builds a maker directory: entries of 12 bytes, the values given inline (at most 4 bytes) or as
// an offset.
QByteArray makerDirectory(const Bytes& b, const std::vector<Entry>& entries, std::optional<int> count = {}) {
    QByteArray d;
    // A given count replaces the true number, so a directory can claim more entries than it has;
    // the damaged note below claims 40 and has two.
    b.put(d, quint32(count.value_or(int(entries.size()))), 2);
    for (const Entry& e : entries) {
        b.put(d, e.tag, 2);
        b.put(d, e.type, 2);
        b.put(d, e.count, 4);
        // An offset is written as given and nothing is stored for it. The caller appends the value
        // itself and has to work out the place, or points somewhere else on purpose.
        if (e.offset) {
            b.put(d, *e.offset, 4);
        } else {
            // Short values stand at the start of the four-byte field and are filled up with zeros.
            // A 16-bit 6 becomes 00 06 00 00 in big-endian order and 06 00 00 00 in little-endian.
            QByteArray v = e.value.left(4);
            v.append(QByteArray(4 - v.size(), '\0'));
            d += v;
        }
    }
    // The link to a next directory, 0 for none. These four bytes are the last term of 2 + 12 *
    // entries + 4, by which the tests compute where their values start.
    b.put(d, 0, 4);
    return d;
}

using NoteMaker = std::function<QByteArray(quint32 noteOffset)>;

// A JPEG whose Exif block holds Make, an Exif directory with ExifVersion, the maker note and a
// ColorSpace tag after it. `note` gets the TIFF offset at which the note lands.
QByteArray makerJpeg(bool be, const char* make, const char* exifVersion, const NoteMaker& note) {
    // Lays out the whole block around the given note. It runs twice, and the second layout matches
    // the first only if the note has the same length both times.
    auto build = [&](const QByteArray& noteBytes) {
        TiffBuilder t(be);
        const auto& b = t.bytes();
        Ifd exif{{
            {0x9000, TiffUndefined, 4, QByteArray(exifVersion, 4)},
            {0x927C, TiffUndefined, quint32(noteBytes.size()), noteBytes},
            {0xA001, TiffShort, 1, b.u16({1})},
        }};
        // The Make count includes the terminating zero byte. The entry for the Exif directory
        // holds a pointer to the local exif, which therefore has to live until build has run.
        Ifd main{{{0x010F, TiffAscii, quint32(strlen(make) + 1), test::ascii(make)}, {0x8769, TiffLong, 1, {}, &exif}}};
        return t.build(main);
    };
    // First pass: a note made for offset 0 is built in and then searched for, which gives its real
    // place. The second pass makes the note again with that offset. A NoteMaker may change the
    // values it writes with the offset, but not the number of bytes.
    const QByteArray probe = note(0);
    const QByteArray first = build(probe);
    const qsizetype at = first.indexOf(probe);
    return test::jpeg({test::exifSegment(build(note(quint32(at))))});
}

struct Listed {
    QStringList makerLines;
    QStringList mainLines;
};

// A JPEG that cannot be read, or that has no Exif data, gives two empty lists. Kind 1 goes to the
// maker lines and kind 0 to the main lines, each walk starting from a rewound cursor.
Listed read(const QByteArray& jpg) {
    TPhotoMeta meta;
    Listed out;
    if (!meta.ReadImageMetadataFromBytes(jpg, "m.jpg") || !meta.ExifInfo()) return out;
    TTagEntry item;
    meta.ExifInfo()->RestartItems();
    while (meta.ExifInfo()->NextItem(1, item)) out.makerLines << item.TagCaption + " = " + item.ValueText;
    meta.ExifInfo()->RestartItems();
    while (meta.ExifInfo()->NextItem(0, item)) out.mainLines << item.TagCaption + " = " + item.ValueText;
    return out;
}

}  // namespace

TEST(MakerNotes, TablesHaveTheirRows) {
    struct Case {
        MakerTableId id;
        size_t rows;
    };
    // The row counts are fixed here, so a row lost from or added to a table shows up even if no
    // sample uses its tag.
    const Case cases[] = {{MakerTableId::NikonType1, 11}, {MakerTableId::NikonType3, 28}, {MakerTableId::Olympus, 33},
                          {MakerTableId::Casio, 26},      {MakerTableId::CasioQvc, 45},   {MakerTableId::Fujifilm, 18},
                          {MakerTableId::Canon, 16},      {MakerTableId::Seiko, 12},      {MakerTableId::Sanyo, 6},
                          {MakerTableId::Minolta, 2}};
    for (const Case& c : cases) EXPECT_EQ(MakerTable(c.id).size(), c.rows) << int(c.id);
    // The tab is part of the caption and has to stay, as the text is compared exactly.
    EXPECT_EQ(MakerTable(MakerTableId::CasioQvc)[12].TagCaption, "\tPrint Image Matching Info");
    EXPECT_EQ(MakerTable(MakerTableId::CasioQvc)[19].TagNumber, 0x2012);
    EXPECT_EQ(MakerTable(MakerTableId::Seiko).back().TagCaption, "skip");
}

TEST(MakerNotes, NikonNewerLayoutCountsOffsetsFromItsOwnHeader) {
    const Bytes b(true);
    const NoteMaker note = [&](quint32) {
        // Ten bytes of header, followed by a complete TIFF header of its own. Offsets count from
        // that second header, so the note does not need to know its place in the block and ignores
        // the argument.
        QByteArray n("Nikon\0\x02\x10\0\0", 10);
        n += QByteArray("MM\0\x2A\0\0\0\x08", 8);
        // values after the directory, offsets counted from note byte 10
        const int dirSize = 2 + 12 * 7 + 4;
        // With seven entries dirSize is 2 + 84 + 4 = 90. The values start behind the 8-byte header
        // at 98; the quality text takes 8 bytes, so lens is 106, and four rationals of 8 bytes put
        // color at 138.
        const quint32 quality = 8 + dirSize, lens = quality + 8, color = lens + 32;
        n += makerDirectory(b, {
                                   {0x0001, TiffUndefined, 4, QByteArray("0200")},
                                   {0x0002, TiffShort, 2, b.u16({0, 200})},
                                   {0x0004, TiffAscii, 8, {}, nullptr, quality},
                                   {0x000A, TiffRational, 1, {}, nullptr, 0},  // a skipped row
                                   {0x0084, TiffRational, 4, {}, nullptr, lens},
                                   {0x008D, TiffAscii, 7, {}, nullptr, color},
                                   {0x1234, TiffShort, 1, b.u16({1})},  // not in the table
                               });
        n += QByteArray("FINE   \0", 8);
        // Two focal lengths and two apertures: 58/10 and 232/10 become 5,8-23,2(mm), and 28/10 and
        // 50/10 become F2,8-F5,0.
        n += b.rationals({{58, 10}, {232, 10}, {28, 10}, {50, 10}});
        n += QByteArray("MODE2 \0", 7);
        return n;
    };
    // Seven entries give five maker lines, as the skipped row and the unknown tag drop out. The
    // Exif Offset of 56 in the main list is the 8-byte header, a directory of 2 + 24 + 4 = 30
    // bytes and 18 bytes of Make text.
    const Listed got = read(makerJpeg(true, "NIKON CORPORATION", "0220", note));
    EXPECT_EQ(got.makerLines,
              QStringList({"Family ID = \"0200\"", "ISO Speed = 0, 200", "Quality = \"FINE   \"",
                           "Lens information = 5,8-23,2(mm)  F2,8-F5,0", "Color Mode = Mode 2 (Adobe RGB)"}));
    // maker items come before the MakerNote item in the list but never in a kind-0 listing
    EXPECT_EQ(got.mainLines, QStringList({"Make = NIKON CORPORATION", "Exif Version = \"0220\"",
                                          "Maker Note = \"Nikon\"", "Color Space = sRGB", "Exif Offset = 56"}));
}

TEST(MakerNotes, NikonOlderLayoutAndMixedCaseMake) {
    for (bool be : {true, false}) {
        const Bytes b(be);
        const NoteMaker note = [&](quint32 at) {
            QByteArray n("Nikon\0\x01\0", 8);
            // Five entries make 2 + 60 + 4 = 66 bytes. With the 8-byte note header the rational
            // lies at at + 74, counted from the start of the TIFF data and not of the note.
            const int dirSize = 2 + 12 * 5 + 4;
            n += makerDirectory(
                b, {
                       {0x0002, TiffAscii, 4, QByteArray("ab\0", 3)},  // the first row is listed like any other
                       {0x0003, TiffShort, 1, b.u16({6})},
                       {0x0009, TiffShort, 1, b.u16({1})},
                       {0x000B, TiffShort, 1, b.u16({1})},
                       {0x0008, TiffRational, 1, {}, nullptr, at + 8 + dirSize},  // counted from the TIFF header
                   });
            n += b.rationals({{3, 2}});
            return n;
        };
        const Listed got = read(makerJpeg(be, "Nikon", "0210", note));
        EXPECT_EQ(got.makerLines,
                  QStringList({"FamilyID = \"ab\"", "Quality = SXGA Fine", "Converter = Used", "Focus = 3/2"}));
        // "0220" with the same note takes the newer layout, which this note does not have
        const Listed newer = read(makerJpeg(be, "NIKON", "0220", note));
        // Which lines the wrong layout produces is left open; what counts is that they differ and
        // that the main walk still reaches Color Space.
        EXPECT_NE(newer.makerLines, got.makerLines);
        EXPECT_TRUE(newer.mainLines.contains("Color Space = sRGB"));
    }
}

TEST(MakerNotes, FujifilmNoteIsReadInIntelOrderInsideMotorolaFile) {
    const Bytes intel(false);
    const NoteMaker note = [&](quint32) {
        QByteArray n("FUJIFILM", 8);
        // The header ends with the offset of the directory, 12, which is the length of the header
        // itself: 8 letters and these 4 bytes. It is little-endian like the rest of the note.
        intel.put(n, 12, 4);
        const int dirSize = 2 + 12 * 4 + 4;
        n += makerDirectory(
            intel, {
                       {0x0000, TiffUndefined, 4, QByteArray("0130")},              // tag 0: never an item
                       {0x1000, TiffAscii, 8, {}, nullptr, quint32(12 + dirSize)},  // counted from the note's start
                       {0x1001, TiffShort, 1, intel.u16({3})},
                       {0x1031, TiffShort, 1, intel.u16({512})},
                   });
        n += QByteArray("NORMAL \0", 8);
        return n;
    };
    // The file is big-endian, so the right texts prove that the order was switched: read the wrong
    // way round, the 3 for Sharpness would be 768 and the 512 for PictureMode would be 2.
    const Listed got = read(makerJpeg(true, "FUJIFILM", "0220", note));
    EXPECT_EQ(got.makerLines,
              QStringList({"Quality = \"NORMAL \"", "Sharpness = Normal", "PictureMode = Shutter prior AE"}));
    // the file's own order is back for the tags after the note
    EXPECT_TRUE(got.mainLines.contains("Color Space = sRGB"));
}

TEST(MakerNotes, CanonSettingListsBecomeSubItems) {
    const Bytes b(false);
    const NoteMaker note = [&](quint32 at) {
        const int dirSize = 2 + 12 * 4 + 4;
        // There is no header, so the directory starts at the note's first byte. Offsets count from
        // the TIFF header: s1 is at + 54, s2 follows 33 values of two bytes, and cf another 19.
        const quint32 s1 = at + dirSize, s2 = s1 + 2 * 33, cf = s2 + 2 * 19;
        QByteArray n = makerDirectory(b, {
                                             {0x0001, TiffShort, 33, {}, nullptr, s1},
                                             {0x0004, TiffShort, 19, {}, nullptr, s2},
                                             {0x0006, TiffAscii, 4, QByteArray("IMG\0", 4)},
                                             {0x000F, TiffShort, 4, {}, nullptr, cf},
                                         });
        QByteArray v1;
        // The index in the list decides which setting a value belongs to. The filler 0x7777 is
        // 30583, the number that plain settings such as Short focal show in the expected lines.
        for (int i = 0; i < 33; ++i) {
            int v = 0;
            switch (i) {
            case 1: v = 1; break;       // macro
            case 2: v = 10; break;      // self timer
            case 3: v = 9; break;       // compression: not listed, no item
            case 10: v = 2; break;      // image size small
            // 65535 is -1 as a signed 16-bit number.
            case 13: v = 65535; break;  // contrast low
            case 16: v = 17; break;     // ISO 100
            case 23: v = 711; break;
            default: v = 0x7777; break;  // codes that no list holds
            }
            v1 += b.u16({v});
        }
        QByteArray v2;
        // 65504 is -32 as a signed 16-bit number and is listed as -1 EV, so 32 steps make one EV.
        // The 4 at index 7 is the white balance and the 3 at index 18 the distance.
        for (int i = 0; i < 19; ++i) v2 += b.u16({i == 7 ? 4 : i == 15 ? 65504 : i == 18 ? 3 : 0x7777});
        // The high byte selects the function and the low byte is its setting: 0x0D01 is function
        // 13 with value 1, listed as Sensor Cleaning = Enable.
        n += v1 + v2 + b.u16({0x0101, 0x0D01, 0x2001, 0x0E00});  // the last value is not examined
        return n;
    };
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(makerJpeg(false, "Canon", "0220", note), "c.jpg"));
    const Listed got = read(makerJpeg(false, "Canon", "0220", note));
    // The second blank in lines such as Self Timer belongs to the value text, which starts with
    // one; the separator adds a single blank.
    const QStringList expected = {
        "Macro mode = Macro", "Self Timer =  10",     "Image Size = Small",   "Contrast = Low",         "CCD ISO = 100",
        "Long focal =  711",  "Short focal =  30583", "Focal Units =  30583", "Flash Details =  30583",
    };
    for (const QString& line : expected) EXPECT_TRUE(got.makerLines.contains(line)) << line.toStdString();
    EXPECT_FALSE(got.makerLines.join('|').contains("Compression Rate"));
    EXPECT_TRUE(got.makerLines.contains("White balance = Flourescent"));
    EXPECT_TRUE(got.makerLines.contains("Flash bias = -1 EV"));
    EXPECT_TRUE(got.makerLines.contains("Distance =  3"));
    EXPECT_TRUE(got.makerLines.contains("Noise Reduction =  On"));
    EXPECT_TRUE(got.makerLines.contains("Sensor Cleaning = Enable"));
    EXPECT_FALSE(got.makerLines.join('|').contains("Superimposed"));
    EXPECT_TRUE(got.makerLines.contains("ImageType = \"IMG\""));
    // the list item keeps the plain numbers and comes after its sub-items
    const int sub = int(got.makerLines.indexOf("Macro mode = Macro"));
    // The pattern has to match the whole line, hence the ".*" at its end. Its numbers are the
    // first four values of the list, including the 9 that has no sub-item. A line not found gives
    // -1, so sub is checked against 0 before the two are compared.
    const int list = int(got.makerLines.indexOf(QRegularExpression("ExposureInfo1 = 30583, 1, 10, 9, .*")));
    EXPECT_GE(sub, 0);
    EXPECT_GT(list, sub);
    for (const TTagEntry& e : meta.ExifInfo()->Items()) {
        if (e.ItemKind == 1) {
            EXPECT_NE(e.TagNumber, 0);
        }
    }
}

TEST(MakerNotes, ValueOutsideTheNoteIsTakenFromTheBlock) {
    // The Make text lies at TIFF offset 38, before the note; a note value pointing there is read
    // from the Exif block, whatever the maker.
    for (bool be : {true, false}) {
        const Bytes b(be);
        const NoteMaker olympus = [&](quint32) {
            // The Make text starts at 38 because the 8-byte header and a main directory of two
            // entries, 30 bytes, come first. Six bytes from there are "OLYMPU"; for the second
            // maker below they are the five letters and the terminating zero.
            QByteArray n("OLYMP\0\x01\0", 8);
            return n + makerDirectory(b, {{0x0201, TiffShort, 1, b.u16({3})}, {0x0207, TiffAscii, 6, {}, nullptr, 38}});
        };
        EXPECT_EQ(read(makerJpeg(be, "OLYMPUS OPTICAL CO.,LTD", "0210", olympus)).makerLines,
                  QStringList({"JpegQual = SHQ", "Firmware = \"OLYMPU\""}));
        const NoteMaker canon = [&](quint32) {
            return makerDirectory(b, {{0x0007, TiffAscii, 6, {}, nullptr, 38}, {0x0008, TiffLong, 1, b.u32({5})}});
        };
        EXPECT_EQ(read(makerJpeg(be, "Canon", "0220", canon)).makerLines,
                  QStringList({"FirmwareVersion = \"Canon\"", "ImageNumber = 5"}));
    }
}

TEST(MakerNotes, DamagedOrUnknownNotesDoNotStopTheMainWalk) {
    const Bytes b(true);
    struct Case {
        const char* what;
        const char* make;
        NoteMaker note;
        int makerItems;
    };
    const Case cases[] = {
        {"entries past the note's end", "OLYMPUS",
         [&](quint32) {
             QByteArray n("OLYMP\0\x01\0", 8);
             // left(28) applies to the directory alone, before the header is put in front. It
             // keeps the count, two whole entries and two bytes more, so 2 items are expected
             // although 40 are announced.
             return n
                    + makerDirectory(b, {{0x0201, TiffShort, 1, b.u16({3})}, {0x0202, TiffShort, 1, b.u16({1})}}, 40)
                          .left(28);
         },
         2},
        {"note shorter than its header", "FUJIFILM", [&](quint32) { return QByteArray("FUJIFILM", 8); }, 0},
        {"unknown make", "Leica",
         [&](quint32) {
             // The directory is well formed, so the 0 items follow from the Make text: without a
             // known maker the note is not taken apart.
             return makerDirectory(b, {{0x0001, TiffShort, 1, b.u16({1})}});
         },
         0},
        {"empty make", "",
         [&](quint32) {
             return makerDirectory(b, {{0x0001, TiffShort, 1, b.u16({1})}});
         },
         0},
        {"huge value sizes", "Canon",
         [&](quint32) {
             // 0xFFFFFFFF doubles of 8 bytes are more than a 32-bit size can hold, and the first
             // offset plus its size also passes that limit. All three entries are still expected
             // as items, so an unusable value does not remove its entry or stop the walk before
             // the last one.
             return makerDirectory(b, {{0x0006, TiffAscii, 0x7FFFFFFF, {}, nullptr, 0xFFFFFF00},
                                       {0x0007, TiffDouble, 0xFFFFFFFF, {}, nullptr, 4},
                                       {0x0008, TiffLong, 1, b.u32({77})}});
         },
         3},
    };
    for (const Case& c : cases) {
        const Listed got = read(makerJpeg(true, c.make, "0220", c.note));
        EXPECT_EQ(got.makerLines.size(), c.makerItems) << c.what << ": " << got.makerLines.join('|').toStdString();
        // Color Space is stored behind the note in the Exif directory, so its presence, with the
        // right value, shows that the main walk went on after each of these notes.
        EXPECT_TRUE(got.mainLines.contains("Color Space = sRGB")) << c.what;
    }
}
