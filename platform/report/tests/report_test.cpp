/*
 * Writes small dBase tables into a temporary folder, lets Report::prepare() walk them, and checks
 * the resulting page model in millimetres and pixels. The finished pages are then replayed through
 * the preview, a printer, PDF files and images, and those results are compared with the model.
 * Most list cases share ListReportTest, whose SetUp() builds the layout first; a case then calls
 * open() with its records and only after that prepare(). Cases about a single element skip the
 * report and call place() on a bare BuildContext. Checks that need the external PDF tools are
 * skipped when those tools are absent.
 */
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include "platform/dataset/datasource.h"
#include "platform/dataset/table.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

using lx::Table;
using lx::dbase::FieldDef;
using namespace lx::report;
namespace t = lx::test;

namespace {

// BMP stores these RGB32 pixels without loss, so a picture that has gone through the FOTO field
// can still be compared pixel by pixel with the image it came from.
QByteArray bmp(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// A picture whose four quadrants have their own colours, to tell which part of it was printed.
QImage quadrants(int w, int h) {
    // The colours change at w / 2 and h / 2 by integer division: for 300 x 300, columns 0 to 149
    // are the left half and column 150 is the first of the right half. The cases that check cut
    // edges rely on this.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         x < w / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                   : (y < h / 2 ? qRgb(0, 255, 0) : qRgb(0, 0, 0)));
    return img;
}

// One record for makeTable(). Only the first two members must be given; an empty leiras or a null
// foto leaves that field of the record unwritten, which is how a record without a memo or picture
// is made.
struct Row {
    QString nev;
    QString gyarto;
    QString leiras = {};
    QImage foto = {};
};

// Creates the file, appends the rows in the order given and returns the path, so that the call can
// stand inside setTableName(). Cases pass rows out of alphabetical order on purpose: file order
// and index order then differ, and a walk that ignored the tag would show.
QString makeTable(const QString& path, const std::vector<Row>& rows) {
    lx::dbase::createTable(path,
                           {{FieldDef::text("NEV", 20), FieldDef::text("GYARTO", 20), FieldDef::memo("LEIRAS"),
                             FieldDef::picture("FOTO")}},
                           true);
    lx::dbase::Table f;
    f.open(path);
    for (const Row& r : rows) {
        f.append();
        f.setString("NEV", r.nev);
        f.setString("GYARTO", r.gyarto);
        if (!r.leiras.isEmpty()) f.setMemo("LEIRAS", r.leiras);
        // The field receives a whole bitmap file, not raw pixels, so printing it has to decode it
        // first.
        if (!r.foto.isNull()) f.setPicture("FOTO", bmp(r.foto));
        f.post();
    }
    // Closed before returning, because the caller opens the same file again through lx::Table.
    f.close();
    return path;
}

// A one-record-per-page list: title in the header, NEV and a memo in a 250 mm detail band, the
// page number in the footer.
class ListReportTest : public ::testing::Test {
protected:
    // Name and tag are set before the table is opened. SetUp() has already run by then, so the
    // report was built on a closed table and holds just a pointer to it.
    void open(const std::vector<Row>& rows, const QString& tag = "NEV") {
        table.setTableName(makeTable(tmp.file("eszkoz.dbf"), rows));
        table.setIndexName(tag);
        table.open();
    }
    // The heights are chosen so that one record fills a page: 297 mm less two 10 mm margins, the
    // 11.4 mm header and the 10.6 mm footer leaves 255 mm of body. A 250 mm detail band fits once
    // and leaves 5 mm, so the next record must start a new page.
    void SetUp() override {
        report.setReportTitle("Eszközök");
        report.setDataSet(&table);
        Band* h = report.addPageHeader(11.4);
        title = h->addLabel("QRLabel1", {2.1, 2.1, 185.2, 6.5}, "Eszköz Lista",
                            ReportFont::arial(14, true, false, true), Qt::AlignHCenter | Qt::AlignTop);
        Band* d = report.addDetail(250);
        d->addLabel("capNev", {2.1, 2.1, 20, 5}, "Név:", ReportFont::arial(10, true));
        d->addField("NEV", {25, 2.1, 60, 5}, &table, "NEV", ReportFont::arial(10));
        // The box is 10 mm high and never grows, whatever the memo's length;
        // LongMemoIsCutAtTheLowerEdgeOfItsBox depends on this height.
        memo = d->addRichText("LEIRAS", {2.1, 10, 60, 10}, &table, "LEIRAS", ReportFont::arial(10));
        Band* f = report.addPageFooter(10.6);
        f->addSysData("QRSysData1", {2.1, 2.1, 60, 4.5}, SysDataKind::DateTime, ReportFont::arial(9, true, true));
        f->addSysData("QRSysData2", {150, 2.1, 25, 4.5}, SysDataKind::PageNumber, ReportFont::arial(9, true, true),
                      Qt::AlignRight | Qt::AlignTop);
    }
    // Collects the texts by element name, page after page, so the result shows both which records
    // were printed and in what order. Pages without the element add nothing.
    QStringList printedNames(const Document& doc) {
        QStringList out;
        for (const Page& p : doc.pages)
            for (const PageItem* it : p.findAll("NEV")) out << it->text;
        return out;
    }

    // Members are destroyed in reverse order: the report goes before the table it points to, and
    // the folder goes last, after the table whose files lie in it. Keep this order.
    t::TempDir tmp;
    Table table;
    Report report;
    // Owned by their bands, so these pointers are valid only while the report lives.
    Label* title = nullptr;
    RichText* memo = nullptr;
};

}  // namespace

// The rows are given as Gamma, Alfa, Beta, so the expected order can only come from the NEV tag.
TEST_F(ListReportTest, EveryRecordGetsItsOwnNumberedPageAndTheCursorStaysAtTheEnd) {
    open({{"Gamma", "Nikon"}, {"Alfa", "Canon"}, {"Beta", "Nikon"}});
    const Document& doc = report.prepare();

    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(printedNames(doc), QStringList({"Alfa", "Beta", "Gamma"}));
    for (int i = 0; i < 3; ++i) {
        const Page& p = doc.pages[i];
        EXPECT_EQ(p.number, i + 1);
        ASSERT_TRUE(p.find("QRLabel1"));
        EXPECT_EQ(p.find("QRLabel1")->text, "Eszköz Lista");
        ASSERT_TRUE(p.find("QRSysData2"));
        EXPECT_EQ(p.find("QRSysData2")->text, QString::number(i + 1));
        // The footer stands at the foot of the paper, inside the bottom margin.
        EXPECT_NEAR(p.find("QRSysData2")->rect.top(), 297 - 10 - 10.6 + 2.1, 1e-6);
        // The date and time of printing, in the Hungarian short form.
        EXPECT_TRUE(QRegularExpression(R"(^\d{4}\.\d\d\.\d\d \d\d:\d\d$)").match(p.find("QRSysData1")->text).hasMatch())
            << p.find("QRSysData1")->text.toStdString();
    }
    // The walk ends by stepping past the last record. That makes eof() true while the fields still
    // show the last record read, and callers may count on both.
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName("NEV").asString(), "Gamma");
}

// The table is opened on one tag and switched to another afterwards, so prepare() has to use the
// settings in force when it runs. Cedrus matches the maker but is excluded by the second
// condition, which leaves Beta and Delta out of four records.
TEST_F(ListReportTest, FilterAndIndexOrderOfTheTableAreFollowed) {
    open({{"Delta", "Nikon"}, {"Alfa", "Canon"}, {"Beta", "Nikon"}, {"Cedrus", "Nikon"}}, "GYARTO");
    table.setFilter("GYARTO = 'Nikon' AND NEV <> 'Cedrus'");
    table.setFiltered(true);
    table.setIndexName("NEV");
    EXPECT_EQ(printedNames(report.prepare()), QStringList({"Beta", "Delta"}));

    table.setFiltered(false);
    // The previous walk left the cursor at the end, so this one gives four names only because
    // prepare() goes back to the first record by itself.
    EXPECT_EQ(printedNames(report.prepare()), QStringList({"Alfa", "Beta", "Cedrus", "Delta"}));
}

