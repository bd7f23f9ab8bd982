/*
 * Links four radio buttons with the index tags of the photo table. One list gives the captions and
 * the tags, and the buttons are made from it in a loop, so a place in that list is also a place in
 * buttons_. Showing the window goes from the table's tag to a button; the set button goes from the
 * checked button back to a tag.
 */
#include "browse/sortorder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "platform/dataset/table.h"

namespace lx::browse {

// Built once and kept for the whole run, so references to it stay valid. A change of order here
// moves the captions, the tags and the buttons together.
const QList<SortChoice>& sortChoices() {
    static const QList<SortChoice> choices = {
        {QStringLiteral("Cím"), QStringLiteral("CIM")},
        {QStringLiteral("Esemény"), QStringLiteral("ESEMENY")},
        {QStringLiteral("Téma"), QStringLiteral("TEMA")},
        {QStringLiteral("Típus"), QStringLiteral("TIP")},
    };
    return choices;
}

int sortChoiceOf(const QString& indexName) {
    const QList<SortChoice>& choices = sortChoices();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].tag == indexName) return i;
    return -1;
}

}  // namespace lx::browse

using lx::forms::makeButton;

TForm139::TForm139(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, QStringLiteral("TForm139"), QStringLiteral("Rendezettség beállítása:")) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* column = new QVBoxLayout(group);
    const QList<lx::browse::SortChoice>& choices = lx::browse::sortChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i].caption, group);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        column->addWidget(b);
        buttons_ << b;
    }
    // The named members are further pointers to the buttons made above, so the list must hold at
    // least four choices; with fewer, these lines would read past its end.
    RadioButton1 = buttons_[0];
    RadioButton2 = buttons_[1];
    RadioButton3 = buttons_[2];
    RadioButton4 = buttons_[3];

    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Beállít"),
                         QStringLiteral("Beállít|A kívánt rendezettség beállítása !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    fixSize();
}

// With the tag "TEMA" the place is 2 and RadioButton3 is checked. For -1 nothing is touched, so at
// a first showing under another tag no button is checked.
void TForm139::FormShow() {
    const int i = lx::browse::sortChoiceOf(dataModule().tbl_Foto->indexName());
    if (i >= 0) buttons_[i]->setChecked(true);
}

// Takes the tag at the place of the checked button. With none checked the loop runs out and the
// table keeps its order.
void TForm139::BitBtn2Click() {
    for (int i = 0; i < buttons_.size(); ++i) {
        if (!buttons_[i]->isChecked()) continue;
        dataModule().tbl_Foto->setIndexName(lx::browse::sortChoices()[i].tag);
        return;
    }
}
