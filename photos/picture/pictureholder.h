#pragma once

// A picture control: shows one picture at its own size in the top-left corner, centred, or
// stretched over the whole control, and offers the centre/stretch pop-up menu.

#include <QImage>
#include <QObject>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace lx::picture {

class PictureHolder : public QWidget {
    Q_OBJECT
public:
    explicit PictureHolder(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    bool isEmpty() const { return picture_.isNull(); }
    Q_INVOKABLE void clear() { setPicture(QImage()); }

    void setCenter(bool on);
    bool center() const { return center_; }
    void setStretch(bool on);
    bool stretch() const { return stretch_; }
    // With auto size on, the control takes the size of its picture.
    void setAutoSize(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool autoSize_ = false;
};

// The pop-up menu of a picture control with the two self-checking items "Igazítás középre" and
// "Kitöltés"; their check marks set the control's centring and stretching, independently. It serves
// a PictureHolder or any picture control that can centre and stretch (a data-aware picture).
class PictureFitPopup : public QObject {
    Q_OBJECT
public:
    explicit PictureFitPopup(PictureHolder* holder);
    PictureFitPopup(QWidget* control, std::function<void(bool)> setCenter, std::function<void(bool)> setStretch);

    QMenu* menu() const { return menu_; }
    QAction* centreItem() const { return centre_; }
    QAction* stretchItem() const { return stretch_; }

    // What the owning window does whenever it resets: centring on, stretching off.
    void reset();

private:
    QWidget* control_;
    std::function<void(bool)> setCenter_;
    std::function<void(bool)> setStretch_;
    QMenu* menu_;
    QAction* centre_;
    QAction* stretch_;
};

}  // namespace lx::picture
