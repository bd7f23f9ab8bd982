/*
 * Supplies everything that makes the generic filter builder window into the general photo filter:
 * the list of captions with their database fields, the settings record and a thin window class.
 * The constructor passes the settings to the base class, which does the filtering work, and
 * afterwards only sets the button hints. The one piece of logic here is the check that refuses to
 * apply this filter while the detail-data filter is on, read from the state shared through the
 * data module.
 */
#include "browse/generalfilter.h"

#include <QPushButton>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"

namespace lx::browse {

// Each entry pairs the caption the user picks with the field name put in the condition. The third
// member, where given, marks a numeric field whose value is written without quotes: 5 for OSZTALYZ
// goes in bare, while 400 for ISO, which has no mark, is quoted. A wrong mark would therefore give
// a condition that does not suit the field's type. The order is the one the user sees in the
// lists.
const QVector<lx::forms::FilterField>& photoFilterFields() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static const QVector<lx::forms::FilterField> fields = {
        {QStringLiteral("Cím"), QStringLiteral("CIM")},
        {QStringLiteral("Típus"), QStringLiteral("TIP")},
        {QStringLiteral("Téma"), QStringLiteral("TEMA")},
        {QStringLiteral("Esemény"), QStringLiteral("ESEMENY")},
        {QStringLiteral("Osztályzat"), QStringLiteral("OSZTALYZ"), true},
        {QStringLiteral("Ár"), QStringLiteral("AR"), true},
        {QStringLiteral("Nyomtatva"), QStringLiteral("NYOMTVA"), true},
        {QStringLiteral("Készítette"), QStringLiteral("KESZITETT")},
        {QStringLiteral("Készítés dátuma és idelye"), QStringLiteral("KDATTIME")},
        {QStringLiteral("Tárolás dátuma"), QStringLiteral("TAROLDAT")},
        {QStringLiteral("Egyéb - A - Általános adatok"), QStringLiteral("ALTEA")},
        {QStringLiteral("Egyéb - B - Általános adatok"), QStringLiteral("ALTEB")},
        {QStringLiteral("Kamera"), QStringLiteral("KAMERA")},
        {QStringLiteral("Optika"), QStringLiteral("OPTIKA")},
        {QStringLiteral("Egyéb - A - Hardver adatok"), QStringLiteral("HWEA")},
        {QStringLiteral("Egyéb - B - Hardver adatok"), QStringLiteral("HWEB")},
        {QStringLiteral("Fókusz távolság"), QStringLiteral("FOKTAV")},
        {QStringLiteral("Záridő"), QStringLiteral("ZARIDO")},
        {QStringLiteral("Rekesz"), QStringLiteral("REKESZ")},
        {QStringLiteral("Expozíció kompenzáció"), QStringLiteral("EXPKOMP")},
        {QStringLiteral("Vakuzási mód"), QStringLiteral("VAKUMOD")},
        {QStringLiteral("Fehér egyensúly"), QStringLiteral("FEGYENS")},
        {QStringLiteral("Szaturáció"), QStringLiteral("SZATUR")},
        {QStringLiteral("Kontraszt"), QStringLiteral("KONTR")},
        {QStringLiteral("Élesség"), QStringLiteral("ELESSEG")},
        {QStringLiteral("Színtér"), QStringLiteral("SZINTER")},
        {QStringLiteral("Fotózási mód"), QStringLiteral("FOTOZMOD")},
        {QStringLiteral("Fénymérési mód"), QStringLiteral("FENYMMOD")},
        {QStringLiteral("Érzékenység"), QStringLiteral("ISO")},
        {QStringLiteral("Fókusz mód"), QStringLiteral("FOKUSZM")},
        {QStringLiteral("Makró kép"), QStringLiteral("MAKRO")},
        {QStringLiteral("Sorozat felvétel"), QStringLiteral("SOROZAT")},
        {QStringLiteral("Orientáció"), QStringLiteral("ORIENTAC")},
        {QStringLiteral("Szélesség"), QStringLiteral("SZELESS"), true},
        {QStringLiteral("Magasság"), QStringLiteral("MAGASS"), true},
        {QStringLiteral("EXIF szélesség"), QStringLiteral("EXSZELESS"), true},
        {QStringLiteral("EXIF magasság"), QStringLiteral("EXMAGASS"), true},
        {QStringLiteral("Egyéb - A - Fotó információk"), QStringLiteral("FIEA")},
        {QStringLiteral("Egyéb - B - Fotó információk"), QStringLiteral("FIEB")},
        {QStringLiteral("GPS Szélesség ref."), QStringLiteral("GPSSZELR")},
        {QStringLiteral("GPS Szélesség"), QStringLiteral("GPSSZ")},
        {QStringLiteral("GPS Hosszúság ref."), QStringLiteral("GPSHR")},
        {QStringLiteral("GPS Hosszúság"), QStringLiteral("GPSH")},
        {QStringLiteral("GPS Magasság ref."), QStringLiteral("GPSMR")},
        {QStringLiteral("GPS Magasság"), QStringLiteral("GPSM")},
        {QStringLiteral("GPS Info"), QStringLiteral("GPSI")},
        {QStringLiteral("IPTC település"), QStringLiteral("IPTCVAR")},
        {QStringLiteral("IPTC település rész"), QStringLiteral("IPTCSUBL")},
        {QStringLiteral("IPTC állam / megye"), QStringLiteral("IPTCALLAM")},
        {QStringLiteral("IPTC Ország"), QStringLiteral("IPTCORSZ")},
        {QStringLiteral("IPTC Ország kód"), QStringLiteral("IPTCORSZK")},
        {QStringLiteral("Egyéb - A - Szerkesztési műveletek"), QStringLiteral("SZPREA")},
        {QStringLiteral("Egyéb - B - Szerkesztési műveletek"), QStringLiteral("SZPREB")},
        {QStringLiteral("Modell ügynökség"), QStringLiteral("MUGYNSEG")},
        {QStringLiteral("Egyéb - A - Modellek és ügynökség"), QStringLiteral("MUEA")},
        {QStringLiteral("Egyéb - B - Modellek és ügynökség"), QStringLiteral("MUEB")},
        {QStringLiteral("Fájl neve"), QStringLiteral("EFNEV")},
        {QStringLiteral("Fájl helye - könyvtár"), QStringLiteral("EFHELY")},
        {QStringLiteral("Fotó azonosítója"), QStringLiteral("FOTOAZ")},
        {QStringLiteral("Lemez / meghajtó név"), QStringLiteral("EFDNEV")},
        {QStringLiteral("Lemez / meghajtó típusa"), QStringLiteral("EFDT")},
        {QStringLiteral("Fájl mérete"), QStringLiteral("EFMERET"), true},
    };
    return fields;
}

