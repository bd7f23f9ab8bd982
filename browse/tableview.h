#pragma once
// TForm130 "Fotó adatok áttekintése - Táblázatos:": the photos of the current album as a read-only
// grid of 62 columns, whose columns the user shows and hides through the column chooser, the eight
// detail tables of the current photo below it, the thumbnail and the map area. It works on the shared
// cursor of tbl_Foto and writes nothing.

#include <QVector>

#include "forms/catalogdialog.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace lx {
class DBGrid;
class DBNavigator;
struct GridColumn;
}  // namespace lx
namespace lx::forms {
class ColumnChooser;
}
namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture
namespace lx::browse {
class MapArea;

// The 62 columns of the photo grid, in order, and the pop-up item captions that differ from the
// column titles (key: column).
QVector<lx::GridColumn> photoGridColumns();
QVector<QPair<int, QString>> photoGridItemCaptions();
}  // namespace lx::browse

class TForm130 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm130(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm130() override;

    lx::DBNavigator* DBNavigator8 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "- Á"
    QToolButton* SpeedButton3 = nullptr;  // "- E"
    QToolButton* SpeedButton2 = nullptr;  // print
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;  // record count
    QPushButton* BitBtn1 = nullptr;
    lx::DBGrid* DBGrid1 = nullptr;  // the photos
    lx::forms::ColumnChooser* PopupMenu2 = nullptr;
    QVector<lx::DBGrid*> detailGrids;  // DBGrid2..DBGrid9
    lx::browse::MapArea* mapArea = nullptr;
    lx::picture::PictureHolder* Image1 = nullptr;
    lx::picture::PictureFitPopup* PopupMenu1 = nullptr;
    QLabel* Label83 = nullptr;
    QPushButton* Button1 = nullptr;  // "Nagyobb Kép Megjelenítése"
    QPushButton* Button2 = nullptr;  // "Eredeti Kép Behívása"

    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton2Click();
    void Button1Click();
    void Button2Click();
    void Label20Click();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void showThumbnail(const QImage& picture);
    QString field(const char* name) const;
};
