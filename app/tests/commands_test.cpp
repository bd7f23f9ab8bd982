// Every menu item and toolbar button of the main window, run in three states of the catalogue: no
// album (and empty tables), an album with no photos, and an album whose photos the detail-data
// filter limits. Each run is compared with what the item must do: the guard message that refuses
// it, the window it opens, the report it previews, the registry's notice for a window the program
// does not have yet, or what its function says.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "common/ui/modal.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/report/preview.h"
#include "platform/shell/launch.h"
#include "reports/listreports.h"
#include "reports/photoreports.h"
#include "tests/support/catalogfixture.h"

namespace {

// Expected for a window that has no entry in the registry. These texts are compared letter for
// letter, double spaces included.
const QString kNotYet = QStringLiteral("Ez a funkció még nem érhető el !!!");
const QString kNoAlbum = QStringLiteral("Nincs kiválasztva a használni kívánt album !!!");
const QString kNoPhotos = QStringLiteral("Nincsenek fotók az albumban !!!");
const QString kFilterSet =
    QStringLiteral("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!");

// Each leaf item: path | what it does | guards | message of the records guard or of the function |
// further text. Guards: "-" none, "A" album, "AP" album and photos, "FA" detail filter and album,
// "R" records of its table (the message column). What it does: a window, a report layout, or
// "!" and a function.
const char* const kItems = R"(
Adatbázis karbantartás>Törzsadatok>Típus|TForm3|-|
Adatbázis karbantartás>Törzsadatok>Téma|TForm4|-|
Adatbázis karbantartás>Törzsadatok>Esemény>Felvétel|TForm11|-|
Adatbázis karbantartás>Törzsadatok>Esemény>Módosítás|TForm13|R|Üres az esemény adattábla !!!
Adatbázis karbantartás>Törzsadatok>Esemény>Törlés|TForm15|R|Üres az esemény adattábla !!!
Adatbázis karbantartás>Törzsadatok>Esemény>Összes adat törlése|!empty|-|Üres az esemény adattábla !!!|Az esemény adattáblában 
Adatbázis karbantartás>Törzsadatok>Kamera>Felvétel|TForm16|-|
Adatbázis karbantartás>Törzsadatok>Kamera>Módosítás|TForm17|R|Üres a kamera adattábla !!!
Adatbázis karbantartás>Törzsadatok>Kamera>Törlés|TForm20|R|Üres a kamera adattábla !!!
Adatbázis karbantartás>Törzsadatok>Kamera>Összes adat törlése|!empty|-|Üres a kamera adattábla !!!|A kamera adattáblában 
Adatbázis karbantartás>Törzsadatok>Optika>Felvétel|TForm21|-|
Adatbázis karbantartás>Törzsadatok>Optika>Módosítás|TForm22|R|Üres az optika adattábla !!!
Adatbázis karbantartás>Törzsadatok>Optika>Törlés|TForm25|R|Üres az optika adattábla !!!
Adatbázis karbantartás>Törzsadatok>Optika>Összes adat törlése|!empty|-|Üres az optika adattábla !!!|Az optika adattáblában 
Adatbázis karbantartás>Törzsadatok>Vaku>Rendszervaku>Felvétel|TForm26|-|
Adatbázis karbantartás>Törzsadatok>Vaku>Rendszervaku>Módosítás|TForm27|R|Üres a vaku adattábla !!!
Adatbázis karbantartás>Törzsadatok>Vaku>Rendszervaku>Törlés|TForm30|R|Üres a vaku adattábla !!!
Adatbázis karbantartás>Törzsadatok>Vaku>Rendszervaku>Összes adat törlése|!empty|-|Üres a rendszervaku adattábla !!!|A rendszervaku adattáblában 
Adatbázis karbantartás>Törzsadatok>Vaku>Stúdióvaku>Felvétel|TForm31|-|
Adatbázis karbantartás>Törzsadatok>Vaku>Stúdióvaku>Módosítás|TForm32|R|Üres a stúdióvaku adattábla !!!
Adatbázis karbantartás>Törzsadatok>Vaku>Stúdióvaku>Törlés|TForm35|R|Üres a stúdióvaku adattábla !!!
Adatbázis karbantartás>Törzsadatok>Vaku>Stúdióvaku>Összes adat törlése|!empty|-|Üres a stúdióvaku adattábla !!!|A stúdióvaku adattáblában 
Adatbázis karbantartás>Törzsadatok>Műfénylámpa>Felvétel|TForm36|-|
Adatbázis karbantartás>Törzsadatok>Műfénylámpa>Módosítás|TForm37|R|Üres a műfénylámpa adattábla !!!
Adatbázis karbantartás>Törzsadatok>Műfénylámpa>Törlés|TForm40|R|Üres a műfénylámpa adattábla !!!
Adatbázis karbantartás>Törzsadatok>Műfénylámpa>Összes adat törlése|!empty|-|Üres a műfénylámpa adattábla !!!|A műfénylámpa adattáblában 
Adatbázis karbantartás>Törzsadatok>Egyéb világítás>Felvétel|TForm41|-|
Adatbázis karbantartás>Törzsadatok>Egyéb világítás>Módosítás|TForm42|R|Üres az egyéb világítási eszköz adattábla !!!
Adatbázis karbantartás>Törzsadatok>Egyéb világítás>Törlés|TForm45|R|Üres az egyéb világítási eszköz adattábla !!!
Adatbázis karbantartás>Törzsadatok>Egyéb világítás>Összes adat törlése|!empty|-|Üres az egyéb világítási eszköz adattábla !!!|Az egyéb világítási eszköz adattáblában 
Adatbázis karbantartás>Törzsadatok>Szűrő|TForm5|-|
Adatbázis karbantartás>Törzsadatok>Vakuzási mód|TForm6|-|
Adatbázis karbantartás>Törzsadatok>Színtér|TForm7|-|
Adatbázis karbantartás>Törzsadatok>Fényképezési mód|TForm8|-|
Adatbázis karbantartás>Törzsadatok>Fénymérési mód|TForm9|-|
Adatbázis karbantartás>Törzsadatok>Fókusz mód|TForm10|-|
Adatbázis karbantartás>Törzsadatok>Szerkesztő program|TForm46|-|
Adatbázis karbantartás>Album adatok>Létrehozás|TForm47|-|
Adatbázis karbantartás>Album adatok>Módosítás|TForm48|R|Üres az album adattábla !!!
Adatbázis karbantartás>Album adatok>Törlés|TForm50|R|Üres az album adattábla !!!
Adatbázis karbantartás>Album adatok>Választás|TForm51|R|Üres az album adattábla !!!
Adatbázis karbantartás>Fotó adatok>Felvétel|TForm53|A|
Adatbázis karbantartás>Fotó adatok>Csoportos felvétel|TForm54|A|
Adatbázis karbantartás>Fotó adatok>Módosítás|TForm55|AP|
Adatbázis karbantartás>Fotó adatok>Fájlok helye - módosítás|TForm59|AP|
Adatbázis karbantartás>Fotó adatok>Törlés|TForm58|AP|
Adatbázis karbantartás>Fotó adatok>Összes fotó törlése|!deleteall|AP|
Adatbázis karbantartás>Címtár adatok>Felvétel|TForm185|-|
Adatbázis karbantartás>Címtár adatok>Módosítás|TForm187|R|Üres a címtár adattábla !!!
Adatbázis karbantartás>Címtár adatok>Törlés|TForm189|R|Üres a címtár adattábla !!!
Adatbázis karbantartás>Címtár adatok>Összes adat törlése|!empty|-|Üres a címtár adattábla !!!|A címtár adattáblában 
Adatbázis karbantartás>Exportálás>Törzsadatok>Esemény|TForm60|R|Üres az esemény adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Kamera|TForm61|R|Üres a kamera adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Optika|TForm62|R|Üres az optika adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Rendszervaku|TForm63|R|Üres a rendszervaku adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Stúdióvaku|TForm64|R|Üres a stúdióvaku adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Műfénylámpa|TForm65|R|Üres a műfénylámpa adattábla !!!
Adatbázis karbantartás>Exportálás>Törzsadatok>Egyéb világítás|TForm66|R|Üres az egyéb világítási eszköz adattábla !!!
Adatbázis karbantartás>Exportálás>Album adatok|TForm67|R|Üres az album adattábla !!!
Adatbázis karbantartás>Exportálás>Fotó adatok|TForm69|AP|
Adatbázis karbantartás>Exportálás>Címtár adatok|TForm68|R|Üres a címtár adattábla !!!
Adatbázis karbantartás>Törlés visszaállítás|TForm72|-|
Adatbázis karbantartás>Törlés véglegesítés|TForm71|-|
Adatbázis karbantartás>Újraindexelés|TForm70|-|
Keresés>Törzsadatok>Esemény|TForm78|R|Üres az esemény adattábla !!!
Keresés>Törzsadatok>Kamera|TForm79|R|Üres a kamera adattábla !!!
Keresés>Törzsadatok>Optika|TForm80|R|Üres az optika adattábla !!!
Keresés>Törzsadatok>Rendszervaku|TForm81|R|Üres a rendszervaku adattábla !!!
Keresés>Törzsadatok>Stúdióvaku|TForm82|R|Üres a stúdióvaku adattábla !!!
Keresés>Törzsadatok>Műfénylámpa|TForm83|R|Üres a műfénylámpa adattábla !!!
Keresés>Törzsadatok>Egyéb világítás|TForm84|R|Üres az egyéb világítási szköz adattábla !!!
Keresés>Album adatok|TForm85|R|Üres az album adattábla !!!
Keresés>Fotó adatok>Cím|TForm88|AP|
Keresés>Fotó adatok>Típus|TForm192|AP|
Keresés>Fotó adatok>Téma|TForm193|AP|
Keresés>Fotó adatok>Esemény|TForm194|AP|
Keresés>Címtár adatok|TForm77|R|Üres a címtár adattábla !!!
Keresés>Település|TForm86|-|
Keresés>Ország|TForm87|-|
Listázás>Törzsadatok>Esemény>Áttekintés - Normál|TForm90|R|Üres az esemény adattábla !!!
Listázás>Törzsadatok>Esemény>Áttekintés - Táblázatos|TForm93|R|Üres az esemény adattábla !!!
Listázás>Törzsadatok>Esemény>Listázás|QuickReport95|R|Üres az esemény adattábla !!!|Esemény Adatok Listája
Listázás>Törzsadatok>Kamera>Áttekintés - Normál|TForm94|R|Üres a kamera adattábla !!!
Listázás>Törzsadatok>Kamera>Áttekintés - Táblázatos|TForm96|R|Üres a kamera adattábla !!!
Listázás>Törzsadatok>Kamera>Listázás|QuickReport91|R|Üres a kamera adattábla !!!|Kamera Adatok Listája
Listázás>Törzsadatok>Optika>Áttekintés - Normál|TForm98|R|Üres az optika adattábla !!!
Listázás>Törzsadatok>Optika>Áttekintés - Táblázatos|TForm101|R|Üres az optika adattábla !!!
Listázás>Törzsadatok>Optika>Listázás|QuickReport99|R|Üres az optika adattábla !!!|Optika Adatok Listája
Listázás>Törzsadatok>Rendszervaku>Áttekintés - Normál|TForm102|R|Üres a vaku adattábla !!!
Listázás>Törzsadatok>Rendszervaku>Áttekintés - Táblázatos|TForm105|R|Üres a vaku adattábla !!!
Listázás>Törzsadatok>Rendszervaku>Listázás|QuickReport103|R|Üres a vaku adattábla !!!|Rendszervaku Adatok Listája
Listázás>Törzsadatok>Stúdióvaku>Áttekintés - Normál|TForm106|R|Üres a stúdióvaku adattábla !!!
Listázás>Törzsadatok>Stúdióvaku>Áttekintés - Táblázatos|TForm109|R|Üres a stúdióvaku adattábla !!!
Listázás>Törzsadatok>Stúdióvaku>Listázás|QuickReport107|R|Üres a vaku adattábla !!!|Stúdióvaku Adatok Listája
Listázás>Törzsadatok>Műfénylámpa>Áttekintés - Normál|TForm110|R|Üres a műfénylámpa adattábla !!!
Listázás>Törzsadatok>Műfénylámpa>Áttekintés  - Táblázatos|TForm112|R|Üres a műfénylámpa adattábla !!!
Listázás>Törzsadatok>Műfénylámpa>Listázás|QuickReport111|R|Üres a műfénylámpa adattábla !!!|Műfénylámpa Adatok Listája
Listázás>Törzsadatok>Egyéb világítás>Áttekintés - Normál|TForm114|R|Üres az egyéb világítási eszköz adattábla !!!
Listázás>Törzsadatok>Egyéb világítás>Áttekintés - Táblázatos|TForm116|R|Üres az egyéb világítási eszköz adattábla !!!
Listázás>Törzsadatok>Egyéb világítás>Listázás|QuickReport115|R|Üres az egyéb világítási eszköz adattábla !!!|Egyéb Világítási Eszköz Adatok Listája
Listázás>Album>Áttekintés - Normál|TForm118|R|Üres az album adattábla !!!
Listázás>Album>Áttekintés - Táblázatos|TForm120|R|Üres az album adattábla !!!
Listázás>Album>Listázás|QuickReport119|R|Üres az album adattábla !!!|Album Adatok Listája
Listázás>Fotó>Áttekintés - Normál|TForm122|AP|
Listázás>Fotó>Áttekintés - Táblázatos|TForm130|AP|
Listázás>Fotó>Listázás>Általános adatok|QuickReport132|AP||Fotó Adatok Listája - Általános Adatok
Listázás>Fotó>Listázás>Hardver adatok|QuickReport133|AP||Fotó Adatok Listája - Hardver Adatok
Listázás>Fotó>Listázás>Fotó / Fotózási információk|QuickReport137|AP||Fotó Adatok Listája - Fotó és Fotózási Információk
Listázás>Fotó>Listázás>Szerkesztési műveletek|QuickReport134|AP||Fotó Adatok Listája - Szerkesztési Műveletek
Listázás>Fotó>Listázás>Modellek és ügynökség|QuickReport135|AP||Fotó Adatok Listája - Modellek és Ügynökség
Listázás>Fotó>Listázás>Fájl adatok|!filelisting|AP||Fotó Adatok Listája - Fájl adatok
Listázás>Fotó>Galéria|TForm138|AP|
Listázás>Fotó>Slidora|!slideshow|-|
Listázás>Címtár>Áttekintés - Normál|TForm74|R|Üres a címtár adattábla !!!
Listázás>Címtár>Áttekintés - Táblázatos|TForm76|R|Üres a címtár adattábla !!!
Listázás>Címtár>Listázás|QuickReport89|R|Üres a címtár adattábla !!!|Címtár Adatok Listája
Beállítások>Rendezettség|TForm139|AP|
Beállítások>Szűrés>Általános adatok|TForm140|FA|
Beállítások>Szűrés>Egyéb adatok>Beállít|TForm141|A|
Beállítások>Szűrés>Egyéb adatok>Törlés|!clearfilter|-|
Statisztika>Adatállományok|TForm155|-|
Statisztika>Kamera>Megoszlás|TForm149|R|Üres a kamera adattábla !!!
Statisztika>Optika>Megoszlás|TForm150|R|Üres az optika adattábla !!!
Statisztika>Rendszervaku>Megoszlás|TForm151|R|Üres a rendszervaku adattábla !!!
Statisztika>Stúdió vaku>Megoszlás|TForm152|R|Üres a stúdió vaku adattábla !!!
Statisztika>Műfénylámpa>Megoszlás|TForm153|R|Üres a műfénylámpa adattábla !!!
Statisztika>Egyéb világítási eszköz>Megoszlás|TForm154|R|Üres az egyéb világítási eszköz adattábla !!!
Statisztika>Fotó adatok>Általános adatok>Megoszlás|TForm156|AP|
Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Ár|TForm173|AP|
Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Nyomtatva|TForm174|AP|
Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Tárolás dátuma|TForm171|AP|
Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Kategória|TForm162|AP|
Statisztika>Fotó adatok>Általános adatok>Összetett megoszlás>Kulcsszó|TForm163|AP|
Statisztika>Fotó adatok>Hardver adatok>Megoszlás|TForm157|AP|
Statisztika>Fotó adatok>Hardver adatok>Összetett megoszlás>Használt szűrő|TForm164|AP|
Statisztika>Fotó adatok>Hardver adatok>Összetett megoszlás>Használt háttér|TForm165|AP|
Statisztika>Fotó adatok>Fotózási információk>Megoszlás|TForm158|AP|
Statisztika>Fotó adatok>Szerkesztési műveletek>Megoszlás|TForm159|AP|
Statisztika>Fotó adatok>Szerkesztési műveletek>Összetett megoszlás>Szerkesztő program|TForm166|AP|
Statisztika>Fotó adatok>Szerkesztési műveletek>Összetett megoszlás>Szerkesztési művelet|TForm167|AP|
Statisztika>Fotó adatok>Modell és ügynökség>Megoszlás|TForm160|AP|
Statisztika>Fotó adatok>Modell és ügynökség>Összetett megoszlás>Modell|TForm169|AP|
Statisztika>Fotó adatok>Modell és ügynökség>Összetett megoszlás>Modell egyéb|TForm170|AP|
Statisztika>Fotó adatok>Fájl adatok>Megoszlás|TForm161|AP|
Statisztika>Fotó adatok>Fájl adatok>Összetett megoszlás>Fájl mérete|TForm175|AP|
Statisztika>Fotó adatok>Összesítő|TForm176|AP|
Határidő napló>Aktuális feladatok>Ma|!diary|-|Mai napra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!
Határidő napló>Aktuális feladatok>Héten|!diary|-|Erre a hétre nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!
Határidő napló>Aktuális feladatok>Hónapban|!diary|-|Erre a hónapra nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!
Határidő napló>Aktuális feladatok>Évben|!diary|-|Erre az évre nincs a határidő naplóba bejegyzett és el nem végzett feladat !!!
Határidő napló>Aktuális feladatok>Lejárt|!diary|-|Nincs erre az évre bejegyzett, és a mai napig el nem végzett (lejárt) határidő !!!
Határidő napló>Karbantartás|TForm142|-|
Határidő napló>Keresés|TForm143|R|Üres a határidő napló adattábla !!!
Archiválás>Mentés|TForm242|-|
Archiválás>Visszaállítás|TForm243|-|
Archiválás>Mentési napló|TForm244|-|
Információ>Segítség|!manual|-|
Információ>Frissítés|!update|-|
Információ>Névjegy|TForm177|-|
Program vége>Befejezés|!exit|-|
)";

