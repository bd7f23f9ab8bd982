#pragma once
// The commands of the main menu and the toolbar, as one table. Each row is a menu item in menu
// order, named by its path of captions ("Listázás>Fotó>Galéria"), with its hint, the guards that
// run before it, and what it does: open a window by name through the window registry, show a
// report layout in the preview, or run one of the catalogue's own functions. A row may also carry
// the toolbar button that runs the same command. The main window builds its menu bar and toolbar
// from the table and runs every command through runCommand().

#include <QString>
#include <QStringList>

#include "forms/guards.h"

namespace lx::app {

enum class CommandKind {
    Submenu,    // opens a submenu and does nothing else
    Separator,  // a separator line of the submenu named by the path
    Open,       // shows the window `target` modally
    Preview,    // shows the report layout `target` in the preview
    Run,        // runs the function `fn`
};

enum class CommandFn {
    None,
    EmptyTable,        // EmptyMasterTable on the table `target`
    DeleteAllPhotos,   // "Összes fotó törlése"
    ClearPhotoFilter,  // "Szűrés" > "Egyéb adatok" > "Törlés"
    DiaryToday,
    DiaryWeek,
    DiaryMonth,
    DiaryYear,
    DiaryOverdue,
    FileDataListing,  // the file-data photo listing with FileReportOn around its preview
    SlideShow,        // LaunchSlideShow
    Manual,           // opens Leírás.pdf
    Update,           // the update launcher
    Exit,             // the exit question
};

struct Command {
    const char* path;  // captions from the top menu down, joined by '>'
    const char* hint;  // the menu item's hint (status-bar text)
    CommandKind kind = CommandKind::Submenu;
    const char* target = nullptr;  // window (TForm3), report ("QuickReport91") or table ("tbl_T_Kamera")
    CommandFn fn = CommandFn::None;
    lx::forms::Guards guards = {};
    const char* table = nullptr;  // the table of the records guard
    lx::forms::RecordsUse use = lx::forms::RecordsUse::Any;
    const char* name = nullptr;  // object name of the menu item, where it has one
    // The toolbar button that runs the same command: object name, caption, "short|long" hint.
    const char* button = nullptr;
    const char* buttonCaption = nullptr;
    const char* buttonHint = nullptr;
};

// Every row of the menu, in menu order (a submenu's row comes before its items).
const QList<Command>& commands();
// The toolbar from left to right: button names, "-" for a separator line.
const QStringList& toolbarLayout();
// The row of `path` ("Program vége>Befejezés"); null when there is none. Separators are not found.
const Command* commandByPath(const QString& path);
// The row whose toolbar button is `button` ("SpeedButton17"); null when none.
const Command* commandByButton(const QString& button);

}  // namespace lx::app
