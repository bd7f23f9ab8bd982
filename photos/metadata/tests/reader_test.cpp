/*
 * Builds small JPEG and TIFF images in memory, has TPhotoMeta read them and compares the resulting
 * items with exact texts and numbers. A directory tree is described as Ifd entries, a TiffBuilder
 * turns it into a TIFF block in one byte order, and test::exifSegment and test::jpeg wrap that
 * block as a photo. The item list is then taken from ExifInfo(), mostly through lines(), and
 * compared as whole "caption = value" texts, so order, captions and number formatting are checked
 * together. Several tests reuse one TPhotoMeta for many reads, which also checks that a later read
 * leaves nothing behind from an earlier one.
 */
#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include "photos/metadata/tests/exifbuilder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

#include "photos/metadata/tests/testprint.h"

#include <gtest/gtest.h>

using namespace lx;
using lx::test::Entry;
using lx::test::Ifd;
using lx::test::TiffBuilder;

namespace {

// "caption = value" lines of the kind-0 items, as the recording window lists them.
QStringList lines(TPhotoMeta& meta) {
    // A null ExifInfo() gives an empty list, so a caller that must tell "no Exif block" from
    // "block without items" has to check HasExifBlock() or ExifInfo() itself.
    QStringList out;
    TImageInfo* info = meta.ExifInfo();
    if (!info) return out;
    TTagEntry item;
    // NextItem continues from a position kept in the TImageInfo, so the walk is restarted first;
    // otherwise a second listing of the same object could begin where the last one stopped.
    info->RestartItems();
    while (info->NextItem(0, item)) out << item.TagCaption + QStringLiteral(" = ") + item.ValueText;
    return out;
}

// ASSERT_TRUE returns from the function it stands in and needs a void one. A failed open therefore
// ends only this helper: the failure is recorded, but the calling test goes on. The QFile closes
// and flushes when f goes out of scope, so the bytes are on disk before the caller reads them.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A camera-like structure: main directory, Exif sub-directory, GPS directory.
QByteArray cameraTiff(bool be) {
    // b encodes values in the byte order given to t, so the value bytes and the directory
    // structure around them agree.
    TiffBuilder t(be);
    const auto& b = t.bytes();
    // main holds the addresses of exif and gps, so both must be alive when build follows them. All
    // three are assigned afresh at each call, so nothing of the other byte order remains.
    static Ifd exif, gps, main;
    exif = Ifd{{
        {0x829A, TiffRational, 1, b.rationals({{1, 60}})},
        {0x829D, TiffRational, 1, b.rationals({{28, 10}})},
        {0x8827, TiffShort, 1, b.u16({200})},
        {0x9003, TiffAscii, 20, test::ascii("2024:05:06 07:08:09")},
        {0x9204, TiffSRational, 1, b.rationals({{-2, 3}})},
        {0x9209, TiffShort, 1, b.u16({25})},
        {0x9999, TiffShort, 1, b.u16({1})},  // not in the table: no item
        {0xA002, TiffLong, 1, b.u32({640})},
    }};
    // The latitude mixes whole and fractional parts: 47/1 degrees, 3012/100 = 30.12 minutes and 0
    // seconds. The fraction of a minute is carried on, 0.12 * 60 = 7.2, and is listed as 7
    // seconds.
    gps = Ifd{{
        {0x0000, TiffByte, 4, QByteArray("\2\2\0\0", 4)},  // tag 0: no item
        {0x0001, TiffAscii, 2, test::ascii("N")},
        {0x0002, TiffRational, 3, b.rationals({{47, 1}, {3012, 100}, {0, 1}})},
        {0x001E, TiffShort, 1, b.u16({1})},
    }};
    // The Ed1 entry stands behind both sub-directory pointers to show that the walk returns to the
    // main directory after each of them. Its four bytes fit into the entry itself, so they do not
    // move the sub-directories.
    main = Ifd{{
        {0x010F, TiffAscii, 6, test::ascii("Maker")},
        {0x0110, TiffAscii, 6, test::ascii("Cam 1")},
        {0x0112, TiffShort, 1, b.u16({6})},
        {0x011A, TiffRational, 1, b.rationals({{72, 1}})},
        {0x8769, TiffLong, 1, {}, &exif},
        {0x8825, TiffLong, 1, {}, &gps},
        {0x0131, TiffAscii, 4, test::ascii("Ed1")},
    }};
    return t.build(main);
}

}  // namespace