// Toolbar buttons: name | caption | tooltip | status-bar text | the menu item it equals.
const char* const kButtons = R"(
SpeedButton1||Album létrehozása|Új album létrehozása !|Adatbázis karbantartás>Album adatok>Létrehozás
SpeedButton2||Album választása|Album kiválasztása !|Adatbázis karbantartás>Album adatok>Választás
SpeedButton3||Fotó felvétel|Fotók felvétele !|Adatbázis karbantartás>Fotó adatok>Felvétel
SpeedButton4||Csoportos fotó felvétel|Fotók csoportos felvétele !|Adatbázis karbantartás>Fotó adatok>Csoportos felvétel
SpeedButton5||Fotók módosítása|Fotók módosítása !|Adatbázis karbantartás>Fotó adatok>Módosítás
SpeedButton6||Fotók törlése|Fotók törlése !|Adatbázis karbantartás>Fotó adatok>Törlés
SpeedButton7||Törlés visszaállítás|Törölt adatok visszaállítása !|Adatbázis karbantartás>Törlés visszaállítás
SpeedButton8||Törlés véglegesítés|Törölt adatok végleges eltávolítása !|Adatbázis karbantartás>Törlés véglegesítés
SpeedButton9|C|Fotó keresés (cím)|Fotó adatok keresése cím alapján !|Keresés>Fotó adatok>Cím
SpeedButton10|Ti|Fotó keresés (típus)|Fotó adatok keresése típus alapján !|Keresés>Fotó adatok>Típus
SpeedButton11|Té|Fotó keresés (téma)|Fotó adatok keresése téma alapján !|Keresés>Fotó adatok>Téma
SpeedButton12|E|Fotó keresés (esemény)|Fotó adatok keresése esemény alapján !|Keresés>Fotó adatok>Esemény
SpeedButton20|A|Album áttekintés|Album adatok áttekintése !|Listázás>Album>Áttekintés - Normál
SpeedButton21|A|Album listázás|Album adatok listázása !|Listázás>Album>Listázás
SpeedButton13|F|Fotó áttekintés - Normál|Fotó adatok áttekintése normál formában !|Listázás>Fotó>Áttekintés - Normál
SpeedButton14|F|Fotó áttekintés - Táblázatos|Fotó adatok áttekintése táblázatos formában !|Listázás>Fotó>Áttekintés - Táblázatos
SpeedButton15|Fá|Fotó listázás - Általános|Általános fotó adatok listázása !|Listázás>Fotó>Listázás>Általános adatok
SpeedButton16||Fotó galéria|Fotók áttekintése galériában !|Listázás>Fotó>Galéria
SpeedButton17||Slidora|Tárolt fotókból diavetítés !|Listázás>Fotó>Slidora
SpeedButton18|Á|Szűrés - Általános|Fotó adatok szűrése általános adatok alapján !|Beállítások>Szűrés>Általános adatok
SpeedButton19|E|Szűrés - Egyéb|Fotó adatok szűrése egyéb adatok alapján !|Beállítások>Szűrés>Egyéb adatok>Beállít
SpeedButton22||Mentés készítése|Biztonsági mentés készítése az adatállományokról !|Archiválás>Mentés
SpeedButton23||Mentés visszaállítása|Adatállományok visszaállítása egy korábbi mentésből !|Archiválás>Visszaállítás
SpeedButton24||Segítség|Program használatának leírása !|Információ>Segítség
SpeedButton25||Befejezés|Program használatának befejezése !|Program vége>Befejezés
)";

