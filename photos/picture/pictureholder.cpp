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
    if (autoSize_ && !picture_.isNull()) resize(picture_.size());
}

QSize PictureHolder::sizeHint() const { return picture_.isNull() ? QSize(105, 105) : picture_.size(); }

void PictureHolder::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    if (stretch_) {
        p.drawImage(rect(), picture_);
        return;
    }
    QPoint at(0, 0);
    if (center_) at = QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    p.drawImage(at, picture_);
}

PictureFitPopup::PictureFitPopup(PictureHolder* holder) : QObject(holder), holder_(holder), menu_(new QMenu(holder)) {
    centre_ = menu_->addAction(QStringLiteral("Igazítás középre"));
    centre_->setCheckable(true);
    centre_->setStatusTip(QStringLiteral("Fotó igazítása a mező közepére !"));
    stretch_ = menu_->addAction(QStringLiteral("Kitöltés"));
    stretch_->setCheckable(true);
    stretch_->setStatusTip(QStringLiteral("Fotó kitöltése az egész mezőre !"));
    connect(centre_, &QAction::triggered, holder_, &PictureHolder::setCenter);
    connect(stretch_, &QAction::triggered, holder_, &PictureHolder::setStretch);

    holder_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(holder_, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint& pos) { menu_->popup(holder_->mapToGlobal(pos)); });
}

void PictureFitPopup::reset() {
    centre_->setChecked(true);
    stretch_->setChecked(false);
    holder_->setCenter(true);
    holder_->setStretch(false);
}

}  // namespace lx::picture
