#include "photos/picture/photoloader.h"

#include "photos/picture/tests/bmpbuilder.h"
#include "photos/picture/thumbnail.h"
#include "platform/jpeg/jpeg.h"
#include "platform/jpeg/tests/orientedjpeg.h"
#include "platform/raw/tests/dngwriter.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using namespace lx::picture;

namespace {

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(PhotoLoader, KindComesFromTheExtensionInAnyLetterCase) {
    struct Case {
        const char* name;
        PhotoKind kind;
    };
    const Case cases[] = {
        {"/a/b.JPG", PhotoKind::Jpeg},   {"/a/b.jpg", PhotoKind::Jpeg},    {"b.Jpg", PhotoKind::Jpeg},
        {"/a/b.jpeg", PhotoKind::Jpeg},  {"/a/b.JPEG", PhotoKind::Jpeg},   {"/a/b.Jpe", PhotoKind::Jpeg},
        {"/a/b.bmp", PhotoKind::Bitmap}, {"/a/b.TIF", PhotoKind::Tiff},    {"/a/b.tiff", PhotoKind::Tiff},
        {"/a/b.TiFF", PhotoKind::Tiff},  {"/a/b.png", PhotoKind::Raw},     {"/a/b.nef", PhotoKind::Raw},
        {"/a/b.jpgx", PhotoKind::Raw},   {"/a/b.tif.nef", PhotoKind::Raw}, {"/a/noextension", PhotoKind::Raw},
        {"/a.jpg/b", PhotoKind::Raw},
    };
    for (const auto& c : cases) EXPECT_EQ(photoKindOf(c.name), c.kind) << c.name;
}

TEST(PhotoLoader, JpegBitmapAndTiffGiveAllThreePictures) {
    lx::test::TempDir dir;
    ASSERT_TRUE(lx::jpeg::encodeFile(solid(500, 400, Qt::darkGreen), dir.file("a.JPG"), 90));
    ASSERT_TRUE(solid(1200, 300, Qt::red).save(dir.file("b.bmp"), "BMP"));

    struct Case {
        QString path;
        PhotoKind kind;
        QSize full, thumbnail, preview;
    };
    const Case cases[] = {
        {dir.file("a.JPG"), PhotoKind::Jpeg, {500, 400}, {169, 135}, {500, 400}},
        {dir.file("b.bmp"), PhotoKind::Bitmap, {1200, 300}, {169, 42}, {700, 175}},
        {lx::test::photo("DSCN0010.jpg"), PhotoKind::Jpeg, {640, 480}, {169, 127}, {640, 480}},
        {lx::test::photo("87_OSError.jpg"), PhotoKind::Jpeg, {1488, 2240}, {112, 169}, {465, 700}},
    };
    PhotoLoader loader;
    for (const auto& c : cases) {
        const PhotoLoadResult r = loader.load(c.path);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.messages.empty());
        EXPECT_FALSE(r.rawFacts);
        EXPECT_EQ(r.pictures.full.size(), c.full) << c.path.toStdString();
        EXPECT_EQ(r.pictures.thumbnail.size(), c.thumbnail) << c.path.toStdString();
        EXPECT_EQ(r.pictures.preview.size(), c.preview) << c.path.toStdString();
        EXPECT_EQ(r.pictures.full.format(), QImage::Format_RGB32);
    }
}

TEST(PhotoLoader, TiffPicturesAreOpaqueAndAFailedTiffGivesNothingSilently) {
    lx::test::TempDir dir;
    PhotoLoader loader;
    PhotoLoadResult r = loader.load(lx::test::photo("Arbitro.tiff"));
    EXPECT_EQ(r.kind, PhotoKind::Tiff);
    EXPECT_EQ(r.pictures.full.size(), QSize(174, 38));
    EXPECT_EQ(r.pictures.thumbnail.size(), QSize(169, 37));
    EXPECT_EQ(r.pictures.full.format(), QImage::Format_RGB32);
    EXPECT_EQ(qAlpha(r.pictures.full.pixel(0, 0)), 255);

    writeBytes(dir.file("broken.tif"), "II*\0garbage");
    r = loader.load(dir.file("broken.tif"));
    EXPECT_TRUE(r.pictures.isEmpty());
    EXPECT_TRUE(r.pictures.full.isNull());
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.messages.empty());
}

