// The shared sample photos, read as the recording window lists them.

#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include "photos/metadata/tests/testprint.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

using namespace lx;

namespace {

struct Listing {
    bool found = false;
    // Says whether an Exif block was found, not whether it held anything: no_exif.jpg below sets
    // it and still yields 0 items.
    bool hasExif = false;
    std::map<QString, QString> exif;  // caption -> value of the first item with that caption
    int exifCount = 0;
    // Counts the items of kind 1, which come from the maker note; exifCount does the same for kind
    // 0. Both count items whose caption repeats, so a count can be larger than the size of its
    // map.
    int makerCount = 0;
    std::map<QString, QString> maker;
    // "caption: value" lines in the reader's own order. Stays empty both when the photo has no
    // IPTC reader and when the reader finds no items.
    QStringList iptc;
};

// Reads one photo into plain values and asserts nothing itself, so a photo that cannot be read
// comes back as a Listing that the caller compares like any other.
Listing list(const QString& path) {
    TPhotoMeta meta;
    Listing l;
    // A failed read does not end the function. The Exif flag and the items are still collected, so
    // a case that expects found to be false also proves that no items were listed.
    l.found = meta.ReadImageMetadata(path);
    l.hasExif = meta.HasExifBlock();
    if (TImageInfo* info = meta.ExifInfo()) {
        TTagEntry item;
        // NextItem goes on from where the previous call stopped, so the walk is rewound before
        // each kind. Without the second rewind the maker items would be looked for from the end of
        // the list.
        info->RestartItems();
        while (info->NextItem(0, item)) {
            ++l.exifCount;
            // emplace leaves a key that is already there alone, so of several items with one
            // caption the first value stays, while the counter above goes up for all of them.
            l.exif.emplace(item.TagCaption, item.ValueText);
        }
        info->RestartItems();
        while (info->NextItem(1, item)) {
            ++l.makerCount;
            l.maker.emplace(item.TagCaption, item.ValueText);
        }
    }
    if (l.found && meta.IptcInfo()) {
        // The items are filled in by this call, so it has to come before ItemCount and ItemAt.
        meta.IptcInfo()->ReadFromImage();
        for (int i = 0; i < meta.IptcInfo()->ItemCount(); ++i) {
            const TTagEntry e = meta.IptcInfo()->ItemAt(i);
            l.iptc << e.TagCaption + ": " + e.ValueText;
        }
    }
    return l;
}

// What one sample photo must yield. The two counts are exact, but the pairs are a selection: an
// item that they do not name is noticed through the count alone. A pair with an empty value still
// demands that the item exists, with an empty text.
struct Expect {
    const char* file;
    bool found;
    int exifCount;
    int makerCount;
    std::vector<std::pair<const char*, const char*>> exif;
    std::vector<std::pair<const char*, const char*>> maker;
};

}  // namespace

