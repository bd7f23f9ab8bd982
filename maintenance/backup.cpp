#include "maintenance/backup.h"

#include "common/cp1250.h"
#include "common/ui/msgbox.h"
#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "maintenance/restoreswap.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace lx::maintenance {

namespace {

const QString kError = QStringLiteral("Hiba történt:");
const QString kDone = QStringLiteral("Eljárás végrehajtása:");

using lx::msg::box;

// The existing files of a folder by lower-case name.
QHash<QString, QString> filesByLowerName(const QString& dir) {
    QHash<QString, QString> out;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names) out.insert(n.toLower(), n);
    return out;
}

QStringList albumIds(lx::Table& albums) {
    QStringList ids;
    if (!albums.active() || albums.isEmpty()) return ids;
    albums.first();
    while (!albums.eof()) {
        const QString id = albums.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed();
        // Only four digits ever name files of an album.
        if (lx::data::isAlbumIdentifier(id)) ids << id;
        albums.next();
    }
    albums.first();
    return ids;
}

qint64 fileSize(const QString& path) {
    QFileInfo fi(path);
    return fi.isFile() ? fi.size() : 0;
}

// Table files of a list held open exclusively, so that no other program writes them meanwhile.
class ExclusiveHold {
public:
    // False (with the table's name) when a table cannot be opened exclusively.
    bool take(const QStringList& paths, QString* failedTable) {
        for (const QString& p : paths) {
            if (!p.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) continue;
            auto t = std::make_unique<lx::dbase::Table>();
            try {
                t->open(p, lx::dbase::OpenMode::Exclusive);
            } catch (const lx::dbase::DbError& e) {
                *failedTable = QFileInfo(p).fileName();
                release();
                return false;
            }
            held_.push_back(std::move(t));
        }
        return true;
    }
    void release() {
        for (auto& t : held_) {
            try {
                t->close();
            } catch (const lx::dbase::DbError&) {}
        }
        held_.clear();
    }
    ~ExclusiveHold() { release(); }

private:
    std::vector<std::unique_ptr<lx::dbase::Table>> held_;
};

// A log text cut to its field's `width`: the whole sentences (each ending in "!") that fit, or when
// not even the first does, its words that fit.
QString fittedLogText(const QString& text, int width) {
    if (text.size() <= width) return text;
    qsizetype end = -1;
    for (qsizetype i = 0; i < width; ++i)
        if (text[i] == u'!' && (i + 1 == text.size() || text[i + 1] == u' ')) end = i + 1;
    if (end > 0) return text.left(end);
    const qsizetype space = text.lastIndexOf(u' ', width);
    return space > 0 ? text.left(space) : text.left(width);
}