TEST(PhotoLoader, DamagedOrOversizedFilesGiveAnErrorAndNoPictures) {
    lx::test::TempDir dir;
    writeBytes(dir.file("junk.jpg"), "definitely not a jpeg");
    writeBytes(dir.file("half.bmp"), QByteArray("BM") + QByteArray(20, '\0'));

    // A bitmap header claiming 15000 x 15000 pixels with no pixel data behind it.
    QByteArray huge(54, '\0');
    huge[0] = 'B';
    huge[1] = 'M';
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) huge[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 15000);
    put32(22, 15000);
    huge[26] = 1;
    huge[28] = 24;
    writeBytes(dir.file("huge.bmp"), huge);

    PhotoLoader loader;
    for (const char* name : {"junk.jpg", "half.bmp", "huge.bmp", "missing.jpg"}) {
        const PhotoLoadResult r = loader.load(dir.file(name));
        EXPECT_FALSE(r.error.isEmpty()) << name;
        EXPECT_TRUE(r.pictures.isEmpty()) << name;
        EXPECT_TRUE(r.pictures.full.isNull()) << name;
    }
    // The messages are the user's: Hungarian, in the house style.
    EXPECT_EQ(loader.load(dir.file("huge.bmp")).error, QStringLiteral("Túl nagy a kép mérete !!!"));
    EXPECT_EQ(loader.load(dir.file("junk.jpg")).error, QStringLiteral("Hibás vagy sérült JPEG fájl !!!"));
    EXPECT_EQ(loader.load(dir.file("half.bmp")).error, QStringLiteral("Hibás vagy sérült bitmap fájl !!!"));
    EXPECT_TRUE(loader.load(dir.file("missing.jpg")).error.startsWith(QStringLiteral("A fájl nem nyitható meg: ")));

    // The damaged sample photos load or fail, but never leave half a set of pictures.
    for (const char* name : {"corrupted.jpg", "image00971.jpg"}) {
        const PhotoLoadResult r = loader.load(lx::test::photo(name));
        EXPECT_EQ(r.pictures.isEmpty(), !r.error.isEmpty()) << name;
        EXPECT_EQ(r.pictures.full.isNull(), r.pictures.thumbnail.isNull()) << name;
    }
}

// A bitmap whose file does not hold all the pixel data its headers promise, or whose run-length
// codes are broken, is refused: a picture read in part would show whatever memory held before.
TEST(PhotoLoader, ABitmapThatCannotBeReadWholeIsRefused) {
    using namespace lx::test;
    const QByteArray rows24 = bmpRows(20, 10, 24);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut24.bmp", bmpFile(20, 10, 24, BmpRgb, rows24.left(rows24.size() / 2))},
        {"cut24by1.bmp", bmpFile(20, 10, 24, BmpRgb, rows24.chopped(1))},
        {"cuttopdown.bmp", bmpFile(20, -10, 24, BmpRgb, rows24.left(60))},
        {"cut32.bmp", bmpFile(7, 5, 32, BmpRgb, bmpRows(7, 5, 32).chopped(3))},
        {"cut8.bmp", bmpFile(9, 6, 8, BmpRgb, bmpRows(9, 6, 8).chopped(1), 4)},
        {"cut4.bmp", bmpFile(9, 6, 4, BmpRgb, bmpRows(9, 6, 4).chopped(1), 4)},
        {"cut1.bmp", bmpFile(40, 6, 1, BmpRgb, bmpRows(40, 6, 1).left(8), 2)},
        // Codes for two of four rows, then nothing.
        {"rle8cut.bmp", bmpFile(4, 4, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 4, 2, 0, 0}), 4)},
        // Cut inside an absolute run, inside a jump, after an escape byte.
        {"rle8abscut.bmp", bmpFile(4, 1, 8, BmpRle8, bmpCodes({0, 4, 1, 2}), 4)},
        {"rle8jumpcut.bmp", bmpFile(4, 4, 8, BmpRle8, bmpCodes({0, 2, 1}), 4)},
        {"rle8escapecut.bmp", bmpFile(4, 4, 8, BmpRle8, bmpCodes({4, 1, 0}), 4)},
        // The last row only begun.
        {"rle8lastrow.bmp", bmpFile(4, 2, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 3, 2}), 4)},
        {"rle4cut.bmp", bmpFile(5, 3, 4, BmpRle4, bmpCodes({5, 0x12, 0, 0}), 4)},
        {"rle4abscut.bmp", bmpFile(5, 1, 4, BmpRle4, bmpCodes({0, 5, 0x12, 0x34}), 4)},
    };
    lx::test::TempDir dir;
    PhotoLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), c.bytes);
        for (PictureSet set : {PictureSet::WithFullSize, PictureSet::PreviewsOnly}) {
            const PhotoLoadResult r = loader.load(dir.file(c.name), {}, set);
            EXPECT_EQ(r.error, QStringLiteral("Hibás vagy sérült bitmap fájl !!!"));
            EXPECT_TRUE(r.pictures.isEmpty());
            EXPECT_TRUE(r.pictures.full.isNull());
        }
    }
}

