#pragma once
// TForm122 "Fotó adatok áttekintése:": the read-only record view of the current album's photos.
// The six pages come from the shared page data (forms/photopages.h) with the album's own detail
// tables, all entries read-only, following the shared cursor of tbl_Foto; the thumbnail with its
// notice, the larger picture, the source file, the filters, the print dialog and the map page.

#include "forms/catalogdialog.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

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
namespace lx::browse {
class MapArea;
}

class TForm122 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm122(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm122() override;

    lx::DBNavigator* DBNavigator8 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "- Á"
    QToolButton* SpeedButton3 = nullptr;  // "- E"
    QToolButton* SpeedButton2 = nullptr;  // print
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;  // record count
    QPushButton* BitBtn1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;
    QLabel* Label83 = nullptr;
    QPushButton* BitBtn2 = nullptr;  // "Nagyobb Kép Megjelenítése"
    QPushButton* BitBtn3 = nullptr;  // "Eredeti Kép Behívása"
    lx::browse::MapArea* mapArea = nullptr;

    lx::forms::PhotoPageSet& pages() const { return *pages_; }

    void Label20Click();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void connectLookups();
    void showThumbnail(const QImage& picture);
    QString shown(const QString& field) const;
    lx::forms::PhotoPageSet* pages_ = nullptr;
};
