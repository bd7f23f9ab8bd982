/*
 * Turns a fixed set of key and value rows into uuencoded text, saves it as update.nfo and starts
 * the updater with that file's name. UpdateLauncher drives this: the rows pass through
 * updateInfoPlainLines, uuencodeLine and updateInfoFile, and no state is kept between calls. The
 * program is ended last, once the updater has started; a failure before that shows a message and
 * returns false. OpenManual is separate and hands a PDF to the desktop.
 */
#include "app/update.h"

#include <QDir>
#include <QSaveFile>

#include "common/cp1250.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/shell/launch.h"

namespace lx::app {

namespace {
// Zero becomes '`' because 32 + 0 would be a space, which is easily lost at the end of a line.
char uuChar(unsigned v) { return v == 0 ? '`' : char(32 + (v & 0x3F)); }

const char* const kInfoFile = "update.nfo";

}  // namespace

QByteArray uuencodeLine(const QByteArray& plain) {
    QByteArray out;
    // The length counts plain bytes, not characters: the first row has 16 + 2 + 7 = 25 bytes, so
    // its line starts with '9' (32 + 25).
    out += uuChar(unsigned(plain.size()));
    for (qsizetype i = 0; i < plain.size(); i += 3) {
        const unsigned b0 = quint8(plain[i]);
        const unsigned b1 = i + 1 < plain.size() ? quint8(plain[i + 1]) : 0;
        const unsigned b2 = i + 2 < plain.size() ? quint8(plain[i + 2]) : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        // "PRO" is 50 52 4F in hex; its six-bit groups are 20, 5, 9 and 15, written as 4%)/.
        for (int shift = 18; shift >= 0; shift -= 6) out += uuChar((group >> shift) & 0x3F);
    }
    return out;
}

QList<QByteArray> updateInfoPlainLines() {
    const std::pair<const char*, const char*> rows[] = {
        {"PROGRAM NAME", "Lumidex"},
        {"PROGRAM VERSION", "2.0.0.0"},
        {"PROGRAM TYPE", "Linux"},
        {"SERVER DIR", "anon_ftp/updates"},
        {"SERVER INF FILE", "873apw-lumidexd.cfg"},
        {"AFTER RUN", "Lumidex"},
        {"PROXY USING", "0"},
        {"PROXY HOST", "Nil"},
        {"PROXY USER", "Nil"},
        {"PROXY PASSWORD", "Nil"},
        {"PROXY PORT", "Nil"},
        {"PROXY TYPE", "Nil"},
    };
    QList<QByteArray> lines;
    for (const auto& [key, value] : rows)
        lines << lx::toCp1250Bytes(QString::fromUtf8(key).leftJustified(16, QLatin1Char(' ')) + QStringLiteral(": ")
                                   + QString::fromUtf8(value));
    return lines;
}

QByteArray updateInfoFile() {
    QByteArray out;
    for (const QByteArray& line : updateInfoPlainLines()) out += uuencodeLine(line) + "\r\n";
    return out;
}

QString updaterProgram(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("Update.exe")); }

bool UpdateLauncher(lx::data::TDataModule2& data, const QString& programDir, const std::function<void()>& terminate) {
    const QString dir = lx::data::programDirectory(data);
    if (dir.isEmpty()) {
        lx::msg::error(QStringLiteral("Program könyvtár nem állítható be !!!"));
        return false;
    }
    // QSaveFile replaces the target at commit, so a failed write leaves an earlier update.nfo as
    // it was.
    QSaveFile file(QDir(dir).filePath(QString::fromLatin1(kInfoFile)));
    const QByteArray content = updateInfoFile();
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        lx::msg::error(QStringLiteral("Az update.nfo állomány nem hozható létre !!!"));
        return false;
    }
    if (!lx::shell::startProgram(updaterProgram(programDir), {QString::fromLatin1(kInfoFile)}, dir)) {
        lx::msg::error(QStringLiteral("Az Update.exe frissítő program nem található vagy nem indítható !!!"));
        return false;
    }
    // Must stay behind the start check, or a missing updater would end the catalogue for nothing.
    if (terminate) terminate();
    return true;
}

QString manualFile(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("Leírás.pdf")); }

bool OpenManual(const QString& programDir) {
    return lx::shell::openDocument(manualFile(programDir), [] {
        lx::msg::error(QStringLiteral("Leírás.pdf állomány nem található vagy nincs telepítve PDF olvasó program !!!"));
    });
}

}  // namespace lx::app