void writeLogRow(lx::data::TDataModule2& data, const QString& operation, const QString& archive, qint64 size,
                 bool protect, const QString& result) {
    lx::Table& log = *data.tbl_M_naplo;
    try {
        if (!log.active()) log.open();
        log.append();
        log.fieldByName(QStringLiteral("DAT"))
            .setAsString(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
        log.fieldByName(QStringLiteral("MUC")).setAsString(operation);
        log.fieldByName(QStringLiteral("CFALL")).setAsString(lx::enteredText(archive));  // a file name entering
        log.fieldByName(QStringLiteral("MERET")).setAsInteger(size);
        log.fieldByName(QStringLiteral("VEDELEM")).setAsBoolean(protect);
        int width = 0;
        for (const lx::dbase::FieldDef& f : log.fieldDefs())
            if (f.name.compare(QStringLiteral("EREDM"), Qt::CaseInsensitive) == 0) width = f.width;
        log.fieldByName(QStringLiteral("EREDM")).setAsString(width > 0 ? fittedLogText(result, width) : result);
        log.post();
    } catch (const lx::dbase::DbError& e) {
        log.cancel();
        box(kError, e.message() + QStringLiteral(" !!!"));
    }
}

QString zipFailureText(const lx::zip::Result& r) {
    switch (r.error) {
    case lx::zip::Error::WrongPassword: return QStringLiteral("Nincs megadva, vagy hibás a jelszó !!!");
    case lx::zip::Error::Damaged: return QStringLiteral("A tömörítvény sérült (") + r.detail + QStringLiteral(") !!!");
    case lx::zip::Error::UnsafeName:
        return QStringLiteral("A tömörítvény nem visszaállítható nevű állományt tartalmaz (") + r.detail
               + QStringLiteral(") !!!");
    case lx::zip::Error::NoSuchFile:
        return QStringLiteral("A megadott állomány nem található (") + r.detail + QStringLiteral(") !!!");
    default: return QStringLiteral("Hiba lépett fel kicsomagolás közben (") + r.detail + QStringLiteral(") !!!");
    }
}

// The refusal for an archive whose entries are all left out by a restore (folders and links), naming
// them: "… kepek/ (könyvtár), Album.DBF (hivatkozás) !!!". Empty when some entry is a file or there
// is none.
QString onlySkippedText(const QList<lx::zip::Entry>& entries) {
    constexpr int kNamed = 10;
    if (entries.isEmpty()) return {};
    QStringList named;
    for (const lx::zip::Entry& e : entries) {
        if (!e.directory && !e.symlink) return {};
        if (named.size() < kNamed)
            named << e.name + (e.directory ? QStringLiteral(" (könyvtár)") : QStringLiteral(" (hivatkozás)"));
    }
    if (entries.size() > kNamed)
        named << QStringLiteral("és további ") + QString::number(entries.size() - kNamed)
                     + QStringLiteral(" bejegyzés");
    return QStringLiteral("Nincsenek kicsomagolható állományok a tömörítvényben, csak kihagyott bejegyzések: ")
           + named.join(QStringLiteral(", ")) + QStringLiteral(" !!!");
}

// The log row's result of a restore; `error` (a table that did not open again) is told first.
QString restoreResult(int files, bool failed, const QString& error = {}) {
    const QString result = QStringLiteral("Visszaállítva ") + QString::number(files) + QStringLiteral(" állomány !");
    if (!error.isEmpty()) return error + QStringLiteral(" !!! ") + result;
    return failed ? QStringLiteral("Hiba lépett fel kicsomagolás közben !!! ") + result : result;
}

// What the user does after a swap that could not be settled, and why the program works on no data
// until then.
QString unsettledRestoreText(bool readOnly) {
    return QStringLiteral("A visszaállítás lezárásáig a program nem dolgozik az adatállományokkal, ezért most "
                          "befejeződik: ")
           + (readOnly ? QStringLiteral("ha a könyvtár már írható, ") : QString()) + QStringLiteral("indítsa újra !!!");
}

// Why a staging folder could not be made in `target`: "(<target>: a könyvtár nem írható) !!!".
QString stagingFailureText(const StagingFolder& staging) {
    return QStringLiteral("Hiba lépett fel kicsomagolás közben (") + staging.target()
           + (staging.notWritable() ? QStringLiteral(": a könyvtár nem írható") : QString()) + QStringLiteral(") !!!");
}

// A memo file of the entries whose table is not among them (a memo file restores only with its
// table); empty when there is none.
QString memoWithoutTable(const QStringList& names) {
    QSet<QString> lower;
    for (const QString& n : names) lower.insert(n.toLower());
    for (const QString& n : names)
        if (n.endsWith(QStringLiteral(".dbt"), Qt::CaseInsensitive)
            && !lower.contains(n.chopped(3).toLower() + QStringLiteral("dbf")))
            return n;
    return {};
}

// Checks the staged tables before any file is replaced: every table must open, and a catalogue table fit
// the catalogue. The album identifiers of a staged album list are put in *albums, and those whose
// staged photo table holds no photo (no record that is not deleted) in *withoutPhotos. False after
// showing why.
bool checkStagedTables(const QString& staging, const QString& target, std::optional<QStringList>* albums,
                       QSet<QString>* withoutPhotos) {
    for (const QString& name : QDir(staging).entryList(QDir::Files)) {
        if (!name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) continue;
        // A table restored without its memo file keeps the one in the data directory: it is
        // lent to the check.
        QString lent;
        const QString memo = name.chopped(3) + QStringLiteral("DBT");
        const QHash<QString, QString> inScratch = filesByLowerName(staging);
        const QHash<QString, QString> inTarget = filesByLowerName(target);
        if (!inScratch.contains(memo.toLower()) && inTarget.contains(memo.toLower())) {
            lent = QDir(staging).filePath(inTarget.value(memo.toLower()));
            QFile::copy(QDir(target).filePath(inTarget.value(memo.toLower())), lent);
        }
        lx::dbase::Table t;
        if (const lx::data::TableSchema* schema = lx::data::tableOfFile(name))
            t.setFieldsCheck(lx::data::catalogueFieldsCheck(*schema));
        try {
            t.open(QDir(staging).filePath(name), lx::dbase::OpenMode::Exclusive);
            if (name.compare(QStringLiteral("Album.dbf"), Qt::CaseInsensitive) == 0) {
                QStringList ids;
                t.walkVisible([&] {
                    const QString id = t.asString(QStringLiteral("AZONOSITO")).trimmed();
                    // Only four digits ever name files of an album.
                    if (lx::data::isAlbumIdentifier(id)) ids << id;
                });
                *albums = ids;
            }
            // "<album>_Foto.dbf": the album's photo table.
            const QString album = name.left(4);
            if (name.size() == 13 && name.mid(4).compare(QStringLiteral("_Foto.dbf"), Qt::CaseInsensitive) == 0
                && lx::data::isAlbumIdentifier(album) && t.liveRecordCount() == 0)
                withoutPhotos->insert(album);
            t.close();
            if (!lent.isEmpty()) QFile::remove(lent);
        } catch (const lx::dbase::DbError& e) {
            if (!lent.isEmpty()) QFile::remove(lent);
            box(kError,
                QStringLiteral("A tömörítvény hibás adatállományt tartalmaz (") + name + QStringLiteral(") !!!"));
            return false;
        }
    }
    return true;
}

// The pictures of one album staged for the swap, or the message that tells why they are not.
struct StagedAlbum {
    QString id;
    std::unique_ptr<StagingFolder> staging;
    int count = 0;
    QString message;  // shown after the tables' message
    lx::MsgKind kind = lx::MsgKind::Information;
};

// Lists, checks and extracts the picture archive of an album into a staging folder in its folder.
// An archive that is missing, empty, unreadable or holds nothing to extract is named in the message;
// but a missing one of an album that had no photo when it was backed up (`withoutPhotos`: the backup
// makes no archive for an album without pictures) is no fault, and no message is given.
StagedAlbum stageAlbum(const QString& path, const QString& folder, const QString& id, const QByteArray& password,
                       const lx::zip::Progress& progress, bool withoutPhotos) {
    StagedAlbum a{id, nullptr, 0, {}, lx::MsgKind::Error};
    const QString named = QFileInfo(path).fileName() + QStringLiteral(": ");
    if (!QFileInfo(path).isFile()) {
        if (!withoutPhotos)
            a.message = QStringLiteral("Nem található a nézőkép archív állomány (") + id + QStringLiteral(") !!!");
        a.kind = lx::MsgKind::Information;
        return a;
    }
    lx::zip::Result r;
    const QList<lx::zip::Entry> pictures = lx::zip::listEntries(path, &r);
    if (!r.ok()) {
        a.message = named + zipFailureText(r);
    } else if (pictures.isEmpty()) {
        a.message = QStringLiteral("Nincsenek kicsomagolható állományok a tömörítvényben (")
                    + QFileInfo(path).fileName() + QStringLiteral(") !!!");
    } else if (const QString skipped = onlySkippedText(pictures); !skipped.isEmpty()) {
        a.message = named + skipped;
    } else {
        QDir().mkpath(folder);
        auto staging = std::make_unique<StagingFolder>(folder);
        if (!staging->isValid()) {
            a.message = named + stagingFailureText(*staging);
        } else if (r = lx::zip::extractAll(path, staging->path(), password, progress); !r.ok()) {
            a.message = named + zipFailureText(r);
        } else {
            a.staging = std::move(staging);
            a.count = r.count;
            a.kind = lx::MsgKind::Information;
            a.message = QStringLiteral("Visszaállítva ") + QString::number(r.count)
                        + QStringLiteral(" nézőkép állomány !  Album: ") + id + u'.';
        }
    }
    return a;
}

}  // namespace

