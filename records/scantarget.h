#pragma once
// Where the scanner window (TForm900) puts its picture on "Tárol": a target the opening window hands
// over when it opens the scanner, never a window the scanner looks for.

#include <QImage>

class QAction;
class QMenu;

namespace lx {
class DBImage;
}
namespace lx::picture {
class PictureHolder;
}

namespace lx::records {

class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // Takes the finished picture; false when it could not (nothing changed then).
    virtual bool takeScannedPicture(const QImage& picture) = 0;
};

// The picture control of an add window: takes the picture as it is.
class PictureHolderTarget : public ScanTarget {
public:
    explicit PictureHolderTarget(lx::picture::PictureHolder* holder) : holder_(holder) {}
    bool takeScannedPicture(const QImage& picture) override;

private:
    lx::picture::PictureHolder* holder_;
};

// The data-aware picture of a modify window: the record goes into edit state (unless it is in it
// already) and the field takes the picture, not posted; a table without a current record (empty,
// closed) is left alone, so no record is ever started here.
class DBImageTarget : public ScanTarget {
public:
    explicit DBImageTarget(lx::DBImage* image) : image_(image) {}
    bool takeScannedPicture(const QImage& picture) override;

private:
    lx::DBImage* image_;
};

// What TForm900 offers its opener.
class ScanTargetReceiver {
public:
    virtual ~ScanTargetReceiver() = default;
    virtual void setScanTarget(ScanTarget* target) = 0;
};

// Opens TForm900 modally (through the window registry and the modal runner) with `target` as the
// place "Tárol" fills; the target is forgotten when the window closes. Returns the dialog's result.
int openScanner(ScanTarget* target);

// Adds the item "Beolvasás szkennerről" to a picture control's pop-up menu; choosing it opens the scanner
// with `target` (which must live as long as the menu).
QAction* addScannerItem(QMenu* popup, ScanTarget* target);

}  // namespace lx::records
