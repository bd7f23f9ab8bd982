// The photo lists and sheets on the page model: each view's rows for one photo in both twins, what a
// caller writes into a sheet, how photos and their detail rows flow over the pages, the thumbnails
// of the file-data list, and every layout written to PDF.

#include "reports/photoreports.h"

#include "data/album.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/report/pagemodel.h"
#include "platform/report/tests/pagetext.h"
#include "reports/fillreports.h"
#include "tests/support/catalogfixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using lx::report::Document;
using lx::report::Page;
using lx::report::PageItem;
using lx::reports::PhotoReport;
using lx::reports::PhotoView;

namespace {

using lx::test::S;

using lx::report::test::beside;

// Compares the whole text and returns the first match in page order, so a caption or value printed
// twice yields the earlier item. The result is null when nothing matches, and it points into the
// page, so it is usable only while that page exists.
const PageItem* textItem(const Page& p, const QString& text) {
    for (const PageItem& it : p.items)
        if (it.kind == PageItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// The values of every element of a band's elements that print a field, in page order.
QStringList printed(const Page& p, const QString& element) {
    QStringList out;
    // One entry per printed occurrence: a band repeated for three rows gives three strings, and a
    // band printed blank gives an empty string rather than no entry. The tests rely on this to
    // tell a blank line from a missing one.
    for (const PageItem* it : p.findAll(element)) out << it->text;
    return out;
}

// A thumbnail of four coloured quarters (red, green / blue, yellow).
QImage quarters(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // The halves use integer division, so an odd size splits unevenly: 169 x 113 changes colour at
    // x = 84 and y = 56, which leaves the right and bottom parts one pixel larger.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         y < h / 2 ? (x < w / 2 ? qRgb(220, 0, 0) : qRgb(0, 200, 0))
                                   : (x < w / 2 ? qRgb(0, 0, 220) : qRgb(230, 230, 0)));
    return img;
}

// Each channel is compared on its own. The default tolerance of 40 absorbs what JPEG compression
// and page rendering do to a colour, while a tolerance of 0 demands the exact value and is used
// for white paper.
bool near(QRgb a, QRgb b, int tolerance = 40) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// One fully filled row of the photo table. Most fields hold a text of their own, so a label bound
// to the wrong field shows up. MAKRO and SOROZAT hold opposite flags for the same reason, and
// ALTLEIR contains a CR LF pair to exercise line splitting.
const QList<QPair<QString, QString>> kPhoto{
    {"CIM", "Balaton alkony"},
    {"TIP", "Tájkép"},
    {"TEMA", "Víz"},
    {"ESEMENY", "Nyaralás"},
    {"OSZTALYZ", "5"},
    {"AR", "1200"},
    {"NYOMTVA", "3"},
    {"KESZITETT", "Kiss Ödön"},
    {"KDATTIME", "2024.07.01 20:15"},
    {"TAROLDAT", "2024.07.02"},
    {"ALTEA", "ált-A"},
    {"ALTEB", "ált-B"},
    {"ALTLEIR", "Első sor\r\nMásodik sor"},
    {"KAMERA", "D850"},
    {"OPTIKA", "24-70"},
    {"HWEA", "hw-A"},
    {"HWEB", "hw-B"},
    {"HWLEIR", "Állvány"},
    {"SZPREA", "sz-A"},
    {"SZPREB", "sz-B"},
    {"SZPRLEIR", "Kivágás"},
    {"MUGYNSEG", "Ügynökség"},
    {"MUEA", "mu-A"},
    {"MUEB", "mu-B"},
    {"MULEIR", "Modell leírás"},
    {"EFNEV", "dsc_0001.jpg"},
    {"EFHELY", "/media/kártya/DCIM"},
    {"FOTOAZ", "0000001"},
    {"EFDNEV", "KÁRTYA"},
    {"EFDT", "Removable"},
    {"EFMERET", "123456"},
    {"FOKTAV", "50 mm"},
    {"ZARIDO", "1/250"},
    {"REKESZ", "f/8"},
    {"EXPKOMP", "-0,7"},
    {"VAKUMOD", "Nincs"},
    {"FEGYENS", "Auto"},
    {"SZATUR", "Normál"},
    {"KONTR", "Lágy"},
    {"ELESSEG", "Erős"},
    {"SZINTER", "sRGB"},
    {"FOTOZMOD", "Manuális"},
    {"FENYMMOD", "Mátrix"},
    {"ISO", "200"},
    {"FOKUSZM", "AF-S"},
    {"MAKRO", "T"},
    {"SOROZAT", "F"},
    {"ORIENTAC", "Fekvő"},
    {"SZELESS", "8256"},
    {"MAGASS", "5504"},
    {"EXSZELESS", "8256"},
    {"EXMAGASS", "5504"},
    {"FIEA", "fi-A"},
    {"FIEB", "fi-B"},
    {"GPSSZELR", "N"},
    {"GPSSZ", "47,5"},
    {"GPSHR", "E"},
    {"GPSH", "19,04"},
    {"GPSMR", "0"},
    {"GPSM", "105"},
    {"GPSI", "gps"},
    {"IPTCVAR", "Tihany"},
    {"IPTCSUBL", "Óvár"},
    {"IPTCALLAM", "Veszprém"},
    {"IPTCORSZ", "Magyarország"},
    {"IPTCORSZK", "HU"},
};

// Per view: its list and sheet titles, detail band height, and every caption with the text the
// fixture photo prints beside it.
struct ViewCase {
    PhotoView view;
    const char* listTitle;
    const char* sheetTitle;
    // Compared with the detail height of the list and of the sheet, so the two twins of a view
    // must keep the same band height.
    double band;
    // Holds only what the view adds. The rows that all views share come from kHead, and the test
    // puts them in front.
    QList<QPair<const char*, const char*>> rows;
};

// The six rows at the top of every view, kept apart so that a change to the common head is made
// once.
const QList<QPair<const char*, const char*>> kHead{{"Cím:", "Balaton alkony"}, {"Típus:", "Tájkép"}, {"Téma:", "Víz"},
                                                   {"Esemény:", "Nyaralás"},   {"Osztályzat:", "5"}, {"Ár:", "1200"}};

// The right-hand texts are what is printed, not what is stored: the flags "T" and "F" of MAKRO and
// SOROZAT are expected as "True" and "False". A new view needs an entry here, since the test below
// goes through this table only.
const ViewCase kViews[] = {
    {PhotoView::General,
     "Fotó Adatok Listája - Általános Adatok",
     "Tárolt Fotó Adatai - Általános Adatok",
     163.0,
     {{"Nyomtatva (pld):", "3"},
      {"Készítette:", "Kiss Ödön"},
      {"Készítés dátuma:", "2024.07.01 20:15"},
      {"Tárolás dátuma:", "2024.07.02"},
      {"Egyéb - A:", "ált-A"}}},
    {PhotoView::Hardware,
     "Fotó Adatok Listája - Hardver Adatok",
     "Tárolt Fotó Adatai - Hardver Adatok",
     143.9,
     {{"Készítés dátuma:", "2024.07.01 20:15"},
      {"Készítette:", "Kiss Ödön"},
      {"Kamera:", "D850"},
      {"Optika:", "24-70"},
      {"Egyéb - A:", "hw-A"}}},
    {PhotoView::Shooting,
     "Fotó Adatok Listája - Fotó és Fotózási Információk",
     "Tárolt Fotó Adatai - Fotó és Fotózási Információk",
     139.7,
     {{"Készítés dátuma:", "2024.07.01 20:15"},
      {"Fókusz táv.:", "50 mm"},
      {"Záridő:", "1/250"},
      {"Rekesz:", "f/8"},
      {"Exp. komp.:", "-0,7"},
      {"Vakuz. mód:", "Nincs"},
      {"Feh. egys.:", "Auto"},
      {"Szatur.:", "Normál"},
      {"Kontr.:", "Lágy"},
      {"Élesség:", "Erős"},
      {"Színtér:", "sRGB"},
      {"Fotóz. mód.:", "Manuális"},
      {"Fénym. m.:", "Mátrix"},
      {"ISO:", "200"},
      {"Fókusz mód:", "AF-S"},
      {"Makró:", "True"},
      {"Sorozat:", "False"},
      {"Orientáció:", "Fekvő"},
      {"Szélesség:", "8256"},
      {"Magasság:", "5504"},
      {"EXIF szélesség:", "8256"},
      {"EXIF magasság:", "5504"},
      {"Egyéb - A:", "fi-A"},
      {"Egyéb - B:", "fi-B"},
      {"GPS Szélesség ref.:", "N"},
      {"GPS Szélesség:", "47,5"},
      {"GPS hosszúság ref.:", "E"},
      {"GPS Hosszúság:", "19,04"},
      {"GPS magasság ref.:", "0"},
      {"GPS Magasság:", "105"},
      {"GPS Info:", "gps"},
      {"IPTC település:", "Tihany"},
      {"IPTC település rész:", "Óvár"},
      {"IPTC állam / megye:", "Veszprém"},
      {"IPTC Ország:", "Magyarország"},
      {"IPTC O. kód:", "HU"}}},
    {PhotoView::Editing,
     "Fotó Adatok Listája - Szerkesztési Műveletek",
     "Tárolt Fotó Adatai - Szerkesztési Műveletek",
     135.5,
     {{"Készítés dátuma:", "2024.07.01 20:15"}, {"Egyéb - A:", "sz-A"}, {"Egyéb - B:", "sz-B"}}},
    {PhotoView::Models,
     "Fotó Adatok Listája - Modellek és Ügynökség",
     "Tárolt Fotó Adatai - Modellek és Ügynökség",
     139.7,
     {{"Készítette:", "Kiss Ödön"},
      {"Modell ügynökség:", "Ügynökség"},
      {"Egyéb - A:", "mu-A"},
      {"Egyéb - B:", "mu-B"}}},
    {PhotoView::FileData,
     "Fotó Adatok Listája - Fájl adatok",
     "Tárolt Fotó Adatai - Fájl adatok",
     139.7,
     {{"Készítés dátuma:", "2024.07.01 20:15"},
      {"Fájl neve:", "dsc_0001.jpg"},
      {"Fájl helye:", "/media/kártya/DCIM"},
      {"Fotó azon.:", "0000001"},
      {"Lemez / meghajtó neve:", "KÁRTYA"},
      {"Lemez /e meghajtó típusa:", "Removable"},
      {"Fájl mérete:", "123456"}}},
};

// Gives each test an album numbered 0042 that is already the current one. Detail tables are then
// filled by name with the prefix 0042_Foto_, and their rows belong to a photo through its title in
// CIM.
class PhotoReportsTest : public lx::test::CatalogTest {
protected:
    // Returns void because the ASSERT macros of googletest can be used only in functions without a
    // result.
    void album(const QList<Row>& photos) {
        makeAlbum("0042", S("Nyár"), photos);
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Nyár")));
    }
    // The last argument false selects the twin that reads the photo table; the sheets come from
    // fillPhotoSheet instead. The caller has to keep the report alive while it looks at the
    // prepared pages.
    std::unique_ptr<PhotoReport> list(PhotoView v) { return std::make_unique<PhotoReport>(&data(), v, false); }
    // The path where album 0042 keeps the thumbnail of the photo whose FOTOAZ is id. Tests write
    // their own files there, or leave the path empty to have a photo without one.
    QString thumb(const QString& id) const { return lx::data::ThumbnailFile(dir, "0042", id); }
};

// Runs both twins of every view over the same photo and holds them to one table of expectations.
// The list gets its texts from the table, the sheet from values copied out of the current record,
// and the printed rows must agree.
TEST_F(PhotoReportsTest, EachViewPrintsItsRowsForAPhotoInTheListAndInTheSheet) {
    album({kPhoto});
    addRows("0042_Foto_kateg", {{{"CIM", "Balaton alkony"}, {"KAT", "Tájak"}}});
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(lx::reports::photoView(c.view).listName);
        auto rows = kHead + c.rows;
        PhotoReport listReport(&data(), c.view, false);
        EXPECT_DOUBLE_EQ(listReport.detail()->height(), c.band);
        // The list is bound to the photo table, whereas the sheet further down has no data set at
        // all and prints only what was written into its labels.
        EXPECT_EQ(listReport.dataSet(), data().tbl_Foto);
        const Document& doc = listReport.prepare();
        ASSERT_EQ(doc.pageCount(), 1);
        const Page& lp = doc.pages[0];
        EXPECT_EQ(lp.find("QRLabel1")->text, S(c.listTitle));
        for (const auto& [caption, text] : rows) EXPECT_EQ(beside(lp, S(caption)), S(text)) << caption;
        // The value is found by its text, and its font is checked because the title is set apart
        // from the other rows: bold and underlined here, and italic as well in the sheet.
        const PageItem* title = textItem(lp, "Balaton alkony");
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->font.bold && title->font.underline && !title->font.italic);
        // Of the captions, the one for the title is underlined and the next one is not, which
        // shows that the underline is not a setting of the whole band.
        EXPECT_TRUE(textItem(lp, S("Cím:"))->font.underline);
        EXPECT_FALSE(textItem(lp, S("Típus:"))->font.underline);

        // Preparing the list has run the table to its end. The sheet values are read from the
        // current record, so the cursor must go back to the photo first.
        data().tbl_Foto->first();
        PhotoReport& sheet =
            lx::reports::fillPhotoSheet(data(), c.view, lx::reports::recordSheetValues(data(), c.view));
        // There is one shared sheet per view: the filling function returns the same object that
        // photoSheet hands out, not a new report.
        EXPECT_EQ(&sheet, lx::reports::photoSheet(c.view));
        EXPECT_EQ(sheet.dataSet(), nullptr);
        EXPECT_DOUBLE_EQ(sheet.detail()->height(), c.band);
        const Page& sp = sheet.prepare().pages[0];
        EXPECT_EQ(sp.find("QRLabel1")->text, S(c.sheetTitle));
        for (const auto& [caption, text] : rows) EXPECT_EQ(beside(sp, S(caption)), S(text)) << caption;
        const PageItem* label5 = sp.find("QRLabel5");
        ASSERT_TRUE(label5);
        EXPECT_EQ(label5->text, "Balaton alkony");
        EXPECT_TRUE(label5->font.bold && label5->font.italic && label5->font.underline);
    }
}

