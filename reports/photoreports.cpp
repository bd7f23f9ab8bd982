/*
 * Builds the photo reports: for each of six views a list bound to tbl_Foto and a sheet for a
 * single photo. makeViews describes the views as data, and one PhotoReport constructor turns a
 * description into bands, with bound fields for a list and empty labels for a sheet. For a sheet,
 * recordSheetValues reads the current photo, fillPhotoSheet creates or reuses the sheet and writes
 * the values, and FillPhotoSheet goes on to the preview. Field names tie these steps together, and
 * the sub-bands of both kinds read the module's tables directly.
 */
#include "reports/photoreports.h"

#include "data/album.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/catalogdialog.h"
#include "platform/dataset/table.h"
#include "platform/report/preview.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <stdexcept>

TQuickReport124* QuickReport124 = nullptr;
TQuickReport125* QuickReport125 = nullptr;
TQuickReport126* QuickReport126 = nullptr;
TQuickReport127* QuickReport127 = nullptr;
TQuickReport128* QuickReport128 = nullptr;
TQuickReport129* QuickReport129 = nullptr;
TQuickReport132* QuickReport132 = nullptr;
TQuickReport133* QuickReport133 = nullptr;
TQuickReport134* QuickReport134 = nullptr;
TQuickReport135* QuickReport135 = nullptr;
TQuickReport136* QuickReport136 = nullptr;
TQuickReport137* QuickReport137 = nullptr;

