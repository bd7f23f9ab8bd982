#pragma once
// The photo reports: six views of the current album's photos (general data, hardware, shooting
// information, editing operations, models and agency, file data), each as a list layout that prints
// every photo of tbl_Foto with its detail rows, and as a sheet that prints one photo whose values the
// calling window writes into its labels. Each view's rows are written once as data (caption, field,
// sheet label, row offset); one builder makes both twins from them: a list binds the field, a sheet
// names the label. The sub-detail bands of a view come from one table as well and are the same in
// both twins, on the album's detail tables.

#include "reports/reportframe.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace lx::data {
class TDataModule2;
}

namespace lx::reports {

// In the order of the record view's pages and of the print dialog's choices.
enum class PhotoView { General, Hardware, Shooting, Editing, Models, FileData };
constexpr int kPhotoViewCount = 6;

// One caption and value of a detail row.
struct PhotoCell {
    int row;              // 1-based row of the detail band
    const char* caption;  // "Típus:"
    const char* field;    // the Foto field a list prints
    const char* label;    // the label a sheet prints
    double lower = 0;     // rows the row stands lower than the plain pitch
};

// A field of a detail table printed by a sub-detail band, or a heading over such a column.
struct PhotoColumn {
    const char* text;  // field (sub-detail band) or heading text (detail band)
    double x;          // mm from the band's left edge
    double width;
    int line = 0;  // 0: first line of the entry, 1: the second
};

// A sub-detail band: once for every row of `table` that belongs to the photo (once blank when it
// has none), or once per photo with its heading when `table` is null.
struct PhotoSubBand {
    const char* table;  // "tbl_Foto_kateg"; null for a heading band
    double height;
    const char* heading;  // heading band only
    QList<PhotoColumn> columns;
    double pointSize = 10;
};

struct PhotoViewDef {
    PhotoView view;
    const char* listName;   // TQuickReport132
    const char* sheetName;  // TQuickReport124
    const char* listTitle;
    const char* sheetTitle;
    double detailHeight;
    QList<PhotoCell> rows;    // the view's own rows after the three head rows
    const char* memoCaption;  // null when the view has no description box
    const char* memoField;    // "ALTLEIR"
    double memoHeight;
    bool picture;                       // "Fotó:" and the thumbnail box QRImage1
    const char* heading;                // at the band's foot (null when none)
    QList<PhotoColumn> columnHeadings;  // 8 pt bold under the heading
    QList<PhotoSubBand> subBands;
};

// The three head rows that every photo report starts with.
const QList<PhotoCell>& photoHeadRows();
// The six views, in PhotoView order.
const QList<PhotoViewDef>& photoViews();
const PhotoViewDef& photoView(PhotoView view);

// A photo list (sheet false) or sheet (sheet true) built from its view's rows.
class PhotoReport : public ReportFrame {
    Q_OBJECT
public:
    static constexpr double kPictureBox = 47.6;  // 180 screen pixels

    PhotoReport(lx::data::TDataModule2* dm, PhotoView view, bool sheet, QObject* parent = nullptr);

    // Sheet: the label that prints `field` (null when the sheet has none).
    lx::report::Label* valueLabel(const QString& field) const;

    lx::report::RichText* memo = nullptr;     // QRDBRichText1 in a list, QRRichText1 in a sheet
    lx::report::Picture* QRImage1 = nullptr;  // file data only

private:
    void loadThumbnail();

    lx::data::TDataModule2* dm_;
    QMap<QString, lx::report::Label*> labels_;
};

// What a caller writes into a sheet.
struct PhotoSheetValues {
    QMap<QString, QString> texts;  // field -> text; MAKRO and SOROZAT as "True" or "False"
    QStringList memo;              // the lines of the view's description
    QImage picture;                // the file sheet's picture; null prints an empty box
};

// The fields whose texts the sheet of `view` prints (head rows first), and its description field
// ("" when none).
QStringList photoSheetFields(PhotoView view);
QString photoSheetMemoField(PhotoView view);

// The values of the current record of tbl_Foto for the sheet of `view`: each field's text (empty
// for an empty field), "True" or "False" for MAKRO and SOROZAT, the description in lines, and for
// the file sheet the photo's thumbnail file (no picture when it is missing or does not decode).
PhotoSheetValues recordSheetValues(lx::data::TDataModule2& dm, PhotoView view);

// The global sheet of `view`, made (owned by the data module) when there is none yet, with every
// label and the description and picture written from `values`; fields not given print empty.
PhotoReport& fillPhotoSheet(lx::data::TDataModule2& dm, PhotoView view, const PhotoSheetValues& values);
// FillPhotoSheet: fills the sheet and shows its preview; returns when the preview is closed.
void FillPhotoSheet(lx::data::TDataModule2& dm, PhotoView view, const PhotoSheetValues& values,
                    QWidget* parent = nullptr);

// The global sheet of `view` (null when it has not been made).
PhotoReport* photoSheet(PhotoView view);

#define LX_PHOTO_REPORT(N)                                                                                             \
    class TQuickReport##N : public PhotoReport {                                                                       \
    public:                                                                                                            \
        /* on the tables of the data module dm (null: the global one); becomes the global instance */                  \
        explicit TQuickReport##N(lx::data::TDataModule2* dm = nullptr, QObject* parent = nullptr);                     \
        ~TQuickReport##N() override;                                                                                   \
    };

LX_PHOTO_REPORT(124)  // sheet, general
LX_PHOTO_REPORT(125)  // sheet, hardware
LX_PHOTO_REPORT(126)  // sheet, editing
LX_PHOTO_REPORT(127)  // sheet, models
LX_PHOTO_REPORT(128)  // sheet, file data
LX_PHOTO_REPORT(129)  // sheet, shooting
LX_PHOTO_REPORT(132)  // list, general
LX_PHOTO_REPORT(133)  // list, hardware
LX_PHOTO_REPORT(134)  // list, editing
LX_PHOTO_REPORT(135)  // list, models
LX_PHOTO_REPORT(136)  // list, file data (the thumbnail of each photo)
LX_PHOTO_REPORT(137)  // list, shooting
#undef LX_PHOTO_REPORT

}  // namespace lx::reports

using lx::reports::TQuickReport124;
using lx::reports::TQuickReport125;
using lx::reports::TQuickReport126;
using lx::reports::TQuickReport127;
using lx::reports::TQuickReport128;
using lx::reports::TQuickReport129;
using lx::reports::TQuickReport132;
using lx::reports::TQuickReport133;
using lx::reports::TQuickReport134;
using lx::reports::TQuickReport135;
using lx::reports::TQuickReport136;
using lx::reports::TQuickReport137;

// The global instances (null until created, and again after they are destroyed).
extern TQuickReport124* QuickReport124;
extern TQuickReport125* QuickReport125;
extern TQuickReport126* QuickReport126;
extern TQuickReport127* QuickReport127;
extern TQuickReport128* QuickReport128;
extern TQuickReport129* QuickReport129;
extern TQuickReport132* QuickReport132;
extern TQuickReport133* QuickReport133;
extern TQuickReport134* QuickReport134;
extern TQuickReport135* QuickReport135;
extern TQuickReport136* QuickReport136;
extern TQuickReport137* QuickReport137;
