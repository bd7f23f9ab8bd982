// Catalogue tables as other dBASE programs leave them: a table whose fields no longer fit the
// catalogue's is refused by the data module and left as it is; one that still fits (numbers of
// another width, fields of its own) is read and written as any other.
#include "data/datamodule.h"
#include "data/schema.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>
#include <ostream>

using lx::dbase::FieldDef;
using lx::dbase::FieldType;

namespace {

using FieldsChange = std::function<void(QList<FieldDef>&)>;

FieldsChange replaced(const char* name, const FieldDef& by) {
    return [name, by](QList<FieldDef>& fields) {
        for (FieldDef& f : fields)
            if (f.name == QLatin1String(name)) f = by;
    };
}

FieldsChange removed(const char* name) {
    return [name](QList<FieldDef>& fields) {
        fields.removeIf([name](const FieldDef& f) { return f.name == QLatin1String(name); });
    };
}

class TableFitTest : public lx::test::CatalogTest {
protected:
    // Writes `table` anew, empty, with its fields changed as another program would leave them.
    void restructure(const QString& table, const FieldsChange& change) {
        const QString path = tableFile(table);
        ASSERT_FALSE(path.isEmpty()) << table.toStdString();
        QList<FieldDef> fields;
        {
            lx::dbase::Table t;
            t.open(path);
            fields = t.fields();
        }
        change(fields);
        lx::dbase::createTable(path, {fields}, true);
    }