// A bitmap that cannot be opened (missing, a folder, no read permission) is not called damaged: it
// gives no pictures and no reader error, so that the windows say the file cannot be loaded.
TEST(PhotoLoader, ABitmapThatCannotBeOpenedIsNotCalledDamaged) {
    lx::test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("mappa.bmp"));
    const QString locked = dir.file("zart.bmp");
    writeBytes(locked, lx::test::bmpFile(4, 2, 24, lx::test::BmpRgb, lx::test::bmpRows(4, 2, 24)));
    // Only the owner may write the file, and nobody may read it; the folder is open to everyone.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    auto outcome = [](const QString& path) {
        PhotoLoader loader;
        const PhotoLoadResult r = loader.load(path);
        return QStringLiteral("%1|%2").arg(r.error, r.pictures.isEmpty() ? "no picture" : "picture");
    };
    for (const char* name : {"nincs.bmp", "mappa.bmp"}) EXPECT_EQ(outcome(dir.file(name)), "|no picture") << name;
    EXPECT_EQ(lx::test::asOrdinaryUser([&] { return outcome(locked); }), "|no picture");
}

// A whole bitmap gives its own pixels and nothing else: pixels that run-length codes skip (by the
// end of a line, a jump or the end of the picture) show colour 0 of the table.
TEST(PhotoLoader, AWholeBitmapGivesExactlyItsPixels) {
    using namespace lx::test;
    using Rows = std::vector<std::vector<int>>;
    // 6 x 4, bottom row first: a run fills the row; an absolute run and a run, then the end of the
    // line leaves the last pixel; a jump skips the rest of the third row and the start of the top
    // row; a run, then the end of the picture.
    const QByteArray rle8 = bmpCodes({6, 1, 0, 0, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 0, 2, 2, 1, 3, 6, 0, 1});
    const Rows rle8Rows{{0, 0, 6, 6, 6, 0}, {0, 0, 0, 0, 0, 0}, {2, 3, 4, 5, 5, 0}, {1, 1, 1, 1, 1, 1}};
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;  // colour indexes, top row first
    };
    const Case cases[] = {
        {"rle8.bmp", bmpFile(6, 4, 8, BmpRle8, rle8, 7), rle8Rows},
        {"rle8topdown.bmp", bmpFile(6, -4, 8, BmpRle8, rle8, 7), Rows(rle8Rows.rbegin(), rle8Rows.rend())},
        // Two nibbles a byte: a run of alternating 1 and 2, an absolute run of three, the end.
        {"rle4.bmp",
         bmpFile(5, 2, 4, BmpRle4, bmpCodes({5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}), 6),
         {{3, 4, 5, 0, 0}, {1, 2, 1, 2, 1}}},
        // The last row filled by its runs; the codes end without an end mark.
        {"rle8nomark.bmp",
         bmpFile(4, 2, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 2, 2, 2, 3}), 4),
         {{2, 2, 3, 3}, {1, 1, 1, 1}}},
        // Runs that code the padding of their rows too: what lies past a row's end is dropped.
        {"rle8padded.bmp",
         bmpFile(3, 2, 8, BmpRle8, bmpCodes({4, 1, 0, 0, 0, 4, 2, 3, 4, 5, 0, 1}), 6),
         {{2, 3, 4}, {1, 1, 1}}},
        {"rle4padded.bmp", bmpFile(3, 1, 4, BmpRle4, bmpCodes({4, 0x12, 0, 1}), 3), {{1, 2, 1}}},
        // A jump past the top row ends the picture; the codes after it draw nothing.
        {"rle8jumpout.bmp", bmpFile(3, 2, 8, BmpRle8, bmpCodes({3, 1, 0, 2, 0, 5, 3, 2}), 3), {{0, 0, 0}, {1, 1, 1}}},
        // Uncompressed, rows padded to four bytes, exactly as long as the headers say.
        {"rows8.bmp", bmpFile(3, 2, 8, BmpRgb, bmpCodes({1, 2, 3, 0, 4, 5, 6, 0}), 7), {{4, 5, 6}, {1, 2, 3}}},
    };
    lx::test::TempDir dir;
    PhotoLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), c.bytes);
        const PhotoLoadResult r = loader.load(dir.file(c.name));
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const QImage& full = r.pictures.full;
        ASSERT_EQ(full.size(), QSize(int(c.rows.front().size()), int(c.rows.size())));
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                EXPECT_EQ(full.pixel(x, y), bmpColour(c.rows[size_t(y)][size_t(x)])) << x << "," << y;
    }
}