namespace lx::reports {

using lx::report::ReportFont;

namespace {

constexpr double kThird = 1.0 / 3.0;
constexpr double kLine = 5.0;         // box of a 10 pt line
constexpr double kSmallLine = 4.0;    // box of an 8 pt line
constexpr double kCaptionDrop = 6.0;  // from a caption to the box under it
constexpr double kInner = ReportFrame::kBandWidth - 2 * ReportFrame::kInset;

// Columns of the two-column detail lists (editing steps, models, further EXIF and IPTC items).
QList<PhotoColumn> twoColumns(const char* a, const char* b) { return {{a, 2.1, 88.0}, {b, 92.0, 96.0}}; }
// The lighting entries: name, A and B on the first line, C and D under A and B.
QList<PhotoColumn> lightingColumns(const char* name, const char* a, const char* b, const char* c, const char* d) {
    return {{name, 2.1, 58.0, 0}, {a, 62.0, 62.0, 0}, {b, 126.0, 62.0, 0}, {c, 62.0, 62.0, 1}, {d, 126.0, 62.0, 1}};
}

// Views have to be added in the numeric order of PhotoView, because photoView uses the enum value
// as an index into this list. Within a view, cells of one row have to be adjacent and start at row
// 4, since the head rows take 1 to 3; a row split in two would be laid out twice on the same spot.
QList<PhotoViewDef> makeViews() {
    using V = PhotoView;
    // Shared by every view but General, which shows the same two fields under the same label names
    // but puts the date on row 5.
    const PhotoCell made{4, "Készítés dátuma:", "KDATTIME", "QRLabel29"};
    const PhotoCell by{4, "Készítette:", "KESZITETT", "QRLabel30"};
    QList<PhotoViewDef> v;
    // "Kategóriák:" closes the main band, but "Kulcsszavak:" needs a band of its own, without
    // table or columns, because it has to come after the category rows.
    v << PhotoViewDef{V::General,
                      lx::names::TQuickReport132,
                      lx::names::TQuickReport124,
                      "Fotó Adatok Listája - Általános Adatok",
                      "Tárolt Fotó Adatai - Általános Adatok",
                      163.0,
                      {{4, "Nyomtatva (pld):", "NYOMTVA", "QRLabel28"},
                       {4, "Készítette:", "KESZITETT", "QRLabel30"},
                       {5, "Készítés dátuma:", "KDATTIME", "QRLabel29"},
                       {5, "Tárolás dátuma:", "TAROLDAT", "QRLabel31"},
                       {6, "Egyéb - A:", "ALTEA", "QRLabel32"},
                       {7, "Egyéb - B:", "ALTEB", "QRLabel33"}},
                      "Egyéb általános leírás:",
                      "ALTLEIR",
                      97.6,
                      false,
                      "Kategóriák:",
                      {},
                      {{lx::names::tbl_Foto_kateg, 6.6, nullptr, {{"KAT", 2.1, 120.0}}},
                       {nullptr, 10.3, "Kulcsszavak:", {}},
                       {lx::names::tbl_Foto_kszo, 6.6, nullptr, {{"KSZO", 2.1, 120.0}}}}};
    // The lighting band holds two 4 mm lines starting at 0.5 mm, so its fields end at 8.5 mm of
    // the 10.6 mm height.
    v << PhotoViewDef{
        V::Hardware,
        lx::names::TQuickReport133,
        lx::names::TQuickReport125,
        "Fotó Adatok Listája - Hardver Adatok",
        "Tárolt Fotó Adatai - Hardver Adatok",
        143.9,
        {made,
         by,
         {5, "Kamera:", "KAMERA", "QRLabel28"},
         {5, "Optika:", "OPTIKA", "QRLabel31"},
         {6, "Egyéb - A:", "HWEA", "QRLabel32"},
         {7, "Egyéb - B:", "HWEB", "QRLabel33"}},
        "Egyéb hardver leírás:",
        "HWLEIR",
        70.1,
        false,
        "Használt világítás:",
        lightingColumns("Eszköz neve", "Egyéb - A", "Egyéb - B", "Egyéb - C", "Egyéb - D"),
        {{lx::names::tbl_Foto_hvilleszk, 10.6, nullptr, lightingColumns("NEV", "EA", "EB", "EC", "ED"), 8},
         {nullptr, 7.7, "Használt szűrő:", {}},
         {lx::names::tbl_Foto_szuro, 6.1, nullptr, {{"SZURO", 2.1, 120.0}}},
         {nullptr, 7.4, "Használt háttér:", {}},
         {lx::names::tbl_Foto_hatter, 6.1, nullptr, {{"HATTER", 2.1, 120.0}}}}};
    const double a = kThird, b = 2 * kThird;  // rows 5 and 12 of the shooting view stand lower
    // Rows 5 to 11 are shifted by a third of a row and rows 12 to 19 by two thirds, so a small gap
    // opens after row 4 and after row 11 while the spacing inside each block stays even. A new
    // cell has to carry the shift of its block, because the constructor takes a row's shift from
    // its first cell.
    v << PhotoViewDef{V::Shooting,
                      lx::names::TQuickReport137,
                      lx::names::TQuickReport129,
                      "Fotó Adatok Listája - Fotó és Fotózási Információk",
                      "Tárolt Fotó Adatai - Fotó és Fotózási Információk",
                      139.7,
                      {made,
                       by,
                       {5, "Fókusz táv.:", "FOKTAV", "QRLabel36", a},
                       {5, "Záridő:", "ZARIDO", "QRLabel37", a},
                       {5, "Rekesz:", "REKESZ", "QRLabel38", a},
                       {5, "Exp. komp.:", "EXPKOMP", "QRLabel39", a},
                       {6, "Vakuz. mód:", "VAKUMOD", "QRLabel18", a},
                       {6, "Feh. egys.:", "FEGYENS", "QRLabel20", a},
                       {6, "Szatur.:", "SZATUR", "QRLabel21", a},
                       {6, "Kontr.:", "KONTR", "QRLabel22", a},
                       {7, "Élesség:", "ELESSEG", "QRLabel44", a},
                       {7, "Színtér:", "SZINTER", "QRLabel45", a},
                       {7, "Fotóz. mód.:", "FOTOZMOD", "QRLabel46", a},
                       {7, "Fénym. m.:", "FENYMMOD", "QRLabel47", a},
                       {8, "ISO:", "ISO", "QRLabel52", a},
                       {8, "Fókusz mód:", "FOKUSZM", "QRLabel53", a},
                       {8, "Makró:", "MAKRO", "QRLabel54", a},
                       {8, "Sorozat:", "SOROZAT", "QRLabel55", a},
                       {9, "Orientáció:", "ORIENTAC", "QRLabel63", a},
                       {9, "Szélesség:", "SZELESS", "QRLabel64", a},
                       {9, "Magasság:", "MAGASS", "QRLabel65", a},
                       {10, "EXIF szélesség:", "EXSZELESS", "QRLabel66", a},
                       {10, "EXIF magasság:", "EXMAGASS", "QRLabel67", a},
                       {11, "Egyéb - A:", "FIEA", "QRLabel68", a},
                       {11, "Egyéb - B:", "FIEB", "QRLabel69", a},
                       {12, "GPS Szélesség ref.:", "GPSSZELR", "QRLabel82", b},
                       {12, "GPS Szélesség:", "GPSSZ", "QRLabel85", b},
                       {13, "GPS hosszúság ref.:", "GPSHR", "QRLabel83", b},
                       {13, "GPS Hosszúság:", "GPSH", "QRLabel86", b},
                       {14, "GPS magasság ref.:", "GPSMR", "QRLabel84", b},
                       {14, "GPS Magasság:", "GPSM", "QRLabel87", b},
                       {15, "GPS Info:", "GPSI", "QRLabel88", b},
                       {16, "IPTC település:", "IPTCVAR", "QRLabel89", b},
                       {17, "IPTC település rész:", "IPTCSUBL", "QRLabel90", b},
                       {18, "IPTC állam / megye:", "IPTCALLAM", "QRLabel91", b},
                       {19, "IPTC Ország:", "IPTCORSZ", "QRLabel92", b},
                       {19, "IPTC O. kód:", "IPTCORSZK", "QRLabel93", b}},
                      nullptr,
                      "",
                      0,
                      false,
                      "Egyéb EXIF és IPTC adatok:",
                      twoColumns("Azonosító", "Érték"),
                      {{lx::names::tbl_Foto_eexifiptc, 6.3, nullptr, twoColumns("AZON", "ERTEK"), 8}}};
    v << PhotoViewDef{V::Editing,
                      lx::names::TQuickReport134,
                      lx::names::TQuickReport126,
                      "Fotó Adatok Listája - Szerkesztési Műveletek",
                      "Tárolt Fotó Adatai - Szerkesztési Műveletek",
                      135.5,
                      {made, by, {5, "Egyéb - A:", "SZPREA", "QRLabel32"}, {6, "Egyéb - B:", "SZPREB", "QRLabel33"}},
                      "Egyéb szerkesztési leírás:",
                      "SZPRLEIR",
                      70.1,
                      false,
                      "Szerkesztő program és műveletek:",
                      twoColumns("Szerkesztő program", "Szerkesztési művelet"),
                      {{lx::names::tbl_Foto_szerkmuv, 6.3, nullptr, twoColumns("PRG", "MUV"), 8}}};
    v << PhotoViewDef{V::Models,
                      lx::names::TQuickReport135,
                      lx::names::TQuickReport127,
                      "Fotó Adatok Listája - Modellek és Ügynökség",
                      "Tárolt Fotó Adatai - Modellek és Ügynökség",
                      139.7,
                      {made,
                       by,
                       {5, "Modell ügynökség:", "MUGYNSEG", "QRLabel15"},
                       {6, "Egyéb - A:", "MUEA", "QRLabel32"},
                       {7, "Egyéb - B:", "MUEB", "QRLabel33"}},
                      "Egyéb modell / ügynökség leírás:",
                      "MULEIR",
                      70.1,
                      false,
                      "Modellek:",
                      twoColumns("Modell", "Egyéb"),
                      {{lx::names::tbl_Foto_modell, 6.3, nullptr, twoColumns("MODELL", "EGYEB"), 8}}};
    // The only view with the picture flag set. Its null memo caption, null heading and empty
    // sub-band list make the constructor skip those parts.
    v << PhotoViewDef{V::FileData,
                      lx::names::TQuickReport136,
                      lx::names::TQuickReport128,
                      "Fotó Adatok Listája - Fájl adatok",
                      "Tárolt Fotó Adatai - Fájl adatok",
                      139.7,
                      {made,
                       by,
                       {5, "Fájl neve:", "EFNEV", "QRLabel15"},
                       {6, "Fájl helye:", "EFHELY", "QRLabel32"},
                       {7, "Fotó azon.:", "FOTOAZ", "QRLabel33"},
                       {8, "Lemez / meghajtó neve:", "EFDNEV", "QRLabel21"},
                       {9, "Lemez /e meghajtó típusa:", "EFDT", "QRLabel22"},
                       {10, "Fájl mérete:", "EFMERET", "QRLabel28"}},
                      nullptr,
                      "",
                      0,
                      true,
                      nullptr,
                      {},
                      {}};
    return v;
}

// The order matters: a null table is not dereferenced and a closed one is not asked whether it is
// empty. Callers test this before they read a field.
bool hasRecord(lx::Table* t) { return t && t->active() && !t->isEmpty(); }

// Returns a reference, so callers need no null test: a null dm becomes the global module, and with
// neither present it throws.
lx::data::TDataModule2& moduleOf(lx::data::TDataModule2* dm) {
    if (!dm) dm = DataModule2;
    if (!dm) throw std::logic_error("report layouts need the data module");
    return *dm;
}

// Top of a row (1-based) that stands `lower` rows below the plain pitch.
double topOf(int row, double lower) { return ReportFrame::rowTop(row - 1) + lower * ReportFrame::kRowPitch; }

}  // namespace

// Rows 1 to 3, common to all views. The constructor and photoSheetFields both put them before the
// view's own rows, so each head field gets a label and a value.
const QList<PhotoCell>& photoHeadRows() {
    static const QList<PhotoCell> rows{{1, "Cím:", "CIM", "QRLabel5"},
                                       {2, "Típus:", "TIP", "QRLabel6"},
                                       {2, "Téma:", "TEMA", "QRLabel24"},
                                       {3, "Esemény:", "ESEMENY", "QRLabel25"},
                                       {3, "Osztályzat:", "OSZTALYZ", "QRLabel26"},
                                       {3, "Ár:", "AR", "QRLabel27"}};
    return rows;
}

// Built on the first call and kept for the rest of the run, so the references photoView hands out
// stay valid.
const QList<PhotoViewDef>& photoViews() {
    static const QList<PhotoViewDef> views = makeViews();
    return views;
}

const PhotoViewDef& photoView(PhotoView view) { return photoViews().at(int(view)); }

// The title comes from the static views, which need no module; only then is dm_ set. If no module
// exists, moduleOf throws at that point and the derived constructor never sets its global.
PhotoReport::PhotoReport(lx::data::TDataModule2* dm, PhotoView view, bool sheet, QObject* parent)
    : ReportFrame(QString::fromUtf8(sheet ? photoView(view).sheetTitle : photoView(view).listTitle), parent),
      dm_(&moduleOf(dm)) {
    const PhotoViewDef& def = photoView(view);
    lx::Table* foto = dm_->tbl_Foto;
    // A sheet gets no data set: its main band shows only what fillPhotoSheet writes into the
    // labels, the memo and the picture.
    if (!sheet) setDataSet(foto);
    lx::report::Band* detail = addDetail(def.detailHeight);
    // Every photo starts a page of its own, also when the rows of the one before ran onto a page.
    detail->setForceNewPage(!sheet);

    // The rows: the head rows and the view's own, grouped by row number.
    const QList<PhotoCell> cells = photoHeadRows() + def.rows;
    // The last row placed and its shift. Memo and picture hang below it, so rows added to a view
    // push both down, and detailHeight may have to grow with them.
    int lastRow = 0;
    double lastLower = 0;
    // There is no increment because the inner loop moves i past a whole row. It takes at least one
    // cell, the one whose row number was just read, so the loop ends. General's twelve cells fall
    // into groups of 1, 2, 3, 2, 2, 1 and 1.
    for (qsizetype i = 0; i < cells.size();) {
        const int row = cells[i].row;
        QList<PhotoCell> rowCells;
        for (; i < cells.size() && cells[i].row == row; ++i) rowCells << cells[i];
        QList<Pair> pairs;
        for (const PhotoCell& c : rowCells)
            pairs << Pair{QString::fromUtf8(c.caption), QString::fromLatin1(c.field), row == 1};
        // The callback gets the index of a pair and uses it on rowCells, so both lists have to
        // keep the same order and length. It captures this loop's locals by reference and must not
        // be kept after the call.
        addPairs(detail, topOf(row, rowCells.first().lower), pairs, [&](int k, const QRectF& box) {
            const PhotoCell& c = rowCells[k];
            const bool title = QLatin1String(c.field) == QLatin1String("CIM");
            if (sheet) {
                const ReportFont font = title ? ReportFont::arial(10, true, true, true) : ReportFont::arial(10);
                // Keyed by field name for valueLabel. A field listed twice in one view would leave
                // only its last label reachable, and the first would stay blank.
                labels_.insert(QString::fromLatin1(c.field),
                               detail->addLabel(QString::fromLatin1(c.label), box, QString(), font));
            } else {
                const ReportFont font = title ? ReportFont::arial(10, true, false, true) : ReportFont::arial(10);
                detail->addField(nextTextName(), box, foto, QString::fromLatin1(c.field), font);
            }
        });
        lastRow = row;
        lastLower = rowCells.first().lower;
    }

    const ReportFont bold = ReportFont::arial(10, true);
    if (def.memoCaption) {
        // Directly under the last row, without a gap: General ends at row 7, so the caption stands
        // at row 8 and the box 6 mm below that.
        const double y = topOf(lastRow + 1, lastLower);
        const QString caption = QString::fromUtf8(def.memoCaption);
        detail->addLabel(nextCaptionName(), {kInset, y, lx::report::textWidthMm(bold, caption) + 0.3, kLine}, caption,
                         bold);
        const QRectF box(kInset, y + kCaptionDrop, kInner, def.memoHeight);
        // A sheet's box has no table and waits for setLines, while a list's box is tied to the
        // memo field of tbl_Foto.
        memo = sheet ? detail->addRichText(QStringLiteral("QRRichText1"), box, ReportFont::arial(10))
                     : detail->addRichText(QStringLiteral("QRDBRichText1"), box, foto,
                                           QString::fromLatin1(def.memoField), ReportFont::arial(10));
    }
    if (def.picture) {
        const double y = topOf(lastRow + 2, lastLower);  // after a gap of one row
        detail->addLabel(nextCaptionName(), {kInset, y, 20.0, kLine}, QStringLiteral("Fotó:"), bold);
        QRImage1 =
            detail->addPicture(QStringLiteral("QRImage1"), {kInset, y + kCaptionDrop, kPictureBox, kPictureBox}, true);
        // Only a list loads pictures by itself, as its band is about to print. A sheet already has
        // its picture from fillPhotoSheet, and a load here would replace it.
        if (!sheet) detail->setBeforePrint([this](lx::report::Band&) { loadThumbnail(); });
    }
    if (def.heading) {
        // The heading and its column headings close the band.
        int lines = 0;
        for (const PhotoColumn& c : def.columnHeadings) lines = std::max(lines, c.line + 1);
        // Counted up from the band's bottom edge. Hardware has two lines of column headings, so y
        // = 143.9 - 1 - 5 - 8 - 0.5 = 129.4, and the second line ends at 142.9, 1 mm above the
        // edge. Without column headings lines is 0 and the heading itself moves down to that
        // margin. Rows and memo do not influence y, so detailHeight has to leave room for them.
        const double y = def.detailHeight - 1.0 - kLine - lines * kSmallLine - 0.5;
        const QString heading = QString::fromUtf8(def.heading);
        detail->addLabel(nextCaptionName(), {kInset, y, lx::report::textWidthMm(bold, heading) + 0.3, kLine}, heading,
                         bold);
        for (const PhotoColumn& c : def.columnHeadings)
            detail->addLabel(nextCaptionName(), {c.x, y + kLine + 0.5 + c.line * kSmallLine, c.width, kSmallLine},
                             QString::fromUtf8(c.text), ReportFont::arial(8, true));
    }

    for (const PhotoSubBand& s : def.subBands) {
        // A null table name marks a band that only carries a heading. Sub-bands use the module's
        // tables for a sheet too, so their rows do not come from PhotoSheetValues.
        lx::Table* table = s.table ? dm_->table(QString::fromLatin1(s.table)) : nullptr;
        lx::report::Band* band = addSubDetail(s.height, table);
        if (s.heading) {
            // Placed from the bottom so that it stands close to the rows that follow: in the 10.3
            // mm band it starts at 4.8 mm, and the space above sets it off from the list before.
            const QString heading = QString::fromUtf8(s.heading);
            band->addLabel(nextCaptionName(),
                           {kInset, s.height - kLine - 0.5, lx::report::textWidthMm(bold, heading) + 0.3, kLine},
                           heading, bold);
        }
        const double lineBox = s.pointSize < 10 ? kSmallLine : kLine;
        for (const PhotoColumn& c : s.columns)
            band->addField(nextTextName(), {c.x, 0.5 + c.line * lineBox, c.width, lineBox}, table,
                           QString::fromLatin1(c.text), ReportFont::arial(s.pointSize));
    }
}

// Gives null for an unknown field, and for any field of a list, where labels_ is never filled.
lx::report::Label* PhotoReport::valueLabel(const QString& field) const { return labels_.value(field); }

void PhotoReport::loadThumbnail() {
    // One load for the photo about to be printed, kept as the file's bytes (a page decodes it only
    // when drawn); a missing or damaged file prints an empty box.
    const lx::data::CatalogState& st = dm_->state();
    lx::Table* foto = dm_->tbl_Foto;
    // The same picture item serves every photo, so without this a photo that has no thumbnail
    // would print the one before it.
    QRImage1->clear();
    if (st.FileReportOn == 1 && hasRecord(foto)) {
        const QString id = foto->fieldByName(QStringLiteral("FOTOAZ")).asString();
        const QString path = lx::data::ThumbnailFile(st.DataDir, st.CurrentAlbumId, id);
        if (!id.trimmed().isEmpty() && QFileInfo(path).isFile()) QRImage1->setPictureFile(path);
    }
}

// Walks the same cells in the same order as the constructor, so each name returned here has a
// label in the sheet of that view.
QStringList photoSheetFields(PhotoView view) {
    QStringList out;
    for (const PhotoCell& c : photoHeadRows() + photoView(view).rows) out << QString::fromLatin1(c.field);
    return out;
}

QString photoSheetMemoField(PhotoView view) { return QString::fromLatin1(photoView(view).memoField); }

// Copies the current photo into plain values that no longer depend on the table's position.
// Without a record the result stays empty, and a sheet filled from it shows blank labels.
PhotoSheetValues recordSheetValues(lx::data::TDataModule2& dm, PhotoView view) {
    PhotoSheetValues v;
    lx::Table* foto = dm.tbl_Foto;
    if (!hasRecord(foto)) return v;
    for (const QString& f : photoSheetFields(view)) {
        // These two fields of the Shooting view get fixed texts instead of whatever asString gives
        // for a boolean.
        if (f == QLatin1String("MAKRO") || f == QLatin1String("SOROZAT"))
            v.texts.insert(f, foto->fieldByName(f).asBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
        else
            v.texts.insert(f, foto->fieldByName(f).asString());
    }
    const QString memoField = photoSheetMemoField(view);
    if (!memoField.isEmpty()) {
        v.memo = lx::forms::memoLines(foto->fieldByName(memoField).asString());
    }
    if (photoView(view).picture) {
        const lx::data::CatalogState& st = dm.state();
        const QString id = foto->fieldByName(QStringLiteral("FOTOAZ")).asString();
        const QString path = lx::data::ThumbnailFile(st.DataDir, st.CurrentAlbumId, id);
        if (!id.trimmed().isEmpty() && QFileInfo(path).isFile()) {
            QImageReader reader(path);
            // Decoded at once, unlike in loadThumbnail, which hands over only the file. An
            // unreadable file gives a null image. FileReportOn plays no part here.
            v.picture = reader.read();
        }
    }
    return v;
}

namespace {
// The module is passed twice: as the source of the tables and as the QObject parent that owns the
// sheet. The constructor also stores the sheet in its global, where photoSheet finds it next time.
// A new PhotoView value needs a case both here and in photoSheet, as fillPhotoSheet relies on
// getting a sheet.
PhotoReport* makeSheet(lx::data::TDataModule2& dm, PhotoView view) {
    switch (view) {
    case PhotoView::General: return new TQuickReport124(&dm, &dm);
    case PhotoView::Hardware: return new TQuickReport125(&dm, &dm);
    case PhotoView::Editing: return new TQuickReport126(&dm, &dm);
    case PhotoView::Models: return new TQuickReport127(&dm, &dm);
    case PhotoView::FileData: return new TQuickReport128(&dm, &dm);
    case PhotoView::Shooting: return new TQuickReport129(&dm, &dm);
    }
    return nullptr;
}
}  // namespace

PhotoReport* photoSheet(PhotoView view) {
    switch (view) {
    case PhotoView::General: return QuickReport124;
    case PhotoView::Hardware: return QuickReport125;
    case PhotoView::Editing: return QuickReport126;
    case PhotoView::Models: return QuickReport127;
    case PhotoView::FileData: return QuickReport128;
    case PhotoView::Shooting: return QuickReport129;
    }
    return nullptr;
}

// dm counts only when the sheet has to be made; an existing one keeps the module it was built
// with. Every label is written, and a field absent from values gives an empty text, so nothing of
// the previous photo remains. The memo and picture tests are needed because some views have
// neither.
PhotoReport& fillPhotoSheet(lx::data::TDataModule2& dm, PhotoView view, const PhotoSheetValues& values) {
    PhotoReport* sheet = photoSheet(view);
    if (!sheet) sheet = makeSheet(dm, view);
    for (const QString& f : photoSheetFields(view))
        if (lx::report::Label* l = sheet->valueLabel(f)) l->setCaption(values.texts.value(f));
    if (sheet->memo) sheet->memo->setLines(values.memo);
    if (sheet->QRImage1) sheet->QRImage1->setPicture(values.picture);
    return *sheet;
}

// Differs from fillPhotoSheet in name only by its first letter. The sheet is not deleted here, so
// the next call for the same view can reuse it.
void FillPhotoSheet(lx::data::TDataModule2& dm, PhotoView view, const PhotoSheetValues& values, QWidget* parent) {
    fillPhotoSheet(dm, view, values).preview(parent);
}

// The constructor takes over the global even when an older instance holds it. The destructor
// compares first, so deleting that older instance leaves the newer one in place.
#define LX_PHOTO_REPORT(N, VIEW, SHEET)                                                                                \
    TQuickReport##N::TQuickReport##N(lx::data::TDataModule2* dm, QObject* parent)                                      \
        : PhotoReport(dm, PhotoView::VIEW, SHEET, parent) {                                                            \
        QuickReport##N = this;                                                                                         \
    }                                                                                                                  \
    TQuickReport##N::~TQuickReport##N() {                                                                              \
        if (QuickReport##N == this) QuickReport##N = nullptr;                                                          \
    }

// The numbers do not follow the order of the views: Shooting is third in makeViews but has 129 and
// 137. View and sheet flag have to agree with the names given there and with the cases in
// makeSheet and photoSheet.
LX_PHOTO_REPORT(124, General, true)
LX_PHOTO_REPORT(125, Hardware, true)
LX_PHOTO_REPORT(126, Editing, true)
LX_PHOTO_REPORT(127, Models, true)
LX_PHOTO_REPORT(128, FileData, true)
LX_PHOTO_REPORT(129, Shooting, true)
LX_PHOTO_REPORT(132, General, false)
LX_PHOTO_REPORT(133, Hardware, false)
LX_PHOTO_REPORT(134, Editing, false)
LX_PHOTO_REPORT(135, Models, false)
LX_PHOTO_REPORT(136, FileData, false)
LX_PHOTO_REPORT(137, Shooting, false)
#undef LX_PHOTO_REPORT

}  // namespace lx::reports
