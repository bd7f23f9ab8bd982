#pragma once
// The code-table windows: the code-table window of forms/ over a table of the ten kinds (photo types,
// themes, optical filters, flash modes, colour spaces, shooting, metering and focus modes, event types,
// editing programs). The editing-program window also has a "Befejezés" button and refuses navigation
// and closing while a record is being edited.

#include <QString>
#include <QVector>

#include "forms/codetablewindow.h"

namespace lx::catalog {

// The ten kinds in the order of the main menu's code-table items.
const QVector<lx::forms::CodeTableKind>& codeTableKinds();
// The kind of a window name; std::logic_error when it is none of them.
const lx::forms::CodeTableKind& codeTableKind(const QString& name);

#define LX_CODE_TABLE_WINDOW(N)                                                                                        \
    class TForm##N : public lx::forms::CodeTableWindow {                                                               \
    public:                                                                                                            \
        explicit TForm##N(lx::data::TDataModule2& data, QWidget* parent = nullptr);                                    \
    };

LX_CODE_TABLE_WINDOW(3)   // photo types
LX_CODE_TABLE_WINDOW(4)   // themes
LX_CODE_TABLE_WINDOW(5)   // optical filters
LX_CODE_TABLE_WINDOW(6)   // flash modes
LX_CODE_TABLE_WINDOW(7)   // colour spaces
LX_CODE_TABLE_WINDOW(8)   // shooting modes
LX_CODE_TABLE_WINDOW(9)   // metering modes
LX_CODE_TABLE_WINDOW(10)  // focus modes
LX_CODE_TABLE_WINDOW(12)  // event types
LX_CODE_TABLE_WINDOW(46)  // editing programs
#undef LX_CODE_TABLE_WINDOW

}  // namespace lx::catalog
