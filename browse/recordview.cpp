/*
 * Shows the current photo on read-only pages that follow the shared cursor of tbl_Foto. The page
 * set supplies both the entries and their texts: look-ups, map, source file and printing take
 * their values from it through shown() or values(). The thumbnail, the record count and the map
 * are set up on each showing, and the first two are also updated by signals of the data module.
 * Closing clears the map area.
 */
#include "browse/recordview.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/maparea.h"
#include "browse/photolookups.h"
#include "browse/viewactions.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/photopages.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "reports/photoreports.h"

using lx::forms::handle;
using lx::forms::makeButton;
using lx::forms::makeLabel;

namespace {
// The print button: the sheet of the page on screen, with the texts the view shows, "True" or
// "False" from the two check boxes, the lines of the page's description and the picture that Image1
// shows (none when it is empty).
void printShownPage(TForm122& view) {
    // The tab index is cast straight to the sheet, so the tabs must stand in the order of the
    // PhotoView values: the third tab, index 2, prints PhotoView(2).
    const auto sheet = lx::reports::PhotoView(view.PageControl1->currentIndex());
    const QMap<QString, QString> shown = view.pages().values();
    lx::reports::PhotoSheetValues values;
    // A field that the pages do not show yields an empty text, so each field of the sheet still
    // gets an entry.
    for (const QString& field : lx::reports::photoSheetFields(sheet)) values.texts.insert(field, shown.value(field));
    // The two fields are rewritten only when the sheet has them, so no extra entry is added to the
    // others. "T" becomes "True"; everything else, an empty text included, becomes "False".
    for (const QString& field : {QStringLiteral("MAKRO"), QStringLiteral("SOROZAT")})
        if (values.texts.contains(field))
            values.texts[field] =
                shown.value(field) == QLatin1String("T") ? QStringLiteral("True") : QStringLiteral("False");
    const QString memo = lx::reports::photoSheetMemoField(sheet);
    // An empty field name means that the sheet has no description, and values.memo then stays as
    // constructed.
    if (!memo.isEmpty()) values.memo = lx::forms::memoLines(shown.value(memo));
    values.picture = view.Image1->picture();
    lx::reports::FillPhotoSheet(view.dataModule(), sheet, values, &view);
}
}  // namespace

