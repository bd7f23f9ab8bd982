/*
 * Runs the callbacks set by its owner from event handlers, some inside safely() and some directly.
 * StopTransition and a user event both lead to FinishTransition, which calls OnStop.
 */
#include "slideshow/engine/plantedview.h"

namespace slidora {

void PlantedView::FinishTransition() {
    busy_ = false;
    if (OnStop) OnStop(this);
}

void PlantedView::StopTransition() {
    try {
        FinishTransition();
    } catch (...) {
        busy_ = false;
        // Passed on, so a caller of StopTransition needs its own guard.
        throw;
    }
}

void PlantedView::mouseDoubleClickEvent(QMouseEvent* e) {  // found
    QWidget::mouseDoubleClickEvent(e);
    if (OnDblClick) OnDblClick(this);
}

void PlantedView::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    safely([this] {
        if (OnMouseEnter) OnMouseEnter(this);
    });
}

void PlantedView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

bool PlantedView::event(QEvent* e) {  // found
    if (e->type() == QEvent::User) {
        FinishTransition();
        return true;
    }
    return QWidget::event(e);
}

}  // namespace slidora
