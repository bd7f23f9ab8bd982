/*
 * Builds the catalogue of the program's tables, each with its file name, fields, index tags and
 * the data the upkeep runs use. buildTables puts it together from small helpers, catalogTables
 * keeps the single copy, and the lookups walk that copy and hand out pointers into it. Order
 * counts: the album tables come last, photo table first, and the photo journals address them by
 * that position. tableFitsCatalogue holds the fields of a real file against an entry, and
 * catalogueFieldsCheck wraps it as a callback for code that opens tables.
 */
#include "data/schema.h"
#include "data/albumwalk.h"
#include "data/names.h"

#include <algorithm>

namespace lx::data {

using lx::dbase::FieldDef;
using lx::dbase::FieldType;

namespace {

FieldDef T(const char* name, int width) { return FieldDef::text(QString::fromLatin1(name), width); }
// Without a digits argument the field is 11 digits wide, as FOTOKSZ is; short numbers give their
// own width, such as OSZTALYZ with 1.
FieldDef I(const char* name, int digits = 11) { return FieldDef::integer(QString::fromLatin1(name), digits); }
FieldDef F(const char* name) { return FieldDef::number(QString::fromLatin1(name), 20, 4); }
FieldDef L(const char* name) { return FieldDef::logical(QString::fromLatin1(name)); }
FieldDef M(const char* name) { return FieldDef::memo(QString::fromLatin1(name)); }
FieldDef P(const char* name) { return FieldDef::picture(QString::fromLatin1(name)); }

using lx::dbase::TagDef;
// A tag named after the field it orders by, and a tag with an expression of its own.
TagDef Tag(const char* field) { return TagDef(QString::fromLatin1(field), QString::fromLatin1(field)); }
// The expression may join fields: Tag("DATTIME", "DAT+TIME") over widths 10 and 5 gives a key of
// 15 characters under a name that no field bears.
TagDef Tag(const char* name, const char* expression) {
    return TagDef(QString::fromLatin1(name), QString::fromLatin1(expression));
}

// Widths of text fields whose entry windows fix none, and of the look-up keys. A field that takes
// the value of another table's key has the key's width.
constexpr int kCodeWidth = 30;      // code-table values (types, themes, modes, event/address types)
constexpr int kMakerWidth = 30;     // GYARTO of the equipment and program tables (rename accepts 30)
constexpr int kTypeNameWidth = 30;  // NEV of the equipment and program tables
// Photo, detail and staging tables all take their CIM from this constant, so the linked fields
// stay equally wide. Raising it, or another text width here, makes tableFitsCatalogue refuse
// existing files whose field is narrower; lowering it does not.
constexpr int kTitleWidth = 60;     // photo title CIM, link of the detail tables
constexpr int kPathWidth = 254;     // EFHELY / EFNEV: folder and file name of the source photo, the
                                    // widest text field, since Linux paths easily pass 65 characters

QList<FieldDef> equipment(const QList<FieldDef>& own) {
    // GYARTOPNEV has room for maker and type name at full width, 30 + 30 = 60, and grows with
    // either constant. The table's own fields go between this common head and the closing LEIRAS
    // and FOTO.
    QList<FieldDef> f{T("GYARTO", kMakerWidth), T("NEV", kTypeNameWidth),
                      T("GYARTOPNEV", kMakerWidth + kTypeNameWidth)};
    f += own;
    f += {M("LEIRAS"), P("FOTO")};
    return f;
}

QList<FieldDef> addressFields() {
    // Shared by Cimtar and Cimtar_Tmp, so a change here keeps the address table and its scratch
    // copy alike.
    return {T("NEV", 40),   T("TIP", kCodeWidth), T("IRSZ", 4), T("TELEP", 40), T("UTCA", 25),
            T("HAZSZ", 10), T("TEL", 15),         T("FAX", 15), T("EMAIL", 30), T("WWW", 40),
            T("EA", 20),    T("EB", 20),          T("EC", 20),  M("LEIRAS")};
}

QList<FieldDef> photoFields() {
    // Several widths are tied to other places. TIP and TEMA are as wide as their code tables'
    // fields, KAMERA and OPTIKA as the NEV of the equipment tables, not the 60 of GYARTOPNEV, and
    // ESEMENY as MEGNEV of T_Esem. FOTOAZ holds the seven digits that isPhotoFileId asks for, and
    // SZTMP the single 'X' of the mark filter.
    return {
        T("CIM", kTitleWidth),
        T("TIP", kCodeWidth),
        T("TEMA", kCodeWidth),
        T("ESEMENY", 30),
        I("OSZTALYZ", 1),
        I("AR", 7),
        I("NYOMTVA", 7),
        T("KESZITETT", 30),
        T("KDATTIME", 20),
        T("TAROLDAT", 10),
        T("ALTEA", 30),
        T("ALTEB", 30),
        M("ALTLEIR"),
        T("KAMERA", kTypeNameWidth),
        T("OPTIKA", kTypeNameWidth),
        T("HWEA", 30),
        T("HWEB", 30),
        M("HWLEIR"),
        T("FOKTAV", 20),
        T("ZARIDO", 20),
        T("REKESZ", 15),
        T("EXPKOMP", 15),
        T("VAKUMOD", 25),
        T("FEGYENS", 25),
        T("SZATUR", 20),
        T("KONTR", 20),
        T("ELESSEG", 20),
        T("SZINTER", 20),
        T("FOTOZMOD", 25),
        T("FENYMMOD", 25),
        T("ISO", 15),
        T("FOKUSZM", 25),
        L("MAKRO"),
        L("SOROZAT"),
        T("ORIENTAC", 20),
        I("SZELESS", 6),
        I("MAGASS", 6),
        I("EXSZELESS", 6),
        I("EXMAGASS", 6),
        T("FIEA", 30),
        T("FIEB", 30),
        T("GPSSZELR", 10),
        T("GPSSZ", 40),
        T("GPSHR", 10),
        T("GPSH", 40),
        T("GPSMR", 10),
        T("GPSM", 25),
        T("GPSI", 20),
        T("IPTCVAR", 40),
        T("IPTCSUBL", 45),
        T("IPTCALLAM", 40),
        T("IPTCORSZ", 40),
        T("IPTCORSZK", 10),
        T("SZPREA", 30),
        T("SZPREB", 30),
        M("SZPRLEIR"),
        T("MUGYNSEG", 40),
        T("MUEA", 30),
        T("MUEB", 30),
        M("MULEIR"),
        T("EFNEV", kPathWidth),
        T("EFHELY", kPathWidth),
        T("EFDNEV", 40),
        T("EFDT", 25),
        T("FOTOAZ", 7),
        I("EFMERET"),
        T("THKEP", 13),
        T("PRKEP", 7),
        T("SZTMP", 1),
    };
}

// One definition yields two tables, the album's and its staging twin; buildTables puts CIM in
// front of the fields for both, so it must not be listed here.
struct DetailDef {
    // Table and file names are formed from it: "kszo" gives tbl_Foto_kszo with _Foto_kszo.DBF, and
    // tbl_Foto_kszo_tmp with Foto_kszo_tmp.DBF.
    const char* name;        // "eexifiptc"
    QList<FieldDef> fields;  // besides CIM
    const char* title;       // its name in the re-index run, and the article before it
    const char* article;
};

// The eight detail tables in the AlbumTableSet order.
QList<DetailDef> detailDefs() {
    // The position here becomes the table's index in albumTables(), one higher because the photo
    // table is 0. Moving an entry, or putting a new one between others, would make a journal left
    // in an album folder point at the wrong table. A new name must also go into stagingOrder in
    // buildTables, or it gets no staging twin.
    return {
        {"eexifiptc", {T("AZON", 60), T("ERTEK", 254)}, "Egyéb exif / iptc", "az"},
        {"hatter", {T("HATTER", 35)}, "Háttér", "a"},
        {"hvilleszk",
         {T("NEV", kTypeNameWidth), T("EA", 25), T("EB", 25), T("EC", 25), T("ED", 25)},
         "Használt világítási eszköz",
         "a"},
        {"kateg", {T("KAT", 40)}, "Kategória", "a"},
        {"kszo", {T("KSZO", 40)}, "Keresőszó", "a"},
        {"szerkmuv", {T("PRG", kTypeNameWidth), T("MUV", 35)}, "Szerkesztési művelet", "a"},
        {"szuro", {T("SZURO", kCodeWidth)}, "Használt szűrő", "a"},
        {"modell", {T("MODELL", 40), T("EGYEB", 25)}, "Modell", "a"},
    };
}

TableSchema fixed(const char* suffix, const char* file, QList<FieldDef> fields, QList<TagDef> tags) {
    TableSchema s;
    // Only the component name is derived, "T_Tip" giving "tbl_T_Tip". The file name is passed on
    // its own because the two can differ, as with Hinaplo and Hinapl.DBF.
    s.component = QStringLiteral("tbl_") + QString::fromLatin1(suffix);
    s.fileName = QString::fromLatin1(file);
    s.kind = TableKind::Fixed;
    s.fields = std::move(fields);
    s.tags = std::move(tags);
    return s;
}

TableSchema scratch(TableSchema s) {
    // Only the flag changes; the kind stays as it was, so a scratch table made with fixed() is
    // still listed by fixedTables.
    s.scratch = true;
    return s;
}

TableSchema codeTable(const char* suffix, const char* file, const char* field) {
    // The single field is also the only tag, so the table can be read in the order of its values.
    // Its name need not follow the table's: T_Ctip holds CIMTTIP.
    return fixed(suffix, file, {T(field, kCodeWidth)}, {Tag(field)});
}

// How the upkeep runs name a table (TableUpkeep): a master table, another table with a name, one
// of the "Egyéb adattáblák"; each with its step in the re-index run.
TableUpkeep master(const char* name, const char* article, int step) {
    TableUpkeep u;
    // These texts need UTF-8, unlike the field names: letters such as the "ő" and "ű" of "Szűrő"
    // do not exist in Latin-1.
    u.name = QString::fromUtf8(name);
    u.article = QString::fromUtf8(article);
    u.master = true;
    u.reindexStep = step;
    return u;
}
TableUpkeep named(const char* name, const char* article, int step) {
    TableUpkeep u = master(name, article, step);
    u.master = false;
    return u;
}
TableUpkeep other(int step) {
    // Name and article stay unset; such a table brings only its step.
    TableUpkeep u;
    u.reindexStep = step;
    return u;
}
// ... with its box in the purge and undelete windows; the count's caption is the box's and a colon
// unless given.
TableUpkeep box(TableUpkeep u, int number, const char* caption, const char* label = nullptr) {
    u.purgeBox = number;
    u.purgeCaption = QString::fromUtf8(caption);
    // "Kamera" becomes "Kamera:" by itself. A label that is given replaces the whole text, so it
    // must bring its own colon, as "Szerkesztő progr.:" does.
    u.purgeLabel = label ? QString::fromUtf8(label) : u.purgeCaption + u':';
    return u;
}

QList<TableSchema> buildTables() {
    // Shared by the six equipment tables, which all get both fields from equipment().
    const QList<TagDef> equipmentTags{Tag("GYARTOPNEV"), Tag("NEV")};
    const QList<TagDef> cimTag{Tag("CIM")};
    QList<TableSchema> t;

    t << codeTable("T_Tip", "T_Tip.dbf", "TIP");
    // last() is the table appended just before, so each upkeep line must stay right behind its own
    // table. Step and box are separate numberings, and neither follows the order of this list:
    // over the fixed tables the steps 1 to 37 each occur once, and over the whole catalogue so do
    // the boxes 1 to 23. A new table needs a number still free in each numbering it takes part in.
    t.last().upkeep = box(master("Típus", "a", 17), 1, "Típus");
    t << codeTable("T_Tema", "T_Tema.dbf", "TEMA");
    t.last().upkeep = box(master("Téma", "a", 16), 2, "Téma");
    // GYARTOPTIP is only an index key here, GYARTO and TIP joined to 30 + 30 = 60 characters; no
    // field stores it, unlike GYARTOPNEV in the equipment tables.
    t << fixed("T_Szuro", "T_Szuro.dbf", {T("GYARTO", kMakerWidth), T("TIP", kCodeWidth), F("ATMERO")},
               {Tag("GYARTOPTIP", "GYARTO+TIP")});
    t.last().upkeep = box(master("Szűrő", "a", 15), 10, "Szűrő");
    t << codeTable("T_Vakuzmod", "T_Vakuzmod.dbf", "VAKUZMOD");
    t.last().upkeep = box(master("Vakuzási mód", "a", 18), 11, "Vakuzási mód");
    t << codeTable("T_Szinter", "T_Szinter.dbf", "SZINTER");
    t.last().upkeep = box(master("Színtér", "a", 13), 12, "Színtér");
    t << codeTable("T_Fenykepmod", "T_Fenykepmod.dbf", "FENYKEPMOD");
    // The re-index name and the box caption are separate texts and may differ, as "Fotózási mód"
    // and "Fényképezési mód" do here.
    t.last().upkeep = box(master("Fotózási mód", "a", 5), 13, "Fényképezési mód");
    t << codeTable("T_Fenymermod", "T_Fenymermod.dbf", "FENYMERMOD");
    t.last().upkeep = box(master("Fénymérési mód", "a", 6), 14, "Fénymérési mód");
    t << codeTable("T_Fokuszmod", "T_Fokuszmod.dbf", "FOKUSZMOD");
    t.last().upkeep = box(master("Fókuszmód", "a", 7), 15, "Fókusz mód");
    t << codeTable("T_Esem_tip", "T_Esem_tip.dbf", "ESEMTIP");
    // No box() around it, so this master table gets a re-index step but no box number or caption.
    t.last().upkeep = master("Esemény típus", "az", 4);
    // GYARTONEVV is a stored field wide enough for maker, name and version together: 30 + 30 + 15
    // = 75.
    t << fixed("T_Szprogr", "T_Szprogr.DBF",
               {T("GYARTO", kMakerWidth), T("NEV", kTypeNameWidth), T("VERZIO", 15),
                T("GYARTONEVV", kMakerWidth + kTypeNameWidth + 15)},
               {Tag("GYARTONEVV"), Tag("NEV")});
    t.last().upkeep = box(master("Szerkesztő program", "a", 14), 16, "Szerkesztő program", "Szerkesztő progr.:");
    // Each name put into uniqueKeys, here and below, is both a field and a tag of its table. They
    // are plain texts, so a renamed field has to be followed up in all three places.
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTONEVV")};
    t << codeTable("T_Ctip", "T_Ctip.dbf", "CIMTTIP");
    t.last().upkeep = box(master("Címtár típus", "a", 1), 20, "Címtár típusok");

    // Only the camera's own fields are listed; maker, name, description and picture come from
    // equipment(), as for the five equipment tables after it.
    t << fixed("T_Kamera", "T_Kamera.DBF",
               equipment({F("PIXELSZAM"),
                          T("SZENZORTIP", 15),
                          T("SZENZMERET", 20),
                          F("ZOOM"),
                          F("DIGITZOOM"),
                          F("LCDCOL"),
                          I("LCDPIXELSZ", 7),
                          T("STABILIZ", 20),
                          T("MKARTYAFA", 10),
                          T("MKARTYAFB", 10),
                          I("VAKUKSZ", 3),
                          I("ISOMIN", 6),
                          I("ISOMAX", 6),
                          T("MANFOKUSZ", 15),
                          T("AUTOFOKUSZ", 20),
                          I("FOKUSZPSZ", 2),
                          T("MAKRO", 20),
                          I("SZUROMERET", 3),
                          T("KERESOTIP", 20),
                          T("KERESOLEF", 15),
                          T("FEHEREGYS", 25),
                          L("FEHERESFH"),
                          T("REKESZTART", 25),
                          T("ZARSEBTART", 25),
                          T("KVAKUPAP", 25),
                          T("VAKUOPCIOK", 30),
                          T("EXPCOMP", 25),
                          T("FENYMERES", 30),
                          L("REKESZELOV"),
                          L("ZARSEBELOV"),
                          F("SOROZFSZ"),
                          T("VIDEOFELV", 35),
                          T("TAVKIOLDO", 20),
                          T("ALLVANYMEN", 15),
                          T("ONKIOLDO", 20),
                          F("BELSOMEM"),
                          T("BURKANYAG", 25),
                          L("RAW"),
                          T("AKKUTIP", 25),
                          L("VIDEOKIM"),
                          L("USB"),
                          T("MERET", 25),
                          F("SULY")}),
               equipmentTags);
    t.last().upkeep = box(master("Kamera", "a", 8), 4, "Kamera");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};
    t << fixed(
        "T_Optika", "T_Optika.dbf",
        equipment({T("GYUJTOTAV", 25), T("KOMPATIB", 35), T("FELEP", 35), I("SZUROMERET", 3), T("APERTURAT", 15),
                   T("MINFOKTAV", 10), T("NAGYITAS", 10), T("LATOSZOG", 40), I("HOSSZ", 4), I("ATMERO", 4), F("SULY")}),
        equipmentTags);
    t.last().upkeep = box(master("Optika", "az", 10), 5, "Optika");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};
    t << fixed("T_Rvaku", "T_Rvaku.dbf",
               equipment({T("KOMPATIB", 25), T("CSATLAKOZO", 30), I("KULCSSZAM", 3), T("LATOSZOG", 25), L("TAVOLSAGM"),
                          T("FENYMERES", 30), T("TTLRENDSZ", 25), T("DONTHETO", 25), T("FORGATHATO", 25),
                          T("ZOOMTART", 30), T("UJRATIDO", 20), T("TAPELL", 35), T("MERET", 25), F("SULY")}),
               equipmentTags);
    t.last().upkeep = box(master("Rendszervaku", "a", 11), 6, "Rendszervaku");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};
    t << fixed("T_Svaku", "T_Svaku.dbf",
               equipment({F("TELJES"), T("TELJATFOG", 20), T("TELJSZAB", 25), T("TELJFOKOZ", 25), T("VILLIDO", 25),
                          T("UJRATIDO", 25), T("SZINHOFOK", 15), T("BEALLIZZO", 25), T("BEALLIZZOF", 30), F("SULY"),
                          F("HOSSZ"), F("SZELESS"), L("VNELKSZINK"), L("VNELKTAVIR"), T("SZINKRMOD", 30),
                          T("KIJELZES", 35), T("HUTES", 35), T("TARTOZCSAT", 35)}),
               equipmentTags);
    t.last().upkeep = box(master("Stúdió vaku", "a", 12), 7, "Stúdió vaku");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};
    t << fixed("T_Mufenyl", "T_Mufenyl.dbf",
               equipment({T("TELJESITM", 20), L("SZABALYOZH"), T("SZINHOMERS", 20), T("IZZOTIP", 20),
                          T("IZZOELETT", 20), T("IZZOFOGL", 20), L("IZZOVEDOBU"), T("TARTOZCSAT", 25), F("HOSSZ"),
                          F("ATMERO"), F("SULY"), T("HUTES", 30)}),
               equipmentTags);
    t.last().upkeep = box(master("Műfénylámpa", "a", 9), 8, "Műfénylámpa");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};
    t << fixed("T_Egyebvil", "T_Egyebvil.dbf",
               equipment({T("EGYEBA", 25), T("EGYEBB", 25), T("EGYEBC", 25), T("EGYEBD", 25)}), equipmentTags);
    t.last().upkeep =
        box(master("Egyéb világítási eszköz", "az", 2), 9, "Egyéb világítási eszk.", "Egyéb világítási e.:");
    t.last().upkeep.uniqueKeys = {QStringLiteral("GYARTOPNEV")};

    t << fixed("T_Esem", "T_Esem.dbf",
               {T("MEGNEV", 30), T("TIP", kCodeWidth), T("DAT", 10), T("TIMETOL", 5), T("TIMEIG", 5), M("LEIR")},
               {Tag("MEGNEV")});
    t.last().upkeep = box(master("Esemény", "az", 3), 3, "Esemény");
    t.last().upkeep.uniqueKeys = {QStringLiteral("MEGNEV")};
    t << fixed("Cimtar", "Cimtar.DBF", addressFields(), {Tag("NEV")});
    t.last().upkeep = box(named("Címtár", "a", 19), 19, "Címtár adatok");
    t.last().upkeep.uniqueKeys = {QStringLiteral("NEV")};
    // Has no tags, so there is no index order to read it by, yet it still has a step in the
    // re-index run.
    t << scratch(fixed("Cimtar_Tmp", "Cimtar_Tmp.DBF", addressFields(), {}));
    t.last().upkeep = other(26);

    TableSchema irsz =
        fixed("Irsz", "Irsz.DBF", {T("IRSZ", 4), T("TELEP", 40), T("TELK", 5)}, {Tag("IRSZ"), Tag("TELEP")});
    // The builders have no argument for this flag, so the entry is completed in a variable before
    // it is appended; Orsz and Nevnap are done the same way.
    irsz.reference = true;
    irsz.upkeep = box(named("Irányító szám", "az", 22), 22, "Irányítószám adatok", "Ir. szám adatok:");
    t << irsz;
    TableSchema orsz =
        fixed("Orsz", "Orsz.dbf", {T("JEL", 5), T("MEGNEV", 60), T("KOD", 3)}, {Tag("MEGNEV"), Tag("KOD")});
    orsz.reference = true;
    orsz.upkeep = box(named("Ország", "az", 23), 21, "Ország adatok");
    t << orsz;
    // DATTIME puts rows with the same DAT in the order of TIME; this works because both parts are
    // text of fixed width.
    t << fixed("Hinaplo", "Hinapl.DBF", {T("DAT", 10), T("TIME", 5), T("SZOV", 50), M("LEIR"), L("OK")},
               {Tag("DATTIME", "DAT+TIME"), Tag("SZOV")});
    t.last().upkeep = box(named("Határidő napló", "a", 24), 23, "Határidő napló");
    TableSchema nevn = fixed("Nevnap", "Nevn.DBF", {T("DAT", 5), T("NEV", 60), T("LEIR", 120)}, {Tag("DAT")});
    nevn.reference = true;
    nevn.upkeep = named("Névnap", "a", 25);
    t << nevn;

    // AZONOSITO is the four-character identifier that also stands at the front of the album's
    // table file names, and the photo journals look the row up by it to set FOTOKSZ.
    t << fixed("Album", "Album.dbf", {T("NEV", 25), T("LHDAT", 10), T("AZONOSITO", 4), M("LEIRAS"), I("FOTOKSZ")},
               {Tag("NEV"), Tag("AZONOSITO")});
    t.last().upkeep = box(named("Album", "az", 20), 17, "Album");
    t.last().upkeep.uniqueKeys = {QStringLiteral("NEV"), QStringLiteral("AZONOSITO")};
    t << fixed("Config", "Config.DBF", {T("A", 20), T("B", 254)}, {Tag("A")});
    t.last().upkeep = other(35);
    t << fixed("M_naplo", "M_naplo.DBF",
               {T("DAT", 30), T("MUC", 30), T("CFALL", 254), I("MERET"), L("VEDELEM"), T("EREDM", 80)}, {Tag("DAT")});
    t.last().upkeep = named("Mentési napló", "a", 21);
    t << scratch(fixed("Stat_tmp", "Stat_tmp.DBF", {T("SZOV", 100), I("NA"), I("TAR")}, {Tag("SZOV")}));
    // The count jumps from 35 and 36 back to 27 below: steps 27 to 34 are kept for the staging
    // tables, and Tmp closes the run with 37.
    t.last().upkeep = other(36);
    t << scratch(fixed("Tmp", "Tmp.DBF", {T("CARA", 20)}, {Tag("CARA")}));
    t.last().upkeep = other(37);

    // Staging twins of the eight detail tables, in the order of the data module and of the re-index
    // run (steps 27-34).
    const char* stagingOrder[] = {"eexifiptc", "hatter", "hvilleszk", "kateg", "kszo", "szerkmuv", "szuro", "modell"};
    const QList<DetailDef> details = detailDefs();
    // Eight names use up steps 27 to 34. A ninth would get 35, which Config has, so the steps of
    // Config, Stat_tmp and Tmp must move up with any addition.
    int step = 27;
    for (const char* name : stagingOrder) {
        for (const DetailDef& d : details) {
            // The outer list fixes the order and this search finds the definition. A name without
            // a definition adds no table and uses no step; "hatter", second in the list, gets step
            // 28.
            if (qstrcmp(d.name, name) != 0) continue;
            const QString n = QString::fromLatin1(name);
            TableSchema s;
            s.component = QStringLiteral("tbl_Foto_%1_tmp").arg(n);
            s.fileName = QStringLiteral("Foto_%1_tmp.DBF").arg(n);
            s.fields = QList<FieldDef>{T("CIM", kTitleWidth)} + d.fields;
            s.tags = cimTag;
            s.scratch = true;
            s.upkeep = other(step++);
            t << s;
        }
    }

    // The AlbumTableSet, photo table first.
    TableSchema foto;
    foto.component = lx::names::tbl_Foto;
    // For an album table this is only the end of the file name: tableOfFile expects the album
    // identifier in front, as in "0012_Foto.DBF". The template has a whole name of its own,
    // without the leading underscore.
    foto.fileName = QStringLiteral("_Foto.DBF");
    foto.templateName = QStringLiteral("Foto.DBF");
    foto.kind = TableKind::Album;
    foto.fields = photoFields();
    foto.tags = {Tag("CIM"), Tag("TIP"), Tag("TEMA"), Tag("ESEMENY")};
    foto.upkeep = box(named("Fotó", "a", 0), 18, "Fotó");  // the box of every album table
    foto.upkeep.uniqueKeys = {QStringLiteral("CIM")};
    t << foto;
    // Follows the order of detailDefs, not stagingOrder, so behind the photo table at 0
    // "eexifiptc" gets index 1 and "modell" index 8 in albumTables().
    for (const DetailDef& d : details) {
        const QString n = QString::fromLatin1(d.name);
        TableSchema s;
        s.component = QStringLiteral("tbl_Foto_%1").arg(n);
        s.fileName = QStringLiteral("_Foto_%1.DBF").arg(n);
        s.templateName = QStringLiteral("Foto_%1.dbf").arg(n);
        s.kind = TableKind::Album;
        s.fields = QList<FieldDef>{T("CIM", kTitleWidth)} + d.fields;
        s.tags = cimTag;
        // Step 0 lies outside the numbered run, and there is no box either, since the photo
        // table's box 18 stands for all album tables.
        s.upkeep = named(d.title, d.article, 0);
        t << s;
    }
    return t;
}

