/*
 * Sets a new folder for the current photo's file in the album record. showFolder puts a folder
 * into both the entry and the chooser, BitBtn2Click checks and stores the entry's text, and
 * BitBtn3Click goes back to oldFolder_, which FormShow reads from the record and each successful
 * store moves on.
 */
#include "recording/form57.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"
#include "recording/folderchooser.h"
#include "recording/photochange.h"
#include "recording/photorecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using lx::forms::handle;

using lx::S;

TForm57::TForm57(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm57, S("Fotó fájl helyének módosítása:")) {
    auto* root = new QVBoxLayout(this);
    root->addWidget(lx::forms::makeLabel(this, QStringLiteral("Label1"), S("Fájl helye - könyvtár:")));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(254);
    root->addWidget(Edit1);
    Chooser = new lx::recording::FolderChooser(Edit1, this);
    root->addWidget(Chooser, 1);
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Beállít"), S("Beállít|Új érték beállítása !"));
    BitBtn3 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn3"), S("Elvet"), S("Elvet|Eredeti érték visszaállítása !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), lx::forms::kCloseHint);
    root->addLayout(lx::forms::buttonRow({BitBtn2, BitBtn3, BitBtn1}));
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    resize(560, 460);
}

void TForm57::showFolder(const QString& folder) {
    Edit1->setText(folder);
    if (Chooser->moveTo(folder)) return;
    // The chooser falls back to the root when it cannot move to the folder, so it still has a
    // place to start from.
    Chooser->moveTo(QStringLiteral("/"));
    lx::msg::warning(S("A megadott könyvtár nem található !!!"));
}

void TForm57::FormShow() {
    oldFolder_ = data_.tbl_Foto->fieldByName(QStringLiteral("EFHELY")).asString();
    showFolder(oldFolder_);
}

void TForm57::BitBtn3Click() { showFolder(oldFolder_); }

void TForm57::BitBtn2Click() {
    const QString folder = Edit1->text().trimmed();
    const QString name = data_.tbl_Foto->fieldByName(QStringLiteral("EFNEV")).asString();
    const QString file = QDir(folder).filePath(name);
    // The storable check comes first and is final; a missing file only leads to a question, which
    // the user may override. With folder /a/b and name c.jpg the file looked for is /a/b/c.jpg.
    if (!lx::recording::storablePath(folder)) {
        lx::msg::warning(lx::recording::unstorablePathText(file));
        return;
    }
    if (!QFileInfo::exists(file)) {
        const QString question = S("A fájl - ") + Edit1->text() + QLatin1Char('/') + name
                                 + S(" - nem található !!!    Biztosan tároljuk a Fájl helye - könyvtár mezőt ?");
        if (!lx::msg::askWarning(question)) return;
    }
    lx::recording::setPhotoFolder(data_, folder);
    // Reached only after the store went through; from here on BitBtn3 restores the new folder, not
    // the one the window opened with.
    oldFolder_ = folder;
}
