#pragma once
// The list reports: one record of a whole table per page (the six equipment kinds, events, albums
// and the address book). Each is a layout class with one global instance that lives for the whole
// run; the instance is made the global one when it is created. A caller prints one record by
// filtering the table to it, writing the one-record title into QRLabel1, showing the report and
// writing the list title back.

#include "reports/reportframe.h"

#include <QSizeF>

namespace lx::data {
class TDataModule2;
}

namespace lx::reports {

class ListReport : public ReportFrame {
    Q_OBJECT
public:
    struct Layout {
        QString listTitle;
        QString recordTitle;  // empty: the layout is printed whole only
        QList<QList<Pair>> rows;
        QString memoField;
        QSizeF memoSize;       // mm
        bool picture = false;  // the equipment picture FOTO at the right of the memo
    };
    static constexpr double kDetailHeight = 254.0;
    static constexpr double kPictureBox = 44.7;  // 169 screen pixels

    ListReport(lx::Table* table, const Layout& layout, QObject* parent = nullptr);

    QString listTitle() const { return listTitle_; }
    QString recordTitle() const { return recordTitle_; }

    lx::report::RichText* QRDBRichText1 = nullptr;  // the memo box
    lx::report::Picture* QRDBImage1 = nullptr;      // the picture box (equipment only)

private:
    QString listTitle_;
    QString recordTitle_;
};

// Rows whose first row has underlined captions, from plain (caption, field) lists.
QList<QList<ReportFrame::Pair>>
rowsOf(std::initializer_list<std::initializer_list<std::pair<const char*, const char*>>> rows);

#define LX_LIST_REPORT(N)                                                                                              \
    class TQuickReport##N : public ListReport {                                                                        \
    public:                                                                                                            \
        /* the table of the data module dm (null: the global one); becomes the global instance */                      \
        explicit TQuickReport##N(lx::data::TDataModule2* dm = nullptr, QObject* parent = nullptr);                     \
        ~TQuickReport##N() override;                                                                                   \
    };

LX_LIST_REPORT(73)   // one stored address, from the address book's print buffer
LX_LIST_REPORT(89)   // address book
LX_LIST_REPORT(91)   // cameras
LX_LIST_REPORT(95)   // events
LX_LIST_REPORT(99)   // optics
LX_LIST_REPORT(103)  // system flashes
LX_LIST_REPORT(107)  // studio flashes
LX_LIST_REPORT(111)  // lamps
LX_LIST_REPORT(115)  // other lighting
LX_LIST_REPORT(119)  // albums
#undef LX_LIST_REPORT

}  // namespace lx::reports

using lx::reports::TQuickReport103;
using lx::reports::TQuickReport107;
using lx::reports::TQuickReport111;
using lx::reports::TQuickReport115;
using lx::reports::TQuickReport119;
using lx::reports::TQuickReport73;
using lx::reports::TQuickReport89;
using lx::reports::TQuickReport91;
using lx::reports::TQuickReport95;
using lx::reports::TQuickReport99;

// The global instances (null until created, and again after they are destroyed).
extern TQuickReport73* QuickReport73;
extern TQuickReport89* QuickReport89;
extern TQuickReport91* QuickReport91;
extern TQuickReport95* QuickReport95;
extern TQuickReport99* QuickReport99;
extern TQuickReport103* QuickReport103;
extern TQuickReport107* QuickReport107;
extern TQuickReport111* QuickReport111;
extern TQuickReport115* QuickReport115;
extern TQuickReport119* QuickReport119;