// The items of a sub-directory come before the item of the entry that points to it, so "Exif
// Offset" follows the Exif items. Its value 118 is 8 header bytes, 2 + 7 * 12 + 4 = 90 for the
// main directory and 20 for its three outlying values. The Exif directory takes 102 bytes and 44
// of values, which puts the GPS directory at 264.
TEST(MetadataReader, ListsItemsInDirectoryOrderInBothByteOrders) {
    for (bool be : {true, false}) {
        SCOPED_TRACE(be ? "MM" : "II");
        TPhotoMeta meta;
        ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(cameraTiff(be))}), "a.jpg"));
        EXPECT_TRUE(meta.HasExifBlock());
        EXPECT_EQ(meta.StatusText(), "<none>");
        EXPECT_EQ(meta.IptcInfo(), nullptr);
        const QStringList expected = {
            "Make = Maker",
            "Model = Cam 1",
            "Orientation = CounterClockwise 90°",
            "XResolution = 72,00",
            "Exposure Time = 1/60 sec",
            "FNumber = F2,8",
            "ISOSpeed Ratings = 200",
            "Date Time Original = 2024:05:06 07:08:09",
            "Exposure Bias Value = -2/3",
            "Flash = On, auto mode",
            "Exif Image Width = 640",
            "Exif Offset = 118",
            "GPSLatitude Ref = N",
            "GPSLatitude = 47 Degrees 30 Minutes 7 Seconds",
            "GPSDifferential = 1",
            "GPSInfo = 264",
            "Software = Ed1",
        };
        EXPECT_EQ(lines(meta), expected);
        TImageInfo& info = *meta.ExifInfo();
        EXPECT_EQ(info.CameraMake, "Maker");
        EXPECT_EQ(info.CameraModel, "Cam 1");
        EXPECT_EQ(info.PixelWidth, 640);
        EXPECT_EQ(info.BigEndian, be);
        // Items are looked up by a name without the blanks of the caption, and upper or lower case
        // does not matter. The listed text may carry a decimal comma or a unit ("F2,8"), while
        // ItemNumber gives the plain number 2.8. An unknown name gives 0, -1 or an empty text and
        // no failure.
        EXPECT_EQ(info.ItemText("exposuretime"), "1/60 sec");
        EXPECT_DOUBLE_EQ(info.ItemNumber("FNumber"), 2.8);
        EXPECT_EQ(info.ItemInteger("ISOSpeedRatings"), 200);
        EXPECT_EQ(info.ItemNumber("Nothing"), 0);
        EXPECT_EQ(info.IndexOfItem("Nothing"), -1);
        EXPECT_EQ(info.ItemText("Nothing"), "");
    }
}

// Both byte orders matter here. Two shorts 100, 0 fill the four value bytes of an entry; read as
// one 32-bit number they give 100 in little-endian order but 6553600 in big-endian order, so only
// a reader that respects the type passes both rounds.
TEST(MetadataReader, ItemsOfOneValueWrittenWithMoreGiveTheirFirst) {
    // Some cameras write one-value items with a count of two ("100, 0"); the first value is the
    // item's value. Items made of several values keep them all.
    for (bool be : {true, false}) {
        SCOPED_TRACE(be ? "MM" : "II");
        TiffBuilder t(be);
        const auto& b = t.bytes();
        const Ifd exif{{
            {0x8822, TiffShort, 2, b.u16({2, 0})},
            {0x9209, TiffShort, 2, b.u16({25, 0})},
            {0xA002, TiffShort, 2, b.u16({100, 0})},
            {0xA003, TiffLong, 2, b.u32({78, 0})},
            {0xA408, TiffShort, 3, b.u16({1, 2, 3})},
        }};
        // The first byte is 0 and the second 1, so "Sealevel" can only come from the first one; a
        // zero is a real value here, not a sign that the next one should be tried.
        const Ifd gps{{{0x0005, TiffByte, 2, QByteArray("\0\1", 2)}}};
        const Ifd main{{
            {0x0102, TiffShort, 3, b.u16({8, 8, 8})},
            {0x0112, TiffShort, 2, b.u16({6, 1})},
            {0x8769, TiffLong, 1, {}, &exif},
            {0x8825, TiffLong, 1, {}, &gps},
        }};
        TPhotoMeta meta;
        ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
        const QStringList all = lines(meta);
        for (const char* line : {"Bits Per Sample = 8, 8, 8", "Orientation = CounterClockwise 90°",
                                 "Exposure Program = Normal", "Flash = On, auto mode", "Exif Image Width = 100",
                                 "Exif Image Length = 78", "Contrast = Soft", "GPSAltitude Ref = Sealevel"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(line))) << line << "\n" << all.join("\n").toStdString();
        EXPECT_EQ(meta.ExifInfo()->PixelWidth, 100);
        EXPECT_EQ(meta.ExifInfo()->PixelHeight, 78);
    }
}

