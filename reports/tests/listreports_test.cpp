/*
 * Checks the list printouts by building each report on a real data directory and inspecting both
 * its layout and the pages it prepares. A set of empty tables is made once for the suite and
 * copied for each test, which appends its records to the files and only then opens the data module
 * on them. One test walks a table of expected layouts; the others prepare documents and look up
 * printed items by element name, covering filters, index order, titles, clipping, empty tables and
 * PDF output.
 */
#include "reports/listreports.h"

#include "data/datadir.h"
#include "data/datamodule.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using lx::data::TDataModule2;
using lx::report::Document;
using lx::report::FieldText;
using lx::report::Page;
using lx::report::PageItem;
using lx::reports::ListReport;
namespace t = lx::test;

namespace {

using Record = std::map<QString, QString>;  // field -> text ("FOTO": a picture made by picture())

// Encodes the picture as BMP in memory. The buffer writes straight into the returned bytes and
// must be open for writing before the image is saved to it.
QByteArray bmpOf(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// 300 x 300, red top-left quarter and blue elsewhere.
QImage scannedPicture() {
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

// Gives each test its own copy of the tables in tmp. A test calls fill() first and module() after
// it, because the data module is built on the first module() call and the records have to be in
// the files by then.
class ListReportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pristine = new t::TempDir;
        // Creating the tables is done once; the tests work on copies, so records appended by one
        // test never reach another.
        lx::data::makeDataDirectory(pristine->path());
    }
    static void TearDownTestSuite() {
        delete pristine;
        pristine = nullptr;
    }
    void SetUp() override {
        // A failed copy is a fatal failure in SetUp, so the test body does not run on an
        // incomplete directory.
        for (const QFileInfo& fi : QDir(pristine->path()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fi.absoluteFilePath(), tmp.file(fi.fileName())));
    }
    // Appends records to a fixed table before the data module opens it.
    void fill(const QString& file, const std::vector<Record>& records) {
        lx::dbase::Table f;
        f.open(tmp.file(file));
        for (const Record& r : records) {
            f.append();
            for (const auto& [field, value] : r) {
                // The text given for FOTO is ignored: naming the field is enough to store the
                // scanned test picture. Memo fields need their own setter, and the remaining types
                // are set from text.
                if (field == "FOTO")
                    f.setPicture(field, bmpOf(scannedPicture()));
                else if (f.field(field).type == lx::dbase::FieldType::Memo)
                    f.setMemo(field, value);
                else
                    f.setString(field, value);
            }
            // Each record is posted before the next append, and the file is closed after the last
            // one so that the data module can open it.
            f.post();
        }
        f.close();
    }
    TDataModule2& module() {
        // Later calls return the same module, so filters set through one call still hold for
        // reports built from another.
        if (!dm) dm = std::make_unique<TDataModule2>(tmp.path());
        return *dm;
    }
    // The text printed on a page by the field text bound to `field`.
    static QString valueOf(const ListReport& r, const Page& p, const QString& field) {
        // A page knows its items by element name, not by field, so the bound element is found in
        // the detail band first and its name is then looked up on the page. The two marker texts
        // tell a field missing from the layout from one that printed nothing, and neither can pass
        // for an empty value.
        for (const auto& e : r.detail()->elements())
            if (auto* f = dynamic_cast<const FieldText*>(e.get()); f && f->fieldName() == field) {
                const PageItem* it = p.find(f->name());
                return it ? it->text : QStringLiteral("<not printed>");
            }
        return QStringLiteral("<no such field>");
    }

    static t::TempDir* pristine;
    t::TempDir tmp;
    // Declared after tmp, so it is destroyed first and the module is gone before the directory it
    // works in.
    std::unique_ptr<TDataModule2> dm;
};
t::TempDir* ListReportsTest::pristine = nullptr;

// The expected properties of one layout, sizes in millimetres. The global instance is read through
// a function because the pointer changes while the test runs; a copy taken when the table is
// initialised would not follow it.
struct LayoutCase {
    const char* name;
    std::function<ListReport*(TDataModule2*)> make;
    std::function<ListReport*()> global;
    const char* table;
    const char* listTitle;
    const char* recordTitle;
    const char* memoField;
    QSizeF memo;
    bool picture;
    int underlinedCaptions;  // in the first row
};

// Expands to the first three members of a LayoutCase, so it has to stand first in a row: 91 gives
// the name "91", a function that creates a TQuickReport91 and one that reads QuickReport91.
#define LX_CASE(N)                                                                                                     \
#N, [](TDataModule2                                                                                                \
           * d) -> ListReport* { return new TQuickReport##N(d); }, []() -> ListReport* { return QuickReport##N; }

// Layouts with a picture have a memo 129.4 mm wide, which leaves room in the 190 mm band for the
// 44.7 mm picture box beside it; those without one use a memo of 178.1 or 180.2 mm.
const LayoutCase kLayouts[] = {
    {LX_CASE(91), "tbl_T_Kamera", "Kamera Adatok Listája", "Tárolt Kamera Adatai", "LEIRAS", {129.4, 135.7}, true, 2},
    {LX_CASE(99), "tbl_T_Optika", "Optika Adatok Listája", "Tárolt Optika Adatai", "LEIRAS", {129.4, 201.3}, true, 2},
    {LX_CASE(103),
     "tbl_T_Rvaku",
     "Rendszervaku Adatok Listája",
     "Tárolt Rendszervaku Adatai",
     "LEIRAS",
     {129.4, 188.6},
     true,
     2},
    {LX_CASE(107),
     "tbl_T_Svaku",
     "Stúdióvaku Adatok Listája",
     "Tárolt Stúdióvaku Adatai",
     "LEIRAS",
     {129.4, 188.6},
     true,
     2},
    {LX_CASE(111),
     "tbl_T_Mufenyl",
     "Műfénylámpa Adatok Listája",
     "Tárolt Műfénylámpa Adatai",
     "LEIRAS",
     {129.4, 201.3},
     true,
     2},
    {LX_CASE(115),
     "tbl_T_Egyebvil",
     "Egyéb Világítási Eszköz Adatok Listája",
     "Tárolt Egyéb Világítási Eszköz Adatai",
     "LEIRAS",
     {129.4, 220.4},
     true,
     2},
    {LX_CASE(95), "tbl_T_Esem", "Esemény Adatok Listája", "Tárolt Esemény Adatai", "LEIR", {178.1, 220.4}, false, 1},
    {LX_CASE(119), "tbl_Album", "Album Adatok Listája", "Tárolt Album Adatai", "LEIRAS", {180.2, 226.7}, false, 1},
    {LX_CASE(89), "tbl_Cimtar", "Címtár Adatok Listája", "", "LEIRAS", {178.1, 156.9}, false, 1},
    {LX_CASE(73), "tbl_Cimtar_Tmp", "Tárolt címtár adat", "", "LEIRAS", {178.1, 156.9}, false, 1},
};
#undef LX_CASE

}  // namespace

