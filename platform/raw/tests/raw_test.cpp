/*
 * Runs RawDecoder on small DNG files that the tests write into a temporary folder, and compares
 * the results with the values the files were made from. info() is checked for the shooting facts
 * and the rotated size, decode() for the picture, its hooks and its result codes. The expected
 * facts and sizes come from the defaults of DngParams, so a change there needs a change here. The
 * failure cases start with filled-in outputs to show that the decoder clears them.
 */
#include "platform/raw/raw.h"
#include "platform/raw/tests/dngwriter.h"

#include "tests/support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using lx::raw::RawDecoder;
using lx::raw::RawInfo;

namespace {

// Integer mean of the three channels, 0 to 255, so (200, 100, 30) gives 110. The tests compare two
// such means with a margin, since exact values depend on the raw processing.
int brightness(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
}

}  // namespace

TEST(RawDecoder, LibraryIsUsable) {
    EXPECT_EQ(RawDecoder::checkLibrary(), QString());
    EXPECT_EQ(RawDecoder::defaultOptions().level, -1);
}

TEST(RawDecoder, InfoReportsShootingFactsAndOutputSize) {
    lx::test::TempDir dir;
    struct Case {
        int orientation;
        int rotation;
        QSize size;
    };
    // Orientations 6 and 8 turn the picture by a quarter, so the 64 x 48 mosaic must come out as
    // 48 x 64; 3 turns it by half and keeps the size.
    for (const Case& c :
         {Case{1, 0, {64, 48}}, Case{6, 90, {48, 64}}, Case{3, 180, {64, 48}}, Case{8, 270, {48, 64}}}) {
        lx::test::DngParams params;
        params.orientation = c.orientation;
        const QString path = dir.file(QStringLiteral("o%1.dng").arg(c.orientation));
        ASSERT_TRUE(lx::test::writeDng(path, params));
        RawDecoder decoder;
        RawInfo info;
        ASSERT_EQ(decoder.info(path, info), lx::raw::Ok) << decoder.lastError().toStdString();
        EXPECT_EQ(info.rotation, c.rotation) << c.orientation;
        EXPECT_EQ(QSize(info.width, info.height), c.size) << c.orientation;
        EXPECT_EQ(info.iso, 400);
        EXPECT_FLOAT_EQ(info.exposureTime, 0.004f);
        EXPECT_FLOAT_EQ(info.aperture, 5.6f);
        EXPECT_FLOAT_EQ(info.focalLength, 50.0f);
        EXPECT_EQ(info.date, "2024:05:17 10:20:30");
        EXPECT_EQ(info.make, "Lumidex");
        EXPECT_EQ(info.model, "Test Cam");

        QImage picture;
        auto options = RawDecoder::defaultOptions();
        ASSERT_EQ(decoder.decode(path, options, {}, picture), lx::raw::Ok) << decoder.lastError().toStdString();
        EXPECT_EQ(picture.size(), c.size) << c.orientation;
        EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    }
}

TEST(RawDecoder, DecodedPictureFollowsTheRawData) {
    lx::test::TempDir dir;
    const QString path = dir.file("a.dng");
    ASSERT_TRUE(lx::test::writeDng(path, {}));
    RawDecoder decoder;
    QImage picture;
    auto options = RawDecoder::defaultOptions();
    ASSERT_EQ(decoder.decode(path, options, {}, picture), lx::raw::Ok);
    // Left half of the mosaic is bright, right half dark.
    EXPECT_GT(brightness(picture, 10, 24), brightness(picture, 54, 24) + 50);
    EXPECT_TRUE(decoder.lastError().isEmpty());
}

