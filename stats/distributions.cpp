/*
 * Describes which fields can be broken down by value and counts the values of a chosen one. A
 * caller finds the kind by its window name, then the choice within that kind by its caption, asks
 * for the path of the kind's table file, and passes that path with the choice's field name to the
 * count. The two finders return null and the path comes back empty when nothing fits, so each step
 * has to be checked before the next. Nothing is kept between calls except the constant list of
 * kinds.
 */
#include "stats/distributions.h"

#include "data/datamodule.h"
#include "platform/dataset/table.h"

namespace lx::stats {

// The list is built on the first call and stays unchanged, so pointers into it remain good for the
// rest of the run. TForm149 to TForm154 each read an equipment table of their own, while TForm156
// to TForm161 all read tbl_Foto and differ only in the fields they offer. A new choice needs the
// field name exactly as the table file has it; dBASE allows at most ten characters, which is why
// names such as TARTOZCSAT are cut short. Changing a caption also changes the text that
// findDistributionChoice accepts.
const QList<DistributionKind>& distributionKinds() {
    // clang-format off
    static const QList<DistributionKind> kinds = {
        {"TForm149", "Kamera adatok megoszlása:", "tbl_T_Kamera", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Pixel szám", "PIXELSZAM", "Pixel szám", "Pixel szám adatok száma"},
            {"Szenzor típus", "SZENZORTIP", "Szenzor típus", "Szenzor típusok száma"},
            {"Szenzor méret", "SZENZMERET", "Szenzor méret", "Szenzor méret adatok száma"},
            {"Zoom", "ZOOM", "Zoom", "Zoom adatok száma"},
            {"Digitális zoom", "DIGITZOOM", "Digitális zoom", "Digitális zoom adatok száma"},
            {"LCD méret", "LCDCOL", "LCD méret", "LCD méret adatok száma"},
            {"LCD pixel szám", "LCDPIXELSZ", "LCD pixel szám", "LCD pixel szám adatok száma"},
            {"Képstabilizátor", "STABILIZ", "Képstabilizátor", "Képstabilizátor adatok száma"},
            {"Beépített vaku k. sz.", "VAKUKSZ", "Beépített vaku k. sz.", "Beépített vaku k. sz. adatok száma"},
            {"ISO min.", "ISOMIN", "ISO min.", "ISO min. adatok száma"},
            {"ISO max.", "ISOMAX", "ISO max.", "ISO max. adatok száma"},
            {"Fókuszpontok száma", "FOKUSZPSZ", "Fókuszpontok száma", "Fókuszpontok adatok száma"},
            {"Kereső típusa", "KERESOTIP", "Kereső típusa", "Kereső típusok száma"},
            {"Kereső lefedettsége", "KERESOLEF", "Kereső lefedettsége", "Kereső lefedettségek száma"},
            {"Fénymérés", "FENYMERES", "Fénymérés", "Fénymérés adatok száma"},
            {"Sorozat felv. sz.", "SOROZFSZ", "Sorozat felv. sz.", "Sorozat felv. adatok száma"},
            {"Állványmenet", "ALLVANYMEN", "Állványmenet", "Állványmenet adatok száma"},
            {"Burkolat anyaga", "BURKANYAG", "Burkolat anyaga", "Burkolat anyagok száma"},
        }},
        {"TForm150", "Optika adatok megoszlása:", "tbl_T_Optika", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Gyújtótávolság", "GYUJTOTAV", "Gyújtótávolság", "Gyújtótávolságok száma"},
            {"Kompatibilitás", "KOMPATIB", "Kompatibilitás", "Kompatibilitások száma"},
            {"Felépítés", "FELEP", "Felépítés", "Felépítések száma"},
            {"Szűrő méret", "SZUROMERET", "Szűrő méret", "Szűrő méret adatok száma"},
            {"Apertura tart.", "APERTURAT", "Apertura tartomány", "Apertura tartományok száma"},
            {"Min. fókusztáv.", "MINFOKTAV", "Min. fókusztávolság", "Min. fókusztávok száma"},
            {"Nagyítás", "NAGYITAS", "Nagyítás", "Nagyítás adatok száma"},
            {"Látószög", "LATOSZOG", "Látószög", "Látószög adatok száma"},
        }},
        {"TForm151", "Rendszervaku adatok megoszlása:", "tbl_T_Rvaku", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Kompatibilitás", "KOMPATIB", "Kompatibilitás", "Kompatibilitások száma"},
            {"Csatlakozó", "CSATLAKOZO", "Csatlakozó", "Csatlakozó adatok száma"},
            {"Kulcsszám", "KULCSSZAM", "Kulcsszám", "Kulcsszám adatok száma"},
            {"Látószög", "LATOSZOG", "Látószög", "Látószög adatok száma"},
            {"Fénymérés", "FENYMERES", "Fénymérés", "Fénymérés adatok száma"},
            {"TTL rendszer", "TTLRENDSZ", "TTL rendszer", "TTL rendszer adatok száma"},
            {"Dönthető", "DONTHETO", "Dönthető", "Dönthetőség adatok száma"},
            {"Forgatható", "FORGATHATO", "Forgatható", "Forgathatóság adatok száma"},
            {"ZOOM tartom.", "ZOOMTART", "ZOOM tartomány", "ZOOM tartományok száma"},
            {"Újrat. idő", "UJRATIDO", "Újratöltési idő", "Újrat. idő adatok száma"},
            {"Tápellátás", "TAPELL", "Tápellátás", "Tápellátás adatok száma"},
        }},
        {"TForm152", "Stúdió vaku adatok megoszlása:", "tbl_T_Svaku", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Teljesítmény", "TELJES", "Teljesítmény", "Teljesítmény adatok száma"},
            {"Telj. átfogás", "TELJATFOG", "Telj. átfogás", "Telj. átfogás adatok száma"},
            {"Telj. szab.", "TELJSZAB", "Telj. szab.", "Telj. szab. adatok száma"},
            {"Telj. fokoz.", "TELJFOKOZ", "Telj. fokoz.", "Telj. fokoz. adatok száma"},
            {"Villanási idő", "VILLIDO", "Villanási idő", "Villanási idő adatok száma"},
            {"Színhőmérséklet", "SZINHOFOK", "Színhőmérséklet", "Színhőmérséklet adatok száma"},
            {"Beáll. izzó", "BEALLIZZO", "Beáll. izzó", "Beáll. izzó adatok száma"},
            {"Beáll. izzó fogl.", "BEALLIZZOF", "Beáll. izzó fogl.", "Beáll. izzó fogl. adatok száma"},
            {"Szinkr. mód", "SZINKRMOD", "Szinkr. mód", "Szinkr. mód adatok száma"},
            {"Kijelzés", "KIJELZES", "Kijelzés", "Kijelzés adatok száma"},
            {"Hűtés", "HUTES", "Hűtés", "Hűtés adatok száma"},
            {"Tart. csatlak.", "TARTOZCSAT", "Tart. csatlak.", "Tart. csatlak. adatok száma"},
        }},
        {"TForm153", "Műfénylámpa adatok megoszlása:", "tbl_T_Mufenyl", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Teljesítmény", "TELJESITM", "Teljesítmény", "Teljesítmény adatok száma"},
            {"Színhőmérséklet", "SZINHOMERS", "Színhőmérséklet", "Színhőmérséklet adatok száma"},
            {"Izzó típus", "IZZOTIP", "Izzó típus", "Izzó típusok száma"},
            {"Izzó élettartam", "IZZOELETT", "Izzó élettartam", "Izzó élettartamok száma"},
            {"Izzó foglalat", "IZZOFOGL", "Izzó foglalat", "Izzó foglalatok száma"},
            {"Tartozék csatl.", "TARTOZCSAT", "Tartozék csatl.", "Tartozék csatl. adatok száma"},
            {"Hűtés", "HUTES", "Hűtés", "Hűtés adatok száma"},
        }},
        {"TForm154", "Egyéb világítási eszköz adatok megoszlása:", "tbl_T_Egyebvil", {
            {"Gyártó", "GYARTO", "Gyártó", "Gyártók száma"},
            {"Egyéb - A", "EGYEBA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "EGYEBB", "Egyéb - B", "Egyéb - B adatok száma"},
            {"Egyéb - C", "EGYEBC", "Egyéb - C", "Egyéb - C adatok száma"},
            {"Egyéb - D", "EGYEBD", "Egyéb - D", "Egyéb - D adatok száma"},
        }},
        {"TForm156", "Általános fotó adatok megoszlása:", "tbl_Foto", {
            {"Típus", "TIP", "Típus", "Típusok száma"},
            {"Téma", "TEMA", "Téma", "Témák száma"},
            {"Esemény", "ESEMENY", "Esemény", "Események száma"},
            {"Osztályzat", "OSZTALYZ", "Osztályzat", "Alkalmazott osztályzatok száma"},
            {"Készítette", "KESZITETT", "Készítette", "Készítők száma"},
            {"Egyéb - A", "ALTEA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "ALTEB", "Egyéb - B", "Egyéb - B adatok száma"},
        }},
        {"TForm157", "Fotók hardver adatok szerinti megoszlása:", "tbl_Foto", {
            {"Kamera", "KAMERA", "Kamera", "Használt kamerák száma"},
            {"Optika", "OPTIKA", "Optika", "Használt optikák száma"},
            {"Egyéb - A", "HWEA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "HWEB", "Egyéb - B", "Egyéb - B adatok száma"},
        }},
        {"TForm158", "Fotók fotózási információk szerinti megoszlása:", "tbl_Foto", {
            {"Fókusz távolság", "FOKTAV", "Fókusz távolság", "Fókusz távolságok száma"},
            {"Záridő", "ZARIDO", "Záridő", "Záridők száma"},
            {"Rekesz", "REKESZ", "Rekesz", "Rekesz értékek száma"},
            {"Expozíció komp.", "EXPKOMP", "Expozíció komp.", "Expozíció komp.-ók száma"},
            {"Vakuzási mód", "VAKUMOD", "Vakuzási mód", "Vakuzási módok száma"},
            {"Fehér egyensúly", "FEGYENS", "Fehér egyensúly", "Fehér egyensúly értékek száma"},
            {"Szaturáció", "SZATUR", "Szaturáció", "Szaturáció értékek száma"},
            {"Kontraszt", "KONTR", "Kontraszt", "Kontraszt értékek száma"},
            {"Élesség", "ELESSEG", "Élesség", "Élesség értékek száma"},
            {"Színtér", "SZINTER", "Színtér", "Színtér adatfajták száma"},
            {"Fotózási mód", "FOTOZMOD", "Fotózási mód", "Fotózási módok száma"},
            {"Fénymérési mód", "FENYMMOD", "Fénymérési mód", "Fénymérési módok száma"},
            {"Érzékenység", "ISO", "Érzékenység", "Érzékenység értékek száma"},
            {"Fókusz mód", "FOKUSZM", "Fókusz mód", "Fókusz módok száma"},
            {"Makró kép", "MAKRO", "Makró kép", ""},
            {"Sorozat felvétel", "SOROZAT", "Sorozat felvétel", ""},
            {"Orientáció", "ORIENTAC", "Orientáció", "Orientációk száma"},
            {"Szélesség", "SZELESS", "Szélesség", "Szélesség értékek száma"},
            {"Magasság", "MAGASS", "Magasság", "Magasság értékek száma"},
            {"EXIF szélesség", "EXSZELESS", "EXIF szélesség", "EXIF szélesség értékek száma"},
            {"EXIF magasság", "EXMAGASS", "EXIF magasság", "EXIF magasság értékek száma"},
            {"Egyéb - A", "FIEA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "FIEB", "Egyéb - B", "Egyéb - B adatok száma"},
            {"GPS Szélesség", "GPSSZ", "GPS Szélesség", "GPS Szélesség értékek száma"},
            {"GPS hosszúság", "GPSH", "GPS hosszúság", "GPS hosszúság értékek száma"},
            {"GPS Magasság", "GPSM", "GPS Magasság", "GPS Magasság értékek száma"},
            {"IPTC település", "IPTCVAR", "IPTC település", "Települések száma"},
            {"IPTC állam / megye", "IPTCALLAM", "IPTC állam / megye", "Államok / megyék száma"},
            {"IPTC Ország", "IPTCORSZ", "IPTC Ország", "Országok száma"},
        }},
        {"TForm159", "Fotók szerkesztési műveletek szerinti megoszlása:", "tbl_Foto", {
            {"Egyéb - A", "SZPREA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "SZPREB", "Egyéb - B", "Egyéb - B adatok száma"},
        }},
        {"TForm160", "Fotók modellek és ügynökségek szerinti megoszlása:", "tbl_Foto", {
            {"Modell ügynökség", "MUGYNSEG", "Modell ügynökség", "Modell ügynökségek száma"},
            {"Egyéb - A", "MUEA", "Egyéb - A", "Egyéb - A adatok száma"},
            {"Egyéb - B", "MUEB", "Egyéb - B", "Egyéb - B adatok száma"},
        }},
        {"TForm161", "Fotók fájl adatok szerinti megoszlása:", "tbl_Foto", {
            {"Fájl helye - könyvtár", "EFHELY", "Fájl helye - könyvtár", "Könyvtárak száma"},
            {"Lemez név", "EFDNEV", "Lemez név", "Lemez nevek száma"},
            {"Lemez típus", "EFDT", "Lemez típus", "Lemez típusok száma"},
        }},
    };
    // clang-format on
    return kinds;
}

// Finds the kind for a window name such as "TForm152", compared exactly and with letter case. The
// table component would not do as a key, since six kinds share tbl_Foto. The names are plain
// ASCII, so they can be compared as Latin-1 without building a QString for each kind.
const DistributionKind* findDistributionKind(const QString& name) {
    for (const DistributionKind& k : distributionKinds())
        if (name == QLatin1String(k.name)) return &k;
    // An unknown name ends here, for example "TForm155", which has no entry in the list. The
    // result has to be tested before its choices or table are used.
    return nullptr;
}

// Searches only the given kind, because captions repeat between kinds with different fields:
// "Egyéb - A" means EGYEBA in TForm154, ALTEA in TForm156 and HWEA in TForm157, and "Teljesítmény"
// is TELJES in TForm152 but TELJESITM in TForm153. The pointer returned leads into kind.choices,
// so `kind` must live at least as long as the result; a kind obtained from findDistributionKind
// does.
const DistributionChoice* findDistributionChoice(const DistributionKind& kind, const QString& text) {
    // The captions hold letters such as the ő of "Záridő", which Latin-1 lacks, so they are
    // decoded as UTF-8 before the comparison. The whole text must match: "Apertura tart." is found
    // in TForm150, while the longer "Apertura tartomány" from the same row is not, as it is not
    // the caption.
    for (const DistributionChoice& c : kind.choices)
        if (text == QString::fromUtf8(c.caption)) return &c;
    // Reached for a text that belongs to another kind as well as for one that is in no list, so
    // null does not tell the two apart.
    return nullptr;
}

// Turns the kind's component name into the path of the file to scan. The data module is asked on
// each call and the answer is not stored, so a table that has since been given another file yields
// the new path. Whether the table is open is not checked here, unlike in countDetailValues; a
// caller that needs an open table must test that itself.
QString distributionSourceFile(lx::data::TDataModule2& data, const DistributionKind& kind) {
    const lx::Table* t = data.table(QString::fromLatin1(kind.table));
    // An empty string means that the data module has no such component. It is no usable path and
    // should be caught before fieldDistribution is called.
    return t ? t->tableName() : QString();
}

// Works from the file path and a field name alone, without a table object. A filter or order set
// on the shared photo table is therefore not handed on, in contrast to countDetailValues, which
// goes through the photos that table shows. No cursor of the data module is passed in either, so
// there is no position to save or restore around the call. `field` is the field name of a choice,
// such as "GYARTO", and not its caption "Gyártó".
QList<lx::dbase::GroupCount> fieldDistribution(const QString& dbfPath, const QString& field) {
    return lx::dbase::groupCounts(dbfPath, field);
}

}  // namespace lx::stats
