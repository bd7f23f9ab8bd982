#pragma once
// TForm57 "Fotó fájl helyének módosítása:": a new source folder for the current photo, chosen in
// the folder chooser or typed; the record is left in edit state for the modify window.

#include "forms/catalogdialog.h"

class QLineEdit;
class QPushButton;

namespace lx::recording {
class FolderChooser;
}

class TForm57 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm57(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;  // the folder
    lx::recording::FolderChooser* Chooser = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Beállít"
    QPushButton* BitBtn3 = nullptr;  // "Elvet"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"

    QString oldFolder() const { return oldFolder_; }
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void FormShow() override;

private:
    void showFolder(const QString& folder);
    QString oldFolder_;
};