// The first pass runs on an open table without records, the second on the table closed at the end
// of the first. In both, the detail band is left out entirely, its fixed caption included. This
// differs from a report without a table, whose detail band prints once.
TEST_F(ListReportTest, EmptyOrClosedTableStillGivesOnePageWithHeaderAndFooter) {
    open({});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const Document& doc = report.prepare();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_TRUE(doc.pages[0].find("QRLabel1"));
        EXPECT_TRUE(doc.pages[0].find("QRSysData2"));
        EXPECT_FALSE(doc.pages[0].find("NEV"));
        EXPECT_FALSE(doc.pages[0].find("capNev"));
        table.close();
    }
}

// prepare() must read captions without resetting them: the text written once shows after two runs,
// and it changes only when a caller writes another.
TEST_F(ListReportTest, CallersCaptionStaysUntilItIsWrittenAgain) {
    open({{"Alfa", "Canon"}, {"Beta", "Nikon"}});
    title->setCaption("Tárolt Eszköz Adatai");
    report.prepare();
    EXPECT_EQ(report.label("QRLabel1")->caption(), "Tárolt Eszköz Adatai");
    const Document& again = report.prepare();
    for (const Page& p : again.pages) EXPECT_EQ(p.find("QRLabel1")->text, "Tárolt Eszköz Adatai");

    report.label("QRLabel1")->setCaption("Eszköz Lista");
    EXPECT_EQ(report.prepare().pages[0].find("QRLabel1")->text, "Eszköz Lista");
}

// Covers both sources of a box's text, a memo field and lines set by a caller, and checks that
// just whole lines are kept. Text that did not fit is gone from the page item and is reported
// through overflow.
TEST_F(ListReportTest, LongMemoIsCutAtTheLowerEdgeOfItsBox) {
    const QString longText = QStringLiteral("Első sor\r\n") + QString("szó ").repeated(80) + "UTOLSÓ";
    open({{"Alfa", "Canon", longText}, {"Beta", "Canon", "Rövid leírás\r\nmásodik sor\r\n"}});
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 2);

    const PageItem* cut = doc.pages[0].find("LEIRAS");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->overflow);
    ASSERT_GE(cut->lines.size(), 1);
    EXPECT_EQ(cut->lines.first(), "Első sor");
    EXPECT_FALSE(cut->lines.join(" ").contains("UTOLSÓ"));
    // A 10 mm box holds two lines of 10 pt text, never a part of a third.
    EXPECT_EQ(cut->lines.size(), 2);
    // visibleHeight is the height of the lines that were kept, so it may be less than the box,
    // while rect keeps the full 10 mm.
    EXPECT_LE(cut->visibleHeight, 10.0);
    EXPECT_EQ(cut->rect.height(), 10.0);

    const PageItem* whole = doc.pages[1].find("LEIRAS");
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->overflow);
    // The memo ends with a line break, which may leave an empty line after the second one, so just
    // the first two are compared.
    EXPECT_EQ(whole->lines.mid(0, 2), QStringList({"Rövid leírás", "második sor"}));

    // Lines written by a caller (no field) are wrapped and cut the same way.
    Memo box("QRMemo1", {0, 0, 40, 5});
    box.setLines({"egy", "kettő", "három"});
    Document d;
    Page page;
    // place() needs no band or report, only a context with a document, a page and the time. The
    // members not given here, y, bodyTop and bodyBottom, keep their zero defaults.
    BuildContext ctx{&d, &page, QDateTime::currentDateTime()};
    box.place(ctx, {10, 10});
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].lines, QStringList({"egy"}));
    EXPECT_TRUE(page.items[0].overflow);
    // The item's place is the box moved by the origin, (0, 0) + (10, 10), with its size unchanged
    // although a single line of the three was kept.
    EXPECT_EQ(page.items[0].rect, QRectF(10, 10, 40, 5));
}

// Checks which part of a picture is kept and where it lands. A picture smaller than the box keeps
// its own size; a larger one is reduced to the 169 x 169 pixels of the box by cutting, not by
// scaling.
TEST(PictureTest, PrintsUnscaledFromTheTopLeftOrCentredAndCutAtTheBox) {
    // 44.7 mm at 96 pixels per inch is 44.7 / 25.4 * 96 = 168.9, rounded to 169.
    const double box = 44.7;  // 169 screen pixels
    Document d;
    Page page;
    BuildContext ctx{&d, &page, QDateTime::currentDateTime()};

    struct Case {
        const char* what;
        QSize size;
        bool centered;
        QSize printed;
        QPoint offsetPx;    // of the printed part from the box corner
        QRgb cornerColour;  // top-left pixel of the printed part
    } cases[] = {
        {"large, top-left", {400, 300}, false, {169, 169}, {0, 0}, qRgb(255, 0, 0)},
        {"small, top-left", {100, 60}, false, {100, 60}, {0, 0}, qRgb(255, 0, 0)},
        {"small, centred", {100, 60}, true, {100, 60}, {34, 54}, qRgb(255, 0, 0)},
        {"large, centred", {400, 300}, true, {169, 169}, {0, 0}, qRgb(255, 0, 0)},
    };
    // For the small centred picture the free space is halved and rounded down: (169 - 100) / 2 =
    // 34 across and (169 - 60) / 2 = 54 down. A centred picture larger than the box has no free
    // space, so it starts at the box corner.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.items.clear();
        Picture pic("QRImage1", {5, 7, box, box}, c.centered);
        pic.setPicture(quadrants(c.size.width(), c.size.height()));
        pic.place(ctx, {10, 20});
        ASSERT_EQ(page.items.size(), 1);
        const PageItem& it = page.items[0];
        EXPECT_EQ(it.picture.size(), c.printed);
        EXPECT_EQ(it.picture.pixel(0, 0), c.cornerColour);
        // Origin plus the box's own offset gives the corner: 10 + 5 = 15 mm across and 20 + 7 = 27
        // mm down, before the centring offset is added.
        EXPECT_NEAR(it.rect.left(), 15 + pixelsToMm(c.offsetPx.x()), 1e-9);
        EXPECT_NEAR(it.rect.top(), 27 + pixelsToMm(c.offsetPx.y()), 1e-9);
        EXPECT_NEAR(it.rect.width(), pixelsToMm(c.printed.width()), 1e-9);
    }
    // A large picture centred shows its middle: all four colours meet at the centre.
    page.items.clear();
    // The cut starts at (400 - 169) / 2 = 115 and (300 - 169) / 2 = 65. The centre of the picture,
    // (200, 150), therefore lands at pixel (85, 85) of the part, between the two pixels read
    // below.
    Picture mid("m", {0, 0, box, box}, true);
    mid.setPicture(quadrants(400, 300));
    mid.place(ctx, {0, 0});
    const QImage& m = page.items[0].picture;
    EXPECT_EQ(m.pixel(80, 80), qRgb(255, 0, 0));
    EXPECT_EQ(m.pixel(88, 88), qRgb(0, 0, 0));

    // No picture: nothing is placed.
    page.items.clear();
    // Neither a picture nor a table was given. A page item with an empty picture would be wrong
    // here: the page must stay without items.
    Picture none("n", {0, 0, box, box});
    none.place(ctx, {0, 0});
    EXPECT_TRUE(page.items.isEmpty());
}

