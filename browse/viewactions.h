#pragma once
// What the photo record view and the photo table view do alike: the two photo filters, the print
// dialog, the larger stored picture and the photo's source file in its default program.

#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace lx {
class DBNavigator;
}
namespace lx::data {
class TDataModule2;
}

namespace lx::browse {

// "- Á": refused while the detail-data filter marks photos, else the general photo filter window.
void openGeneralFilter(lx::data::TDataModule2& data);
// "- E": the detail-data photo filter window.
void openDetailFilter();
// The print dialog of the current photo.
void openPrintDialog();
// The stored preview of the current photo in the picture viewer; `missing` is said when it is not
// there.
void showStoredPhoto(lx::data::TDataModule2& data, const QString& missing);
// The photo's source file (folder and name as stored, joined with one separator between them, so
// that an empty folder names the root) opened in the desktop's default program through the shell's
// open service; "Az eredeti fotó fájl nem található !!!" when it is not there, and an error message
// when no program opened it.
void openSourceFile(const QString& folder, const QString& name);

// The top panel both views share: the photo navigator (DBNavigator8, first to last; `beforeMove` runs
// before each move), "- Á" (SpeedButton1), "- E" (SpeedButton3), print (SpeedButton2), the album's photo
// count under its caption and "Befejezés" (BitBtn1). The count labels take the names given.
struct PhotoViewTopPanel {
    QHBoxLayout* layout = nullptr;
    lx::DBNavigator* DBNavigator8 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* countCaption = nullptr;
    QLabel* count = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
PhotoViewTopPanel makePhotoViewTopPanel(QWidget* parent, lx::data::TDataModule2& data, const QString& captionName,
                                        const QString& countName, std::function<void()> beforeMove);

}  // namespace lx::browse