// Puts together the settings for one window. The result holds a reference to the data module
// inside mayApply, so the data module must outlive any window built from it.
lx::forms::FilterBuilderParams generalFilterParams(lx::data::TDataModule2& data) {
    lx::forms::FilterBuilderParams p;
    p.name = QStringLiteral("TForm140");
    p.caption = QStringLiteral("Fotó adatok szűrése /általános/:");
    // The photo table is reached through its data source, given by name. A misspelling here is not
    // caught by the compiler.
    p.source = QStringLiteral("dsr_Foto");
    p.rows = 5;
    p.fields = photoFilterFields();
    // The condition text is rebuilt when the user leaves a row control, not at each keystroke.
    p.rebuild = lx::forms::FilterRebuild::Leave;
    // The windows whose record count has to follow the filter. They are named by strings, so
    // renaming one of these windows means changing the entry here as well.
    p.countWindows = {QStringLiteral("TForm122"), QStringLiteral("TForm130")};
    // TForm130 shows its count in Label10 and so needs an entry of its own. TForm122 has none, its
    // count being in Label2.
    p.ownCountLabels = {{QStringLiteral("TForm130"), QStringLiteral("Label10")}};
    // Asked before the filter is applied; false refuses it. The flag is read at each call and not
    // when the window is made, so a detail filter switched on while this window is open is noticed
    // too.
    p.mayApply = [&data] {
        // A detail run sets the flag to 1 and filters the same photo table on its SZTMP marks, so
        // a general condition applied now would compete with it for that table. Any other value
        // lets the filter through.
        if (data.state().OtherFilterOn != 1) return true;
        // Only informs the user: neither the flag nor the detail filter is changed, and the user
        // has to switch that filter off before trying again.
        lx::MessageService::show(
            lx::MsgKind::Warning, QString(),
            QStringLiteral(
                "Fotók egyéb adatok alapján történő szűrése már be van kapcsolva !!! Előbb kapcsolja ezt ki !!!"),
            lx::MsgButtons::Ok);
        return false;
    };
    return p;
}

}  // namespace lx::browse

// The settings are made in the initialiser list because the base class needs them to construct
// itself.
TForm140::TForm140(lx::data::TDataModule2& data, QWidget* parent)
    : FilterBuilderWindow(data, parent, lx::browse::generalFilterParams(data)) {
    // The buttons belong to the base class and already exist when this body runs, so the hints can
    // be set only here, after the base constructor has finished.
    lx::forms::setHint(BitBtn2, QStringLiteral("Szűrés|Megadott szűrési feltétel beállítása !"));
    lx::forms::setHint(BitBtn3, QStringLiteral("Alaphelyzet|Szűrési beállítások elvetése !"));
    lx::forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
}