// Three records with a large picture, none and a small one show that each page gets the picture of
// its own record, cut or whole as its size requires.
TEST_F(ListReportTest, PictureFieldPrintsEachRecordsOwnPicture) {
    QImage blue(50, 40, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    open({{"Alfa", "Canon", "", quadrants(300, 300)}, {"Beta", "Canon"}, {"Gamma", "Canon", "", blue}});
    // Elements can still be added once the table is open; what counts is that they are there
    // before prepare().
    report.detail()->addPicture("FOTO", {140, 20, 44.7, 44.7}, &table, "FOTO");
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 3);
    ASSERT_TRUE(doc.pages[0].find("FOTO"));
    EXPECT_EQ(doc.pages[0].find("FOTO")->picture.size(), QSize(169, 169));
    // The top-left 169 x 169 pixels, unscaled: the quarters still meet at pixel 150.
    EXPECT_EQ(doc.pages[0].find("FOTO")->picture.pixel(149, 149), qRgb(255, 0, 0));
    EXPECT_EQ(doc.pages[0].find("FOTO")->picture.pixel(150, 0), qRgb(0, 255, 0));
    EXPECT_EQ(doc.pages[0].find("FOTO")->picture.pixel(168, 168), qRgb(0, 0, 0));
    // Beta has no picture. The one printed for Alfa just before must not be carried over to its
    // page.
    EXPECT_FALSE(doc.pages[1].find("FOTO"));
    ASSERT_TRUE(doc.pages[2].find("FOTO"));
    EXPECT_EQ(doc.pages[2].find("FOTO")->picture.size(), QSize(50, 40));
}

// Bands are stacked until the next one would pass the footer. In a 257 mm body, two bands of 100
// mm fit (200, but not 300), so five records need three pages. Two of 128.5 mm fill the body
// exactly and must still fit, which guards against rounding. Five of 40 mm take 200 mm on one
// page. A band of 400 mm fits nowhere, yet is printed once on a page of its own instead of asking
// for new pages without end.
TEST(BandFlowTest, BandsThatDoNotFitStartANewPageAndAreNeverSplit) {
    t::TempDir tmp;
    Table table;
    std::vector<Row> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({QString("N%1").arg(i), "G"});
    table.setTableName(makeTable(tmp.file("t.dbf"), rows));
    table.setIndexName("NEV");
    table.open();

    struct Case {
        double band;
        int pages;
    } cases[] = {{100, 3}, {128.5, 3}, {40, 1}, {400, 5}};  // body: 297 - 20 - 10 - 10 = 257 mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        // Each case has a report of its own over the same open table, which the previous case left
        // at its end.
        Report r;
        r.setDataSet(&table);
        r.addPageHeader(10)->addLabel("h", {0, 0, 10, 5}, "H", ReportFont::arial(10));
        Band* d = r.addDetail(c.band);
        d->addField("NEV", {0, 0, 20, 5}, &table, "NEV", ReportFont::arial(10));
        r.addPageFooter(10)->addSysData("p", {0, 0, 10, 5}, SysDataKind::PageNumber, ReportFont::arial(9));
        const Document& doc = r.prepare();
        EXPECT_EQ(doc.pageCount(), c.pages);
        int printed = 0;
        for (const Page& p : doc.pages) {
            for (const PageItem* it : p.findAll("NEV")) {
                ++printed;
                // The body starts at 20 mm: the 10 mm top margin plus the 10 mm header.
                EXPECT_GE(it->rect.top(), 20.0 - 1e-9);
                // A 400 mm band is taller than the body and cannot end above the footer, so for it
                // only the start and the number of records are checked.
                if (c.band <= 257) {
                    EXPECT_LE(it->rect.top() - 20 + c.band, 257 + 1e-9);  // whole band above the footer
                }
            }
        }
        // The page count alone would not show a record lost or printed twice at a page break.
        EXPECT_EQ(printed, 5);
    }
}

// Three 30 mm bands would easily share a page, so any further page comes from the flag. With the
// flag on there are three pages and not four: nothing stands above the first band, so it uses the
// page already begun.
TEST(BandFlowTest, BandThatForcesANewPageStartsEveryPageButTheFirstEmptyOne) {
    t::TempDir tmp;
    Table table;
    table.setTableName(makeTable(tmp.file("t.dbf"), {{"A", "G"}, {"B", "G"}, {"C", "G"}}));
    table.setIndexName("NEV");
    table.open();
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        Report r;
        r.setDataSet(&table);
        Band* d = r.addDetail(30);
        d->setForceNewPage(force);
        d->addField("NEV", {0, 0, 20, 5}, &table, "NEV", ReportFont::arial(10));
        const Document& doc = r.prepare();
        ASSERT_EQ(doc.pageCount(), force ? 3 : 1);
        for (const Page& p : doc.pages) {
            EXPECT_EQ(p.findAll("NEV").size(), force ? 1 : 3);
            // Without a page header the body begins right at the 10 mm top margin. When three
            // bands share the page, find() gives the topmost.
            EXPECT_NEAR(p.find("NEV")->rect.top(), 10.0, 1e-9);  // at the top of the body
        }
    }
}

// Checks the printing order for one master record: the detail band, its child, then the sub-detail
// bands in the order they were added. Master A has two linked rows, B has none, and the row for C
// belongs to no master record and must not appear.
TEST(BandFlowTest, SubDetailAndChildBandsFollowEachMasterRecord) {
    t::TempDir tmp;
    lx::dbase::createTable(tmp.file("m.dbf"), {{FieldDef::text("CIM", 20)}}, true);
    lx::dbase::createTable(tmp.file("d.dbf"), {{FieldDef::text("CIM", 20), FieldDef::text("KSZO", 20)}}, true);
    {
        // The block ends the life of both writing tables before the same files are opened again
        // below.
        lx::dbase::Table m, d;
        m.open(tmp.file("m.dbf"));
        for (QString c : {"A", "B"}) {
            m.append();
            m.setString("CIM", c);
            m.post();
        }
        d.open(tmp.file("d.dbf"));
        // The two rows for A are stored with "kettő" first. Both have the same key in the CIM tag,
        // so they are expected in the order they were written, not alphabetically.
        for (auto [c, k] : {std::pair{"A", "kettő"}, {"A", "egy"}, {"C", "árva"}}) {
            d.append();
            d.setString("CIM", c);
            d.setString("KSZO", k);
            d.post();
        }
    }
    Table master, detail;
    lx::DataSource ms(&master);
    master.setTableName(tmp.file("m.dbf"));
    detail.setTableName(tmp.file("d.dbf"));
    // The detail table is linked on CIM and uses the tag of that name, so moving the master to
    // another record changes which detail rows are walked.
    detail.setIndexName("CIM");
    detail.setMasterSource(&ms);
    detail.setMasterFields("CIM");
    master.open();
    detail.open();

    Report r;
    r.setDataSet(&master);
    Band* d = r.addDetail(20);
    d->addField("CIM", {0, 0, 20, 5}, &master, "CIM", ReportFont::arial(10));
    Band* child = r.addChild(d, 7);
    child->addLabel("foot", {0, 0, 30, 5}, "Kulcsszavak:", ReportFont::arial(10, true));
    Band* kw = r.addSubDetail(6.6, &detail);
    kw->addField("KSZO", {0, 0, 40, 5}, &detail, "KSZO", ReportFont::arial(10));
    // Without a table this band prints once per master record, after the last linked row, which
    // makes it usable as a closing line.
    Band* heading = r.addSubDetail(10.3);
    heading->addLabel("vege", {0, 0, 30, 5}, "Vége", ReportFont::arial(10));

    const Document& doc = r.prepare();
    // A takes 20 + 7 + 2 * 6.6 + 10.3 = 50.5 mm and B, with one blank row, 43.9 mm. The 94.4 mm in
    // all fit on one page, so the sequence can be read from a single item list.
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList seq;
    double lastTop = -1;
    for (const PageItem& it : doc.pages[0].items) {
        seq << it.element + "=" + it.text;
        // Each element sits at the top of its own band, so strictly growing tops mean that no band
        // overlaps or repeats the place of another.
        EXPECT_GT(it.rect.top(), lastTop);  // one band under the other
        lastTop = it.rect.top();
    }
    // B has no linked rows, so its sub-detail band prints once with an empty field: "KSZO=" stands
    // for that blank band.
    EXPECT_EQ(seq, QStringList({"CIM=A", "foot=Kulcsszavak:", "KSZO=kettő", "KSZO=egy", "vege=Vége", "CIM=B",
                                "foot=Kulcsszavak:", "KSZO=", "vege=Vége"}));
    EXPECT_TRUE(master.eof());
}

