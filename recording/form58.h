#pragma once
// TForm58 "Fotó adatok törlése:": the current photo of the album shown read-only on the six pages,
// and its deletion with its picture files, detail rows and album count (PhotoChange).

#include "forms/catalogdialog.h"
#include "recording/photochange.h"

#include <QImage>

class QLabel;
class QPushButton;
class QTabWidget;

namespace lx {
class DBNavigator;
}
namespace lx::forms {
class PhotoPageSet;
}
namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture

class TForm58 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm58(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm58() override;

    lx::DBNavigator* DBNavigator1 = nullptr;
    QLabel* Label2 = nullptr;        // photos of the album
    QPushButton* BitBtn2 = nullptr;  // "Törlés"
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QTabWidget* PageControl1 = nullptr;
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;
    QLabel* Label83 = nullptr;

    lx::forms::PhotoPageSet& pages() const { return *pages_; }
    lx::recording::PhotoChange& change() { return change_; }

    void BitBtn2Click();

protected:
    void FormShow() override;

private:
    void updateState();

    lx::forms::PhotoPageSet* pages_ = nullptr;
    lx::recording::PhotoChange change_;
};
