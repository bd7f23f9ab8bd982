/*
 * Checks the catalogue's schema as plain data: the tests read table descriptions from lx::data and
 * compare them with one another or with fixed values, and none opens a table file itself. Some
 * walk a whole list of tables, others pick one by component name through findTable() or fieldOf().
 * The later tests fix how file names, album identifiers and tables belong together. The tests keep
 * no shared state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/album.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "platform/dbase/structure.h"

#include <QSet>

using lx::data::TableKind;
using lx::data::TableSchema;
using lx::dbase::FieldDef;
using lx::dbase::FieldType;

namespace {

// Finds a field by table and exact, case-sensitive field name. The result points into the schema's
// own list and is null when either name is unknown, so a caller that dereferences it at once
// relies on both names being there.
const FieldDef* fieldOf(const QString& component, const QString& field) {
    const TableSchema* t = lx::data::findTable(component);
    if (!t) return nullptr;
    for (const FieldDef& f : t->fields)
        if (f.name == field) return &f;
    return nullptr;
}

}  // namespace

TEST(CatalogSchema, HasTheDataModulesTablesInItsOrder) {
    // The data module declares its members from LX_CATALOG_TABLES; the schema must list the same
    // tables in the same order, or a member would be left without a file.
    QStringList declared;
// Each entry is turned into text by #n, so an entry Foto appends "tbl_Foto". The macro brings its
// own semicolon, as the list is expanded into a run of statements.
#define LX_NAME(n) declared << QStringLiteral("tbl_" #n);
    LX_CATALOG_TABLES(LX_NAME)
#undef LX_NAME
    QStringList listed;
    for (const TableSchema& s : lx::data::catalogTables()) listed << s.component;
    EXPECT_EQ(listed, declared);
    EXPECT_EQ(lx::data::fixedTables().size(), lx::data::kFixedTableCount);
    EXPECT_EQ(lx::data::albumTables().size(), lx::data::kAlbumTableCount);
    EXPECT_EQ(lx::data::albumTables().first()->component, "tbl_Foto");
}

// What the upkeep runs take from each table: no two tables share a re-index step or a box of the
// purge window, and a name carries its article.
TEST(CatalogSchema, EveryTableHasAStepAndABoxOfItsOwn) {
    QSet<int> steps, boxes;
    for (const TableSchema& s : lx::data::catalogTables()) {
        SCOPED_TRACE(s.component.toStdString());
        const lx::data::TableUpkeep& u = s.upkeep;
        // Zero stands for no step, and several tables may have it; only a non-zero step has to be
        // unique, and only a fixed table may carry one.
        if (u.reindexStep != 0) {
            EXPECT_EQ(s.kind, TableKind::Fixed);
            EXPECT_FALSE(steps.contains(u.reindexStep)) << u.reindexStep;
            steps.insert(u.reindexStep);
        }
        if (u.purgeBox != 0) {
            EXPECT_FALSE(boxes.contains(u.purgeBox)) << u.purgeBox;
            boxes.insert(u.purgeBox);
        }
        // Caption and label go together: both are set or both are empty.
        EXPECT_EQ(u.purgeCaption.isEmpty(), u.purgeLabel.isEmpty());
        if (!u.name.isEmpty()) {
            EXPECT_TRUE(u.article == "a" || u.article == "az") << u.article.toStdString();
        }
    }
}

TEST(CatalogSchema, EveryStructureIsValidAndEveryTagResolves) {
    // File names must be unique across tables, field names only within one, which is why names is
    // created anew in each round.
    QSet<QString> files;
    for (const TableSchema& s : lx::data::catalogTables()) {
        SCOPED_TRACE(s.component.toStdString());
        QSet<QString> names;
        for (const FieldDef& f : s.fields) {
            EXPECT_LE(f.name.size(), 10);
            EXPECT_FALSE(names.contains(f.name)) << "duplicate field " << f.name.toStdString();
            names.insert(f.name);
            if (f.type == FieldType::Char) {
                EXPECT_TRUE(f.width >= 1 && f.width <= 254) << f.name.toStdString();
            }
        }
        // Every tag carries its expression, made of fields of the table that an index can hold.
        for (const lx::dbase::TagDef& tag : s.tags) {
            EXPECT_FALSE(tag.expression.isEmpty()) << tag.name.toStdString();
            EXPECT_LE(tag.name.size(), 10) << tag.name.toStdString();
            // An expression may only be field names joined by plus signs: A+B is checked as A and
            // B, while a function call or a space beside the plus would match no field and fail.
            for (const QString& part : tag.expression.split(u'+')) {
                const auto f =
                    std::find_if(s.fields.begin(), s.fields.end(), [&](const FieldDef& d) { return d.name == part; });
                EXPECT_TRUE(f != s.fields.end() && !f->isBlob())
                    << tag.name.toStdString() << ": " << part.toStdString();
            }
        }
        // Lower case makes Album.dbf and ALBUM.DBF count as one file, even where the file system
        // keeps them apart.
        EXPECT_FALSE(files.contains(s.fileName.toLower())) << "file named twice";
        files.insert(s.fileName.toLower());
        // Holds in both directions: an album table must name a template, and a table of another
        // kind must not.
        EXPECT_EQ(s.kind == TableKind::Album, !s.templateName.isEmpty());
    }
}

TEST(CatalogSchema, StagingTablesAreTwinsOfTheAlbumDetailTables) {
    for (const TableSchema* album : lx::data::albumTables()) {
        if (album->component == "tbl_Foto") continue;
        const TableSchema* staging = lx::data::findTable(album->component + "_tmp");
        ASSERT_NE(staging, nullptr) << album->component.toStdString();
        // The sizes must agree before the loop indexes both lists with the same i; ASSERT ends the
        // test here if they differ.
        ASSERT_EQ(staging->fields.size(), album->fields.size());
        for (int i = 0; i < album->fields.size(); ++i) {
            // Fields are compared by position, so the same fields in another order fail too.
            // Decimals are not compared.
            EXPECT_EQ(staging->fields[i].name, album->fields[i].name);
            EXPECT_EQ(staging->fields[i].type, album->fields[i].type);
            EXPECT_EQ(staging->fields[i].width, album->fields[i].width);
        }
        EXPECT_EQ(album->fields.first().name, "CIM");
        EXPECT_EQ(album->designTag(), "CIM");
    }
}

TEST(CatalogSchema, FieldsThatHoldAnotherTablesKeyAreAsWideAsTheKey) {
    // A value chosen from a look-up list must fit the field that stores it, and a photo title
    // must fit every detail row that names it.
    const struct {
        const char* table;
        const char* field;
        const char* keyTable;
        const char* key;
    } cases[] = {
        {"tbl_Foto", "TIP", "tbl_T_Tip", "TIP"},
        {"tbl_Foto", "TEMA", "tbl_T_Tema", "TEMA"},
        {"tbl_Foto", "ESEMENY", "tbl_T_Esem", "MEGNEV"},
        {"tbl_Foto", "KAMERA", "tbl_T_Kamera", "NEV"},
        {"tbl_Foto", "OPTIKA", "tbl_T_Optika", "NEV"},
        {"tbl_Foto_szuro", "SZURO", "tbl_T_Szuro", "TIP"},
        {"tbl_Foto_szerkmuv", "PRG", "tbl_T_Szprogr", "NEV"},
        {"tbl_Foto_hvilleszk", "NEV", "tbl_T_Rvaku", "NEV"},
        {"tbl_T_Esem", "TIP", "tbl_T_Esem_tip", "ESEMTIP"},
        {"tbl_Cimtar", "TIP", "tbl_T_Ctip", "CIMTTIP"},
        {"tbl_Foto_kateg", "CIM", "tbl_Foto", "CIM"},
        {"tbl_Foto_modell", "CIM", "tbl_Foto", "CIM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const FieldDef* f = fieldOf(c.table, c.field);
        const FieldDef* k = fieldOf(c.keyTable, c.key);
        ASSERT_TRUE(f && k);
        EXPECT_GE(f->width, k->width);
    }
    // Composite keys hold their parts whole.
    const FieldDef* gyarto = fieldOf("tbl_T_Szprogr", "GYARTO");
    const FieldDef* nev = fieldOf("tbl_T_Szprogr", "NEV");
    const FieldDef* verzio = fieldOf("tbl_T_Szprogr", "VERZIO");
    // The three widths are added without room for separators: parts of 20, 30 and 10 would need at
    // least 60.
    EXPECT_GE(fieldOf("tbl_T_Szprogr", "GYARTONEVV")->width, gyarto->width + nev->width + verzio->width);
    for (const char* eq :
         {"tbl_T_Kamera", "tbl_T_Optika", "tbl_T_Rvaku", "tbl_T_Svaku", "tbl_T_Mufenyl", "tbl_T_Egyebvil"}) {
        EXPECT_GE(fieldOf(eq, "GYARTOPNEV")->width, fieldOf(eq, "GYARTO")->width + fieldOf(eq, "NEV")->width) << eq;
        EXPECT_GE(fieldOf(eq, "NEV")->width, 30) << eq;
    }
}

TEST(CatalogSchema, PhotoTableHasItsSixtyNineFields) {
    const TableSchema* foto = lx::data::findTable("tbl_Foto");
    ASSERT_NE(foto, nullptr);
    EXPECT_EQ(foto->fields.size(), 69);
    EXPECT_EQ(foto->fields.first().name, "CIM");
    EXPECT_EQ(foto->fields.first().width, 60);
    EXPECT_EQ(fieldOf("tbl_Foto", "FOTOAZ")->width, 7);
    EXPECT_EQ(fieldOf("tbl_Foto", "OSZTALYZ")->width, 1);
    EXPECT_EQ(fieldOf("tbl_Foto", "EFHELY")->width, 254);  // source folder and file name: whole Linux paths
    EXPECT_EQ(fieldOf("tbl_Foto", "EFNEV")->width, 254);
    EXPECT_EQ(fieldOf("tbl_Foto", "MAKRO")->type, FieldType::Logical);
    EXPECT_EQ(fieldOf("tbl_Foto", "ALTLEIR")->type, FieldType::Memo);
    EXPECT_EQ(fieldOf("tbl_T_Kamera", "FOTO")->type, FieldType::Picture);
    EXPECT_EQ(fieldOf("tbl_T_Kamera", "PIXELSZAM")->type, FieldType::Float);
    EXPECT_EQ(fieldOf("tbl_T_Kamera", "PIXELSZAM")->width, 20);
    // The width of a dBASE number counts the decimal point and the decimals, so 20 with 4 leaves
    // 15 places before the point, sign included.
    EXPECT_EQ(fieldOf("tbl_T_Kamera", "PIXELSZAM")->decimals, 4);
    EXPECT_EQ(fieldOf("tbl_Album", "FOTOKSZ")->width, 11);
}

// A restored file is checked against the table its name stands for: the detail tables and their
// staging twins must not be taken for one another or for the photo table.
TEST(CatalogSchema, DataFileNamesStandForTheirTables) {
    const struct {
        // The rows show the rule: case does not matter, an album's own table has a four-digit
        // prefix and an underscore, and a shorter, non-numeric or missing number before the
        // underscore gives no table. A memo file (.DBT) gives none either.
        const char* file;
        const char* component;  // "" for none
    } cases[] = {
        {"Album.dbf", "tbl_Album"},
        {"ALBUM.DBF", "tbl_Album"},
        {"Hinapl.DBF", "tbl_Hinaplo"},
        {"0042_Foto.DBF", "tbl_Foto"},
        {"0042_foto_kateg.dbf", "tbl_Foto_kateg"},
        {"Foto_kateg_tmp.DBF", "tbl_Foto_kateg_tmp"},
        {"_Foto.DBF", ""},
        {"42_Foto.DBF", ""},
        {"abcd_Foto.DBF", ""},
        {"Cimtar.DBT", ""},
        {"Config2.DBF", ""},
    };
    for (const auto& c : cases) {
        const TableSchema* s = lx::data::tableOfFile(QString::fromLatin1(c.file));
        // A null result becomes a null QString, which Qt compares as equal to the empty text in
        // the table.
        EXPECT_EQ(s ? s->component : QString(), QString::fromLatin1(c.component)) << c.file;
    }
}

TEST(AlbumFiles, NamesFollowTheAlbumIdentifier) {
    // The order counts as well as the names. Only Foto has a .DBT memo file beside its table and
    // index.
    EXPECT_EQ(
        lx::data::albumTemplateNames(),
        QStringList({"Foto.DBF", "Foto.DBT", "Foto.MDX", "Foto_eexifiptc.dbf", "Foto_eexifiptc.MDX", "Foto_hatter.dbf",
                     "Foto_hatter.MDX", "Foto_hvilleszk.dbf", "Foto_hvilleszk.MDX", "Foto_kateg.dbf", "Foto_kateg.MDX",
                     "Foto_kszo.dbf", "Foto_kszo.MDX", "Foto_szerkmuv.dbf", "Foto_szerkmuv.MDX", "Foto_szuro.dbf",
                     "Foto_szuro.MDX", "Foto_modell.dbf", "Foto_modell.MDX"}));
    EXPECT_EQ(lx::data::AlbumFolder("/d", "0042"), "/d/0042");
    EXPECT_EQ(lx::data::ThumbnailFile("/d", "0042", "0001234"), "/d/0042/0001234_s.jpg");
    EXPECT_EQ(lx::data::PreviewFile("/d", "0042", "0001234"), "/d/0042/0001234.jpg");
    // The album's tables lie beside its folder, not in it: the identifier is put before a name
    // that starts with an underscore.
    EXPECT_EQ(lx::data::albumTableFile("/d", "0042", "_Foto_kateg.DBF"), "/d/0042_Foto_kateg.DBF");
}
