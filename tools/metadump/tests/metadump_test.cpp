// metadump as a developer runs it: the items of a photo, and for a file that yields none the reason
// on stderr and exit status 1.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>

#include "tests/support/testsupport.h"

namespace {

// The exit code starts at -1, which metadump never returns itself, so a run that gave no result
// fails the checks for 0 and 1.
struct DumpResult {
    int exitCode = -1;
    QString out, err;
};

DumpResult metadump(const QStringList& args) {
    QProcess p;
    p.start(lx::test::builtFile(LUMIDEX_METADUMP), args);
    DumpResult r;
    // False when the program did not start or is still running after 60 seconds; the defaults then
    // go back with both texts empty.
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A little-endian TIFF header whose first directory lies at `offset`, followed by `size` zero bytes.
QString tiffWithDirectoryAt(const lx::test::TempDir& dir, const QString& name, quint32 offset, int size) {
    // The explicit length 4 keeps the NUL that ends the TIFF signature.
    QByteArray bytes("II*\0", 4);
    // Writes the offset lowest byte first, as "II" demands: 300000 is 0x000493E0 and becomes E0 93
    // 04 00.
    for (int i = 0; i < 4; ++i) bytes += char((offset >> (8 * i)) & 0xFF);
    bytes += QByteArray(size, '\0');
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

QString plainJpeg(const lx::test::TempDir& dir) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString path = dir.file(QStringLiteral("sima.jpg"));
    EXPECT_TRUE(picture.save(path, "JPG"));
    return path;
}

TEST(Metadump, AFileWithoutItemsIsExplainedAndFails) {
    lx::test::TempDir dir;
    struct Case {
        const char* name;
        QString file;
        const char* reason;
    };
    // The two TIFFs reach both sides of the tool's limit, 8 header bytes plus the smaller of
    // kTiffReadLimit and the rest of the file. The first has 300108 bytes, so the directory at
    // 300000 is inside the file but past 256008; the second ends at byte 108, well before 5000.
    const Case cases[] = {
        {"missing file", dir.file(QStringLiteral("nincs.jpg")), "no such file"},
        {"a folder", dir.path(), "not a file"},
        {"directory beyond the part read", tiffWithDirectoryAt(dir, QStringLiteral("messze.tif"), 300000, 300100),
         "its first directory lies at byte 300000, outside the 256008 bytes read"},
        {"directory past the end", tiffWithDirectoryAt(dir, QStringLiteral("rövid.tif"), 5000, 100),
         "its first directory lies at byte 5000, outside the 108 bytes read"},
        {"JPEG without metadata", plainJpeg(dir), "no EXIF block (Not an EXIF file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpResult r = metadump({c.file});
        EXPECT_EQ(r.exitCode, 1);
        // A single file gets no "== " heading, so stdout must stay empty.
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("metadump: ") + c.file + QStringLiteral(": ") + c.reason);
    }
}

TEST(Metadump, APhotoListsItsItemsAndSeveralFilesAreHeadedAndFailTogether) {
    const QString photo = lx::test::photo(QStringLiteral("Canon_DIGITAL_IXUS_400.jpg"));
    const DumpResult one = metadump({photo});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains(QStringLiteral("Canon DIGITAL IXUS 400"))) << one.out.toStdString();
    EXPECT_EQ(one.err, QString());
    const DumpResult two = metadump({photo, QStringLiteral("/nincs/ilyen.jpg")});
    // The exit codes of the files are ORed, so one failure outlasts the photo's success.
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_TRUE(two.out.startsWith(QStringLiteral("== ") + photo + u'\n'));
    // The heading is printed before the file is checked, so even a missing file has one.
    EXPECT_TRUE(two.out.contains(QStringLiteral("\n== /nincs/ilyen.jpg\n")));
    EXPECT_EQ(two.err.trimmed(), QStringLiteral("metadump: /nincs/ilyen.jpg: no such file"));
}

}  // namespace
