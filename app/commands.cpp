/*
 * Builds the program's command table: a flat list whose rows are headings, separators, windows to
 * open, reports to preview or functions to run, placed in the menu by a path such as
 * "Keresés>Törzsadatok>Kamera". Small builder functions make the rows, makeCommands strings them
 * together menu by menu, and commands() keeps the result for the life of the program. Toolbar
 * buttons are not rows of their own: button() marks an existing row, and toolbarLayout() gives the
 * order of the button names. The two lookups return pointers into the kept list, or null.
 */
#include "app/commands.h"
#include "data/names.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace lx::app {

namespace {
using lx::forms::Guard;
using lx::forms::Guards;
using lx::forms::RecordsUse;

// The guards of commands on the photos of the current album. The first value is wrapped in Guards
// so that | is the flag set's own operator. Rows that have to work on an album without photos,
// such as the one that adds the first, take CurrentAlbum alone.
constexpr Guards kPhotos = Guards(Guard::CurrentAlbum) | Guard::Records;

// A heading for other rows. Only path and hint are given, the rest keeps the defaults of Command.
// In makeCommands a heading stands ahead of the rows whose paths begin with it, so a parent is
// known before its children when the list is read from the front.
Command sub(const char* path, const char* hint) { return Command{path, hint}; }
// A separator has no caption, so its path is that of the menu it stands in, the same text as the
// heading's. Its place among the entries comes from its place in the list alone: moving a sep()
// call moves the separator.
Command sep(const char* parent) {
    Command c{parent, nullptr};
    c.kind = CommandKind::Separator;
    return c;
}
// The general builder for windows; rec, photos and report go through it, so a change here reaches
// them too. Without guards the row asks for nothing, which suits windows where the first record is
// entered. The table is stored even if the guards do not include Records; run() differs in that.
Command open(const char* path, const char* hint, const char* window, Guards guards = {}, const char* table = nullptr,
             RecordsUse use = RecordsUse::Any) {
    Command c{path, hint, CommandKind::Open, window};
    c.guards = guards;
    c.table = table;
    c.use = use;
    return c;
}
// A window that needs records in `table`.
Command rec(const char* path, const char* hint, const char* window, const char* table, RecordsUse use) {
    // `use` has no default here, so the caller must say what the records are wanted for. Rows on
    // tbl_T_Kamera, for example, share guard and table but carry Modify, Delete, Export, Search,
    // Overview or Distribution.
    return open(path, hint, window, Guard::Records, table, use);
}
// A window of the current album's photos.
Command photos(const char* path, const char* hint, const char* window) {
    // `use` stays at Any whatever the window does: the photo export carries Any, while the exports
    // built with rec() carry Export.
    return open(path, hint, window, kPhotos, lx::names::tbl_Foto);
}
// The layout name, such as "QuickReport95", fills the slot where open() puts a window name, and
// the kind alone tells the two apart. That is why the kind is changed after open() has set it. The
// default use is Listing; the photo reports pass Any, in line with photos().
Command report(const char* path, const char* hint, const char* layout, Guards guards, const char* table,
               RecordsUse use = RecordsUse::Listing) {
    Command c = open(path, hint, layout, guards, table, use);
    c.kind = CommandKind::Preview;
    return c;
}
// Puts the table name in one of two places. With Guard::Records it goes to `table`, the one that
// must hold records; for EmptyTable it goes to `target`, the one to be emptied. Emptying "Címtár
// adatok" passes no guards, so `table` is null and `target` is tbl_Cimtar. Deleting all photos
// passes kPhotos, so `table` is tbl_Foto and `target` is left alone.
Command run(const char* path, const char* hint, CommandFn fn, Guards guards = {}, const char* table = nullptr) {
    Command c{path, hint, CommandKind::Run};
    c.fn = fn;
    c.guards = guards;
    c.table = guards.testFlag(Guard::Records) ? table : nullptr;
    if (fn == CommandFn::EmptyTable) c.target = table;
    return c;
}
// Takes the row by value and returns it changed, so it can be wrapped around another builder, as
// in button(named(run(...), ...), ...). Menu entry and toolbar button are thus one Command, with
// the same guards and target. The hint holds two texts parted by '|', a short title and a
// sentence.
Command button(Command c, const char* name, const char* caption, const char* hint) {
    c.button = name;
    c.buttonCaption = caption;
    c.buttonHint = hint;
    return c;
}
// The name is independent of the path and the button, so a changed caption does not touch it.
// Three rows have one: Slidora1, Segtsg1 and Frissts1.
Command named(Command c, const char* name) {
    c.name = name;
    return c;
}

// Joins a parent path and a caption.
struct Paths {
    // Owns the joined texts. Each sits behind its own unique_ptr, so when the vector grows only
    // pointers move and the characters handed out earlier stay put. Nothing is removed, which lets
    // rows keep bare pointers.
    std::vector<std::unique_ptr<QByteArray>> store;
    // "Keresés" and "Ország" give "Keresés>Ország". Each call stores a new text, even for a pair
    // joined before, so using this for repeated lookups would make the store grow without end.
    const char* operator()(const char* parent, const char* caption) {
        store.push_back(std::make_unique<QByteArray>(QByteArray(parent) + '>' + caption));
        return store.back()->constData();
    }
};
// The one shared store. It is created on the first call, which comes from within makeCommands
// while the list in commands() is still being built. Its construction therefore ends first and its
// destruction comes after the list's, so the texts outlive the rows that point to them. A local
// Paths in makeCommands would leave the rows with dangling pointers.
Paths& joined() {
    static Paths p;
    return p;
}

// One equipment or event kind of "Adatbázis karbantartás": add, modify, delete, empty the table.
struct MaintainedKind {
    const char* path;
    const char* hint;
    const char* table;
    // Hint and window come in pairs, except for emptying, which runs a function and has only a
    // hint. The struct is filled by position and its members have one type, so a hint and a window
    // swapped in a call would still compile.
    const char *addHint, *addWindow, *modifyHint, *modifyWindow, *deleteHint, *deleteWindow, *emptyHint;
};

// Appends six rows: heading, add, modify, delete, separator and emptying. Add has no guards,
// because the first item has to be entered while the table is empty; modify and delete ask for
// records. Emptying has none either, so the table name reaches that row only as its target.
void addMaintained(QList<Command>& c, const MaintainedKind& k) {
    auto& j = joined();
    c << sub(k.path, k.hint) << open(j(k.path, "Felvétel"), k.addHint, k.addWindow)
      << rec(j(k.path, "Módosítás"), k.modifyHint, k.modifyWindow, k.table, RecordsUse::Modify)
      << rec(j(k.path, "Törlés"), k.deleteHint, k.deleteWindow, k.table, RecordsUse::Delete) << sep(k.path)
      << run(j(k.path, "Összes adat törlése"), k.emptyHint, CommandFn::EmptyTable, {}, k.table);
}

// One kind of "Listázás": the two overviews and the list report.
struct ListedKind {
    const char* path;
    const char* hint;
    const char* table;
    const char *normalHint, *normalWindow;
    // The caption is a member because it is part of the path and differs between kinds:
    // Műfénylámpa has two spaces before the dash, the others use `tabular`. Paths are compared
    // character by character, so a lookup needs the spelling of the row.
    const char *tableCaption, *tableHint, *tableWindow;
    const char *listHint, *listReport;
};

// Appends five rows in a fixed order: heading, normal overview, tabular overview, separator, list
// report. makeCommands finds the album rows by their offset in this order, so a row added or moved
// here means new offsets there.
void addListed(QList<Command>& c, const ListedKind& k) {
    auto& j = joined();
    c << sub(k.path, k.hint)
      << rec(j(k.path, "Áttekintés - Normál"), k.normalHint, k.normalWindow, k.table, RecordsUse::Overview)
      << rec(j(k.path, k.tableCaption), k.tableHint, k.tableWindow, k.table, RecordsUse::Overview) << sep(k.path)
      << report(j(k.path, "Listázás"), k.listHint, k.listReport, Guard::Records, k.table);
}

// Called once, from commands(). The order of the statements is part of the data, since separators
// are placed by it. A caption is part of its row's path, so rewording one also changes the key by
// which commandByPath finds the row.
QList<Command> makeCommands() {
    QList<Command> c;
    const auto R = RecordsUse::Any;

    // ---- Adatbázis karbantartás ----
    c << sub("Adatbázis karbantartás", "Adatok karbantartása !")
      << sub("Adatbázis karbantartás>Törzsadatok", "Törzsadatok karbantartása !")
      << open("Adatbázis karbantartás>Törzsadatok>Típus", "Típus törzs karbantartása !", lx::names::TForm3)
      << open("Adatbázis karbantartás>Törzsadatok>Téma", "Téma törzs karbantartása !", lx::names::TForm4);
    const char* master = "Adatbázis karbantartás>Törzsadatok";
    // Braces fill MaintainedKind in the order of its members: path, hint, table, then hint and
    // window for add, modify and delete, and last the emptying hint. For Esemény the windows are
    // TForm11, TForm13 and TForm15.
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Esemény", "Esemény adatok karbantartása !",
                      lx::names::tbl_T_Esem, "Esemény felvétele !", lx::names::TForm11, "Esemény módosítása !",
                      lx::names::TForm13, "Esemény törlése !", lx::names::TForm15, "Összes esemény törlése !"});
    c << sep(master);
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Kamera", "Kamera adatok karbantartása !",
                      lx::names::tbl_T_Kamera, "Kamera adatok felvétele !", lx::names::TForm16,
                      "Kamera adatok módosítása !", lx::names::TForm17, "Kamera adatok törlése !", lx::names::TForm20,
                      "Összes kamera adat törlése !"});
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Optika", "Optika adatok karbantartása !",
                      lx::names::tbl_T_Optika, "Optika adatok felvétele !", lx::names::TForm21,
                      "Optika adatok módosítása !", lx::names::TForm22, "Optika adatok törlése !", lx::names::TForm25,
                      "Összes optika adat törlése !"});
    // Flash units have one level more here: this heading holds only the headings of the two kinds.
    // The export, search and list menus lack that level, so the same equipment is at
    // "Keresés>Törzsadatok>Rendszervaku" there, without "Vaku" in the path.
    c << sub("Adatbázis karbantartás>Törzsadatok>Vaku", "Vaku adatok karbantartása !");
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Vaku>Rendszervaku", "Rendszervaku adatok karbantartása !",
                      lx::names::tbl_T_Rvaku, "Rendszervaku adatok felvétele !", lx::names::TForm26,
                      "Rendszervaku adatok módosítása !", lx::names::TForm27, "Rendszervaku adatok törlése !",
                      lx::names::TForm30, "Összes rendszervaku adat törlése !"});
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Vaku>Stúdióvaku", "Stúdióvaku adatok karbantartása !",
                      lx::names::tbl_T_Svaku, "Stúdióvaku adatok felvétele !", lx::names::TForm31,
                      "Stúdióvaku adatok módosítása !", lx::names::TForm32, "Stúdióvaku adatok törlése !",
                      lx::names::TForm35, "Összes stúdióvaku adat törlése !"});
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Műfénylámpa", "Műfénylámpa adatok karbantartása !",
                      lx::names::tbl_T_Mufenyl, "Műfénylámpa adatok felvétele !", lx::names::TForm36,
                      "Műfénylámpa adatok módosítása !", lx::names::TForm37, "Műfénylámpa adatok törlése !",
                      lx::names::TForm40, "Összes műfénylámpa adat törlése !"});
    addMaintained(c, {"Adatbázis karbantartás>Törzsadatok>Egyéb világítás",
                      "Egyéb világítási eszközök adatainak karbantartása !", lx::names::tbl_T_Egyebvil,
                      "Egyéb világítási eszköz adatok felvétele !", lx::names::TForm41,
                      "Egyéb világítási eszköz adatok módosítása !", lx::names::TForm42,
                      "Egyéb világítási eszköz adatok törlése !", lx::names::TForm45,
                      "Összes egyéb világítási eszköz adat törlése !"});
    // These lists have one window each for their upkeep, opened without guards, so the row does
    // not stand in the way while the table is still empty.
    c << sep(master)
      << open("Adatbázis karbantartás>Törzsadatok>Szűrő", "Szűrő törzs karbantartása !", lx::names::TForm5)
      << sep(master)
      << open("Adatbázis karbantartás>Törzsadatok>Vakuzási mód", "Vakuzási mód törzs karbantartása !",
              lx::names::TForm6)
      << open("Adatbázis karbantartás>Törzsadatok>Színtér", "Színtér törzs karbantartása !", lx::names::TForm7)
      << open("Adatbázis karbantartás>Törzsadatok>Fényképezési mód", "Fényképezési mód törzs karbantartása !",
              lx::names::TForm8)
      << open("Adatbázis karbantartás>Törzsadatok>Fénymérési mód", "Fénymérési mód törzs karbantartása !",
              lx::names::TForm9)
      << open("Adatbázis karbantartás>Törzsadatok>Fókusz mód", "Fókusz mód törzs karbantartása !", lx::names::TForm10)
      << sep(master)
      << open("Adatbázis karbantartás>Törzsadatok>Szerkesztő program", "Szerkesztő program törzs karbantartása !",
              lx::names::TForm46);
    // The guards follow the order in which a new database is filled. Creating an album asks for
    // nothing; modifying, deleting or choosing one needs a record in tbl_Album; adding photos,
    // singly or in a group, needs a current album; the remaining photo commands need photos in it
    // as well. The address rows repeat the pattern of addMaintained, written out by hand.
    c << sep("Adatbázis karbantartás") << sub("Adatbázis karbantartás>Album adatok", "Album adatok karbantartása !")
      << button(open("Adatbázis karbantartás>Album adatok>Létrehozás", "Album létrehozása !", lx::names::TForm47),
                "SpeedButton1", "", "Album létrehozása|Új album létrehozása !")
      << rec("Adatbázis karbantartás>Album adatok>Módosítás", "Album adatok módosítása !", lx::names::TForm48,
             lx::names::tbl_Album, R)
      << rec("Adatbázis karbantartás>Album adatok>Törlés", "Album adatok törlése !", lx::names::TForm50,
             lx::names::tbl_Album, R)
      << sep("Adatbázis karbantartás>Album adatok")
      << button(rec("Adatbázis karbantartás>Album adatok>Választás", "A használni kívánt album kiválasztása !",
                    lx::names::TForm51, lx::names::tbl_Album, R),
                "SpeedButton2", "", "Album választása|Album kiválasztása !")
      << sub("Adatbázis karbantartás>Fotó adatok", "Fotó adatok karbantartása !")
      << button(open("Adatbázis karbantartás>Fotó adatok>Felvétel", "Fotó adatok felvétele !", lx::names::TForm53,
                     Guard::CurrentAlbum),
                "SpeedButton3", "", "Fotó felvétel|Fotók felvétele !")
      << button(open("Adatbázis karbantartás>Fotó adatok>Csoportos felvétel",
                     "Több fotó adatainak csoportos felvétele !", lx::names::TForm54, Guard::CurrentAlbum),
                "SpeedButton4", "", "Csoportos fotó felvétel|Fotók csoportos felvétele !")
      << button(photos("Adatbázis karbantartás>Fotó adatok>Módosítás", "Fotó adatok módosítása !", lx::names::TForm55),
                "SpeedButton5", "", "Fotók módosítása|Fotók módosítása !")
      << photos("Adatbázis karbantartás>Fotó adatok>Fájlok helye - módosítás", "Fotó fájlok helyének módosítása !",
                lx::names::TForm59)
      << button(photos("Adatbázis karbantartás>Fotó adatok>Törlés", "Fotó adatok törlése !", lx::names::TForm58),
                "SpeedButton6", "", "Fotók törlése|Fotók törlése !")
      << sep("Adatbázis karbantartás>Fotó adatok")
      << run("Adatbázis karbantartás>Fotó adatok>Összes fotó törlése",
             "Az albumban lévő összes fotó adatainak törlése !", CommandFn::DeleteAllPhotos, kPhotos,
             lx::names::tbl_Foto)
      << sub("Adatbázis karbantartás>Címtár adatok", "Címtár adatok karbantartása !")
      << open("Adatbázis karbantartás>Címtár adatok>Felvétel", "Címtár adatok felvétele !", lx::names::TForm185)
      << rec("Adatbázis karbantartás>Címtár adatok>Módosítás", "Címtár adatok módosítása !", lx::names::TForm187,
             lx::names::tbl_Cimtar, RecordsUse::Modify)
      << rec("Adatbázis karbantartás>Címtár adatok>Törlés", "Címtár adatok törlése !", lx::names::TForm189,
             lx::names::tbl_Cimtar, RecordsUse::Delete)
      << sep("Adatbázis karbantartás>Címtár adatok")
      << run("Adatbázis karbantartás>Címtár adatok>Összes adat törlése", "Összes címtár adat törlése !",
             CommandFn::EmptyTable, {}, lx::names::tbl_Cimtar)
      << sep("Adatbázis karbantartás");
    const auto X = RecordsUse::Export;
    // Equipment, event, album and address exports ask for records in their own table only; the
    // photo export needs a current album too. The restore, purge and reindex windows further down
    // name neither guards nor a table.
    c << sub("Adatbázis karbantartás>Exportálás", "Adatok exportálása (CSV vagy TXT fájlba) !")
      << sub("Adatbázis karbantartás>Exportálás>Törzsadatok", "Törzsadatok exportálása !")
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Esemény", "Esemény adatok exportálása !",
             lx::names::TForm60, lx::names::tbl_T_Esem, X)
      << sep("Adatbázis karbantartás>Exportálás>Törzsadatok")
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Kamera", "Kamera adatok exportálása !", lx::names::TForm61,
             lx::names::tbl_T_Kamera, X)
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Optika", "Optika adatok exportálása !", lx::names::TForm62,
             lx::names::tbl_T_Optika, X)
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Rendszervaku", "Rendszervaku adatok exportálása !",
             lx::names::TForm63, lx::names::tbl_T_Rvaku, X)
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Stúdióvaku", "Stúdióvaku adatok exportálása !",
             lx::names::TForm64, lx::names::tbl_T_Svaku, X)
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Műfénylámpa", "Műfénylámpa adatok exportálása !",
             lx::names::TForm65, lx::names::tbl_T_Mufenyl, X)
      << rec("Adatbázis karbantartás>Exportálás>Törzsadatok>Egyéb világítás",
             "Egyéb világítási eszköz adatok exportálása !", lx::names::TForm66, lx::names::tbl_T_Egyebvil, X)
      << rec("Adatbázis karbantartás>Exportálás>Album adatok", "Album adatok exportálása !", lx::names::TForm67,
             lx::names::tbl_Album, X)
      << photos("Adatbázis karbantartás>Exportálás>Fotó adatok", "Fotó adatok exportálása !", lx::names::TForm69)
      << rec("Adatbázis karbantartás>Exportálás>Címtár adatok", "Címtár adatok exportálása !", lx::names::TForm68,
             lx::names::tbl_Cimtar, X)
      << sep("Adatbázis karbantartás")
      << button(
             open("Adatbázis karbantartás>Törlés visszaállítás", "Törölt adatok visszaállítása !", lx::names::TForm72),
             "SpeedButton7", "", "Törlés visszaállítás|Törölt adatok visszaállítása !")
      << button(open("Adatbázis karbantartás>Törlés véglegesítés", "Törölt adatok végleges eltávolítása !",
                     lx::names::TForm71),
                "SpeedButton8", "", "Törlés véglegesítés|Törölt adatok végleges eltávolítása !")
      << sep("Adatbázis karbantartás")
      << open("Adatbázis karbantartás>Újraindexelés", "Adatállományok újraindexelése !", lx::names::TForm70);

    // ---- Keresés ----
    const auto S = RecordsUse::Search;
    // The four photo searches need a current album with photos, the searches built with rec() just
    // records in their table. Típus and Téma begin with the same letter, hence the two-letter
    // captions "Ti" and "Té" beside "C" and "E". Település and Ország are opened without guards.
    c << sub("Keresés", "Tárolt adatok keresése !") << sub("Keresés>Törzsadatok", "Törzsadatok keresése !")
      << rec("Keresés>Törzsadatok>Esemény", "Esemény adatok keresése !", lx::names::TForm78, lx::names::tbl_T_Esem, S)
      << sep("Keresés>Törzsadatok")
      << rec("Keresés>Törzsadatok>Kamera", "Kamera adatok keresése !", lx::names::TForm79, lx::names::tbl_T_Kamera, S)
      << rec("Keresés>Törzsadatok>Optika", "Optika adatok keresése !", lx::names::TForm80, lx::names::tbl_T_Optika, S)
      << rec("Keresés>Törzsadatok>Rendszervaku", "Rendszervaku adatok keresése !", lx::names::TForm81,
             lx::names::tbl_T_Rvaku, S)
      << rec("Keresés>Törzsadatok>Stúdióvaku", "Stúdióvaku adatok keresése !", lx::names::TForm82,
             lx::names::tbl_T_Svaku, S)
      << rec("Keresés>Törzsadatok>Műfénylámpa", "Műfénylámpa adatok keresése !", lx::names::TForm83,
             lx::names::tbl_T_Mufenyl, S)
      << rec("Keresés>Törzsadatok>Egyéb világítás", "Egyéb világítási eszköz adatok keresése !", lx::names::TForm84,
             lx::names::tbl_T_Egyebvil, S)
      << rec("Keresés>Album adatok", "Album adatok keresése !", lx::names::TForm85, lx::names::tbl_Album, S)
      << sub("Keresés>Fotó adatok", "Fotó adatok keresése !")
      << button(photos("Keresés>Fotó adatok>Cím", "Fotó adatok keresése cím alapján !", lx::names::TForm88),
                "SpeedButton9", "C", "Fotó keresés (cím)|Fotó adatok keresése cím alapján !")
      << button(photos("Keresés>Fotó adatok>Típus", "Fotó adatok keresése típus alapján !", lx::names::TForm192),
                "SpeedButton10", "Ti", "Fotó keresés (típus)|Fotó adatok keresése típus alapján !")
      << button(photos("Keresés>Fotó adatok>Téma", "Fotó adatok keresése téma alapján !", lx::names::TForm193),
                "SpeedButton11", "Té", "Fotó keresés (téma)|Fotó adatok keresése téma alapján !")
      << button(photos("Keresés>Fotó adatok>Esemény", "Fotó adatok keresése esemény alapján !", lx::names::TForm194),
                "SpeedButton12", "E", "Fotó keresés (esemény)|Fotó adatok keresése esemény alapján !")
      << sep("Keresés")
      << rec("Keresés>Címtár adatok", "Címtár adatok keresése !", lx::names::TForm77, lx::names::tbl_Cimtar, S)
      << open("Keresés>Település", "Település adatok keresése !", lx::names::TForm86)
      << open("Keresés>Ország", "Ország adatok keresése !", lx::names::TForm87);

    // ---- Listázás ----
    const char* tabular = "Áttekintés - Táblázatos";
    c << sub("Listázás", "Tárolt adatok áttekintése és listázása !")
      << sub("Listázás>Törzsadatok", "Törzsadatok áttekintése és listázása !");
    // Window and report numbers follow no common step: 90, 93 and 95 here, 94, 96 and 91 for
    // Kamera. They cannot be worked out from one another when a kind is added or changed.
    addListed(c, {"Listázás>Törzsadatok>Esemény", "Esemény adatok áttekintése és listázása !", lx::names::tbl_T_Esem,
                  "Esemény adatok áttekintése normál formában !", lx::names::TForm90, tabular,
                  "Esemény adatok áttekintése táblázatos formában !", lx::names::TForm93, "Esemény adatok listázása !",
                  "QuickReport95"});
    c << sep("Listázás>Törzsadatok");
    addListed(c, {"Listázás>Törzsadatok>Kamera", "Kamera adatok áttekintése és listázása !", lx::names::tbl_T_Kamera,
                  "Kamera adatok áttekintése normál formában !", lx::names::TForm94, tabular,
                  "Kamera adatok áttekintése táblázatos formában !", lx::names::TForm96, "Kamera adatok listázása !",
                  "QuickReport91"});
    addListed(c, {"Listázás>Törzsadatok>Optika", "Optika adatok áttekintése és listázása !", lx::names::tbl_T_Optika,
                  "Optika adatok áttekintése normál formában !", lx::names::TForm98, tabular,
                  "Optika adatok áttekintése táblázatos formában !", lx::names::TForm101, "Optika adatok listázása !",
                  "QuickReport99"});
    addListed(c, {"Listázás>Törzsadatok>Rendszervaku", "Rendszervaku adatok áttekintése és listázása !",
                  lx::names::tbl_T_Rvaku, "Rendszervaku adatok áttekintése normál formában !", lx::names::TForm102,
                  tabular, "Rendszervaku adatok áttekintése táblázatos formában !", lx::names::TForm105,
                  "Rendszervaku adatok listázása !", "QuickReport103"});
    addListed(c, {"Listázás>Törzsadatok>Stúdióvaku", "Stúdióvaku adatok áttekintése és listázása !",
                  lx::names::tbl_T_Svaku, "Stúdióvaku adatok áttekintése normál formában !", lx::names::TForm106,
                  tabular, "Stúdióvaku adatok áttekintése táblázatos formában !", lx::names::TForm109,
                  "Stúdióvaku adatok listázása !", "QuickReport107"});
    addListed(c, {"Listázás>Törzsadatok>Műfénylámpa", "Műfénylámpa adatok áttekintése és listázása !",
                  lx::names::tbl_T_Mufenyl, "Műfénylámpa adatok áttekintése normál formában !", lx::names::TForm110,
                  "Áttekintés  - Táblázatos", "Műfénylámpa adatok áttekintése táblázatos formában !",
                  lx::names::TForm112, "Műfénylámpa adatok listázása !", "QuickReport111"});
    addListed(c, {"Listázás>Törzsadatok>Egyéb világítás", "Egyéb világítási eszköz adatok áttekintése és listázása !",
                  lx::names::tbl_T_Egyebvil, "Egyéb világítási eszköz adatok áttekintése normál formában !",
                  lx::names::TForm114, tabular, "Egyéb világítási eszköz adatok áttekintése táblázatos formában !",
                  lx::names::TForm116, "Egyéb világítási eszköz adatok listázása !", "QuickReport115"});
    // Taken before the album rows are appended, so it is the index of the heading that addListed
    // adds first. An index is kept and not a reference, since appending may move the list's
    // storage.
    const int albumRow = int(c.size());
    addListed(c, {"Listázás>Album", "Album adatok áttekintése és listázása !", lx::names::tbl_Album,
                  "Album adatok áttekintése normál formában !", lx::names::TForm118, tabular,
                  "Album adatok áttekintése táblázatos formában !", lx::names::TForm120, "Album adatok listázása !",
                  "QuickReport119"});
    // addListed makes rows without buttons, so two are added afterwards. Offset 0 is the heading,
    // 1 the normal overview, 2 the tabular one, 3 the separator and 4 the report: with albumRow at
    // 200, the buttons go to rows 201 and 204. button() changes a copy, hence the assignment back.
    c[albumRow + 1] = button(c[albumRow + 1], "SpeedButton20", "A", "Album áttekintés|Album adatok áttekintése !");
    c[albumRow + 4] = button(c[albumRow + 4], "SpeedButton21", "A", "Album listázás|Album adatok listázása !");
    // Photos do not fit addListed: both overviews have buttons, and the reports stand under a
    // heading of their own. Five of those rows preview a layout, but the file data listing is a
    // function and so a Run row, still with kPhotos. The slide show, unlike the gallery before it,
    // carries no guards and no table.
    c << sub("Listázás>Fotó", "Fotó adatok áttekintése és listázása !")
      << button(photos("Listázás>Fotó>Áttekintés - Normál", "Albumban lévő fotó adatok áttekintése normál formában !",
                       lx::names::TForm122),
                "SpeedButton13", "F", "Fotó áttekintés - Normál|Fotó adatok áttekintése normál formában !")
      << button(photos("Listázás>Fotó>Áttekintés - Táblázatos",
                       "Albumban lévő fotó adatok áttekintése táblázatos formában !", lx::names::TForm130),
                "SpeedButton14", "F", "Fotó áttekintés - Táblázatos|Fotó adatok áttekintése táblázatos formában !")
      << sep("Listázás>Fotó") << sub("Listázás>Fotó>Listázás", "Albumban lévő fotó adatok listázása !")
      << button(report("Listázás>Fotó>Listázás>Általános adatok", "Fotók általános adatainak listája !",
                       "QuickReport132", kPhotos, lx::names::tbl_Foto, R),
                "SpeedButton15", "Fá", "Fotó listázás - Általános|Általános fotó adatok listázása !")
      << report("Listázás>Fotó>Listázás>Hardver adatok", "Fotók hardver adatainak listája !", "QuickReport133", kPhotos,
                lx::names::tbl_Foto, R)
      << report("Listázás>Fotó>Listázás>Fotó / Fotózási információk", "Fotózási információk listája !",
                "QuickReport137", kPhotos, lx::names::tbl_Foto, R)
      << report("Listázás>Fotó>Listázás>Szerkesztési műveletek", "Fotók szerkesztési műveleteinek listája !",
                "QuickReport134", kPhotos, lx::names::tbl_Foto, R)
      << report("Listázás>Fotó>Listázás>Modellek és ügynökség", "Fotók modell adatainak listája !", "QuickReport135",
                kPhotos, lx::names::tbl_Foto, R)
      << run("Listázás>Fotó>Listázás>Fájl adatok", "Fotók fájl adatainak listája !", CommandFn::FileDataListing,
             kPhotos, lx::names::tbl_Foto)
      << sep("Listázás>Fotó")
      << button(photos("Listázás>Fotó>Galéria", "Az albumban lévő fotók megtekintése !", lx::names::TForm138),
                "SpeedButton16", "", "Fotó galéria|Fotók áttekintése galériában !")
      << sep("Listázás>Fotó")
      << button(named(run("Listázás>Fotó>Slidora", "Az albumban lévő fotók diavetítése !", CommandFn::SlideShow),
                      "Slidora1"),
                "SpeedButton17", "", "Slidora|Tárolt fotókból diavetítés !")
      << sep("Listázás");
    addListed(c, {"Listázás>Címtár", "Címtár adatok áttekintése és listázása !", lx::names::tbl_Cimtar,
                  "Címtár adatok áttekintése normál formában !", lx::names::TForm74, tabular,
                  "Címtár adatok áttekintése táblázatos formában !", lx::names::TForm76, "Címtár adatok listázása !",
                  "QuickReport89"});

    // ---- Beállítások ----
    c << sub("Beállítások", "Adatmegjelenítések beállításai !")
      << photos("Beállítások>Rendezettség", "Megjelenített fotó adatok rendezettségének beállítása !",
                lx::names::TForm139)
      << sub("Beállítások>Szűrés", "Megjelenített fotó adatrekordok körének szűrése !")
      << button(open("Beállítások>Szűrés>Általános adatok",
                     "Megjelenített fotó adatrekordok körének szűrése általános adatok alapján !", lx::names::TForm140,
                     Guards(Guard::NoOtherFilter) | Guard::CurrentAlbum),
                "SpeedButton18", "Á", "Szűrés - Általános|Fotó adatok szűrése általános adatok alapján !")
      << sub("Beállítások>Szűrés>Egyéb adatok",
             "Megjelenített fotó adatrekordok körének szűrése egyéb adatok alapján !")
      << button(open("Beállítások>Szűrés>Egyéb adatok>Beállít",
                     "Megjelenített fotó adatrekordok körének szűrése egyéb adatok alapján !", lx::names::TForm141,
                     Guard::CurrentAlbum),
                "SpeedButton19", "E", "Szűrés - Egyéb|Fotó adatok szűrése egyéb adatok alapján !")
      << run("Beállítások>Szűrés>Egyéb adatok>Törlés", "Egyéb adatok alapján történő szűrés törlése !",
             CommandFn::ClearPhotoFilter);

    // ---- Statisztika ----
    const auto D = RecordsUse::Distribution;
    c << sub("Statisztika", "A program által tárolt adatokkal kapcsolatos információk !")
      << open("Statisztika>Adatállományok", "Adatállományokkal kapcsolatos információk !", lx::names::TForm155)
      << sep("Statisztika");
    struct Distributed {
        const char* path;
        const char* hint;
        const char* shareHint;
        const char* window;
        const char* table;
    };
    // Captions differ from the other menus: "Stúdió vaku" is two words here, and "Egyéb világítási
    // eszköz" is written in full. A path for this menu therefore cannot be made by swapping the
    // first part of another one.
    const Distributed equipment[] = {
        {"Statisztika>Kamera", "Kamera adataok információi !", "Kamera adataok megoszlási információi !",
         lx::names::TForm149, lx::names::tbl_T_Kamera},
        {"Statisztika>Optika", "Optika adataok információi !", "Optika adataok megoszlási információi !",
         lx::names::TForm150, lx::names::tbl_T_Optika},
        {"Statisztika>Rendszervaku", "Rendszervaku adataok információi !",
         "Rendszervaku adataok megoszlási információi !", lx::names::TForm151, lx::names::tbl_T_Rvaku},
        {"Statisztika>Stúdió vaku", "Stúdió vaku adataok információi !", "Stúdió vaku adataok megoszlási információi !",
         lx::names::TForm152, lx::names::tbl_T_Svaku},
        {"Statisztika>Műfénylámpa", "Műfénylámpa adataok információi !", "Műfénylámpa adataok megoszlási információi !",
         lx::names::TForm153, lx::names::tbl_T_Mufenyl},
        {"Statisztika>Egyéb világítási eszköz", "Egyéb világítási eszköz adataok információi !",
         "Egyéb világítási eszköz adataok megoszlási információi !", lx::names::TForm154, lx::names::tbl_T_Egyebvil},
    };
    // Six entries give twelve rows. For Kamera these are the heading "Statisztika>Kamera" and
    // "Statisztika>Kamera>Megoszlás", which opens TForm149 and asks for records in tbl_T_Kamera.
    // The second path has to come from joined(), as a temporary text would be gone once the
    // statement ends.
    for (const Distributed& e : equipment)
        c << sub(e.path, e.hint) << rec(joined()(e.path, "Megoszlás"), e.shareHint, e.window, e.table, D);
    // Parents of the compound distributions. Each serves both its heading and the rows below it,
    // so the two cannot drift apart. "Fotózási információk" has no such parent, as it offers only
    // the plain "Megoszlás".
    const char* general = "Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás";
    const char* hardware = "Statisztika>Fotó adatok>Hardver adatok>Összetett megoszlás";
    const char* editing = "Statisztika>Fotó adatok>Szerkesztési műveletek>Összetett megoszlás";
    const char* models = "Statisztika>Fotó adatok>Modell és ügynökség>Összetett megoszlás";
    const char* files = "Statisztika>Fotó adatok>Fájl adatok>Összetett megoszlás";
    // The windows of this branch all go through photos(), so they need a current album with
    // photos. A new compound row takes joined() with its parent: `general` and "Ár" give
    // "Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Ár".
    c << sep("Statisztika") << sub("Statisztika>Fotó adatok", "Fotó adataok információi !")
      << sub("Statisztika>Fotó adatok>Általános adatok", "Általános fotó adatok információi !")
      << photos("Statisztika>Fotó adatok>Általános adatok>Megoszlás", "Általános fotó adatok megoszlási információi !",
                lx::names::TForm156)
      << sub(general, "Általános fotó adatok összetett megoszlási információi !")
      << photos(joined()(general, "Ár"), "Fotó adatok megoszlása ár alapján !", lx::names::TForm173)
      << photos(joined()(general, "Nyomtatva"), "Fotó adatok megoszlása nyomtatás példányszáma alapján !",
                lx::names::TForm174)
      << photos(joined()(general, "Tárolás dátuma"), "Fotó adatok megoszlása tárolás dátuma alapján !",
                lx::names::TForm171)
      << sep(general)
      << photos(joined()(general, "Kategória"), "Fotó adatok megoszlása kategóriák alapján !", lx::names::TForm162)
      << photos(joined()(general, "Kulcsszó"), "Fotó adatok megoszlása kulcsszavak alapján !", lx::names::TForm163)
      << sub("Statisztika>Fotó adatok>Hardver adatok", "Fotók hardver adatainak információi !")
      << photos("Statisztika>Fotó adatok>Hardver adatok>Megoszlás", "Fotók hardver adatainak megoszlási információi !",
                lx::names::TForm157)
      << sub(hardware, "Fotók hardver adatainak összetett megoszlási információi !")
      << photos(joined()(hardware, "Használt szűrő"), "Fotó adatok megoszlása használt szűrő alapján !",
                lx::names::TForm164)
      << photos(joined()(hardware, "Használt háttér"), "Fotó adatok megoszlása használt háttér alapján !",
                lx::names::TForm165)
      << sub("Statisztika>Fotó adatok>Fotózási információk", "Fotók fotózási adatainak információi !")
      << photos("Statisztika>Fotó adatok>Fotózási információk>Megoszlás",
                "Fotók fotózási adatainak megoszlási információi !", lx::names::TForm158)
      << sub("Statisztika>Fotó adatok>Szerkesztési műveletek", "Fotók szerkesztési műveleteinek információi !")
      << photos("Statisztika>Fotó adatok>Szerkesztési műveletek>Megoszlás",
                "Fotók szerkesztési műveleteinek megoszlási információi !", lx::names::TForm159)
      << sub(editing, "Fotók szerkesztési műveleteinek összetett megoszlási információi !")
      << photos(joined()(editing, "Szerkesztő program"), "Fotó adatok megoszlása szerkesztő program alapján !",
                lx::names::TForm166)
      << photos(joined()(editing, "Szerkesztési művelet"), "Fotó adatok megoszlása szerkesztési művelet alapján !",
                lx::names::TForm167)
      << sub("Statisztika>Fotó adatok>Modell és ügynökség", "Fotók modelljeinek információi !")
      << photos("Statisztika>Fotó adatok>Modell és ügynökség>Megoszlás", "Fotók modell információinak megoszlása !",
                lx::names::TForm160)
      << sub(models, "Fotók modell információinak összetett megoszlása !")
      << photos(joined()(models, "Modell"), "Fotó adatok megoszlása modellek alapján !", lx::names::TForm169)
      << photos(joined()(models, "Modell egyéb"), "Fotó adatok megoszlása modellek egyéb adata alapján !",
                lx::names::TForm170)
      << sub("Statisztika>Fotó adatok>Fájl adatok", "Fotó fájlok információi !")
      << photos("Statisztika>Fotó adatok>Fájl adatok>Megoszlás", "Fotó fájlok megoszlási információi !",
                lx::names::TForm161)
      << sub(files, "Fotó fájlok összetett megoszlási információi !")
      << photos(joined()(files, "Fájl mérete"), "Fotó adatok megoszlása fájl méret alapján !", lx::names::TForm175)
      << sep("Statisztika>Fotó adatok")
      << photos("Statisztika>Fotó adatok>Összesítő", "Fotó adataok összesített információi !", lx::names::TForm176);

    // ---- Határidő napló ----
    const char* due = "Határidő napló>Aktuális feladatok";
    // The five due-date rows are functions that differ in CommandFn and texts and carry no guards,
    // so an empty diary does not rule them out. Nor does it rule out Karbantartás, where entries
    // are added. Only the search asks for records, in tbl_Hinaplo.
    c << sub("Határidő napló", "Határidő napló kezelése !") << sub(due, "Bejegyzett és el nem végzett határidők !")
      << run(joined()(due, "Ma"), "Mai napra bejegyzett és el nem végzett határidők !", CommandFn::DiaryToday)
      << run(joined()(due, "Héten"), "Erre a hétre bejegyzett és el nem végzett határidők !", CommandFn::DiaryWeek)
      << run(joined()(due, "Hónapban"), "Erre a hónapra bejegyzett és el nem végzett határidők !",
             CommandFn::DiaryMonth)
      << run(joined()(due, "Évben"), "Erre az évre bejegyzett és el nem végzett határidők !", CommandFn::DiaryYear)
      << sep(due)
      << run(joined()(due, "Lejárt"), "Erre az évre bejegyzett és elnem végzett (lejárt) határidők !",
             CommandFn::DiaryOverdue)
      << open("Határidő napló>Karbantartás", "Határidő bejegyzések karbantartása (felvétel, módosítás és törlés) !",
              lx::names::TForm142)
      << rec("Határidő napló>Keresés", "Keresés a napló bejegyzései között !", lx::names::TForm143,
             lx::names::tbl_Hinaplo, S);

    // ---- Archiválás, Információ, Program vége ----
    c << sub("Archiválás", "Biztonsági mentés készítése az adatállományokról és azok visszatöltése !")
      << button(open("Archiválás>Mentés", "Biztonsági mentés készítése az adatállományokról (ZIP tömörítvény) !",
                     lx::names::TForm242),
                "SpeedButton22", "", "Mentés készítése|Biztonsági mentés készítése az adatállományokról !")
      << button(open("Archiválás>Visszaállítás", "Adatállományok visszaállítása korábbi biztonsági mentésből !",
                     lx::names::TForm243),
                "SpeedButton23", "", "Mentés visszaállítása|Adatállományok visszaállítása egy korábbi mentésből !")
      << sep("Archiválás")
      << open("Archiválás>Mentési napló", "Információk az elvégzett mentésekről és visszaállításokról !",
              lx::names::TForm244)
      << sub("Információ", "Programmal kapcsolatos információk !")
      << button(named(run("Információ>Segítség", "Program használatának a leírása !", CommandFn::Manual), "Segtsg1"),
                "SpeedButton24", "", "Segítség|Program használatának leírása !")
      << sep("Információ")
      << named(run("Információ>Frissítés", "Program frissítés keresése (Internet kapcsolat szükséges) !",
                   CommandFn::Update),
               "Frissts1")
      << sep("Információ") << open("Információ>Névjegy", "Program bemutatkozása !", lx::names::TForm177)
      << sub("Program vége", "Program használatának befejezése !")
      << button(run("Program vége>Befejezés", "Program használatának befejezése !", CommandFn::Exit), "SpeedButton25",
                "", "Befejezés|Program használatának befejezése !");
    return c;
}
}  // namespace

