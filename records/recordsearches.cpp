/*
 * Turns a fixed table of search descriptions into registered windows.
 * registerRecordSearchWindows() adds one factory per row under the row's window name. When the
 * registry calls a factory, the RecordSearchWindow constructor passes its row through
 * recordSearchParams() and hands the result to IncrementalSearchWindow, which does the searching.
 * A further search therefore needs a new row here and no new class.
 */
#include "records/recordsearches.h"

#include "forms/windowregistry.h"

namespace lx::records {

// The list is built on the first call and lives until the program ends. The registered factories
// keep pointers to its rows, so it must stay static and unchanged. In each row the tag is also the
// field of the first column, for example MEGNEV for the events and NEV for the camera.
const QList<RecordSearchKind>& recordSearchKinds() {
    static const QList<RecordSearchKind> kinds = {
        {"TForm79",
         " Kamera adat keresés:",
         "dsr_T_Kamera",
         "NEV",
         20,
         "TForm94",
         "Kamera keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"PIXELSZAM", "Pixel szám"},
          {"SZENZORTIP", "Szenzor típus"},
          {"SZENZMERET", "Szenzor méret"},
          {"ZOOM", "Zoom"},
          {"DIGITZOOM", "Digitális zoom"},
          {"LCDCOL", "LCD méret"},
          {"LCDPIXELSZ", "LCD pixel szám"},
          {"STABILIZ", "Képstabilizátor"}}},
        {"TForm80",
         " Optika adat keresés:",
         "dsr_T_Optika",
         "NEV",
         25,
         "TForm98",
         "Optika keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"GYUJTOTAV", "Gyújtótávolság"},
          {"KOMPATIB", "Kompatibilitás"},
          {"APERTURAT", "Apertura tartomány"}}},
        {"TForm81",
         " Rendszervaku adat keresés:",
         "dsr_T_Rvaku",
         "NEV",
         20,
         "TForm102",
         "Rendszervaku keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"KOMPATIB", "Kompatibilitás"},
          {"CSATLAKOZO", "Csatlakozó"},
          {"KULCSSZAM", "Kulcsszám"},
          {"TTLRENDSZ", "TTL rendszer"}}},
        {"TForm82",
         " Stúdióvaku adat keresés:",
         "dsr_T_Svaku",
         "NEV",
         20,
         "TForm106",
         "Stúdióvaku keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"TELJES", "Teljesítmény"},
          {"VILLIDO", "Villanási idő"},
          {"SZINHOFOK", "Színhőmérséklet"},
          {"SZINKRMOD", "Szinkronizációs mód"},
          {"TARTOZCSAT", "Tartozékok csatlakozása"}}},
        {"TForm83",
         " Műfénylámpa adat keresés:",
         "dsr_T_Mufenyl",
         "NEV",
         20,
         "TForm110",
         "Műfénylámpa keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"TELJESITM", "Teljesítmény"},
          {"SZINHOMERS", "Színhőmérséklet"},
          {"IZZOTIP", "Izzó típus"},
          {"IZZOFOGL", "Izzó foglalat"},
          {"TARTOZCSAT", "Tartozék csatlakozás"}}},
        {"TForm84",
         " Egyéb világítási eszköz adat keresés:",
         "dsr_T_Egyebvil",
         "NEV",
         20,
         "TForm114",
         "Egyéb világítási eszköz keresés:",
         {{"NEV", "Név"},
          {"GYARTO", "Gyártó"},
          {"EGYEBA", "Egyéb - A"},
          {"EGYEBB", "Egyéb - B"},
          {"EGYEBC", "Egyéb - C"},
          {"EGYEBD", "Egyéb - D"}}},
        {"TForm78",
         " Esemény adat keresés:",
         "dsr_T_Esem",
         "MEGNEV",
         30,
         "TForm90",
         "Esemény keresés:",
         {{"MEGNEV", "Megnevezés"},
          {"TIP", "Típus"},
          {"DAT", "Dátum"},
          {"TIMETOL", "Időp. - tól"},
          {"TIMEIG", "Időp. - ig"}}},
        {"TForm77",
         " Címtár adat keresés:",
         "dsr_Cimtar",
         "NEV",
         40,
         "TForm74",
         "Címtár keresés:",
         {{"NEV", "Név"},
          {"TIP", "Típus"},
          {"TELEP", "Település"},
          {"TEL", "Telefon"},
          {"EMAIL", "E-mail"},
          {"WWW", "Internet"}}},
    };
    return kinds;
}

// Window, source and field names are plain ASCII and are read as Latin-1. Captions and column
// titles must go through fromUtf8, because they hold letters such as "ű" that Latin-1 lacks.
lx::forms::IncrementalSearchParams recordSearchParams(const RecordSearchKind& kind) {
    lx::forms::IncrementalSearchParams p;
    p.name = QString::fromLatin1(kind.window);
    p.caption = QString::fromUtf8(kind.caption);
    p.source = QString::fromLatin1(kind.source);
    p.tag = QString::fromLatin1(kind.tag);
    p.errorCaption = QString::fromUtf8(kind.errorCaption);
    p.viewWindow = QString::fromLatin1(kind.view);
    // The columns keep the order of the row, each with the same width of 110, so the camera search
    // gets ten columns starting with NEV.
    for (const auto& [field, title] : kind.columns)
        p.columns.append(lx::GridColumn(QString::fromLatin1(field), QString::fromUtf8(title), 110));
    p.entryHint = QStringLiteral("Keresési feltétel megadása !");
    // The limit comes from the row: 20 characters for a camera name, 40 for an address book name.
    p.entryMaxLength = kind.length;
    return p;
}

// The row is read just once, while the base class is being constructed; this class adds no state
// of its own.
RecordSearchWindow::RecordSearchWindow(lx::data::TDataModule2& data, QWidget* parent, const RecordSearchKind& kind)
    : IncrementalSearchWindow(data, parent, recordSearchParams(kind)) {}

void registerRecordSearchWindows(lx::forms::WindowRegistry& registry) {
    for (const RecordSearchKind& kind : recordSearchKinds()) {
        // The factory runs long after this loop has ended, so it captures the address of the row
        // in the static list. Capturing the loop variable by reference instead would tie it to a
        // name that is gone by then.
        const RecordSearchKind* k = &kind;
        registry.add(QString::fromLatin1(kind.window), [k](const lx::forms::WindowContext& c) -> QWidget* {
            return new RecordSearchWindow(c.data, c.mainWindow, *k);
        });
    }
}

}  // namespace lx::records