// Every layout: its table, titles, memo and picture; every bound field exists in its table, and
// nothing sticks out of the band or overlaps its neighbour in a row.
TEST_F(ListReportsTest, EachLayoutIsBoundToItsTableAndFitsItsBand) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        // Held by a pointer so that the report can be destroyed inside the loop, where the global
        // must go back to null before the next layout is made.
        std::unique_ptr<ListReport> r(c.make(&module()));
        EXPECT_EQ(c.global(), r.get());
        lx::Table* table = module().table(c.table);
        ASSERT_TRUE(table);
        EXPECT_EQ(r->dataSet(), table);
        EXPECT_EQ(r->QRLabel1->caption(), c.listTitle);
        EXPECT_EQ(r->listTitle(), c.listTitle);
        EXPECT_EQ(r->recordTitle(), c.recordTitle);
        EXPECT_EQ(r->paperSize(), QSizeF(210, 297));
        EXPECT_EQ(r->margins(), QMarginsF(10, 10, 10, 10));
        EXPECT_DOUBLE_EQ(r->pageHeader()->height(), 11.4);
        EXPECT_DOUBLE_EQ(r->pageFooter()->height(), 10.6);
        ASSERT_TRUE(r->detail());
        // The page offers 297 - 20 = 277 mm between its margins, and header, footer and detail
        // take 11.4 + 10.6 + 254 = 276 mm, so one detail band fits on a page and each record gets
        // its own.
        EXPECT_DOUBLE_EQ(r->detail()->height(), 254.0);

        ASSERT_TRUE(r->QRDBRichText1);
        EXPECT_EQ(r->QRDBRichText1->fieldName(), c.memoField);
        EXPECT_EQ(r->QRDBRichText1->rect().size(), c.memo);
        EXPECT_EQ(r->QRDBImage1 != nullptr, c.picture);
        if (c.picture) {
            EXPECT_EQ(r->QRDBImage1->rect().size(), QSizeF(44.7, 44.7));
            EXPECT_FALSE(r->QRDBImage1->centered());
            // At the right of the memo box, level with it.
            EXPECT_GT(r->QRDBImage1->rect().left(), r->QRDBRichText1->rect().right());
            EXPECT_DOUBLE_EQ(r->QRDBImage1->rect().top(), r->QRDBRichText1->rect().top());
        }

        // Every element has a name of its own; only the title is a QRLabel.
        QStringList names;
        for (lx::report::Band* b : {r->pageHeader(), r->pageFooter(), r->detail()})
            for (const auto& e : b->elements()) names << e->name();
        // removeDuplicates() returns the number of names it dropped. Names must differ across all
        // three bands because the tests find printed items by name alone.
        EXPECT_EQ(names.removeDuplicates(), 0);
        EXPECT_EQ(names.filter(QRegularExpression("^QRLabel\\d+$")), QStringList({"QRLabel1"}));

        // Boxes count as one row only when their tops are exactly the same number.
        std::map<double, std::vector<QRectF>> rows;
        int fields = 0, underlined = 0;
        for (const auto& e : r->detail()->elements()) {
            const QRectF box = e->rect();
            EXPECT_GE(box.left(), 0.0) << e->name().toStdString();
            EXPECT_LE(box.right(), 190.0 + 1e-9) << e->name().toStdString();
            EXPECT_LE(box.bottom(), 254.0 + 1e-9) << e->name().toStdString();
            if (auto* f = dynamic_cast<const FieldText*>(e.get())) {
                ++fields;
                EXPECT_TRUE(table->hasField(f->fieldName())) << f->fieldName().toStdString();
                EXPECT_EQ(f->table(), table);
            }
            if (auto* l = dynamic_cast<const lx::report::Label*>(e.get())) {
                // A caption wider than its label would be cut in print.
                EXPECT_LE(lx::report::textWidthMm(l->font(), l->caption()), box.width() + 1e-9)
                    << l->caption().toStdString();
                // Only the first row lies above 3 mm: it starts at 2.1 mm and the second at 8.45
                // mm.
                if (box.top() < 3) underlined += l->font().underline;
            }
            rows[box.top()].push_back(box);
        }
        // Keeps the checks above from passing on a layout that binds no fields.
        EXPECT_GT(fields, 1);
        EXPECT_EQ(underlined, c.underlinedCaptions);
        for (auto& [top, boxes] : rows) {
            // Once the boxes are ordered by left edge, comparing neighbours is enough: if no box
            // reaches into the next one, no two boxes of the row overlap.
            std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
            for (size_t i = 1; i < boxes.size(); ++i)
                EXPECT_LE(boxes[i - 1].right(), boxes[i].left() + 1e-9) << "row at " << top << " mm";
        }
        r.reset();
        EXPECT_EQ(c.global(), nullptr);
    }
}

