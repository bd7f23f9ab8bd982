/*
 * Exercises the JPEG reader and writer end to end by making pictures in memory, encoding them,
 * decoding the bytes and comparing size, colour, orientation and error text with known values.
 * Inputs the writer cannot produce are built by hand: raw grey and CMYK samples go straight
 * through libjpeg, frame sizes are patched into finished bytes, and EXIF segments are spliced in
 * behind the start marker. Colours that went through the codec are compared with a tolerance,
 * because JPEG is lossy, while purely geometric steps are compared exactly. The tests share
 * helpers but no state, and those that write files work in a temporary directory of their own.
 */
#include "platform/jpeg/jpeg.h"

#include "platform/jpeg/tests/orientedjpeg.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Four flat quadrants: red, green and blue are painted, and the lower right keeps the white of the
// fill. Since the corners differ, a mirrored or turned result shows. For odd sizes the right and
// lower parts take the extra pixel (w - w / 2), so no strip is left uncovered.
QImage testPattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 30));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 180, 40));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(20, 40, 210));
    return img;
}

// Compares channel by channel and ignores alpha, so a test that cares about alpha has to check it
// separately.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Writes a JPEG from raw samples in a colour space the catalogue never writes itself (grey, CMYK).
QByteArray encodeRaw(int w, int h, int components, J_COLOR_SPACE space, const std::vector<JSAMPLE>& px) {
    // Needs w * h * components samples in `px`. It uses libjpeg's standard error manager, whose
    // fatal handler ends the process, so only valid dimensions and colour spaces may be passed
    // here.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size 0 makes jpeg_mem_dest allocate and grow the memory itself. Both
    // variables hold the final result only after jpeg_finish_compress, and the buffer must then be
    // released with free().
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = space;
    // Has to follow the input colour space and component count, since the defaults are derived
    // from them. For CMYK input libjpeg also chooses to write an Adobe marker, which is what makes
    // the decoder treat the samples as inverted.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The size_t cast comes first so that the whole offset is computed in the wide type.
        JSAMPROW row = const_cast<JSAMPLE*>(&px[size_t(c.next_scanline) * w * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<char*>(out), qsizetype(size));
    free(out);
    return bytes;
}

// Position of the frame header's height field (SOF0/SOF2 marker + length + precision).
qsizetype sofSizeOffset(const QByteArray& jpeg) {
    // A plain byte scan from behind the start marker, not a walk over segments: the first FF C0 or
    // FF C2 wins. The height is 5 bytes further on (2 marker, 2 length, 1 precision) and the width
    // 2 after that; the bound i + 9 < size keeps these four bytes inside the array. Without a
    // match the result is -1.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) return i + 5;
    return -1;
}

QByteArray withFrameSize(QByteArray jpeg, int w, int h) {
    // Changes only the header, so the image data still belongs to the old size and a refusal has
    // to come from the header alone. The fields are 16-bit, high byte first, height before width:
    // 65000 is stored as FD E8. The array is taken by value, so the caller's bytes stay as they
    // were.
    const qsizetype at = sofSizeOffset(jpeg);
    EXPECT_GT(at, 0);
    jpeg[at] = char(h >> 8);
    jpeg[at + 1] = char(h & 0xFF);
    jpeg[at + 2] = char(w >> 8);
    jpeg[at + 3] = char(w & 0xFF);
    return jpeg;
}

}  // namespace