    // A hash of every file of `table` (table, memo, index and change files), by name.
    QMap<QString, QString> filesOf(const QString& table) const {
        const QFileInfo dbf(tableFile(table));
        QMap<QString, QString> out;
        for (const QFileInfo& fi : QDir(dbf.absolutePath()).entryInfoList(QDir::Files)) {
            if (fi.completeBaseName().compare(dbf.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
            QFile f(fi.absoluteFilePath());
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
            out.insert(fi.fileName(),
                       QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        }
        return out;
    }
};

// A table saved by LibreOffice Calc: every F(20,4) becomes N(19,4), and a picture field B(10) N(1,0).
void asCalcSavesIt(QList<FieldDef>& fields) {
    for (FieldDef& f : fields) {
        if (f.type == FieldType::Float) f = FieldDef{f.name, FieldType::Numeric, 19, 4};
        if (f.type == FieldType::Picture) f = FieldDef{f.name, FieldType::Numeric, 1, 0};
    }
}

struct Misfit {
    const char* what;
    const char* table;
    FieldsChange change;
    QList<QPair<QString, QString>> row;
    const char* message;
};

void PrintTo(const Misfit& m, std::ostream* os) { *os << m.what; }

class FixedTableMisfit : public TableFitTest, public ::testing::WithParamInterface<Misfit> {};

}  // namespace

// The data module does not start on a fixed table that no longer fits: the error names the table
// and the field, and the table's files are not touched (no index file is written for it either).
TEST_P(FixedTableMisfit, StopsTheDataModuleAndLeavesTheTableAsItIs) {
    const Misfit& c = GetParam();
    restructure(c.table, c.change);
    if (!c.row.isEmpty()) addRows(c.table, {c.row});
    const QMap<QString, QString> before = filesOf(c.table);
    try {
        data();
        ADD_FAILURE() << "the data module opened " << c.table;
    } catch (const lx::dbase::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(DataModule2, nullptr);
    EXPECT_EQ(filesOf(c.table), before);
}

INSTANTIATE_TEST_SUITE_P(
    AsOtherProgramsLeaveThem, FixedTableMisfit,
    ::testing::Values(
        // dBASE III writers keep a memo's block number in a text field of ten.
        Misfit{"memo as text",
               "Cimtar",
               replaced("LEIRAS", FieldDef::text("LEIRAS", 10)),
               {{"NEV", "Kiss Anna"}, {"LEIRAS", "2"}},
               "Cimtar: a tábla szerkezete nem megfelelő: a(z) LEIRAS mező típusa szöveg (memó helyett)"},
        Misfit{"logical as text",
               "T_Kamera",
               replaced("RAW", FieldDef::text("RAW", 1)),
               {{"NEV", "D70"}, {"RAW", "T"}},
               "T_Kamera: a tábla szerkezete nem megfelelő: a(z) RAW mező típusa szöveg (logikai helyett)"},
        Misfit{"narrower text",
               "Cimtar",
               replaced("NEV", FieldDef::text("NEV", 20)),
               {{"NEV", "Kiss Anna"}},
               "Cimtar: a tábla szerkezete nem megfelelő: a(z) NEV mező szélessége 20 (40 helyett)"},
        // The field its tags order by: the refusal names it rather than the tag.
        Misfit{"missing field",
               "Album",
               removed("NEV"),
               {},
               "Album: a tábla szerkezete nem megfelelő: hiányzik a(z) NEV mező"},
        Misfit{"number as text",
               "T_Szuro",
               replaced("ATMERO", FieldDef::text("ATMERO", 20)),
               {},
               "T_Szuro: a tábla szerkezete nem megfelelő: a(z) ATMERO mező típusa szöveg (szám helyett)"},
        // Its numbers of another width would be taken; the picture turned into a number is not.
        Misfit{"the camera table as Calc saves it",
               "T_Kamera",
               asCalcSavesIt,
               {{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"ZOOM", "3,5"}},
               "T_Kamera: a tábla szerkezete nem megfelelő: a(z) FOTO mező típusa szám (kép helyett)"}),
    [](const ::testing::TestParamInfo<Misfit>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// An album table that no longer fits fails the album switch as a missing one does: no album is
// left bound, the error names the table and the field, and the files stay as they are.
TEST_F(TableFitTest, AnAlbumTableThatNoLongerFitsFailsTheSwitch) {
    makeAlbum("0042", "Nyár", {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}}});
    makeAlbum("0007", "Ősz", {{{"CIM", "Erdő"}, {"FOTOAZ", "0000002"}}});
    restructure("0007_Foto_kateg", replaced("KAT", FieldDef::text("KAT", 20)));
    const QMap<QString, QString> before = filesOf("0007_Foto_kateg");
    ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
    {
        lx::test::ScriptedMessages msgs;
        msgs.expect(lx::MsgKind::Error,
                    "0007_Foto_kateg: a tábla szerkezete nem megfelelő: a(z) KAT mező szélessége 20 (40 helyett)");
        EXPECT_FALSE(data().SwitchAlbum("0007", "Ősz"));
    }
    for (lx::Table* t : data().albumTableSet()) EXPECT_FALSE(t->active()) << t->objectName().toStdString();
    EXPECT_TRUE(data().state().CurrentAlbumId.isEmpty());
    EXPECT_EQ(filesOf("0007_Foto_kateg"), before);
    ASSERT_TRUE(data().SwitchAlbum("0042", "Nyár"));
    EXPECT_EQ(data().tbl_Foto->fieldByName("CIM").asString(), "Tó");
}

// Numbers of another width (a spreadsheet writes F(20,4) as N(19,4)) are taken, read and written. A
// field of another program's own is kept through an edit.
TEST_F(TableFitTest, NumbersOfAnotherWidthAndFieldsOfItsOwnAreTaken) {
    restructure("T_Kamera", [](QList<FieldDef>& fields) {
        for (FieldDef& f : fields)
            if (f.type == FieldType::Float) f = FieldDef{f.name, FieldType::Numeric, 19, 4};
    });
    addRows("T_Kamera", {{{"GYARTO", "Nikon"}, {"NEV", "D70"}, {"ZOOM", "3,5"}}});
    restructure("Cimtar", [](QList<FieldDef>& fields) { fields << FieldDef::text("MEGJ", 20); });
    addRows("Cimtar", {{{"NEV", "Kiss Anna"}, {"MEGJ", "marad"}}});

    lx::Table& kamera = *data().tbl_T_Kamera;
    EXPECT_EQ(kamera.fieldByName("ZOOM").asString(), "3,5");
    kamera.edit();
    kamera.fieldByName("SULY").setAsString("0,625");
    ASSERT_TRUE(kamera.post());
    EXPECT_EQ(fileValues("T_Kamera", "SULY"), QStringList({"0,625"}));

    lx::Table& cimtar = *data().tbl_Cimtar;
    cimtar.edit();
    cimtar.fieldByName("NEV").setAsString("Kiss Anna Mária");
    ASSERT_TRUE(cimtar.post());
    EXPECT_EQ(fileValues("Cimtar", "NEV"), QStringList({"Kiss Anna Mária"}));
    EXPECT_EQ(fileValues("Cimtar", "MEGJ"), QStringList({"marad"}));
}
