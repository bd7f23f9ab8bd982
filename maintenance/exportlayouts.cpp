/*
 * Holds a fixed list of export descriptions, one for each of ten windows, and hands them out by
 * window name. buildLayouts fills the list on the first call of exportLayouts; after that it is
 * only read, so the pointers exportLayout returns stay valid while the program runs. In each entry
 * the semicolon-separated header is written out separately from the field list, and the two must
 * keep the same labels in the same order. fieldNames and filledLabel derive column names and
 * padded labels from one entry. The photo entry alone also gets detail blocks and several memos,
 * from photoParts.
 */
#include "maintenance/exportlayouts.h"

namespace lx::maintenance {

namespace {

// Shared by the nine layouts with a single memo; the photo layout labels its memos one by one. It
// is set up during static initialization, so the first call of exportLayouts belongs after that,
// not in another file's static initializer, which might run earlier.
const QString kMemoLabel = QStringLiteral("Megjegyzések");

// The detail blocks and the four descriptions of the photo text report.
void photoParts(ExportLayout& e) {
    // This function assigns details and memos as a whole, so anything put into them before the
    // call would be lost; fields, header and names are left to the caller. No other layout sets
    // photos, so the flag marks the one that has these parts.
    e.photos = true;
    // Common start of the four lamp captions below: adding u'A' gives "Egyéb - A".
    const QString egyeb = QStringLiteral("Egyéb - ");
    // Each block is a title, a data module table and its columns, a column being a field name, a
    // caption and a number. The first two blocks have one column each, with an empty caption and
    // 0. The tables are six of the eight detail tables that runUndelete goes through:
    // tbl_Foto_hatter and tbl_Foto_szuro have no block here.
    e.details = {
        {QStringLiteral("Kategóriák"), QStringLiteral("tbl_Foto_kateg"), {{QStringLiteral("KAT"), {}, 0}}},
        {QStringLiteral("Kulcsszavak"), QStringLiteral("tbl_Foto_kszo"), {{QStringLiteral("KSZO"), {}, 0}}},
        {QStringLiteral("Használt világítási eszközök"),
         QStringLiteral("tbl_Foto_hvilleszk"),
         {{QStringLiteral("NEV"), QStringLiteral("Név"), 41},
          {QStringLiteral("EA"), egyeb + u'A', 26},
          {QStringLiteral("EB"), egyeb + u'B', 26},
          {QStringLiteral("EC"), egyeb + u'C', 26},
          {QStringLiteral("ED"), egyeb + u'D', 26}}},
        {QStringLiteral("Egyéb EXIF és IPTC adatok"),
         QStringLiteral("tbl_Foto_eexifiptc"),
         {{QStringLiteral("AZON"), QStringLiteral("Azonosító"), 36},
          {QStringLiteral("ERTEK"), QStringLiteral("Érték"), 35}}},
        {QStringLiteral("Szerkesztő program és műveletek"),
         QStringLiteral("tbl_Foto_szerkmuv"),
         {{QStringLiteral("PRG"), QStringLiteral("Szerkesztő program"), 71},
          {QStringLiteral("MUV"), QStringLiteral("Szerkesztési művelet"), 35}}},
        {QStringLiteral("Modellek"),
         QStringLiteral("tbl_Foto_modell"),
         {{QStringLiteral("MODELL"), QStringLiteral("Modell"), 36},
          {QStringLiteral("EGYEB"), QStringLiteral("Egyéb"), 35}}},
    };
    // Four separate memo fields of the photo record, so each needs its own label. None of them
    // appears in the photo layout's fields or header; a memo field added to the table has to be
    // added here.
    e.memos = {
        {QStringLiteral("ALTLEIR"), QStringLiteral("Egyéb általános leírás")},
        {QStringLiteral("HWLEIR"), QStringLiteral("Egyéb hardver leírás")},
        {QStringLiteral("SZPRLEIR"), QStringLiteral("Egyéb szerkesztési leírás")},
        {QStringLiteral("MULEIR"), QStringLiteral("Egyéb modell / ügynökség leírás")},
    };
}

// The order matters only to callers that go through the list by position, since exportLayout
// searches by name. A new window needs a block with a name not used yet: the search stops at the
// first match, so a second entry of the same name would never be returned by it.
QVector<ExportLayout> buildLayouts() {
    QVector<ExportLayout> v;
    {
        // Every block declares its own e, so no memo, width or flag carries over from the layout
        // before it, and a member the block does not set keeps its default. The vector stores a
        // copy, so the local may end with the block.
        ExportLayout e;
        e.window = QStringLiteral("TForm60");
        e.caption = QStringLiteral("Esemény adatok exportálása:");
        // table and source belong together: what follows "tbl_" and "dsr_" is the same in both,
        // here T_Esem, so the two change together.
        e.table = QStringLiteral("tbl_T_Esem");
        e.source = QStringLiteral("dsr_T_Esem");
        // Must be at least the length of the longest label for the colons of filledLabel to line
        // up. Here that is "Esemény típusa" with 14 characters, which gets one space.
        e.labelWidth = 15;
        // Each entry holds the database field, its label as the header repeats it, and a second
        // wording of the label, left empty where there is none. The order of the entries is the
        // order fieldNames returns.
        e.fields = {
            {QStringLiteral("MEGNEV"), QStringLiteral("Megnevezés"), {}},
            {QStringLiteral("DAT"), QStringLiteral("Dátum"), {}},
            {QStringLiteral("TIMETOL"), QStringLiteral("Időpont - tól"), {}},
            {QStringLiteral("TIMEIG"), QStringLiteral("Időpont - ig"), {}},
            {QStringLiteral("TIP"), QStringLiteral("Esemény típusa"), {}},
        };
        // Five labels for the five entries above, in the same order. Nothing here compares the two
        // at run time, so a field added, moved or dropped above needs the same change in this
        // text, or the headings no longer fit the fields.
        e.header = QStringLiteral("Megnevezés;Dátum;Időpont - tól;Időpont - ig;Esemény típusa");
        // The memo is kept out of fields and header, so fieldNames does not return it. It is LEIR
        // in this table, but LEIRAS in the other layouts with a single memo.
        e.memos = {{QStringLiteral("LEIR"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm61");
        e.caption = QStringLiteral("Kamera adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Kamera");
        e.source = QStringLiteral("dsr_T_Kamera");
        // "Video felvételi lehetőség" and "Fehéregyensúly finomhang." are exactly 25 characters
        // long and get no padding. A longer label would push its own colon out of line, so it
        // would need a larger width here.
        e.labelWidth = 25;
        // The field names stay within ten characters, the limit of a dBase field name, which is
        // why many are cut short, such as ALLVANYMEN beside "Állványmenet mérete". The full
        // wording belongs in the label.
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("PIXELSZAM"), QStringLiteral("Pixelszám"), {}},
            {QStringLiteral("ZOOM"), QStringLiteral("Optikai zoom"), {}},
            {QStringLiteral("DIGITZOOM"), QStringLiteral("Digitális zoom"), {}},
            {QStringLiteral("LCDCOL"), QStringLiteral("LCD kijelző mérete"), {}},
            {QStringLiteral("LCDPIXELSZ"), QStringLiteral("LCD kijelző felbontása"), {}},
            {QStringLiteral("MKARTYAFA"), QStringLiteral("Memóriakártya típusa - A"), {}},
            {QStringLiteral("MKARTYAFB"), QStringLiteral("Memóriakártya típusa - B"), {}},
            {QStringLiteral("ISOMIN"), QStringLiteral("Min. érzékenység (ISO)"), {}},
            {QStringLiteral("ISOMAX"), QStringLiteral("Max. érzékenység (ISO)"), {}},
            {QStringLiteral("STABILIZ"), QStringLiteral("Képstabilizátor"), {}},
            {QStringLiteral("VAKUKSZ"), QStringLiteral("Belső vaku kulcsszám"), {}},
            {QStringLiteral("SZENZORTIP"), QStringLiteral("Szenzor típusa"), {}},
            {QStringLiteral("SZENZMERET"), QStringLiteral("Szenzor mérete"), {}},
            {QStringLiteral("MANFOKUSZ"), QStringLiteral("Manuális fókusz"), {}},
            {QStringLiteral("AUTOFOKUSZ"), QStringLiteral("Auto fókusz"), {}},
            {QStringLiteral("FOKUSZPSZ"), QStringLiteral("Fókusz pontok száma"), {}},
            {QStringLiteral("MAKRO"), QStringLiteral("Makró mód"), {}},
            {QStringLiteral("SZUROMERET"), QStringLiteral("Objektív szűrő mérete"), {}},
            {QStringLiteral("KERESOTIP"), QStringLiteral("Kereső típusa"), {}},
            {QStringLiteral("KERESOLEF"), QStringLiteral("Kereső lefedettsége"), {}},
            {QStringLiteral("FEHEREGYS"), QStringLiteral("Fehéregyensúly beállítás"), {}},
            {QStringLiteral("FEHERESFH"), QStringLiteral("Fehéregyensúly finomhang."), {}},
            {QStringLiteral("REKESZTART"), QStringLiteral("Rekesz tartomány"), {}},
            {QStringLiteral("ZARSEBTART"), QStringLiteral("Zársebesség tartomány"), {}},
            {QStringLiteral("KVAKUPAP"), QStringLiteral("Külső vakupapucs"), {}},
            {QStringLiteral("VAKUOPCIOK"), QStringLiteral("Vakuzási opciók"), {}},
            {QStringLiteral("EXPCOMP"), QStringLiteral("Expozíció kompenzáció"), {}},
            {QStringLiteral("FENYMERES"), QStringLiteral("Fénymérési módok"), {}},
            {QStringLiteral("REKESZELOV"), QStringLiteral("Rekesz előválasztás"), {}},
            {QStringLiteral("ZARSEBELOV"), QStringLiteral("Zársebesség előválasztás"), {}},
            {QStringLiteral("SOROZFSZ"), QStringLiteral("Sorozatfelvételek száma"), {}},
            {QStringLiteral("VIDEOFELV"), QStringLiteral("Video felvételi lehetőség"), {}},
            {QStringLiteral("TAVKIOLDO"), QStringLiteral("Távkioldó használata"), {}},
            {QStringLiteral("ALLVANYMEN"), QStringLiteral("Állványmenet mérete"), {}},
            {QStringLiteral("ONKIOLDO"), QStringLiteral("Önkioldó"), {}},
            {QStringLiteral("BELSOMEM"), QStringLiteral("Belső memória mérete"), {}},
            {QStringLiteral("BURKANYAG"), QStringLiteral("Burkolat anyaga"), {}},
            {QStringLiteral("RAW"), QStringLiteral("RAW felvételi mód"), {}},
            {QStringLiteral("AKKUTIP"), QStringLiteral("Akkumulátor típusa"), {}},
            {QStringLiteral("VIDEOKIM"), QStringLiteral("Video kimenet"), {}},
            {QStringLiteral("USB"), QStringLiteral("USB csatlakozó"), {}},
            {QStringLiteral("MERET"), QStringLiteral("Fizikai méret"), {}},
            {QStringLiteral("SULY"), QStringLiteral("Súly"), {}},
        };
        // The compiler joins the pieces without adding anything, so a break inside a label must
        // keep its space, as in "Memóriakártya " followed by "típusa - A". A lost semicolon would
        // merge two labels and shift all later columns; the text has 45 labels for 45 fields.
        e.header = QStringLiteral(
            "Gyártó;Név;Pixelszám;Optikai zoom;Digitális zoom;LCD kijelző mérete;LCD kijelző felbontása;Memóriakártya "
            "típusa - A;Memóriakártya típusa - B;Min. érzékenység (ISO);Max. érzékenység (ISO);Képstabilizátor;Belső "
            "vaku kulcsszám;Szenzor típusa;Szenzor mérete;Manuális fókusz;Auto fókusz;Fókusz pontok száma;Makró "
            "mód;Objektív szűrő mérete;Kereső típusa;Kereső lefedettsége;Fehéregyensúly beállítás;Fehéregyensúly "
            "finomhang.;Rekesz tartomány;Zársebesség tartomány;Külső vakupapucs;Vakuzási opciók;Expozíció "
            "kompenzáció;Fénymérési módok;Rekesz előválasztás;Zársebesség előválasztás;Sorozatfelvételek száma;Video "
            "felvételi lehetőség;Távkioldó használata;Állványmenet mérete;Önkioldó;Belső memória mérete;Burkolat "
            "anyaga;RAW felvételi mód;Akkumulátor típusa;Video kimenet;USB csatlakozó;Fizikai méret;Súly");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm62");
        e.caption = QStringLiteral("Optika adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Optika");
        e.source = QStringLiteral("dsr_T_Optika");
        // The longest label here, "Minimális fókusztávolság", has 24 characters and gets one
        // space.
        e.labelWidth = 25;
        // SZUROMERET is a camera field too, labelled "Objektív szűrő mérete" there, so a label
        // cannot be looked up by field name alone: it belongs to its layout.
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("GYUJTOTAV"), QStringLiteral("Gyújtótávolság"), {}},
            {QStringLiteral("KOMPATIB"), QStringLiteral("Kompatibilitás"), {}},
            {QStringLiteral("FELEP"), QStringLiteral("Felépítés"), {}},
            {QStringLiteral("SZUROMERET"), QStringLiteral("Szűrőméret"), {}},
            {QStringLiteral("APERTURAT"), QStringLiteral("Apertura tartomány"), {}},
            {QStringLiteral("MINFOKTAV"), QStringLiteral("Minimális fókusztávolság"), {}},
            {QStringLiteral("NAGYITAS"), QStringLiteral("Nagyítás"), {}},
            {QStringLiteral("LATOSZOG"), QStringLiteral("Látószög"), {}},
            {QStringLiteral("HOSSZ"), QStringLiteral("Hossz"), {}},
            {QStringLiteral("ATMERO"), QStringLiteral("Átmérő"), {}},
            {QStringLiteral("SULY"), QStringLiteral("Súly"), {}},
        };
        // Thirteen labels for thirteen fields. The break falls inside "Apertura tartomány", whose
        // space stands at the end of the first piece.
        e.header = QStringLiteral("Gyártó;Név;Gyújtótávolság;Kompatibilitás;Felépítés;Szűrőméret;Apertura "
                                  "tartomány;Minimális fókusztávolság;Nagyítás;Látószög;Hossz;Átmérő;Súly");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm63");
        e.caption = QStringLiteral("Rendszervaku adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Rvaku");
        e.source = QStringLiteral("dsr_T_Rvaku");
        e.labelWidth = 25;
        // UJRATIDO has its label with "ő" here and needs no second wording, while the TForm64
        // layout below gives the same field name two.
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("KOMPATIB"), QStringLiteral("Kompatibilitás"), {}},
            {QStringLiteral("CSATLAKOZO"), QStringLiteral("Csatlakozó"), {}},
            {QStringLiteral("KULCSSZAM"), QStringLiteral("Kulcsszám"), {}},
            {QStringLiteral("LATOSZOG"), QStringLiteral("Látószög"), {}},
            {QStringLiteral("TAVOLSAGM"), QStringLiteral("Távolságmérés"), {}},
            {QStringLiteral("FENYMERES"), QStringLiteral("Fénymérés"), {}},
            {QStringLiteral("TTLRENDSZ"), QStringLiteral("TTL rendszer"), {}},
            {QStringLiteral("DONTHETO"), QStringLiteral("Dönthetőség"), {}},
            {QStringLiteral("FORGATHATO"), QStringLiteral("Forgathatóság"), {}},
            {QStringLiteral("ZOOMTART"), QStringLiteral("Zoom tartomány"), {}},
            {QStringLiteral("UJRATIDO"), QStringLiteral("Újratöltési idő"), {}},
            {QStringLiteral("TAPELL"), QStringLiteral("Tápellátás"), {}},
            {QStringLiteral("MERET"), QStringLiteral("Méret"), {}},
            {QStringLiteral("SULY"), QStringLiteral("Súly"), {}},
        };
        // Sixteen labels for sixteen fields; the break lies inside "TTL rendszer", so the space
        // after TTL is part of the text.
        e.header =
            QStringLiteral("Gyártó;Név;Kompatibilitás;Csatlakozó;Kulcsszám;Látószög;Távolságmérés;Fénymérés;TTL "
                           "rendszer;Dönthetőség;Forgathatóság;Zoom tartomány;Újratöltési idő;Tápellátás;Méret;Súly");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm64");
        e.caption = QStringLiteral("Stúdióvaku adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Svaku");
        e.source = QStringLiteral("dsr_T_Svaku");
        e.labelWidth = 25;
        // VILLIDO, UJRATIDO, SZINHOFOK and HUTES fill the third member: the second holds the label
        // with a plain "o" or "u", the third the same label with "ő" or "ű". Changing the second
        // alone would make it differ from the header.
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("TELJES"), QStringLiteral("Teljesítmémy"), {}},
            {QStringLiteral("TELJATFOG"), QStringLiteral("Teljesítmény átfogás"), {}},
            {QStringLiteral("TELJSZAB"), QStringLiteral("Teljesítmény szabályozás"), {}},
            {QStringLiteral("TELJFOKOZ"), QStringLiteral("Teljesítmény fokozatok"), {}},
            {QStringLiteral("VILLIDO"), QStringLiteral("Villanási ido"), QStringLiteral("Villanási idő")},
            {QStringLiteral("UJRATIDO"), QStringLiteral("Újratöltési ido"), QStringLiteral("Újratöltési idő")},
            {QStringLiteral("SZINHOFOK"), QStringLiteral("Színhomérséklet"), QStringLiteral("Színhőmérséklet")},
            {QStringLiteral("BEALLIZZO"), QStringLiteral("Beállító izzó"), {}},
            {QStringLiteral("BEALLIZZOF"), QStringLiteral("Beállító izzó foglalat"), {}},
            {QStringLiteral("SULY"), QStringLiteral("Súly"), {}},
            {QStringLiteral("HOSSZ"), QStringLiteral("Hossz"), {}},
            {QStringLiteral("SZELESS"), QStringLiteral("Szélesség"), {}},
            {QStringLiteral("VNELKSZINK"), QStringLiteral("Vezeték nélk. szinkron."), {}},
            {QStringLiteral("VNELKTAVIR"), QStringLiteral("Vezeték nélk. távirány."), {}},
            {QStringLiteral("SZINKRMOD"), QStringLiteral("Szinkronizációs mód"), {}},
            {QStringLiteral("KIJELZES"), QStringLiteral("Kijelzés"), {}},
            {QStringLiteral("HUTES"), QStringLiteral("Hutés"), QStringLiteral("Hűtés")},
            {QStringLiteral("TARTOZCSAT"), QStringLiteral("Tartozékok csatlakozása"), {}},
        };
        // Repeats the second member of each entry, not the third: "Villanási ido" and "Hutés"
        // stand here as they do above. Twenty labels for twenty fields.
        e.header = QStringLiteral(
            "Gyártó;Név;Teljesítmémy;Teljesítmény átfogás;Teljesítmény szabályozás;Teljesítmény fokozatok;Villanási "
            "ido;Újratöltési ido;Színhomérséklet;Beállító izzó;Beállító izzó foglalat;Súly;Hossz;Szélesség;Vezeték "
            "nélk. szinkron.;Vezeték nélk. távirány.;Szinkronizációs mód;Kijelzés;Hutés;Tartozékok csatlakozása");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm65");
        e.caption = QStringLiteral("Műfénylámpa adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Mufenyl");
        e.source = QStringLiteral("dsr_T_Mufenyl");
        e.labelWidth = 25;
        // Only SZINHOMERS has a second wording here. HUTES carries "Hűtés" directly as its label,
        // so the header below has that spelling, unlike the TForm64 one.
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("TELJESITM"), QStringLiteral("Teljesítmémy"), {}},
            {QStringLiteral("SZABALYOZH"), QStringLiteral("Teljesítmény szabályozás"), {}},
            {QStringLiteral("SZINHOMERS"), QStringLiteral("Színhomérséklet"), QStringLiteral("Színhőmérséklet")},
            {QStringLiteral("IZZOTIP"), QStringLiteral("Izzó típus"), {}},
            {QStringLiteral("IZZOELETT"), QStringLiteral("Izzó élettartam"), {}},
            {QStringLiteral("IZZOFOGL"), QStringLiteral("Izzó foglalat"), {}},
            {QStringLiteral("IZZOVEDOBU"), QStringLiteral("Izzó védőbúra"), {}},
            {QStringLiteral("TARTOZCSAT"), QStringLiteral("Tartozék csatlakozása"), {}},
            {QStringLiteral("HOSSZ"), QStringLiteral("Hossz"), {}},
            {QStringLiteral("ATMERO"), QStringLiteral("Átmérő"), {}},
            {QStringLiteral("SULY"), QStringLiteral("Súly"), {}},
            {QStringLiteral("HUTES"), QStringLiteral("Hűtés"), {}},
        };
        e.header =
            QStringLiteral("Gyártó;Név;Teljesítmémy;Teljesítmény szabályozás;Színhomérséklet;Izzó típus;Izzó "
                           "élettartam;Izzó foglalat;Izzó védőbúra;Tartozék csatlakozása;Hossz;Átmérő;Súly;Hűtés");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm66");
        e.caption = QStringLiteral("Egyéb világítási eszköz adatok exportálása:");
        e.table = QStringLiteral("tbl_T_Egyebvil");
        e.source = QStringLiteral("dsr_T_Egyebvil");
        // No field label is longer than nine characters ("Egyéb - A"), so each gets at least
        // sixteen spaces.
        e.labelWidth = 25;
        e.fields = {
            {QStringLiteral("GYARTO"), QStringLiteral("Gyártó"), {}},
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("EGYEBA"), QStringLiteral("Egyéb - A"), {}},
            {QStringLiteral("EGYEBB"), QStringLiteral("Egyéb - B"), {}},
            {QStringLiteral("EGYEBC"), QStringLiteral("Egyéb - C"), {}},
            {QStringLiteral("EGYEBD"), QStringLiteral("Egyéb - D"), {}},
        };
        // The hyphen inside a label is ordinary text. Only the semicolon separates columns, so no
        // label may contain one.
        e.header = QStringLiteral("Gyártó;Név;Egyéb - A;Egyéb - B;Egyéb - C;Egyéb - D");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm67");
        e.caption = QStringLiteral("Album adatok exportálása:");
        e.table = QStringLiteral("tbl_Album");
        e.source = QStringLiteral("dsr_Album");
        e.labelWidth = 25;
        // AZONOSITO and FOTOKSZ are also the fields by which runUndelete finds an album and raises
        // its photo count, so renaming either in the table concerns both places.
        e.fields = {
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("LHDAT"), QStringLiteral("Létrehozás dátuma"), {}},
            {QStringLiteral("AZONOSITO"), QStringLiteral("Azonosító"), {}},
            {QStringLiteral("FOTOKSZ"), QStringLiteral("Fotók száma"), {}},
        };
        e.header = QStringLiteral("Név;Létrehozás dátuma;Azonosító;Fotók száma");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm68");
        e.caption = QStringLiteral("Címtár adatok exportálása:");
        e.table = QStringLiteral("tbl_Cimtar");
        e.source = QStringLiteral("dsr_Cimtar");
        e.labelWidth = 25;
        // EA, EB and EC are also column names in the lamp block of photoParts, but of another
        // table; a field name means something only together with its table.
        e.fields = {
            {QStringLiteral("NEV"), QStringLiteral("Név"), {}},
            {QStringLiteral("TIP"), QStringLiteral("Típus"), {}},
            {QStringLiteral("IRSZ"), QStringLiteral("Irányító szám"), {}},
            {QStringLiteral("TELEP"), QStringLiteral("Település"), {}},
            {QStringLiteral("UTCA"), QStringLiteral("Utca"), {}},
            {QStringLiteral("HAZSZ"), QStringLiteral("Ház szám"), {}},
            {QStringLiteral("TEL"), QStringLiteral("Telefon"), {}},
            {QStringLiteral("FAX"), QStringLiteral("Fax"), {}},
            {QStringLiteral("EMAIL"), QStringLiteral("E-mail cím"), {}},
            {QStringLiteral("WWW"), QStringLiteral("Internet cím"), {}},
            {QStringLiteral("EA"), QStringLiteral("Egyéb - A"), {}},
            {QStringLiteral("EB"), QStringLiteral("Egyéb - B"), {}},
            {QStringLiteral("EC"), QStringLiteral("Egyéb - C"), {}},
        };
        e.header = QStringLiteral("Név;Típus;Irányító szám;Település;Utca;Ház szám;Telefon;Fax;E-mail cím;Internet "
                                  "cím;Egyéb - A;Egyéb - B;Egyéb - C");
        e.memos = {{QStringLiteral("LEIRAS"), kMemoLabel}};
        v << e;
    }
    {
        ExportLayout e;
        e.window = QStringLiteral("TForm69");
        e.caption = QStringLiteral("Fotó adatok exportálása:");
        e.table = QStringLiteral("tbl_Foto");
        e.source = QStringLiteral("dsr_Foto");
        // Wider than the other layouts because "Modellek és ügyns. - Egyéb - A" has 30 characters.
        // At 25 this label and others, such as "Általános adatok - Egyéb - A" with 28, would push
        // their colons out of line; 32 leaves two spaces after the longest.
        e.labelWidth = 32;
        // These 62 fields are those of the photo record itself; what the detail tables hold is
        // described in photoParts. CIM is also the field by which UndeleteTable ties detail rows
        // to a photo that stays deleted.
        e.fields = {
            {QStringLiteral("CIM"), QStringLiteral("Cím"), {}},
            {QStringLiteral("TIP"), QStringLiteral("Típus"), {}},
            {QStringLiteral("TEMA"), QStringLiteral("Téma"), {}},
            {QStringLiteral("ESEMENY"), QStringLiteral("Esemény"), {}},
            {QStringLiteral("OSZTALYZ"), QStringLiteral("Osztályzat"), {}},
            {QStringLiteral("AR"), QStringLiteral("Ár"), {}},
            {QStringLiteral("NYOMTVA"), QStringLiteral("Nyomtatva (pld)"), {}},
            {QStringLiteral("KESZITETT"), QStringLiteral("Készítette"), {}},
            {QStringLiteral("KDATTIME"), QStringLiteral("Készítés dátuma és idelye"), {}},
            {QStringLiteral("TAROLDAT"), QStringLiteral("Tárolás dátuma"), {}},
            {QStringLiteral("ALTEA"), QStringLiteral("Általános adatok - Egyéb - A"), {}},
            {QStringLiteral("ALTEB"), QStringLiteral("Általános adatok - Egyéb - B"), {}},
            {QStringLiteral("KAMERA"), QStringLiteral("Kamera"), {}},
            {QStringLiteral("OPTIKA"), QStringLiteral("Optika"), {}},
            {QStringLiteral("HWEA"), QStringLiteral("Hardver adatok - Egyéb - A"), {}},
            {QStringLiteral("HWEB"), QStringLiteral("Hardver adatok - Egyéb - B"), {}},
            {QStringLiteral("FOKTAV"), QStringLiteral("Fókusz távilság"), {}},
            {QStringLiteral("ZARIDO"), QStringLiteral("Záridő"), {}},
            {QStringLiteral("REKESZ"), QStringLiteral("Rekesz"), {}},
            {QStringLiteral("EXPKOMP"), QStringLiteral("Expozíció kompenzáció"), {}},
            {QStringLiteral("VAKUMOD"), QStringLiteral("Vakuzási mód"), {}},
            {QStringLiteral("FEGYENS"), QStringLiteral("Fehér egyensúly"), {}},
            {QStringLiteral("SZATUR"), QStringLiteral("Szaturáció"), {}},
            {QStringLiteral("KONTR"), QStringLiteral("Kontraszt"), {}},
            {QStringLiteral("ELESSEG"), QStringLiteral("Élesség"), {}},
            {QStringLiteral("SZINTER"), QStringLiteral("Színtér"), {}},
            {QStringLiteral("FOTOZMOD"), QStringLiteral("Fotózási mód"), {}},
            {QStringLiteral("FENYMMOD"), QStringLiteral("Fénymérési mód"), {}},
            {QStringLiteral("ISO"), QStringLiteral("Érzékenység (ISO)"), {}},
            {QStringLiteral("FOKUSZM"), QStringLiteral("Fókusz mód"), {}},
            {QStringLiteral("MAKRO"), QStringLiteral("Makró kép"), {}},
            {QStringLiteral("SOROZAT"), QStringLiteral("Sorozat felvétel"), {}},
            {QStringLiteral("ORIENTAC"), QStringLiteral("Orientáció"), {}},
            {QStringLiteral("SZELESS"), QStringLiteral("Szélesség"), {}},
            {QStringLiteral("MAGASS"), QStringLiteral("Magasság"), {}},
            {QStringLiteral("EXSZELESS"), QStringLiteral("EXIF szélesség"), {}},
            {QStringLiteral("EXMAGASS"), QStringLiteral("EXIF magasság"), {}},
            {QStringLiteral("FIEA"), QStringLiteral("Fotó információk - Egyéb - A"), {}},
            {QStringLiteral("FIEB"), QStringLiteral("Fotó információk - Egyéb - B"), {}},
            {QStringLiteral("GPSSZELR"), QStringLiteral("GPS Szélesség ref."), {}},
            {QStringLiteral("GPSSZ"), QStringLiteral("GPS Szélesség"), {}},
            {QStringLiteral("GPSHR"), QStringLiteral("GPS hosszúság ref."), {}},
            {QStringLiteral("GPSH"), QStringLiteral("GPS Hosszúság"), {}},
            {QStringLiteral("GPSMR"), QStringLiteral("GPS Magasság ref."), {}},
            {QStringLiteral("GPSM"), QStringLiteral("GPS Magasság"), {}},
            {QStringLiteral("GPSI"), QStringLiteral("GPS Info"), {}},
            {QStringLiteral("IPTCVAR"), QStringLiteral("IPTC település"), {}},
            {QStringLiteral("IPTCSUBL"), QStringLiteral("IPTC település rész"), {}},
            {QStringLiteral("IPTCALLAM"), QStringLiteral("IPTC állam / megye"), {}},
            {QStringLiteral("IPTCORSZ"), QStringLiteral("IPTC Ország"), {}},
            {QStringLiteral("IPTCORSZK"), QStringLiteral("IPTC O. kód"), {}},
            {QStringLiteral("SZPREA"), QStringLiteral("Szerkesztési műv. - Egyéb - A"), {}},
            {QStringLiteral("SZPREB"), QStringLiteral("Szerkesztési műv. - Egyéb - B"), {}},
            {QStringLiteral("MUGYNSEG"), QStringLiteral("Modell ügynökség"), {}},
            {QStringLiteral("MUEA"), QStringLiteral("Modellek és ügyns. - Egyéb - A"), {}},
            {QStringLiteral("MUEB"), QStringLiteral("Modellek és ügyns. - Egyéb - B"), {}},
            {QStringLiteral("EFNEV"), QStringLiteral("Fájl neve"), {}},
            {QStringLiteral("EFHELY"), QStringLiteral("Fájl helye - könyvtár"), {}},
            {QStringLiteral("FOTOAZ"), QStringLiteral("Fotó azonosítója (albumban)"), {}},
            {QStringLiteral("EFDNEV"), QStringLiteral("Lemez / meghajtó név"), {}},
            {QStringLiteral("EFDT"), QStringLiteral("Lemez / meghajtó típusa"), {}},
            {QStringLiteral("EFMERET"), QStringLiteral("Fájl mérete"), {}},
        };
        // 62 labels with 61 semicolons between them. Several breaks fall inside a label, for
        // example after "Hardver adatok - Egyéb - ", where the letter A opens the next piece.
        // Neither the detail blocks nor the memos have a column here.
        e.header = QStringLiteral(
            "Cím;Típus;Téma;Esemény;Osztályzat;Ár;Nyomtatva (pld);Készítette;Készítés dátuma és idelye;Tárolás "
            "dátuma;Általános adatok - Egyéb - A;Általános adatok - Egyéb - B;Kamera;Optika;Hardver adatok - Egyéb - "
            "A;Hardver adatok - Egyéb - B;Fókusz távilság;Záridő;Rekesz;Expozíció kompenzáció;Vakuzási mód;Fehér "
            "egyensúly;Szaturáció;Kontraszt;Élesség;Színtér;Fotózási mód;Fénymérési mód;Érzékenység (ISO);Fókusz "
            "mód;Makró kép;Sorozat felvétel;Orientáció;Szélesség;Magasság;EXIF szélesség;EXIF magasság;Fotó "
            "információk - Egyéb - A;Fotó információk - Egyéb - B;GPS Szélesség ref.;GPS Szélesség;GPS hosszúság "
            "ref.;GPS Hosszúság;GPS Magasság ref.;GPS Magasság;GPS Info;IPTC település;IPTC település rész;IPTC állam "
            "/ megye;IPTC Ország;IPTC O. kód;Szerkesztési műv. - Egyéb - A;Szerkesztési műv. - Egyéb - B;Modell "
            "ügynökség;Modellek és ügyns. - Egyéb - A;Modellek és ügyns. - Egyéb - B;Fájl neve;Fájl helye - "
            "könyvtár;Fotó azonosítója (albumban);Lemez / meghajtó név;Lemez / meghajtó típusa;Fájl mérete");
        // Has to come before the append below, because the vector takes a copy and later changes
        // to e would not reach it.
        photoParts(e);
        v << e;
    }
    return v;
}

}  // namespace