TEST(Jpeg, EncodeDecodeRoundTripKeepsSizeAndColours) {
    const QImage src = testPattern(64, 48);
    QString error;
    const QByteArray bytes = lx::jpeg::encode(src, 90, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();

    const auto r = lx::jpeg::decode(bytes);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(r.image.size(), QSize(64, 48));
    // One point well inside each quadrant, because near the inner edges the codec blends
    // neighbouring colours.
    for (QPoint p : {QPoint(8, 8), QPoint(56, 8), QPoint(8, 40), QPoint(56, 40)}) {
        EXPECT_TRUE(near(r.image.pixel(p), src.pixel(p), 12)) << p.x() << "," << p.y();
        // The decoder asks the codec for a layout with a filled alpha byte, so pixels come out
        // opaque.
        EXPECT_EQ(qAlpha(r.image.pixel(p)), 255);
    }
}

TEST(Jpeg, EncodesOtherPixelFormatsAndIgnoresAlpha) {
    // 24-bit, indexed and transparent pictures are written from their colour values.
    QImage argb(32, 32, QImage::Format_ARGB32);
    // Fully transparent on purpose: ARGB32 goes to the codec unconverted and its fourth byte is
    // ignored, so 10, 200, 90 must survive. Blending by alpha would lose the colour.
    argb.fill(qRgba(10, 200, 90, 0));
    // This one and the indexed picture are not 32-bit, so they take the branch of encode that
    // converts to RGB32 first.
    const QImage rgb888 = testPattern(32, 32).convertToFormat(QImage::Format_RGB888);
    const QImage indexed = testPattern(32, 32).convertToFormat(QImage::Format_Indexed8);
    for (const QImage& img : {argb, rgb888, indexed}) {
        const auto r = lx::jpeg::decode(lx::jpeg::encode(img, 90));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Compared with the converted picture's own pixel rather than with the pattern, since
        // converting to a palette may already have shifted the colour.
        EXPECT_TRUE(near(r.image.pixel(4, 4),
                         qRgb(qRed(img.pixel(4, 4)), qGreen(img.pixel(4, 4)), qBlue(img.pixel(4, 4))), 12));
    }
}

TEST(Jpeg, QualityChangesTheOutput) {
    // Dense detail makes the quality setting show clearly in the file size; a flat picture would
    // compress to little at either quality.
    QImage noisy(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y) % 256, (y * 53) % 256));
    const QByteArray q90 = lx::jpeg::encode(noisy, 90);
    const QByteArray q30 = lx::jpeg::encode(noisy, 30);
    EXPECT_GT(q90.size(), q30.size());
    QString error;
    // 0 lies just below the accepted range 1 to 100 and is refused before the codec is started.
    EXPECT_TRUE(lx::jpeg::encode(noisy, 0, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Jpeg, GreyAndCmykFilesDecodeToRgb) {
    // Grey.
    std::vector<JSAMPLE> grey(16 * 16, 128);
    // The file has one component, yet the decoder requests the 32-bit colour layout, so libjpeg
    // spreads the grey value over the three channels.
    auto r = lx::jpeg::decode(encodeRaw(16, 16, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(near(r.image.pixel(5, 5), qRgb(128, 128, 128), 3));

    // Adobe CMYK is stored inverted: 255 means no ink. Red = no cyan, full magenta and yellow, no black.
    std::vector<JSAMPLE> cmyk;
    // With the Adobe marker present the samples are used as they are: red = 255 * 255 / 255 = 255,
    // green and blue = 0 * 255 / 255 = 0. If the marker were overlooked, black would become 255 -
    // 255 = 0 and the pixel would come out black.
    for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    r = lx::jpeg::decode(encodeRaw(16, 16, 4, JCS_CMYK, cmyk));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(r.image.pixel(5, 5), qRgb(255, 0, 0), 6)) << std::hex << r.image.pixel(5, 5);
}

TEST(Jpeg, BadInputFailsWithAText) {
    const QByteArray good = lx::jpeg::encode(testPattern(64, 64), 90);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The short cuts end before a complete frame header, so the codec finds no picture. 65000 per
    // side is below libjpeg's own limit of 65500, so the header is read and checkSize does the
    // refusing; 65000 * 65000 is 4,225,000,000, which needs 64-bit arithmetic. 20001 * 10000 is
    // 200,010,000, barely over the limit of 200,000,000.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24)},
        {"only the start marker", good.left(2)},
        {"header cut before the frame", good.left(sofSizeOffset(good) - 2)},
        {"zero height", withFrameSize(good, 64, 0)},
        {"zero width", withFrameSize(good, 0, 64)},
        {"over 200 megapixels", withFrameSize(good, 65000, 65000)},
        {"just over 200 megapixels", withFrameSize(good, 20001, 10000)},
    };
    for (const auto& c : cases) {
        const auto r = lx::jpeg::decode(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.image.isNull()) << c.name;
        EXPECT_FALSE(r.error.isEmpty()) << c.name;
    }
    // The messages reach the user: Hungarian, in the house style.
    EXPECT_EQ(lx::jpeg::decode(withFrameSize(good, 65000, 65000)).error, QStringLiteral("Túl nagy a kép mérete !!!"));
    // The same refusal just above the limit, compared through the function that supplies the text.
    EXPECT_EQ(lx::jpeg::decode(withFrameSize(good, 20001, 10000)).error, lx::jpeg::tooLargeText());
    EXPECT_EQ(lx::jpeg::decode(good.left(2)).error, QStringLiteral("Hibás vagy sérült JPEG fájl !!!"));
    // Empty input is answered before any codec state is set up, but with the same text as a
    // damaged file.
    EXPECT_EQ(lx::jpeg::decode(QByteArray()).error, lx::jpeg::damagedJpegText());
    EXPECT_EQ(lx::jpeg::checkSize(0, 64), QStringLiteral("Hibás a kép mérete !!!"));
    EXPECT_EQ(lx::jpeg::checkSize(20001, 10000), lx::jpeg::tooLargeText());
    // Exactly 200,000,000 pixels is still accepted, as only a larger product is refused.
    EXPECT_TRUE(lx::jpeg::checkSize(20000, 10000).isEmpty());
}

TEST(Jpeg, FileCutInTheImageDataStillGivesTheWholePicture) {
    const QByteArray good = lx::jpeg::encode(testPattern(256, 256), 90);
    // The codec's early-end warning is dropped and the missing part is filled in, so decoding
    // succeeds at full size. Only the size is checked, because the content of the lower part
    // depends on the codec's filling.
    const auto r = lx::jpeg::decode(good.left(good.size() / 2));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(256, 256));
}

