#pragma once
// The filter windows of the eight record kinds (six equipment kinds, events, address book): one
// FilterBuilderWindow each, built from a row of the table below with its caption-to-field list.
//   TForm97 camera (5 rows, rebuilt on leaving a row control), TForm100 optics, TForm104 system
//   flash, TForm108 studio flash, TForm113 lamp, TForm117 other lighting, TForm92 events,
//   TForm75 address book (3 rows, rebuilt on entering and leaving).

#include <QList>
#include <QString>

#include "forms/filterbuilder.h"

namespace lx::forms {
class WindowRegistry;
}

namespace lx::records {

struct RecordFilterKind {
    const char* window;   // "TForm97"
    const char* caption;  // "Kamera adatok szűrése:"
    const char* source;   // "dsr_T_Kamera"
    int rows;
    lx::forms::FilterRebuild rebuild;
    const char* overview;                           // the record view whose count follows the filter, "TForm94"
    const char* tableView;                          // the table view, "TForm96"
    QList<QPair<const char*, const char*>> fields;  // caption, field
};

// The eight kinds in the order above.
const QList<RecordFilterKind>& recordFilterKinds();
lx::forms::FilterBuilderParams recordFilterParams(const RecordFilterKind& kind);

class RecordFilterWindow : public lx::forms::FilterBuilderWindow {
    Q_OBJECT
public:
    RecordFilterWindow(lx::data::TDataModule2& data, QWidget* parent, const RecordFilterKind& kind);
};

// Adds the eight windows to the registry.
void registerRecordFilterWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
