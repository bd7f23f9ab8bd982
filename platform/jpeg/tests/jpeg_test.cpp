#include "platform/jpeg/jpeg.h"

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

QImage testPattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 30));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 180, 40));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(20, 40, 210));
    return img;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Writes a JPEG from raw samples in a colour space the catalogue never writes itself (grey, CMYK).
QByteArray encodeRaw(int w, int h, int components, J_COLOR_SPACE space, const std::vector<JSAMPLE>& px)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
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
qsizetype sofSizeOffset(const QByteArray& jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2))
            return i + 5;
    return -1;
}

QByteArray withFrameSize(QByteArray jpeg, int w, int h)
{
    const qsizetype at = sofSizeOffset(jpeg);
    EXPECT_GT(at, 0);
    jpeg[at] = char(h >> 8);
    jpeg[at + 1] = char(h & 0xFF);
    jpeg[at + 2] = char(w >> 8);
    jpeg[at + 3] = char(w & 0xFF);
    return jpeg;
}

} // namespace

TEST(Jpeg, EncodeDecodeRoundTripKeepsSizeAndColours)
{
    const QImage src = testPattern(64, 48);
    QString error;
    const QByteArray bytes = lx::jpeg::encode(src, 90, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();

    const auto r = lx::jpeg::decode(bytes);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(r.image.size(), QSize(64, 48));
    for (QPoint p : {QPoint(8, 8), QPoint(56, 8), QPoint(8, 40), QPoint(56, 40)}) {
        EXPECT_TRUE(near(r.image.pixel(p), src.pixel(p), 12)) << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(r.image.pixel(p)), 255);
    }
}

TEST(Jpeg, EncodesOtherPixelFormatsAndIgnoresAlpha)
{
    // 24-bit, indexed and transparent pictures are written from their colour values.
    QImage argb(32, 32, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 200, 90, 0));
    const QImage rgb888 = testPattern(32, 32).convertToFormat(QImage::Format_RGB888);
    const QImage indexed = testPattern(32, 32).convertToFormat(QImage::Format_Indexed8);
    for (const QImage& img : {argb, rgb888, indexed}) {
        const auto r = lx::jpeg::decode(lx::jpeg::encode(img, 90));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_TRUE(near(r.image.pixel(4, 4), qRgb(qRed(img.pixel(4, 4)), qGreen(img.pixel(4, 4)),
                                                     qBlue(img.pixel(4, 4))),
                         12));
    }
}

TEST(Jpeg, QualityChangesTheOutput)
{
    QImage noisy(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y) % 256, (y * 53) % 256));
    const QByteArray q90 = lx::jpeg::encode(noisy, 90);
    const QByteArray q30 = lx::jpeg::encode(noisy, 30);
    EXPECT_GT(q90.size(), q30.size());
    QString error;
    EXPECT_TRUE(lx::jpeg::encode(noisy, 0, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Jpeg, GreyAndCmykFilesDecodeToRgb)
{
    // Grey.
    std::vector<JSAMPLE> grey(16 * 16, 128);
    auto r = lx::jpeg::decode(encodeRaw(16, 16, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(near(r.image.pixel(5, 5), qRgb(128, 128, 128), 3));

    // Adobe CMYK is stored inverted: 255 means no ink. Red = no cyan, full magenta and yellow, no black.
    std::vector<JSAMPLE> cmyk;
    for (int i = 0; i < 16 * 16; ++i)
        cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    r = lx::jpeg::decode(encodeRaw(16, 16, 4, JCS_CMYK, cmyk));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(near(r.image.pixel(5, 5), qRgb(255, 0, 0), 6)) << std::hex << r.image.pixel(5, 5);
}

TEST(Jpeg, BadInputFailsWithAText)
{
    const QByteArray good = lx::jpeg::encode(testPattern(64, 64), 90);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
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
    EXPECT_TRUE(lx::jpeg::decode(withFrameSize(good, 65000, 65000)).error.contains("megapixels"));
}

TEST(Jpeg, FileCutInTheImageDataStillGivesTheWholePicture)
{
    const QByteArray good = lx::jpeg::encode(testPattern(256, 256), 90);
    const auto r = lx::jpeg::decode(good.left(good.size() / 2));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(256, 256));
}

TEST(Jpeg, SamplePhotosLoadOrFailCleanly)
{
    struct Case {
        const char* file;
        QSize size; // empty: damaged file that may load or fail
    };
    const Case cases[] = {
        {"87_OSError.jpg", {1488, 2240}},       {"Canon_DIGITAL_IXUS_400.jpg", {100, 75}},
        {"DSCN0010.jpg", {640, 480}},           {"Fujifilm_FinePix_E500.jpg", {59, 100}},
        {"landscape_6.jpg", {450, 600}},        {"no_exif.jpg", {322, 466}},
        {"olympus-c960.jpg", {640, 480}},       {"corrupted.jpg", {}},
        {"image00971.jpg", {}},
    };
    for (const auto& c : cases) {
        const auto r = lx::jpeg::decodeFile(lx::test::photo(c.file));
        if (c.size.isEmpty()) {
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

TEST(Jpeg, MissingFileFails)
{
    lx::test::TempDir dir;
    const auto r = lx::jpeg::decodeFile(dir.file("nincs.jpg"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains("nincs.jpg"));
}

TEST(Jpeg, EncodeFileReplacesOnlyOnSuccess)
{
    lx::test::TempDir dir;
    const QString path = dir.file("0000001_s.jpg");
    ASSERT_TRUE(lx::jpeg::encodeFile(testPattern(40, 30), path, 90));
    const auto first = lx::jpeg::decodeFile(path);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.image.size(), QSize(40, 30));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    QString error;
    EXPECT_FALSE(lx::jpeg::encodeFile(QImage(), path, 90, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    error.clear();
    EXPECT_FALSE(lx::jpeg::encodeFile(testPattern(8, 8), dir.file("nincs/ilyen.jpg"), 90, &error));
    EXPECT_FALSE(error.isEmpty());

    // A second write replaces the file whole and leaves no stray files beside it.
    ASSERT_TRUE(lx::jpeg::encodeFile(testPattern(20, 10), path, 90));
    EXPECT_EQ(lx::jpeg::decodeFile(path).image.size(), QSize(20, 10));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Jpeg, LargePicturesDecodeIntoTheirOwnBuffer)
{
    // Big enough for the huge-page buffer; the picture must behave like any other.
    QImage src(3000, 2000, QImage::Format_RGB32);
    src.fill(qRgb(90, 160, 30));
    const auto r = lx::jpeg::decode(lx::jpeg::encode(src, 90));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(3000, 2000));
    EXPECT_TRUE(near(r.image.pixel(2999, 1999), src.pixel(0, 0), 6));
    QImage copy = r.image;
    copy.setPixel(0, 0, qRgb(1, 2, 3)); // writing to a copy leaves the original alone
    EXPECT_TRUE(near(r.image.pixel(0, 0), src.pixel(0, 0), 6));

    const QImage made = lx::jpeg::makeImage(4000, 3000, QImage::Format_RGB32);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made.bytesPerLine(), 16000);
    EXPECT_TRUE(lx::jpeg::makeImage(20001, 10000, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(lx::jpeg::makeImage(0, 10, QImage::Format_RGB32).isNull());
}
