/*
 * Creates, renames, copies and deletes a table as a group of files: the .DBF, an optional .DBT and
 * .MDX, and the change log. The table operations first turn the caller's path into names found on
 * disk through resolveTableFiles, and work with those spellings from then on. Creating and copying
 * write the .DBF and .DBT under ".new" names first and let detail::replaceFiles put them in place,
 * so a failed write leaves the old table alone. Renaming and deleting act on the files directly,
 * and there the order of steps decides what a failure leaves behind.
 */
#include "platform/dbase/structure.h"

#include "common/fileutil.h"
#include "common/syserror.h"
#include "platform/dbase/changelog.h"
#include "platform/dbase/dbffile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lx::dbase {

namespace {

// Only a missing suffix is filled in: "CIKK" becomes "CIKK.dbf", while "CIKK.DBF" and "a.b" stay
// as they are.
QString withDbfSuffix(const QString& path) {
    QFileInfo fi(path);
    if (fi.suffix().isEmpty()) return path + QStringLiteral(".dbf");
    return path;
}

// The sibling extension spelled in the letter case of the .DBF's own extension.
QString siblingName(const QString& dbfName, const QString& lowerExt) {
    // "CIKK.DBF" with "dbt" gives "CIKK.DBT"; "cikk.dbf" and "cikk.Dbf" both give "cikk.dbt",
    // since only a fully upper-case suffix counts as upper. Inner dots survive: "a.b.dbf" gives
    // "a.b.dbt".
    const QFileInfo fi(dbfName);
    const QString suffix = fi.suffix();
    const bool upper = !suffix.isEmpty() && suffix == suffix.toUpper();
    return fi.completeBaseName() + QLatin1Char('.') + (upper ? lowerExt.toUpper() : lowerExt);
}

QString tableOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

bool structureHasBlobs(const QList<FieldDef>& fields) {
    for (const FieldDef& f : fields)
        if (f.isBlob()) return true;
    return false;
}

}  // namespace

TableFiles resolveTableFiles(const QString& dbfPath) {
    const QString path = withDbfSuffix(dbfPath);
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    TableFiles files;
    files.dbf = lx::resolveNoCase(dir, fi.fileName());
    // The sibling names follow the .DBF spelling that resolveNoCase returned, not the one the
    // caller typed.
    const QString base = QFileInfo(files.dbf).fileName();
    if (auto dbt = lx::findFileNoCase(dir, siblingName(base, QStringLiteral("dbt")))) files.dbt = *dbt;
    if (auto mdx = lx::findFileNoCase(dir, siblingName(base, QStringLiteral("mdx")))) files.mdx = *mdx;
    return files;
}

// The .DBF alone decides: a memo or index file left without one does not make a table.
bool tableExists(const QString& dbfPath) { return QFileInfo::exists(resolveTableFiles(dbfPath).dbf); }

