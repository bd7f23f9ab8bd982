#pragma once
// Zip archives over libzip: adding files under their bare names (deflate level 9, Zip64 when needed,
// AES-256 on every entry when a password is given) and extracting every entry of an archive written by
// us or by another zip program (AES or traditional PKWARE encryption). Passwords are raw bytes: the
// caller decides their encoding. Nothing here knows the catalogue.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lx::zip {

enum class Error {
    None,
    WrongPassword,  // missing or wrong password for an encrypted entry
    Damaged,        // not a zip archive, truncated, bad CRC or authentication code, bad compressed data
    Io,             // a file could not be read or written (disk full, no access)
    UnsafeName,     // an entry name that would leave the target folder (or is not a bare file name)
    NoSuchFile,     // the archive (or a file to add) does not exist
};

struct Result {
    Error error = Error::None;
    QString detail;          // the file or entry concerned
    int count = 0;           // files added or extracted
    bool rewritten = false;  // addFiles: entries it kept were left out or protected anew (see there)
    bool lockedOut = false;  // addFiles: among them entries that did not open with this password, left out
    QStringList damaged;     // addFiles: entries it kept that failed their check, left out
    bool ok() const { return error == Error::None; }
};

// Progress of one operation: the current file with its size and percentage, the whole operation's
// size and percentage. Either may be empty.
struct Progress {
    std::function<void(const QString& item, qint64 size, int percent)> item;
    std::function<void(qint64 total, int percent)> total;
};

struct Entry {
    QString name;
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
    quint16 encryptionMethod = 0;  // libzip's ZIP_EM_* value
};

// Adds the files (absolute paths) to the archive under their bare file names; creates the archive when
// it does not exist, replaces entries of the same name. The archive is written beside and renamed into
// place: on any failure it stays as it was and count is 0. An empty password adds without encryption.
// An archive that extractAll() with this password would refuse, or that holds an entry in the clear
// when a password is given, is never left: every entry of the existing archive that no added file
// replaces is read to its end with this password (its CRC checked, encrypted or not). One that is
// encrypted and does not open with the password (or there is none) is left out, and `lockedOut` and
// `rewritten` say so; one that fails its check is left out and named in `damaged`; one that reads
// but is not encrypted while a password is given is encrypted with it (AES-256), and `rewritten` says
// so. An existing file that is not a zip archive is an error, as before.
Result addFiles(const QString& archive, const QStringList& files, const QByteArray& password,
                const Progress& progress = {});

// The entries of the archive; error set when it cannot be read.
QList<Entry> listEntries(const QString& archive, Result* result = nullptr);

// True when a name is a plain file name that stays inside the folder it is extracted into.
bool isBareName(const QString& name);

// Extracts every file entry into targetDir (which must exist). Directory and link entries are skipped.
// Every name is checked first: one that is not a bare file name refuses the whole archive
// (UnsafeName) before anything is written. Each entry is written as a temporary file and renamed once
// it has been read whole with a correct CRC; on a failure the files already extracted stay.
Result extractAll(const QString& archive, const QString& targetDir, const QByteArray& password,
                  const Progress& progress = {});

}  // namespace lx::zip