// The kind of value a field holds, as the catalogue compares them: N and F are both numbers.
QString kindOf(FieldType type) {
    switch (type) {
    case FieldType::Char: return QStringLiteral("szöveg");
    case FieldType::Numeric:
    case FieldType::Float: return QStringLiteral("szám");
    case FieldType::Logical: return QStringLiteral("logikai");
    case FieldType::Memo: return QStringLiteral("memó");
    case FieldType::Picture: return QStringLiteral("kép");
    }
    // A type without a case gives an empty text, which matches none of the kinds above.
    return QString();
}

}  // namespace

bool TableSchema::hasBlobs() const {
    for (const FieldDef& f : fields)
        if (f.isBlob()) return true;
    return false;
}

const QList<TableSchema>& catalogTables() {
    // Built at the first call and never changed afterwards, so pointers into it stay valid until
    // the program ends.
    static const QList<TableSchema> tables = buildTables();
    return tables;
}

// The pointers lead into the list passed in, which must outlive the result and must not be changed
// while they are in use.
QList<const TableSchema*> fixedTables(const QList<TableSchema>& tables) {
    QList<const TableSchema*> r;
    for (const TableSchema& s : tables)
        if (s.kind == TableKind::Fixed) r << &s;
    return r;
}

// Keeps the order of the list, which the photo journals rely on; the lifetime rule of fixedTables
// holds here too.
QList<const TableSchema*> albumTables(const QList<TableSchema>& tables) {
    QList<const TableSchema*> r;
    for (const TableSchema& s : tables)
        if (s.kind == TableKind::Album) r << &s;
    return r;
}