void createTable(const QString& dbfPath, const TableStructure& structure, bool replace) {
    const QString table = tableOf(dbfPath);
    // Checked before anything on disk is touched, so a bad structure leaves an existing table as
    // it was.
    detail::validateStructure(table, structure.fields);
    // Must run before the files are looked up, so that `existing` shows the disk as this call
    // leaves it.
    detail::recoverReplacement(withDbfSuffix(dbfPath));
    const TableFiles existing = resolveTableFiles(dbfPath);
    const bool exists = QFileInfo::exists(existing.dbf);
    if (exists && !replace) throw DbError(table, QStringLiteral("a tábla már létezik"), DbCode::InvalidParam);
    if (!QFileInfo(existing.dbf).absoluteDir().exists())
        throw DbError(table, QStringLiteral("a könyvtár nem létezik: %1").arg(QFileInfo(existing.dbf).absolutePath()),
                      DbCode::NoSuchTable);
    const QString dbf = existing.dbf;
    const bool blobs = structureHasBlobs(structure.fields);
    // A memo file already there keeps its spelling, so the new one takes its place instead of
    // standing beside it under another letter case.
    const QString dbt =
        blobs ? (existing.dbt.isEmpty() ? QFileInfo(dbf).absolutePath() + QLatin1Char('/')
                                              + siblingName(QFileInfo(dbf).fileName(), QStringLiteral("dbt"))
                                        : existing.dbt)
              : QString();
    const QString newDbf = dbf + QStringLiteral(".new");
    const QString newDbt = blobs ? dbt + QStringLiteral(".new") : QString();
    // QFile buffers what it writes, so a full disk may show only at flush(); that is why its
    // result counts as much as the length written. Truncate clears a ".new" file left by an
    // earlier run.
    auto writeFile = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
            throw DbError(table, QStringLiteral("a fájl nem írható: %1 (%2)").arg(path, lx::fileErrorText(f)),
                          DbCode::IoError);
    };
    // The same token goes into both headers, so the .DBF and its .DBT carry a common mark; 0
    // stands for a table without a memo file.
    const uint32_t token = blobs ? detail::newPairToken() : 0;
    QByteArray header = detail::buildDbfHeader(structure.fields, 0, 0, detail::MemoFormat::DbaseIV, token);
    // The dBASE end-of-file byte follows the header at once, as there are no records yet.
    header.append('\x1A');
    try {
        writeFile(newDbf, header);
        if (blobs)
            writeFile(newDbt,
                      detail::buildDbtHeader(QFileInfo(dbf).completeBaseName(), 1, detail::MemoFormat::DbaseIV, token));
        // Called only when both new files are completely written; until here the old table is
        // untouched.
        detail::replaceFiles(dbf, dbt, newDbf, newDbt);
    } catch (...) {
        QFile::remove(newDbf);
        if (blobs) QFile::remove(newDbt);
        throw;
    }
    // A memo file left from an older structure without memo fields is dropped with the old table.
    if (!blobs && !existing.dbt.isEmpty()) QFile::remove(existing.dbt);
    // The old index and change log describe records that are gone, so the new table starts without
    // them.
    if (!existing.mdx.isEmpty()) QFile::remove(existing.mdx);
    QFile::remove(detail::ChangeLog::pathFor(dbf));
}

void renameTable(const QString& fromDbf, const QString& toDbf) {
    const TableFiles from = resolveTableFiles(fromDbf);
    const QString table = tableOf(from.dbf);
    if (!QFileInfo::exists(from.dbf)) throw DbError(table, QStringLiteral("a tábla nem létezik"), DbCode::NoSuchTable);
    const QString target = withDbfSuffix(toDbf);
    // A target that resolves to the source's own .DBF is let through, so a rename that changes
    // only letter case is not refused as a duplicate.
    if (tableExists(target) && resolveTableFiles(target).dbf != from.dbf)
        throw DbError(table, QStringLiteral("a cél tábla már létezik: %1").arg(target), DbCode::InvalidParam);
    const QFileInfo ti(target);
    const QString dir = ti.absolutePath();
    // An empty source means the table has no such file. QFile::rename does not overwrite, so a
    // stray file under the new name ends in a DbError instead of being lost.
    auto mv = [&](const QString& src, const QString& dst) {
        if (src.isEmpty()) return;
        if (!QFile::rename(src, dst))
            throw DbError(table, QStringLiteral("a fájl nem nevezhető át: %1").arg(src), DbCode::IoError);
    };
    // Memo and index first, the .DBF last: the table is "there" under its new name only when all is.
    const QString dbtTo =
        from.dbt.isEmpty() ? QString() : dir + QLatin1Char('/') + siblingName(ti.fileName(), QStringLiteral("dbt"));
    const QString mdxTo =
        from.mdx.isEmpty() ? QString() : dir + QLatin1Char('/') + siblingName(ti.fileName(), QStringLiteral("mdx"));
    // Stays outside the try: if this first move fails, nothing has moved and there is nothing to
    // undo.
    mv(from.dbt, dbtTo);
    try {
        mv(from.mdx, mdxTo);
        mv(from.dbf, ti.absoluteFilePath());
    } catch (...) {
        if (!from.dbt.isEmpty()) QFile::rename(dbtTo, from.dbt);
        // The index may not have moved yet. If a foreign file already stood at mdxTo, from.mdx is
        // still in place and this rename fails without harm, as it does not overwrite.
        if (!from.mdx.isEmpty() && QFileInfo::exists(mdxTo)) QFile::rename(mdxTo, from.mdx);
        throw;
    }
    // The change log serves openers of the old name only.
    QFile::remove(detail::ChangeLog::pathFor(from.dbf));
}