// Pins down details the table of rows cannot show: which label carries which field, where the rows
// of the shooting view stand, and how the description box is laid out.
TEST_F(PhotoReportsTest, SheetLabelsDescriptionAndShootingRowOffsets) {
    album({kPhoto});
    // The sheet labels that the callers fill, by field.
    PhotoReport& general = lx::reports::fillPhotoSheet(data(), PhotoView::General, {});
    // Callers reach these labels by name, so a renumbered label would silently send a value to
    // another row. Each pair ties a field to the exact label that must carry it.
    const QList<QPair<const char*, const char*>> generalLabels{
        {"CIM", "QRLabel5"},        {"TIP", "QRLabel6"},       {"TEMA", "QRLabel24"},    {"ESEMENY", "QRLabel25"},
        {"OSZTALYZ", "QRLabel26"},  {"AR", "QRLabel27"},       {"NYOMTVA", "QRLabel28"}, {"KDATTIME", "QRLabel29"},
        {"KESZITETT", "QRLabel30"}, {"TAROLDAT", "QRLabel31"}, {"ALTEA", "QRLabel32"},   {"ALTEB", "QRLabel33"}};
    for (const auto& [field, label] : generalLabels) {
        // The label is checked for null first, so an unknown field stops the test with its name
        // instead of crashing on the next line.
        ASSERT_TRUE(general.valueLabel(field)) << field;
        EXPECT_EQ(general.valueLabel(field)->name(), label) << field;
    }
    // An empty set of values is enough here, because only the mapping from field to label is
    // looked at and nothing is printed.
    PhotoReport& shooting = lx::reports::fillPhotoSheet(data(), PhotoView::Shooting, {});
    EXPECT_EQ(shooting.valueLabel("MAKRO")->name(), "QRLabel54");
    EXPECT_EQ(shooting.valueLabel("SOROZAT")->name(), "QRLabel55");
    EXPECT_EQ(lx::reports::fillPhotoSheet(data(), PhotoView::FileData, {}).valueLabel("EFDT")->name(), "QRLabel22");

    // Rows 5 and 12 of the shooting view stand a third of a row lower than the plain pitch.
    auto shootingList = list(PhotoView::Shooting);
    const Page& p = shootingList->prepare().pages[0];
    // The row distance in millimetres. A row with the extra third stands 6.35 * 4 / 3 = 8.47 mm
    // below the one before it, instead of 6.35 mm.
    const double pitch = 6.35;
    const auto top = [&](const char* caption) { return textItem(p, S(caption))->rect.top(); };
    EXPECT_NEAR(top("Fókusz táv.:") - top("Készítette:"), pitch * 4 / 3, 1e-6);
    // The row after the lowered one is a plain pitch away again, so the shift carries on to the
    // rows below it and is not made up at once.
    EXPECT_NEAR(top("Vakuz. mód:") - top("Fókusz táv.:"), pitch, 1e-6);
    EXPECT_NEAR(top("GPS Szélesség ref.:") - top("Egyéb - A:"), pitch * 4 / 3, 1e-6);
    // Seven plain pitches, 44.45 mm in all, with no further shift between these two rows.
    EXPECT_NEAR(top("IPTC Ország:") - top("GPS Szélesség ref.:"), 7 * pitch, 1e-6);
    // These headings have no value beside them, so the caption and value pairs of kViews do not
    // cover them.
    EXPECT_TRUE(textItem(p, S("Egyéb EXIF és IPTC adatok:")));
    EXPECT_TRUE(textItem(p, S("Azonosító")) && textItem(p, S("Érték")));

    // The general list prints the description in its box, line by line.
    auto generalList = list(PhotoView::General);
    const PageItem* memo = generalList->prepare().pages[0].find("QRDBRichText1");
    ASSERT_TRUE(memo);
    // The stored CR LF counts as one line break: two lines come out, with no stray carriage return
    // and no blank line between them.
    EXPECT_EQ(memo->lines, QStringList({"Első sor", S("Második sor")}));
    // The box keeps its full height although the text needs only two lines.
    EXPECT_NEAR(memo->rect.height(), 97.6, 1e-9);
}