// The file name decides whether the content is looked at as a JPEG: c.png holds the same bytes as
// the two good files and is still refused. The check ignores case, and .jpe counts as well as
// .jpg.
TEST(MetadataReader, ReadsFilesByExtension) {
    test::TempDir dir;
    const QByteArray jpg = test::jpeg({test::exifSegment(cameraTiff(true))});
    write(dir.file("UPPER.JPG"), jpg);
    write(dir.file("b.jpe"), jpg);
    write(dir.file("c.png"), jpg);
    write(dir.file("d.jpg"), QByteArray("\x89PNG\r\n", 6));
    // A directory with a fitting extension exists but cannot be read as a file. It gets a status
    // text of its own, unlike a missing file, which leaves the text empty.
    QDir(dir.path()).mkdir("folder.jpg");

    TPhotoMeta meta;
    EXPECT_TRUE(meta.ReadImageMetadata(dir.file("UPPER.JPG")));
    EXPECT_EQ(meta.SourceSize(), jpg.size());
    EXPECT_EQ(meta.SourceFile(), dir.file("UPPER.JPG"));
    EXPECT_TRUE(meta.SourceTime().isValid());
    EXPECT_EQ(meta.ExifInfo()->Count(), 17);
    EXPECT_TRUE(meta.ReadImageMetadata(dir.file("b.jpe")));

    struct Case {
        const char* name;
        const char* status;
    };
    const Case failures[] = {
        {"c.png", "Not an EXIF file"},
        {"d.jpg", "Not an EXIF file"},
        {"missing.jpg", ""},
        {"folder.jpg", "Illegal Exif construction"},
    };
    // The same meta has just read b.jpe with success, so each round also proves that a failed read
    // drops the earlier Exif block and item list and replaces the status text.
    for (const Case& c : failures) {
        EXPECT_FALSE(meta.ReadImageMetadata(dir.file(c.name))) << c.name;
        EXPECT_EQ(meta.StatusText(), c.status) << c.name;
        EXPECT_FALSE(meta.HasExifBlock()) << c.name;
        EXPECT_EQ(meta.ExifInfo(), nullptr) << c.name;
    }
}

// The return value tells whether metadata segments were found, not whether they gave items:
// several reads below return true with an empty list or with no list at all. Callers that need
// items must check ExifInfo() and its Count().
TEST(MetadataReader, SegmentScanRules) {
    const QByteArray exif = test::exifSegment(cameraTiff(false));
    const QByteArray app0 = test::segment(0xE0, QByteArray("JFIF\0\1\2", 7));
    const QByteArray app2 = test::segment(0xE2, QByteArray("ICC", 3));
    const QByteArray xmp = test::segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
    const QByteArray com = test::segment(0xFE, QByteArray("a comment"));
    TPhotoMeta meta;

    // an Exif segment in fifth place, after four segments without metadata, is not looked at
    EXPECT_FALSE(meta.ReadImageMetadataFromBytes(test::jpeg({app0, app2, app2, app2, exif}), "a.jpg"));
    EXPECT_FALSE(meta.HasExifBlock());
    // in fourth place it is
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({app0, app2, app2, exif}), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->Count(), 17);

    // a second APP1 (XMP after the Exif block) is dropped
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({app0, exif, xmp}), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->Count(), 17);
    EXPECT_EQ(meta.SegmentCount(), 3);  // APP0, the Exif block and the start of scan

    // XMP first is taken as the Exif block and fails its header check: no items
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({app0, xmp, exif}), "a.jpg"));
    EXPECT_TRUE(meta.HasExifBlock());
    EXPECT_EQ(meta.ExifInfo()->Count(), 0);
    EXPECT_EQ(meta.StatusText(), "<none>");

    // a comment alone is metadata, but gives no EXIF and no IPTC
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({app0, com}), "a.jpg"));
    EXPECT_FALSE(meta.HasExifBlock());
    EXPECT_EQ(meta.ExifInfo(), nullptr);
    EXPECT_EQ(meta.IptcInfo(), nullptr);
    // The block keeps two bytes in front of the text, where the segment's length field stands in
    // the file, so they are skipped before comparing.
    EXPECT_EQ(meta.CommentBlockData().mid(2), "a comment");

    // the scan ends at the start of scan: a segment behind it is never read
    QByteArray late = test::jpeg({app0});
    late += exif;
    EXPECT_FALSE(meta.ReadImageMetadataFromBytes(late, "a.jpg"));

    // bad alignment marker and a wrong header name
    QByteArray badOrder = test::exifSegment(cameraTiff(false));
    // Index 10 is the first byte of the TIFF header: two bytes of marker, two of length and six of
    // "Exif\0\0" stand before it. The block is still found, so the read succeeds, but without a
    // valid byte order it gives no items.
    badOrder[10] = 'X';
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({badOrder}), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->Count(), 0);
}