// ---- naming ----------------------------------------------------------------------------------------

ArchiveChoice chooseArchive(const QString& fileName) {
    ArchiveChoice c;
    const QString trimmed = fileName.trimmed();
    if (trimmed.isEmpty()) return c;
    const QString ext = QFileInfo(trimmed).suffix().trimmed();
    if (ext.isEmpty()) {
        c.name = fileName + QStringLiteral(".zip");
        c.type = QStringLiteral("ZIP állomány.");
    } else {
        c.name = fileName;
        c.type = ext.toUpper() + QStringLiteral(" állomány.");
    }
    return c;
}

QString albumArchivePath(const QString& mainArchive, const QString& albumId) {
    const QFileInfo fi(mainArchive);
    const QString ext = fi.suffix();
    const QString base = ext.isEmpty() ? fi.fileName() : fi.fileName().chopped(ext.size() + 1);
    return QDir(fi.path()).filePath(base + u'_' + albumId + (ext.isEmpty() ? QString() : u'.' + ext));
}

namespace {

// The order of the archive's names: without regard to letter case, "_" after the letters.
QString archiveOrderKey(const QString& name) {
    QString key = name.toLower();
    key.replace(u'_', QChar(0x7f));
    return key;
}

// The files of a table named by its file (or suffix) name `file`: the table, memo and index file.
QStringList tableFiles(const lx::data::TableSchema& table, const QString& file) {
    const QString stem = file.left(file.lastIndexOf(u'.'));
    QStringList files{file};
    if (table.hasBlobs()) files << stem + QStringLiteral(".DBT");
    if (!table.tags.isEmpty()) files << stem + QStringLiteral(".MDX");
    return files;
}

QStringList inArchiveOrder(QStringList names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return archiveOrderKey(a) < archiveOrderKey(b); });
    return names;
}

}  // namespace

