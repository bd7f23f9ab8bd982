#include "photos/picture/tiffread.h"

#include "photos/picture/tests/tiffbuilder.h"
#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <tiffio.h>

using lx::picture::LoadTiffIntoImage;
using lx::picture::PictureError;
using lx::picture::ReadTiffIntoBitmap;

namespace {

// Writes a small TIFF with one strip per row; `setup` sets the tags that differ between cases.
void writeTiff(const QString& path, int w, int h, int samples, int bits, const std::function<void(TIFF*)>& setup,
               const std::function<std::vector<uint8_t>(int row)>& rowBytes) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    setup(tif);
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row = rowBytes(y);
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
    }
    TIFFClose(tif);
}

// Rows: top half red, bottom half blue.
std::vector<uint8_t> rgbRow(int w, int y, int h) {
    std::vector<uint8_t> row;
    for (int x = 0; x < w; ++x) {
        if (y < h / 2)
            row.insert(row.end(), {220, 10, 0});
        else
            row.insert(row.end(), {0, 10, 230});
    }
    return row;
}

// B, G, R, A bytes of one pixel of a 32-bit picture.
std::array<int, 4> bytesAt(const QImage& img, int x, int y) {
    const uchar* p = img.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(TiffRead, KindsOfTiffLoadUpright) {
    lx::test::TempDir dir;
    const int w = 20, h = 10;
    auto none = [](TIFF*) {};
    auto rgb = [&](int y) { return rgbRow(w, y, h); };
    struct Case {
        const char* name;
        std::function<void()> write;
        std::array<int, 4> top, bottom;  // expected B, G, R, A bytes
    };
    const Case cases[] = {
        {"rgb.tif",
         [&] { writeTiff(dir.file("rgb.tif"), w, h, 3, 8, none, rgb); },
         {0, 10, 220, 255},
         {230, 10, 0, 255}},
        {"deflate.tif",
         [&] {
             writeTiff(
                 dir.file("deflate.tif"), w, h, 3, 8,
                 [](TIFF* t) { TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE); }, rgb);
         },
         {0, 10, 220, 255},
         {230, 10, 0, 255}},
        {"rgba.tif",
         [&] {
             writeTiff(
                 dir.file("rgba.tif"), w, h, 4, 8,
                 [](TIFF* t) {
                     uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                     TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
                 },
                 [&](int y) {
                     std::vector<uint8_t> row;
                     for (int x = 0; x < w; ++x) row.insert(row.end(), {200, 100, 0, uint8_t(y < h / 2 ? 255 : 0)});
                     return row;
                 });
         },
         {0, 100, 200, 255},
         {0, 0, 0, 0}},  // premultiplied, like libtiff's raster
        {"palette.tif",
         [&] {
             writeTiff(
                 dir.file("palette.tif"), w, h, 1, 8,
                 [](TIFF* t) {
                     TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
                     static std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
                     r[1] = 0xFFFF;
                     b[2] = 0xFFFF;
                     g[2] = 0x8080;
                     TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
                 },
                 [&](int y) { return std::vector<uint8_t>(size_t(w), uint8_t(y < h / 2 ? 1 : 2)); });
         },
         {0, 0, 255, 255},
         {255, 128, 0, 255}},
    };
    for (const auto& c : cases) {
        c.write();
        const QImage img = ReadTiffIntoBitmap(dir.file(c.name));
        ASSERT_EQ(img.size(), QSize(w, h)) << c.name;
        EXPECT_EQ(bytesAt(img, 3, 0), c.top) << c.name;
        EXPECT_EQ(bytesAt(img, w - 1, h - 1), c.bottom) << c.name;
    }
}

TEST(TiffRead, SamplePhotosLoad) {
    EXPECT_EQ(ReadTiffIntoBitmap(lx::test::photo("Arbitro.tiff")).size(), QSize(174, 38));
    EXPECT_EQ(ReadTiffIntoBitmap(lx::test::photo("BSG1.tiff")).size(), QSize(635, 348));
}

