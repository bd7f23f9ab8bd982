#pragma once
// Qt's own texts in Hungarian: the file and print dialogs, their questions (overwrite, missing file)
// and the context menus of the edit fields come from Qt, not from us. Both programs call this once,
// right after the application object is made and before any window exists.

namespace lx {

// Loads Qt's Hungarian translation (qtbase_hu.qm of Qt's translations folder) into the running
// application and makes Hungarian the default locale (dates and sizes in Qt's dialogs). False
// when the translation is not installed: Qt's texts then stay English.
bool installQtHungarian();

}  // namespace lx
