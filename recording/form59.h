#pragma once
// TForm59 "Fotó fájlok helyének csop. módosítása:": one source folder set on every photo of the
// current view of the photo table, which the general photo filter may narrow first.

#include "forms/catalogdialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lx::recording {
class FolderChooser;
}

class TForm59 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm59(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLabel* Label4 = nullptr;  // photos of the album
    QLabel* Label5 = nullptr;  // "Bekapcsolva" / "Kikapcsolva"
    QLabel* Label6 = nullptr;  // photos the change reaches
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    lx::recording::FolderChooser* Chooser = nullptr;
    QPushButton* BitBtn4 = nullptr;  // "Szűrés"
    QPushButton* BitBtn2 = nullptr;  // "Beállít"
    QPushButton* BitBtn3 = nullptr;  // "Elvet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    void BitBtn4Click();
    // "Beállít"; returns the number of records updated.
    int BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override;
};