// Built on the first call and returned by const reference from then on. The language lets one
// thread finish the initialization while others wait, which also covers the unlocked store behind
// joined(), used only during building. As the list does not change afterwards, pointers to its
// rows may be kept.
const QList<Command>& commands() {
    static const QList<Command> table = makeCommands();
    return table;
}

// Button names in toolbar order, with "-" between groups. The order is not that of the menus:
// SpeedButton20 and SpeedButton21, set on album rows, come before SpeedButton13. A name must equal
// the one given to button(), or commandByButton finds nothing; "-" finds nothing either, so it has
// to be handled before the lookup.
const QStringList& toolbarLayout() {
    static const QStringList layout = [] {
        QStringList l;
        // The 25 buttons set in makeCommands appear here once each. A new one takes two steps:
        // button() on its row and its name in this list.
        for (const char* n : {"SpeedButton1",
                              "SpeedButton2",
                              "-",
                              "SpeedButton3",
                              "SpeedButton4",
                              "SpeedButton5",
                              "SpeedButton6",
                              "-",
                              "SpeedButton7",
                              "SpeedButton8",
                              "-",
                              "SpeedButton9",
                              "SpeedButton10",
                              "SpeedButton11",
                              "SpeedButton12",
                              "-",
                              "SpeedButton20",
                              "SpeedButton21",
                              "-",
                              "SpeedButton13",
                              "SpeedButton14",
                              "SpeedButton15",
                              "SpeedButton16",
                              "SpeedButton17",
                              "-",
                              "SpeedButton18",
                              "SpeedButton19",
                              "-",
                              "SpeedButton22",
                              "SpeedButton23",
                              "-",
                              "-",
                              "SpeedButton24",
                              "-",
                              "SpeedButton25"})
            l << QString::fromLatin1(n);
        return l;
    }();
    return layout;
}

// Compares the whole path, with case, from the front of the list. Stored paths are UTF-8 and must
// be decoded as such, or accented captions like "Törlés" would not match. Separators are passed
// over because they bear their parent's path. Headings are found as well, so the caller has to
// look at the kind before acting on the result.
const Command* commandByPath(const QString& path) {
    for (const Command& c : commands())
        if (c.kind != CommandKind::Separator && QString::fromUtf8(c.path) == path) return &c;
    return nullptr;
}

// The null test passes over rows without a button; it also keeps them from matching an empty name,
// since a null Latin-1 string compares equal to an empty one. If two rows had the same button, the
// first would win.
const Command* commandByButton(const QString& button) {
    for (const Command& c : commands())
        if (c.button && QLatin1String(c.button) == button) return &c;
    return nullptr;
}

}  // namespace lx::app
