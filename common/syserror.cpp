/*
 * Maps errno numbers and QFileDevice error codes to fixed Hungarian texts through two independent
 * switches, without asking the system or Qt for a message. Both functions return a non-empty text
 * for whatever value they get. The errno is passed in rather than read here, so a caller has to
 * pick it up before another library call overwrites it.
 */
#include "common/syserror.h"

#include <QFileDevice>

#include <cerrno>

namespace lx {

QString systemErrorText(int err) {
    // Two macros with the same value cannot both be cases: on Linux EWOULDBLOCK equals EAGAIN, so
    // it already gets that text and adding it would not compile.
    switch (err) {
    case ENOENT: return QStringLiteral("nincs ilyen fájl vagy könyvtár");
    case EACCES: return QStringLiteral("hozzáférés megtagadva");
    case EPERM: return QStringLiteral("a művelet nem engedélyezett");
    case ENOSPC: return QStringLiteral("nincs elég hely a lemezen");
    case EDQUOT: return QStringLiteral("elfogyott a lemezkvóta");
    case EROFS: return QStringLiteral("csak olvasható fájlrendszer");
    case EIO: return QStringLiteral("bemeneti/kimeneti hiba");
    case EEXIST: return QStringLiteral("a fájl már létezik");
    case EBUSY: return QStringLiteral("az eszköz vagy az erőforrás foglalt");
    case EMFILE:
    case ENFILE: return QStringLiteral("túl sok a megnyitott fájl");
    case EAGAIN: return QStringLiteral("az erőforrás átmenetileg nem érhető el");
    case EISDIR: return QStringLiteral("ez egy könyvtár");
    case ENOTDIR: return QStringLiteral("az útvonal egy tagja nem könyvtár");
    case EFBIG: return QStringLiteral("a fájl túl nagy");
    case ENAMETOOLONG: return QStringLiteral("túl hosszú a fájl neve");
    case EINVAL: return QStringLiteral("érvénytelen paraméter");
    case ENOMEM: return QStringLiteral("nincs elég memória");
    case ENODEV:
    case ENXIO: return QStringLiteral("az eszköz nem érhető el");
    case ESTALE: return QStringLiteral("a hálózati fájl már nem érhető el");
    case EXDEV: return QStringLiteral("a fájl nem helyezhető át másik fájlrendszerre");
    case ETXTBSY: return QStringLiteral("a fájl használatban van");
    // The number stays in the text so that an unlisted error can still be identified: 123456 gives
    // "rendszerhiba (123456)".
    default: return QStringLiteral("rendszerhiba (%1)").arg(err);
    }
}

QString fileErrorText(const QFileDevice& file) {
    // Only the category from error() counts here; the detail in errorString() is not used. With no
    // default label, a compiler that warns about unhandled enumerators can point out a new one.
    switch (file.error()) {
    case QFileDevice::NoError: return QStringLiteral("ismeretlen hiba");
    case QFileDevice::ReadError: return QStringLiteral("olvasási hiba");
    case QFileDevice::WriteError: return QStringLiteral("írási hiba");
    case QFileDevice::FatalError: return QStringLiteral("súlyos hiba");
    case QFileDevice::ResourceError: return QStringLiteral("nincs elég hely vagy erőforrás");
    case QFileDevice::OpenError: return QStringLiteral("a fájl nem nyitható meg");
    case QFileDevice::AbortError: return QStringLiteral("a művelet megszakadt");
    case QFileDevice::TimeOutError: return QStringLiteral("időtúllépés");
    case QFileDevice::UnspecifiedError: return QStringLiteral("ismeretlen hiba");
    case QFileDevice::RemoveError: return QStringLiteral("a fájl nem törölhető");
    case QFileDevice::RenameError: return QStringLiteral("a fájl nem nevezhető át");
    case QFileDevice::PositionError: return QStringLiteral("a fájlban nem lehet a kért helyre lépni");
    case QFileDevice::ResizeError: return QStringLiteral("a fájl mérete nem módosítható");
    case QFileDevice::PermissionsError: return QStringLiteral("nincs hozzá jogosultság");
    case QFileDevice::CopyError: return QStringLiteral("a fájl nem másolható");
    }
    // Reached only by a value outside the cases above; it keeps the function from ending without a
    // result.
    return QStringLiteral("ismeretlen hiba");
}

}  // namespace lx
