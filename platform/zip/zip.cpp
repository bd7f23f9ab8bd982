/*
 * Adds files to zip archives, lists their entries and extracts them through libzip, turning its
 * error codes into a Result. An add checks the entries it would keep against the password, then
 * queues deletions, encryption changes and new files on one handle. zip_close() writes them, and
 * during it addSource() reads the files and drives the progress; an earlier return discards the
 * handle and leaves the archive on disk as it was. An extraction checks the names before writing
 * anything, then writes each entry under a temporary name and renames it once its data is whole.
 */
#include "platform/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace lx::zip {
namespace {

// Codes not listed count as damage, so an unfamiliar libzip error is told as a bad archive and not
// as success.
Error classify(int zipError) {
    switch (zipError) {
    case ZIP_ER_OK: return Error::None;
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD: return Error::WrongPassword;
    case ZIP_ER_NOENT: return Error::NoSuchFile;
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
    case ZIP_ER_MEMORY:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return Error::Io;
    default:  // NOZIP, INCONS, CRC, ZLIB, COMPRESSED_DATA, EOF, ...
        return Error::Damaged;
    }
}

Result failure(Error e, const QString& detail) {
    Result r;
    r.error = e;
    r.detail = detail;
    return r;
}

// An empty total counts as finished, so a file of 0 bytes is at 100 at once. The division rounds
// down: 69999 of 70000 gives 99, and 100 needs the last byte.
int percentOf(qint64 done, qint64 total) {
    if (total <= 0) return 100;
    return int(qBound<qint64>(qint64(0), done * 100 / total, qint64(100)));
}

// One file to add, read by libzip through addSource() so that the bytes read drive the progress.
struct AddState {
    const Progress* progress = nullptr;
    qint64 totalSize = 0;
    qint64 totalDone = 0;
    int lastTotalPercent = -1;
};

// libzip holds this as userdata, and ZIP_SOURCE_FREE deletes it. `state` is shared by all files of
// one add and must outlive the archive handle.
struct FileSource {
    AddState* state = nullptr;
    QString path;
    QString name;
    qint64 size = 0;
    qint64 done = 0;
    time_t mtime = 0;
    std::unique_ptr<QFile> file;
    zip_error_t error;
    int lastPercent = -1;
};

// Calls back only when a percentage has changed, however small the blocks libzip reads. The
// starting value -1 lets the first one through, even a 0.
void report(FileSource& s) {
    const Progress* p = s.state->progress;
    int pc = percentOf(s.done, s.size);
    if (p->item && pc != s.lastPercent) {
        s.lastPercent = pc;
        p->item(s.name, s.size, pc);
    }
    int tp = percentOf(s.state->totalDone, s.state->totalSize);
    if (p->total && tp != s.state->lastTotalPercent) {
        s.state->lastTotalPercent = tp;
        p->total(s.state->totalSize, tp);
    }
}

zip_int64_t addSource(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<FileSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->file = std::make_unique<QFile>(s->path);
        if (!s->file->open(QIODevice::ReadOnly)) {
            zip_error_set(&s->error, ZIP_ER_READ, EACCES);
            return -1;
        }
        // A fresh open reads from the first byte, so the file's count restarts. For an empty file
        // the report that follows already gives 100.
        s->done = 0;
        report(*s);
        return 0;
    case ZIP_SOURCE_READ: {
        qint64 n = s->file->read(static_cast<char*>(data), qint64(len));
        if (n < 0) {
            zip_error_set(&s->error, ZIP_ER_READ, EIO);
            return -1;
        }
        s->done += n;
        s->state->totalDone += n;
        report(*s);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->file) s->file->close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Size and time are those addFiles() noted before it opened the archive.
        st->size = zip_uint64_t(s->size);
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE: delete s; return 0;
    case ZIP_SOURCE_SUPPORTS:
        // No seek command is offered, so libzip reads the file from front to back. The -1 ends the
        // argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// With ZIP_CREATE a missing archive opens as an empty one; without it the answer is NoSuchFile.
// *result is written only on failure.
ArchivePtr openArchive(const QString& archive, int flags, Result* result) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), flags, &err);
    if (!z && result) *result = failure(err == ZIP_ER_NOENT ? Error::NoSuchFile : classify(err), archive);
    return ArchivePtr(z);
}