// Keeps the order of fields, so the n-th name belongs to the n-th label of header. Memo and detail
// fields are left out; a caller that wants them reads memos and details. A layout without fields
// gives an empty list.
QStringList ExportLayout::fieldNames() const {
    QStringList names;
    names.reserve(fields.size());
    for (const ExportField& f : fields) names << f.field;
    return names;
}

// Pads on the right with spaces up to labelWidth, then adds the colon and a space. With a width of
// 15, "Dátum" gets ten spaces and the result has 17 characters. leftJustified does not cut by
// default, so a label over the width comes back whole, followed at once by the colon.
QString ExportLayout::filledLabel(const QString& label) const {
    return label.leftJustified(labelWidth) + QStringLiteral(": ");
}

const QVector<ExportLayout>& exportLayouts() {
    // Built on first use and kept until the program ends. The language runs the initialization of
    // a local static once, even when several threads arrive together, and callers get a const
    // reference, so they share one list without copying it.
    static const QVector<ExportLayout> layouts = buildLayouts();
    return layouts;
}

// Compares the whole name with its letter case, so "tform69" finds nothing. An unknown window
// gives null, which the caller must test for. The pointer leads into the shared list, so the
// caller must not delete it.
const ExportLayout* exportLayout(const QString& window) {
    // The loop variable has to be a reference: the address of a copy would no longer be valid
    // after the return.
    for (const ExportLayout& e : exportLayouts())
        if (e.window == window) return &e;
    return nullptr;
}

}  // namespace lx::maintenance