// The hook and the scroll counter together prove how often the table is walked: once per
// prepare(), and not at all while finished pages are previewed, printed, exported or drawn.
TEST_F(ListReportTest, HookRunsOnceBeforeEachRecordAndReplayNeverWalksAgain) {
    open({{"Alfa", "Canon"}, {"Beta", "Nikon"}, {"Gamma", "Nikon"}});
    Picture* thumb = report.detail()->addPicture("QRImage1", {140, 20, 47.6, 47.6}, true);
    QStringList seen;
    int scrolls = 0;
    table.setAfterScroll([&](Table&) { ++scrolls; });
    // The hook runs with the table already on the record to be printed and before the elements are
    // placed, so the picture it sets appears on that very page. The width depends on the number of
    // calls so far, 30, 40, 50, which would reveal a call too many or a picture one page late.
    report.detail()->setBeforePrint([&](Band&) {
        const QString nev = table.fieldByName("NEV").asString();
        seen << nev;
        QImage img(20 + 10 * seen.size(), 20, QImage::Format_RGB32);
        img.fill(nev == "Beta" ? Qt::green : Qt::red);
        thumb->setPicture(img);
    });
    const Document& doc = report.prepare();
    EXPECT_EQ(seen, QStringList({"Alfa", "Beta", "Gamma"}));
    ASSERT_EQ(doc.pageCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.pages[i].find("QRImage1")->picture.width(), 30 + 10 * i);
    const int scrollsAfterWalk = scrolls;

    // The preview pages, zooms and closes; the printer dialog prints to a PDF file. Neither reads
    // the table again.
    const QString printed = tmp.file("printed.pdf");
    t::ScriptedModals modals;
    // The steps are queued before any dialog opens and are used in order. This one drives the
    // preview; printPages() inside it opens the print dialog, which the next step answers while
    // the preview is still running.
    modals.then([&](QDialog* dlg) {
        auto* pv = qobject_cast<ReportPreview*>(dlg);
        EXPECT_TRUE(pv);
        if (!pv) return 0;
        EXPECT_EQ(pv->pageCount(), 3);
        EXPECT_EQ(pv->view()->pageCount(), 3);
        pv->setCurrentPage(3);
        EXPECT_EQ(pv->currentPage(), 3);
        // Page 9 is past the end; the current page must stay within the three there are.
        pv->setCurrentPage(9);
        EXPECT_EQ(pv->currentPage(), 3);
        const double z = pv->zoomFactor();
        pv->zoomIn();
        EXPECT_GT(pv->zoomFactor(), z);
        pv->view()->updatePreview();
        EXPECT_TRUE(pv->printPages());
        return int(QDialog::Accepted);
    });
    modals.then([&](QDialog* dlg) {
        auto* pd = qobject_cast<QPrintDialog*>(dlg);
        EXPECT_TRUE(pd);
        if (!pd) return 0;
        // Output goes to a PDF file, so the check needs no real printer and its pages can be
        // counted later.
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    // Emptied so that the names of the walk made by preview() are counted alone; the hook's
    // picture widths start again at 30 as well.
    seen.clear();
    report.preview();  // prepares once more: one walk
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_GT(scrolls, scrollsAfterWalk);
    // Taken after the preview's own walk. From here on the counter must stand still, since export
    // and drawing work from the stored pages.
    const int afterPreview = scrolls;

    ASSERT_TRUE(report.exportPdf(tmp.file("list.pdf")));
    report.document().pageImage(0, 50);
    EXPECT_EQ(scrolls, afterPreview);
    EXPECT_EQ(seen.size(), 3);

    const int pages = lx::test::pdfPageCount(tmp.file("list.pdf"));
    // A negative count means the tool that counts PDF pages could not be used. The checks on the
    // walk have already been made by then.
    if (pages < 0) GTEST_SKIP() << "pdfinfo is not available";
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(lx::test::pdfPageCount(printed), 3);
}

// Three outcomes of an export: a report without pages and a folder that does not exist both fail
// with a message, and a successful export replaces the file that was there.
TEST_F(ListReportTest, PdfThatCannotBeWrittenFailsAndACompleteOneReplacesTheOld) {
    open({{"Alfa", "Canon"}});
    QString error;
    EXPECT_FALSE(report.exportPdf(tmp.file("x.pdf"), &error));  // nothing prepared yet
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.file("x.pdf")));

    report.prepare();
    error.clear();
    EXPECT_FALSE(report.exportPdf(tmp.file("nincs/ilyen/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A complete new file takes the place of an old one.
    QFile old(tmp.file("old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is no PDF, so finding the PDF signature below proves that the file was
    // replaced and not left as it was.
    old.write("régi");
    old.close();
    ASSERT_TRUE(report.exportPdf(tmp.file("old.pdf"), &error)) << error.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("%PDF-"));
}

// Draws a page to an image and looks for colour where the page model says the items are, which
// ties the model's millimetres to what the replay paints.
TEST_F(ListReportTest, ReplayDrawsTextsAndPicturesWhereTheModelPlacesThem) {
    open({{"Alfa", "Canon", "Leírás szövege"}});
    report.detail()->addPicture("QRImage1", {100, 30, 44.7, 44.7}, &table, "FOTO");
    QImage red(80, 80, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    auto* pic = report.detail()->addPicture("kep", {100, 100, 44.7, 44.7});
    pic->setPicture(red);
    const Document& doc = report.prepare();
    const double dpi = 100;
    const QImage img = doc.pageImage(0, dpi);
    // 210 mm at 100 dots per inch is 826.8, rounded to 827 pixels, and 297 mm is 1169.3, rounded
    // to 1169.
    EXPECT_EQ(img.size(), QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi)));
    auto px = [&](double xMm, double yMm) { return img.pixel(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4)); };
    const PageItem* it = doc.pages[0].find("kep");
    ASSERT_TRUE(it);
    EXPECT_EQ(px(it->rect.center().x(), it->rect.center().y()), qRgb(255, 0, 0));
    // The 80 pixel picture is 21.2 mm wide in a 44.7 mm box. A point 2 mm to its right is still
    // inside the box, so white there shows that the picture was not stretched to fill it.
    EXPECT_EQ(px(it->rect.right() + 2, it->rect.center().y()), qRgb(255, 255, 255));

    // Some ink in the title's box and in the memo's box, none in the empty right margin.
    auto inked = [&](const QRectF& mm) {
        for (int y = int(mm.top() * dpi / 25.4); y < int(mm.bottom() * dpi / 25.4); ++y)
            for (int x = int(mm.left() * dpi / 25.4); x < int(mm.right() * dpi / 25.4); ++x)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inked(doc.pages[0].find("QRLabel1")->rect));
    EXPECT_TRUE(inked(doc.pages[0].find("LEIRAS")->rect));
    EXPECT_TRUE(inked(doc.pages[0].find("QRSysData2")->rect));
    // The margin begins at 200 mm; the strip starts 1 mm further in, so that rounding at the edge
    // cannot touch it.
    EXPECT_FALSE(inked({201, 0, 8, 297}));
}

// Limits are inclusive and cut to the pages that exist: of four pages, 2 to 3 gives two and 3 to 9
// gives the last two. The pair 0, 0 leaves the printer's range unset and prints them all.
TEST_F(ListReportTest, PrinterPrintsOnlyTheChosenPageRange) {
    open({{"Alfa", "Canon"}, {"Beta", "Canon"}, {"Gamma", "Canon"}, {"Delta", "Canon"}});
    report.prepare();
    struct Case {
        int from, to, pages;
    } cases[] = {{0, 0, 4}, {2, 3, 2}, {3, 9, 2}, {4, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        QPrinter printer(QPrinter::HighResolution);
        // The paper is set from the document before the output is directed to a file; the range
        // follows last, once the printer is otherwise ready.
        setUpPrinter(printer, report.document());
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString out = tmp.file(QString("range%1_%2.pdf").arg(c.from).arg(c.to));
        printer.setOutputFileName(out);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        ASSERT_TRUE(report.print(&printer));
        const int pages = lx::test::pdfPageCount(out);
        if (pages < 0) GTEST_SKIP() << "pdfinfo is not available";
        EXPECT_EQ(pages, c.pages);
    }
    // A range past the last page prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.file("none.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(7, 8);
    // Nothing lies in the range 7 to 8 of four pages, and print() reports that as a failure
    // instead of writing an empty job.
    EXPECT_FALSE(report.print(&printer));
}

// Lines and formatted text are both set to show which wins. The bold word and the plain one after
// it form one entry in lines, since entries follow laid-out lines and not changes of format.
TEST(RichTextTest, FormattedTextIsWrappedAndCutLikePlainLines) {
    Document d;
    Page page;
    BuildContext ctx{&d, &page, QDateTime::currentDateTime()};
    RichText box("QRRichText1", {0, 0, 60, 9});
    box.setLines({"sima sor"});
    box.setHtml("<b>Félkövér</b> cím<br>második<br>harmadik");
    box.place(ctx, {0, 0});
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].lines, QStringList({"Félkövér cím", "második"}));
    EXPECT_TRUE(page.items[0].overflow);

    // Setting formatted text did not discard the lines, so clearing it brings them back without
    // writing them again.
    box.setHtml({});  // the lines again
    page.items.clear();
    box.place(ctx, {0, 0});
    EXPECT_EQ(page.items[0].lines, QStringList({"sima sor"}));
    EXPECT_FALSE(page.items[0].overflow);
}

namespace {

// Picture file bytes in any format Qt can write; a quality of -1 means the format's default.
QByteArray encoded(const QImage& img, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return bytes;
}

// A short write counts as failure. The file is closed when f goes out of scope, so the bytes are
// on disk before the caller reads them back.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A photo-like picture: smooth colour ramps, so that compression does not make it trivially small.
QImage ramps(int w, int h) {
    // Red follows the column, green the row and blue their product, so a part cut at the wrong
    // place has different colours and fails the pixel comparison.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    return img;
}

// A page to place single elements on, without a report. ctx points at the doc and page members of
// the same object, so a copy would still write into the original: use it in place and do not copy
// it.
struct OnePage {
    Document doc;
    Page page;
    BuildContext ctx{&doc, &page, QDateTime::currentDateTime()};
    // Null unless exactly one item was placed, so one check covers both nothing placed and too
    // much placed.
    const PageItem* only() const { return page.items.size() == 1 ? &page.items[0] : nullptr; }
    // The page drawn as a document's only page.
    QImage image(double dpi) const {
        // Works on a copy of the document, so it can be called repeatedly at different resolutions
        // without adding the page twice.
        Document d = doc;
        d.pages << page;
        return d.pageImage(0, dpi);
    }
};

}  // namespace

// Covers when a page may keep the picture file's own bytes. In these cases that holds for a JPEG
// or PNG printed whole; a picture that is cut, or a bitmap file, is compressed anew. The cut of a
// centred 640 x 480 picture starts at (640 - 169) / 2 = 235 and (480 - 169) / 2 = 155.
TEST(PictureFileTest, PageKeepsThePictureCompressedAndDrawsItsPixels) {
    t::TempDir tmp;
    const QImage photo = ramps(126, 169);
    const QImage big = ramps(640, 480);
    struct Case {
        const char* what;
        QByteArray bytes;
        bool centered;
        bool keepsFileBytes;  // the page holds the file's own bytes
        QRect part;           // of the decoded file that is printed
    } cases[] = {
        {"thumbnail JPEG, centred", encoded(photo, "JPG", 85), true, true, {0, 0, 126, 169}},
        {"large JPEG, top-left cut", encoded(big, "JPG", 85), false, false, {0, 0, 169, 169}},
        {"large JPEG, centred cut", encoded(big, "JPG", 85), true, false, {235, 155, 169, 169}},
        {"bitmap file", encoded(photo, "BMP"), false, false, {0, 0, 126, 169}},
        {"PNG file", encoded(photo, "PNG"), false, true, {0, 0, 126, 169}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names have no extension, so the format has to be recognised from the content.
        const QString path = tmp.file(QString("kep%1").arg(n++));
        ASSERT_TRUE(writeFile(path, c.bytes));
        QImage decoded;
        // JPEG loses detail, so the expected pixels come from decoding the file's bytes, not from
        // the picture that was encoded. The comparison can then be exact, which also shows that
        // compressing a cut part loses nothing further.
        ASSERT_TRUE(decoded.loadFromData(c.bytes));
        const QImage expected = decoded.copy(c.part);

        Picture pic("QRImage1", {5, 7, 44.7, 44.7}, c.centered);
        ASSERT_TRUE(pic.setPictureFile(path));
        EXPECT_EQ(pic.picture().size(), decoded.size());
        OnePage page;
        pic.place(page.ctx, {10, 20});
        const PageItem* it = page.only();
        ASSERT_TRUE(it);
        EXPECT_EQ(it->picture.size(), c.part.size());
        // Compressed: never the decoded pixels, and the file's own bytes where they are small.
        EXPECT_LT(it->picture.encoded().size(), expected.sizeInBytes());
        EXPECT_EQ(it->picture.encoded() == c.bytes, c.keepsFileBytes);
        const QImage printed = it->picture.toImage();
        ASSERT_EQ(printed.size(), expected.size());
        // Decoders may return different pixel formats; both sides are brought to the same one, so
        // that only the colours are compared.
        EXPECT_EQ(printed.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));

        // Drawn at 96 dpi, the page shows those pixels at the item's place.
        const QImage sheet = page.image(kPictureDpi);
        // At 96 dots per inch one picture pixel covers one pixel of the sheet, so at + p is where
        // p should appear. The place itself rarely falls on a whole pixel (15 mm is 56.7), so
        // neighbours may blend slightly: hence the tolerance of 8 and the points kept a little
        // away from the edges.
        const QPoint at(mmToPixels(it->rect.left()), mmToPixels(it->rect.top()));
        for (QPoint p : {QPoint(2, 2), QPoint(expected.width() / 2, expected.height() / 2),
                         QPoint(expected.width() - 3, expected.height() - 3)}) {
            const QRgb want = expected.pixel(p), got = sheet.pixel(at + p);
            EXPECT_NEAR(qRed(got), qRed(want), 8) << p.x() << "," << p.y();
            EXPECT_NEAR(qGreen(got), qGreen(want), 8) << p.x() << "," << p.y();
            EXPECT_NEAR(qBlue(got), qBlue(want), 8) << p.x() << "," << p.y();
        }
    }
}

// Reading and decoding are separate: a missing or empty file makes setPictureFile() return false,
// while unusable content is accepted and is found out only on decoding. In all three cases nothing
// is printed.
TEST(PictureFileTest, MissingOrUndecodableFilePrintsNothing) {
    t::TempDir tmp;
    ASSERT_TRUE(writeFile(tmp.file("rossz.jpg"), QByteArray("\xFF\xD8\xFF\xE0 nem kep", 13)));
    ASSERT_TRUE(writeFile(tmp.file("ures.jpg"), QByteArray()));
    struct Case {
        const char* file;
        bool read;
    } cases[] = {{"nincs.jpg", false}, {"ures.jpg", false}, {"rossz.jpg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture pic("QRImage1", {0, 0, 44.7, 44.7}, true);
        // Set first to show that a failed or undecodable file does not leave the previous picture
        // to be printed in its place.
        pic.setPicture(quadrants(20, 20));
        EXPECT_EQ(pic.setPictureFile(tmp.file(c.file)), c.read);
        EXPECT_TRUE(pic.picture().isNull());  // the earlier picture is gone as well
        OnePage page;
        pic.place(page.ctx, {0, 0});
        EXPECT_TRUE(page.page.items.isEmpty());
    }
}

// One element is placed on two pages with the same picture and on a third after a change. Sharing
// keeps a repeated logo from being compressed and stored once per page.
TEST(PictureFileTest, DecodedPictureIsKeptLosslesslyCompressedAndSharedWhileUnchanged) {
    Document d;
    Page pages[3];
    Picture pic("kep", {0, 0, 44.7, 44.7});
    const QImage first = ramps(150, 120);
    pic.setPicture(first);
    for (int i = 0; i < 2; ++i) {
        BuildContext ctx{&d, &pages[i], QDateTime::currentDateTime()};
        pic.place(ctx, {0, 0});
    }
    QImage second = first.copy();
    // A single changed pixel must be enough to give the third page a compressed copy of its own.
    second.setPixel(0, 0, qRgb(1, 2, 3));
    pic.setPicture(second);
    BuildContext ctx{&d, &pages[2], QDateTime::currentDateTime()};
    pic.place(ctx, {0, 0});

    const PagePicture& a = pages[0].items[0].picture;
    const PagePicture& b = pages[1].items[0].picture;
    const PagePicture& c = pages[2].items[0].picture;
    EXPECT_LT(a.encoded().size(), first.sizeInBytes());
    // One compressed copy for the pages of the same picture; a changed picture gets its own.
    EXPECT_EQ(a.encoded().constData(), b.encoded().constData());
    EXPECT_NE(a.encoded().constData(), c.encoded().constData());
    EXPECT_EQ(a.toImage().convertToFormat(QImage::Format_RGB32), first);
    EXPECT_EQ(c.toImage().convertToFormat(QImage::Format_RGB32), second);
    EXPECT_EQ(c.pixel(0, 0), qRgb(1, 2, 3));
}

// The field holds a bitmap file, but the page keeps a PNG of the printed 169 x 169 pixels, smaller
// than the 85683 bytes that three bytes per pixel would take, with no pixel changed.
TEST_F(ListReportTest, PictureFieldIsKeptCompressedNotAsItsBitmap) {
    open({{"Alfa", "Canon", "", ramps(300, 300)}});
    report.detail()->addPicture("FOTO", {140, 20, 44.7, 44.7}, &table, "FOTO");
    const PageItem* it = report.prepare().pages[0].find("FOTO");
    ASSERT_TRUE(it);
    EXPECT_TRUE(it->picture.encoded().startsWith("\x89PNG"));
    EXPECT_LT(it->picture.encoded().size(), 169 * 169 * 3);
    EXPECT_EQ(it->picture.toImage().convertToFormat(QImage::Format_RGB32), ramps(300, 300).copy(0, 0, 169, 169));
}

namespace {

// The box's text laid out and drawn as one text document on the reference device, cut at the
// given height: what a text box must look like.
QImage documentDrawing(const QString& text, bool html, const ReportFont& font, Qt::Alignment align, const QSizeF& box,
                       double visibleMm, double dpi) {
    // Serves as the yardstick for text boxes: Qt lays out and paints the whole text itself,
    // independently of the glyphs that a page item keeps.
    QTextDocument doc;
    // Line breaks are computed on the reference device, so they do not change with the resolution
    // at which the result is drawn.
    doc.documentLayout()->setPaintDevice(referenceDevice());
    // A QTextDocument has a margin of its own by default, which would shift the text and narrow
    // the lines.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font.toQFont());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setAlignment(align & Qt::AlignHorizontal_Mask);
    doc.setDefaultTextOption(opt);
    if (html)
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    // Turns millimetres into dots of the reference device, the unit the document is laid out in;
    // the painter's scale below turns those into image pixels.
    const double k = kReferenceDpi / 25.4;
    doc.setTextWidth(box.width() * k);

    // The four extra pixels each way bring a strip outside the box into the comparison, so text
    // that spills over the edge is noticed.
    QImage img(qRound(box.width() * dpi / 25.4) + 4, qRound(box.height() * dpi / 25.4) + 4,
               QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(dpi / kReferenceDpi, dpi / kReferenceDpi);
    const QRectF clip(0, 0, box.width() * k, visibleMm * k);
    // Cuts at the height of the visible lines, not at the box's lower edge, because a page item
    // stops after its last whole line.
    p.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    // Set explicitly so that the colour does not depend on the palette of the application running
    // the check.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.end();
    return img;
}

}  // namespace

// A page item stores glyphs instead of the text document. The case checks both sides of that:
// little is stored for a long text, and the drawing still matches the full document pixel for
// pixel, with alignment, styles and decoration lines.
TEST(TextBoxTest, LongBoxKeepsOnlyItsVisibleLinesAndDrawsLikeTheWholeDocument) {
    const QString longText = QStringLiteral("Első sor árvíztűrő\n\n") + QString("tükörfúrógép szó ").repeated(400);
    struct Case {
        const char* what;
        QString text;
        bool html;
        ReportFont font;
        Qt::Alignment align;
        QSizeF box;
    } cases[] = {
        {"long plain memo", longText, false, ReportFont::arial(10), Qt::AlignLeft, {129.4, 40}},
        {"centred, bold italic", longText, false, ReportFont::arial(12, true, true), Qt::AlignHCenter, {80, 25}},
        {"right-aligned, short", "Rövid\njobbra", false, ReportFont::arial(9), Qt::AlignRight, {60, 30}},
        {"formatted",
         "<b>Félkövér</b> és <i>dőlt</i>, <u>aláhúzott</u>, <s>áthúzott</s> és <span style=\"text-decoration: "
         "overline\">felülvonás</span><br>"
             + QString("szó ").repeated(200),
         true,
         ReportFont::arial(10),
         Qt::AlignLeft,
         {90, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RichText box("QRRichText1", {0, 0, c.box.width(), c.box.height()});
        box.setFont(c.font);
        box.setAlignment(c.align);
        if (c.html)
            box.setHtml(c.text);
        else
            box.setLines(c.text.split('\n'));
        OnePage page;
        box.place(page.ctx, {0, 0});
        const PageItem* it = page.only();
        ASSERT_TRUE(it);

        // Only the glyphs of the visible lines are kept, all of them inside the visible part.
        int glyphs = 0;
        for (const QGlyphRun& run : it->glyphs) {
            glyphs += run.glyphIndexes().size();
            for (const QPointF& p : run.positions()) {
                EXPECT_GE(p.y(), 0);
                // Glyph positions are in dots of the reference device, so the visible height in
                // millimetres is converted before comparing.
                EXPECT_LE(p.y(), it->visibleHeight * kReferenceDpi / 25.4);
            }
        }
        const int visibleChars = int(it->lines.join(QString()).size());
        EXPECT_GT(glyphs, 0);
        // At most about one glyph per visible character, with room for two more on each line.
        // Keeping glyphs of hidden lines would go far beyond this.
        EXPECT_LE(glyphs, visibleChars + it->lines.size() * 2);
        if (it->overflow) {
            EXPECT_LT(glyphs, c.text.size() / 2);
        }

        // Drawn on the page exactly as the whole laid-out document cut at the same height.
        for (double dpi : {96.0, 300.0}) {
            SCOPED_TRACE(dpi);
            const QImage want = documentDrawing(c.text, c.html, c.font, c.align, c.box, it->visibleHeight, dpi);
            // The box was placed at the paper's corner, so the top-left part of the sheet lines up
            // with the yardstick without any offset.
            const QImage sheet = page.image(dpi).copy(0, 0, want.width(), want.height());
            int differing = 0, inked = 0;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x) {
                    if (sheet.pixel(x, y) != want.pixel(x, y)) ++differing;
                    if (qGray(want.pixel(x, y)) < 128) ++inked;
                }
            // Two blank images would also be equal; this makes sure that there was text to
            // compare.
            EXPECT_GT(inked, 0);
            EXPECT_EQ(differing, 0);
        }
    }
}

// pagesDrawn() keeps counting from the start, so each step compares it with an earlier value. The
// aim is that the work depends on what is in sight and not on the length of the document.
TEST_F(ListReportTest, PreviewDrawsOnlyThePagesInSightAndGoesToTheLast) {
    std::vector<Row> rows;
    // The zeros in front (N000 to N059) make alphabetical order the same as numerical order.
    for (int i = 0; i < 60; ++i) rows.push_back({QString("N%1").arg(i, 3, 10, QChar('0')), "G"});
    open(rows);
    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 60);

    ReportPreview pv(doc);
    pv.resize(700, 800);
    pv.show();
    // grab() makes the window paint at once; without it the counter would not yet include the
    // pages of this step.
    pv.grab();
    PageView* view = pv.view();
    EXPECT_EQ(view->pageCount(), 60);
    EXPECT_EQ(pv.currentPage(), 1);
    auto* label = pv.findChild<QLabel*>("pageLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "1 / 60 oldal");
    // Fitted to the width, one page fills the view: it and at most the next one are drawn.
    EXPECT_GE(view->pagesDrawn(), 1);
    EXPECT_LE(view->pagesDrawn(), 2);

    int drawn = view->pagesDrawn();
    t::click(pv.findChild<QToolButton*>("lastPage"));
    pv.grab();
    EXPECT_EQ(pv.currentPage(), 60);
    EXPECT_EQ(label->text(), "60 / 60 oldal");
    // The last page's top at the top of the view, the rest of it below.
    EXPECT_GE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum() - view->viewport()->height());
    EXPECT_GE(view->pagesDrawn() - drawn, 1);
    EXPECT_LE(view->pagesDrawn() - drawn, 2);

    // On the last page the button has nowhere to go and must leave the page as it is.
    t::click(pv.findChild<QToolButton*>("nextPage"));
    EXPECT_EQ(pv.currentPage(), 60);
    t::click(pv.findChild<QToolButton*>("previousPage"));
    EXPECT_EQ(pv.currentPage(), 59);

    // Whole pages in sight: a few small ones; scrolling makes the page that shows most current.
    pv.fitInView();
    drawn = view->pagesDrawn();
    pv.setCurrentPage(30);
    pv.grab();
    EXPECT_EQ(pv.currentPage(), 30);
    EXPECT_LE(view->pagesDrawn() - drawn, 4);
    // Two view heights pass more than one whole page, so starting from page 30 the current page
    // must have moved beyond 31.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + view->viewport()->height() * 2);
    EXPECT_GT(pv.currentPage(), 31);
    EXPECT_EQ(label->text(), QString("%1 / 60 oldal").arg(pv.currentPage()));
    t::click(pv.findChild<QToolButton*>("firstPage"));
    EXPECT_EQ(pv.currentPage(), 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    // Counted over all the jumps so far: of 60 pages fewer than 20 drawings were needed, so the
    // pages jumped over were not drawn.
    EXPECT_LT(view->pagesDrawn(), 20);

    // Zooming keeps the current page in sight.
    pv.setCurrentPage(12);
    const double z = pv.zoomFactor();
    pv.zoomIn();
    EXPECT_GT(pv.zoomFactor(), z);
    EXPECT_EQ(pv.currentPage(), 12);
}

namespace {

// A black picture filling a place on the paper (mm).
PageItem blackBox(const QRectF& rect) {
    QImage black(100, 100, QImage::Format_RGB32);
    black.fill(Qt::black);
    PageItem it;
    it.kind = PageItem::Kind::Picture;
    it.rect = rect;
    it.picture = PagePicture::fromImage(black, black.rect());
    return it;
}

}  // namespace

// The box covers 50 to 90 mm in both directions, so the point (70, 70) lies in its middle and
// (100, 70) lies 10 mm to its right on bare paper.
TEST(PreviewTest, ShowsWhatTheReplayDraws) {
    // A page with a black box in a known place: the view shows it black there, white beside it.
    Page page;
    page.items << blackBox(QRectF(50, 50, 40, 40));
    Document doc;
    doc.pages << page;

    PageView view(&doc);
    view.resize(600, 900);
    view.fitToWidth();
    const QImage shot = view.viewport()->grab().toImage();
    // Pixels per millimetre at the current zoom. The page stands centred across the view and 12
    // pixels below its top, which the next line adds to find the paper's corner.
    const double px = view.zoomFactor() * view.logicalDpiX() / 25.4;
    const int left = (view.viewport()->width() - qRound(210 * px)) / 2, top = 12;
    EXPECT_EQ(qGray(shot.pixel(left + int(70 * px), top + int(70 * px))), 0);
    EXPECT_EQ(qGray(shot.pixel(left + int(100 * px), top + int(70 * px))), 255);
    EXPECT_EQ(view.pagesDrawn(), 1);
}

namespace {

// Points the system's temp folder (TMPDIR) at a fresh directory of its own while it lives.
class OwnTempFolder {
public:
    // had_ is needed because qgetenv() gives an empty value both for a variable set to nothing and
    // for one not set at all; the destructor has to restore the right one of the two.
    OwnTempFolder() : had_(qEnvironmentVariableIsSet("TMPDIR")), old_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(dir_.path()));
    }
    ~OwnTempFolder() {
        if (had_)
            qputenv("TMPDIR", old_);
        else
            qunsetenv("TMPDIR");
    }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files); }

private:
    t::TempDir dir_;  // made in the temp folder there was
    bool had_;
    QByteArray old_;
};

// The pages of a PDF file drawn by pdftoppm; empty when it is not available.
QList<QImage> pdfPages(const QString& pdf) {
    // An empty list also covers a run that failed or took longer than a minute, so callers treat
    // it as a reason to skip.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return {};
    t::TempDir out;
    QProcess p;
    p.start("pdftoppm", {"-r", "40", "-png", pdf, out.file("p")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QList<QImage> pages;
    // pdftoppm pads page numbers to equal width, so sorting by name gives page order also past
    // page 9.
    for (const QString& name : QDir(out.path()).entryList({"p-*.png"}, QDir::Files, QDir::Name))
        pages << QImage(out.file(name));
    return pages;
}

// Compares exactly, without tolerance for the measurements, because writing a page to the file and
// reading it back must not round anything. A differing item count ends just this helper; the
// calling case goes on.
void expectSameItems(const Page& got, const Page& want) {
    EXPECT_EQ(got.number, want.number);
    ASSERT_EQ(got.items.size(), want.items.size());
    for (qsizetype k = 0; k < want.items.size(); ++k) {
        SCOPED_TRACE(want.items[k].element.toStdString());
        const PageItem& a = got.items[k];
        const PageItem& b = want.items[k];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.element, b.element);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.clip, b.clip);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(a.overflow, b.overflow);
        EXPECT_EQ(a.visibleHeight, b.visibleHeight);
        EXPECT_EQ(a.glyphs, b.glyphs);
        EXPECT_EQ(a.picture.encoded(), b.picture.encoded());
        EXPECT_EQ(a.picture.part(), b.picture.part());
    }
}

}  // namespace