// How an entry of an existing archive reads with a run's password.
enum class EntryCheck {
    Sound,        // reads whole, and is protected with the password (or, without one, not protected)
    Unprotected,  // reads whole without protection, and the run has a password
    LockedOut,    // encrypted, and the password is missing or wrong
    Damaged,      // fails its CRC, authentication or compressed-data check
};

// Reads an entry to its end (so that its CRC is checked, and a traditional password that passes its
// one-byte check still meets the CRC) and tells how it reads.
EntryCheck checkEntry(zip_t* z, zip_uint64_t index, const zip_stat_t& st, const QByteArray& password) {
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted && password.isEmpty()) return EntryCheck::LockedOut;
    zip_file_t* zf = zip_fopen_index_encrypted(z, index, 0, encrypted ? password.constData() : nullptr);
    if (!zf) {
        const int code = zip_error_code_zip(zip_get_error(z));
        zip_error_clear(z);
        return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? EntryCheck::LockedOut : EntryCheck::Damaged;
    }
    std::vector<char> buf(1 << 16);
    zip_uint64_t done = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(zf, buf.data(), buf.size())) > 0) done += zip_uint64_t(n);
    zip_fclose(zf);
    // A failed CRC or authentication check comes as a negative count from zip_fread(), so the last
    // n tells how the reading ended. The size comparison catches an entry that stops early.
    if (n < 0 || ((st.valid & ZIP_STAT_SIZE) && done != st.size)) return EntryCheck::Damaged;
    // An entry under traditional encryption that opens with the password is Sound too, so an add
    // leaves its method as it is.
    return encrypted || password.isEmpty() ? EntryCheck::Sound : EntryCheck::Unprotected;
}

// What an add does with the entries of an existing archive that no added file replaces.
struct KeptEntries {
    std::vector<zip_uint64_t> dropped;      // locked out or damaged: left out
    std::vector<zip_uint64_t> unprotected;  // protected with the run's password
    bool lockedOut = false;
    QStringList damaged;
};

// Entries about to be replaced are passed over unread, so a different password on them does not
// matter: when the add names every entry, lockedOut stays false. Folders are kept unchecked.
// Nothing is changed here, only indices are collected.
KeptEntries checkKeptEntries(zip_t* z, const QSet<QString>& replaced, const QByteArray& password) {
    KeptEntries kept;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) < 0) continue;
        const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (name.endsWith(u'/') || replaced.contains(name)) continue;
        switch (checkEntry(z, zip_uint64_t(i), st, password)) {
        case EntryCheck::Sound: break;
        case EntryCheck::Unprotected: kept.unprotected.push_back(zip_uint64_t(i)); break;
        case EntryCheck::LockedOut:
            kept.lockedOut = true;
            kept.dropped.push_back(zip_uint64_t(i));
            break;
        case EntryCheck::Damaged:
            kept.damaged << name;
            kept.dropped.push_back(zip_uint64_t(i));
            break;
        }
    }
    return kept;
}

}  // namespace