void copyTable(const QString& fromDbf, const QString& toDbf, bool overwrite) {
    const TableFiles from = resolveTableFiles(fromDbf);
    const QString table = tableOf(from.dbf);
    if (!QFileInfo::exists(from.dbf)) throw DbError(table, QStringLiteral("a tábla nem létezik"), DbCode::NoSuchTable);
    const QString target = withDbfSuffix(toDbf);
    const TableFiles existing = resolveTableFiles(target);
    if (QFileInfo::exists(existing.dbf) && !overwrite)
        throw DbError(table, QStringLiteral("a cél tábla már létezik: %1").arg(target), DbCode::InvalidParam);
    const QFileInfo ti(existing.dbf);
    const QString dir = ti.absolutePath();
    const QString dbtTo =
        from.dbt.isEmpty()
            ? QString()
            : (existing.dbt.isEmpty() ? dir + QLatin1Char('/') + siblingName(ti.fileName(), QStringLiteral("dbt"))
                                      : existing.dbt);
    auto cp = [&](const QString& src, const QString& dst) {
        // QFile::copy refuses an existing destination, so a leftover has to go first; a copy that
        // fails is removed again.
        QFile::remove(dst);
        if (!QFile::copy(src, dst)) {
            QFile::remove(dst);
            throw DbError(table, QStringLiteral("a fájl nem másolható: %1").arg(src), DbCode::IoError);
        }
    };
    // The old target stays whole while the copies are being made beside it.
    const QString newDbf = existing.dbf + QStringLiteral(".new");
    const QString newDbt = dbtTo.isEmpty() ? QString() : dbtTo + QStringLiteral(".new");
    cp(from.dbf, newDbf);
    if (!from.dbt.isEmpty()) cp(from.dbt, newDbt);
    detail::replaceFiles(existing.dbf, dbtTo, newDbf, newDbt);
    // The index follows once the table is in place. When the source has none, the target's old
    // index goes, since it was built over the replaced records.
    if (!from.mdx.isEmpty())
        cp(from.mdx, existing.mdx.isEmpty() ? dir + QLatin1Char('/') + siblingName(ti.fileName(), QStringLiteral("mdx"))
                                            : existing.mdx);
    else if (!existing.mdx.isEmpty())
        QFile::remove(existing.mdx);
}

QString changeLogPath(const QString& dbfPath) { return detail::ChangeLog::pathFor(dbfPath); }

void deleteTable(const QString& dbfPath) {
    const TableFiles files = resolveTableFiles(dbfPath);
    const QString table = tableOf(files.dbf);
    if (!QFileInfo::exists(files.dbf)) throw DbError(table, QStringLiteral("a tábla nem létezik"), DbCode::NoSuchTable);
    // The .DBF goes first, so that a half-done delete never leaves a table without its memo file.
    if (!QFile::remove(files.dbf)) throw DbError(table, QStringLiteral("a tábla nem törölhető"), DbCode::IoError);
    // Results are ignored from here on: without its .DBF the table no longer exists, and a
    // leftover sibling does not undo that.
    if (!files.dbt.isEmpty()) QFile::remove(files.dbt);
    if (!files.mdx.isEmpty()) QFile::remove(files.mdx);
    QFile::remove(detail::ChangeLog::pathFor(files.dbf));
}

}  // namespace lx::dbase