TEST(PhotoLoader, RawFileGivesFactsAndPictures) {
    lx::test::TempDir dir;
    lx::test::DngParams params;
    params.width = 400;
    params.height = 300;
    params.orientation = 6;
    ASSERT_TRUE(lx::test::writeDng(dir.file("IMG_0001.dng"), params));

    PhotoLoader loader;
    bool factsBeforeDecoding = false, gotFacts = false;
    loader.rawHooks().beforeProcess = [&] { factsBeforeDecoding = gotFacts; };
    const PhotoLoadResult r = loader.load(dir.file("IMG_0001.dng"), [&](const RawShootingFacts&) { gotFacts = true; });
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(factsBeforeDecoding);
    ASSERT_TRUE(r.rawFacts);
    EXPECT_EQ(r.rawFacts->iso, "400");
    EXPECT_EQ(r.rawFacts->exposureTime, "0,00400");
    EXPECT_EQ(r.rawFacts->aperture, "5,60");
    EXPECT_EQ(r.rawFacts->focalLength, "50,00");
    EXPECT_EQ(r.rawFacts->orientation, "90 degress");
    EXPECT_EQ(r.rawFacts->dateTaken, "2024:05:17 10:20:30");
    EXPECT_EQ(r.rawFacts->make, "Lumidex");
    EXPECT_EQ(r.rawFacts->model, "Test Cam");
    EXPECT_EQ(r.pictures.full.size(), QSize(300, 400));
    EXPECT_EQ(r.pictures.full.format(), QImage::Format_RGB32);
    EXPECT_EQ(r.pictures.thumbnail.size(), QSize(127, 169));
    EXPECT_EQ(r.pictures.preview.size(), QSize(300, 400));
}

