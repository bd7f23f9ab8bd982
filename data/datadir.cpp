/*
 * Fills a data directory with the tables it lacks and keeps those already there. makeDataDirectory
 * lists a job for each fixed table and album template, and makeTable does the jobs whose target is
 * absent: it creates the table in a scratch folder, loads reference rows from a CSV resource where
 * asked, builds the index and then moves the files into place. An error ends the run with an
 * exception; tables already moved stay, so a later run goes on with the rest.
 */
#include "data/datadir.h"

#include "common/fileutil.h"
#include "data/album.h"
#include "data/schema.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace lx::data {

namespace {

// Maps a table suffix to its built-in list; an empty result means that the table has none, which
// referenceList turns into an error.
QString referenceResource(const QString& tableSuffix) {
    if (tableSuffix == QLatin1String("Irsz")) return QStringLiteral(":/lumidex/reference/irsz.csv");
    if (tableSuffix == QLatin1String("Orsz")) return QStringLiteral(":/lumidex/reference/orszag.csv");
    if (tableSuffix == QLatin1String("Nevnap")) return QStringLiteral(":/lumidex/reference/nevnap.csv");
    return {};
}

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

void fillReference(const QString& dbfPath, const TableSchema& schema) {
    const ReferenceList list = referenceList(schema.suffix());
    // Every header name is checked against the schema before the table is opened, so a misspelled
    // column stops the run before a single row is written.
    for (const QString& name : list.header) {
        bool known = false;
        for (const auto& f : schema.fields) known = known || f.name == name;
        if (!known)
            fail(QStringLiteral("%1: the reference list names the unknown field %2").arg(schema.fileName, name));
    }
    lx::dbase::Table table;
    table.open(dbfPath, lx::dbase::OpenMode::Exclusive, {}, false);
    for (const QStringList& row : list.rows) {
        table.append();
        // row[i] is within range because parseReferenceList rejects a row whose field count
        // differs from the header's. An empty cell is not written and leaves the field as append()
        // set it.
        for (int i = 0; i < list.header.size(); ++i)
            if (!row[i].isEmpty()) table.setString(list.header[i], row[i]);
        table.post();
    }
    table.close();
}

// Writes one table in the scratch folder and moves it to `target`.
void makeTable(const QString& scratch, const QString& target, const TableSchema& schema, bool fill) {
    const QString tmp = QDir(scratch).filePath(QFileInfo(target).fileName());
    lx::dbase::createTable(tmp, schema.structure(), false);
    // The rows go in before the table is opened with its tags below, so the index is made over a
    // table that already holds its records.
    if (fill) fillReference(tmp, schema);
    if (!schema.tags.isEmpty()) {
        // Opening with its tags and closing writes the table's production index file.
        lx::dbase::Table table;
        table.open(tmp, lx::dbase::OpenMode::Exclusive, schema.tags, false);
        table.close();
    }
    // An index file left behind by a table whose .DBF is gone belongs to no table: the new one replaces it.
    const QString stale = lx::dbase::resolveTableFiles(target).mdx;
    // This comes before the move, so the old index file is out of the way when the new one arrives
    // under the same base name.
    if (!stale.isEmpty() && !QFile::remove(stale))
        fail(QStringLiteral("cannot remove the index file %1 left without its table").arg(stale));
    lx::dbase::renameTable(tmp, target);
    // The index file is spelled ".MDX" whatever the case of the table's own extension.
    const QString mdx = lx::dbase::resolveTableFiles(target).mdx;
    const QFileInfo ti(target);
    // completeBaseName drops only the last extension: "Foto_eexifiptc.dbf" gives
    // "Foto_eexifiptc.MDX".
    const QString want = ti.absolutePath() + QLatin1Char('/') + ti.completeBaseName() + QStringLiteral(".MDX");
    if (!mdx.isEmpty() && mdx != want) QFile::rename(mdx, want);
}

QStringList filesOf(const QString& dir, const QString& dbfPath) {
    const lx::dbase::TableFiles f = lx::dbase::resolveTableFiles(dbfPath);
    QStringList r;
    // A table without memo fields or tags has no such file, so empty and missing paths are left
    // out of the report.
    for (const QString& p : {f.dbf, f.dbt, f.mdx})
        if (!p.isEmpty() && QFileInfo::exists(p)) r << QDir(dir).relativeFilePath(p);
    return r;
}

}  // namespace