// The same pages are held twice, in memory and mostly in a temporary file, and compared as items,
// as images and as PDF output. Growing memos and pictures on every third page give the stored
// pages different lengths, so a wrong position in the file would show.
TEST_F(ListReportTest, PagesWrittenToTheTemporaryFileComeBackAsTheyWereBuilt) {
    // Each record with its own memo, every third with a picture; a caller's picture in the header
    // (one compressed copy for all pages) and a formatted box with underlined and struck-out text.
    std::vector<Row> rows;
    for (int i = 0; i < 14; ++i)
        rows.push_back({QString("N%1").arg(i, 2, 10, QChar('0')), "G",
                        QString("Leírás %1 árvíztűrő\r\n").arg(i) + QString("szó ").repeated(i * 7),
                        i % 3 == 0 ? quadrants(60 + i, 50) : QImage()});
    open(rows);
    report.detail()->addPicture("FOTO", {140, 20, 44.7, 44.7}, &table, "FOTO");
    report.pageHeader()->addPicture("logo", {0, 0, 10, 10})->setPicture(ramps(30, 30));
    report.detail()
        ->addRichText("html", {2.1, 40, 80, 12}, ReportFont::arial(10))
        ->setHtml("<u>aláhúzott</u> <s>áthúzott</s> <b>félkövér</b> " + QString("szó ").repeated(30));
    // A copy of its own, to serve as the reference for the rest of the case.
    const Document built = report.prepare();
    ASSERT_EQ(built.pageCount(), 14);
    EXPECT_TRUE(built.pages.fileName().isEmpty());  // a short document stays in memory

    OwnTempFolder temp;
    {
        Document written;
        written.paperSize = built.paperSize;
        written.title = built.title;
        // Set before the first page is added. Two of the 14 pages stay in memory and the other
        // twelve go to the file.
        written.pages.setKeptPages(2);
        for (const Page& p : built.pages) written.pages << p;
        ASSERT_EQ(written.pageCount(), 14);
        ASSERT_FALSE(written.pages.fileName().isEmpty());
        EXPECT_EQ(temp.files(), QStringList{QFileInfo(written.pages.fileName()).fileName()});

        // Read back in an order that reads pages more than once and past the pages cached.
        for (int i : {13, 0, 7, 2, 3, 12, 4, 5, 6, 8, 9, 10, 11, 1, 13, 2}) {
            SCOPED_TRACE(i);
            expectSameItems(written.pages[i], built.pages[i]);
            EXPECT_EQ(written.pageImage(i, 100), built.pageImage(i, 100));
        }
        // A failed read is remembered by the list, so one check after the loop covers all the
        // reads before it.
        EXPECT_FALSE(written.pages.readFailed());

        // Written to PDF files, both give the same pictures of the same pages.
        ASSERT_TRUE(writePdf(built, tmp.file("memory.pdf")));
        ASSERT_TRUE(writePdf(written, tmp.file("file.pdf")));
        const QList<QImage> want = pdfPages(tmp.file("memory.pdf"));
        if (want.isEmpty()) GTEST_SKIP() << "pdftoppm is not available";
        ASSERT_EQ(want.size(), 14);
        EXPECT_EQ(pdfPages(tmp.file("file.pdf")), want);
    }
    // The inner block has ended the document's life while the temp folder still exists, so a file
    // left behind would be seen here.
    EXPECT_TRUE(temp.files().isEmpty());  // removed with the document
}

