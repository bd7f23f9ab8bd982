/*
 * Shows the album's photos in a grid of eight cells, each a thumbnail with four caption lines, and
 * lets the user move through it page by page. The constructor builds the cells once; every showing
 * recounts the photos, resets the page index and shows page 1. All paging then goes through
 * showPage, which gets record bookmarks from the page index, reads each record and its thumbnail
 * file, and sets the range text and the buttons. FormShow must reset the index before the first
 * page is asked for.
 */
#include "browse/gallery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

#include "common/ui/waitcursor.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/table.h"

using lx::forms::handle;
using lx::forms::makeButton;
using lx::forms::makeLabel;

namespace {

// In the order of the fields CIM, TIP, KDATTIME and KESZITETT that showPage reads. They are only
// the labels' first texts, since showPage replaces all of them, with empty text where a cell has
// no photo.
const char* const kTitles[] = {"Cím", "Típus", "Készítés dátuma", "Készítette"};

QToolButton* pageButton(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QString& text,
                        const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setArrowType(arrow);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lx::forms::setHint(b, hint);
    return b;
}

}  // namespace

namespace lx::browse {

// The label keeps its full text and only the returned copy is shortened, so the result follows the
// current width and font each time it is asked for.
QString CaptionLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Replaces QLabel's own painting altogether, so only the text is drawn. The alignment is mirrored
// for right-to-left layouts and a disabled label still gets its disabled look from the style.
void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

}  // namespace lx::browse

