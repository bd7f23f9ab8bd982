#pragma once
// Making a data directory: every fixed table of the catalogue with its structure, the album
// templates in Base_tbl and the reference tables filled from the shipped lists. Used by
// lumidex-mkdata.

#include "data/schema.h"

#include <QString>
#include <QStringList>

namespace lx::data {

struct DataDirReport {
    QStringList created;  // files made by this run, relative to the data directory
    QStringList kept;     // tables that were already there and were left untouched
};

// Creates what is missing in `dir` (made when absent) and leaves every existing table as it is
// (table names compared without regard to letter case). Each table is written in a scratch
// folder inside `dir` and moved into place when complete, so an interrupted run leaves no half
// table behind. The tables are the schema's unless a test gives a copy. Raises lx::dbase::DbError or
// std::runtime_error on failure.
DataDirReport makeDataDirectory(const QString& dir, const QList<TableSchema>& tables = catalogTables());

// A reference list as compiled into the program: header names and rows of fields.
struct ReferenceList {
    QStringList header;
    QList<QStringList> rows;
};
// "Irsz", "Orsz" or "Nevnap" (the component suffix); std::runtime_error for a malformed list.
ReferenceList referenceList(const QString& tableSuffix);
// Parses a reference list text (UTF-8, ';' separated, header line first).
ReferenceList parseReferenceList(const QString& name, const QByteArray& utf8);

}  // namespace lx::data
