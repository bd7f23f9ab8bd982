// The slide-show window: slots and handlers whose line ends in "found" can throw without the guard.
#include <QTimer>

#include "slideshow/engine/plantedview.h"

namespace slidora {

class PlantedShow : public QDialog {
public:
    PlantedShow();
    void ShowNextPicture();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    PlantedView* view_ = nullptr;
    QTimer timer_;
};

}  // namespace slidora
