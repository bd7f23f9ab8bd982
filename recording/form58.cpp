/*
 * Shows the album's current photo on its pages and deletes it after a confirmation. The
 * constructor builds the widgets and binds them to the shared photo table, so navigation and edits
 * reach the window through dsr_Foto. Each show sets the count, the first page and the delete
 * button from the table's present state. A confirmed deletion is left to PhotoChange, after which
 * the window reads the table again.
 */
#include "recording/form58.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/photopages.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "recording/currentthumbnail.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using lx::forms::handle;

using lx::S;

TForm58::TForm58(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm58, S("Fotó adatok törlése:")), change_(data) {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    DBNavigator1 = new lx::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(data.dsr_Foto);
    DBNavigator1->setVisibleButtons(
        {lx::NavButton::First, lx::NavButton::Prior, lx::NavButton::Next, lx::NavButton::Last});
    auto* countBox = new QVBoxLayout;
    countBox->addWidget(new QLabel(S("Az albumban tárolt fotók száma"), this));
    Label2 = lx::forms::makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    countBox->addWidget(Label2);
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Törlés"),
                                    S("Törlés|Fotó adatok törlése az albumból !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), lx::forms::kCloseHint);
    top->addWidget(DBNavigator1);
    top->addLayout(countBox);
    top->addStretch(1);
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn1);
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pages_ = new lx::forms::PhotoPageSet(PageControl1, data, QString(), data.dsr_Foto, true);
    root->addWidget(PageControl1, 1);

    const lx::forms::PhotoThumbnail thumbnail = lx::forms::addPhotoThumbnail(*pages_, true);
    Image1 = thumbnail.Image1;
    PopupMenu1 = thumbnail.PopupMenu1;
    Label83 = thumbnail.Label83;

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    lx::recording::followCurrentThumbnail(this, thumbnail, data);
    // The delete button follows the data source, so moving with the navigator or emptying the
    // table needs no call of its own to updateState.
    connect(data.dsr_Foto, &lx::DataSource::dataChange, this, lx::forms::guarded(this, [this] { updateState(); }));
    data.registerWindow(lx::names::TForm58, this);
    followRecordCount(Label2, [this]() -> lx::Table& { return *data_.tbl_Foto; });
    resize(937, 660);
}

TForm58::~TForm58() = default;

void TForm58::FormShow() {
    lx::Table& foto = *data_.tbl_Foto;
    // A closed table is shown as 0 photos and is not asked for its record count.
    Label2->setText(QString::number(foto.active() ? foto.recordCount() : 0));
    PageControl1->setCurrentIndex(0);
    PopupMenu1->reset();
    updateState();
    // Showing the window does not move the cursor, so the after-scroll handler is called by hand
    // for the photo already current. It comes last, when the page and the popup menu are reset.
    if (foto.active()) data_.tbl_FotoAfterScroll(foto);
}

void TForm58::updateState() {
    // Nothing can be deleted while the table shows no photo.
    lx::Table& foto = *data_.tbl_Foto;
    BitBtn2->setEnabled(foto.active() && !foto.isEmpty());
}

void TForm58::BitBtn2Click() {
    lx::Table& foto = *data_.tbl_Foto;
    // The method is public and can be called without the button, so it repeats the test that
    // updateState makes.
    if (!foto.active() || foto.isEmpty()) return;
    if (lx::MessageService::show(
            lx::MsgKind::Warning, S("Figyelem:"),
            S("Biztosan törli a fotó adatait az albumból (visszaállítás esetén a nézőkép elveszik) ?"),
            lx::MsgButtons::YesNo)
        != lx::MsgAnswer::Yes)
        return;
    // The result is not needed here: the count is read from the table again, so it is right both
    // when the photo went and when deleteCurrentPhoto refused and returned false.
    change_.deleteCurrentPhoto();
    Label2->setText(QString::number(foto.recordCount()));
    updateState();
    data_.tbl_FotoAfterScroll(foto);
}
