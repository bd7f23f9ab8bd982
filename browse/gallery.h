#pragma once
// TForm138 "Fotók áttekintése - Galéria:": the thumbnails of the current album's photos, eight to a
// page with four caption lines each, in the photo table's order and under its filter. Showing counts
// the photos from the table's tag and reads the first page; paging reads the eight records and
// thumbnails of the page shown, never the whole album. A photo whose thumbnail is missing or does not
// decode keeps its captions with an empty picture.

#include <QLabel>
#include <QVector>

#include "browse/gallerypages.h"
#include "forms/catalogdialog.h"

class QPushButton;
class QToolButton;

namespace lx::picture {
class PictureHolder;
class PictureFitPopup;
}  // namespace lx::picture

namespace lx::browse {
// A caption line of a cell: a text too long for the line is cut at its end with "…" (a plain
// centred label would cut it at both ends).
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text as the line shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
}  // namespace lx::browse

class TForm138 : public lx::forms::CatalogDialog {
    Q_OBJECT
public:
    TForm138(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm138() override;

    QToolButton* SpeedButton1 = nullptr;  // first
    QToolButton* SpeedButton2 = nullptr;  // previous
    QToolButton* SpeedButton3 = nullptr;  // next
    QToolButton* SpeedButton4 = nullptr;  // last
    QLabel* Label34 = nullptr;            // photos on the page shown
    QLabel* Label36 = nullptr;            // photos shown by the photo table
    QPushButton* BitBtn1 = nullptr;
    QVector<lx::picture::PictureHolder*> images;       // Image1..Image8
    QVector<lx::picture::PictureFitPopup*> fitPopups;  // one per image
    QVector<lx::browse::CaptionLabel*> captions;       // Label1..Label32

    const lx::browse::GalleryPages& pages() const { return pages_; }
    int currentPage() const { return page_; }
    // Thumbnails read since the window was made (each page shown reads those of its photos).
    int thumbnailsRead() const { return thumbnailsRead_; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void FormShow() override;

private:
    void showPage(int p);
    lx::browse::GalleryPages pages_;
    int page_ = 1;
    int thumbnailsRead_ = 0;
};
