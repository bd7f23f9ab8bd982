/*
 * Keeps two small text files in an album's folder from which a broken-off write over several
 * tables can be taken back or finished. Each is a run of UTF-8 lines read by position and closed
 * by END. recoverPhotoJournal looks for both and hands what it reads to undoPhotoJournal or
 * settlePhotoChangeJournal, which reach the tables through openers of their own. Record lists are
 * matched by index with albumTables(), so the catalogue's order is part of the file format. Both
 * repairs can be run again after a break, because they look at each row's state before writing and
 * remove the journal last.
 */
#include "data/photojournal.h"

#include "common/fileutil.h"
#include "data/album.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace lx::data {

namespace {

const char* const kJournalName = "felvetel.jnl";
const char* const kChangeJournalName = "modosit.jnl";

// countText and countOf are a pair: no value is written as "-", and text that is not a number
// reads back as no value.
QString countText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); }
std::optional<qint64> countOf(const QString& text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString albumTablePath(const QString& dataDir, const QString& albumId, const TableSchema& schema) {
    const QFileInfo file(albumTableFile(dataDir, albumId, schema.fileName));
    return lx::resolveNoCase(file.absolutePath(), file.fileName());
}

// The component must be in the catalogue, since findTable gives null for an unknown one.
QString fixedTablePath(const QString& dataDir, const QString& component) {
    const TableSchema* schema = findTable(component);
    return lx::resolveNoCase(dataDir, schema->fileName);
}

}  // namespace

QString photoJournalPath(const QString& dataDir, const QString& albumId) {
    return QDir(AlbumFolder(dataDir, albumId)).filePath(QString::fromLatin1(kJournalName));
}

void writePhotoJournal(const QString& dataDir, const QString& albumId, const PhotoJournal& journal) {
    QStringList lines;
    // The third line tells three cases apart: "-" when the album's row was not found, "null" when
    // it was found with an empty FOTOKSZ, otherwise the count, such as "41". The identifier and
    // the title must hold no line break, or the lines after them would shift.
    lines << journal.photoId << journal.title
          << (!journal.albumFound     ? QStringLiteral("-")
              : journal.oldPhotoCount ? QString::number(*journal.oldPhotoCount)
                                      : QStringLiteral("null"));
    QStringList counts;
    for (qint64 c : journal.recordCounts) counts << QString::number(c);
    lines << counts.join(QLatin1Char(' ')) << QStringLiteral("END");
    const QString path = photoJournalPath(dataDir, albumId);
    QSaveFile file(path);
    // A failure at any of the three steps throws before the caller's first table write; without a
    // commit QSaveFile drops its temporary file and leaves the old one as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0 || !file.commit())
        throw lx::dbase::DbError(path, QStringLiteral("A felvételi napló nem írható !!!"));
}

std::optional<PhotoJournal> readPhotoJournal(const QString& dataDir, const QString& albumId) {
    QFile file(photoJournalPath(dataDir, albumId));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A journal cut short was never followed by a write: the rename puts it into place whole.
    if (lines.size() < 5 || lines[4] != QLatin1String("END")) return std::nullopt;
    PhotoJournal j;
    j.photoId = lines[0];
    j.title = lines[1];
    j.albumFound = lines[2] != QLatin1String("-");
    bool ok = false;
    // Both "-" and "null" fail to convert and leave oldPhotoCount empty; albumFound, set above,
    // keeps the two cases apart.
    const qint64 old = lines[2].toLongLong(&ok);
    if (ok) j.oldPhotoCount = old;
    for (const QString& c : lines[3].split(QLatin1Char(' '), Qt::SkipEmptyParts)) j.recordCounts << c.toLongLong();
    return j;
}

void removePhotoJournal(const QString& dataDir, const QString& albumId) {
    QFile::remove(photoJournalPath(dataDir, albumId));
}