// One row of kItems, a member for each column. What message and extra hold depends on the target:
// extra is the preview's title for a report or the file listing, and the start of the question for
// "!empty".
struct Item {
    QString path, target, guards, message, extra;
};

// Cuts a table text into rows and columns. Blank lines are dropped because the raw strings begin
// and end with a line break. Columns are not trimmed and empty ones are kept: the trailing space
// of "Az esemény adattáblában " is needed when the count is appended, and the "||" of the photo
// reports keeps their title in the fifth column.
QList<QStringList> rowsOf(const char* text) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) rows << line.split(QLatin1Char('|'));
    return rows;
}

// Short rows are allowed, since value() gives an empty string for a column that is not there:
// "TForm3|-|" ends up with an empty message and an empty extra. The table is parsed anew at each
// call.
QList<Item> items() {
    QList<Item> r;
    for (const QStringList& f : rowsOf(kItems)) r << Item{f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)};
    return r;
}

// Each state makes other guards answer: NoAlbum the album and records guards, EmptyAlbum the
// photos guard, DetailFilter the filter guard.
enum class State { NoAlbum, EmptyAlbum, DetailFilter };

// A stand-in for a window of the program: a dialog with the window's name.
void registerStandIns(lx::forms::WindowRegistry& registry) {
    for (const Item& it : items()) {
        if (!it.target.startsWith(QLatin1String("TForm"))) continue;
        // Windows of even number are in the program; the others show the registry's notice.
        if (it.target.mid(5).toInt() % 2 != 0) continue;
        const QString name = it.target;
        // The name is captured by value because the registry keeps the function after this loop
        // has ended. The main window as parent owns the dialog, and the object name is what
        // record() writes down after "win:".
        registry.add(name, [name](const lx::forms::WindowContext& c) -> QWidget* {
            auto* d = new QDialog(c.mainWindow);
            d->setObjectName(name);
            return d;
        });
    }
}