// The name must match exactly, case included, with its "tbl_" prefix. An unknown one gives null,
// so callers that do not test the result must pass a name from the catalogue.
const TableSchema* findTable(const QString& component) {
    for (const TableSchema& s : catalogTables())
        if (s.component == component) return &s;
    return nullptr;
}

const TableSchema* tableOfFile(const QString& fileName) {
    // A fixed table must match by its whole name, an album table by its ending, with the rest
    // being an album identifier. "0012_Foto_kszo.dbf" does not end in "_Foto.DBF" but does end in
    // "_Foto_kszo.DBF", which leaves "0012" to be tested. Case is ignored, so ".dbf" and ".DBF"
    // are the same.
    for (const TableSchema& s : catalogTables()) {
        if (s.kind == TableKind::Fixed) {
            if (fileName.compare(s.fileName, Qt::CaseInsensitive) == 0) return &s;
        } else if (fileName.endsWith(s.fileName, Qt::CaseInsensitive)
                   && isAlbumIdentifier(fileName.chopped(s.fileName.size()))) {
            return &s;
        }
    }
    return nullptr;
}

QString tableFitsCatalogue(const TableSchema& schema, const QList<FieldDef>& fields) {
    const QString prefix = QStringLiteral("a tábla szerkezete nem megfelelő: ");
    // Returns the first mismatch in catalogue order, or an empty text when the table fits. Only
    // the wanted fields are looked up, so extra fields in the file and a different field order do
    // no harm.
    for (const FieldDef& want : schema.fields) {
        const auto have = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
            return f.name.compare(want.name, Qt::CaseInsensitive) == 0;
        });
        if (have == fields.end()) return prefix + QStringLiteral("hiányzik a(z) %1 mező").arg(want.name);
        // Compares kinds, not types, so a number stored as N where the catalogue has F still fits.
        if (kindOf(have->type) != kindOf(want.type))
            return prefix
                   + QStringLiteral("a(z) %1 mező típusa %2 (%3 helyett)")
                         .arg(want.name, kindOf(have->type), kindOf(want.type));
        // Only a text field that is too narrow is refused, since it would cut values. For CIM with
        // 60 wanted, a width of 50 gives "a(z) CIM mező szélessége 50 (60 helyett)", while 80
        // passes. Widths of number fields are not compared.
        if (want.type == FieldType::Char && have->width < want.width)
            return prefix
                   + QStringLiteral("a(z) %1 mező szélessége %2 (%3 helyett)")
                         .arg(want.name)
                         .arg(have->width)
                         .arg(want.width);
    }
    return QString();
}

lx::dbase::FieldsCheck catalogueFieldsCheck(const TableSchema& schema) {
    // Captures a copy of the schema, so the callback may outlive the object it was made from.
    return [schema](const QList<FieldDef>& fields) { return tableFitsCatalogue(schema, fields); };
}

}  // namespace lx::data
