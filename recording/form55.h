#pragma once
// TForm55 "Fotó adatok módosítása:": the stored data of the current photo of the album, its six
// pages bound to the photo table, the photo's detail rows through the master-detail link on CIM,
// the detail-row editors on the album's detail tables, and the retitle and folder windows.

#include "forms/catalogdialog.h"
#include "forms/editstateguard.h"

#include <QImage>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace lx {
class DBEdit;
class DBNavigator;
}  // namespace lx
namespace lx::forms {
class PhotoPageSet;
}
namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture

class TForm55 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm55(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm55() override;

    QPushButton* BitBtn2 = nullptr;           // "Módosít"
    QPushButton* BitBtn3 = nullptr;           // "Elvet"
    lx::DBNavigator* DBNavigator1 = nullptr;  // first, prior, next, last on the photos
    QToolButton* SpeedButton4 = nullptr;      // master data
    QLabel* Label2 = nullptr;                 // photos of the album
    QPushButton* BitBtn1 = nullptr;           // "Befejezés"
    QTabWidget* PageControl1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Cím módosítása"
    QPushButton* SpeedButton2 = nullptr;  // "Új könyvtár"
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;
    QLabel* Label83 = nullptr;  // "Nézőkép nem található vagy hibás !!!"

    lx::forms::PhotoPageSet& pages() const { return *pages_; }
    const lx::forms::EditStateGuard& guard() const { return guard_; }

    // "Módosít": the first refusal's message (empty: a refused value already reported by the error
    // handler), or none when the record can be posted.
    std::optional<QString> modifyRefusal();
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

protected:
    void FormShow() override;

private:
    lx::forms::PhotoPageSet* pages_ = nullptr;
    lx::forms::EditStateGuard guard_;
};