Result addFiles(const QString& archive, const QStringList& files, const QByteArray& password,
                const Progress& progress) {
    Result result;
    AddState state;
    state.progress = &progress;
    struct Item {
        QString path, name;
        qint64 size;
        time_t mtime;
    };
    std::vector<Item> items;
    for (const QString& path : files) {
        QFileInfo fi(path);
        // Every path is checked before the archive is opened, so one missing file stops the whole
        // add.
        if (!fi.isFile()) return failure(Error::NoSuchFile, path);
        items.push_back({path, fi.fileName(), fi.size(), time_t(fi.lastModified().toSecsSinceEpoch())});
        state.totalSize += fi.size();
    }
    QSet<QString> names;
    for (const Item& it : items) names.insert(it.name);
    // Declared after `state`, so it is destroyed first: the queued sources point to `state` until
    // the handle is gone.
    ArchivePtr z = openArchive(archive, ZIP_CREATE, &result);
    if (!z) return result;
    const KeptEntries kept = checkKeptEntries(z.get(), names, password);
    // zip_delete() only marks an entry, so the other collected indices stay valid.
    for (const zip_uint64_t i : kept.dropped)
        if (zip_delete(z.get(), i) < 0) return failure(Error::Io, archive);
    for (const zip_uint64_t i : kept.unprotected) {
        QByteArray pw = password;
        const int rc = zip_file_set_encryption(z.get(), i, ZIP_EM_AES_256, pw.constData());
        pw.fill('\0');
        if (rc < 0) return failure(Error::Io, archive);
    }
    // Damage alone does not count as rewriting. A clear Album.DBF kept under a new password gives
    // rewritten without lockedOut; one locked by another password sets both.
    result.rewritten = kept.lockedOut || !kept.unprotected.empty();
    result.lockedOut = kept.lockedOut;
    result.damaged = kept.damaged;
    for (const Item& it : items) {
        // Ownership moves in steps. Until a source exists, fs is deleted by hand; then
        // zip_source_free() deletes it through addSource(); after a successful zip_file_add() the
        // archive owns the source.
        auto* fs = new FileSource;
        fs->state = &state;
        fs->path = it.path;
        fs->name = it.name;
        fs->size = it.size;
        fs->mtime = it.mtime;
        zip_error_init(&fs->error);
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_function_create(addSource, fs, &err);
        if (!src) {
            delete fs;
            return failure(Error::Io, it.path);
        }
        QByteArray name = it.name.toUtf8();
        zip_int64_t idx = zip_file_add(z.get(), name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            return failure(classify(zip_error_code_zip(zip_get_error(z.get()))), it.path);
        }
        if (zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, 9) < 0)
            return failure(Error::Io, it.path);
        // An entry that replaces an encrypted one takes over its method unless told: without a
        // password it is set to none, or the archive would not close.
        // libzip keeps its own copy of the password.
        QByteArray pw = password;
        int rc = password.isEmpty()
                     ? zip_file_set_encryption(z.get(), zip_uint64_t(idx), ZIP_EM_NONE, nullptr)
                     : zip_file_set_encryption(z.get(), zip_uint64_t(idx), ZIP_EM_AES_256, pw.constData());
        pw.fill('\0');
        if (rc < 0) return failure(Error::Io, it.path);
    }
    // zip_close() frees the handle only when it succeeds, so the smart pointer gives it up first
    // and a failed close discards it by hand.
    zip_t* raw = z.release();
    if (zip_close(raw) < 0) {
        // The error lives in the handle, so its code is read before zip_discard().
        int code = zip_error_code_zip(zip_get_error(raw));
        zip_discard(raw);
        return failure(classify(code), archive);
    }
    result.count = int(items.size());
    return result;
}

// ZIP_CHECKCONS adds stricter consistency checks at opening. A failed opening and an archive
// without entries both give an empty list; *result tells them apart.
QList<Entry> listEntries(const QString& archive, Result* result) {
    QList<Entry> out;
    Result r;
    ArchivePtr z = openArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS, &r);
    if (result) *result = r;
    if (!z) return out;
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) < 0) continue;
        Entry e;
        const char* name = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        e.name = QString::fromUtf8(name ? name : "");
        e.size = qint64(st.size);
        e.compressedSize = qint64(st.comp_size);
        e.encryptionMethod = st.encryption_method;
        e.encrypted = st.encryption_method != ZIP_EM_NONE;
        e.directory = e.name.endsWith(u'/');
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        // Unix keeps the file mode in the upper 16 bits: 0xA1FF0000 shifts down to 0xA1FF, whose
        // type bits 0xA000 are S_IFLNK. Attributes written for other systems are not read this
        // way.
        if (zip_file_get_external_attributes(z.get(), zip_uint64_t(i), 0, &opsys, &attr) == 0
            && opsys == ZIP_OPSYS_UNIX)
            e.symlink = ((attr >> 16) & S_IFMT) == S_IFLNK;
        out.append(e);
    }
    return out;
}

// ".." is refused anywhere in a name, so "a..b" fails too.
bool isBareName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u"..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(u':') || name.contains(QChar(0)))
        return false;
    return true;
}