TEST(Jpeg, SamplePhotosLoadOrFailCleanly) {
    struct Case {
        const char* file;
        QSize size;  // empty: damaged file that may load or fail
    };
    const Case cases[] = {
        {"87_OSError.jpg", {1488, 2240}}, {"Canon_DIGITAL_IXUS_400.jpg", {100, 75}},
        {"DSCN0010.jpg", {640, 480}},     {"Fujifilm_FinePix_E500.jpg", {59, 100}},
        {"landscape_6.jpg", {600, 450}},  {"no_exif.jpg", {322, 466}},
        {"olympus-c960.jpg", {640, 480}}, {"corrupted.jpg", {}},
        {"image00971.jpg", {}},
    };
    for (const auto& c : cases) {
        const auto r = lx::jpeg::decodeFile(lx::test::photo(c.file));
        if (c.size.isEmpty()) {
            // For a damaged file either outcome is allowed, but not a mixture: a picture comes
            // without a text, and a text without a picture.
            EXPECT_TRUE(r.ok() != !r.error.isEmpty()) << c.file;
            if (r.ok()) {
                EXPECT_FALSE(r.image.size().isEmpty()) << c.file;
            }
        } else {
            ASSERT_TRUE(r.ok()) << c.file << ": " << r.error.toStdString();
            EXPECT_EQ(r.image.size(), c.size) << c.file;
        }
    }
}

TEST(Jpeg, MissingFileFails) {
    lx::test::TempDir dir;
    const auto r = lx::jpeg::decodeFile(dir.file("nincs.jpg"));
    EXPECT_FALSE(r.ok());
    // decodeFile converts the path to native separators, which changes nothing where the separator
    // is "/", so the plain path can be expected here.
    EXPECT_EQ(r.error, QStringLiteral("A fájl nem nyitható meg: %1 !!!").arg(dir.file("nincs.jpg")));
}

