#pragma once
// TForm131 "Nyomtatás:": prints one of the six record sheets of the photo on which tbl_Foto stands.
// The choice of sheet stays from one showing to the next; after a preview the dialog stays open, so
// another sheet of the same photo can be printed.

#include "forms/catalogdialog.h"

class QPushButton;
class QRadioButton;

class TForm131 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm131(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;  // "Általános adatok"
    QRadioButton* RadioButton2 = nullptr;  // "Hardver adatok"
    QRadioButton* RadioButton3 = nullptr;  // "Fotó / fotózási információk"
    QRadioButton* RadioButton4 = nullptr;  // "Szerkesztési műveletek"
    QRadioButton* RadioButton5 = nullptr;  // "Modellek és ügynökség"
    QRadioButton* RadioButton6 = nullptr;  // "Fájl adatok"
    QPushButton* BitBtn2 = nullptr;        // "Nyomtatás"
    QPushButton* BitBtn1 = nullptr;        // "Befejezés"

    // "Nyomtatás": the first chosen sheet, filled from the current photo's fields and previewed.
    void BitBtn2Click();
};
