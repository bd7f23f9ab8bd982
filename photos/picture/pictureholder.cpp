/*
 * Shows one picture in a widget and offers a context menu for placing it. The setters change
 * stored state, which paintEvent reads on the next repaint. The popup is a child of the control it
 * serves and passes the user's choice on through two callbacks, so it can also serve a widget
 * other than PictureHolder.
 */
#include "photos/picture/pictureholder.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

namespace lx::picture {

PictureHolder::PictureHolder(QWidget* parent) : QWidget(parent) {}

void PictureHolder::setPicture(const QImage& picture) {
    picture_ = picture;
    if (autoSize_) resize(picture_.isNull() ? QSize(0, 0) : picture_.size());
    updateGeometry();
    update();
}

void PictureHolder::setCenter(bool on) {
    center_ = on;
    update();
}

void PictureHolder::setStretch(bool on) {
    stretch_ = on;
    update();
}

void PictureHolder::setAutoSize(bool on) {
    autoSize_ = on;
    // Without a picture the widget keeps its size here, whereas setPicture with a null picture
    // shrinks it to 0 x 0.
    if (autoSize_ && !picture_.isNull()) resize(picture_.size());
}

QSize PictureHolder::sizeHint() const { return picture_.isNull() ? QSize(105, 105) : picture_.size(); }

void PictureHolder::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    // Stretching wins over centring and fills the widget without keeping the proportions.
    if (stretch_) {
        p.drawImage(rect(), picture_);
        return;
    }
    QPoint at(0, 0);
    // A picture larger than the widget gets a negative offset, so its middle shows: (100 - 300) /
    // 2 = -100.
    if (center_) at = QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    p.drawImage(at, picture_);
}

PictureFitPopup::PictureFitPopup(PictureHolder* holder)
    : PictureFitPopup(
        holder, [holder](bool on) { holder->setCenter(on); }, [holder](bool on) { holder->setStretch(on); }) {}

PictureFitPopup::PictureFitPopup(QWidget* control, std::function<void(bool)> setCenter,
                                 std::function<void(bool)> setStretch)
    : QObject(control),
      control_(control),
      setCenter_(std::move(setCenter)),
      setStretch_(std::move(setStretch)),
      menu_(new QMenu(control)) {
    centre_ = menu_->addAction(QStringLiteral("Igazítás középre"));
    centre_->setCheckable(true);
    centre_->setStatusTip(QStringLiteral("Fotó igazítása a mező közepére !"));
    stretch_ = menu_->addAction(QStringLiteral("Kitöltés"));
    stretch_->setCheckable(true);
    stretch_->setStatusTip(QStringLiteral("Fotó kitöltése az egész mezőre !"));
    connect(centre_, &QAction::triggered, this, [this](bool on) { setCenter_(on); });
    connect(stretch_, &QAction::triggered, this, [this](bool on) { setStretch_(on); });

    control_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control_, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint& pos) { menu_->popup(control_->mapToGlobal(pos)); });
}

void PictureFitPopup::reset() {
    centre_->setChecked(true);
    stretch_->setChecked(false);
    // setChecked does not emit triggered, so the callbacks must be called here to bring the
    // control in line with the menu.
    setCenter_(true);
    setStretch_(false);
}

}  // namespace lx::picture
