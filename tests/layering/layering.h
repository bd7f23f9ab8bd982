#pragma once
// The include directions of the source tree, checked by reading the sources:
// - a platform layer (platform/*) never includes catalogue code (data, the window folders,
//   reports, photos, slideshow);
// - the data module (data/) never includes a window folder;
// - Slidora (slideshow/) includes no Lumidex code but common/ and platform/jpeg/;
// - the text services (common/ outside common/ui) include no window-system header (QtGui,
//   QtWidgets, QtPrintSupport) and nothing from common/ui;
// - a window (a file that declares or defines a TFormN class, by itself or through a macro such as
//   LX_CODE_TABLE_WINDOW(3)) includes no other window's header;
// - a window folder, and a library the window folders share (forms/, reports/), includes nothing
//   from another window folder but those shared ones: only app/ assembles the window folders.
// Test sources may include tests/support as well and are free of the last rule. An include breaking
// several rules is reported once.

#include <QList>
#include <QString>

namespace lx::test {

struct IncludeViolation {
    QString file;  // relative to the source root
    int line = 0;
    QString include;  // as written, with its quotes or brackets
    QString rule;
};

// The .h/.hpp/.cpp/.cc files under `root`, absolute or relative to the current folder, as paths
// relative to it in sorted order; build folders, hidden folders and test fixtures left out.
QStringList sourceFiles(const QString& root);

// Reads the source files under `root` (see sourceFiles); `qtHeaders` is the folder that holds Qt's module folders (QtCore, QtGui, ...).
QList<IncludeViolation> checkIncludeDirections(const QString& root, const QString& qtHeaders);

// platform/dbase/table.cpp:12: #include "data/schema.h": <rule>
QString describe(const IncludeViolation& v);

}  // namespace lx::test
