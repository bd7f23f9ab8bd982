/*
 * Lets the user pick one of six record sheets and fills it from the current photo. The constructor
 * lays out the radio buttons and connects the two push buttons; the print handler turns the place
 * of the checked button into a PhotoView, collects that sheet's values through the data module and
 * passes them on. The order of the buttons is thus tied to the order of the PhotoView values.
 */
#include "browse/printdialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/names.h"
#include "reports/photoreports.h"

using lx::forms::handle;
using lx::reports::PhotoView;

TForm131::TForm131(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm131, QStringLiteral("Nyomtatás:")) {
    auto* group = new QGroupBox(this);
    auto* choices = new QVBoxLayout(group);
    // The buttons share the group box as parent, so Qt keeps them exclusive: checking one clears
    // the others.
    const auto radio = [&](int n, const QString& caption) {
        auto* r = new QRadioButton(caption, group);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(n));
        choices->addWidget(r);
        return r;
    };
    RadioButton1 = radio(1, QStringLiteral("Általános adatok"));
    RadioButton2 = radio(2, QStringLiteral("Hardver adatok"));
    RadioButton3 = radio(3, QStringLiteral("Fotó / fotózási információk"));
    RadioButton4 = radio(4, QStringLiteral("Szerkesztési műveletek"));
    RadioButton5 = radio(5, QStringLiteral("Modellek és ügynökség"));
    RadioButton6 = radio(6, QStringLiteral("Fájl adatok"));
    // One sheet is chosen from the start, so the print button has something to print at the first
    // showing.
    RadioButton1->setChecked(true);

    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Nyomtatás"),
                                    QStringLiteral("Nyomtatás|Adatok nyomtatása !"));
    BitBtn1 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);
    auto* root = new QVBoxLayout(this);
    root->addWidget(group);
    root->addLayout(lx::forms::buttonRow({BitBtn2, BitBtn1}));
    fixSize();

    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
}

void TForm131::BitBtn2Click() {
    // The radio buttons stand in the order of the sheets.
    const QRadioButton* choices[] = {RadioButton1, RadioButton2, RadioButton3,
                                     RadioButton4, RadioButton5, RadioButton6};
    // The index serves both the array and the enumeration: with RadioButton3 checked, i is 2 and
    // the sheet is PhotoView(2). kPhotoViewCount must not exceed the six entries of the array, or
    // the loop would read past its end.
    for (int i = 0; i < lx::reports::kPhotoViewCount; ++i) {
        if (!choices[i]->isChecked()) continue;
        const auto view = PhotoView(i);
        lx::reports::FillPhotoSheet(dataModule(), view, lx::reports::recordSheetValues(dataModule(), view), this);
        return;
    }
}