TEST(TiffRead, TruncatedFilesLoadWhatTheyHoldOrNothing) {
    lx::test::TempDir dir;
    const int w = 16, h = 16;
    const QByteArray whole = lx::test::greyTiff(w, h);

    // Cut in the middle of the rows: the rows that are there are read; libtiff fills the missing ones.
    const QString cutPath = dir.file("cut.tif");
    QFile cut(cutPath);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() - (w * h) / 2 - 3));
    cut.close();
    const QImage img = ReadTiffIntoBitmap(cutPath);
    ASSERT_EQ(img.size(), QSize(w, h));
    EXPECT_EQ(bytesAt(img, 0, 0), (std::array<int, 4>{200, 200, 200, 255}));
    EXPECT_NE(bytesAt(img, 0, h - 1), (std::array<int, 4>{50, 50, 50, 255}));  // never read

    // Cut inside the directory: the file does not open.
    QFile head(dir.file("head.tif"));
    ASSERT_TRUE(head.open(QIODevice::WriteOnly));
    head.write(whole.left(20));
    head.close();
    QImage holder(5, 5, QImage::Format_RGB32);
    LoadTiffIntoImage(dir.file("head.tif"), holder);
    EXPECT_TRUE(holder.isNull());
}

// A TIFF of which no strip decodes (a compression scheme libtiff has no decoder for, or data that
// every strip's decoder refuses) is refused, not handed back blank; one whose first strip alone is
// damaged keeps the rows that decode.
TEST(TiffRead, ATiffOfWhichNoRowDecodesIsRefused) {
    lx::test::TempDir dir;
    const int w = 16, h = 8;
    for (const quint16 compression : {lx::test::TiffUndecodable, lx::test::TiffDeflate}) {
        SCOPED_TRACE(compression);
        const QString path = dir.file(QStringLiteral("c%1.tif").arg(compression));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lx::test::greyTiff(w, h, compression));
        f.close();
        EXPECT_THROW(ReadTiffIntoBitmap(path), PictureError);
        QImage holder(5, 5, QImage::Format_RGB32);
        LoadTiffIntoImage(path, holder);
        EXPECT_TRUE(holder.isNull());
    }

    const QString firstBad = dir.file("firstbad.tif");
    writeTiff(
        firstBad, w, h, 3, 8, [](TIFF* t) { TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE); },
        [&](int y) { return rgbRow(w, y, h); });
    uint64_t firstStrip = 0;
    {
        TIFF* t = TIFFOpen(QFile::encodeName(firstBad).constData(), "r");
        ASSERT_NE(t, nullptr);
        uint64_t* offsets = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
        firstStrip = offsets[0];
        TIFFClose(t);
    }
    QFile damage(firstBad);
    ASSERT_TRUE(damage.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damage.seek(qint64(firstStrip)));
    damage.write(QByteArray(4, char(0xFF)));
    damage.close();
    const QImage img = ReadTiffIntoBitmap(firstBad);
    ASSERT_EQ(img.size(), QSize(w, h));
    EXPECT_EQ(bytesAt(img, w - 1, h - 1), (std::array<int, 4>{230, 10, 0, 255}));
}

// A JPEG-compressed YCbCr TIFF (as `tiffcp -c jpeg -r 16` writes one: 2x2 subsampling, strips of
// 16 rows, a width that is no multiple of the block) loads; damage to a strip keeps the rows of the
// others, damage to every strip refuses the file.
TEST(TiffRead, JpegCompressedYCbCrTiffsLoadWhatTheirStripsDecode) {
    lx::test::TempDir dir;
    const int w = 37, h = 40;
    const auto jpeg = [](TIFF* t) {
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(2), uint16_t(2));
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    };
    const auto near = [](std::array<int, 4> got, std::array<int, 4> want) {
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 16) return false;
        return true;
    };
    const std::array<int, 4> red{0, 10, 220, 255}, blue{230, 10, 0, 255};

    const QString sound = dir.file("jpeg.tif");
    writeTiff(sound, w, h, 3, 8, jpeg, [&](int y) { return rgbRow(w, y, h); });
    std::vector<uint64_t> strips;
    {
        TIFF* t = TIFFOpen(QFile::encodeName(sound).constData(), "r");
        ASSERT_NE(t, nullptr);
        uint64_t* offsets = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
        strips.assign(offsets, offsets + TIFFNumberOfStrips(t));
        TIFFClose(t);
    }
    ASSERT_EQ(strips.size(), 3u);
    // Each strip is a JPEG stream of its own; a stream that does not start as one is not decoded.
    const auto damaged = [&](const QString& name, const std::vector<size_t>& which) {
        const QString path = dir.file(name);
        EXPECT_TRUE(QFile::copy(sound, path));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        for (const size_t i : which) {
            EXPECT_TRUE(f.seek(qint64(strips[i])));
            f.write(QByteArray(4, '\0'));
        }
        return path;
    };

    const QImage whole = ReadTiffIntoBitmap(sound);
    ASSERT_EQ(whole.size(), QSize(w, h));
    EXPECT_TRUE(near(bytesAt(whole, 3, 0), red));
    EXPECT_TRUE(near(bytesAt(whole, w - 1, h - 1), blue));

    const QImage middleBad = ReadTiffIntoBitmap(damaged("middlebad.tif", {1}));
    ASSERT_EQ(middleBad.size(), QSize(w, h));
    EXPECT_TRUE(near(bytesAt(middleBad, 3, 0), red));
    EXPECT_TRUE(near(bytesAt(middleBad, w - 1, h - 1), blue));

    const QString allBad = damaged("allbad.tif", {0, 1, 2});
    EXPECT_THROW(ReadTiffIntoBitmap(allBad), PictureError);
    QImage holder(5, 5, QImage::Format_RGB32);
    LoadTiffIntoImage(allBad, holder);
    EXPECT_TRUE(holder.isNull());
}

