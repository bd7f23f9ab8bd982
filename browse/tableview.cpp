/*
 * Shows the photos of tbl_Foto as a wide read-only grid, with one smaller grid for each detail
 * table below it and the map and thumbnail at the bottom. The grids are bound to the data module's
 * sources, so they follow the shared cursor without code here. The handlers read the current
 * record through field() at the moment of the click. Column positions link the grid's column list,
 * its colours and the captions of the column chooser, so these three have to change together.
 */
#include "browse/tableview.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/maparea.h"
#include "browse/photolookups.h"
#include "browse/viewactions.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/columnchooser.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "platform/shell/launch.h"

using lx::forms::handle;
using lx::forms::makeButton;
using lx::forms::makeLabel;
using lx::forms::makeToolButton;

namespace lx::browse {

namespace {
// These two are fixed values and do not follow the palette, so the marked columns look alike under
// every desktop theme.
const QColor kInfoTip(0xFF, 0xFF, 0xE1);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
}  // namespace

// The order counts from 0 and is used elsewhere by number: in the colours set below and in
// photoGridItemCaptions(). A column put in at the front or in the middle shifts all later numbers,
// and both places must be adjusted; one added at the end disturbs neither.
QVector<lx::GridColumn> photoGridColumns() {
    struct C {
        const char* field;
        const char* title;
        int width;
        bool centred;
    };
    static const C cols[] = {
        {"CIM", "Cím", 365, false},
        {"TIP", "Típus", 155, false},
        {"TEMA", "Téma", 155, false},
        {"ESEMENY", "Esemény", 185, false},
        {"OSZTALYZ", "Osztályzat", 70, true},
        {"AR", "Ár", 70, true},
        {"NYOMTVA", "Nyomtatva", 70, true},
        {"KESZITETT", "Készítette", 190, false},
        {"KDATTIME", "Készítés dátuma", 125, true},
        {"TAROLDAT", "Tárolás dátuma", 95, true},
        {"ALTEA", "Egyéb általános adatok - A", 190, false},
        {"ALTEB", "Egyéb általános adatok - B", 190, false},
        {"KAMERA", "Kamera", 300, false},
        {"OPTIKA", "Optika", 300, false},
        {"HWEA", "Egyéb hardver adat - A", 190, false},
        {"HWEB", "Egyéb hardver adat - B", 190, false},
        {"FOKTAV", "Fókusz távolság", 125, false},
        {"ZARIDO", "Záridő", 125, false},
        {"REKESZ", "Rekesz", 125, false},
        {"EXPKOMP", "Exp. kompenzáció", 125, false},
        {"VAKUMOD", "Vakuzási mód", 125, false},
        {"FEGYENS", "Fehér egyensúly", 125, false},
        {"SZATUR", "Szaturáció", 125, false},
        {"KONTR", "Kontraszt", 125, false},
        {"ELESSEG", "Élesség", 125, false},
        {"SZINTER", "Színtér", 125, false},
        {"FOTOZMOD", "Fotózási mód", 125, false},
        {"FENYMMOD", "Fénymérési mód", 125, false},
        {"ISO", "ISO", 125, false},
        {"FOKUSZM", "Fókusz mód", 125, false},
        {"MAKRO", "Makró kép", 125, true},
        {"SOROZAT", "Sorozat kép", 125, true},
        {"ORIENTAC", "Orientáció", 125, true},
        {"SZELESS", "Szélesség", 125, true},
        {"MAGASS", "Magasság", 125, true},
        {"EXSZELESS", "EXIF szélesség", 125, true},
        {"EXMAGASS", "EXIF magasság", 125, true},
        {"FIEA", "Egyéb fotózási információk - A", 190, false},
        {"FIEB", "Egyéb fotózási információk - B", 190, false},
        {"GPSSZELR", "GPS Szélesség ref.", 125, false},
        {"GPSSZ", "GPS Szélesség", 250, false},
        {"GPSHR", "GPS hosszúság ref.", 125, false},
        {"GPSH", "GPS hosszúság", 250, false},
        {"GPSMR", "GPS Magasság ref.", 125, false},
        {"GPSM", "GPS Magasság", 250, false},
        {"GPSI", "GPS Info", 250, false},
        {"IPTCVAR", "IPTC település", 250, false},
        {"IPTCSUBL", "IPTC település rész", 280, false},
        {"IPTCALLAM", "IPTC állam / megye", 250, false},
        {"IPTCORSZ", "IPTC Ország", 250, false},
        {"IPTCORSZK", "IPTC O. kód", 100, true},
        {"SZPREA", "Szerkesztési műveletek egyéb - A", 250, false},
        {"SZPREB", "Szerkesztési műveletek egyéb - B", 250, false},
        {"MUGYNSEG", "Modell ügynökség", 250, false},
        {"MUEA", "Modellek és ügynökség egyéb - A", 250, false},
        {"MUEB", "Modellek és ügynökség egyéb - B", 250, false},
        {"EFNEV", "Fájl neve", 450, false},
        {"EFHELY", "Fájl helye - könyvtár", 450, false},
        {"FOTOAZ", "Fotó azonosítója", 120, true},
        {"EFDNEV", "Lemez / meghajtó név", 250, false},
        {"EFDT", "Lemez / meghajtó típusa", 200, true},
        {"EFMERET", "Fájl mérete", 100, true},
    };
    QVector<lx::GridColumn> out;
    for (const C& c : cols) {
        // Field names are ASCII, but the titles hold accented letters and are decoded as UTF-8.
        // The flag chooses between centring both ways and left-aligned, vertically centred text.
        lx::GridColumn g(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width,
                         c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // Set for each column in addition to the read-only grid, so a column remains locked even
        // if the grid itself were opened for editing.
        g.readOnly = true;
        out.append(g);
    }
    // The numbers are places in cols: 0 is CIM, 56 is EFNEV and 57 is EFHELY.
    out[0].color = out[56].color = out[57].color = kInfoTip;
    // Place 58 is FOTOAZ, the id from which the thumbnail's path is made.
    out[58].color = kMoneyGreen;
    return out;
}

// Pairs a column's place in photoGridColumns() with the text it has in the chooser's menu. Place
// 28, for instance, is the column titled "ISO", listed as "Érzékenység"; place 19 has its
// shortened title written out in full. Places without an entry here, such as 0, have no separate
// text.
QVector<QPair<int, QString>> photoGridItemCaptions() {
    return {{10, "Általános - EA"},
            {11, "Általános - EB"},
            {14, "Hardver - EA"},
            {15, "Hardver - EB"},
            {19, "Expozíció kompenzáció"},
            {28, "Érzékenység"},
            {30, "Makró"},
            {31, "Sorozat"},
            {37, "Fotózási inf. - EA"},
            {38, "Fotózási inf. - EB"},
            {41, "GPS Hosszúság ref."},
            {42, "GPS Hosszúság"},
            {46, "IPTC Település"},
            {47, "IPTC Település rész"},
            {48, "IPTC Állam"},
            {50, "IPTC Ország kód"},
            {51, "Szerkesztési műv. egyéb - A"},
            {52, "Szerkesztési műv. egyéb - B"},
            {54, "Modell és ügynöks. egyéb - A"},
            {55, "Modell és ügynöks. egyéb - B"},
            {57, "Fájl helye"},
            {59, "Lemez / Meghajtó név"},
            {60, "Lemez / Meghajtó típusa"}};
}

}  // namespace lx::browse

namespace {

// One detail grid: the name of its data source, the title of its group box and its columns.
struct Detail {
    const char* source;
    const char* caption;
    QVector<lx::GridColumn> columns;
};

// The order decides both the object name and the position of each grid, because the constructor
// derives them from the index. The list is made anew on each call, so the caller keeps its own
// copy while it reads from it.
QVector<Detail> detailTables() {
    return {
        {lx::names::dsr_Foto_kateg, "Kategóriák", {{"KAT", "Kategória", 250}}},
        {lx::names::dsr_Foto_kszo, "Kulcsszavak", {{"KSZO", "Kulcsszó", 250}}},
        {lx::names::dsr_Foto_hvilleszk,
         "Használt világítási eszközök",
         {{"NEV", "Eszköz neve", 200},
          {"EA", "Egyéb - A", 120},
          {"EB", "Egyéb - B", 120},
          {"EC", "Egyéb - C", 120},
          {"ED", "Egyéb - D", 120}}},
        {lx::names::dsr_Foto_szuro, "Használt szűrő", {{"SZURO", "Használt szűrő", 250}}},
        {lx::names::dsr_Foto_hatter, "Használt háttér", {{"HATTER", "Használt háttér", 250}}},
        {lx::names::dsr_Foto_eexifiptc,
         "Egyéb EXIF és IPTC adatok",
         {{"AZON", "Azonosító", 200}, {"ERTEK", "Érték", 250}}},
        {lx::names::dsr_Foto_szerkmuv,
         "Szerkesztő program és műveletek",
         {{"PRG", "Szerkesztő program", 200}, {"MUV", "Szerkesztési művelet", 250}}},
        {lx::names::dsr_Foto_modell, "Modellek", {{"MODELL", "Modell", 200}, {"EGYEB", "Egyéb", 250}}},
    };
}

}  // namespace

TForm130::TForm130(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm130, QStringLiteral("Fotó adatok áttekintése - Táblázatos:")) {
    auto* outer = new QVBoxLayout(this);
    // The margins are removed so that the scroll area reaches the edges of the window.
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    // The content takes the width of the scroll area, and together with the hidden horizontal bar
    // this leaves only vertical scrolling for the window. The wide photo grid has to scroll
    // sideways within itself.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);

    // Top panel.
    const lx::browse::PhotoViewTopPanel panel =
        lx::browse::makePhotoViewTopPanel(content, data, QStringLiteral("Label9"), QStringLiteral("Label10"),
                                          [this] { mapArea->clear(dataModule().state().DataDir); });
    // The members are pointers to the controls that the shared panel has made, so the handlers
    // further down can be connected as if they had been made here.
    DBNavigator8 = panel.DBNavigator8;
    SpeedButton1 = panel.SpeedButton1;
    SpeedButton3 = panel.SpeedButton3;
    SpeedButton2 = panel.SpeedButton2;
    Label9 = panel.countCaption;
    Label10 = panel.count;
    BitBtn1 = panel.BitBtn1;
    layout->addLayout(panel.layout);

    // The photo grid with its column chooser.
    auto* photos = new QGroupBox(QStringLiteral("Fotó adatok"), content);
    (new QVBoxLayout(photos))->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new lx::DBGrid(photos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The columns are set before the chooser is made, because its items are built from this grid.
    DBGrid1->setColumns(lx::browse::photoGridColumns());
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(data.dsr_Foto);
    DBGrid1->setMinimumHeight(240);
    photos->layout()->addWidget(DBGrid1);
    PopupMenu2 = new lx::forms::ColumnChooser(
        DBGrid1, lx::forms::ColumnChooser::itemPerColumn(DBGrid1, lx::browse::photoGridItemCaptions()),
        QStringLiteral("PopupMenu2"));
    layout->addWidget(photos);

    // The detail grids, two to a row.
    auto* details = new QGridLayout;
    const QVector<Detail> tables = detailTables();
    // With eight tables the grids fill four rows of two. For i = 3 the grid is named "DBGrid5" and
    // goes to row 1, column 1.
    for (int i = 0; i < tables.size(); ++i) {
        auto* box = new QGroupBox(QString::fromUtf8(tables[i].caption), content);
        (new QVBoxLayout(box))->setContentsMargins(4, 4, 4, 4);
        auto* grid = new lx::DBGrid(box);
        // Numbering starts at 2 because DBGrid1 is the photo grid.
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 2));
        grid->setColumns(tables[i].columns);
        grid->setReadOnly(true);
        // The source is looked up by name in the data module, so the text in the row must match
        // the name under which it is known there.
        grid->setDataSource(data.dataSource(QString::fromLatin1(tables[i].source)));
        // A fixed height keeps the rows even; longer lists scroll inside their own grid.
        grid->setFixedHeight(120);
        box->layout()->addWidget(grid);
        details->addWidget(box, i / 2, i % 2);
        // Kept so that the lighting grid can be picked out below, once all of them exist.
        detailGrids.append(grid);
    }
    layout->addLayout(details);

