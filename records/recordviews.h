#pragma once
// The record views of the six equipment kinds and the events: one read-only window class built from
// a row of the table below; the equipment controls come from the equipment kind table. A navigator,
// the record count through the table's filter, the kind's filter window and the print of the current
// record through the kind's list report.
//   TForm94 camera, TForm98 optics, TForm102 system flash, TForm106 studio flash, TForm110 lamp,
//   TForm114 other lighting, TForm90 events.

#include <QHash>
#include <QList>
#include <functional>

#include "forms/countedwindow.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace lx {
class DBImage;
class DBMemo;
class DBNavigator;
class Table;
}  // namespace lx

namespace lx::picture {
class PictureFitPopup;
}

namespace lx::reports {
class ListReport;
}

namespace lx::forms {
class WindowRegistry;
}

namespace lx::records {

struct RecordViewKind {
    const char* window;    // TForm94
    const char* caption;   // "Kamera adatok áttekintése:"
    const char* source;    // "dsr_T_Kamera"
    const char* filter;    // TForm97
    const char* keyField;  // the print key, "NEV"
    int equipment;         // index into the equipment kinds; -1 for the events
    // The kind's list report ("QuickReport91") that prints `table`; made with `owner` when the run
    // has none.
    using ReportOf = std::function<lx::reports::ListReport*(lx::data::TDataModule2*, lx::Table* table, QObject* owner)>;
    ReportOf report;
};

const QList<RecordViewKind>& recordViewKinds();

class RecordViewWindow : public lx::forms::CountedWindow {
    Q_OBJECT
public:
    RecordViewWindow(lx::data::TDataModule2& data, QWidget* parent, const RecordViewKind& kind);

    lx::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // filter
    QToolButton* SpeedButton2 = nullptr;  // print
    QPushButton* BitBtn1 = nullptr;       // "Befejezés"
    lx::DBMemo* DBMemo1 = nullptr;
    lx::DBImage* DBImage1 = nullptr;  // equipment only
    lx::picture::PictureFitPopup* PictureFit = nullptr;

    // The control of a field; null when the view has none.
    QWidget* entry(const QString& field) const { return entries_.value(field); }
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click() { close(); }

protected:
    void FormShow() override;
    lx::Table& table() const override;

private:
    const RecordViewKind& kind_;
    QHash<QString, QWidget*> entries_;
};

void registerRecordViewWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