Result extractAll(const QString& archive, const QString& targetDir, const QByteArray& password,
                  const Progress& progress) {
    Result result;
    QList<Entry> entries = listEntries(archive, &result);
    if (!result.ok()) return result;
    qint64 totalSize = 0;
    // Goes through all names before the first write, so one bad name leaves the target untouched.
    // Folders and links are passed over first, because nothing is written for them.
    for (const Entry& e : entries) {
        if (e.directory || e.symlink) continue;
        if (!isBareName(e.name)) return failure(Error::UnsafeName, e.name);
        totalSize += e.size;
    }
    ArchivePtr z = openArchive(archive, ZIP_RDONLY, &result);
    if (!z) return result;
    QByteArray pw = password;
    const QDir dir(targetDir);
    std::vector<char> buf(1 << 16);
    qint64 totalDone = 0;
    int lastTotal = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.directory || e.symlink) continue;
        if (e.encrypted && pw.isEmpty()) {
            Result r = failure(Error::WrongPassword, e.name);
            r.count = result.count;
            return r;
        }
        zip_file_t* zf = zip_fopen_index_encrypted(z.get(), zip_uint64_t(i), 0, e.encrypted ? pw.constData() : nullptr);
        if (!zf) {
            Result r = failure(classify(zip_error_code_zip(zip_get_error(z.get()))), e.name);
            r.count = result.count;
            return r;
        }
        const QString finalPath = dir.filePath(e.name);
        // The temporary file lies in the target folder, so the rename stays within one file
        // system.
        const QString partPath = finalPath + QStringLiteral(".part~");
        QFile out(partPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(zf);
            Result r = failure(Error::Io, e.name);
            r.count = result.count;
            return r;
        }
        qint64 done = 0;
        int lastItem = -1;
        Error err = Error::None;
        for (;;) {
            zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
            if (n < 0) {
                err = classify(zip_error_code_zip(zip_file_get_error(zf)));
                // An Io code here comes from reading the entry and is told as Damaged, which
                // leaves Io for trouble with the files being written.
                if (err == Error::None || err == Error::Io) err = Error::Damaged;
                break;
            }
            if (n == 0) break;
            if (out.write(buf.data(), n) != n) {
                err = Error::Io;
                break;
            }
            done += n;
            totalDone += n;
            int ip = percentOf(done, e.size);
            if (progress.item && ip != lastItem) progress.item(e.name, e.size, lastItem = ip);
            int tp = percentOf(totalDone, totalSize);
            if (progress.total && tp != lastTotal) progress.total(totalSize, lastTotal = tp);
        }
        // A wrong traditional password passes its one-byte check now and then; the data then fails its CRC.
        zip_fclose(zf);
        // Buffered bytes can still fail to reach the file, for example on a full disk, and this
        // must be known before the rename.
        if (err == Error::None && !out.flush()) err = Error::Io;
        out.close();
        if (err == Error::None && done != e.size) err = Error::Damaged;
        // With traditional encryption, damage before a single byte came out is taken for a wrong
        // password; after some data it stays Damaged.
        if (err == Error::Damaged && e.encryptionMethod == ZIP_EM_TRAD_PKWARE && done == 0) err = Error::WrongPassword;
        if (err == Error::None) {
            // QFile::rename() does not overwrite, so an older file of this name is removed first,
            // by now with the new data complete.
            QFile::remove(finalPath);
            if (!QFile::rename(partPath, finalPath)) err = Error::Io;
        }
        if (err != Error::None) {
            QFile::remove(partPath);
            // Files finished before the failure stay in the target folder, and count tells how
            // many.
            Result r = failure(err, e.name);
            r.count = result.count;
            return r;
        }
        // An empty entry never reaches the reports inside the loop: lastItem is still -1, and its
        // 100 is sent here.
        if (progress.item && lastItem != 100) progress.item(e.name, e.size, 100);
        ++result.count;
    }
    // The same for the total when the entries are all empty or skipped.
    if (progress.total && lastTotal != 100) progress.total(totalSize, 100);
    pw.fill('\0');
    return result;
}

}  // namespace lx::zip