// Splits the text into lines and the lines at semicolons; quotes have no special meaning, so a
// value cannot contain a semicolon. The first line that is not empty is the header, and each later
// one must have as many fields.
ReferenceList parseReferenceList(const QString& name, const QByteArray& utf8) {
    ReferenceList list;
    const QString text = QString::fromUtf8(utf8);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        // Empty parts are kept: "a;;b" gives three fields, the middle one empty.
        const QStringList fields = line.split(QLatin1Char(';'));
        if (list.header.isEmpty()) {
            list.header = fields;
            continue;
        }
        if (fields.size() != list.header.size())
            fail(QStringLiteral("%1, line %2: %3 fields where the header has %4")
                     .arg(name)
                     .arg(lineNo)
                     .arg(fields.size())
                     .arg(list.header.size()));
        list.rows << fields;
    }
    if (list.header.isEmpty()) fail(QStringLiteral("%1: no header line").arg(name));
    return list;
}

ReferenceList referenceList(const QString& tableSuffix) {
    const QString res = referenceResource(tableSuffix);
    if (res.isEmpty()) fail(QStringLiteral("no reference list for %1").arg(tableSuffix));
    QFile f(res);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("reference list %1 is missing from the program").arg(res));
    return parseReferenceList(QFileInfo(res).fileName(), f.readAll());
}

// Can be run again on a directory in use: existing tables go into the report's kept list and new
// files into created, both as paths relative to the directory.
DataDirReport makeDataDirectory(const QString& dirPath, const QList<TableSchema>& tables) {
    DataDirReport report;
    if (!QDir().mkpath(dirPath)) fail(QStringLiteral("cannot create the folder %1").arg(dirPath));
    const QString dir = QFileInfo(dirPath).absoluteFilePath();

    const QString templatesName = QString::fromLatin1(kTemplateFolder);
    // Looked up without regard to letter case, so a template folder spelled differently is used
    // instead of a second one being made beside it.
    const QString templates = lx::resolveNoCase(dir, templatesName);
    if (!QFileInfo(templates).isDir()) {
        if (QFileInfo::exists(templates)) fail(QStringLiteral("%1 exists and is not a folder").arg(templates));
        if (!QDir(dir).mkdir(QFileInfo(templates).fileName()))
            fail(QStringLiteral("cannot create the folder %1").arg(templates));
    }

    // Every table goes to its place only when complete; the scratch folder is made only when
    // something is missing, so a complete directory is not touched at all.
    std::unique_ptr<QTemporaryDir> scratch;
    auto scratchPath = [&]() {
        // Made on the first call and shared by the later jobs. QTemporaryDir deletes the folder
        // with what is left in it when the function ends, also when it ends by an exception.
        if (!scratch) {
            scratch = std::make_unique<QTemporaryDir>(QDir(dir).filePath(QStringLiteral(".mkdata-XXXXXX")));
            if (!scratch->isValid()) fail(QStringLiteral("cannot create a scratch folder in %1").arg(dir));
        }
        return scratch->path();
    };

    struct Job {
        QString target;
        const TableSchema* schema;
        bool fill;
    };
    QList<Job> jobs;
    for (const TableSchema* t : fixedTables(tables)) jobs << Job{QDir(dir).filePath(t->fileName), t, t->reference};
    // Album templates are made empty; only fixed tables can be filled, and only those whose schema
    // has the reference flag.
    for (const TableSchema* t : albumTables(tables)) jobs << Job{QDir(templates).filePath(t->templateName), t, false};

    for (const Job& job : jobs) {
        const QString folder = QFileInfo(job.target).absolutePath();
        const QString existing = lx::resolveNoCase(folder, QFileInfo(job.target).fileName());
        // Only the table's presence is tested here; its fields are not compared with the schema.
        if (lx::dbase::tableExists(existing)) {
            report.kept << QDir(dir).relativeFilePath(existing);
            continue;
        }
        makeTable(scratchPath(), job.target, *job.schema, job.fill);
        report.created << filesOf(dir, job.target);
    }
    return report;
}

}  // namespace lx::data