// Because each view has a single shared sheet, whatever one caller leaves in it could appear on
// the next caller's page. Both fills therefore go to the same view, the second with fewer values
// than the first.
TEST_F(PhotoReportsTest, SheetPrintsWhatTheCallerWroteAndASecondFillLeavesNothingOfTheFirst) {
    // The current photo has a value for every row, so a label that fell back to the record would
    // print it: the theme would read "Víz" where a blank is expected.
    album({kPhoto});
    lx::reports::PhotoSheetValues first;
    first.texts = {{"CIM", "Első"}, {"TIP", "Portré"}, {"ALTEA", "régi A"}, {"NYOMTVA", "7"}};
    first.memo = {"régi leírás"};
    // The page is copied, not referenced, because the next fill works on the same sheet and
    // prepares it again.
    const Page p1 = lx::reports::fillPhotoSheet(data(), PhotoView::General, first).prepare().pages[0];
    EXPECT_EQ(beside(p1, S("Cím:")), S("Első"));
    EXPECT_EQ(beside(p1, S("Típus:")), S("Portré"));
    EXPECT_EQ(beside(p1, S("Téma:")), "");  // not taken from the current photo
    EXPECT_EQ(p1.find("QRRichText1")->lines, QStringList({S("régi leírás")}));

    lx::reports::PhotoSheetValues second;
    second.texts = {{"CIM", "Második"}};
    const Page p2 = lx::reports::fillPhotoSheet(data(), PhotoView::General, second).prepare().pages[0];
    EXPECT_EQ(beside(p2, S("Cím:")), S("Második"));
    // The three rows that the first fill wrote and the second leaves out; each must be blank
    // again.
    for (const char* caption : {"Típus:", "Egyéb - A:", "Nyomtatva (pld):"}) EXPECT_EQ(beside(p2, S(caption)), "");
    EXPECT_TRUE(p2.find("QRRichText1")->lines.isEmpty());
    // Sweeps every text of the page, not just the known rows. The fragment "régi" catches both the
    // old A value and the old description, and the old title is compared as a whole.
    for (const QString& t : p2.texts()) EXPECT_FALSE(t.contains(S("régi")) || t == S("Első")) << t.toStdString();

    // The file sheet's picture is replaced as well: a second fill without one prints no picture.
    lx::reports::PhotoSheetValues withPicture;
    withPicture.picture = quarters(60, 40);
    // The return type is deduced as a plain value, so every call hands out its own copy of the
    // document. That keeps the first one intact while the second fill reuses the sheet.
    auto fileDoc = [&](const lx::reports::PhotoSheetValues& v) {
        return lx::reports::fillPhotoSheet(data(), PhotoView::FileData, v).prepare();
    };
    const Document a = fileDoc(withPicture);
    const PageItem* pic = a.pages[0].find("QRImage1");
    ASSERT_TRUE(pic);
    // The printed width follows from the pixel width alone, so a small picture is not stretched to
    // its box.
    EXPECT_NEAR(pic->rect.width(), lx::report::pixelsToMm(60), 1e-6);
    const Document b = fileDoc({});
    const PageItem* none = b.pages[0].find("QRImage1");
    // Either outcome is accepted: no picture item on the page, or an item that carries a null
    // picture.
    EXPECT_TRUE(!none || none->picture.isNull());
}