TEST_F(ListReportsTest, CameraListPrintsTheFilteredRecordsOnePerPageInIndexOrder) {
    // The closing word marks the end of a text far too long for the box, so its absence from the
    // page proves that the text was cut.
    const QString longText = QString("Hosszú leírás, amely nem fér el a dobozban. ").repeated(200) + "VÉGE";
    // The D850 is appended before the D3, so index order can be told from file order, and the
    // Canon is there to be removed by the filter.
    fill("T_Kamera.DBF", {{{"GYARTO", "Nikon"},
                           {"NEV", "D850"},
                           {"GYARTOPNEV", "NikonD850"},
                           {"PIXELSZAM", "45,7"},
                           {"RAW", "T"},
                           {"ISOMIN", "64"},
                           {"LEIRAS", longText},
                           {"FOTO", ""}},
                          {{"GYARTO", "Canon"}, {"NEV", "R5"}, {"GYARTOPNEV", "CanonR5"}},
                          {{"GYARTO", "Nikon"}, {"NEV", "D3"}, {"GYARTOPNEV", "NikonD3"}, {"LEIRAS", "Rövid.\r\n"}}});
    lx::Table* cams = module().tbl_T_Kamera;
    // The report is given no record selection of its own; it prints what the module's table shows
    // under its current filter.
    cams->setFilter("GYARTO = 'Nikon'");
    cams->setFiltered(true);
    TQuickReport91 report(&module());

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(valueOf(report, doc.pages[0], "NEV"), "D3");  // GYARTOPNEV order: NikonD3 < NikonD850
    EXPECT_EQ(valueOf(report, doc.pages[1], "NEV"), "D850");
    // Preparing moves the table's cursor: it ends past the last record, with the fields still
    // showing the one printed last.
    EXPECT_TRUE(cams->eof());
    EXPECT_EQ(cams->fieldByName("NEV").asString(), "D850");

    for (const Page& p : doc.pages) {
        SCOPED_TRACE(p.number);
        EXPECT_EQ(p.find("QRLabel1")->text, "Kamera Adatok Listája");
        const PageItem* number = p.find("QRSysData2");
        ASSERT_TRUE(number);
        EXPECT_EQ(number->text, QString::number(p.number));
        // ". oldal" follows the page number directly.
        const PageItem* suffix = p.find("QRPageSuffix");
        ASSERT_TRUE(suffix);
        EXPECT_EQ(suffix->text, ". oldal");
        // The number's box must end where the suffix begins, or a gap would split "1. oldal".
        EXPECT_NEAR(suffix->rect.left(), number->rect.right(), 1e-9);
        EXPECT_TRUE(p.texts().contains("Lumidex"));
        EXPECT_TRUE(p.texts().contains("Gyártó:"));
        EXPECT_TRUE(p.texts().contains("Leírás:"));
        EXPECT_TRUE(p.texts().contains("Fotó:"));
    }

    const Page& d850 = doc.pages[1];
    EXPECT_EQ(valueOf(report, d850, "PIXELSZAM"), "45,7");
    // A logical value stored as "T" prints as "True", while a field that was never filled in
    // prints as empty text.
    EXPECT_EQ(valueOf(report, d850, "RAW"), "True");
    EXPECT_EQ(valueOf(report, d850, "USB"), "");
    EXPECT_EQ(valueOf(report, d850, "ISOMIN"), "64");
    const PageItem* memo = d850.find("QRDBRichText1");
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->overflow);
    EXPECT_FALSE(memo->lines.join(" ").contains("VÉGE"));
    // The visible part stays inside the 135.7 mm box yet fills more than 125 mm of it, so the text
    // is cut near the bottom and not dropped as a whole.
    EXPECT_LE(memo->visibleHeight, 135.7);
    EXPECT_GT(memo->visibleHeight, 125.0);
    const PageItem* pic = d850.find("QRDBImage1");
    ASSERT_TRUE(pic);
    // 44.7 mm is 169 pixels at 96 per inch. The 300-pixel picture is cropped to its top-left part,
    // not scaled: red still ends at pixel 149, where shrinking it to the box would move the edge
    // to about 84.
    EXPECT_EQ(pic->picture.size(), QSize(169, 169));
    EXPECT_EQ(pic->picture.pixel(149, 149), qRgb(255, 0, 0));
    EXPECT_EQ(pic->picture.pixel(150, 150), qRgb(0, 0, 255));

    const Page& d3 = doc.pages[0];
    // A record without a picture puts no picture item on the page at all, and the line break that
    // ends its description adds no empty second line.
    EXPECT_FALSE(d3.find("QRDBImage1"));
    EXPECT_EQ(d3.find("QRDBRichText1")->lines, QStringList({"Rövid."}));
    EXPECT_FALSE(d3.find("QRDBRichText1")->overflow);
}