QStringList albumFileSuffixes(const QList<lx::data::TableSchema>& tables) {
    QStringList names;
    for (const lx::data::TableSchema* t : lx::data::albumTables(tables)) names << tableFiles(*t, t->fileName);
    return inArchiveOrder(names);
}

QStringList fixedArchiveNames(const QList<lx::data::TableSchema>& tables) {
    QStringList names;
    for (const lx::data::TableSchema* t : lx::data::fixedTables(tables))
        if (!isProtectedDataFile(t->fileName)) names << tableFiles(*t, t->fileName);
    return inArchiveOrder(names);
}

bool isProtectedDataFile(const QString& name) {
    const QString base = name.section(u'.', 0, 0).toLower();
    return base == u"config" || base == u"m_naplo";
}

QStringList backupFileList(const QString& dataDir, const QStringList& albumIds,
                           const QList<lx::data::TableSchema>& tables) {
    const QHash<QString, QString> existing = filesByLowerName(dataDir);
    QStringList names;
    const QStringList suffixes = albumFileSuffixes(tables);
    for (const QString& id : albumIds)
        for (const QString& s : suffixes) names << id + s;
    names << fixedArchiveNames(tables);
    QStringList out;
    for (const QString& n : names) {
        auto it = existing.constFind(n.toLower());
        if (it != existing.constEnd()) out << QDir(dataDir).filePath(it.value());
    }
    return out;
}

QByteArray archivePassword(const QString& typed) { return lx::toCp1250Bytes(typed.trimmed()); }

// ---- closing and reopening ---------------------------------------------------------------------------

namespace {
// The fixed tables a backup or a restore closes: all but the configuration and the backup log.
QList<lx::Table*> pausedTables(const lx::data::TDataModule2& data) {
    QList<lx::Table*> r;
    for (const lx::data::TableSchema* s : lx::data::fixedTables(data.schema()))
        if (!isProtectedDataFile(s->fileName)) r << data.table(s->component);
    return r;
}
}  // namespace

DataTablesPause::DataTablesPause(lx::data::TDataModule2& data) : data_(data) {}

DataTablesPause::~DataTablesPause() {
    if (closed_) reopen();
}

void DataTablesPause::close() {
    savedAlbumNames_.clear();
    for (lx::Table* t : data_.albumTableSet()) savedAlbumNames_ << t->tableName();
    for (lx::Table* t : data_.albumTableSet()) t->close();
    for (lx::Table* t : pausedTables(data_)) t->close();
    closed_ = true;
}

QStringList DataTablesPause::reopen() {
    closed_ = false;
    if (data_.isWithdrawn()) return {};
    QStringList failures;
    for (lx::Table* t : pausedTables(data_)) {
        try {
            t->open();
        } catch (const lx::dbase::DbError& e) {
            failures << e.message();
        }
    }
    const QList<lx::Table*> album = data_.albumTableSet();
    // The detail tables follow the photo table, so it opens first.
    for (int i = 0; i < album.size(); ++i) {
        lx::Table* t = album[i];
        if (i < savedAlbumNames_.size() && !savedAlbumNames_[i].isEmpty() && !t->active()) {
            try {
                t->setTableName(savedAlbumNames_[i]);
                t->open();
            } catch (const lx::dbase::DbError& e) {
                failures << e.message();
            }
        }
    }
    for (const QString& f : failures) box(kError, f + QStringLiteral(" !!!"));
    return failures;
}