TEST(MetadataFixtures, MakerFilesAndOthers) {
    // The values are the display texts, with a decimal comma and fixed widths: 15,44 mm fills five
    // characters before the unit, so 7,50 mm gets a leading blank. A shutter speed shows the
    // rounded decimal and the fraction, as in 1/202 = 0,00495, listed as 0,0050. Other rationals
    // stay undivided, such as 478/100.
    const std::vector<Expect> cases = {
        {"Canon_DIGITAL_IXUS_400.jpg",
         true,
         44,
         30,
         {{"Make", "Canon"},
          {"Model", "Canon DIGITAL IXUS 400"},
          {"Exposure Time", "1/200 sec"},
          {"FNumber", "F10,0"},
          {"Shutter Speed Value", "0,0050 sec (1/202)"},
          {"Flash", "Off, auto mode"},
          {"Focal Length", "15,44 mm"},
          {"Components Configuration", "YCbCr"},
          {"Exif Offset", "200"}},
         {{"Macro mode", "Normal"},
          {"Image Size", "Large"},
          {"CCD ISO", "auto"},
          {"White balance", "Auto"},
          {"OwnerName", "\"Jean-Pierre Grignon\""},
          {"ImageType", "\"IMG:DIGITAL IXUS 400 JPEG\""}}},
        {"Nikon_COOLPIX_P1.jpg",
         true,
         48,
         17,
         {{"Make", "NIKON"},
          {"Model", "COOLPIX P1"},
          {"Exposure Time", "10/2187 sec"},
          {"ISOSpeed Ratings", "50"},
          {"Focal Length", " 7,50 mm"},
          {"Focal Length in 35mm Film", "36,00 mm"},
          {"Exif Version", "\"0220\""}},
         {{"Quality", "\"NORMAL\""}, {"Focus Mode", "\"AF-S  \""}, {"Digital Zoom", "\"AUTO  \""}}},
        {"Fujifilm_FinePix_E500.jpg",
         true,
         50,
         14,
         {{"Make", "FUJIFILM"},
          {"Shutter Speed Value", "0,0127 sec (1/79)"},
          {"Flash", "Off, surpressed"},
          {"Brightness Value", "478/100"},
          {"Focal Length", " 4,70 mm"}},
         {{"Quality", "\"FINE   \""},
          {"Sharpness", "Normal"},
          {"Macro", "On"},
          {"PictureMode", "Auto"},
          {"FlashStrength", "0/100"}}},
        {"olympus-c960.jpg",
         true,
         37,
         5,
         {{"Make", "OLYMPUS OPTICAL CO.,LTD"},
          {"Model", "C960Z,D460Z"},
          {"Exposure Time", "1/345 sec"},
          {"Exif Version", "\"0210\""},
          {"User Comment", ""},
          {"Light Source", "Unidentified"}},
         {{"JpegQual", "HQ"}, {"Macro", "Normal"}, {"Firmware", "\"SR874\""}, {"Digital Zoom Ratio", "0/10"}}},
        {"DSCN0010.jpg",
         true,
         58,
         17,
         {{"Model", "COOLPIX P6000"},
          {"GPSLatitude Ref", "N"},
          {"GPSLatitude", "43 Degrees 28 Minutes 3 Seconds"},
          {"GPSLongitude", "11 Degrees 53 Minutes 6 Seconds"},
          {"GPSAltitude Ref", "Sealevel"},
          {"GPSTime Stamp", "14:27:7"},
          {"GPSDate Stamp", "2008:10:23"},
          {"GPSInfo", "926"}},
         {{"Quality", "\"FINE   \""}, {"Color Mode", "\"COLOR\""}}},
        {"87_OSError.jpg",
         true,
         67,
         16,
         {{"Make", "NIKON CORPORATION"},
          {"Model", "NIKON D70s"},
          {"Exposure Time", "10/600 sec"},
          {"Subject Distance", "4294967295/1"},
          {"GPSLatitude", "43 Degrees 47 Minutes 8 Seconds"},
          {"GPSAltitude", "421230/10000"},
          {"Color Space", ""}},
         {{"ISO Speed", "0, 1000"},
          {"Lens information", "18,0-70,0(mm)  F3,5-F4,5"},
          {"Color Mode", "Mode 2 (Adobe RGB)"}}},
        {"Panasonic_DMC-FZ30.jpg",
         true,
         46,
         0,
         {{"Make", "Panasonic"}, {"Flash", "On, forced"}, {"Light Source", ""}},
         {}},
        {"Konica_Minolta_DiMAGE_Z3.jpg", true, 47, 0, {{"Make", "KONICA MINOLTA "}, {"Model", "DiMAGE Z3"}}, {}},
        {"corrupted.jpg", true, 44, 0, {{"Make", "OLYMPUS IMAGING CORP.  "}, {"Exif Image Width", "3648"}}, {}},
        {"landscape_6.jpg", true, 7, 0, {{"Orientation", "CounterClockwise 90°"}, {"Exif Image Length", "600"}}, {}},
        {"PaintTool_sample.jpg", true, 11, 0, {{"Software", "GIMP 2.4.5"}, {"Exif Image Width", "88"}}, {}},
        {"image00971.jpg", true, 0, 0, {}, {}},  // XMP in the first APP1: no EXIF items
        {"Arbitro.tiff",
         true,
         15,
         0,
         {{"Image Width", "174"}, {"Image Length", "38"}, {"Bits Per Sample", "8, 8, 8, 8"}},
         {}},
        // the first directory lies beyond the part of the file that is read
        {"BSG1.tiff", false, 0, 0, {}, {}},
    };
    for (const Expect& c : cases) {
        // All photos run through the same checks, so the file name has to be added to the failure
        // message to tell which one failed.
        SCOPED_TRACE(c.file);
        const Listing l = list(test::photo(QString::fromLatin1(c.file)));
        EXPECT_EQ(l.found, c.found);
        EXPECT_EQ(l.exifCount, c.exifCount);
        EXPECT_EQ(l.makerCount, c.makerCount);
        // The table's texts are UTF-8, which matters for the degree sign in the Orientation value;
        // hence fromUtf8 on both sides of the pair.
        for (auto [caption, value] : c.exif) {
            const auto it = l.exif.find(QString::fromUtf8(caption));
            // Has to be an ASSERT, because the next line dereferences the iterator. It leaves the
            // whole test, so after a missing caption the remaining photos are not checked.
            ASSERT_NE(it, l.exif.end()) << caption;
            EXPECT_EQ(it->second, QString::fromUtf8(value)) << caption;
        }
        for (auto [caption, value] : c.maker) {
            const auto it = l.maker.find(QString::fromUtf8(caption));
            ASSERT_NE(it, l.maker.end()) << caption;
            EXPECT_EQ(it->second, QString::fromUtf8(value)) << caption;
        }
    }
}