// Covers page flow for photos with many, few and no detail rows, read through an index and a
// filter. The photos are added in the order C, A, B, D so that the order of insertion cannot pass
// for the order of titles.
TEST_F(PhotoReportsTest, PhotosStartTheirOwnPagesAndDetailRowsFlowOn) {
    // Three photos under a detail-data filter that hides one, in title order (the tag "CIM").
    QList<Row> photos{{{"CIM", "C harmadik"}, {"FOTOAZ", "0000003"}, {"SZTMP", "X"}},
                      {{"CIM", "A első"},
                       {"FOTOAZ", "0000001"},
                       {"SZTMP", "X"},
                       {"ALTLEIR", QString("Hosszú leírás, amely nem fér el. ").repeated(300) + "VÉGE"}},
                      {{"CIM", "B rejtett"}, {"FOTOAZ", "0000002"}},
                      {{"CIM", "D negyedik"}, {"FOTOAZ", "0000004"}, {"SZTMP", "X"}}};
    album(photos);
    QList<Row> keywords;
    // Fourteen keywords are enough to push the last ones off the first page, since the band of the
    // photo has already used much of it.
    for (int i = 1; i <= 14; ++i) keywords << Row{{"CIM", "A első"}, {"KSZO", QString("kulcs%1").arg(i)}};
    keywords << Row{{"CIM", "C harmadik"}, {"KSZO", "egyetlen"}};
    addRows("0042_Foto_kszo", keywords);
    addRows("0042_Foto_kateg", {{{"CIM", "A első"}, {"KAT", "Tájak"}}, {{"CIM", "D negyedik"}, {"KAT", "Víz"}}});
    lx::Table& foto = *data().tbl_Foto;
    // The report follows the table as the caller has set it up. The index gives the title order,
    // and the filter hides "B rejtett", the one photo without the SZTMP mark.
    foto.setIndexName("CIM");
    foto.setFilter("SZTMP='X'");
    foto.setFiltered(true);

    auto report = list(PhotoView::General);
    const Document& doc = report->prepare();
    // "A első": its band and 14 keywords run onto a second page, where nothing else is printed
    // though "C harmadik" would fit below its last keywords; "C harmadik" and "D negyedik" each
    // start a page.
    ASSERT_EQ(doc.pageCount(), 4);
    // Collects one title per page, with "-" standing for a page that has none. A continuation page
    // must yield "-", and no page may show two titles.
    QStringList titles;
    for (const Page& p : doc.pages) {
        QStringList onPage;
        for (const PageItem& it : p.items)
            if (it.element.startsWith("QRDBText")
                && (it.text.startsWith("A ") || it.text.startsWith("C ") || it.text.startsWith("D ")
                    || it.text.startsWith("B ")))
                onPage << it.text;
        EXPECT_LE(onPage.size(), 1) << onPage.join(",").toStdString();
        titles << onPage.value(0, "-");
    }
    EXPECT_EQ(titles, QStringList({S("A első"), "-", S("C harmadik"), S("D negyedik")}));
    // The list leaves the table behind its last record, so code that needs a current photo
    // afterwards has to position it again.
    EXPECT_TRUE(foto.eof());

    // The sub-detail bands are addressed by position: 0 prints the categories and 2 the keywords.
    // The element names are asked from the report, so renaming an element does not break the test,
    // but reordering the bands does.
    const QString kszo = report->subDetails()[2]->elements()[0]->name();
    const QString kat = report->subDetails()[0]->elements()[0]->name();
    const QStringList first = printed(doc.pages[0], kszo), second = printed(doc.pages[1], kszo);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    // Together with the checks of the first and last keyword, the sum shows that the page break
    // neither drops nor repeats a row.
    EXPECT_EQ(first.size() + second.size(), 14);
    EXPECT_EQ(first.first(), "kulcs1");
    EXPECT_EQ(second.last(), "kulcs14");
    // Every line stays above the footer.
    for (const Page& p : doc.pages)
        for (const PageItem* it : p.findAll(kszo)) EXPECT_LE(it->rect.bottom(), 297.0 - 10.0 - 10.6 + 1e-6);

    // No categories: one blank line, then the keyword heading.
    const Page& third = doc.pages[2];
    // A sub-detail without rows still prints its band once, with an empty text, so the list holds
    // a single empty string and is not empty itself.
    EXPECT_EQ(printed(third, kat), QStringList({""}));
    const PageItem* blank = third.find(kat);
    const PageItem* heading = textItem(third, "Kulcsszavak:");
    ASSERT_TRUE(blank && heading);
    // Page coordinates grow downwards, so the smaller top is the higher item.
    EXPECT_LT(blank->rect.top(), heading->rect.top());
    EXPECT_EQ(printed(third, kszo), QStringList({"egyetlen"}));
    EXPECT_EQ(printed(doc.pages[3], kat), QStringList({S("Víz")}));

    // The long description is cut at its box.
    const PageItem* memo = doc.pages[0].find("QRDBRichText1");
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->overflow);
    // The stored text repeats a 33 character sentence 300 times, about 9900 characters, and ends
    // with this mark. Its absence shows that the lines beyond the box are dropped, not merely
    // hidden.
    EXPECT_FALSE(memo->lines.join(" ").contains(S("VÉGE")));
    EXPECT_LE(memo->visibleHeight, 97.6);
}