// ---- backup -----------------------------------------------------------------------------------------

namespace {

// The sentences a run adds for an archive whose kept entries the zip layer left out or protected anew:
// entries that did not open with this run's password (or without one), entries kept in the clear
// under a password run, damaged entries (named).
QString rewrittenText(const lx::zip::Result& r, const QString& archive, bool protect) {
    const QString name = QStringLiteral("A meglévő tömörítvény (") + QFileInfo(archive).fileName();
    QString text;
    if (r.rewritten)
        text = name
               + (!protect      ? QStringLiteral(") jelszóval védett bejegyzéseket tartalmazott")
                  : r.lockedOut ? QStringLiteral(") bejegyzései nem nyithatók meg ezzel a jelszóval")
                                : QStringLiteral(") védelem nélküli bejegyzéseket tartalmazott"))
               + QStringLiteral(", ezért újonnan készült !");
    if (!r.damaged.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + name
                + QStringLiteral(") sérült bejegyzései kimaradtak: ") + r.damaged.join(QStringLiteral(", "))
                + QStringLiteral(" !");
    return text;
}

QString addedText(const lx::zip::Result& r, const QString& archive, bool protect) {
    const QString added = QString::number(r.count) + QStringLiteral(" állomány tömörítve !");
    const QString anew = rewrittenText(r, archive, protect);
    return anew.isEmpty() ? added : added + u' ' + anew;
}

}  // namespace

RunOutcome runBackup(lx::data::TDataModule2& data, const RunOptions& o) {
    RunOutcome out;
    if (data.isWithdrawn()) {
        box(kError, data.withdrawnWhy());
        return out;
    }
    QByteArray password;
    if (o.protect) {
        if (o.password.trimmed().isEmpty() || o.confirmation.trimmed().isEmpty()) {
            box(kError, QStringLiteral("A jelszó és a jelszó megerősítése kötelezően megadandó !!!"));
            return out;
        }
        if (o.password != o.confirmation) {
            box(kError, QStringLiteral("A jelszó és a megerősítés nem egyezik meg !!!"));
            return out;
        }
        password = archivePassword(o.password);
    }
    const QString dataDir = data.dataDir();
    const QStringList ids = albumIds(*data.tbl_Album);
    const QStringList files = backupFileList(dataDir, ids, data.schema());

    DataTablesPause pause(data);
    pause.close();
    {
        ExclusiveHold hold;
        QString busy;
        if (!hold.take(files, &busy)) {
            box(kError, QStringLiteral("Az adatállományt (") + busy
                            + QStringLiteral(") más program használja, a mentés nem készíthető el !!!"));
            return out;
        }
        lx::zip::Result r = lx::zip::addFiles(o.archive, files, password, o.progress);
        if (!r.ok()) {
            out.failed = true;
            box(kError, QStringLiteral("Hiba lépett fel tömörítés közben !!!"));
        } else {
            out.files = r.count;
            out.totalSize += fileSize(o.archive);
            out.rewritten += r.rewritten ? 1 : 0;
            out.damaged << r.damaged;
            box(kDone, QStringLiteral("Adatállományok tömörítése megtörtént !!! ") + addedText(r, o.archive, o.protect),
                lx::MsgKind::Information);
        }
    }
    pause.reopen();

    for (const QString& id : ids) {
        const QDir folder(QDir(dataDir).filePath(id));
        QStringList pictures;
        for (const QString& n : folder.entryList(QDir::Files, QDir::Name)) pictures << folder.filePath(n);
        if (pictures.isEmpty()) continue;  // nothing to archive: no empty archive is made
        const QString path = albumArchivePath(o.archive, id);
        lx::zip::Result r = lx::zip::addFiles(path, pictures, password, o.progress);
        if (!r.ok()) {
            out.failed = true;
            box(kError, QStringLiteral("Hiba lépett fel tömörítés közben !!!"));
            continue;
        }
        out.files += r.count;
        out.totalSize += fileSize(path);
        out.rewritten += r.rewritten ? 1 : 0;
        out.damaged << r.damaged;
        box(kDone,
            id + QStringLiteral(" album nézőképeinek tömörítése megtörtént !!! ") + addedText(r, path, o.protect),
            lx::MsgKind::Information);
    }

    const QString anew = out.rewritten == 0 ? QString()
                                            : u' ' + QString::number(out.rewritten)
                                                  + QStringLiteral(" tömörítvény újonnan készült a jelszó miatt !");
    QString result = QString::number(out.files) + QStringLiteral(" állomány tömörítve !") + anew;
    // The damaged entries left out are named first: the log's text field is short.
    if (!out.damaged.isEmpty())
        result = QStringLiteral("Sérült bejegyzés kimaradt: ") + out.damaged.join(QStringLiteral(", "))
                 + QStringLiteral(" !!! ") + result;
    if (out.failed) result = QStringLiteral("Hiba lépett fel tömörítés közben !!! ") + result;
    writeLogRow(data, QStringLiteral("Mentés készítése"), o.archive, out.totalSize, o.protect, result);
    out.completed = true;
    if (!out.failed)
        box(kDone,
            QStringLiteral("Adatállományok és nézőképek tömörítése megtörtént !!! ") + QString::number(out.files)
                + QStringLiteral(" állomány tömörítve összesen ! Létrehozott archív állományok mérete összesen: ")
                + QString::number(out.totalSize) + QStringLiteral(" byte !") + anew,
            lx::MsgKind::Information);
    return out;
}

// ---- restore ----------------------------------------------------------------------------------------

RunOutcome runRestore(lx::data::TDataModule2& data, const RunOptions& o) {
    RunOutcome out;
    if (data.isWithdrawn()) {
        box(kError, data.withdrawnWhy());
        return out;
    }
    const QString dataDir = data.dataDir();
    const QByteArray password = o.protect ? archivePassword(o.password) : QByteArray();

    lx::zip::Result listed;
    const QList<lx::zip::Entry> entries = lx::zip::listEntries(o.archive, &listed);
    if (!listed.ok()) {
        box(kError, zipFailureText(listed));
        return out;
    }
    if (entries.isEmpty()) {
        box(kError, QStringLiteral("Nincsenek kicsomagolható állományok a tömörítvényben !!!"));
        return out;
    }
    QStringList targets;
    for (const lx::zip::Entry& e : entries) {
        if (e.directory || e.symlink) continue;
        if (!lx::zip::isBareName(e.name)) {
            box(kError, zipFailureText({lx::zip::Error::UnsafeName, e.name, 0, false, false, {}}));
            return out;
        }
        if (isProtectedDataFile(e.name)) {
            box(kError, QStringLiteral("A tömörítvény nem visszaállítható állományt tartalmaz (") + e.name
                            + QStringLiteral(") !!!"));
            return out;
        }
        targets << e.name;
    }
    if (const QString memo = memoWithoutTable(targets); !memo.isEmpty()) {
        box(kError, QStringLiteral("A tömörítvény a táblája nélkül tartalmazza a memófájlt (") + memo
                        + QStringLiteral("), ezért nem állítható vissza !!!"));
        return out;
    }
    if (const QString skipped = onlySkippedText(entries); !skipped.isEmpty()) {
        box(kError, skipped);
        out.failed = true;
        out.completed = true;
        writeLogRow(data, QStringLiteral("Mentés visszaállítása"), o.archive, 0, o.protect, restoreResult(0, true));
        return out;
    }

    // The albums whose pictures come back: those of the restored album list, or of the present one.
    std::optional<QStringList> ids;
    QSet<QString> withoutPhotos;
    const QStringList presentIds = albumIds(*data.tbl_Album);
    DataTablesPause pause(data);
    pause.close();
    // The tables and the pictures are staged and checked first, then swapped in under one journal.
    StagingFolder tables(dataDir);
    if (!tables.isValid()) {
        box(kError, stagingFailureText(tables));
        return out;
    }
    int tableCount = 0;
    {
        // The tables the archive replaces must not be in use by another program.
        const QHash<QString, QString> existing = filesByLowerName(dataDir);
        QStringList inUse;
        for (const QString& t : targets)
            if (existing.contains(t.toLower())) inUse << QDir(dataDir).filePath(existing.value(t.toLower()));
        ExclusiveHold hold;
        QString busy;
        if (!hold.take(inUse, &busy)) {
            box(kError, QStringLiteral("Az adatállományt (") + busy
                            + QStringLiteral(") más program használja, a visszaállítás nem végezhető el !!!"));
            return out;
        }
        hold.release();
        const lx::zip::Result r = lx::zip::extractAll(o.archive, tables.path(), password, o.progress);
        if (!r.ok()) {
            box(kError, zipFailureText(r));
            return out;
        }
        if (!checkStagedTables(tables.path(), dataDir, &ids, &withoutPhotos)) return out;
        tableCount = r.count;
    }
    std::vector<StagedAlbum> albums;
    for (const QString& id : ids.value_or(presentIds))
        albums.push_back(stageAlbum(albumArchivePath(o.archive, id), QDir(dataDir).filePath(id), id, password,
                                    o.progress, withoutPhotos.contains(id)));

    // The configuration and log tables stay open; what they still have to write (an index brought up
    // to date) is written now, so that a swap that cannot be settled leaves nothing to be written.
    for (lx::Table* t : {data.tbl_Config, data.tbl_M_naplo}) {
        if (!t->active()) continue;
        try {
            t->close();
            t->open();
        } catch (const lx::dbase::DbError& e) {
            box(kError, e.message() + QStringLiteral(" !!!"));
        }
    }
    QList<StagingFolder*> staged{&tables};
    for (StagedAlbum& a : albums)
        if (a.staging) staged << a.staging.get();
    SwapFault fault;
    const SwapOutcome swap = swapInFiles(staged, dataDir, &fault);
    if (swap == SwapOutcome::Failed) {
        box(kError, fault.pending ? swapFaultText(fault)
                                  : QStringLiteral("Hiba lépett fel kicsomagolás közben (") + fault.failed
                                        + (fault.readOnly ? QStringLiteral(": a könyvtár nem írható") : QString())
                                        + QStringLiteral(") !!!"));
        return out;
    }
    if (swap == SwapOutcome::Unsettled) {
        // A half-swapped set is neither opened nor written (not even the log table) until a start
        // settles it: the tables stay closed and the data directory is taken away from the program.
        out.failed = true;
        pause.abandon();
        box(kError, QStringLiteral("Hiba lépett fel kicsomagolás közben (") + fault.failed + QStringLiteral(") !!! ")
                        + swapFaultText(fault) + u' ' + unsettledRestoreText(fault.readOnly));
        data.withdrawData(unsettledRestoreText(fault.readOnly));
        return out;
    }
    out.files = tableCount;
    out.totalSize = fileSize(o.archive);
    // Files in place whose hidden folders and journal could not be removed: the next start removes
    // them, finishing the swap whatever is written to the files meanwhile.
    box(kDone,
        QStringLiteral("Visszaállítva ") + QString::number(tableCount) + QStringLiteral(" adatállomány !")
            + (fault.folders.isEmpty() ? QString()
                                       : QStringLiteral(" A rejtett ") + fault.folders.join(QStringLiteral(", "))
                                             + QStringLiteral(" könyvtár és a visszaállítás naplója megmaradt, a "
                                                              "program a következő indításkor törli őket !")),
        lx::MsgKind::Information);
    // A table that does not open again fails the run.
    const QStringList reopenFailures = pause.reopen();
    if (!reopenFailures.isEmpty()) out.failed = true;

    for (const StagedAlbum& a : albums) {
        if (!a.message.isEmpty()) box(a.kind == lx::MsgKind::Error ? kError : kDone, a.message, a.kind);
        if (a.kind == lx::MsgKind::Error) out.failed = true;
        if (!a.staging) continue;
        out.files += a.count;
        out.totalSize += fileSize(albumArchivePath(o.archive, a.id));
    }

    writeLogRow(data, QStringLiteral("Mentés visszaállítása"), o.archive, out.totalSize, o.protect,
                restoreResult(out.files, out.failed, reopenFailures.value(0)));
    out.completed = true;
    if (!out.failed)
        box(kDone,
            QStringLiteral("Adatállományok és nézőképek visszaállítása megtörtént !!! ") + QString::number(out.files)
                + QStringLiteral(" állomány visszaállítva összesen !"),
            lx::MsgKind::Information);
    return out;
}

}  // namespace lx::maintenance
