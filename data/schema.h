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

// The catalogue table a data file stands for, by its file name without regard to letter case: a
// fixed table by its own file name ("cimtar.dbf"), an album table by an album identifier followed
// by its suffix ("0042_Foto_kateg.DBF"). Null for any other name.
const TableSchema* tableOfFile(const QString& fileName);

// Does this table fit the catalogue: the fields a table file declares against the fields `schema`
// gives. Every field of the catalogue must be there (names without regard to letter case), of the
// same kind (text, number, logical, memo, picture; N and F are both numbers) and, when text, at
// least as wide. Numbers of another width or decimals fit (a value too wide for the field is
// refused where it is stored), and fields the catalogue does not know are left alone. Returns why
// the table does not fit, naming the first field of the catalogue's order that does not
// ("a tábla szerkezete nem megfelelő: a(z) LEIRAS mező típusa szöveg (memó helyett)"); empty when
// it fits.
QString tableFitsCatalogue(const TableSchema& schema, const QList<lx::dbase::FieldDef>& fields);
// tableFitsCatalogue for `schema` as the check a table asks when it opens (setFieldsCheck): a
// table that does not fit is refused with that text and left as it is.
lx::dbase::FieldsCheck catalogueFieldsCheck(const TableSchema& schema);

constexpr int kFixedTableCount = 37;
constexpr int kAlbumTableCount = 9;

}  // namespace lx::data