// Compares commands as text. The handlers set by record() add an entry to events for each message,
// window, preview and outside launch; run() triggers a command and joins the entries; expected()
// builds the same string from the item's row and the state. A test calls prepare() first, as that
// makes the form and sets the handlers, and TearDown() undoes both.
class CommandsTest : public lx::test::CatalogTest {
protected:
    // One row goes into each of these tables, which is the "1 rekord van" that expected() counts
    // on for the emptying commands.
    void fillTables() {
        addRows(QStringLiteral("T_Esem"), {{{"MEGNEV", "Esküvő"}}});
        for (const char* t : {"T_Kamera", "T_Optika", "T_Rvaku", "T_Svaku", "T_Mufenyl", "T_Egyebvil"})
            addRows(QString::fromLatin1(t), {{{"NEV", "Egy"}}});
        addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}}});
        // This row gets the deadline search past its records guard. It is dated 2000 while the
        // form's clock stands in 2026, so the lists of current tasks still have nothing to report.
        addRows(QStringLiteral("Hinaplo"), {{{"DAT", "2000.01.01"}, {"SZOV", "Régi"}, {"OK", "T"}}});
    }

    // The state, the main window on it, the stand-in windows and the list reports.
    void prepare(State s) {
        // Without an album the tables stay empty as well, so a single state covers both the album
        // guard and the records guards.
        if (s != State::NoAlbum) fillTables();
        if (s == State::EmptyAlbum) makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"));
        // Two of the three photos carry the mark the filter looks for; "Hegy" does not and is the
        // one to be hidden.
        if (s == State::DetailFilter)
            makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás"),
                      {{{"CIM", "Tó"}, {"FOTOAZ", "0000001"}, {"SZTMP", "X"}},
                       {{"CIM", "Hegy"}, {"FOTOAZ", "0000002"}},
                       {{"CIM", "Erdő"}, {"FOTOAZ", "0000003"}, {"SZTMP", "X"}}});
        auto& registry = lx::forms::WindowRegistry::instance();
        registry.reset();
        registerStandIns(registry);
        auto& d = data();
        form = std::make_unique<lx::app::TForm1>(d);
        registry.setContext(&d, form.get());
        form->state().DataDir = dir;
        // A fixed time keeps the results of the deadline commands the same on whatever day the
        // test runs.
        form->setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(9, 0)); });
        // Notes the ending instead of carrying it out, so the exit command can be run without
        // ending the test program.
        form->setTerminate([this] { events << QStringLiteral("terminate"); });
        // The manual is expected under this directory, as dir + "/program/Leírás.pdf".
        form->setProgramDir(dir + QStringLiteral("/program"));
        if (s != State::NoAlbum) {
            ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyaralás")));
        }
        // The layouts named in kItems each have their object here, and the vector keeps them alive
        // until TearDown(). Number 136 is the one without a row of its own name in that table.
        reports.push_back(std::make_unique<TQuickReport89>(&d));
        reports.push_back(std::make_unique<TQuickReport91>(&d));
        reports.push_back(std::make_unique<TQuickReport95>(&d));
        reports.push_back(std::make_unique<TQuickReport99>(&d));
        reports.push_back(std::make_unique<TQuickReport103>(&d));
        reports.push_back(std::make_unique<TQuickReport107>(&d));
        reports.push_back(std::make_unique<TQuickReport111>(&d));
        reports.push_back(std::make_unique<TQuickReport115>(&d));
        reports.push_back(std::make_unique<TQuickReport119>(&d));
        reports.push_back(std::make_unique<TQuickReport132>(&d));
        reports.push_back(std::make_unique<TQuickReport133>(&d));
        reports.push_back(std::make_unique<TQuickReport134>(&d));
        reports.push_back(std::make_unique<TQuickReport135>(&d));
        reports.push_back(std::make_unique<TQuickReport136>(&d));
        reports.push_back(std::make_unique<TQuickReport137>(&d));
        // Set before any command runs, because setDetailFilter() and expected() both decide by it.
        state = s;
        // Comes last, so messages and windows of the preparation itself do not reach events.
        record();
    }

    // The detail-data filter as its window leaves it: two of the three photos marked and shown.
    void setDetailFilter() {
        // run() calls this before each command, also in the states that have no filter, where it
        // must change nothing.
        if (state != State::DetailFilter) return;
        auto& foto = *data().tbl_Foto;
        // The filter is switched off first so that the loop walks all three photos; with it on, a
        // photo that had lost its mark would be skipped and never marked again.
        foto.setFiltered(false);
        // Marks again the photos whose mark is gone, leaving "Hegy" out. This is needed because
        // the command that clears the filter is itself one of the items run, and later ones, such
        // as SpeedButton18, still expect a filter. Photos that are still marked are not written
        // again.
        for (foto.first(); !foto.eof(); foto.next())
            if (foto.fieldByName(QStringLiteral("CIM")).asString() != QLatin1String("Hegy")
                && foto.fieldByName(QStringLiteral("SZTMP")).asString().isEmpty()) {
                foto.edit();
                foto.fieldByName(QStringLiteral("SZTMP")).setAsString(QStringLiteral("X"));
                foto.post();
            }
        foto.setFilter(QStringLiteral("SZTMP='X'"));
        foto.setFiltered(true);
        // The form has its own flag for this filter beside the filter of the table, so the two are
        // set together.
        form->state().OtherFilterOn = 1;
    }

    // Everything a command does that the user sees or that leaves the program, in order.
    void record() {
        // setHandler() returns the handler it replaces, which is kept for TearDown().
        prevMsg = lx::MessageService::setHandler([this](const lx::MsgRecord& r) {
            events << QStringLiteral("msg:") + r.text;
            // Yes/No questions are answered with No. The emptying, delete-all and exit commands
            // therefore ask but do nothing, and the record counts stay right for the items that
            // follow.
            return r.buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Ok;
        });
        prevModal = lx::ModalRunner::setHandler([this](QDialog* dlg) {
            if (qobject_cast<lx::report::ReportPreview*>(dlg))
                // The file-data list says that FileReportOn is set while its preview is open.
                events << QStringLiteral("preview:") + dlg->windowTitle()
                              + (form->state().FileReportOn ? QStringLiteral(" (1)") : QString());
            else
                events << QStringLiteral("win:") + dlg->objectName();
            return int(QDialog::Rejected);
        });
        // Starting succeeds here, so no failure message follows. Just the file name is noted,
        // which leaves the directory out of the comparison.
        prevStart = lx::shell::setStartHandler([this](const QString& p, const QStringList&, const QString&) {
            events << QStringLiteral("start:") + QFileInfo(p).fileName();
            return true;
        });
        // Opening fails here, so the commands that open a file or an address also show their
        // failure message, and both entries are checked.
        prevOpen = lx::shell::setOpenHandler([this](const QString& p) {
            events << QStringLiteral("open:") + p;
            return false;
        });
    }

    // The order matters. The handlers capture this test object, so they go back first; the
    // registry holds a pointer to the form in its context, so it is reset before the form is
    // destroyed; the reports were built on the data module and go before the base class tidies up.
    void TearDown() override {
        lx::MessageService::setHandler(prevMsg);
        lx::ModalRunner::setHandler(prevModal);
        lx::shell::setStartHandler(prevStart);
        lx::shell::setOpenHandler(prevOpen);
        lx::forms::WindowRegistry::instance().reset();
        form.reset();
        reports.clear();
        CatalogTest::TearDown();
    }

    // Works out what record() should have noted for this item in the current state. The checks run
    // in the order in which the guards answer, and the first one that applies decides alone,
    // because a refused command does nothing else.
    QStringList expected(const Item& it) const {
        const bool album = state != State::NoAlbum;
        const auto say = [](const QString& t) { return QStringList{QStringLiteral("msg:") + t}; };
        // The filter guard looks at the filter alone. Item "FA" gives kFilterSet with the filter
        // on, kNoAlbum without an album, and opens its window on an album without photos, as it
        // has no "P".
        if (it.guards.contains(QLatin1Char('F')) && state == State::DetailFilter) return say(kFilterSet);
        if (it.guards.contains(QLatin1Char('A')) && !album) return say(kNoAlbum);
        // The state without an album has already returned above, because each item with "P" also
        // has "A".
        if (it.guards.contains(QLatin1Char('P')) && state == State::EmptyAlbum) return say(kNoPhotos);
        // Tables are empty in the first state alone; in the others fillTables() and makeAlbum()
        // have given them rows.
        if (it.guards == QLatin1String("R") && state == State::NoAlbum) return say(it.message);
        if (it.target.startsWith(QLatin1String("TForm")))
            return it.target.mid(5).toInt() % 2 == 0 ? QStringList{QStringLiteral("win:") + it.target} : say(kNotYet);
        if (it.target.startsWith(QLatin1String("QuickReport")))
            return it.extra.isEmpty() ? say(kNotYet)
                                      : QStringList{QStringLiteral("preview:Nyomtatási kép - ") + it.extra};
        // Drops the "!" and leaves the name of the function.
        const QString fn = it.target.mid(1);
        // These items have "-" as their guard because the command does its own check: it either
        // says that the table is empty or asks with the count, as in "Az esemény adattáblában 1
        // rekord van." and the question after it.
        if (fn == QLatin1String("empty"))
            return say(state == State::NoAlbum
                           ? it.message
                           : it.extra + QStringLiteral("1 rekord van.  Biztosan törli az összes adatot ?"));
        // Reached with the filter on only, since the guards have answered in the other two states.
        // The filter shows two photos, yet the question has to name all three, the hidden "Hegy"
        // included.
        if (fn == QLatin1String("deleteall"))
            return say(QStringLiteral("Az albumban 3 rekord van.  Biztosan törli az összes fotó adatot ?"));
        // With the filter state, run() has set the filter again just before, so there is something
        // to clear.
        if (fn == QLatin1String("clearfilter"))
            return say(state == State::DetailFilter ? QStringLiteral("Beállított szűrési feltétel törölve !!!")
                                                    : QStringLiteral("Nincs beállított szűrési feltétel !!!"));
        // The same text in all three states, because the one deadline row is not due in any of the
        // periods.
        if (fn == QLatin1String("diary")) return say(it.message);
        // The " (1)" is what record() adds when FileReportOn is set while the preview is open.
        if (fn == QLatin1String("filelisting"))
            return QStringList{QStringLiteral("preview:Nyomtatási kép - ") + it.extra + QStringLiteral(" (1)")};
        // The row has no guards, but the command itself refuses with the same two messages.
        // Otherwise the outside program is started and nothing is said.
        if (fn == QLatin1String("slideshow"))
            return state == State::NoAlbum      ? say(kNoAlbum)
                   : state == State::EmptyAlbum ? say(kNoPhotos)
                                                : QStringList{QStringLiteral("start:Slidora")};
        // Two entries in this order: the attempt to open the manual, then the message that it
        // failed, since the open handler returns false.
        if (fn == QLatin1String("manual"))
            return QStringList{QStringLiteral("open:") + dir + QStringLiteral("/program/Leírás.pdf")}
                   + say(
                       QStringLiteral("Leírás.pdf állomány nem található vagy nincs telepítve PDF olvasó program !!!"));
        if (fn == QLatin1String("update")) return say(QStringLiteral("Program könyvtár nem állítható be !!!"));
        // The question is answered with No, so no "terminate" may follow it.
        if (fn == QLatin1String("exit"))
            return say(QStringLiteral("Biztosan be kívánja fejezni a program használatát ?"));
        // A function name not handled above gives a text that no command produces, so its row
        // fails instead of passing unnoticed.
        return {QStringLiteral("?")};
    }

    // Events are cleared after the filter is set again, so the result holds what the command did
    // and nothing from the preparation. The entries are joined in the order they happened, so a
    // wrong order fails as well.
    std::string run(const std::function<void()>& trigger) {
        setDetailFilter();
        events.clear();
        trigger();
        return events.join(QStringLiteral(" / ")).toStdString();
    }

    // Runs the whole menu against expected(), then each button against its menu item. The form and
    // the catalogue are shared by all these runs, which works because questions get No, dialogs
    // are cancelled and run() restores the filter.
    void checkEveryCommand() {
        // Counts the commands that can be triggered, leaving out submenus and separators. A
        // command added to the program without a row in kItems makes the numbers differ and fails
        // here.
        int leaves = 0;
        for (const lx::app::Command& c : lx::app::commands())
            if (c.kind != lx::app::CommandKind::Submenu && c.kind != lx::app::CommandKind::Separator) ++leaves;
        EXPECT_EQ(leaves, items().size()) << "every menu item has its expectation";

        for (const Item& it : items()) {
            QAction* a = form->menuAction(it.path);
            ASSERT_TRUE(a) << it.path.toStdString();
            EXPECT_EQ(run([a] { a->trigger(); }), expected(it).join(QStringLiteral(" / ")).toStdString())
                << it.path.toStdString();
            // Checked after each item, not just after the file listing, so a flag left set shows
            // up at the command that left it.
            EXPECT_EQ(form->state().FileReportOn, 0);
            // A hint put into the first panel while a command runs has to be gone when it ends.
            EXPECT_EQ(form->StatusBar1->panelText(0), QString()) << it.path.toStdString();
        }
        // All five columns are indexed directly, so each row of kButtons has to keep them, with an
        // empty one for a missing caption as in "SpeedButton1||".
        for (const QStringList& b : rowsOf(kButtons)) {
            QToolButton* button = form->toolButton(b[0]);
            ASSERT_TRUE(button) << b[0].toStdString();
            EXPECT_EQ(button->text(), b[1]);
            EXPECT_EQ(button->toolTip(), b[2]);
            EXPECT_EQ(button->statusTip(), b[3]);
            QAction* item = form->menuAction(b[4]);
            ASSERT_TRUE(item) << b[4].toStdString();
            // The two runs are compared with each other, not with expected(): the loop above has
            // already checked the menu item, so an equal result makes the button right too.
            EXPECT_EQ(run([button] { button->click(); }), run([item] { item->trigger(); })) << b[0].toStdString();
        }
    }

    std::unique_ptr<lx::app::TForm1> form;
    // Owns the report objects for the length of a test; the base class pointer lets the different
    // layouts share one list.
    std::vector<std::unique_ptr<lx::report::Report>> reports;
    State state = State::NoAlbum;
    QStringList events;
    // The handlers that were in force before record(), for TearDown() to put back.
    lx::MessageService::Handler prevMsg;
    lx::ModalRunner::Handler prevModal;
    lx::shell::StartHandler prevStart;
    lx::shell::OpenHandler prevOpen;
};