TEST(Jpeg, EncodeFileReplacesOnlyOnSuccess) {
    lx::test::TempDir dir;
    const QString path = dir.file("0000001_s.jpg");
    ASSERT_TRUE(lx::jpeg::encodeFile(testPattern(40, 30), path, 90));
    const auto first = lx::jpeg::decodeFile(path);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.image.size(), QSize(40, 30));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are kept, not a decoded picture, so that even a rewrite with equal content
    // size would be noticed below.
    const QByteArray before = f.readAll();
    f.close();

    QString error;
    // A null picture fails in encode, before a temporary file is created or the target is touched.
    EXPECT_FALSE(lx::jpeg::encodeFile(QImage(), path, 90, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    error.clear();
    // The folder "nincs" does not exist. The temporary file is created beside the target, so
    // opening it fails and the caller gets the write error.
    EXPECT_FALSE(lx::jpeg::encodeFile(testPattern(8, 8), dir.file("nincs/ilyen.jpg"), 90, &error));
    EXPECT_FALSE(error.isEmpty());

    // A second write replaces the file whole and leaves no stray files beside it.
    ASSERT_TRUE(lx::jpeg::encodeFile(testPattern(20, 10), path, 90));
    EXPECT_EQ(lx::jpeg::decodeFile(path).image.size(), QSize(20, 10));
    // Temporary names begin with a dot, so a leftover would show up only with QDir::Hidden. One
    // entry means that just the target remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Jpeg, LargePicturesDecodeIntoTheirOwnBuffer) {
    // Big enough for the huge-page buffer; the picture must behave like any other.
    QImage src(3000, 2000, QImage::Format_RGB32);
    src.fill(qRgb(90, 160, 30));
    const auto r = lx::jpeg::decode(lx::jpeg::encode(src, 90));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(3000, 2000));
    EXPECT_TRUE(near(r.image.pixel(2999, 1999), src.pixel(0, 0), 6));
    // Both images refer to the same external buffer until the write below makes QImage detach the
    // copy.
    QImage copy = r.image;
    copy.setPixel(0, 0, qRgb(1, 2, 3));  // writing to a copy leaves the original alone
    EXPECT_TRUE(near(r.image.pixel(0, 0), src.pixel(0, 0), 6));

    const QImage made = lx::jpeg::makeImage(4000, 3000, QImage::Format_RGB32);
    ASSERT_FALSE(made.isNull());
    // 4000 pixels of 4 bytes need no padding, so the hand-computed line length equals the packed
    // one.
    EXPECT_EQ(made.bytesPerLine(), 16000);
    // Refused by the size check before any memory is requested, as is the zero width after it.
    EXPECT_TRUE(lx::jpeg::makeImage(20001, 10000, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(lx::jpeg::makeImage(0, 10, QImage::Format_RGB32).isNull());
}

// ---- orientation ------------------------------------------------------------------------------

TEST(JpegOrientation, EveryOrientationComesOutUpright) {
    if (lx::test::exiftoolPath().isEmpty()) GTEST_SKIP() << "exiftool is not installed";
    lx::test::TempDir dir;
    const QSize upright(240, 160);
    auto name = [](int o) { return QStringLiteral("o%1.jpg").arg(o); };
    QString why;
    ASSERT_TRUE(lx::test::writeOrientedJpegs(dir.path(), upright, name, &why)) << why.toStdString();
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QString path = dir.file(name(o));

        const auto r = lx::jpeg::decodeFile(path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.orientation, o);
        EXPECT_EQ(r.image.size(), upright);
        EXPECT_EQ(r.fullSize, upright);
        EXPECT_TRUE(lx::test::isUpright(r.image));

        // Decoded at a reduced scale, the picture is just as upright.
        lx::jpeg::DecodeOptions small;
        // 60 x 40 is exactly 2/8 of 240 x 160, so the result can be compared for equality. For
        // orientations 5 to 8 the decoder has to swap this need to 40 x 60 before comparing it
        // with the stored 160 x 240.
        small.coverSize = [](QSize) { return QSize(60, 40); };
        const auto s = lx::jpeg::decodeFile(path, small);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.image.size(), QSize(60, 40));
        // The full size reports the original even though a quarter of each side was decoded.
        EXPECT_EQ(s.fullSize, upright);
        EXPECT_TRUE(lx::test::isUpright(s.image));

        // Asked to leave it as stored, the decoder shows the file's own layout.
        lx::jpeg::DecodeOptions asStored;
        asStored.upright = false;
        const auto raw = lx::jpeg::decodeFile(path, asStored);
        ASSERT_TRUE(raw.ok());
        // Orientations 5 to 8 keep the picture with its sides swapped, so unturned it measures 160
        // x 240.
        EXPECT_EQ(raw.image.size(), o >= 5 ? upright.transposed() : upright);
        EXPECT_TRUE(lx::test::hasCorners(raw.image, lx::test::storedCorners(o)));
    }

    // The sample photo with orientation 6 is a landscape picture stored on its side.
    const auto sample = lx::jpeg::decodeFile(lx::test::photo("landscape_6.jpg"));
    ASSERT_TRUE(sample.ok());
    EXPECT_EQ(sample.orientation, 6);
    EXPECT_EQ(sample.image.size(), QSize(600, 450));
}