TEST(MetadataFixtures, IptcOfTheSamplePhotos) {
    EXPECT_EQ(list(test::photo("87_OSError.jpg")).iptc,
              QStringList({"Date created: 20051214", "Time created: 143947"}));
    const Listing noExif = list(test::photo("no_exif.jpg"));
    // its XMP packet, in the first APP1 segment, is taken as the Exif block and yields no items
    EXPECT_TRUE(noExif.hasExif);
    // The count is 0 although the flag above is true, so callers cannot take HasExifBlock as a
    // promise of items.
    EXPECT_EQ(noExif.exifCount, 0);
    EXPECT_EQ(noExif.iptc, QStringList({"ByLine: CREDIT", "Image caption: Der Goalie bin ig", "Keywords: tag"}));
    EXPECT_TRUE(list(test::photo("Canon_DIGITAL_IXUS_400.jpg")).iptc.isEmpty());
}

// Files written by exiftool in both byte orders, with GPS and IPTC data.
TEST(MetadataFixtures, FilesWrittenByExiftool) {
    // findExecutable answers with an empty string when the program is not on the search path; the
    // test is then skipped, not failed.
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed";
    test::TempDir dir;
    QImage img(64, 48, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before saving. The picture itself
    // does not matter, it just has to be a valid JPEG for exiftool to copy.
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(dir.file("plain.jpg"), "JPEG"));
    // II and MM are the TIFF byte order marks, little-endian and big-endian. The same expectations
    // hold for both, apart from the BigEndian flag.
    for (const char* order : {"II", "MM"}) {
        SCOPED_TRACE(order);
        // Each order gets its own output name, because exiftool does not overwrite an existing
        // file given with -o.
        const QString out = dir.file(QStringLiteral("out_%1.jpg").arg(order));
        QProcess p;
        // The arguments go to the program without a shell, so values with blanks need no quotes. A
        // # after a tag name makes exiftool take the raw number, here 6 for Orientation. The
        // repeated Keywords arguments add up to a list of three.
        p.start(exiftool, {"-q",
                           "-o",
                           out,
                           QStringLiteral("-ExifByteOrder=%1").arg(order),
                           "-Make=Lumi",
                           "-Model=Test Cam",
                           "-Artist=Kovács Ödön",
                           "-ExposureTime=1/125",
                           "-FNumber=5.6",
                           "-ISO=400",
                           "-FocalLength=35",
                           "-Orientation#=6",
                           "-DateTimeOriginal=2024:07:01 10:20:30",
                           "-GPSLatitude=47.5",
                           "-GPSLatitudeRef=N",
                           "-GPSLongitude=19.05",
                           "-GPSLongitudeRef=E",
                           "-GPSAltitude=120",
                           "-GPSAltitudeRef#=0",
                           "-Keywords=red car",
                           "-Keywords=flower",
                           "-Keywords=Flower",
                           "-ObjectName=Duna",
                           "-City=Budapest",
                           "-SupplementalCategories=x",
                           dir.file("plain.jpg")});
        // The exit code means something only once the process has ended, so the wait, at most 60
        // seconds, is checked first.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

        TPhotoMeta meta;
        ASSERT_TRUE(meta.ReadImageMetadata(out));
        ASSERT_TRUE(meta.HasExifBlock());
        TImageInfo& info = *meta.ExifInfo();
        EXPECT_EQ(info.BigEndian, QByteArray(order) == "MM");
        std::map<QString, QString> items;
        TTagEntry item;
        info.RestartItems();
        while (info.NextItem(0, item)) items.emplace(item.TagCaption, item.ValueText);
        // operator[] adds an empty string for a caption that is missing, so a lost item shows up
        // as a failed comparison and not as a crash.
        EXPECT_EQ(items["Make"], "Lumi");
        EXPECT_EQ(items["Model"], "Test Cam");
        EXPECT_EQ(items["Exposure Time"], "1/125 sec");
        EXPECT_EQ(items["FNumber"], "F5,6");
        EXPECT_EQ(items["ISOSpeed Ratings"], "400");
        EXPECT_EQ(items["Focal Length"], "35,00 mm");
        EXPECT_EQ(items["Orientation"], "CounterClockwise 90°");
        EXPECT_EQ(items["Date Time Original"], "2024:07:01 10:20:30");
        EXPECT_EQ(items["GPSLatitude Ref"], "N");
        // The decimal degrees are split up: 47.5 is 47 degrees and 0.5 * 60 = 30 minutes; 19.05
        // below is 19 degrees and 0.05 * 60 = 3 minutes.
        EXPECT_EQ(items["GPSLatitude"], "47 Degrees 30 Minutes 0 Seconds");
        EXPECT_EQ(items["GPSLongitude"], "19 Degrees 3 Minutes 0 Seconds");
        EXPECT_EQ(items["GPSAltitude Ref"], "Sealevel");
        EXPECT_EQ(items["GPSAltitude"], "120/1");
        // text keeps its bytes; the value text shows them in the Windows-1250 code page
        const int artist = info.IndexOfItem("Artist");
        // A negative index would turn into a huge number in the size_t cast below, so the test
        // stops here if the item is missing.
        ASSERT_GE(artist, 0);
        // The raw value includes the terminating zero byte that TIFF counts as part of a text,
        // hence the appended '\0'.
        EXPECT_EQ(info.Items()[size_t(artist)].RawValue, QByteArray("Kovács Ödön") + '\0');

        ASSERT_NE(meta.IptcInfo(), nullptr);
        meta.IptcInfo()->ReadFromImage();
        // Three keywords were written but two remain: "Flower" equals "flower" when case is
        // ignored, and the spelling that came first is kept.
        EXPECT_EQ(meta.IptcInfo()->ValueOf("Keywords", "-"), "red car,flower");
        EXPECT_EQ(meta.IptcInfo()->ValueOf("ObjectName", "-"), "Duna");
        EXPECT_EQ(meta.IptcInfo()->ValueOf("City", "-"), "Budapest");
        EXPECT_EQ(meta.IptcInfo()->ValueOf("SuppCategory", "-"), "x");
    }
}