TEST(RawDecoder, HooksSeeTheUnpackedSamplesAndMaySetTheLevel) {
    lx::test::TempDir dir;
    const QString path = dir.file("a.dng");
    ASSERT_TRUE(lx::test::writeDng(path, {}));

    RawDecoder decoder;
    QImage plain, levelled;
    auto options = RawDecoder::defaultOptions();
    ASSERT_EQ(decoder.decode(path, options, {}, plain), lx::raw::Ok);

    int seenWidth = 0, seenHeight = 0;
    quint16 largest = 0;
    bool processedAfterUnpack = false, unpacked = false;
    lx::raw::Hooks hooks;
    hooks.afterUnpack = [&](lx::raw::DecodeOptions& o, int w, int h, const quint16* samples) {
        unpacked = true;
        seenWidth = w;
        seenHeight = h;
        // The buffer holds four values per pixel, hence the factor 4: 64 x 48 pixels give 12288
        // values to search.
        largest = *std::max_element(samples, samples + qsizetype(w) * h * 4);
        // The options are passed by reference, so the level set here comes back to the caller,
        // which is checked below through options.level.
        if (o.level == -1) o.level = largest;
    };
    // Copies the flag at the moment of the call, so it stays false if processing begins before the
    // samples are unpacked.
    hooks.beforeProcess = [&] { processedAfterUnpack = unpacked; };
    int progressCalls = 0;
    hooks.progress = [&](int, int, int) {
        ++progressCalls;
        return false;
    };
    options = RawDecoder::defaultOptions();
    ASSERT_EQ(decoder.decode(path, options, hooks, levelled), lx::raw::Ok) << decoder.lastError().toStdString();
    EXPECT_EQ(QSize(seenWidth, seenHeight), QSize(64, 48));
    EXPECT_EQ(largest, 3000);
    EXPECT_EQ(options.level, 3000);
    EXPECT_TRUE(processedAfterUnpack);
    EXPECT_GT(progressCalls, 0);
    EXPECT_FALSE(levelled.isNull());

    // The level a hook leaves is the white level of the decoding: a low one brightens the dark half.
    QImage low;
    hooks.afterUnpack = [](lx::raw::DecodeOptions& o, int, int, const quint16*) { o.level = 400; };
    // The previous decode left 3000 in options, so they are reset before the next run.
    options = RawDecoder::defaultOptions();
    ASSERT_EQ(decoder.decode(path, options, hooks, low), lx::raw::Ok);
    EXPECT_GT(brightness(low, 54, 24), brightness(plain, 54, 24) + 40);
}

TEST(RawDecoder, StoppingInTheProgressCallbackInterrupts) {
    lx::test::TempDir dir;
    const QString path = dir.file("a.dng");
    ASSERT_TRUE(lx::test::writeDng(path, {}));
    RawDecoder decoder;
    // Starts as a real picture, so that isNull() below proves that an interrupted decode clears
    // its output.
    QImage picture(10, 10, QImage::Format_RGB888);
    lx::raw::Hooks hooks;
    hooks.progress = [](int, int, int) { return true; };
    auto options = RawDecoder::defaultOptions();
    EXPECT_EQ(decoder.decode(path, options, hooks, picture), lx::raw::Interrupted);
    EXPECT_TRUE(picture.isNull());

    // The same decoder works again afterwards.
    EXPECT_EQ(decoder.decode(path, options, {}, picture), lx::raw::Ok);
    EXPECT_FALSE(picture.isNull());
}

TEST(RawDecoder, FilesThatAreNotUsableRawFail) {
    lx::test::TempDir dir;
    QFile text(dir.file("notes.raw"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a camera file\n");
    text.close();

    // A small file whose first directory claims 20000 x 20000 pixels.
    QByteArray hugeBytes = lx::test::makeDng(lx::test::DngParams{});
    // Patch width and height of the small file's first directory (entries 256 and 257).
    for (qsizetype i = 10; i + 12 < hugeBytes.size() && i < 400; i += 12) {
        // A TIFF header takes 8 bytes and the entry count 2, so the entries of a directory placed
        // right after the header begin at byte 10, 12 bytes apart. Each starts with its tag, low
        // byte first here, and keeps a small value from its byte 8 on.
        const int tag = uchar(hugeBytes[i]) | (uchar(hugeBytes[i + 1]) << 8);
        if (tag == 256 || tag == 257) {
            hugeBytes[i + 8] = char(20000 & 0xFF);
            hugeBytes[i + 9] = char(20000 >> 8);
        }
    }
    QFile hugeFile(dir.file("huge.dng"));
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(hugeBytes);
    hugeFile.close();

    const QString jpeg = lx::test::photo("no_exif.jpg");
    // nincs.nef is never created and covers the case of a missing file.
    for (const QString& path : {dir.file("nincs.nef"), dir.file("notes.raw"), dir.file("huge.dng"), jpeg}) {
        RawDecoder decoder;
        RawInfo info;
        // A value that a failed call must not leave behind; the check for 0 below shows that
        // info() resets its output.
        info.iso = 99;
        const int infoResult = decoder.info(path, info);
        QImage picture(4, 4, QImage::Format_RGB888);
        auto options = RawDecoder::defaultOptions();
        const int decodeResult = decoder.decode(path, options, {}, picture);
        EXPECT_NE(decodeResult, lx::raw::Ok) << path.toStdString();
        EXPECT_NE(decodeResult, lx::raw::Interrupted) << path.toStdString();
        EXPECT_FALSE(decoder.lastError().isEmpty()) << path.toStdString();
        EXPECT_TRUE(picture.isNull()) << path.toStdString();
        // The result of info() is left open for the oversized file; only decode() is required to
        // refuse it.
        if (path != dir.file("huge.dng")) {
            EXPECT_EQ(infoResult, lx::raw::Failed) << path.toStdString();
            EXPECT_EQ(info.iso, 0);
        }
    }
}