TEST(MetadataReader, DirectoryOffsetZeroStartsAtEight) {
    QByteArray tiff = cameraTiff(true);
    // Bytes 4 to 7 of the TIFF header hold the offset of the first directory. Zero would point at
    // the header itself; it is taken as 8, the place directly behind the header, and all 17 items
    // are found.
    tiff[4] = tiff[5] = tiff[6] = tiff[7] = 0;
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(tiff)}), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->Count(), 17);
}

// A directory reached a second time is not entered again, but the entry that points to it still
// gives its item with the offset as value. Without such a guard the two loops built here would
// never end.
TEST(MetadataReader, DirectoriesPointingBackAreWalkedOnce) {
    TiffBuilder t(false);
    const auto& b = t.bytes();
    // the Exif sub-directory points back at the main directory (offset 8) and at itself
    Ifd main{{
        {0x010F, TiffAscii, 2, test::ascii("M")},
        {0x8769, TiffLong, 1, {}, nullptr, 38},
    }};
    Ifd sub{{
        {0x8769, TiffLong, 1, {}, nullptr, 8},
        {0xA005, TiffLong, 1, {}, nullptr, 38},
        {0x8827, TiffShort, 1, b.u16({100})},
    }};
    QByteArray tiff = t.build(main);
    // The pointers are written as fixed numbers, so the layout must match them: 8 header bytes, 2
    // for the count, two entries of 12 and 4 for the next offset make 38, exactly where the second
    // directory is appended.
    ASSERT_EQ(tiff.size(), 38);
    TiffBuilder t2(false);
    // The second builder writes its own 8-byte header, which is cut off. Moving the rest to offset
    // 38 is harmless because each value of sub fits into its entry, so no offset depends on the
    // old place.
    QByteArray subBytes = t2.build(sub).mid(8);
    tiff += subBytes;
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(tiff)}), "a.jpg"));
    const QStringList expected = {"Make = M", "Exif Offset = 8", "Interoperability Offset = 38",
                                  "ISOSpeed Ratings = 100", "Exif Offset = 38"};
    EXPECT_EQ(lines(meta), expected);
}

