// libFuzzer target for the bitmap reader: the input is a ".bmp" file, loaded the way the recording
// windows load a photo (through a file, as the reader takes only whole files): the layout read from
// the headers, Qt's reader, the run-length decoder, then the thumbnail and preview.

#include "photos/picture/photoloader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz_bitmap_XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("f.bmp"));
    static lx::picture::PhotoLoader loader;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    (void)loader.load(path);
    return 0;
}