// Follows a report's temporary page file through its life: written, read back, damaged, replaced
// by a second prepare(), removed with the report, and impossible to create.
TEST(LongReportTest, PagesPastThoseKeptInMemoryKeepTheirNumbersOrderAndCount) {
    t::TempDir tmp;
    std::vector<Row> rows;
    QStringList names;
    // Rows are added from N29 down to N00 while the names are put in front, so names is in
    // ascending order, the opposite of the file, and matches only a walk by the tag.
    for (int i = 29; i >= 0; --i) {
        rows.push_back({QString("N%1").arg(i, 2, 10, QChar('0')), "G"});
        names.prepend(rows.back().nev);
    }
    Table table;
    table.setTableName(makeTable(tmp.file("t.dbf"), rows));
    table.setIndexName("NEV");
    table.open();

    OwnTempFolder temp;
    // Held by pointer so that it can be destroyed in the middle of the case, to see whether its
    // file goes with it.
    auto report = std::make_unique<Report>();
    // With 4 pages kept, 26 of the 30 have to come back from the file in the loops below.
    report->setPagesKept(4);
    report->setDataSet(&table);
    report->addDetail(250)->addField("NEV", {0, 0, 20, 5}, &table, "NEV", ReportFont::arial(10));
    report->addPageFooter(10)->addSysData("p", {0, 0, 10, 5}, SysDataKind::PageNumber, ReportFont::arial(9));
    const Document& doc = report->prepare();
    ASSERT_EQ(doc.pageCount(), 30);
    EXPECT_EQ(temp.files(), QStringList{QFileInfo(doc.pages.fileName()).fileName()});
    QStringList printed;
    int n = 0;
    for (const Page& p : doc.pages) {
        ++n;
        EXPECT_EQ(p.number, n);
        ASSERT_TRUE(p.find("p"));
        EXPECT_EQ(p.find("p")->text, QString::number(n));
        ASSERT_TRUE(p.find("NEV"));
        printed << p.find("NEV")->text;
    }
    EXPECT_EQ(printed, names);

    {
        ReportPreview pv(doc);
        pv.resize(700, 800);
        pv.show();
        t::click(pv.findChild<QToolButton*>("lastPage"));
        pv.grab();
        EXPECT_EQ(pv.currentPage(), 30);
        EXPECT_EQ(pv.findChild<QLabel*>("pageLabel")->text(), "30 / 30 oldal");
    }

    // Pages that cannot be read back make the PDF fail rather than come out blank.
    QFile::resize(doc.pages.fileName(), 0);
    QString error;
    EXPECT_FALSE(report->exportPdf(tmp.file("lista.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.file("lista.pdf")));

    // Prepared again: a new file in place of the old; none left once the report is gone.
    EXPECT_EQ(temp.files(), QStringList{QFileInfo(report->prepare().pages.fileName()).fileName()});
    EXPECT_TRUE(report->exportPdf(tmp.file("lista.pdf")));
    report.reset();
    EXPECT_TRUE(temp.files().isEmpty());

    // A temp folder that cannot take the file: preparing fails with a message.
    qputenv("TMPDIR", QFile::encodeName(tmp.file("nincs/ilyen")));
    Report again;
    // One page kept of 30 forces the need for a file; with the default a report this short would
    // never ask for one.
    again.setPagesKept(1);
    again.setDataSet(&table);
    again.addDetail(250)->addField("NEV", {0, 0, 20, 5}, &table, "NEV", ReportFont::arial(10));
    // Caught by hand and not with EXPECT_THROW, because the message is checked too: it is shown to
    // users and has to speak of the temporary file.
    try {
        again.prepare();
        ADD_FAILURE() << "prepared without a page file";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ideiglenes")) << e.what();
    }
}

// At high zoom the pages together are taller than an int can count in pixels: at 96 dots per inch
// and zoom 4 a page is about 4490 pixels high, so a million need 4.49 billion, against a limit of
// about 2.15 billion. Scroll positions therefore cannot simply be pixels, and the last page must
// still be reached exactly.
TEST(PreviewTest, LastOfAMillionPagesShowsAtEveryZoom) {
    // A black band across the top of the last page only.
    constexpr int kPages = 1000000;
    Document doc;
    // Keeps all the pages in memory, so that no temporary file takes part and only the view is
    // examined.
    doc.pages.setKeptPages(kPages);
    for (int i = 1; i < kPages; ++i) {
        Page p;
        p.number = i;
        doc.pages << p;
    }
    Page last;
    last.number = kPages;
    last.items << blackBox(QRectF(0, 0, 210, 20));
    doc.pages << last;

    ReportPreview pv(doc);
    pv.resize(600, 800);
    pv.show();
    PageView* view = pv.view();
    auto* label = pv.findChild<QLabel*>("pageLabel");
    // The 0.0 is not a zoom factor: it selects fitting to the width.
    for (double zoom : {0.0, 1.0, 4.0, 8.0}) {
        SCOPED_TRACE(zoom);
        if (zoom == 0)
            pv.fitToWidth();
        else
            view->setZoomFactor(zoom);
        // The page before the last is blank and the last begins with the black band, so the colour
        // tells the two apart and an error of a single page is noticed.
        for (int page : {kPages - 1, kPages}) {
            pv.setCurrentPage(page);
            EXPECT_EQ(pv.currentPage(), page);
            EXPECT_EQ(label->text(), QString("%1 / %2 oldal").arg(page).arg(kPages));
            // The page's top stands at the top of the view.
            const QImage shot = view->viewport()->grab().toImage();
            const int x = std::min(shot.width() / 2, view->viewport()->width() - 1);
            // Row 30 lies below the 12 pixel gap above the page and inside the 20 mm band, which
            // at zoom 1 and 96 dots per inch is about 76 pixels high.
            EXPECT_EQ(qGray(shot.pixel(x, 30)), page == kPages ? 0 : 255);
        }
        // The end of the scroll bar shows the last page.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // Dragging the bar to its end must agree with jumping by number, also where one step of
        // the bar stands for several pixels.
        EXPECT_EQ(pv.currentPage(), kPages);
    }
}
