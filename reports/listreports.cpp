/*
 * Builds printable layouts, each bound to one table of the data module and showing captioned
 * fields, a memo box and, for equipment, a picture box. A report class picks its table through
 * tableOf and its texts, rows and sizes through equipment, events, albums or addresses, and hands
 * both to ListReport, whose constructor places everything on one detail band. The report then
 * enters itself in its QuickReport global, and its destructor takes it out again. A data module
 * has to exist first, because the table is looked up during construction.
 */
#include "reports/listreports.h"

#include "data/datamodule.h"

#include <stdexcept>

// These stand outside lx::reports because the header declares them extern at global scope. Inside
// the namespace they would be separate variables, and code using the header's names would fail to
// link.
TQuickReport73* QuickReport73 = nullptr;
TQuickReport89* QuickReport89 = nullptr;
TQuickReport91* QuickReport91 = nullptr;
TQuickReport95* QuickReport95 = nullptr;
TQuickReport99* QuickReport99 = nullptr;
TQuickReport103* QuickReport103 = nullptr;
TQuickReport107* QuickReport107 = nullptr;
TQuickReport111* QuickReport111 = nullptr;
TQuickReport115* QuickReport115 = nullptr;
TQuickReport119* QuickReport119 = nullptr;

namespace lx::reports {

using lx::report::ReportFont;

// Captions are decoded as UTF-8 because they hold accented letters. The underline flag is
// out.isEmpty(), and a row joins out only after all its pairs are made, so every pair of the first
// row gets true and every later one false: of the event rows, "Megnevezés:" is underlined,
// "Típus:" and "Dátum:" are not.
QList<QList<ReportFrame::Pair>>
rowsOf(std::initializer_list<std::initializer_list<std::pair<const char*, const char*>>> rows) {
    QList<QList<ReportFrame::Pair>> out;
    for (const auto& row : rows) {
        QList<ReportFrame::Pair> r;
        for (const auto& [caption, field] : row)
            r << ReportFrame::Pair{QString::fromUtf8(caption), QString::fromLatin1(field), out.isEmpty()};
        out << r;
    }
    return out;
}

// The layout is read only during construction and both titles are copied into members, so a
// temporary Layout may be passed, as the report classes do.
ListReport::ListReport(lx::Table* table, const Layout& layout, QObject* parent)
    : ReportFrame(layout.listTitle, parent), listTitle_(layout.listTitle), recordTitle_(layout.recordTitle) {
    setDataSet(table);
    // The band height is fixed and does not follow the number of rows. More rows push the memo
    // down, so memoSize has to shrink for the box to end inside the 254 mm.
    lx::report::Band* detail = addDetail(kDetailHeight);
    int row = 0;
    for (const QList<Pair>& pairs : layout.rows) addRow(detail, table, row++, pairs);

    // After a gap of one row: "Leírás:" (and "Fotó:" at the right), the memo box under it and the
    // picture box beside the memo.
    const double captionY = rowTop(row + 1);
    // With three rows, row ends as 3: rows 0 to 2 are filled, row 3 stays empty and the caption
    // stands at rowTop(4). The boxes start 6 mm under the caption's top, 1 mm clear of its 5 mm
    // box, and memo and picture share this top edge.
    const double boxY = captionY + 6.0;
    detail->addLabel(nextCaptionName(), {kInset, captionY, 20, 5}, QStringLiteral("Leírás:"),
                     ReportFont::arial(10, true));
    QRDBRichText1 = detail->addRichText(QStringLiteral("QRDBRichText1"),
                                        {kInset, boxY, layout.memoSize.width(), layout.memoSize.height()}, table,
                                        layout.memoField, ReportFont::arial(10));
    // Without a picture QRDBImage1 keeps its null default, so code that uses it has to test it
    // first. Nothing here keeps the memo clear of the picture; the layout's memo width has to do
    // that.
    if (layout.picture) {
        const double x = kBandWidth - kInset - kPictureBox;
        detail->addLabel(nextCaptionName(), {x, captionY, 20, 5}, QStringLiteral("Fotó:"), ReportFont::arial(10, true));
        QRDBImage1 = detail->addPicture(QStringLiteral("QRDBImage1"), {x, boxY, kPictureBox, kPictureBox}, table,
                                        QStringLiteral("FOTO"), false);
    }
}

namespace {

// Runs while the base class arguments are evaluated, before any part of the report exists. A null
// dm means the global DataModule2; if that is null too, the exception leaves the constructor and
// the QuickReport global keeps its former value. The member is read once, so a table pointer
// changed later in the module is not noticed.
lx::Table* tableOf(lx::data::TDataModule2* dm, lx::Table* lx::data::TDataModule2::*member) {
    if (!dm) dm = DataModule2;
    if (!dm) throw std::logic_error("report layouts need the data module");
    return dm->*member;
}

// Fills in what the six equipment reports share. For "Kamera" the titles become "Kamera Adatok
// Listája" and "Tárolt Kamera Adatai".
ListReport::Layout equipment(const char* kind, QList<QList<ReportFrame::Pair>> rows, double memoHeight) {
    ListReport::Layout l;
    l.listTitle = QString::fromUtf8(kind) + QStringLiteral(" Adatok Listája");
    l.recordTitle = QStringLiteral("Tárolt ") + QString::fromUtf8(kind) + QStringLiteral(" Adatai");
    l.rows = std::move(rows);
    l.memoField = QStringLiteral("LEIRAS");
    // The height has to change together with the rows: three rows go with 220.4 mm, six with 201.3
    // and eight with 188.6, which is about 6.35 mm less for each added row.
    l.memoSize = {129.4, memoHeight};
    l.picture = true;
    return l;
}

}  // namespace

// Sixteen rows make this the fullest layout, so its memo is the shortest. Each inner list is one
// printed row of two to four pairs. The field names travel as plain text, so the compiler cannot
// tell when one no longer matches a column of the table.
TQuickReport91::TQuickReport91(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(
        tableOf(dm, &TDataModule2::tbl_T_Kamera),
        equipment(
            "Kamera",
            rowsOf(
                {{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                 {{"Pixel sz.:", "PIXELSZAM"}, {"Szenz. típ.:", "SZENZORTIP"}, {"Szenz. méret:", "SZENZMERET"}},
                 {{"Zoom:", "ZOOM"}, {"Digit. zoom:", "DIGITZOOM"}, {"LCD méret:", "LCDCOL"}},
                 {{"LCD pixel sz.:", "LCDPIXELSZ"}, {"Képstabilizátor:", "STABILIZ"}},
                 {{"Mem. k. fogl.-1:", "MKARTYAFA"}, {"Mem. k. fogl.-2:", "MKARTYAFB"}},
                 {{"Beép. vaku k. sz.:", "VAKUKSZ"}, {"ISO min.:", "ISOMIN"}, {"ISO max.:", "ISOMAX"}},
                 {{"Man. fók.:", "MANFOKUSZ"}, {"Auto fók.:", "AUTOFOKUSZ"}, {"Fókusz p. sz.:", "FOKUSZPSZ"}},
                 {{"Makró:", "MAKRO"}, {"Szűrő m.:", "SZUROMERET"}, {"Kereső típ.:", "KERESOTIP"}},
                 {{"Kereső lef.:", "KERESOLEF"}, {"Feh. egys.:", "FEHEREGYS"}, {"F. egyens. finom h.:", "FEHERESFH"}},
                 {{"Rekesz tart.:", "REKESZTART"}, {"Zárseb. tart.:", "ZARSEBTART"}, {"Vaku pap.:", "KVAKUPAP"}},
                 {{"Vaku opc.:", "VAKUOPCIOK"}, {"Exp. komp.:", "EXPCOMP"}, {"Fénym.:", "FENYMERES"}},
                 {{"Rekesz előv.:", "REKESZELOV"},
                  {"Zárseb. előv.:", "ZARSEBELOV"},
                  {"Soroz. f. sz.:", "SOROZFSZ"},
                  {"Film. f.:", "VIDEOFELV"}},
                 {{"Távkioldó:", "TAVKIOLDO"}, {"Álványm.:", "ALLVANYMEN"}, {"Önkioldó:", "ONKIOLDO"}},
                 {{"Bels. mem.:", "BELSOMEM"}, {"Burk. anyaga:", "BURKANYAG"}, {"RAW formátum:", "RAW"}},
                 {{"Akku. tip.:", "AKKUTIP"}, {"Video kim.:", "VIDEOKIM"}, {"USB kim.:", "USB"}},
                 {{"Méret:", "MERET"}, {"Súly:", "SULY"}}}),
            135.7),
        parent) {
    // Set in the body, after the base has been built, so a report whose construction fails never
    // becomes the global one. A second instance replaces the first here without deleting it.
    QuickReport91 = this;
}

TQuickReport99::TQuickReport99(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_T_Optika),
                 equipment("Optika",
                           rowsOf({{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                                   {{"Gyújtótávolság:", "GYUJTOTAV"}, {"Kompatibilitás:", "KOMPATIB"}},
                                   {{"Felépítés:", "FELEP"}, {"Szűrő méret:", "SZUROMERET"}},
                                   {{"Apertura tartomány:", "APERTURAT"}, {"Min. fókusztávolság:", "MINFOKTAV"}},
                                   {{"Nagyítás:", "NAGYITAS"}, {"Látószög:", "LATOSZOG"}},
                                   {{"Hossz:", "HOSSZ"}, {"Átmérő:", "ATMERO"}, {"Súly:", "SULY"}}}),
                           201.3),
                 parent) {
    QuickReport99 = this;
}

TQuickReport103::TQuickReport103(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_T_Rvaku),
                 equipment("Rendszervaku",
                           rowsOf({{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                                   {{"Kompatibilitás:", "KOMPATIB"}, {"Csatlakozó:", "CSATLAKOZO"}},
                                   {{"Kulcsszám:", "KULCSSZAM"}, {"Látószög:", "LATOSZOG"}},
                                   {{"Távolság mérés:", "TAVOLSAGM"}, {"Fénymérés:", "FENYMERES"}},
                                   {{"TTL rendszer:", "TTLRENDSZ"}, {"Dönthető:", "DONTHETO"}},
                                   {{"Forgatható:", "FORGATHATO"}, {"ZOOM tartomány:", "ZOOMTART"}},
                                   {{"Újratöltési idő:", "UJRATIDO"}, {"Tápellátás:", "TAPELL"}},
                                   {{"Méret:", "MERET"}, {"Súly:", "SULY"}}}),
                           188.6),
                 parent) {
    QuickReport103 = this;
}

TQuickReport107::TQuickReport107(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(
        tableOf(dm, &TDataModule2::tbl_T_Svaku),
        equipment(
            "Stúdióvaku",
            rowsOf({{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                    {{"Teljesítmény:", "TELJES"}, {"Teljes. szab.:", "TELJSZAB"}, {"Teljes. fokoz.:", "TELJFOKOZ"}},
                    {{"Vill.-i idő:", "VILLIDO"}, {"Újrat.-i idő:", "UJRATIDO"}, {"Színhőmérs.:", "SZINHOFOK"}},
                    {{"Beáll. izzó:", "BEALLIZZO"}, {"Beáll. izzó fogl.:", "BEALLIZZOF"}},
                    {{"Súly:", "SULY"}, {"Hossz:", "HOSSZ"}, {"Szélesség:", "SZELESS"}},
                    {{"Vez. nélk.-i szinkr.:", "VNELKSZINK"}, {"Vez. nélk.-i távir.:", "VNELKTAVIR"}},
                    {{"Szinkr. mód:", "SZINKRMOD"}, {"Kijelzés:", "KIJELZES"}},
                    {{"Hűtés:", "HUTES"}, {"Tart.-ok csatlakozása:", "TARTOZCSAT"}}}),
            188.6),
        parent) {
    QuickReport107 = this;
}

TQuickReport111::TQuickReport111(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(
        tableOf(dm, &TDataModule2::tbl_T_Mufenyl),
        equipment(
            "Műfénylámpa",
            rowsOf({{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                    {{"Teljesítmény:", "TELJESITM"}, {"Teljes. szab.:", "SZABALYOZH"}, {"Színhőmérs.:", "SZINHOMERS"}},
                    {{"Izzó típus:", "IZZOTIP"}, {"Izzó élettartam:", "IZZOELETT"}},
                    {{"Izzó foglalat:", "IZZOFOGL"}, {"Izzó védőbúra:", "IZZOVEDOBU"}},
                    {{"Súly:", "SULY"}, {"Hossz:", "HOSSZ"}, {"Átmérő:", "ATMERO"}},
                    {{"Hűtés:", "HUTES"}, {"Tart.-ok csatlakozása:", "TARTOZCSAT"}}}),
            201.3),
        parent) {
    QuickReport111 = this;
}

TQuickReport115::TQuickReport115(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_T_Egyebvil),
                 equipment("Egyéb Világítási Eszköz",
                           rowsOf({{{"Gyártó:", "GYARTO"}, {"Típus:", "NEV"}},
                                   {{"Egyéb - A:", "EGYEBA"}, {"Egyéb - B:", "EGYEBB"}},
                                   {{"Egyéb - C:", "EGYEBC"}, {"Egyéb - D:", "EGYEBD"}}}),
                           220.4),
                 parent) {
    QuickReport115 = this;
}

namespace {

// The memo field is LEIR here, not LEIRAS as in the other layouts, and picture keeps its false
// default, so the memo can take 178.1 mm of the width.
ListReport::Layout events() {
    ListReport::Layout l;
    l.listTitle = QStringLiteral("Esemény Adatok Listája");
    l.recordTitle = QStringLiteral("Tárolt Esemény Adatai");
    l.rows = rowsOf({{{"Megnevezés:", "MEGNEV"}},
                     {{"Típus:", "TIP"}},
                     {{"Dátum:", "DAT"}, {"Időpont - tól:", "TIMETOL"}, {"Időpont - ig:", "TIMEIG"}}});
    l.memoField = QStringLiteral("LEIR");
    l.memoSize = {178.1, 220.4};
    return l;
}

ListReport::Layout albums() {
    ListReport::Layout l;
    l.listTitle = QStringLiteral("Album Adatok Listája");
    l.recordTitle = QStringLiteral("Tárolt Album Adatai");
    l.rows = rowsOf({{{"Név:", "NEV"}, {"Létrehozás dátuma:", "LHDAT"}},
                     {{"Azonosító:", "AZONOSITO"}, {"Fotók száma:", "FOTOKSZ"}}});
    // The indices are positions: a pair inserted before "Létrehozás dátuma:" would shift it, and
    // the first row has to keep at least two pairs.
    l.rows[0][1].underline = false;  // of the first row only "Név:" is underlined
    l.memoField = QStringLiteral("LEIRAS");
    l.memoSize = {180.2, 226.7};
    return l;
}

// The address rows: the whole book's list and the sheet of one stored address print the same.
ListReport::Layout addresses(const QString& title) {
    // recordTitle stays empty, so recordTitle() returns an empty string for both address reports.
    // One pair to a row makes thirteen rows, ten more than the events have, and the memo gives up
    // 63.5 mm for them: 220.4 less 156.9.
    ListReport::Layout l;
    l.listTitle = title;
    l.rows = rowsOf({{{"Név:", "NEV"}},
                     {{"Típus:", "TIP"}},
                     {{"Ir. szám:", "IRSZ"}},
                     {{"Település:", "TELEP"}},
                     {{"Utca:", "UTCA"}},
                     {{"Ház szám:", "HAZSZ"}},
                     {{"Telefon:", "TEL"}},
                     {{"Fax:", "FAX"}},
                     {{"E-mail:", "EMAIL"}},
                     {{"Internet:", "WWW"}},
                     {{"Egyéb - A:", "EA"}},
                     {{"Egyéb - B:", "EB"}},
                     {{"Egyéb - C:", "EC"}}});
    l.memoField = QStringLiteral("LEIRAS");
    l.memoSize = {178.1, 156.9};
    return l;
}

}  // namespace

TQuickReport95::TQuickReport95(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_T_Esem), events(), parent) {
    QuickReport95 = this;
}

TQuickReport119::TQuickReport119(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_Album), albums(), parent) {
    QuickReport119 = this;
}

// Shares its rows with QuickReport73, which reads tbl_Cimtar_Tmp. A field renamed in one of the
// two tables has to be renamed in the other, or the common layout no longer fits both.
TQuickReport89::TQuickReport89(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_Cimtar), addresses(QStringLiteral("Címtár Adatok Listája")), parent) {
    QuickReport89 = this;
}

TQuickReport73::TQuickReport73(lx::data::TDataModule2* dm, QObject* parent)
    : ListReport(tableOf(dm, &TDataModule2::tbl_Cimtar_Tmp), addresses(QStringLiteral("Tárolt címtár adat")), parent) {
    QuickReport73 = this;
}

// Clears the global only while it still points to the object being destroyed. If report A was
// replaced by B, deleting A leaves the global on B; without the test it would become null although
// B still exists.
#define LX_LEAVE_GLOBAL(N)                                                                                             \
    TQuickReport##N::~TQuickReport##N() {                                                                              \
        if (QuickReport##N == this) QuickReport##N = nullptr;                                                          \
    }
// One line for every LX_LIST_REPORT line in the header. That macro only declares the destructor,
// so a report added there and forgotten here does not link.
LX_LEAVE_GLOBAL(73)
LX_LEAVE_GLOBAL(89)
LX_LEAVE_GLOBAL(91)
LX_LEAVE_GLOBAL(95)
LX_LEAVE_GLOBAL(99)
LX_LEAVE_GLOBAL(103)
LX_LEAVE_GLOBAL(107)
LX_LEAVE_GLOBAL(111)
LX_LEAVE_GLOBAL(115)
LX_LEAVE_GLOBAL(119)
#undef LX_LEAVE_GLOBAL

}  // namespace lx::reports