TEST(JpegOrientation, TurnsAndMirrorsEveryPixel) {
    // A 3 x 2 picture whose pixels are numbered; upright, each orientation must give the same grid.
    //   0 1 2
    //   3 4 5
    const int upright[2][3] = {{0, 1, 2}, {3, 4, 5}};
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        // Stored layout: where upright pixel (x, y) is kept, from the orientation's meaning.
        const bool swap = o >= 5;
        // The stored picture is 2 x 3 for the orientations that swap the sides, otherwise 3 x 2.
        const int sw = swap ? 2 : 3, sh = swap ? 3 : 2;
        QImage stored(sw, sh, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Finds the stored place of upright pixel (x, y), the direction opposite to a
                // reader's wish but the same lookup orientUpright makes for its source. In the
                // formulas 2 and 1 are the last upright column and row. For orientation 6 upright
                // (0, 0) is kept at stored (0, 2), the lower left corner.
                int sx = x, sy = y;
                switch (o) {
                case 2: sx = 2 - x; break;
                case 3:
                    sx = 2 - x;
                    sy = 1 - y;
                    break;
                case 4: sy = 1 - y; break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = 2 - x;
                    break;  // stored top row is the visual right side
                case 7:
                    sx = 1 - y;
                    sy = 2 - x;
                    break;
                case 8:
                    sx = 1 - y;
                    sy = x;
                    break;  // stored top row is the visual left side
                default: break;
                }
                // The number goes into the red channel, and no codec is involved, so the
                // comparison below can be exact.
                stored.setPixel(sx, sy, qRgb(upright[y][x], 0, 0));
            }
        EXPECT_EQ(lx::jpeg::uprightSize(stored.size(), o), QSize(3, 2));
        const QImage turned = lx::jpeg::orientUpright(stored, o);
        ASSERT_EQ(turned.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(qRed(turned.pixel(x, y)), upright[y][x]) << x << "," << y;
    }
    // Large pictures go through the tiles; a value out of range leaves the picture as it is.
    QImage big(301, 130, QImage::Format_RGB32);
    // Each pixel encodes its own position: x needs more than 8 bits at width 301, so its high bit
    // goes into blue, while y fits into green.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x & 255, y, x >> 8));
    const QImage six = lx::jpeg::orientUpright(big, 6);
    ASSERT_EQ(six.size(), QSize(130, 301));
    // Samples in steps rather than visiting each pixel. Upright (x, y) must come from stored
    // column y and row h - 1 - x, which is the quarter turn clockwise.
    for (int y = 0; y < six.height(); y += 7)
        for (int x = 0; x < six.width(); x += 5)
            ASSERT_EQ(six.pixel(x, y), big.pixel(y, big.height() - 1 - x)) << x << "," << y;
    EXPECT_EQ(lx::jpeg::orientUpright(big, 0), big);
    EXPECT_EQ(lx::jpeg::orientUpright(big, 9), big);
}