void undoPhotoJournal(const QString& dataDir, const QString& albumId, const PhotoJournal& journal) {
    const QList<const TableSchema*> schemas = albumTables();
    for (int i = 0; i < schemas.size() && i < journal.recordCounts.size(); ++i) {
        lx::dbase::Table t;
        t.open(albumTablePath(dataDir, albumId, *schemas[i]), lx::dbase::OpenMode::Shared, schemas[i]->tags, false);
        t.setFiltered(false);
        const qint64 total = t.physicalRecordCount();
        // New dBase records go to the end of the file, so those past the old count are the ones
        // added since: with a count of 120 and 121 records now, only record 121 is deleted.
        // Deleting just flags a record, so the numbers hold during the loop, and a second run
        // skips what is already flagged.
        for (qint64 rec = journal.recordCounts[i] + 1; rec <= total; ++rec) {
            if (t.gotoBookmark(lx::dbase::Bookmark(rec)) && !t.isDeleted()) t.deleteRecord();
        }
        t.close();
    }
    // Results are ignored here because the write may have stopped before either picture file
    // existed.
    if (isPhotoFileId(journal.photoId)) {
        QFile::remove(PreviewFile(dataDir, albumId, journal.photoId));
        QFile::remove(ThumbnailFile(dataDir, albumId, journal.photoId));
    }
    if (journal.albumFound) {
        lx::dbase::Table album;
        const TableSchema* schema = findTable(lx::names::tbl_Album);
        album.open(fixedTablePath(dataDir, lx::names::tbl_Album), lx::dbase::OpenMode::Shared, schema->tags, false);
        if (album.locate(QStringLiteral("AZONOSITO"), albumId)) {
            // Compares with the optional itself, so an empty FOTOKSZ differs from 0 and is put
            // back as null. The row is not written when it already holds the old value.
            if (album.asInteger(QStringLiteral("FOTOKSZ")) != journal.oldPhotoCount) {
                album.edit();
                if (journal.oldPhotoCount)
                    album.setInteger(QStringLiteral("FOTOKSZ"), *journal.oldPhotoCount);
                else
                    album.setNull(QStringLiteral("FOTOKSZ"));
                album.post();
            }
        }
        album.close();
    }
    removePhotoJournal(dataDir, albumId);
}

QString photoChangeJournalPath(const QString& dataDir, const QString& albumId) {
    return QDir(AlbumFolder(dataDir, albumId)).filePath(QString::fromLatin1(kChangeJournalName));
}

void writePhotoChangeJournal(const QString& dataDir, const QString& albumId, const PhotoChangeJournal& journal) {
    QStringList lines;
    // Five fixed lines come first: kind, identifier, old title, new title and the two counts, such
    // as "12 11". One line per album table follows, left empty for a table without rows to keep
    // the index: records 17, none, then 4 and 5 give "17", "" and "4 5".
    lines << (journal.kind == PhotoChangeJournal::Kind::Retitle ? QStringLiteral("RETITLE") : QStringLiteral("DELETE"))
          << journal.photoId << journal.oldTitle << journal.newTitle
          << countText(journal.oldPhotoCount) + QLatin1Char(' ') + countText(journal.newPhotoCount);
    for (const QList<qint64>& recs : journal.records) {
        QStringList nums;
        for (qint64 r : recs) nums << QString::number(r);
        lines << nums.join(QLatin1Char(' '));
    }
    lines << QStringLiteral("END");
    const QString path = photoChangeJournalPath(dataDir, albumId);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0 || !file.commit())
        throw lx::dbase::DbError(path, QStringLiteral("A módosítási napló nem írható !!!"));
}

std::optional<PhotoChangeJournal> readPhotoChangeJournal(const QString& dataDir, const QString& albumId) {
    QFile file(photoChangeJournalPath(dataDir, albumId));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The number of table lines may vary, so END is looked for in the last line; six is the five
    // fixed lines and END.
    if (lines.size() < 6 || lines.last() != QLatin1String("END")) return std::nullopt;
    PhotoChangeJournal j;
    if (lines[0] == QLatin1String("RETITLE"))
        j.kind = PhotoChangeJournal::Kind::Retitle;
    else if (lines[0] == QLatin1String("DELETE"))
        j.kind = PhotoChangeJournal::Kind::Delete;
    else
        return std::nullopt;
    j.photoId = lines[1];
    j.oldTitle = lines[2];
    j.newTitle = lines[3];
    const QStringList counts = lines[4].split(QLatin1Char(' '));
    if (counts.size() == 2) {
        j.oldPhotoCount = countOf(counts[0]);
        j.newPhotoCount = countOf(counts[1]);
    }
    for (int i = 5; i < lines.size() - 1; ++i) {
        QList<qint64> recs;
        // Splitting an empty line yields one empty part, which would turn into record 0 if it were
        // not skipped. The empty list is still added, to keep the tables aligned.
        for (const QString& n : lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts)) recs << n.toLongLong();
        j.records << recs;
    }
    return j;
}

