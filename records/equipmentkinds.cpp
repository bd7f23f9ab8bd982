/*
 * Holds the fixed data that tells the six equipment kinds apart and answers questions about it.
 * makeKinds() fills the list once, equipmentKinds() hands it out, and the other functions search
 * it or work on one of its rows. The stored type of a field is not in the list: entryKind() gets
 * it from the schema through equipmentFieldDef(), and modifyControlName() numbers the controls by
 * that answer. equipmentFieldMessages() combines these to tie a conversion message to its window
 * and control. The order of the kinds, and of the entries within a kind, therefore carries
 * meaning.
 */
#include "records/equipmentkinds.h"

#include <stdexcept>

#include "data/schema.h"

namespace lx::records {

namespace {

// Entries: text (field, label, length), number (field, label, 0, mask, add message, modify message),
// logical (field, label).
EquipmentEntry T(const char* f, const char* l, int len) { return {f, l, len}; }
// The length stays 0 because a number entry takes its width from the mask. Give both messages as
// well: the add window shows the first for a badly typed number, and equipmentFieldMessages()
// reads a null second one as the sign that the entry is not a number.
EquipmentEntry N(const char* f, const char* l, const char* mask, const char* add, const char* modify) {
    return {f, l, 0, mask, add, modify};
}
// Mask and messages stay null, which makes equipmentFieldMessages() pass the entry over. The label
// becomes the caption of the check box itself.
EquipmentEntry L(const char* f, const char* l) { return {f, l, 0}; }

// The rows are filled by position, so a text in the wrong place still compiles. After the
// component come five windows in the order add, modify, maker, type, delete, numbered in sequence:
// the kind at index i starts at TForm(16 + 5 * i), so index 3, the studio flash, owns TForm31 to
// TForm35. equipmentKind(index) picks a row by its place, so moving a row changes what an index
// means.
QList<EquipmentKind> makeKinds() {
    QList<EquipmentKind> k;
    // The one kind that sets keepFitAfterStore. Its 45 entries fill three columns of 15 rows. The
    // number given to T sizes the entry on screen, while the count of characters the add window
    // accepts comes from the field width in the schema.
    k << EquipmentKind{
        "tbl_T_Kamera",
        "TForm16",
        "TForm17",
        "TForm18",
        "TForm19",
        "TForm20",
        "Kamera adatok felvétele:",
        "Kamera adatok módosítása:",
        "Kamera adatok törlése:",
        "Kamera adatok keresése:",
        "Már szerepel ilyen gyártójú és típusú kamera az adatbázisban !!!",
        "Kamera adat módosítás:",
        "Kamera gyártó",
        "Kamera típus",
        "Már szerepel ilyen gyártójú és nevű kamera az adatállományban !!!",
        "Már szerepel ilyen gyártójú és típusú kamera az adatállományban !!!",
        "Egyéb leírás",
        true,
        {T("GYARTO", "Gyártó", 20),
         T("NEV", "Típus", 20),
         N("PIXELSZAM", "Pixel szám", "999,9;1;_", "Hibás formátumú a Pixel szám adat !!!",
           "Hibás a pixelszám adat !!!"),
         T("SZENZORTIP", "Szenzor típus", 15),
         T("SZENZMERET", "Szenzor méret", 20),
         N("ZOOM", "Zoom", "999,9;1;_", "Hibás formátumú a Zoom adat !!!", "Hibás a zoom adat !!!"),
         N("DIGITZOOM", "Digitális zoom", "999,9;1;_", "Hibás formátumú a Digitális zoom adat !!!",
           "Hibás a digitális zoom adat !!!"),
         N("LCDCOL", "LCD mérete", "999,9;1;_", "Hibás formátumú az LCD mérete adat !!!",
           "Hibás az LCD mérete adat !!!"),
         N("LCDPIXELSZ", "LCD pixel szám", "9999999;1;_", "Hibás formátumú az LCD pixel szám adat !!!",
           "Hibás az LCD pixelszám adat !!!"),
         T("STABILIZ", "Képstabilizátor", 20),
         T("MKARTYAFA", "Memória kártya foglalat - 1", 10),
         T("MKARTYAFB", "Memória kártya foglalat - 2", 10),
         N("VAKUKSZ", "Beépített vaku k.sz.", "999;1;_", "Hibás formátumú a Beépített vaku kulcsszám adat !!!",
           "Hibás a beépített vaku kulcsszám adat !!!"),
         N("ISOMIN", "ISO min.", "999999;1;_", "Hibás formátumú az ISO min. adat !!!", "Hibás az ISO min. adat !!!"),
         N("ISOMAX", "ISO max.", "999999;1;_", "Hibás formátumú az ISO max. adat !!!", "Hibás az ISO max. adat !!!"),
         T("MANFOKUSZ", "Manuális fókusz", 15),
         T("AUTOFOKUSZ", "Autofókusz", 20),
         N("FOKUSZPSZ", "Fókuszp. sz.", "99;1;_", "Hibás formátumú a Fókuszpontok száma adat !!!",
           "Hibás a fókuszpontok száma adat !!!"),
         T("MAKRO", "Makró", 20),
         N("SZUROMERET", "Szűrő m.", "999;1;_", "Hibás formátumú a Szűrő méret adat !!!",
           "Hibás a szűrő méret adat !!!"),
         T("KERESOTIP", "Kereső típusa", 20),
         T("KERESOLEF", "Kereső lefedettsége", 15),
         T("FEHEREGYS", "Fehéregyensúly", 25),
         L("FEHERESFH", "F. egyens. finom h."),
         T("REKESZTART", "Rekesz tartomány", 25),
         T("ZARSEBTART", "Zársebesség tartomány", 25),
         T("KVAKUPAP", "Külső vakupapucs", 25),
         T("VAKUOPCIOK", "Vaku opciók", 30),
         T("EXPCOMP", "Expozíció kompenzáció", 25),
         T("FENYMERES", "Fénymérés", 30),
         L("REKESZELOV", "Rekesz előv."),
         L("ZARSEBELOV", "Zárseb. előv."),
         N("SOROZFSZ", "Sorozat felv. sz.", "999,99;1;_", "Hibás formátumú a Sorozatfelvétel száma adat !!!",
           "Hibás a sorozatfelvételek száma adat !!!"),
         T("VIDEOFELV", "Filmfelvétel", 35),
         T("TAVKIOLDO", "Távkioldó", 20),
         T("ALLVANYMEN", "Állványmenet", 15),
         T("ONKIOLDO", "Önkioldó", 20),
         N("BELSOMEM", "Belső memória", "9999999,9;1;_", "Hibás formátumú a Belső memória mérete adat !!!",
           "Hibás a belső memória mérete adat !!!"),
         T("BURKANYAG", "Burkolat anyaga", 25),
         L("RAW", "RAW form."),
         T("AKKUTIP", "Akkumulátor típusa", 25),
         L("VIDEOKIM", "Video kim."),
         L("USB", "USB kim."),
         T("MERET", "Méret", 25),
         N("SULY", "Súly", "9999,99;1;_", "Hibás formátumú a Súly adat !!!", "Hibás a súly adat !!!")}};
    // The four number entries use one text for both adding and modifying, yet both must be filled
    // in because different code reads them. LATOSZOG gives 40 characters, but entryWidth() caps
    // the drawn width at 30.
    k << EquipmentKind{
        "tbl_T_Optika",
        "TForm21",
        "TForm22",
        "TForm23",
        "TForm24",
        "TForm25",
        "Optika adatok felvétele:",
        "Optika adatok módosítása:",
        "Optika adatok törlése:",
        "Optika adatok keresése:",
        "Már szerepel ilyen gyártójú és típusú optika az adatbázisban !!!",
        "Optika adat módosítás:",
        "Optika gyártó",
        "Optika típus",
        "Már szerepel ilyen gyártójú és nevű optika az adatállományban !!!",
        "Már szerepel ilyen gyártójú és típusú optika az adatállományban !!!",
        "Leírás",
        false,
        {T("GYARTO", "Gyártó", 25), T("NEV", "Típus", 25), T("GYUJTOTAV", "Gyujtótávolság", 25),
         T("KOMPATIB", "Kompatibilitás", 35), T("FELEP", "Felépítés", 35),
         N("SZUROMERET", "Szűrő m.", "999;1;_", "Hibás a szűrő méret adat !!!", "Hibás a szűrő méret adat !!!"),
         T("APERTURAT", "Apertura tartomány", 15), T("MINFOKTAV", "Min. fókusztávolság", 10),
         T("NAGYITAS", "Nagyítás", 10), T("LATOSZOG", "Látószög", 40),
         N("HOSSZ", "Hossz", "9999;1;_", "Hibás a hossz adat !!!", "Hibás a hossz adat !!!"),
         N("ATMERO", "Átmérő", "9999;1;_", "Hibás az átmérő adat !!!", "Hibás az átmérő adat !!!"),
         N("SULY", "Súly", "9999,99;1;_", "Hibás a súly adat !!!", "Hibás a súly adat !!!")}};
    // Sixteen entries are one more than a column takes, so the layout splits them 8 and 8.
    // KOMPATIB and LATOSZOG also occur in the optics row with other lengths: a field name
    // identifies an entry only together with its kind.
    k << EquipmentKind{
        "tbl_T_Rvaku",
        "TForm26",
        "TForm27",
        "TForm28",
        "TForm29",
        "TForm30",
        "Rendszervaku adatok felvétele:",
        "Rendszervaku adatok módosítása:",
        "Rendszervaku adatok törlése:",
        "Rendszervaku adatok keresése:",
        "Már szerepel ilyen gyártójú és típusú rendszervaku az adatbázisban !!!",
        "Rendszervaku adat módosítás:",
        "Vaku gyártó",
        "Vaku típus",
        "Már szerepel ilyen gyártójú és nevű rendszervaku az adatállományban !!!",
        "Már szerepel ilyen gyártójú és típusú rendszervaku az adatállományban !!!",
        "Leírás",
        false,
        {T("GYARTO", "Gyártó", 20), T("NEV", "Típus", 20), T("KOMPATIB", "Kompatibilitás", 25),
         T("CSATLAKOZO", "Csatlakozó", 30),
         N("KULCSSZAM", "Kulcssz.", "999;1;_", "Hibás a kulcsszám adat !!!", "Hibás a kulcsszám adat !!!"),
         T("LATOSZOG", "Látószög", 25), L("TAVOLSAGM", "Távolságmérés"), T("FENYMERES", "Fénymérés", 30),
         T("TTLRENDSZ", "TTL rendszer", 25), T("DONTHETO", "Dönthető", 25), T("FORGATHATO", "Forgatható", 25),
         T("ZOOMTART", "ZOOM tartomány", 30), T("UJRATIDO", "Újratöltési idő", 20), T("TAPELL", "Tápellátás", 35),
         T("MERET", "Méret", 25), N("SULY", "Súly", "9999,99;1;_", "Hibás a súly adat !!!", "Hibás a súly adat !!!")}};
    // VNELKSZINK and VNELKTAVIR stand among the edits. With both stored as logical they become
    // DBCheckBox1 and DBCheckBox2, and SZINKRMOD after them carries on as DBEdit15, since fourteen
    // edits come before the boxes.
    k << EquipmentKind{
        "tbl_T_Svaku",
        "TForm31",
        "TForm32",
        "TForm33",
        "TForm34",
        "TForm35",
        "Stúdióvaku adatok felvétele:",
        "Stúdióvaku adatok módosítása:",
        "Stúdióvaku adatok törlése:",
        "Stúdióvaku adatok keresése:",
        "Már szerepel ilyen gyártójú és típusú stúdióvaku az adatbázisban !!!",
        "Stúdióvaku adat módosítás:",
        "Stúdióvaku gyártó",
        "Stúdióvaku típus",
        "Már szerepel ilyen gyártójú és nevű stúdióvaku az adatállományban !!!",
        "Már szerepel ilyen gyártójú és típusú stúdióvaku az adatállományban !!!",
        "Leírás",
        false,
        {T("GYARTO", "Gyártó", 20),
         T("NEV", "Típus", 20),
         N("TELJES", "Teljesítmény", "9999,9;1;_", "Hibás a teljesítmény adat !!!", "Hibás a teljesítmény adat !!!"),
         T("TELJATFOG", "Teljesítmény átfogás", 20),
         T("TELJSZAB", "Teljesítmény szabályozás", 25),
         T("TELJFOKOZ", "Teljesítmény fokozatok", 25),
         T("VILLIDO", "Villanási idő", 25),
         T("UJRATIDO", "Újratöltési idő", 25),
         T("SZINHOFOK", "Színhőmérséklet", 15),
         T("BEALLIZZO", "Beállító izzó", 25),
         T("BEALLIZZOF", "Beállító izzó foglalat", 30),
         N("SULY", "Súly", "9999,99;1;_", "Hibás a súly adat !!!", "Hibás a súly adat !!!"),
         N("HOSSZ", "Hossz", "9999,99;1;_", "Hibás a hossz adat !!!", "Hibás a hossz adat !!!"),
         N("SZELESS", "Szélesség", "9999,99;1;_", "Hibás a szélesség adat !!!", "Hibás a szélesség adat !!!"),
         L("VNELKSZINK", "Vez. nélk. szinkr."),
         L("VNELKTAVIR", "Vez. nélk. távir."),
         T("SZINKRMOD", "Szinkronizációs mód", 30),
         T("KIJELZES", "Kijelzés", 35),
         T("HUTES", "Hűtés", 35),
         T("TARTOZCSAT", "Tartozékok csatlakozása", 35)}};
    // TELJESITM is a text entry here, while the studio flash has its TELJES as a number, so this
    // one gets no mask and no number check.
    k << EquipmentKind{
        "tbl_T_Mufenyl",
        "TForm36",
        "TForm37",
        "TForm38",
        "TForm39",
        "TForm40",
        "Műfénylámpa adatok felvétele:",
        "Műfénylámpa adatok módosítása:",
        "Műfénylámpa adatok törlése:",
        "Műfénylámpa adatok keresése:",
        "Már szerepel ilyen gyártójú és típusú műfénylámpa az adatbázisban !!!",
        "Műfénylámpa adat módosítás:",
        "Műfénylámpa gyártó",
        "Műfénylámpa típus",
        "Már szerepel ilyen gyártójú és nevű műfénylámpa az adatállományban !!!",
        "Már szerepel ilyen gyártójú és típusú műfénylámpa az adatállományban !!!",
        "Leírás",
        false,
        {T("GYARTO", "Gyártó", 20), T("NEV", "Típus", 20), T("TELJESITM", "Teljesítmény", 20),
         L("SZABALYOZH", "Telj. szabályozás"), T("SZINHOMERS", "Színhőmérséklet", 20), T("IZZOTIP", "Izzó típus", 20),
         T("IZZOELETT", "Izzó élettartam", 20), T("IZZOFOGL", "Izzó foglalat", 20), L("IZZOVEDOBU", "Izzó védőbúra"),
         T("TARTOZCSAT", "Tartozék csatlakozása", 25),
         N("HOSSZ", "Hossz", "9999,99;1;_", "Hibás a hossz adat !!!", "Hibás a hossz adat !!!"),
         N("ATMERO", "Átmérő", "9999,99;1;_", "Hibás az átmérő adat !!!", "Hibás az átmérő adat !!!"),
         N("SULY", "Súly", "9999,99;1;_", "Hibás a súly adat !!!", "Hibás a súly adat !!!"), T("HUTES", "Hűtés", 30)}};
    // Six text entries and no number, so equipmentFieldMessages() yields nothing for this kind,
    // not even the navigator's row.
    k << EquipmentKind{"tbl_T_Egyebvil",
                       "TForm41",
                       "TForm42",
                       "TForm43",
                       "TForm44",
                       "TForm45",
                       "Egyéb világítási eszközök felvétele:",
                       "Egyéb világítási eszközök módosítása:",
                       "Egyéb világítási eszközök törlése:",
                       "Egyéb világítási eszköz adatok keresése:",
                       "Már szerepel ilyen gyártójú és típusú egyéb világítási eszköz az adatbázisban !!!",
                       "Egyéb világítási eszköz adat módosítás:",
                       "Egyéb világítási eszköz gyártó",
                       "Egyéb világítási eszköz típus",
                       "Már szerepel ilyen gyártójú és nevű egyéb világítási eszköz az adatállományban !!!",
                       "Már szerepel ilyen gyártójú és típusú egyéb világítási eszköz az adatállományban !!!",
                       "Leírás",
                       false,
                       {T("GYARTO", "Gyártó", 20), T("NEV", "Típus", 20), T("EGYEBA", "Egyéb - A", 25),
                        T("EGYEBB", "Egyéb - B", 25), T("EGYEBC", "Egyéb - C", 25), T("EGYEBD", "Egyéb - D", 25)}};
    return k;
}

}  // namespace

// The list is built on the first call and then lives until the program ends. That is why callers
// may keep references and pointers to a kind or its entries, as the windows do with kind_.
const QList<EquipmentKind>& equipmentKinds() {
    static const QList<EquipmentKind> kinds = makeKinds();
    return kinds;
}

// A window name belongs to at most one kind, so the first match decides. The result points into
// the static list and must not be deleted.
const EquipmentKind* equipmentKindOfWindow(const QString& window) {
    for (const EquipmentKind& k : equipmentKinds())
        for (const char* w : {k.addWindow, k.modifyWindow, k.makerWindow, k.typeWindow, k.deleteWindow})
            if (window == QLatin1String(w)) return &k;
    return nullptr;
}

// Looks the table up by its component name, such as "tbl_T_Kamera", and returns a copy of the
// field's definition. An unknown table and an unknown field end in the same exception, so a caller
// gets a usable definition or none at all.
lx::dbase::FieldDef equipmentFieldDef(const EquipmentKind& kind, const QString& field) {
    const lx::data::TableSchema* schema = lx::data::findTable(kind.table());
    if (schema)
        for (const lx::dbase::FieldDef& f : schema->fields)
            if (f.name == field) return f;
    // The names come from the program's own table above, so a miss means that table and the schema
    // disagree. It is raised as a logic error rather than returned, and the windows meet it while
    // they build their controls.
    throw std::logic_error("equipment field missing from the schema");
}

// The schema decides, not whether the row was written with T, N or L. The two must agree: a field
// stored as a number but written with T would reach the mask entry with a null mask, and an N
// whose field is stored as text would get a plain edit that ignores its mask.
EntryKind entryKind(const EquipmentKind& kind, const EquipmentEntry& entry) {
    switch (equipmentFieldDef(kind, QString::fromLatin1(entry.field)).type) {
    case lx::dbase::FieldType::Float: return EntryKind::Decimal;
    case lx::dbase::FieldType::Numeric: return EntryKind::Integer;
    case lx::dbase::FieldType::Logical: return EntryKind::Logical;
    // Any other stored type is edited as plain text.
    default: return EntryKind::Text;
    }
}

// Walks the kind's entries with two counters and stops at the wanted one. For the system flash,
// with TAVOLSAGM logical, LATOSZOG is DBEdit6, TAVOLSAGM is DBCheckBox1 and FENYMERES is DBEdit7.
// Inserting an entry renumbers those of its sort that follow.
QString modifyControlName(const EquipmentKind& kind, const EquipmentEntry& entry) {
    int edits = 0;
    int boxes = 0;
    for (const EquipmentEntry& e : kind.entries) {
        const bool box = entryKind(kind, e) == EntryKind::Logical;
        // Counted before the comparison, so the numbers start at 1.
        box ? ++boxes : ++edits;
        // The name comparison lets a copy of an entry find its place too, not just the object
        // inside the list.
        if (&e == &entry || qstrcmp(e.field, entry.field) == 0)
            return box ? QStringLiteral("DBCheckBox%1").arg(boxes) : QStringLiteral("DBEdit%1").arg(edits);
    }
    // An entry whose field the kind does not have gets an empty name.
    return {};
}

// The rows come out grouped by kind: first one per number entry in window order, then one for the
// navigator. Optics has four number entries and so gives five rows.
QList<EquipmentFieldMessage> equipmentFieldMessages() {
    QList<EquipmentFieldMessage> rows;
    for (const EquipmentKind& k : equipmentKinds()) {
        bool any = false;
        for (const EquipmentEntry& e : k.entries) {
            if (!e.modifyMessage) continue;
            // Window names are plain ASCII, but the messages hold accented Hungarian letters and
            // have to be read as UTF-8.
            rows.append(
                {QString::fromLatin1(k.modifyWindow), modifyControlName(k, e), QString::fromUtf8(e.modifyMessage)});
            any = true;
        }
        // The navigator's general message is added once per window, and only where at least one
        // entry can fail to convert.
        if (any)
            rows.append({QString::fromLatin1(k.modifyWindow), QStringLiteral("DBNavigator1"),
                         QStringLiteral("Hibás numerikus adatformátum !!!")});
    }
    return rows;
}

}  // namespace lx::records