// The one-record printout: the caller limits the table to the record, writes the one-record title,
// prints, and writes the list title back; until then the title stays.
TEST_F(ListReportsTest, OneRecordPrintKeepsItsTitleUntilTheCallerSetsItBack) {
    fill("Album.dbf",
         {{{"NEV", "Nyár"}, {"LHDAT", "2024.06.01"}, {"AZONOSITO", "0042"}, {"FOTOKSZ", "12"}, {"LEIRAS", "Balaton"}},
          {{"NEV", "Tél"}, {"LHDAT", "2024.12.24"}, {"AZONOSITO", "0007"}, {"FOTOKSZ", "3"}}});
    TQuickReport119 report(&module());
    lx::Table* albums = module().tbl_Album;
    albums->setFilter("NEV = 'Tél'");
    albums->setFiltered(true);
    // The global pointer and the local report are the same object, so a title written through one
    // is printed by the other.
    QuickReport119->QRLabel1->setCaption(report.recordTitle());

    const Document& one = report.prepare();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(one.pages[0].find("QRLabel1")->text, "Tárolt Album Adatai");
    EXPECT_EQ(valueOf(report, one.pages[0], "AZONOSITO"), "0007");
    EXPECT_EQ(valueOf(report, one.pages[0], "FOTOKSZ"), "3");
    // Prepared a second time without touching the title, to show that preparing does not restore
    // the list title.
    EXPECT_EQ(report.prepare().pages[0].find("QRLabel1")->text, "Tárolt Album Adatai");

    // Filter and title are independent, so both have to be set back before the full list is
    // printed.
    albums->setFiltered(false);
    QuickReport119->QRLabel1->setCaption(report.listTitle());
    const Document& all = report.prepare();
    ASSERT_EQ(all.pageCount(), 2);
    EXPECT_EQ(all.pages[0].find("QRLabel1")->text, "Album Adatok Listája");
    EXPECT_EQ(valueOf(report, all.pages[0], "NEV"), "Nyár");
    EXPECT_EQ(all.pages[0].find("QRDBRichText1")->lines, QStringList({"Balaton"}));
}

