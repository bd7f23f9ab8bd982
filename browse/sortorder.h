#pragma once
// TForm139 "Rendezettség beállítása:": the order of the photo table. Four radio buttons name the
// index tags "CIM", "ESEMENY", "TEMA" and "TIP"; showing the window checks the button of the tag in
// use (any other tag leaves the buttons as they were), "Beállít" puts the tag of the checked button
// in use. The current photo stays current across the change; the order is not stored.

#include <QList>
#include <QString>

#include "forms/catalogdialog.h"

class QPushButton;
class QRadioButton;

namespace lx::browse {

// One order of the window: the radio button's caption and the photo table's index tag.
struct SortChoice {
    QString caption;  // "Esemény"
    QString tag;      // "ESEMENY"
};
// The four orders in the order of the radio buttons.
const QList<SortChoice>& sortChoices();
// The place in sortChoices() of the tag equal to `indexName` (exactly, letter case included); -1
// for any other name, the empty one too.
int sortChoiceOf(const QString& indexName);

}  // namespace lx::browse

class TForm139 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm139(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;  // "Cím"
    QRadioButton* RadioButton2 = nullptr;  // "Esemény"
    QRadioButton* RadioButton3 = nullptr;  // "Téma"
    QRadioButton* RadioButton4 = nullptr;  // "Típus"
    QPushButton* BitBtn2 = nullptr;        // "Beállít"
    QPushButton* BitBtn1 = nullptr;        // "Befejezés"

    void BitBtn2Click();

protected:
    void FormShow() override;

private:
    QList<QRadioButton*> buttons_;
};