TForm138::TForm138(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm138, QStringLiteral("Fotók áttekintése - Galéria:")) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    SpeedButton1 = pageButton(this, QStringLiteral("SpeedButton1"), Qt::NoArrow, QStringLiteral("|◀"),
                              QStringLiteral("Első|Ugrás az első fotóra !"));
    SpeedButton2 = pageButton(this, QStringLiteral("SpeedButton2"), Qt::NoArrow, QStringLiteral("◀"),
                              QStringLiteral("Előző|Ugrás az előző fotóra !"));
    SpeedButton3 = pageButton(this, QStringLiteral("SpeedButton3"), Qt::NoArrow, QStringLiteral("▶"),
                              QStringLiteral("Következő|Ugrás a következő fotóra !"));
    SpeedButton4 = pageButton(this, QStringLiteral("SpeedButton4"), Qt::NoArrow, QStringLiteral("▶|"),
                              QStringLiteral("Utolsó|Ugrás az utolsó fotóra !"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) top->addWidget(b);
    top->addSpacing(20);
    auto* shown = new QVBoxLayout;
    shown->addWidget(makeLabel(this, QStringLiteral("Label33"), QStringLiteral("Megjelenítve")));
    Label34 = makeLabel(this, QStringLiteral("Label34"), {}, true);
    shown->addWidget(Label34);
    top->addLayout(shown);
    top->addSpacing(20);
    auto* total = new QVBoxLayout;
    total->addWidget(makeLabel(this, QStringLiteral("Label35"), QStringLiteral("Fotók száma összesen")));
    Label36 = makeLabel(this, QStringLiteral("Label36"), {}, true);
    total->addWidget(Label36);
    top->addLayout(total);
    top->addStretch();
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);
    top->addWidget(BitBtn1);
    layout->addLayout(top);

    auto* cells = new QGridLayout;
    // Cell k owns images[k], fitPopups[k] and captions[4k] to captions[4k + 3], and FormShow and
    // showPage rely on this append order. For k = 5 that is Image6 with Label21 to Label24, in the
    // second row and second column of the grid.
    for (int k = 0; k < lx::browse::GalleryPages::kSlots; ++k) {
        auto* cell = new QVBoxLayout;
        auto* image = new lx::picture::PictureHolder(this);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        image->setFixedSize(169, 169);
        images.append(image);
        fitPopups.append(new lx::picture::PictureFitPopup(image));
        fitPopups.last()->reset();  // centred, not stretched, until the user chooses otherwise
        cell->addWidget(image, 0, Qt::AlignHCenter);
        for (int j = 0; j < 4; ++j) {
            auto* l = new lx::browse::CaptionLabel(QString::fromUtf8(kTitles[j]), this);
            l->setObjectName(QStringLiteral("Label%1").arg(k * 4 + j + 1));
            l->setAlignment(Qt::AlignCenter);
            l->setFixedWidth(185);
            captions.append(l);
            cell->addWidget(l);
        }
        cells->addLayout(cell, k / 4, k % 4);
    }
    layout->addLayout(cells);
    layout->addStretch();

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    handle(SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    handle(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    fixSize();
}

TForm138::~TForm138() = default;

void TForm138::FormShow() {
    lx::WaitCursor wait;
    // The fit is taken from the checked items of each cell's popup at every showing, so what the
    // user chose earlier applies again.
    for (int k = 0; k < images.size(); ++k) {
        images[k]->clear();
        images[k]->setCenter(fitPopups[k]->centreItem()->isChecked());
        images[k]->setStretch(fitPopups[k]->stretchItem()->isChecked());
    }
    // The photos the table shows, counted from its tag; only the page shown is ever read.
    lx::Table* t = dataModule().tbl_Foto;
    // Stays 0 when the table is not active. The gallery then shows one empty page, "1 - 0", with
    // all four paging buttons disabled.
    qint64 count = 0;
    if (t->active()) {
        t->checkBrowseMode();
        count = t->recordCount();
        // The gallery leaves the photo table on its last record.
        if (count > 0) t->last();
    }
    // Drops the bookmarks kept from an earlier showing, which may not fit the table's present
    // filter or order. Without it showPage would page by the old count.
    pages_.reset(count);
    Label36->setText(QString::number(count));
    showPage(1);
}

// Fills all eight cells for page p, also those past the last photo, so nothing of the page before
// remains. With 20 photos, going from page 1 straight to page 3 fetches up to 16 records after the
// eighth; 12 come back, the first 8 are skipped and 4 are shown as "17 - 20".
void TForm138::showPage(int p) {
    page_ = p;
    const auto& st = dataModule().state();
    lx::Table* t = dataModule().tbl_Foto;
    QVector<lx::Bookmark> records;
    if (t->active())
        records = pages_.page(p, [t](lx::Bookmark after, qint64 max) {
            // Required by the call but not used here: the page index judges by the number of
            // bookmarks returned.
            bool atEnd = false;
            // The page index asks in 64 bits while the table takes an int, hence the clamp. The
            // last argument is true only when the fetch has to pass over pages whose start is not
            // yet known; a plain step to a known page asks for exactly eight.
            return t->fetchBookmarks(after, int(std::min<qint64>(max, INT_MAX)), &atEnd,
                                     max > lx::browse::GalleryPages::kSlots);
        });
    for (int k = 0; k < lx::browse::GalleryPages::kSlots; ++k) {
        images[k]->clear();
        QStringList texts;
        if (k < records.size())
            texts = t->readRecord(records[k], {QStringLiteral("FOTOAZ"), QStringLiteral("CIM"), QStringLiteral("TIP"),
                                               QStringLiteral("KDATTIME"), QStringLiteral("KESZITETT")});
        // An empty cell has an empty list, for which value() gives an empty string, so it needs no
        // branch of its own. A record with a blank identifier reads no thumbnail but still shows
        // its captions.
        const QString id = texts.value(0).trimmed();
        if (!id.isEmpty()) {
            // A thumbnail that is missing or does not decode leaves the cell's picture empty.
            QImageReader reader(lx::data::ThumbnailFile(st.DataDir, st.CurrentAlbumId, id));
            // Counted before decoding, so a missing or undecodable file counts too.
            ++thumbnailsRead_;
            images[k]->setPicture(reader.read());
        }
        // Item 0 of the record is the identifier, so the captions start at item 1.
        for (int j = 0; j < 4; ++j) captions[k * 4 + j]->setText(texts.value(j + 1));
    }
    Label34->setText(lx::browse::GalleryPages::rangeText(p, int(records.size())));
    const lx::browse::GalleryButtons b = pages_.buttons(p);
    SpeedButton1->setEnabled(b.first);
    SpeedButton2->setEnabled(b.prior);
    SpeedButton3->setEnabled(b.next);
    SpeedButton4->setEnabled(b.last);
}

void TForm138::SpeedButton1Click() { showPage(1); }
// The clamps here and in the next method keep the page within 1 to pageCount() even when they are
// called directly and not through a button, which is disabled at that end. On page 3 of 3, next
// shows page 3 again.
void TForm138::SpeedButton2Click() { showPage(std::max(1, page_ - 1)); }
void TForm138::SpeedButton3Click() { showPage(std::min(pages_.pageCount(), page_ + 1)); }
void TForm138::SpeedButton4Click() { showPage(pages_.pageCount()); }
