#pragma once
// The catalogue's tables in one place: for each table object of the data module its component
// name, file name, fields (kinds and stored widths), index tags, whether it is opened when the data
// module is created, and how the upkeep runs name it. The data module, lumidex-mkdata, backup,
// restore, re-index, purge and undelete all read this table, so a table added here is made, opened,
// backed up, re-indexed and purged with the others, and a width or a tag is changed here and nowhere
// else.

#include "data/names.h"
#include "platform/dbase/structure.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lx::data {

enum class TableKind {
    Fixed,  // opened from the data directory when the data module is created
    Album,  // one of the nine tables bound per album (AlbumTableSet)
};

// How the upkeep runs name a table and where they take it. Backup and restore need nothing of it:
// they take every file of every table but the configuration's and the backup log's.
struct TableUpkeep {
    // The re-index run's lines: "<name> törzs adatainak indexelése..." for a master table,
    // "<name> adattábla adatainak indexelése..." for another, "Hiba történt <article> <name in lower
    // case> …" when it fails. Without a name the table is one of the "Egyéb adattáblák (n)", numbered
    // in the order of the run.
    QString name;     // "Címtár típus"
    QString article;  // "a" or "az", as the name asks
    bool master = false;
    // Its step in the re-index run: the fixed tables of today have steps 1-37, and every album's
    // tables run after step 20 in the order of this list; 0, a fixed table added since, runs after
    // step 37, in the order of this list.
    int reindexStep = 0;
    // Its box in the purge and undelete windows: the box's caption ("Címtár adatok"), the caption of
    // its count ("Címtár adatok:") and its number (CheckBox19 with its count Label118; 0: the next
    // after the highest). No caption: the windows do not offer the table. The photo table's box
    // stands for all nine tables of every album and comes last.
    QString purgeCaption;
    QString purgeLabel;
    int purgeBox = 0;
    // Fields no two live records share, each with a tag of its name: the undelete run leaves a
    // deleted record deleted while a live one holds its value of any of them.
    QStringList uniqueKeys;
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
    TableUpkeep upkeep;

    QString suffix() const { return component.mid(4); }  // "T_Tip"
    QString dataSource() const { return QStringLiteral("dsr_") + suffix(); }
    QString designTag() const { return tags.isEmpty() ? QString() : tags.first().name; }
    lx::dbase::TableStructure structure() const { return {fields}; }
    bool hasBlobs() const;
};

// Every table (kCatalogTableCount): the fixed tables in the order of the data module, then the nine
// album tables in the AlbumTableSet order (photo table first).
const QList<TableSchema>& catalogTables();
// The fixed tables / the nine album tables of `tables`, in the orders above.
QList<const TableSchema*> fixedTables(const QList<TableSchema>& tables = catalogTables());
QList<const TableSchema*> albumTables(const QList<TableSchema>& tables = catalogTables());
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

// The number of tables, as LX_CATALOG_TABLES (data/names.h) names them.
constexpr int kCatalogTableCount = [] {
    int n = 0;
#define LX_COUNT(name) ++n;
    LX_CATALOG_TABLES(LX_COUNT)
#undef LX_COUNT
    return n;
}();
constexpr int kAlbumTableCount = 9;
constexpr int kFixedTableCount = kCatalogTableCount - kAlbumTableCount;

}  // namespace lx::data
