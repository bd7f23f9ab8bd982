/*
 * Sets one folder on all photos in the current view of the photo table. BitBtn3Click brings the
 * window to its starting state and also serves as the show handler. BitBtn4Click opens the filter
 * window, which can narrow the view, and reads the count again. BitBtn2Click checks the typed or
 * chosen folder and passes it to setFolderOnView, which reports back to the progress bar after
 * each record.
 */
#include "recording/form59.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "recording/folderchooser.h"
#include "recording/photochange.h"
#include "recording/photorecorder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using lx::forms::handle;

using lx::S;

TForm59::TForm59(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm59, S("Fotó fájlok helyének csop. módosítása:")) {
    auto* root = new QVBoxLayout(this);
    auto* facts = new QFormLayout;
    Label4 = lx::forms::makeLabel(this, QStringLiteral("Label4"), QStringLiteral("0"), true);
    Label5 = lx::forms::makeLabel(this, QStringLiteral("Label5"), QString(), true);
    Label6 = lx::forms::makeLabel(this, QStringLiteral("Label6"), QStringLiteral("0"), true);
    facts->addRow(S("Albumba felvett fotók száma:"), Label4);
    facts->addRow(S("Szűrés:"), Label5);
    facts->addRow(S("A módosítás kiterjed ennyi fájlra:"), Label6);
    root->addLayout(facts);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    root->addWidget(ProgressBar1);
    root->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label1"), S("Fájl helye - könyvtár:")));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(254);
    root->addWidget(Edit1);
    // The chooser works on Edit1, and BitBtn2Click reads the folder from Edit1 alone, so a typed
    // and a chosen folder take the same way.
    Chooser = new lx::recording::FolderChooser(Edit1, this);
    root->addWidget(Chooser, 1);
    BitBtn4 = lx::forms::makeButton(this, QStringLiteral("BitBtn4"), S("Szűrés"), S("Szűrés|Fotók szűrése !"));
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Beállít"), S("Beállít|Új érték beállítása !"));
    BitBtn3 = lx::forms::makeButton(this, QStringLiteral("BitBtn3"), S("Elvet"), S("Elvet|Alapállapot !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), lx::forms::kCloseHint);
    root->addLayout(lx::forms::buttonRow({BitBtn4, BitBtn2, BitBtn3, BitBtn1}));
    handle(BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    resize(560, 560);
}

void TForm59::FormShow() { BitBtn3Click(); }

// Counts the album with and without its filter. With 500 photos of which 120 pass the filter,
// Label4 shows 500, Label5 "Bekapcsolva" and Label6 120.
void TForm59::BitBtn3Click() {
    lx::Table& foto = *data_.tbl_Foto;
    const bool filtered = foto.filtered();
    qint64 all = 0;
    if (foto.active()) {
        // The full count needs the filter off for a moment. It must be put back before Label6 is
        // read, or that label would show the whole album instead of the view.
        foto.setFiltered(false);
        all = foto.recordCount();
        foto.setFiltered(filtered);
    }
    Label4->setText(QString::number(all));
    Label5->setText(filtered ? S("Bekapcsolva") : S("Kikapcsolva"));
    Label6->setText(QString::number(foto.active() ? foto.recordCount() : 0));
    ProgressBar1->setValue(0);
    Chooser->moveTo(QStringLiteral("/"));
}

void TForm59::BitBtn4Click() {
    // The two filters exclude each other: while the one on other data is on, the filter window is
    // not opened.
    if (data_.state().OtherFilterOn == 1) {
        lx::msg::warning(
            S("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"));
        return;
    }
    // Either an identifier or a name is enough to count as a chosen album; the warning comes only
    // when both are blank.
    if (!data_.state().CurrentAlbumId.trimmed().isEmpty() || !data_.state().CurrentAlbumName.trimmed().isEmpty())
        lx::forms::WindowRegistry::instance().exec(lx::names::TForm140);
    else
        lx::msg::warning(S("Nincs kiválasztva a használni kívánt album !!!"));
    Label6->setText(QString::number(data_.tbl_Foto->active() ? data_.tbl_Foto->recordCount() : 0));
}

// Returns 0 with a warning, before any record is touched, when there is no photo or the folder
// cannot be stored.
int TForm59::BitBtn2Click() {
    lx::Table& foto = *data_.tbl_Foto;
    if (!foto.active() || foto.isEmpty()) {
        lx::msg::warning(S("Nincs módosítható fotó adatrekord !!!"));
        return 0;
    }
    const QString folder = Edit1->text().trimmed();
    if (!lx::recording::storablePath(folder)) {
        lx::msg::warning(lx::recording::unstorablePathText(folder));
        return 0;
    }
    int n = 0;
    {
        // The inner block ends the wait cursor before the closing message is shown.
        lx::WaitCursor busy;
        n = lx::recording::setFolderOnView(data_, folder, [this](int done, int total) {
            // The total is known only inside setFolderOnView, so the range is set from the
            // callback, ahead of the value.
            lx::forms::setProgressRange(ProgressBar1, total);
            ProgressBar1->setValue(done);
        });
    }
    lx::msg::info(S("A fájl helye módosítás megtörtént ") + QString::number(n) + S(" adatrekordra !"));
    return n;
}
