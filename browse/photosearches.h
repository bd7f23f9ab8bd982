#pragma once
// The four photo searches: TForm88 by title, TForm192 by type, TForm193 by theme, TForm194 by event.
// Each is one IncrementalSearchWindow on the photo table, built from a row of the table below: the
// 15-column grid with the window's own key column in the info-tip colour, "Megtekint" and a double
// click opening the photo record view, "Nézőkép" in the grid's pop-up, "- Á" (the general filter,
// refused while the detail-data filter is on) and "- E" (the detail-data filter). The tag in use is
// saved when the window is shown and given back by "Befejezés" only; the close box leaves the photo
// table on the search tag.

#include <QList>

#include "forms/incrementalsearch.h"

class QAction;
class QMenu;
class QToolButton;

namespace lx::forms {
class WindowRegistry;
}

namespace lx::browse {

struct PhotoSearchKind {
    const char* window;   // "TForm88"
    const char* caption;  // " Fotó adat keresés - Cím alapján:"
    const char* tag;      // "CIM"
    int length;           // the entry's maximum length
    const char* hint;     // the entry's hint
};
const QList<PhotoSearchKind>& photoSearchKinds();

// The 15 grid columns of the photo searches; the column of `keyField` has the info-tip colour
// `keyColor`.
QVector<lx::GridColumn> photoSearchColumns(const QString& keyField, const QColor& keyColor);

class PhotoSearchWindow : public lx::forms::IncrementalSearchWindow {
    Q_OBJECT
public:
    PhotoSearchWindow(lx::data::TDataModule2& data, QWidget* parent, const PhotoSearchKind& kind);

    QToolButton* SpeedButton1 = nullptr;  // "- Á"
    QToolButton* SpeedButton3 = nullptr;  // "- E"
    QMenu* PopupMenu1 = nullptr;          // the grid's pop-up
    QAction* Nezokep1 = nullptr;          // "Nézőkép"

    void SpeedButton1Click();
    void SpeedButton3Click();
    void Nezokep1Click();
};

void registerPhotoSearchWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::browse