namespace {

// How many pieces (strips or tiles) of `path` raise a libtiff error when decoded whole.
int piecesWithErrors(const QString& path) {
    int errors = 0;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(
        opts,
        [](TIFF*, void* count, const char*, const char*, va_list) {
            ++*static_cast<int*>(count);
            return 1;
        },
        &errors);
    TIFFOpenOptionsSetWarningHandlerExtR(
        opts, [](TIFF*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
    TIFF* t = TIFFOpenExt(QFile::encodeName(path).constData(), "r", opts);
    TIFFOpenOptionsFree(opts);
    if (!t) return -1;
    const bool tiled = TIFFIsTiled(t);
    std::vector<uint8_t> buf(size_t(tiled ? TIFFTileSize(t) : TIFFStripSize(t)));
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    int damaged = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        const int before = errors;
        if (tiled)
            TIFFReadEncodedTile(t, i, buf.data(), tmsize_t(buf.size()));
        else
            TIFFReadEncodedStrip(t, i, buf.data(), tmsize_t(buf.size()));
        if (errors != before) ++damaged;
    }
    TIFFClose(t);
    return damaged;
}

// Offsets and byte counts of the strips or tiles of `path`.
std::vector<std::pair<uint64_t, uint64_t>> pieceBytes(const QString& path) {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t) return out;
    const bool tiled = TIFFIsTiled(t);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    TIFFGetField(t, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts);
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    for (uint32_t i = 0; offsets && counts && i < pieces; ++i) out.emplace_back(offsets[i], counts[i]);
    TIFFClose(t);
    return out;
}

// Writes `rows` rows of a one-strip G4 fax page 64 pixels wide: a black bar over columns 8-15 in
// the first 240 rows, scattered bits below. Returns the strip's byte count.
uint64_t writeFaxPage(const QString& path, int rows) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t) return 0;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(64));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(rows));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(rows));
    std::vector<uint8_t> row(8);
    for (int y = 0; y < rows; ++y) {
        for (int i = 0; i < 8; ++i) row[size_t(i)] = y < 240 ? (i == 1 ? 0xFF : 0) : uint8_t(y * 37 + i * 11);
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
    const auto strips = pieceBytes(path);
    return strips.size() == 1 ? strips[0].second : 0;
}

// One value of the noisy picture the tiled case stores (RGB, 32 x 32).
uint8_t noise(int x, int y, int c) { return uint8_t(x * 7 + y * 13 + c * 5 + (x * y) % 11 + (x ^ y) * 3); }

void overwrite(const QString& path, uint64_t at, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(at)));
    f.write(bytes);
}

}  // namespace

