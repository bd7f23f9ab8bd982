/*
 * Writes a SANE configuration into a temporary folder, so tests can scan with SANE's test backend
 * and need no hardware. The first call creates the folder and sets SANE_CONFIG_DIR, so it must
 * come before SANE first reads its configuration; later calls rewrite the same two files.
 */
#include "platform/scan/tests/sanetestconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace lx::scan::testing {

namespace {

void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

}  // namespace

QString useSaneTestConfig(bool withTestBackend, const QString& picture, const QString& readStatus, bool slow) {
    // SANE keeps the folder list it read first for the rest of the process, so there is one folder
    // whose files change.
    static std::unique_ptr<QTemporaryDir> dir;
    // The static pointer keeps the folder until the process exits, when QTemporaryDir removes it.
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("SANE_CONFIG_DIR", QDir::toNativeSeparators(dir->path()).toLocal8Bit());
    }
    // slow raises the resolution from 50 to 1200, which is 576 times the pixels, and limits each
    // read to 20 bytes, giving a cancel many reads to fall between.
    write(dir->filePath(QStringLiteral("test.conf")),
          QByteArray("number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
                     "three-pass-order RGB\nresolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\n"
                     "resolution ")
              + (slow ? "1200.0" : "50.0") + "\ntest-picture \"" + picture.toUtf8() + "\"\ninvert-endianess false\n"
              + (slow ? "read-limit true\nread-limit-size 20\nread-delay false\nread-delay-duration 1000\n"
                      : "read-limit false\nread-limit-size 1\nread-delay false\nread-delay-duration 1000\n")
              + "read-status-code \"" + readStatus.toUtf8()
              + "\"\n"
                "fuzzy-parameters false\nppl-loss 0\nnon-blocking false\nselect-fd false\n"
                "enable-test-options false\ngeometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
    // dll.conf names the backends to load; empty, it names none.
    write(dir->filePath(QStringLiteral("dll.conf")), withTestBackend ? "test\n" : "");
    return dir->path();
}

}  // namespace lx::scan::testing