    // Map area and thumbnail.
    auto* bottom = new QHBoxLayout;
    // The callback given to the top panel above reads this member, so it may run only from here
    // on.
    mapArea = new lx::browse::MapArea(content);
    bottom->addWidget(mapArea);
    auto* thumbBox = new QGroupBox(QStringLiteral("Nézőkép"), content);
    auto* thumb = new QVBoxLayout(thumbBox);
    Image1 = new lx::picture::PictureHolder(thumbBox);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The fixed square keeps the layout from moving when pictures of different sizes are loaded.
    Image1->setFixedSize(170, 170);
    PopupMenu1 = new lx::picture::PictureFitPopup(Image1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Label83 = makeLabel(thumbBox, QStringLiteral("Label83"), QStringLiteral("Nézőkép nem található vagy hibás !!!"));
    Label83->setStyleSheet(QStringLiteral("color: red;"));
    // Stays hidden until showThumbnail has a result to report.
    Label83->hide();
    Button1 = makeButton(thumbBox, QStringLiteral("Button1"), QStringLiteral("Nagyobb Kép Megjelenítése"));
    Button2 = makeButton(thumbBox, QStringLiteral("Button2"), QStringLiteral("Eredeti Kép Behívása"));
    thumb->addWidget(Image1, 0, Qt::AlignHCenter);
    thumb->addWidget(Label83);
    thumb->addWidget(Button1);
    thumb->addWidget(Button2);
    bottom->addWidget(thumbBox);
    bottom->addStretch();
    layout->addLayout(bottom);

    // Only a starting size: unlike the dialogs with a fixed size, this window can be resized to
    // show more of the grid.
    resize(1000, 720);

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    handle(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    handle(mapArea, &lx::browse::MapArea::linkClicked, [this] { Label20Click(); });
    // The lighting grid is recognised by its data source and not by its place, so reordering
    // detailTables() does not move the double click to another grid. The other detail grids get no
    // double-click handler here.
    for (lx::DBGrid* grid : detailGrids)
        if (grid->dataSource() == data.dataSource(lx::names::dsr_Foto_hvilleszk))
            handle(grid, &lx::DBGrid::dblClicked, [this] { lx::browse::FindLightingDevice(dataModule()); });
    // The signal names the window it concerns, and a picture for another view is ignored;
    // otherwise two views open at once would overwrite each other's thumbnails.
    connect(&data, &lx::data::TDataModule2::thumbnailChanged, this,
            lx::forms::guarded(this, [this](const QString& w, const QImage& picture) {
                if (w == objectName()) showThumbnail(picture);
            }));
    // The same check by name applies to the record count.
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this,
            lx::forms::guarded(this, [this](const QString& w, qint64 n) {
                if (w == objectName()) Label10->setText(QString::number(n));
            }));
    // The function returns the table when asked, so the label's count comes from the data module's
    // table at that time.
    followRecordCount(Label10, [this]() -> lx::Table& { return *dataModule().tbl_Foto; });
}

TForm130::~TForm130() = default;

// Reads the table's current record on each call and keeps nothing, so the result changes as the
// cursor moves. The name is an ASCII field name and must exist in tbl_Foto.
QString TForm130::field(const char* name) const {
    return dataModule().tbl_Foto->fieldByName(QString::fromLatin1(name)).asString();
}

// Image and notice are set together: a null image empties the holder and shows the notice, a
// loaded one hides it.
void TForm130::showThumbnail(const QImage& picture) {
    Image1->setPicture(picture);
    Label83->setVisible(picture.isNull());
}

// Brings count, picture and map into line with the current record on each showing, since the
// cursor may have moved while the window was closed.
void TForm130::FormShow() {
    auto& st = dataModule().state();
    lx::Table* t = dataModule().tbl_Foto;
    Label10->setText(QString::number(t->recordCount()));
    // Each showing starts centred and unstretched, whatever fit the holder had before.
    Image1->setCenter(true);
    Image1->setStretch(false);
    QImage picture;
    // A closed or empty table has no record from which to take the id, so field() is not called
    // and the picture stays null.
    if (t->active() && !t->isEmpty()) {
        const QString path = lx::data::ThumbnailFile(st.DataDir, st.CurrentAlbumId, field("FOTOAZ"));
        // The path is used only with an id that is not blank and when it leads to a regular file.
        // A file that load cannot decode leaves the image null, which gives the same notice as a
        // missing file.
        if (!field("FOTOAZ").trimmed().isEmpty() && QFileInfo(path).isFile()) picture.load(path);
    }
    showThumbnail(picture);
    mapArea->reset(st.DataDir);
}

// The counterpart of the reset in FormShow: the map area is cleared with the same data folder with
// which it was set up.
void TForm130::FormClose() { mapArea->clear(dataModule().state().DataDir); }

void TForm130::SpeedButton1Click() { lx::browse::openGeneralFilter(dataModule()); }

void TForm130::SpeedButton3Click() { lx::browse::openDetailFilter(); }

// This view has no page on screen that could name the sheet, so it goes through the print dialog
// and passes no values of its own.
void TForm130::SpeedButton2Click() { lx::browse::openPrintDialog(); }

// Only the message is this view's own; the search for the picture and its display are shared with
// the other photo views.
void TForm130::Button1Click() {
    lx::browse::showStoredPhoto(dataModule(), QStringLiteral("A fotó fájl nem található !!!"));
}

// Both parts of the path come from the current record, folder first and then file name. The call
// takes two texts, so a swap would go unnoticed by the compiler.
void TForm130::Button2Click() { lx::browse::openSourceFile(field("EFHELY"), field("EFNEV")); }

// Latitude, its reference, longitude, its reference and the place name are handed over by
// position, in the order in which TForm122 passes them. All five are read from the same record,
// because nothing moves the cursor between the calls.
void TForm130::Label20Click() {
    mapArea->showMap({field("GPSSZ"), field("GPSSZELR"), field("GPSH"), field("GPSHR"), field("IPTCVAR")},
                     dataModule().state().DataDir);
}