TEST(MetadataReader, DamagedStructuresGiveFewerItems) {
    const TiffBuilder t0(true);
    const auto& b = t0.bytes();
    TPhotoMeta meta;
    {
        SCOPED_TRACE("sub-directory outside the block: the parent goes on");
        TiffBuilder t(true);
        // The two offsets lie near the ends of the signed and unsigned 32-bit ranges, where adding
        // a directory size could overflow and seem to land inside the block. They must also be
        // listed unsigned: 0xFFFFFFF0 is 4294967280, not -16.
        Ifd main{{{0x010F, TiffAscii, 2, test::ascii("M")},
                  {0x8769, TiffLong, 1, {}, nullptr, 0x7FFFFFF0},
                  {0x8825, TiffLong, 1, {}, nullptr, 0xFFFFFFF0},
                  {0x0110, TiffAscii, 2, test::ascii("X")}}};
        ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
        EXPECT_EQ(lines(meta),
                  QStringList({"Make = M", "Exif Offset = 2147483632", "GPSInfo = 4294967280", "Model = X"}));
    }
    {
        SCOPED_TRACE("value beyond the block is cut");
        auto build = [](quint32 at) {
            TiffBuilder t(true);
            Ifd main{{{0x0102, TiffShort, 3, {}, nullptr, at},  // two of three components fit
                      {0x011A, TiffRational, 1, {}, nullptr, 0xFFFFFFFF},
                      {0x0110, TiffAscii, 2, test::ascii("X")}}};
            return t.build(main);
        };
        // The size does not depend on the offset passed in, so a first build measures it and a
        // second one points the value exactly at the end. Three shorts need 6 bytes there but only
        // 4 are appended, so 8 and 9 are listed and the third is left out.
        const quint32 end = quint32(build(0).size());
        QByteArray tiff = build(end);
        tiff += QByteArray("\0\x08\0\x09", 4);
        ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(tiff)}), "a.jpg"));
        // A rational with no bytes inside the block still gives an item, shown as zero with a
        // blank in front, and the entry after it is read as usual.
        EXPECT_EQ(lines(meta), QStringList({"Bits Per Sample = 8, 9", "XResolution =  0,00", "Model = X"}));
    }
    {
        SCOPED_TRACE("entry count larger than the block");
        TiffBuilder t(true);
        // 65535 entries of 12 bytes would need 786420 bytes. Such a count makes the directory
        // yield nothing, not even its one real entry, yet the read as a whole succeeds.
        Ifd main{{{0x010F, TiffAscii, 2, test::ascii("M")}}, quint16(0xFFFF)};
        EXPECT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
        EXPECT_EQ(meta.ExifInfo()->Count(), 0);
    }
    {
        SCOPED_TRACE("entries run past the end of the block: the read fails, items before stay");
        TiffBuilder t(true);
        Ifd main{{{0x010F, TiffAscii, 2, test::ascii("M")}, {0x0110, TiffAscii, 2, test::ascii("X")}}, quint16(3)};
        QByteArray tiff = t.build(main);
        tiff.append(QByteArray(6, '\0'));  // so the size check passes but the third entry is cut
        // The header, the count and two whole entries end at byte 34. The declared third entry
        // would run to byte 46, but the block stops at 40, so only six of its bytes exist.
        EXPECT_FALSE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(tiff.left(40))}), "a.jpg"));
        EXPECT_EQ(meta.StatusText(), "Not an EXIF file");
        EXPECT_TRUE(meta.HasExifBlock());
        EXPECT_EQ(lines(meta), QStringList({"Make = M", "Model = X"}));
    }
    {
        SCOPED_TRACE("first directory offset outside the block");
        QByteArray tiff = cameraTiff(true);
        // This is the highest byte of the big-endian offset, which turns 8 into 0x80000008. Unlike
        // a bad sub-directory offset, a bad first one makes the read fail, though an empty item
        // list is still there.
        tiff[4] = char(0x80);
        EXPECT_FALSE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(tiff)}), "a.jpg"));
        EXPECT_EQ(meta.ExifInfo()->Count(), 0);
    }
    {
        SCOPED_TRACE("segments cut short by the end of the file");
        const QByteArray full = test::jpeg({test::exifSegment(cameraTiff(true))});
        // The lengths end in the start marker, in the segment header, in the Exif and TIFF headers
        // and inside the directories. A segment that is not there in full is not used, so even 200
        // bytes with many whole entries give a failure.
        for (int n : {0, 1, 2, 3, 5, 12, 30, 100, 200}) {
            EXPECT_FALSE(meta.ReadImageMetadataFromBytes(full.left(n), "a.jpg")) << n;
        }
        // a segment length below 2 ends the scan
        QByteArray tiny("\xFF\xD8\xFF\xE1\x00\x01", 6);
        EXPECT_FALSE(meta.ReadImageMetadataFromBytes(tiny, "a.jpg"));
    }
    (void)b;
}

