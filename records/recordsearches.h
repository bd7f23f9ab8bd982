#pragma once
// The one-key search windows of the six equipment kinds, the events and the address book: one
// IncrementalSearchWindow each, built from a row of the table below.
//   TForm79 camera, TForm80 optics, TForm81 system flash, TForm82 studio flash, TForm83 lamp,
//   TForm84 other lighting (index NEV), TForm78 events (MEGNEV), TForm77 address book (NEV).
// Each leaves its table on the search index and the found record when it closes.

#include <QList>

#include "forms/incrementalsearch.h"

namespace lx::forms {
class WindowRegistry;
}

namespace lx::records {

struct RecordSearchKind {
    const char* window;                              // "TForm79"
    const char* caption;                             // " Kamera adat keresés:"
    const char* source;                              // "dsr_T_Kamera"
    const char* tag;                                 // "NEV"
    int length;                                      // the entry's maximum length (the searched field's width)
    const char* view;                                // the record view of "Megtekint", "TForm94"
    const char* errorCaption;                        // "Kamera keresés:"
    QList<QPair<const char*, const char*>> columns;  // field, title
};

const QList<RecordSearchKind>& recordSearchKinds();
lx::forms::IncrementalSearchParams recordSearchParams(const RecordSearchKind& kind);

class RecordSearchWindow : public lx::forms::IncrementalSearchWindow {
    Q_OBJECT
public:
    RecordSearchWindow(lx::data::TDataModule2& data, QWidget* parent, const RecordSearchKind& kind);
};

void registerRecordSearchWindows(lx::forms::WindowRegistry& registry);

}  // namespace lx::records
