#pragma once
// TForm123 "Tárolt fotó:": a stored preview at its own size, centred on black; a click on the
// picture or Esc closes the window.

#include "forms/catalogdialog.h"

class QKeyEvent;

namespace lx::picture {
class PictureHolder;
}

class TForm123 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm123(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::picture::PictureHolder* Image1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
