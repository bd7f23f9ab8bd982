/*
 * Connects a timer and a view to code that can throw, in some places through safely() and in
 * others directly. ShowNextPicture stops the timer and then the transition, whose OnStop callback
 * starts the timer again.
 */
#include "slideshow/app/plantedshow.h"

namespace slidora {

PlantedShow::PlantedShow() {
    view_ = new PlantedView(this);
    view_->OnStop = [this](PlantedView*) { timer_.start(); };
    connect(&timer_, &QTimer::timeout, this, [this] { ShowNextPicture(); });  // found
    connect(&timer_, &QTimer::timeout, this, [this] { safely([this] { ShowNextPicture(); }); });
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });    // Qt's own code only
    // Runs from the event loop, not inside the constructor.
    QTimer::singleShot(0, this, [this] { view_->StopTransition(); });  // found
}

void PlantedShow::ShowNextPicture() {
    timer_.stop();
    view_->StopTransition();
}

void PlantedShow::keyPressEvent(QKeyEvent* e) {
    safely([this] { ShowNextPicture(); });
    e->accept();
}

void PlantedShow::closeEvent(QCloseEvent* e) {  // found
    timer_.stop();
    view_->StopTransition();
    QDialog::closeEvent(e);
}

void PlantedShow::reject() {
    safely([this] { view_->StopTransition(); });
    QDialog::reject();
}

}  // namespace slidora