void removePhotoChangeJournal(const QString& dataDir, const QString& albumId) {
    QFile::remove(photoChangeJournalPath(dataDir, albumId));
}

void settlePhotoChangeJournal(const QString& dataDir, const QString& albumId, const PhotoChangeJournal& journal) {
    // The two kinds go opposite ways: the old title is in the journal, so a retitle can be rolled
    // back, while removed picture files cannot be brought back, so a deletion is carried through.
    const bool retitle = journal.kind == PhotoChangeJournal::Kind::Retitle;
    const QString cim = QStringLiteral("CIM");
    const QList<const TableSchema*> schemas = albumTables();
    for (int i = 0; i < schemas.size() && i < journal.records.size(); ++i) {
        if (journal.records[i].isEmpty()) continue;
        lx::dbase::Table t;
        t.open(albumTablePath(dataDir, albumId, *schemas[i]), lx::dbase::OpenMode::Shared, schemas[i]->tags, false);
        t.setFiltered(false);
        for (qint64 rec : journal.records[i]) {
            // A record that is already deleted needs nothing more, whether a deletion got that far
            // or the row went later.
            if (!t.gotoBookmark(lx::dbase::Bookmark(rec)) || t.isDeleted()) continue;
            if (!retitle) {
                t.deleteRecord();
            } else if (t.asString(cim).trimmed() != journal.oldTitle.trimmed()) {
                t.edit();
                t.setString(cim, journal.oldTitle);
                t.post();
            }
        }
        t.close();
    }
    if (!retitle) {
        if (isPhotoFileId(journal.photoId)) {
            QFile::remove(PreviewFile(dataDir, albumId, journal.photoId.trimmed()));
            QFile::remove(ThumbnailFile(dataDir, albumId, journal.photoId.trimmed()));
        }
        if (journal.oldPhotoCount && journal.newPhotoCount) {
            lx::dbase::Table album;
            const TableSchema* schema = findTable(lx::names::tbl_Album);
            album.open(fixedTablePath(dataDir, lx::names::tbl_Album), lx::dbase::OpenMode::Shared, schema->tags, false);
            // The new count is set, not subtracted: with "12 11" a row at 12 becomes 11, and one
            // already at 11 is left alone, so a repeated run does not count the photo twice.
            if (album.locate(QStringLiteral("AZONOSITO"), albumId)
                && album.asInteger(QStringLiteral("FOTOKSZ")) == journal.oldPhotoCount) {
                album.edit();
                album.setInteger(QStringLiteral("FOTOKSZ"), *journal.newPhotoCount);
                album.post();
            }
            album.close();
        }
    }
    removePhotoChangeJournal(dataDir, albumId);
}

bool recoverPhotoJournal(const QString& dataDir, const QString& albumId) {
    bool found = false;
    const QString path = photoJournalPath(dataDir, albumId);
    // Existence is tested apart from reading, so that a journal that cannot be read also counts as
    // found and is cleared away.
    if (QFileInfo::exists(path)) {
        found = true;
        if (const std::optional<PhotoJournal> j = readPhotoJournal(dataDir, albumId)) {
            undoPhotoJournal(dataDir, albumId, *j);
        } else {
            // There is nothing to undo from it, and if left it would turn up at each later bind.
            QFile::remove(path);
        }
    }
    const QString changePath = photoChangeJournalPath(dataDir, albumId);
    if (QFileInfo::exists(changePath)) {
        found = true;
        if (const std::optional<PhotoChangeJournal> j = readPhotoChangeJournal(dataDir, albumId)) {
            settlePhotoChangeJournal(dataDir, albumId, *j);
        } else {
            QFile::remove(changePath);
        }
    }
    return found;
}

}  // namespace lx::data