// With no records the detail band is not printed, but a page with number 1 still comes out, so the
// document is never empty.
TEST_F(ListReportsTest, EmptyTablePrintsOnePageWithTitleAndFooterOnly) {
    TQuickReport95 report(&module());
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    EXPECT_EQ(p.find("QRLabel1")->text, "Esemény Adatok Listája");
    EXPECT_EQ(p.find("QRSysData2")->text, "1");
    EXPECT_TRUE(p.find("QRSysData1"));
    EXPECT_FALSE(p.texts().contains("Megnevezés:"));
    EXPECT_FALSE(p.find("QRDBRichText1"));
    // Field texts are named QRDBText with a running number; the memo's name does not match that
    // prefix, which is why it is checked separately above.
    for (const PageItem& it : p.items) EXPECT_FALSE(it.element.startsWith("QRDBText")) << it.element.toStdString();
}

TEST_F(ListReportsTest, AddressListWrittenAsPdfHasOnePagePerAddress) {
    std::vector<Record> people;
    for (const char* name : {"Kovács Anna", "Szabó Béla", "Tóth Csilla", "Nagy Dénes"})
        people.push_back({{"NEV", name}, {"TELEP", "Budapest"}, {"EMAIL", "x@example.hu"}, {"LEIRAS", "Megjegyzés"}});
    fill("Cimtar.DBF", people);
    TQuickReport89 report(&module());
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 4);
    // By name the order is Kovács, Nagy, Szabó, Tóth, so the third page shows Szabó Béla; in the
    // order of appending it would be Tóth Csilla.
    EXPECT_EQ(valueOf(report, doc.pages[2], "NEV"), "Szabó Béla");  // NEV order
    EXPECT_EQ(valueOf(report, doc.pages[2], "TELEP"), "Budapest");

    const QString pdf = tmp.file("cimtar.pdf");
    QString error;
    ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
    const int pages = lx::test::pdfPageCount(pdf);
    // A negative count means the pages could not be counted. The skip comes after the checks on
    // the document and the export, so those have already run.
    if (pages < 0) GTEST_SKIP() << "pdfinfo is not available";
    EXPECT_EQ(pages, 4);
}

// Prints from the separate table tbl_Cimtar_Tmp, which holds just the one address here, so no
// filter is needed to get a single page.
TEST_F(ListReportsTest, OneAddressSheetWrittenAsPdfHasTheBufferedAddressOnItsOnePage) {
    fill("Cimtar_Tmp.DBF", {{{"NEV", "Kovács Anna"}, {"TELEP", "Győr"}, {"LEIRAS", "Megjegyzés"}}});
    TQuickReport73 report(&module());
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(valueOf(report, doc.pages[0], "NEV"), "Kovács Anna");
    EXPECT_EQ(valueOf(report, doc.pages[0], "TELEP"), "Győr");

    const QString pdf = tmp.file("cimtar73.pdf");
    QString error;
    ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
    const int pages = lx::test::pdfPageCount(pdf);
    if (pages < 0) GTEST_SKIP() << "pdfinfo is not available";
    // Compared with the prepared document's single page, this shows that the export adds no blank
    // page after it.
    EXPECT_EQ(pages, 1);
}