TEST(JpegOrientation, ExifBlockIsReadWithCare) {
    const QByteArray plain = lx::jpeg::encode(testPattern(16, 16), 90);
    // An APP1 "Exif" segment holding a TIFF structure with one entry in its first directory.
    auto withExif = [&](bool big, quint16 tag, quint16 type, quint32 count, quint16 value, int cut = 0) {
        QByteArray tiff;
        auto put16 = [&](quint16 v) {
            if (big) {
                tiff += char(v >> 8);
                tiff += char(v & 0xFF);
            } else {
                tiff += char(v & 0xFF);
                tiff += char(v >> 8);
            }
        };
        auto put32 = [&](quint32 v) {
            if (big) {
                put16(quint16(v >> 16));
                put16(quint16(v));
            } else {
                put16(quint16(v));
                put16(quint16(v >> 16));
            }
        };
        // Builds 26 bytes in the chosen byte order: an 8-byte header whose offset 8 points right
        // behind itself, an entry count of 1, the 12-byte entry and a zero offset for "no further
        // directory". The 16-bit value sits in the first half of the entry's 4-byte value field,
        // hence the zero written after it.
        tiff += big ? "MM" : "II";
        put16(42);
        put32(8);
        put16(1);
        put16(tag);
        put16(type);
        put32(count);
        put16(value);
        put16(0);
        put32(0);
        // Cutting 12 bytes leaves 14, so the entry that starts at byte 10 would end at 22, past
        // the data. The reader must stop there and report 1.
        tiff.chop(cut);
        const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray seg("\xFF\xE1", 2);
        // The length counts its own two bytes but not the marker: uncut, 6 + 26 + 2 gives 34.
        seg += char((body.size() + 2) >> 8);
        seg += char((body.size() + 2) & 0xFF);
        // The segment goes directly behind the two-byte start marker, ahead of the segments the
        // encoder wrote.
        return plain.left(2) + seg + body + plain.mid(2);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int orientation;
    };
    const Case cases[] = {
        {"no EXIF", plain, 1},
        {"little-endian 6", withExif(false, 0x0112, 3, 1, 6), 6},
        {"big-endian 8", withExif(true, 0x0112, 3, 1, 8), 8},
        {"value 0", withExif(false, 0x0112, 3, 1, 0), 1},
        {"value 9", withExif(true, 0x0112, 3, 1, 9), 1},
        {"not a SHORT", withExif(false, 0x0112, 4, 1, 6), 1},
        {"another tag", withExif(false, 0x0110, 3, 1, 6), 1},
        {"entry cut off", withExif(false, 0x0112, 3, 1, 6, 12), 1},
        {"not a JPEG", QByteArray("GIF89a"), 1},
        {"empty", QByteArray(), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lx::jpeg::exifOrientation(c.bytes), c.orientation) << c.name;
        // Leaves out the two cases that hold no picture. The others must still decode, since a
        // faulty EXIF block may cost the orientation but not the image.
        if (c.bytes.size() > 100) {
            const auto r = lx::jpeg::decode(c.bytes);
            ASSERT_TRUE(r.ok()) << c.name;
            EXPECT_EQ(r.orientation, c.orientation) << c.name;
        }
    }
    // A segment length that runs past the end is no EXIF block.
    QByteArray bad = withExif(false, 0x0112, 3, 1, 6);
    // Byte 5 is the low byte of the segment length, raised here from 34 to 127. The first 40 bytes
    // contain the whole real segment, so only the overlong length can cause the refusal; without
    // the cut it might still fit in the file.
    bad[5] = char(0x7F);
    EXPECT_EQ(lx::jpeg::exifOrientation(bad.left(40)), 1);
}

// ---- scaled decoding --------------------------------------------------------------------------