TEST(PhotoLoader, RawFailuresGiveAMessageAndNoPictures) {
    lx::test::TempDir dir;
    ASSERT_TRUE(QFile::copy(lx::test::photo("no_exif.jpg"), dir.file("photo.png")));
    ASSERT_TRUE(lx::test::writeDng(dir.file("a.dng"), {}));

    PhotoLoader loader;
    PhotoLoadResult r = loader.load(dir.file("photo.png"));
    EXPECT_EQ(r.kind, PhotoKind::Raw);
    EXPECT_EQ(r.messages, std::vector<RawMessage>{RawMessage::InfoUnreadable});
    EXPECT_EQ(rawMessageText(r.messages.front()), "A fájl adatok nem olvashatóak be !!!");
    EXPECT_FALSE(r.rawFacts);
    EXPECT_TRUE(r.pictures.isEmpty());
    EXPECT_TRUE(r.error.isEmpty());

    // Stopped while decoding: the facts are there, the pictures are not.
    loader.rawHooks().progress = [](int, int, int) { return true; };
    r = loader.load(dir.file("a.dng"));
    EXPECT_EQ(r.messages, std::vector<RawMessage>{RawMessage::Interrupted});
    EXPECT_EQ(rawMessageText(r.messages.front()), "Feldolgozás megszakítva !!!");
    EXPECT_TRUE(r.rawFacts);
    EXPECT_TRUE(r.pictures.isEmpty());
    EXPECT_TRUE(r.pictures.full.isNull());

    // A file whose pixel data is cut off after a valid header.
    QFile whole(dir.file("a.dng"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    writeBytes(dir.file("cut.dng"), bytes.left(bytes.size() / 4));
    loader.rawHooks().progress = {};
    r = loader.load(dir.file("cut.dng"));
    EXPECT_EQ(r.pictures.isEmpty(), !r.messages.empty());
}

TEST(PhotoLoader, MaxSampleHookSetsTheLevelOnlyWhenUnset) {
    const quint16 samples[] = {5, 0, 9, 0, 700, 3, 2, 1};
    struct Case {
        int before, after;
    };
    for (const Case c : {Case{-1, 700}, Case{1000, 1000}, Case{0, 0}}) {
        lx::raw::DecodeOptions o;
        o.level = c.before;
        RawMaxSampleHook(o, 2, 1, samples);
        EXPECT_EQ(o.level, c.after) << c.before;
    }
    lx::raw::DecodeOptions o;
    RawMaxSampleHook(o, 1, 1, samples);  // first pixel only
    EXPECT_EQ(o.level, 9);
    EXPECT_FALSE(RawProgressCallback(1, 10, 5, nullptr));
}

TEST(PhotoLoader, RawFactsFormatting) {
    struct Case {
        float exposure, aperture, focal;
        int rotation;
        const char *exposureText, *apertureText, *focalText, *orientation;
    };
    const Case cases[] = {
        {1.0f / 250, 2.8f, 105.5f, 90, "0,00400", "2,80", "105,50", "90 degress"},
        {2.0f, 22.0f, 1200.0f, 0, "2,00000", "22,00", "1200,00", "0 degress"},
        {0.0f, 0.0f, 0.0f, 270, "0,00000", "0,00", "0,00", "270 degress"},
    };
    for (const auto& c : cases) {
        lx::raw::RawInfo info;
        info.iso = 1600;
        info.exposureTime = c.exposure;
        info.aperture = c.aperture;
        info.focalLength = c.focal;
        info.rotation = c.rotation;
        info.make = "  NIKON CORPORATION ";
        info.model = "NIKON D70 ";
        const RawShootingFacts f = formatRawFacts(info);
        EXPECT_EQ(f.iso, "1600");
        EXPECT_EQ(f.exposureTime, c.exposureText);
        EXPECT_EQ(f.aperture, c.apertureText);
        EXPECT_EQ(f.focalLength, c.focalText);
        EXPECT_EQ(f.orientation, c.orientation);
        EXPECT_EQ(f.make, "NIKON CORPORATION");
        EXPECT_EQ(f.model, "NIKON D70");
    }
}

TEST(PhotoLoader, PictureFilesAreJpegsOfTheirPicture) {
    lx::test::TempDir dir;
    PhotoLoader loader;
    const PhotoLoadResult r = loader.load(lx::test::photo("DSCN0010.jpg"));
    ASSERT_TRUE(WritePictureFile(r.pictures.thumbnail, dir.file("0000001_s.jpg")));
    ASSERT_TRUE(WritePictureFile(r.pictures.preview, dir.file("0000001.jpg")));
    EXPECT_EQ(lx::jpeg::decodeFile(dir.file("0000001_s.jpg")).image.size(), QSize(169, 127));
    EXPECT_EQ(lx::jpeg::decodeFile(dir.file("0000001.jpg")).image.size(), QSize(640, 480));
    QString error;
    EXPECT_FALSE(WritePictureFile(QImage(), dir.file("x.jpg"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A camera JPEG is stored as the sensor saw it; its EXIF orientation says how to turn it. All three
// pictures come out upright, by either road (with the full-size picture or only the previews).
TEST(PhotoLoader, JpegPicturesAreTurnedUprightByTheirOrientation) {
    if (lx::test::exiftoolPath().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
    lx::test::TempDir dir;
    const QSize upright(1000, 750);
    auto name = [](int o) { return QStringLiteral("o%1.JPG").arg(o); };
    QString why;
    ASSERT_TRUE(lx::test::writeOrientedJpegs(dir.path(), upright, name, &why)) << why.toStdString();
    PhotoLoader loader;
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QString path = dir.file(name(o));
        for (PictureSet set : {PictureSet::WithFullSize, PictureSet::PreviewsOnly}) {
            SCOPED_TRACE(set == PictureSet::WithFullSize ? "with full size" : "previews only");
            const PhotoLoadResult r = loader.load(path, {}, set);
            ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
            EXPECT_EQ(r.pictures.fullSize, upright);
            EXPECT_EQ(r.pictures.thumbnail.size(), QSize(169, 127));
            EXPECT_EQ(r.pictures.preview.size(), QSize(700, 525));
            EXPECT_TRUE(lx::test::isUpright(r.pictures.thumbnail));
            EXPECT_TRUE(lx::test::isUpright(r.pictures.preview));
            if (set == PictureSet::WithFullSize) {
                EXPECT_EQ(r.pictures.full.size(), upright);
                EXPECT_TRUE(lx::test::isUpright(r.pictures.full));
            } else {
                EXPECT_TRUE(r.pictures.full.isNull());
            }
        }
    }
    // The sample photo with orientation 6 is a landscape picture.
    const PhotoLoadResult sample = loader.load(lx::test::photo("landscape_6.jpg"));
    EXPECT_EQ(sample.pictures.full.size(), QSize(600, 450));
    EXPECT_EQ(sample.pictures.thumbnail.size(), QSize(169, 127));
}

// The previews-only road decodes a JPEG at a reduced scale; the sizes must be exactly those that
// the full decode gives, for every shape of photo.
TEST(PhotoLoader, ScaledDecodingGivesTheSizesOfTheFullDecode) {
    lx::test::TempDir dir;
    const QSize sizes[] = {
        {6000, 4000}, {4000, 6000}, {4032, 3024}, {3024, 4032}, {5184, 3456}, {3000, 2000}, {2592, 1944},
        {1920, 1080}, {1366, 768},  {1401, 1400}, {1400, 1401}, {1001, 1000}, {701, 700},   {700, 701},
        {700, 700},   {640, 480},   {338, 169},   {170, 169},   {169, 170},   {169, 120},   {9000, 17},
        {17, 9000},   {5000, 1},    {1, 5000},    {1403, 937},  {2999, 1999}, {7, 7},
    };
    PhotoLoader loader;
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        const QString path = dir.file(QStringLiteral("p.JPG"));
        QImage img(size, QImage::Format_RGB32);
        img.fill(qRgb(40, 90, 160));
        ASSERT_TRUE(lx::jpeg::encodeFile(img, path, 50));

        const PhotoLoadResult full = loader.load(path);
        const PhotoLoadResult scaled = loader.load(path, {}, PictureSet::PreviewsOnly);
        ASSERT_TRUE(full.error.isEmpty() && scaled.error.isEmpty());
        EXPECT_EQ(full.pictures.full.size(), size);
        EXPECT_EQ(scaled.pictures.fullSize, size);
        EXPECT_EQ(scaled.pictures.thumbnail.size(), full.pictures.thumbnail.size());
        EXPECT_EQ(scaled.pictures.preview.size(), full.pictures.preview.size());
        EXPECT_EQ(scaled.pictures.thumbnail.size(), thumbnailSize(size, kThumbnailLimit));
        EXPECT_EQ(scaled.pictures.preview.size(), thumbnailSize(size, kPreviewLimit));
        EXPECT_EQ(scaled.pictures.thumbnail.format(), QImage::Format_RGB32);
        EXPECT_TRUE(lx::test::nearColour(scaled.pictures.preview.pixel(0, 0), qRgb(40, 90, 160), 8));
    }
    // Damaged files give the same outcome on both roads.
    for (const char* name : {"corrupted.jpg", "image00971.jpg"}) {
        const PhotoLoadResult full = loader.load(lx::test::photo(name));
        const PhotoLoadResult scaled = loader.load(lx::test::photo(name), {}, PictureSet::PreviewsOnly);
        EXPECT_EQ(full.error, scaled.error) << name;
        EXPECT_EQ(full.pictures.thumbnail.size(), scaled.pictures.thumbnail.size()) << name;
        EXPECT_EQ(full.pictures.preview.size(), scaled.pictures.preview.size()) << name;
    }
}