TForm122::TForm122(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm122, QStringLiteral("Fotó adatok áttekintése:")) {
    auto* root = new QVBoxLayout(this);
    // The callback uses mapArea, which is still null here and is set further down. It reads the
    // member when it runs, so it must not be called before the constructor has got that far.
    const lx::browse::PhotoViewTopPanel panel =
        lx::browse::makePhotoViewTopPanel(this, data, QStringLiteral("Label1"), QStringLiteral("Label2"),
                                          [this] { mapArea->clear(dataModule().state().DataDir); });
    DBNavigator8 = panel.DBNavigator8;
    SpeedButton1 = panel.SpeedButton1;
    SpeedButton3 = panel.SpeedButton3;
    SpeedButton2 = panel.SpeedButton2;
    Label1 = panel.countCaption;
    Label2 = panel.count;
    BitBtn1 = panel.BitBtn1;
    root->addLayout(panel.layout);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Bound to the shared photo cursor, read-only: the grids scroll and their navigators move, nothing
    // can be changed.
    pages_ = new lx::forms::PhotoPageSet(PageControl1, data, QString(), data.dsr_Foto, true);
    root->addWidget(PageControl1, 1);
    connectLookups();

    // The thumbnail, its notice, the two picture buttons and the map on the page "Fájl adatok".
    const lx::forms::PhotoThumbnail thumbnail = lx::forms::addPhotoThumbnail(*pages_, false);
    Image1 = thumbnail.Image1;
    PopupMenu1 = thumbnail.PopupMenu1;
    PopupMenu1->reset();  // centred, not stretched
    // The picture and map controls are made as children of the last page, so they show and hide
    // with its tab. A page added behind it in the page set would draw them along.
    QWidget* filePage = pages_->pages().last();
    auto* extra = new QHBoxLayout;
    auto* pictureColumn = new QVBoxLayout;
    Label83 = makeLabel(filePage, QStringLiteral("Label83"), QStringLiteral("Nézőkép nem található vagy hibás !!!"));
    Label83->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden until showThumbnail decides, so the notice does not appear before a picture has been
    // looked for.
    Label83->hide();
    BitBtn2 = makeButton(filePage, QStringLiteral("BitBtn2"), QStringLiteral("Nagyobb Kép Megjelenítése"),
                         QStringLiteral("Nagyobb Kép Megjelenítése|Közepes nézőkép megjelenítése !"));
    BitBtn3 =
        makeButton(filePage, QStringLiteral("BitBtn3"), QStringLiteral("Eredeti Kép Behívása"),
                   QStringLiteral("Eredeti Kép Behívása|Eredeti fotó fájl behívása az alapértelmezett programba !"));
    pictureColumn->addWidget(Label83);
    pictureColumn->addWidget(BitBtn2);
    pictureColumn->addWidget(BitBtn3);
    pictureColumn->addStretch();
    extra->addLayout(pictureColumn);
    mapArea = new lx::browse::MapArea(filePage);
    extra->addWidget(mapArea);
    extra->addStretch();
    // In a grid layout the extra row goes below the existing rows and spans all columns: with 9
    // rows and 4 columns it lands in row 9, columns 0 to 3. Any other layout just gets it
    // appended.
    if (auto* grid = qobject_cast<QGridLayout*>(filePage->layout()))
        grid->addLayout(extra, grid->rowCount(), 0, 1, grid->columnCount());
    else if (filePage->layout())
        filePage->layout()->addItem(extra);

    handle(SpeedButton1, &QToolButton::clicked, [this] { lx::browse::openGeneralFilter(dataModule()); });
    handle(SpeedButton3, &QToolButton::clicked, [] { lx::browse::openDetailFilter(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { printShownPage(*this); });
    handle(BitBtn2, &QPushButton::clicked,
           [this] { lx::browse::showStoredPhoto(dataModule(), QStringLiteral("A nézőkép nem található !!!")); });
    // The folder and the file name are read at the click, so they belong to the photo then on
    // screen.
    handle(BitBtn3, &QPushButton::clicked, [this] { lx::browse::openSourceFile(shown("EFHELY"), shown("EFNEV")); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    handle(mapArea, &lx::browse::MapArea::linkClicked, [this] { Label20Click(); });
    // The signal carries the name of the window it is meant for. Comparing it with objectName()
    // keeps this view from taking over a picture announced for another window.
    connect(&data, &lx::data::TDataModule2::thumbnailChanged, this,
            lx::forms::guarded(this, [this](const QString& w, const QImage& picture) {
                if (w == objectName()) showThumbnail(picture);
            }));
    // Filtered by window name in the same way, so a count meant for another view does not
    // overwrite this one.
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this,
            lx::forms::guarded(this, [this](const QString& w, qint64 n) {
                if (w == objectName()) Label2->setText(QString::number(n));
            }));
    // The table is handed over as a function and not as a reference, so it is looked up in the
    // data module each time it is needed.
    followRecordCount(Label2, [this]() -> lx::Table& { return *dataModule().tbl_Foto; });
    // Fixed single border, 937 x 640 at the least, so that every page's tab shows.
    setMinimumSize(937, 640);
    fixSize();
}

TForm122::~TForm122() = default;

// Runs after the page set has been built, because it finds the entries by name in it. Each handler
// reads its key at the click, not here, so one connection serves whichever photo is current later.
void TForm122::connectLookups() {
    // A click on the event, camera or lens shows its record; the entries stay read-only.
    struct Entry {
        const char* name;
        const char* field;
        lx::browse::LookupKind kind;
    };
    static const Entry entries[] = {{"DBLookupComboBox3", "ESEMENY", lx::browse::LookupKind::Event},
                                    {"DBLookupComboBox10", "KAMERA", lx::browse::LookupKind::Camera},
                                    {"DBLookupComboBox11", "OPTIKA", lx::browse::LookupKind::Optics}};
    for (const Entry& e : entries) {
        auto* box = qobject_cast<lx::DBLookupComboBox*>(pages_->entry(QString::fromLatin1(e.name)));
        // A missing entry, or one that is not a look-up box, is left out, and the remaining ones
        // are still connected.
        if (!box) continue;
        // Read-only stops changes, yet the box has to stay enabled: Qt gives no mouse clicks to a
        // disabled widget, and the look-up would never start.
        box->setReadOnly(true);
        box->setEnabled(true);
        const QString field = QString::fromLatin1(e.field);
        const lx::browse::LookupKind kind = e.kind;
        lx::browse::onLookupClick(box,
                                  [this, field, kind] { lx::browse::runLookup(dataModule(), kind, shown(field)); });
    }
    // The lighting rows: only the grid is shown, and a double-click looks the device up.
    for (lx::forms::DetailRowEditor* editor : pages_->editors()) {
        if (editor->kind() != lx::forms::DetailKind::Lighting) continue;
        // Column 1 of the editor's layout gets no stretch, so it claims no share of the spare
        // width.
        if (auto* grid = qobject_cast<QGridLayout*>(editor->layout())) grid->setColumnStretch(1, 0);
        handle(editor->grid, &lx::DBGrid::dblClicked, [this] { lx::browse::FindLightingDevice(dataModule()); });
    }
}

// Returns the text as the pages hold it, or an empty text for a field they do not have.
QString TForm122::shown(const QString& field) const { return pages_->values().value(field); }

// A null image stands for no picture: it empties the holder and brings up the notice. The showing
// of the window and the data module's signal both come through here, so the picture and the notice
// cannot disagree.
void TForm122::showThumbnail(const QImage& picture) {
    Image1->setPicture(picture);
    Label83->setVisible(picture.isNull());
}

void TForm122::FormShow() {
    auto& st = dataModule().state();
    lx::Table* t = dataModule().tbl_Foto;
    Label2->setText(QString::number(t->recordCount()));
    QImage picture;
    // The record is read only when the table is open and has one; otherwise picture stays null and
    // the notice appears.
    if (t->active() && !t->isEmpty()) {
        const QString id = t->fieldByName(QStringLiteral("FOTOAZ")).asString();
        const QString path = lx::data::ThumbnailFile(st.DataDir, st.CurrentAlbumId, id);
        // A blank id is refused before the path is used, and isFile() also turns away a folder of
        // that name. When the file cannot be decoded, load leaves the image null, so a damaged
        // thumbnail ends like a missing one.
        if (!id.trimmed().isEmpty() && QFileInfo(path).isFile()) picture.load(path);
    }
    showThumbnail(picture);
    mapArea->reset(st.DataDir);
}

void TForm122::FormClose() { mapArea->clear(dataModule().state().DataDir); }

void TForm122::Label20Click() {
    // The values are passed by position: latitude with its reference, longitude with its
    // reference, then the place name. Swapping two of them would compile and show the wrong spot.
    mapArea->showMap({shown("GPSSZ"), shown("GPSSZELR"), shown("GPSH"), shown("GPSHR"), shown("IPTCVAR")},
                     dataModule().state().DataDir);
}