// Each entry follows its own text rule. The description is cut to 50 characters, the user comment
// loses its 8-byte character code and the blanks around it, undefined bytes are shown in quotes,
// and the four component bytes 1, 2, 3, 0 are turned into a name.
TEST(MetadataReader, TextValues) {
    TiffBuilder t(true);
    const auto& b = t.bytes();
    QByteArray comment("ASCII\0\0\0", 8);
    comment += "  hello world \t";
    Ifd main{{
        {0x010E, TiffAscii, 61,
         test::ascii("0123456789012345678901234567890123456789012345678901234567890"
                     "")},
        {0x013B, TiffAscii, 4, QByteArray("a\0b\0", 4)},
        {0x9286, TiffUndefined, quint32(comment.size()), comment},
        {0x9000, TiffUndefined, 4, QByteArray("0230")},
        {0xA300, TiffUndefined, 1, QByteArray("\3", 1)},
        {0x010F, TiffAscii, 41, test::ascii("A make name that is longer than 32 chars")},
        {0x9101, TiffUndefined, 4, QByteArray("\1\2\3\0", 4)},
        {0x0103, TiffShort, 1, b.u16({6})},
    }};
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
    const QStringList expected = {
        "Image Description = 01234567890123456789012345678901234567890123456789",
        "Artist = a.b",
        "User Comment = hello world",
        "Exif Version = \"0230\"",
        "File Source = \"\x03\"",
        "Make = A make name that is longer than 32 chars",
        "Components Configuration = YCbCr",
        "Compression = Jpeg",
    };
    QStringList got = lines(meta);
    got[4] = got[4];  // the control character stays in the value text before the printable pass
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_EQ(got[1], expected[1]);
    EXPECT_EQ(got[2], expected[2]);
    EXPECT_EQ(got[3], expected[3]);
    // The stored byte 3 cannot be printed and is listed as a dot, so this entry is compared with
    // its own text and not with expected[4].
    EXPECT_EQ(got[4], "File Source = \".\"");
    EXPECT_EQ(got[5], expected[5]);
    EXPECT_EQ(got[6], expected[6]);
    EXPECT_EQ(got[7], expected[7]);
    // CameraMake is held to 32 characters while the item list shows all 40. The cut falls just
    // behind "than ", and the blank at the end is kept.
    EXPECT_EQ(meta.ExifInfo()->CameraMake, "A make name that is longer than ");
    EXPECT_EQ(meta.ExifInfo()->CameraMake.size(), 32);
    EXPECT_EQ(meta.ExifInfo()->ExifVersionText, "0230");
}

