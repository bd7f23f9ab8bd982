// The export layouts, the CSV and text-report writers and the memo lines: byte-exact files (kept
// beside this test in exports/, Windows-1250 with CR LF), read-back by Python's csv module and by
// LibreOffice Calc, and a write that fails part way.
#include "maintenance/exportlayouts.h"
#include "maintenance/exportwriters.h"
#include "maintenance/memolines.h"

#include "common/cp1250.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "platform/dataset/table.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/resource.h>

using namespace lx::maintenance;

namespace {

using lx::test::readAll;
QString expectedFile(const char* name) {
    return QDir(QStringLiteral(LX_EXPORTS_DIR)).filePath(QString::fromLatin1(name));
}

// The file's lines decoded, without their CR LF (which every line must end with).
QStringList fileLines(const QString& path) {
    // Splitting after the final CR LF gives one empty element too many: "a", "b" and "" for two
    // lines. That one is dropped, while empty lines inside the file stay.
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
    QStringList lines = lx::fromCp1250(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

TEST(ExportLayouts, EveryExportHasItsFieldsHeaderAndLabels) {
    struct Case {
        const char* window;
        const char* table;
        int fields;
        int width;
    };
    // Window, table, number of fields and label width. The width sets the text report's layout:
    // the label is filled to it and ": " follows, so values start at column 27 for a width of 25
    // and at 34 for 32, counted from 0.
    const Case cases[] = {{"TForm60", "tbl_T_Esem", 5, 15},     {"TForm61", "tbl_T_Kamera", 45, 25},
                          {"TForm62", "tbl_T_Optika", 13, 25},  {"TForm63", "tbl_T_Rvaku", 16, 25},
                          {"TForm64", "tbl_T_Svaku", 20, 25},   {"TForm65", "tbl_T_Mufenyl", 14, 25},
                          {"TForm66", "tbl_T_Egyebvil", 6, 25}, {"TForm67", "tbl_Album", 4, 25},
                          {"TForm68", "tbl_Cimtar", 13, 25},    {"TForm69", "tbl_Foto", 62, 32}};
    ASSERT_EQ(exportLayouts().size(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const ExportLayout* e = exportLayout(QString::fromLatin1(c.window));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->table, QString::fromLatin1(c.table));
        // Cutting the four characters of "tbl_" and putting "dsr_" in front gives the data source:
        // tbl_Album belongs to dsr_Album.
        EXPECT_EQ(e->source, QStringLiteral("dsr_") + e->table.mid(4));
        EXPECT_EQ(e->fields.size(), c.fields);
        EXPECT_EQ(e->labelWidth, c.width);
        QStringList titles;
        for (const ExportField& f : e->fields) titles << f.title;
        EXPECT_EQ(e->header, titles.join(u';'));
        // Splitting the header again gives the same number of parts, so no title contains a
        // semicolon, which would shift the columns of the CSV file.
        EXPECT_EQ(e->header.split(u';').size(), c.fields);
        // Every field, memo and detail field is one of its table's, of a kind the writers can show.
        const lx::data::TableSchema* schema = lx::data::findTable(e->table);
        ASSERT_TRUE(schema);
        // Returns 0 for a field the table lacks, 1 for a plain field and 2 for a blob. Plain
        // fields and detail columns must give 1 and memos 2, so a misspelt name and a field of the
        // wrong kind both fail.
        const auto kindOf = [](const lx::data::TableSchema* s, const QString& name) -> int {
            for (const lx::dbase::FieldDef& d : s->fields)
                if (d.name == name) return d.isBlob() ? 2 : 1;
            return 0;
        };
        for (const ExportField& f : e->fields) EXPECT_EQ(kindOf(schema, f.field), 1) << f.field.toStdString();
        for (const ExportMemo& m : e->memos) EXPECT_EQ(kindOf(schema, m.field), 2) << m.field.toStdString();
        for (const DetailBlock& b : e->details) {
            const lx::data::TableSchema* d = lx::data::findTable(b.table);
            ASSERT_TRUE(d) << b.table.toStdString();
            for (const DetailColumn& col : b.columns) EXPECT_EQ(kindOf(d, col.field), 1) << col.field.toStdString();
        }
        // These two fields exist in the tables but must stay out of the exports.
        EXPECT_FALSE(e->fieldNames().contains(QStringLiteral("GYARTOPNEV")));
        EXPECT_FALSE(e->fieldNames().contains(QStringLiteral("SZTMP")));
    }
    // The headers keep their spelling; five labels differ from their titles.
    const ExportLayout* svaku = exportLayout(QStringLiteral("TForm64"));
    EXPECT_TRUE(svaku->header.contains(QStringLiteral(";Villanási ido;Újratöltési ido;Színhomérséklet;")));
    // The label is 13 characters long, so 12 spaces fill it to 25 before the colon. The header
    // keeps "ido" while the label has "idő", so a change to one must not be carried over to the
    // other.
    EXPECT_EQ(svaku->filledLabel(svaku->fields.at(6).label()), QStringLiteral("Villanási idő            : "));
    EXPECT_EQ(svaku->fields.at(18).label(), QStringLiteral("Hűtés"));
    const ExportLayout* lamp = exportLayout(QStringLiteral("TForm65"));
    EXPECT_EQ(lamp->filledLabel(lamp->fields.at(4).label()), QStringLiteral("Színhőmérséklet          : "));
    // Fields with an empty ownLabel show their title as label. The count catches a label added or
    // lost in any of the ten layouts.
    int ownLabels = 0;
    for (const ExportLayout& e : exportLayouts())
        for (const ExportField& f : e.fields) ownLabels += f.ownLabel.isEmpty() ? 0 : 1;
    EXPECT_EQ(ownLabels, 5);
    const ExportLayout* foto = exportLayout(QStringLiteral("TForm69"));
    EXPECT_TRUE(foto->header.contains(QStringLiteral("Készítés dátuma és idelye;")));
    EXPECT_EQ(foto->filledLabel(foto->fields.at(16).label()), QStringLiteral("Fókusz távilság                 : "));
    EXPECT_EQ(exportLayout(QStringLiteral("TForm60"))->filledLabel(QStringLiteral("Megjegyzések")),
              QStringLiteral("Megjegyzések   : "));
}

TEST(ExportValues, CsvQuotingPaddingAndPercentages) {
    const QPair<QString, QString> csv[] = {
        {"", ""},
        {"Nikon", "Nikon"},
        {"A;B", "\"A;B\""},
        {"12\" monitor", "\"12\"\" monitor\""},
        {"első\r\nmásodik", "\"első\r\nmásodik\""},
        {"sor\nvége", "\"sor\nvége\""},
        {"kocsi\rvissza", "\"kocsi\rvissza\""},
        {"'egyes' és, vessző", "'egyes' és, vessző"},
    };
    // A value is quoted when it has a semicolon, a quote, a CR or an LF, and quotes inside it are
    // doubled. Commas and apostrophes need no quoting, because the separator is the semicolon.
    for (const auto& [in, out] : csv) EXPECT_EQ(csvValue(in), out) << in.toStdString();

    // 5 letters and 36 spaces make 41. A text longer than the width is kept whole and not cut, so
    // the rest of its row moves to the right.
    EXPECT_EQ(padRightSpaces("Flash", 41), QStringLiteral("Flash") + QString(36, u' '));
    EXPECT_EQ(padRightSpaces("", 26), QString(26, u' '));
    EXPECT_EQ(padRightSpaces(QString(50, u'x'), 35), QString(50, u'x'));
    EXPECT_EQ(padRightSpaces("abc", 3), QStringLiteral("abc"));

    struct P {
        int n, total, percent;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 37.5 gives 38, 0.5 gives 0 and 1.5 gives
    // 2. Plain rounding up at one half would fail at 1 of 8, 5 of 8 and 1 of 200.
    const P percents[] = {{1, 8, 12}, {2, 8, 25}, {3, 8, 38},  {5, 8, 62},  {7, 8, 88},  {8, 8, 100},
                          {1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 200, 0}, {3, 200, 2}, {0, 5, 0}};
    for (const P& p : percents) EXPECT_EQ(percentOf(p.n, p.total), p.percent) << p.n << " of " << p.total;
}

TEST(MemoLines, BreaksAtLineBreaksAndAfterTheLastWordThatFits) {
    const MemoMeasure& m = MemoMeasure::instance();
    EXPECT_EQ(m.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(kMemoLineWidth, 193);
    // The sum of the letters is the width QFontMetrics gives the text in the loaded font.
    QFont f(m.family());
    // The size is set in pixels, because a size in points would make the widths depend on the
    // screen's resolution.
    f.setPixelSize(kMemoFontPixels);
    const QString sample = QStringLiteral("Árvíztűrő tükörfúrógép, ŐŰ őű 0123456789 Wm");
    EXPECT_EQ(m.width(sample), QFontMetrics(f).horizontalAdvance(sample));
    // Holds only for a proportional font; a fixed-width substitute would make both widths equal.
    EXPECT_GT(m.width(QStringLiteral("W")), m.width(QStringLiteral("i")));

    EXPECT_EQ(memoLines(QString()), QStringList());
    EXPECT_EQ(memoLines(QStringLiteral("első\r\nmásodik\r\n")), QStringList({"első", "második"}));
    EXPECT_EQ(memoLines(QStringLiteral("első\nmásodik")), QStringList({"első", "második"}));
    // A break ends a line and does not start another, so the last one adds nothing: four breaks
    // give four lines, two of them empty. A lone break is one empty line, but an empty memo has no
    // lines at all.
    EXPECT_EQ(memoLines(QStringLiteral("a\r\n\r\nb\r\n\r\n")), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(memoLines(QStringLiteral("\r\n")), QStringList({""}));

    QString many;
    for (int i = 1; i <= 300; ++i) many += QStringLiteral("%1. sor\r\n").arg(i);
    const QStringList three = memoLines(many);
    ASSERT_EQ(three.size(), 300);
    EXPECT_EQ(three.last(), QStringLiteral("300. sor"));

    // A long paragraph: no line is wider than the view, each line but the last is full (the next
    // word would not have fitted), and the words come back in order.
    const QString paragraph = QStringLiteral(
        "A fotó a Balaton északi partján készült, késő délután, amikor a nap már alacsonyan járt és a víz "
        "tükrén hosszú, aranyszínű csík húzódott a túlsó part felé; a vitorlások lassan tértek vissza a "
        "kikötőbe, a móló végén pedig néhány horgász ült csendben.");
    const QStringList lines = memoLines(paragraph);
    // With several lines the checks in the loop really meet inner breaks, and not just a last
    // line.
    ASSERT_GT(lines.size(), 3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_LE(m.width(lines[i]), kMemoLineWidth) << lines[i].toStdString();
        // The space at a break belongs to neither line; the join below puts one back for each
        // break.
        EXPECT_FALSE(lines[i].startsWith(u' ') || lines[i].endsWith(u' '));
        if (i + 1 < lines.size()) {
            // The first word of the following line is the one that was moved down. If it still
            // fitted here, the line was broken too early.
            const QString nextWord = lines[i + 1].section(u' ', 0, 0);
            EXPECT_GT(m.width(lines[i] + u' ' + nextWord), kMemoLineWidth) << lines[i].toStdString();
        }
    }
    EXPECT_EQ(lines.join(u' '), paragraph);
    // A word wider than the view is broken after its last letter that fits.
    const QString word(80, u'W');
    const QStringList parts = memoLines(QStringLiteral("ab ") + word);
    // "ab" stays alone, since the long word starts on a line of its own, and the word itself takes
    // at least two more.
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts.first(), QStringLiteral("ab"));
    // Joined without a separator, so a letter lost or a space added at a forced break would show.
    EXPECT_EQ(parts.mid(1).join(QString()), word);
    for (const QString& p : parts) EXPECT_LE(m.width(p), kMemoLineWidth);
    // One more letter would pass the limit, so the first piece is as long as it can be.
    EXPECT_GT(m.width(parts.at(1) + u'W'), kMemoLineWidth);
}

// The exports go to a temporary folder of their own, apart from the catalogue's files, so a
// listing of it shows what the writers left behind and nothing else.
class ExportWriterTest : public lx::test::CatalogTest {
protected:
    const ExportLayout& layout(const char* window) { return *exportLayout(QString::fromLatin1(window)); }
    // Nikon is stored before Canon, but the export ends on the Nikon: the records are written in
    // the table's order and not in the file's. One camera has a memo with line breaks, the other
    // has none.
    void addCameras() {
        addRows("T_Kamera", {{{"GYARTO", "Nikon"},
                              {"NEV", "D700"},
                              {"GYARTOPNEV", "NikonD700"},
                              {"PIXELSZAM", "12,1"},
                              {"ZOOM", "3"},
                              {"LCDCOL", "3,0"},
                              {"LCDPIXELSZ", "921000"},
                              {"MKARTYAFA", "CF"},
                              {"ISOMIN", "200"},
                              {"ISOMAX", "6400"},
                              {"STABILIZ", "nincs"},
                              {"VAKUKSZ", "12"},
                              {"SZENZMERET", "36 x 23,9 mm"},
                              {"FOKUSZPSZ", "51"},
                              {"FEHERESFH", "True"},
                              {"REKESZELOV", "True"},
                              {"ZARSEBELOV", "False"},
                              {"SOROZFSZ", "5"},
                              {"VIDEOKIM", "False"},
                              {"SULY", "995,5"},
                              {"MERET", "147 x 123 x 77 mm"},
                              {"KERESOTIP", "tükörreflexes"},
                              {"LEIRAS", "első\r\nmásodik\r\n"}},
                             {{"GYARTO", "Canon"},
                              {"NEV", "EOS 5D"},
                              {"GYARTOPNEV", "CanonEOS 5D"},
                              {"PIXELSZAM", "12,8"},
                              {"SZENZORTIP", "CMOS"},
                              {"MAKRO", "Őrült ŰR"},
                              {"RAW", "False"},
                              {"SULY", "810"}}});
    }
    // The photos are stored as Citrom, Alma, Barack and exported as Alma, Barack, Citrom. MAKRO
    // and SOROZAT have opposite values in Alma and Barack, so exchanged columns cannot go unseen,
    // and Citrom has no detail rows.
    void addPhotos() {
        makeAlbum("0001", "Gyümölcs",
                  {{{"CIM", "Citrom"}, {"FOTOAZ", "0000003"}, {"THKEP", "0000003_s.jpg"}, {"PRKEP", "0000003"}},
                   {{"CIM", "Alma"},
                    {"TIP", "Tájkép"},
                    {"OSZTALYZ", "5"},
                    {"AR", "1200"},
                    {"KDATTIME", "2008.05.17 14:30:00"},
                    {"TAROLDAT", "2008.05.18"},
                    {"MAKRO", "True"},
                    {"SOROZAT", "False"},
                    {"SZELESS", "3000"},
                    {"MAGASS", "2000"},
                    {"EFNEV", "alma.jpg"},
                    {"EFHELY", "/képek/nyár"},
                    {"FOTOAZ", "0000001"},
                    {"EFMERET", "123456"},
                    {"SZTMP", "X"}},
                   {{"CIM", "Barack"},
                    {"KAMERA", "D700"},
                    {"MAKRO", "False"},
                    {"SOROZAT", "True"},
                    {"FOTOAZ", "0000002"},
                    {"ISO", "400"},
                    {"ALTLEIR", "első"},
                    {"SZPRLEIR", "harmadik leírás\r\nmásodik sor"}}});
        // The rows of the two photos are mixed, so a photo's categories cannot be read as one run
        // of neighbouring records; they have to be picked by title.
        addRows(
            "0001_Foto_kateg",
            {{{"CIM", "Alma"}, {"KAT", "A"}}, {{"CIM", "Barack"}, {"KAT", "Portré"}}, {{"CIM", "Alma"}, {"KAT", "B"}}});
        addRows("0001_Foto_kszo", {{{"CIM", "Barack"}, {"KSZO", "tenger"}}, {{"CIM", "Barack"}, {"KSZO", "nyár"}}});
        addRows("0001_Foto_hvilleszk", {{{"CIM", "Barack"}, {"NEV", "Flash"}}});
        addRows("0001_Foto_eexifiptc", {{{"CIM", "Barack"}, {"AZON", "Artist"}, {"ERTEK", "Kovács Ödön"}},
                                        {{"CIM", "Alma"}, {"AZON", "ExposureMode"}, {"ERTEK", QString(50, u'x')}},
                                        {{"CIM", "Barack"}, {"AZON", "Copyright"}, {"ERTEK", "2008"}}});
        addRows("0001_Foto_szerkmuv", {{{"CIM", "Barack"}, {"PRG", "GIMP"}, {"MUV", "élesítés"}}});
        addRows("0001_Foto_modell", {{{"CIM", "Barack"}, {"MODELL", "Anna"}, {"EGYEB", "ügynökség nélkül"}}});
        addRows("0001_Foto_hatter", {{{"CIM", "Alma"}, {"HATTER", "fekete"}}});
        addRows("0001_Foto_szuro", {{{"CIM", "Alma"}, {"SZURO", "UV"}}});
        // The album is bound last, when the rows of the photo table and of its detail tables are
        // in place.
        ASSERT_TRUE(data().SwitchAlbum("0001", "Gyümölcs"));
    }
    lx::test::TempDir out;
};

TEST_F(ExportWriterTest, CameraExportInBothFormatsIsByteExact) {
    addCameras();
    lx::Table& t = *data().tbl_T_Kamera;
    QList<qint64> steps;
    // The callback gets the number of records written so far, once for each record: 1, then 2.
    writeExport(data(), layout("TForm61"), ExportType::Csv, out.file("k.csv"), {[&](qint64 n) { steps << n; }});
    EXPECT_EQ(readAll(out.file("k.csv")), readAll(expectedFile("camera.csv")));
    EXPECT_EQ(steps, QList<qint64>({1, 2}));
    // The cursor stays on the last record written.
    EXPECT_EQ(t.fieldByName("NEV").asString(), QStringLiteral("D700"));
    t.first();
    writeExport(data(), layout("TForm61"), ExportType::Text, out.file("k.txt"));
    EXPECT_EQ(readAll(out.file("k.txt")), readAll(expectedFile("camera.txt")));
    const QStringList lines = fileLines(out.file("k.txt"));
    // Ő and Ű have codes in Windows-1250 but not in Latin-1, so this line would be spoilt by the
    // wrong encoding.
    EXPECT_TRUE(lines.contains(QStringLiteral("Makró mód                : Őrült ŰR")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Súly                     : 995,5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Megjegyzések             : első")));
    // Further memo lines stand under the first: 25 characters of label and 2 for the colon and
    // space make 27 blanks.
    EXPECT_TRUE(lines.contains(QString(27, u' ') + QStringLiteral("második")));
    // The Canon has no memo and still gets its label, with nothing after it.
    EXPECT_TRUE(lines.contains(QStringLiteral("Megjegyzések             : ")));
    // The bytes of a UTF-8 mark; the file is Windows-1250 and must not begin with them.
    EXPECT_FALSE(readAll(out.file("k.txt")).startsWith("\xEF\xBB\xBF"));
}

TEST_F(ExportWriterTest, PhotoExportWritesDetailBlocksAndMemos) {
    addPhotos();
    const QString csv = out.file("f.csv");
    const QString txt = out.file("f.txt");
    writeExport(data(), layout("TForm69"), ExportType::Csv, csv);
    // The first export leaves the cursor on the last photo, and this one still has to write all
    // three, so writeExport goes back to the first record by itself.
    writeExport(data(), layout("TForm69"), ExportType::Text, txt);
    EXPECT_EQ(readAll(csv), readAll(expectedFile("photos.csv")));
    EXPECT_EQ(readAll(txt), readAll(expectedFile("photos.txt")));

    const QStringList rows = fileLines(csv);
    // The header and three photos. Barack's memo has a line break, so a memo in the CSV would give
    // more lines; memos and detail rows go to the text report alone.
    ASSERT_EQ(rows.size(), 4);
    // A plain split is enough here because none of these values contains a semicolon.
    for (const QString& r : rows) EXPECT_EQ(r.split(u';').size(), 62);
    EXPECT_EQ(rows.at(1).split(u';').at(30), QStringLiteral("True"));   // MAKRO of Alma
    EXPECT_EQ(rows.at(1).split(u';').at(31), QStringLiteral("False"));  // SOROZAT
    EXPECT_EQ(rows.at(2).split(u';').at(30), QStringLiteral("False"));
    EXPECT_EQ(rows.at(2).split(u';').at(31), QStringLiteral("True"));
    EXPECT_FALSE(rows.at(1).contains(QStringLiteral("fekete")));

    const QStringList lines = fileLines(txt);
    EXPECT_EQ(lines.count(QString(99, u'=')), 3);
    // The photo layout's label width of 32 and the 2 characters after it.
    const QString blanks(34, u' ');
    // Two categories; no keywords; a photo without lighting rows: the heading then the empty line.
    const qsizetype cat = lines.indexOf(QStringLiteral("Kategóriák                      : A"));
    ASSERT_GE(cat, 0);
    EXPECT_EQ(lines.at(cat + 1), blanks + u'B');
    EXPECT_EQ(lines.at(cat + 3), QStringLiteral("Kulcsszavak                     : "));
    EXPECT_EQ(lines.at(cat + 4), QString());
    EXPECT_EQ(lines.at(cat + 5).size(), 162);
    EXPECT_TRUE(lines.at(cat + 5).startsWith(QStringLiteral("Használt világítási eszközök    : Név ")));
    EXPECT_EQ(lines.at(cat + 6), QString());
    // The Flash row of 179 characters and the EXIF row of 120.
    const QString flash = blanks + QStringLiteral("Flash") + QString(36 + 4 * 26, u' ');
    EXPECT_EQ(flash.size(), 179);
    EXPECT_TRUE(lines.contains(flash));
    // 34 blanks, a name column of 12 + 24 = 36 and the 50 letters of the value, which is not
    // shortened, make 120.
    const QString exif = blanks + QStringLiteral("ExposureMode") + QString(24, u' ') + QString(50, u'x');
    EXPECT_EQ(exif.size(), 120);
    EXPECT_TRUE(lines.contains(exif));
    // Empty memos: the four labels alone, between lines of "-".
    const qsizetype memo = lines.indexOf(QStringLiteral("Egyéb általános leírás          : "));
    ASSERT_GE(memo, 0);
    EXPECT_EQ(lines.mid(memo, 8), QStringList({"Egyéb általános leírás          : ", QString(99, u'-'),
                                               "Egyéb hardver leírás            : ", QString(99, u'-'),
                                               "Egyéb szerkesztési leírás       : ", QString(99, u'-'),
                                               "Egyéb modell / ügynökség leírás : ", QString(99, u'=')}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Egyéb szerkesztési leírás       : harmadik leírás")));
    EXPECT_TRUE(lines.contains(blanks + QStringLiteral("második sor")));
    // The photo table stands on the last photo, every detail table on its rows and linked again.
    lx::Table& foto = *data().tbl_Foto;
    EXPECT_EQ(foto.fieldByName("CIM").asString(), QStringLiteral("Citrom"));
    // mid(1) leaves out the photo table itself, which comes first in the set.
    for (lx::Table* detail : data().albumTableSet().mid(1)) {
        EXPECT_EQ(detail->masterSource(), data().dsr_Foto) << detail->tableName().toStdString();
        // Citrom has no detail rows, so a linked table shows none here; a table left unlinked
        // would show the rows of the other photos.
        EXPECT_EQ(detail->recordCount(), 0) << detail->tableName().toStdString();
    }
    // Moving the photo cursor is enough to bring up Alma's rows, including both categories, so the
    // links work and are not merely set.
    ASSERT_TRUE(foto.locate("CIM", "Alma"));
    EXPECT_EQ(data().tbl_Foto_hatter->fieldByName("HATTER").asString(), QStringLiteral("fekete"));
    EXPECT_EQ(data().tbl_Foto_szuro->fieldByName("SZURO").asString(), QStringLiteral("UV"));
    EXPECT_EQ(data().tbl_Foto_kateg->recordCount(), 2);
}

TEST_F(ExportWriterTest, MemosOfManyLinesAndLongParagraphs) {
    QString many;
    for (int i = 1; i <= 300; ++i) many += QStringLiteral("%1. sor\r\n").arg(i);
    QString paragraph;
    for (int i = 0; i < 40; ++i) paragraph += QStringLiteral("szó%1 ").arg(i);
    // The space after the last word would be missing from the wrapped lines and make the
    // comparison with their join fail.
    paragraph.chop(1);
    addRows("T_Optika", {{{"GYARTO", "Leica"}, {"NEV", "A"}, {"GYARTOPNEV", "a"}, {"LEIRAS", many}},
                         {{"GYARTO", "Zeiss"}, {"NEV", "B"}, {"GYARTOPNEV", "b"}, {"LEIRAS", paragraph}}});
    writeExport(data(), layout("TForm62"), ExportType::Text, out.file("o.txt"));
    const QStringList lines = fileLines(out.file("o.txt"));
    const QString blanks(27, u' ');
    const qsizetype first = lines.indexOf(QStringLiteral("Megjegyzések             : 1. sor"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.at(first + 299), blanks + QStringLiteral("300. sor"));
    EXPECT_EQ(lines.at(first + 300), QString(99, u'-'));
    // The paragraph wraps into lines of the memo view's width, each under the first.
    const qsizetype start = lines.indexOf(QRegularExpression(QStringLiteral("Megjegyzések +: szó0 .*")), first + 300);
    ASSERT_GE(start, 0);
    // The first 27 characters are the label with its colon on the first line and blanks on the
    // later ones; what remains is the memo text.
    QStringList wrapped{lines.at(start).mid(27)};
    for (qsizetype i = start + 1; lines.at(i) != QString(99, u'-'); ++i) {
        ASSERT_TRUE(lines.at(i).startsWith(blanks));
        wrapped << lines.at(i).mid(27);
    }
    EXPECT_GT(wrapped.size(), 3);
    EXPECT_EQ(wrapped.join(u' '), paragraph);
    for (const QString& w : wrapped) EXPECT_LE(MemoMeasure::instance().width(w), kMemoLineWidth);
}

// A file size limit makes the writes of the export fail part way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write over the limit return an
        // error, which the export can then report.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit l = previous_;
        // Only the soft limit is lowered. The hard one stays, and a process without privileges may
        // raise the soft limit again up to it, which the destructor relies on.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        // The limit goes first and the handler second, so the signal is never active again while
        // the low limit still holds.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(ExportWriterTest, FailedWriteKeepsTheEarlierFileAndTellsHowFarItGot) {
    QList<lx::test::CatalogTest::Row> rows;
    for (int i = 0; i < 400; ++i)
        rows << Row{{"NEV", QStringLiteral("Név %1").arg(i, 3, 10, QLatin1Char('0'))},
                    {"TELEP", QString(40, u'ő')},
                    {"UTCA", QString(25, u'u')}};
    addRows("Cimtar", rows);
    const QString path = out.file("cimtar.txt");
    {
        // The earlier file is written before the limit is set, so its content does not depend on
        // the failing export.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("korábbi\r\n");
    }
    qint64 written = 0;
    try {
        // The limit covers the whole process, so it lives in the try block alone: the exception
        // destroys it before the handler runs, and the checks work without it.
        FileSizeLimit limit(70000);
        writeExport(data(), layout("TForm68"), ExportType::Text, path, {[&](qint64 n) { written = n; }});
        ADD_FAILURE() << "the write did not fail";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Az állomány nem írható: ") + path)) << e.what();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" !!!")));
    }
    // The last number reported lies strictly between 0 and 400, so the failure came after records
    // had been written and before the end.
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 400);
    // The target keeps its old content and is the one file in the folder, so a half-written file
    // may neither replace it nor stay beside it.
    EXPECT_EQ(readAll(path), QByteArray("korábbi\r\n"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList({"cimtar.txt"}));
    // A folder that does not exist: nothing is made.
    EXPECT_THROW(writeExport(data(), layout("TForm68"), ExportType::Csv, out.file("nincs/cimtar.csv")),
                 std::runtime_error);
}

// ---- read-back -------------------------------------------------------------------------------------

QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Rows of a CSV file as Python's csv module reads it.
QList<QStringList> pythonRows(const QString& path, const char* encoding) {
    // newline='' hands the line breaks inside quoted fields to the csv module unchanged. The rows
    // come back as JSON, which Python writes in ASCII escapes by default, so the console's
    // encoding does not matter.
    const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                       "    print(json.dumps(list(csv.reader(f, delimiter=';', quotechar='\"'))))\n");
    QProcess p;
    p.start(tool("python3"), {QStringLiteral("-c"), script, path, QString::fromLatin1(encoding)});
    p.waitForFinished(60000);
    // After a failed script the output is no JSON, and the function returns no rows, so the
    // caller's comparison fails as well.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const QJsonValue& r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList row;
        for (const QJsonValue& v : r.toArray()) row << v.toString();
        rows << row;
    }
    return rows;
}

class ExportReadBackTest : public ExportWriterTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, because the rows below go into its catalogue.
        ExportWriterTest::SetUp();
        // The values contain what a reader could trip over: semicolons, quotes, a line break and
        // accented letters. The last record has a name alone, so its other fields must come back
        // as empty texts.
        addRows("Cimtar", {{{"NEV", "Árvíztűrő Őz Űr"},
                            {"TIP", "bolt; raktár"},
                            {"TELEP", "Győr"},
                            {"UTCA", "\"Fő\" utca"},
                            {"EA", "első sor\nmásodik sor"},
                            {"EB", "ő é á ű"}},
                           {{"NEV", "Kovács; Társa"}, {"IRSZ", "1011"}, {"EMAIL", "a\"b\"@c.hu"}, {"EC", ";"}},
                           {{"NEV", "Üres"}}});
        csv = out.file("cimtar.csv");
        writeExport(data(), layout("TForm68"), ExportType::Csv, csv);
        // What the file must read back as: the header's titles, then every record's field texts.
        const ExportLayout& l = layout("TForm68");
        expected << l.header.split(u';');
        // The expected texts come from the table and not from the writer, over the same field
        // names and in the order the export must follow.
        data().tbl_Cimtar->scanVisible(l.fieldNames(), [&](const QStringList& r) { expected << r; });
        // One header and three records. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(expected.size(), 4);
    }
    QString csv;
    QList<QStringList> expected;
};

TEST_F(ExportReadBackTest, PythonCsvReadsEveryFieldText) {
    if (tool("python3").isEmpty()) GTEST_SKIP() << "python3 is missing";
    EXPECT_EQ(pythonRows(csv, "cp1250"), expected);
}

TEST_F(ExportReadBackTest, LibreOfficeCalcReadsEveryFieldText) {
    const QString soffice = tool("soffice");
    if (soffice.isEmpty() || tool("python3").isEmpty()) GTEST_SKIP() << "soffice or python3 is missing";
    // Import: ";" separated, '"' quoted, Windows-1250 (33), from line 1, every column as text (2);
    // export: UTF-8 (76) CSV with the same separator and quote.
    QStringList columns;
    // Gives 1/2 to 13/2, joined to one list of column and format pairs. As text, a value such as
    // 1011 is not turned into a number.
    for (int i = 1; i <= 13; ++i) columns << QStringLiteral("%1/2").arg(i);
    const QString in = QStringLiteral("CSV:59,34,33,1,%1").arg(columns.join(u'/'));
    const QString outDir = out.file("calc");
    QDir().mkpath(outDir);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A profile folder of its own keeps the call apart from a LibreOffice the user may have
    // running, which would otherwise take it over.
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + out.file("profile"), QStringLiteral("--headless"),
             QStringLiteral("--infilter=") + in, QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1"), QStringLiteral("--outdir"), outDir, csv});
    ASSERT_TRUE(p.waitForFinished(240000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // The converted file has the source's name, so it goes to a folder of its own and does not
    // overwrite the export. It is UTF-8 now and must give the same rows as the original.
    EXPECT_EQ(pythonRows(QDir(outDir).filePath(QStringLiteral("cimtar.csv")), "utf-8"), expected)
        << p.readAll().toStdString();
}

}  // namespace