// A picture whose every strip or tile goes bad part-way down keeps the rows decoded above the
// damage: a one-strip G4 fax page with a bad code word at row 240 of 300, and a Deflate picture
// of four tiles each cut after three quarters of its data.
TEST(TiffRead, PiecesDamagedPartWayKeepTheRowsAboveTheDamage) {
    lx::test::TempDir dir;

    const QString fax = dir.file("fax.tif");
    const uint64_t top = writeFaxPage(dir.file("top.tif"), 240);
    ASSERT_GT(writeFaxPage(fax, 300), top + 10);
    const auto strip = pieceBytes(fax);
    ASSERT_EQ(strip.size(), 1u);
    overwrite(fax, strip[0].first + top + 2, QByteArray(6, char(0xFF)));
    ASSERT_EQ(piecesWithErrors(fax), 1);
    const QImage page = ReadTiffIntoBitmap(fax);
    ASSERT_EQ(page.size(), QSize(64, 300));
    const std::array<int, 4> white{255, 255, 255, 255}, black{0, 0, 0, 255};
    for (const int y : {0, 120, 238}) {
        EXPECT_EQ(bytesAt(page, 0, y), white) << y;
        EXPECT_EQ(bytesAt(page, 12, y), black) << y;
        EXPECT_EQ(bytesAt(page, 40, y), white) << y;
    }

    const QString tiled = dir.file("tiled.tif");
    {
        TIFF* t = TIFFOpen(QFile::encodeName(tiled).constData(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(32));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(32));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(16));
        TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(16));
        std::vector<uint8_t> tile(16 * 16 * 3);
        for (int i = 0; i < 4; ++i) {
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    for (int c = 0; c < 3; ++c)
                        tile[size_t((y * 16 + x) * 3 + c)] = noise((i % 2) * 16 + x, (i / 2) * 16 + y, c);
            // Deflate data cut after three quarters: the decoder runs out of data part-way down.
            const QByteArray zlib =
                qCompress(reinterpret_cast<const uchar*>(tile.data()), qsizetype(tile.size())).mid(4);
            QByteArray cut = zlib.left(zlib.size() * 3 / 4);
            ASSERT_GT(TIFFWriteRawTile(t, uint32_t(i), cut.data(), tmsize_t(cut.size())), 0);
        }
        TIFFClose(t);
    }
    ASSERT_EQ(piecesWithErrors(tiled), 4);
    const QImage picture = ReadTiffIntoBitmap(tiled);
    ASSERT_EQ(picture.size(), QSize(32, 32));
    for (const int y : {0, 1, 16, 17})
        for (const int x : {0, 5, 16, 30})
            EXPECT_EQ(bytesAt(picture, x, y), (std::array<int, 4>{noise(x, y, 2), noise(x, y, 1), noise(x, y, 0), 255}))
                << x << "," << y;
}

TEST(TiffRead, FailuresRaiseATextAndEmptyTheHolder) {
    lx::test::TempDir dir;
    const QString missing = dir.file("nincs.tif");
    try {
        ReadTiffIntoBitmap(missing);
        FAIL() << "no error";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.text(), "Unable to open file '" + missing + "'");
    }

    // 12-bit RGB is a TIFF that libtiff's RGBA reader cannot decode at all.
    writeTiff(
        dir.file("rgb12.tif"), 8, 8, 3, 12, [](TIFF*) {},
        [](int) { return std::vector<uint8_t>(8 * 3 * 12 / 8, 0x55); });
    // Text instead of a TIFF.
    QFile junk(dir.file("junk.tif"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("II*\0 this is not a tiff at all", 30);
    junk.close();

    // A directory that claims 20000 x 10001 pixels, with one byte of image data.
    {
        TIFF* t = TIFFOpen(QFile::encodeName(dir.file("huge.tif")).constData(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(20000));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(10001));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(10001));
        uint8_t oneByte = 0;
        TIFFWriteRawStrip(t, 0, &oneByte, 1);
        TIFFClose(t);
    }
    try {
        ReadTiffIntoBitmap(dir.file("huge.tif"));
        FAIL() << "no error";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Túl nagy a kép mérete !!!")) << e.text().toStdString();
    }

    for (const char* name : {"nincs.tif", "rgb12.tif", "junk.tif", "huge.tif"}) {
        EXPECT_THROW(ReadTiffIntoBitmap(dir.file(name)), PictureError) << name;
        QImage holder(5, 5, QImage::Format_RGB32);
        LoadTiffIntoImage(dir.file(name), holder);
        EXPECT_TRUE(holder.isNull()) << name;
    }
}

TEST(TiffRead, SwapRedBlueExchangesBytesZeroAndTwo) {
    std::vector<uchar> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    lx::picture::SwapRedBlue(3, 1, px.data());
    EXPECT_EQ(px, (std::vector<uchar>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
    lx::picture::SwapRedBlue(0, 5, px.data());
    EXPECT_EQ(px[0], 3);
}
