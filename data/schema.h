#pragma once
// The catalogue's tables in one place: for each of the 46 table objects of the data module its
// component name, file name, fields (kinds and stored widths), index tags and whether it is opened
// when the data module is created. The data module and lumidex-mkdata both read this table, so a
// width or a tag is changed here and nowhere else.

#include "platform/dbase/structure.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lx::data {

enum class TableKind {
    Fixed,  // opened from the data directory when the data module is created
    Album,  // one of the nine tables bound per album (AlbumTableSet)
};

struct TableSchema {
    QString component;     // "tbl_T_Tip"; the data source is the same with "dsr_"
    QString fileName;      // fixed tables: the file name ("T_Tip.dbf"); album tables: the suffix
                           // appended to the album identifier ("_Foto.DBF")
    QString templateName;  // album tables: the template's file name in Base_tbl ("Foto.DBF")
    TableKind kind = TableKind::Fixed;
    QList<lx::dbase::FieldDef> fields;
    // Index tags with their key expressions; the first is the design-time tag (none: physical
    // order). The table layer knows no tag of the catalogue: it orders by what is given here.
    QList<lx::dbase::TagDef> tags;
    bool reference = false;  // shipped reference data (Irsz, Orsz, Nevn)
    bool scratch = false;    // the program's working rows (results, staging), never catalogue data

    QString suffix() const { return component.mid(4); }  // "T_Tip"
    QString dataSource() const { return QStringLiteral("dsr_") + suffix(); }
    QString designTag() const { return tags.isEmpty() ? QString() : tags.first().name; }
    lx::dbase::TableStructure structure() const { return {fields}; }
    bool hasBlobs() const;
};

// All 46 tables: the 37 fixed tables in the order of the data module, then the nine album tables
// in the AlbumTableSet order (photo table first).
const QList<TableSchema>& catalogTables();
// The 37 fixed tables / the nine album tables, in the orders above.
QList<const TableSchema*> fixedTables();
QList<const TableSchema*> albumTables();
// By component name ("tbl_Foto"); null when unknown.
const TableSchema* findTable(const QString& component);

constexpr int kFixedTableCount = 37;
constexpr int kAlbumTableCount = 9;

}  // namespace lx::data