// The state in which guarded items are refused, except "FA", whose album part still answers:
// kNoAlbum for the album and photo commands and the table's own message for the records guard.
TEST_F(CommandsTest, EveryItemAndButtonWithNoAlbumAndEmptyTables) {
    prepare(State::NoAlbum);
    checkEveryCommand();
}

// The records and album guards let everything through here, so what is left to refuse is the
// photos guard with kNoPhotos.
TEST_F(CommandsTest, EveryItemAndButtonWithAnAlbumWithoutPhotos) {
    prepare(State::EmptyAlbum);
    checkEveryCommand();
}

// The one state in which commands with "AP" get through to their windows, reports and functions,
// and in which the general filter is refused with kFilterSet.
TEST_F(CommandsTest, EveryItemAndButtonWithTheDetailFilterOn) {
    prepare(State::DetailFilter);
    checkEveryCommand();
}

// "Fájl adatok": each photo the filter shows on its page with its own thumbnail while FileReportOn
// is 1; the flag is 0 again after the preview, also when the preview fails.
TEST_F(CommandsTest, FileDataListingPrintsEachThumbnailAndClearsItsFlagAlsoAfterAFailure) {
    prepare(State::DetailFilter);
    // Called by hand because this test triggers the item directly and not through run(), which
    // would do it.
    setDetailFilter();
    // The size of 120 by 90 is what identifies this picture later; colours are not compared, as
    // JPEG need not keep them exactly.
    QImage thumb(120, 90, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    // Photo 0000003 alone gets a thumbnail file, so the pages of the other photo must stay without
    // a picture.
    ASSERT_TRUE(thumb.save(lx::data::ThumbnailFile(dir, QStringLiteral("0042"), QStringLiteral("0000003")), "JPG"));
    QAction* item = form->menuAction(QStringLiteral("Listázás>Fotó>Listázás>Fájl adatok"));
    ASSERT_TRUE(item);

    // The value -1 means that the handler has not run, which keeps it apart from both values of
    // the flag.
    int flag = -1;
    QList<QSize> pictures;
    // Takes the place of the handler of record(), so this preview leaves no entry in events.
    // TearDown() still puts back the earlier one, kept in prevModal.
    lx::ModalRunner::setHandler([&](QDialog* dlg) {
        flag = form->state().FileReportOn;
        auto* preview = qobject_cast<lx::report::ReportPreview*>(dlg);
        EXPECT_TRUE(preview);
        if (preview)
            for (const lx::report::Page& p : preview->document().pages) {
                const lx::report::PageItem* pic = p.find(QStringLiteral("QRImage1"));
                // A page with no picture item or with a null picture adds an empty QSize, so the
                // list has one entry per page either way.
                pictures << (pic && !pic->picture.isNull() ? pic->picture.size() : QSize());
            }
        return int(QDialog::Rejected);
    });
    events.clear();
    item->trigger();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(form->state().FileReportOn, 0);
    // "Erdő" (0000003) and "Tó" (0000001, no thumbnail) in the photo table's order.
    EXPECT_EQ(pictures.size(), 2);
    // One page with the picture and one without, in whichever order: a thumbnail carried over from
    // one photo to the next would give two of the first kind.
    EXPECT_EQ(pictures.count(QSize(120, 90)), 1);
    EXPECT_EQ(pictures.count(QSize()), 1);
    EXPECT_TRUE(events.isEmpty()) << events.join(QStringLiteral(" / ")).toStdString();

    // Stands for a failure in the middle of the preview. The return type is written out because
    // the body only throws, and a lambda with no return statement would otherwise return void.
    lx::ModalRunner::setHandler([&](QDialog*) -> int {
        flag = form->state().FileReportOn;
        throw std::runtime_error("Nyomtatási hiba");
    });
    // Set back so that the 1 checked below can come from the second run alone.
    flag = -1;
    item->trigger();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(form->state().FileReportOn, 0);
    // The exception has to end as a message to the user. The first run left events empty, so this
    // single entry belongs to the failure.
    EXPECT_EQ(events, QStringList{QStringLiteral("msg:Nyomtatási hiba")});
}

// Checks the texts, hints and order that checkEveryCommand() does not see, since that looks items
// up by path and buttons by name.
TEST_F(CommandsTest, TheMenuBarHasNineMenusWithHintsAndTheToolbarItsButtonsInOrder) {
    prepare(State::NoAlbum);
    QStringList tops;
    for (QAction* a : form->MainMenu1->actions()) {
        tops << a->text();
        EXPECT_FALSE(a->statusTip().isEmpty());
        EXPECT_TRUE(a->shortcut().isEmpty());
    }
    EXPECT_EQ(tops, (QStringList{"Adatbázis karbantartás", "Keresés", "Listázás", "Beállítások", "Statisztika",
                                 "Határidő napló", "Archiválás", "Információ", "Program vége"}));
    EXPECT_EQ(form->menuAction(QStringLiteral("Listázás>Fotó>Slidora"))->statusTip(),
              QStringLiteral("Az albumban lévő fotók diavetítése !"));
    EXPECT_EQ(form->menuAction(QStringLiteral("Listázás>Fotó>Slidora"))->objectName(), QStringLiteral("Slidora1"));
    EXPECT_EQ(form->menuAction(QStringLiteral("Adatbázis karbantartás>Törzsadatok>Vaku"))->statusTip(),
              QStringLiteral("Vaku adatok karbantartása !"));
    // Separators of the first menu: after "Törzsadatok", "Címtár adatok", "Exportálás", "Törlés véglegesítés".
    QStringList first;
    // Separators have no text to compare, so they are written as "-" and their places are checked
    // together with the items.
    for (QAction* a : form->MainMenu1->actions().first()->menu()->actions())
        first << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(first, (QStringList{"Törzsadatok", "-", "Album adatok", "Fotó adatok", "Címtár adatok", "-", "Exportálás",
                                  "-", "Törlés visszaállítás", "Törlés véglegesítés", "-", "Újraindexelés"}));
    QStringList bar;
    for (QAction* a : form->ToolBar1->actions()) {
        if (a->isSeparator()) {
            bar << QStringLiteral("-");
            continue;
        }
        // A toolbar action carries no name of its own here, so the name is taken from the widget
        // shown for it. An action without a widget adds an empty string, which then fails the
        // comparison with the layout.
        QWidget* w = form->ToolBar1->widgetForAction(a);
        bar << (w ? w->objectName() : QString());
    }
    EXPECT_EQ(bar, lx::app::toolbarLayout());
    // The web address opens with the desktop's browser; when none takes it, that is said.
    events.clear();
    // The open handler of record() returns false, so the click gives two entries: the address that
    // was tried and the message after it.
    form->Label2Click();
    EXPECT_EQ(events, (QStringList{QStringLiteral("open:https://example.org/lumidex"),
                                   QStringLiteral("msg:Az internet cím megnyitásához nem található vagy nem "
                                                  "indítható böngésző program !!!")}));
    EXPECT_EQ(form->Label2->statusTip(), QStringLiteral("Cím behívása Internet programba !"));
    // Fixes the totals apart from toolbarLayout(), which comes from the program itself: 10
    // separators and 25 buttons, 35 entries in all, one button for each row of kButtons.
    EXPECT_EQ(bar.count(QStringLiteral("-")), 10);
    EXPECT_EQ(bar.size() - 10, 25);
}

// Two endings are checked: first with the terminate function that notes the call, then with a form
// that has none set and really closes its window.
TEST_F(CommandsTest, ExitYesEndsOnceWithoutTheCloseQuestionAndClearsThePanel) {
    prepare(State::NoAlbum);
    // The text of the first panel is noted at the moment of the question, which shows that the
    // hint stands there while the user decides. The answer is Yes this time, so the ending has to
    // follow.
    lx::MessageService::setHandler([this](const lx::MsgRecord& r) {
        events << QStringLiteral("msg:") + r.caption + r.text + QStringLiteral("|") + form->StatusBar1->panelText(0);
        return lx::MsgAnswer::Yes;
    });
    events.clear();
    form->ExitCommand();
    EXPECT_EQ(events, (QStringList{"msg:Program vége:Biztosan be kívánja fejezni a program használatát ?|"
                                   "Program használatának befejezése !",
                                   "terminate"}));
    EXPECT_EQ(form->StatusBar1->panelText(0), QString());

    // The program's own ending: the close that follows the exit question asks nothing more.
    form->setTerminate({});
    // A new form, on which setTerminate() was never called, so that its own ending runs.
    auto program = std::make_unique<lx::app::TForm1>(data());
    program->show();
    // Lets the window really appear, so that the check at the end that it is no longer visible
    // means something.
    QApplication::processEvents();
    events.clear();
    // A second question on closing would also get Yes and would not stop the ending, but it would
    // be noted here and make the list one entry too long.
    lx::MessageService::setHandler([this](const lx::MsgRecord& r) {
        events << r.text;
        return r.buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::Yes : lx::MsgAnswer::Ok;
    });
    program->ExitCommand();
    EXPECT_EQ(events, QStringList{QStringLiteral("Biztosan be kívánja fejezni a program használatát ?")});
    EXPECT_FALSE(program->isVisible());
}

}  // namespace