// Each detail table gets a row for only one of the two photos. The page of the other photo must
// then show the blank band, so a row that leaked to the wrong photo would be seen on both pages.
TEST_F(PhotoReportsTest, SubDetailRowsOfEachViewFollowTheirPhoto) {
    album({{{"CIM", "Egy"}, {"FOTOAZ", "0000001"}}, {{"CIM", "Kettő"}, {"FOTOAZ", "0000002"}}});
    addRows("0042_Foto_hvilleszk",
            {{{"CIM", "Egy"}, {"NEV", "SB-900"}, {"EA", "a"}, {"EB", "b"}, {"EC", "c"}, {"ED", "d"}}});
    addRows("0042_Foto_szuro", {{{"CIM", "Egy"}, {"SZURO", "Polár"}}});
    addRows("0042_Foto_hatter", {{{"CIM", "Kettő"}, {"HATTER", "Fehér"}}});
    addRows("0042_Foto_szerkmuv", {{{"CIM", "Kettő"}, {"PRG", "GIMP"}, {"MUV", "Élesítés"}}});
    addRows("0042_Foto_modell", {{{"CIM", "Egy"}, {"MODELL", "Anna"}, {"EGYEB", "profi"}}});
    addRows("0042_Foto_eexifiptc", {{{"CIM", "Kettő"}, {"AZON", "Lens"}, {"ERTEK", "50mm"}}});

    // Per view: the texts of its sub-detail bands on each photo's page, in print order.
    struct Case {
        PhotoView view;
        // Expected texts for the page of "Egy" and for that of "Kettő". Blank bands count as empty
        // strings and the fixed headings are printed either way; the file-data view has no
        // sub-detail bands, so both of its lists are empty.
        QStringList one, two;
    } cases[] = {
        {PhotoView::Hardware,
         {"SB-900", "a", "b", "c", "d", S("Használt szűrő:"), S("Polár"), S("Használt háttér:"), ""},
         {"", "", "", "", "", S("Használt szűrő:"), "", S("Használt háttér:"), S("Fehér")}},
        {PhotoView::Editing, {"", ""}, {"GIMP", S("Élesítés")}},
        {PhotoView::Models, {"Anna", "profi"}, {"", ""}},
        {PhotoView::Shooting, {"", ""}, {"Lens", "50mm"}},
        {PhotoView::FileData, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(lx::reports::photoView(c.view).listName);
        auto report = list(c.view);
        const Document& doc = report->prepare();
        ASSERT_EQ(doc.pageCount(), 2);
        // Each photo starts its own page and neither needs a second one, so page i belongs to
        // photo i.
        for (int i = 0; i < 2; ++i) {
            QStringList got;
            // Gathers the texts band by band and, within a band, element by element. With at most
            // one row per band this equals the print order; several rows would come out grouped by
            // element instead.
            for (lx::report::Band* b : report->subDetails())
                for (const auto& e : b->elements())
                    for (const PageItem* it : doc.pages[i].findAll(e->name())) got << it->text;
            EXPECT_EQ(got, i == 0 ? c.one : c.two) << i;
        }
    }
}

// Four photos cover the cases of a wide thumbnail, a damaged file, no file and a tall thumbnail.
// The empty ones stand between the good ones, so a picture left over from the photo before would
// show.
TEST_F(PhotoReportsTest, FileDataListPrintsEachPhotosOwnThumbnailCentredAndEmptyBoxesOtherwise) {
    album({{{"CIM", "a"}, {"FOTOAZ", "0000001"}},
           {{"CIM", "b"}, {"FOTOAZ", "0000002"}},
           {{"CIM", "c"}, {"FOTOAZ", "0000003"}},
           {{"CIM", "d"}, {"FOTOAZ", "0000004"}}});
    ASSERT_TRUE(quarters(169, 113).save(thumb("0000001"), "JPG", 95));
    QFile bad(thumb("0000002"));  // damaged
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file opens with JPEG marker bytes and goes on as plain text, so it exists but cannot be
    // decoded. The space after the last hex escape also ends that escape.
    bad.write("\xFF\xD8\xFF\xE0 nem kép");
    bad.close();
    // 0000003 has none
    ASSERT_TRUE(quarters(96, 169).save(thumb("0000004"), "JPG", 95));

    TQuickReport136 report(&data());
    // Constructing the report also sets the global pointer, which is checked here to refer to this
    // object.
    EXPECT_EQ(QuickReport136, &report);
    // The flag is read while the pages are prepared, so it has to be on before this call. It is
    // reset before the assertion below, which could leave the test early.
    data().state().FileReportOn = 1;
    const Document& doc = report.prepare();
    data().state().FileReportOn = 0;
    ASSERT_EQ(doc.pageCount(), 4);

    // Sizes by page. A default QSize counts as empty and marks the damaged and the missing
    // thumbnail, whose boxes must stay blank.
    const QSize sizes[] = {{169, 113}, {}, {}, {96, 169}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Page& p = doc.pages[i];
        const PageItem* caption = textItem(p, S("Fotó:"));
        ASSERT_TRUE(caption);
        // The box: 47.6 mm square under the caption.
        const QRectF box(caption->rect.left(), caption->rect.top() + 6.0, 47.6, 47.6);
        const QImage page = doc.pageImage(i, 96);
        // Converts page millimetres to pixels of the 96 dpi image: 25.4 mm are 96 pixels, so the
        // 47.6 mm box spans about 180.
        const auto px = [&](double xMm, double yMm) { return page.pixel(int(xMm * 96 / 25.4), int(yMm * 96 / 25.4)); };
        if (sizes[i].isEmpty()) {
            EXPECT_TRUE(near(px(box.center().x(), box.center().y()), qRgb(255, 255, 255), 0));
            // A second point near the corner is tested as well, since a small error mark or a
            // frame could miss the centre.
            EXPECT_TRUE(near(px(box.left() + 5, box.top() + 5), qRgb(255, 255, 255), 0));
            continue;
        }
        const PageItem* pic = p.find("QRImage1");
        ASSERT_TRUE(pic);
        // Unscaled and centred.
        EXPECT_NEAR(pic->rect.width(), lx::report::pixelsToMm(sizes[i].width()), 1e-6);
        EXPECT_NEAR(pic->rect.height(), lx::report::pixelsToMm(sizes[i].height()), 1e-6);
        EXPECT_NEAR(pic->rect.center().x(), box.center().x(), 0.2);
        EXPECT_NEAR(pic->rect.center().y(), box.center().y(), 0.2);
        // The quarters of that photo's own thumbnail.
        const QRectF r = pic->rect;
        // A quarter of the size in from each edge is the middle of a colour field, well away from
        // the borders where JPEG mixes neighbouring colours.
        const double qx = r.width() / 4, qy = r.height() / 4;
        EXPECT_TRUE(near(px(r.left() + qx, r.top() + qy), qRgb(220, 0, 0)));
        EXPECT_TRUE(near(px(r.right() - qx, r.top() + qy), qRgb(0, 200, 0)));
        EXPECT_TRUE(near(px(r.left() + qx, r.bottom() - qy), qRgb(0, 0, 220)));
        EXPECT_TRUE(near(px(r.right() - qx, r.bottom() - qy), qRgb(230, 230, 0)));
        // Half a millimetre inside the box the paper is still white, so the thumbnail does not
        // fill the box from edge to edge.
        EXPECT_TRUE(near(px(box.left() + 0.5, box.center().y()), qRgb(255, 255, 255), 0));
    }

    // Without the flag the list prints no thumbnails.
    const Document& off = report.prepare();
    // The same report object is prepared again, so this also shows that no thumbnail survives from
    // the run before.
    for (const Page& p : off.pages) {
        const PageItem* pic = p.find("QRImage1");
        EXPECT_TRUE(!pic || pic->picture.isNull());
    }
}

// Every photo layout and the data-file information written to PDF; LUMIDEX_PDF_OUT keeps them for a
// look at their first pages.
TEST_F(PhotoReportsTest, EveryLayoutIsWrittenToPdfWithItsPages) {
    // Two photos make the page count tell lists from sheets: a list prints a page for each photo,
    // a sheet holds just one.
    album({kPhoto, {{"CIM", "Második kép"}, {"FOTOAZ", "0000002"}}});
    addRows("0042_Foto_kateg", {{{"CIM", "Balaton alkony"}, {"KAT", "Tájak"}}});
    addRows("0042_Foto_kszo", {{{"CIM", "Balaton alkony"}, {"KSZO", "naplemente"}}});
    addRows("0042_Foto_hvilleszk", {{{"CIM", "Balaton alkony"}, {"NEV", "SB-900"}, {"EA", "derítő"}}});
    addRows("0042_Foto_eexifiptc", {{{"CIM", "Balaton alkony"}, {"AZON", "Lencse"}, {"ERTEK", "Nikkor 24-70"}}});
    ASSERT_TRUE(quarters(169, 113).save(thumb("0000001"), "JPG", 95));
    // Without the environment variable the files go into the test's own directory.
    const QString out = qEnvironmentVariable("LUMIDEX_PDF_OUT", dir);
    QDir().mkpath(out);

    // Owns the list reports. The table of names further down keeps bare pointers, so these objects
    // must live until the last file is written.
    std::vector<std::unique_ptr<lx::report::Report>> reports;
    for (int v = 0; v < lx::reports::kPhotoViewCount; ++v)
        reports.push_back(std::make_unique<PhotoReport>(&data(), PhotoView(v), false));
    for (int v = 0; v < lx::reports::kPhotoViewCount; ++v) {
        // The cursor is set before every fill, because the sheet values come from the current
        // record. The returned sheet need not be kept: it is shared and is fetched again by its
        // view.
        data().tbl_Foto->first();
        lx::reports::fillPhotoSheet(data(), PhotoView(v), lx::reports::recordSheetValues(data(), PhotoView(v)));
    }
    auto info = std::make_unique<TQuickReport246>();
    info->QRLabel2->setCaption(S("Album adatok"));
    info->label("QRLabel5")->setCaption(S("Album adatok"));
    info->label("QRLabel32")->setCaption(S("Adatállományok - Fotó adatok nem elérhetők (Album nibcs kiválasztva)"));

    QList<QPair<QString, lx::report::Report*>> all;
    for (int v = 0; v < lx::reports::kPhotoViewCount; ++v) {
        all << qMakePair(QString::fromLatin1(lx::reports::photoView(PhotoView(v)).listName), reports[v].get());
        all << qMakePair(QString::fromLatin1(lx::reports::photoView(PhotoView(v)).sheetName),
                         static_cast<lx::report::Report*>(lx::reports::photoSheet(PhotoView(v))));
    }
    all << qMakePair(QStringLiteral("TQuickReport246"), static_cast<lx::report::Report*>(info.get()));
    // Six views with a list and a sheet each, plus the data-file information, make 13.
    ASSERT_EQ(all.size(), 13);
    // Stays on during the whole loop so that the file-data list is written with its thumbnails.
    data().state().FileReportOn = 1;
    for (const auto& [name, r] : all) {
        SCOPED_TRACE(name.toStdString());
        const Document& doc = r->prepare();
        const QString pdf = QDir(out).filePath(name + ".pdf");
        QString error;
        ASSERT_TRUE(r->exportPdf(pdf, &error)) << error.toStdString();
        const int pages = lx::test::pdfPageCount(pdf);
        // A negative count means the external tool could not be run. The files are written by
        // then, but their pages cannot be counted.
        if (pages < 0) GTEST_SKIP() << "pdfinfo is not available";
        EXPECT_EQ(pages, doc.pageCount());
        // The names with this prefix must give two pages, one for each photo; every other layout
        // fits on one.
        EXPECT_EQ(pages, name.startsWith("TQuickReport13") ? 2 : 1);
    }
    data().state().FileReportOn = 0;
}

}  // namespace