TEST(JpegScaledDecoding, SmallestScaleThatCoversTheNeed) {
    // 1500 does not divide evenly by 8, which shows that scaled sides are rounded up: 1/8 gives
    // 187.5 and so 188, 3/8 gives 562.5 and so 563.
    const QByteArray landscape = lx::jpeg::encode(testPattern(2000, 1500), 75);
    struct Case {
        QSize need;
        QSize decoded;
    };
    const Case cases[] = {
        {{700, 525}, {750, 563}},  // 3/8: 2/8 would be 500 wide
        {{169, 127}, {250, 188}},  // 1/8, the smallest scale
        {{1, 1}, {250, 188}},      //
        {{251, 100}, {500, 375}},  // 2/8: one pixel too wide for 1/8
        {{100, 189}, {500, 375}},  // 2/8: one pixel too high for 1/8
        {{1999, 1500}, {2000, 1500}}, {{2000, 1500}, {2000, 1500}},
        {{5000, 5000}, {2000, 1500}},  // never larger than full size
        {{}, {2000, 1500}},            // no need: full size
        {{0, 100}, {2000, 1500}},
    };
    for (const Case& c : cases) {
        lx::jpeg::DecodeOptions o;
        o.coverSize = [&c](QSize full) {
            // The callback must receive the unscaled size, as the scale is chosen only from its
            // answer.
            EXPECT_EQ(full, QSize(2000, 1500));
            return c.need;
        };
        const auto r = lx::jpeg::decode(landscape, o);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.image.size(), c.decoded) << c.need.width() << "x" << c.need.height();
        EXPECT_EQ(r.fullSize, QSize(2000, 1500));
        // Five pixels in from opposite corners stays inside the red and white quadrants even at
        // 250 x 188, so one check serves the different scales.
        EXPECT_TRUE(near(r.image.pixel(5, 5), qRgb(200, 30, 30), 12));
        EXPECT_TRUE(near(r.image.pixel(r.image.width() - 5, r.image.height() - 5), qRgb(255, 255, 255), 12));
    }
    // Grey and CMYK files decode at a scale too.
    std::vector<JSAMPLE> grey(64 * 64, 90), cmyk(64 * 64 * 4, 0);
    lx::jpeg::DecodeOptions eighth;
    // 8 of 64 is the smallest scale, 1/8. CMYK rows pass through a separate buffer sized by the
    // output width, which this exercises at a reduced scale.
    eighth.coverSize = [](QSize) { return QSize(8, 8); };
    EXPECT_EQ(lx::jpeg::decode(encodeRaw(64, 64, 1, JCS_GRAYSCALE, grey), eighth).image.size(), QSize(8, 8));
    EXPECT_EQ(lx::jpeg::decode(encodeRaw(64, 64, 4, JCS_CMYK, cmyk), eighth).image.size(), QSize(8, 8));
}

// Files are read in chunks: segments that straddle a chunk, a file that ends early and an empty file
// give what the same bytes give from memory.
TEST(Jpeg, FilesReadInChunksGiveWhatTheBytesGive) {
    lx::test::TempDir dir;
    QImage noisy(900, 700, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) & 255));
    const QByteArray plain = lx::jpeg::encode(noisy, 95);
    // The read-ahead chunk is 256 KB; a smaller file would be served from it alone and never reach
    // the later reads.
    ASSERT_GT(plain.size(), 300 * 1024) << "the picture must span several chunks";
    // Six 60 KB APP2 segments before the image: skipped by the codec, one across the first chunk's end.
    QByteArray padded = plain.left(2);
    // Each segment takes 60002 bytes, so the fifth runs from 240010 to 300012 and crosses the
    // chunk end at 262144. Skipping it must use up the rest of the first chunk and continue in the
    // next.
    for (int i = 0; i < 6; ++i) {
        QByteArray seg("\xFF\xE2", 2);
        seg += char(60000 >> 8);
        seg += char(60000 & 0xFF);
        // The declared 60000 includes the two length bytes, so the payload is two bytes shorter.
        seg += QByteArray(60000 - 2, char('a' + i));
        padded += seg;
    }
    padded += plain.mid(2);
    auto write = [&](const QString& name, const QByteArray& bytes) {
        // Opening for writing truncates, so the same name can be reused for each input. The file
        // is closed when the lambda returns, before decodeFile opens it.
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.file(name);
    };
    for (const QByteArray& bytes : {plain, padded, padded.left(padded.size() * 2 / 3), plain.left(1000)}) {
        const auto fromFile = lx::jpeg::decodeFile(write("f.jpg", bytes));
        const auto fromMemory = lx::jpeg::decode(bytes);
        ASSERT_TRUE(fromFile.ok()) << bytes.size() << ": " << fromFile.error.toStdString();
        ASSERT_TRUE(fromMemory.ok());
        // Exact equality is possible because both paths run the same codec on the same bytes, and
        // a cut file gets an end marker either way.
        EXPECT_EQ(fromFile.image, fromMemory.image) << bytes.size();
    }
    const auto empty = lx::jpeg::decodeFile(write("empty.jpg", QByteArray()));
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.error, lx::jpeg::damagedJpegText());
    // Long enough to need a second chunk, but without a start marker, so the codec gives up at the
    // beginning.
    const auto junk = lx::jpeg::decodeFile(write("junk.jpg", QByteArray(400000, 'x')));
    EXPECT_FALSE(junk.ok());
    EXPECT_EQ(junk.error, lx::jpeg::damagedJpegText());
}