// Texts newer software writes in UTF-8 read as UTF-8, also where the list cuts them to 50 characters;
// texts that are not valid UTF-8 (an older program's Windows-1250, an overlong form) read byte by
// byte as Windows-1250.
TEST(MetadataReader, TextsInUtf8ReadAsUtf8) {
    struct Case {
        const char* what;
        quint16 tag;
        QByteArray stored;
        QString shown;
    };
    const QByteArray a49(49, 'a');
    // The letter c is written as \x63 where it follows another hex escape, because a bare c would
    // be read as one more digit of that escape.
    const Case cases[] = {
        {"copyright", 0x8298, "\xC2\xA9 2024 Kov\xC3\xA1\x63s \xC5\x90rs",
         QString::fromUtf8("Copyright = © 2024 Kovács Őrs")},
        {"cut after a letter of two bytes", 0x010E, a49 + "\xC3\xA9\xC3\xA9",
         "Image Description = " + a49 + QString::fromUtf8("é")},
        {"user comment", 0x9286, QByteArray("ASCII\0\0\0", 8) + "sz\xC3\xA9p nap",
         QString::fromUtf8("User Comment = szép nap")},
        {"Windows-1250", 0x013B, "Kov\xE1\x63s \xD5rs", QString::fromUtf8("Artist = Kovács Őrs")},
        {"overlong form", 0x013B, "\xC0\xA9", QString::fromUtf8("Artist = Ŕ©")},
        {"cut sequence", 0x013B, "ab\xC3", QString::fromUtf8("Artist = abĂ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffBuilder t(false);
        const quint16 type = c.tag == 0x9286 ? TiffUndefined : TiffAscii;
        // An Ascii value ends with a zero byte that is part of its count, while the user comment
        // is of undefined type and is stored without one.
        const QByteArray value = type == TiffAscii ? c.stored + '\0' : c.stored;
        Ifd main{{{c.tag, type, quint32(value.size()), value}}};
        TPhotoMeta meta;
        ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
        EXPECT_EQ(lines(meta), QStringList{c.shown});
    }
}

// Cameras pad texts with zero bytes to a fixed length: every trailing zero byte is dropped, a zero
// byte inside the text still shows as '.', and the padding never reaches the camera make and model.
TEST(MetadataReader, TextsPaddedWithZeroBytes) {
    struct Case {
        QByteArray make, model, artist;
        const char *shownMake, *shownModel, *shownArtist;
    };
    // The edge cases are a make without any closing zero, an artist made only of zeros, which
    // still gives an item with empty text, and a zero at the very start, which is not trailing and
    // so becomes a dot.
    const std::vector<Case> cases = {
        {QByteArray("SONY\0\0", 6), QByteArray("CYBERSHOT\0\0\0\0\0", 14), QByteArray("a\0b\0\0\0", 6), "SONY",
         "CYBERSHOT", "a.b"},
        {QByteArray("Canon\0", 6), QByteArray("Canon DIGITAL IXUS\0\0", 20), QByteArray("\0\0\0\0", 4), "Canon",
         "Canon DIGITAL IXUS", ""},
        {QByteArray("Kodak", 5), QByteArray("DC\0 40\0", 7), QByteArray("\0x\0", 3), "Kodak", "DC. 40", ".x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownModel);
        for (bool be : {true, false}) {
            TiffBuilder t(be);
            Ifd main{{
                {0x010F, TiffAscii, quint32(c.make.size()), c.make},
                {0x0110, TiffAscii, quint32(c.model.size()), c.model},
                {0x013B, TiffAscii, quint32(c.artist.size()), c.artist},
            }};
            TPhotoMeta meta;
            ASSERT_TRUE(meta.ReadImageMetadataFromBytes(test::jpeg({test::exifSegment(t.build(main))}), "a.jpg"));
            EXPECT_EQ(lines(meta),
                      QStringList({QStringLiteral("Make = ") + c.shownMake, QStringLiteral("Model = ") + c.shownModel,
                                   QStringLiteral("Artist = ") + c.shownArtist}));
            EXPECT_EQ(meta.ExifInfo()->CameraMake, c.shownMake);
            EXPECT_EQ(meta.ExifInfo()->CameraModel, c.shownModel);
        }
    }
}

// When the camera stores no 35 mm focal length, it is worked out from the focal length, the pixel
// size and the sensor resolution. With inches, 2000 / 4000 and 1500 / 4000 give a diagonal of
// 15.875 mm; the 36 x 24 mm frame has 43.27 mm, so 10 mm becomes 10 * 43.27 / 15.875 = 27.25.
TEST(MetadataReader, DerivedFocalLength35) {
    TiffBuilder t(true);
    const auto& b = t.bytes();
    auto build = [&](int unit, bool with35) {
        static Ifd exif, main;
        exif = Ifd{{
            {0x920A, TiffRational, 1, b.rationals({{10, 1}})},
            {0xA002, TiffShort, 1, b.u16({2000})},
            {0xA003, TiffShort, 1, b.u16({1500})},
            {0xA20E, TiffRational, 1, b.rationals({{4000, 1}})},
            {0xA20F, TiffRational, 1, b.rationals({{4000, 1}})},
            {0xA210, TiffShort, 1, b.u16({unit})},
        }};
        // exif is assigned anew above, which removes this entry if an earlier call added it. It
        // has to be added before build, which reads the directory through the pointer in main.
        if (with35) exif.entries.push_back({0xA405, TiffShort, 1, b.u16({28})});
        main = Ifd{{{0x8769, TiffLong, 1, {}, &exif}}};
        return test::jpeg({test::exifSegment(TiffBuilder(true).build(main))});
    };
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(build(2, false), "a.jpg"));
    TImageInfo& info = *meta.ExifInfo();
    const int i = info.IndexOfItem("FocalLengthIn35mmFilm");
    ASSERT_GE(i, 0);
    const TTagEntry& item = info.Items()[size_t(i)];
    // sensor 12.7 x 9.525 mm, diagonal 15.875 mm
    EXPECT_EQ(item.ValueText, "27,25");
    EXPECT_EQ(item.TagCaption, "Focal Length in 35mm Film");
    EXPECT_EQ(item.FormatPattern, "%s mm");
    EXPECT_EQ(item.ValueType, TiffSRational);
    // The derived item has no stored bytes behind it, so RawValue is empty, and it is appended
    // after the items that were read.
    EXPECT_TRUE(item.RawValue.isEmpty());
    EXPECT_EQ(i, info.Count() - 1);

    // The same figures in centimetres give a sensor of 5 x 3.75 mm with a diagonal of 6.25 mm,
    // hence 69.23. ExifInfo() is fetched again after each read, since info and item belong to the
    // first one.
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(build(3, false), "a.jpg"));  // centimetres
    EXPECT_EQ(meta.ExifInfo()->ItemText("FocalLengthIn35mmFilm"), "69,23");
    // Unit 1 means that the resolution has no absolute unit, so no sensor size follows from it and
    // no item is added. In the last case the stored value 28 is used and nothing is derived.
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(build(1, false), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->IndexOfItem("FocalLengthIn35mmFilm"), -1);
    ASSERT_TRUE(meta.ReadImageMetadataFromBytes(build(2, true), "a.jpg"));
    EXPECT_EQ(meta.ExifInfo()->ItemText("FocalLengthIn35mmFilm"), "28,00 mm");
}

TEST(MetadataReader, TiffFiles) {
    test::TempDir dir;
    for (bool be : {true, false}) {
        SCOPED_TRACE(be ? "MM" : "II");
        TiffBuilder t(be);
        const auto& b = t.bytes();
        static Ifd exif, main;
        exif = Ifd{{{0x8827, TiffShort, 1, b.u16({400})}}};
        main = Ifd{{{0x0100, TiffLong, 1, b.u32({3000})},
                    {0x010F, TiffAscii, 6, test::ascii("Maker")},
                    {0x0110, TiffAscii, 22, test::ascii("A model name, longish")},
                    {0x8769, TiffLong, 1, {}, &exif}}};
        // the first directory lies where the header says, here behind 300 bytes of image data
        const QByteArray tiff = t.build(main, 300);
        write(dir.file("x.tif"), tiff);
        TPhotoMeta meta;
        ASSERT_TRUE(meta.ReadImageMetadata(dir.file("x.tif")));
        EXPECT_EQ(lines(meta), QStringList({"Image Width = 3000", "Make = Maker", "Model = A model name, longish",
                                            "ISOSpeed Ratings = 400", "Exif Offset = 382"}));
        EXPECT_TRUE(meta.ExifInfo()->FromTiff);
        EXPECT_EQ(meta.ExifInfo()->PixelWidth, 3000);
        // The mark for a TIFF source is set on the item list; the flag of the same name on
        // TPhotoMeta stays false after such a read.
        EXPECT_FALSE(meta.FromTiff());

        EXPECT_TRUE(meta.ReadImageMetadataFromBytes(tiff, "x.NEF"));
        EXPECT_EQ(meta.ExifInfo()->Count(), 5);
        // directory offsets outside the file or inside the header
        for (quint32 off : {4u, 7u, quint32(tiff.size()), 0xFFFFFFF0u}) {
            QByteArray bad = t.build(main, 300, off);
            EXPECT_FALSE(meta.ReadImageMetadataFromBytes(bad, "x.tiff")) << off;
            EXPECT_EQ(meta.ExifInfo()->Count(), 0);
        }
    }
    TPhotoMeta meta;
    EXPECT_FALSE(meta.ReadImageMetadataFromBytes(QByteArray("XX*\0\0\0\0\x08", 8), "x.tif"));
    EXPECT_FALSE(meta.ReadImageMetadataFromBytes(QByteArray("II*", 3), "x.tif"));
    EXPECT_FALSE(meta.ReadImageMetadataFromBytes(QByteArray(), "x.tif"));
}

// The offsets all differ, so remembering visited directories does not stop this walk; only a limit
// on depth does. Without one, nested calls could use up the stack.
TEST(MetadataReader, LongChainsOfDirectoriesAreFollowedOnlySoDeep) {
    // 14000 directories, each pointing at the next: far deeper than any camera nests them
    const test::Bytes b(false);
    QByteArray tiff("II*\0", 4);
    b.put(tiff, 8, 4);
    const int n = 14000;
    for (int k = 0; k < n; ++k) {
        b.put(tiff, 1, 2);
        b.put(tiff, 0x8769, 2);
        b.put(tiff, TiffLong, 2);
        b.put(tiff, 1, 4);
        // A directory with one entry takes 2 + 12 + 4 = 18 bytes, so number k + 1 starts at 8 + 18
        // * (k + 1). The last pointer gives 252008, the end of the data, where no directory
        // follows.
        b.put(tiff, quint32(8 + 18 * (k + 1)), 4);
        b.put(tiff, 0, 4);
    }
    ASSERT_LT(tiff.size(), 256000 + 8);
    TPhotoMeta meta;
    EXPECT_TRUE(meta.ReadImageMetadataFromBytes(tiff, "chain.tif"));
    EXPECT_GT(meta.ExifInfo()->Count(), 0);
    // Each directory has a single entry and gives at most one item, so the item count shows how
    // deep the walk went. Reaching the limit is not an error: the read succeeds with the items it
    // has.
    EXPECT_LE(meta.ExifInfo()->Count(), 64);
}
