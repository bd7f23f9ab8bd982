#pragma once
// The main menu's commands that act on a whole table at once: emptying an equipment, event or
// address-book table, deleting every photo of the current album with its picture files, and the
// file-data photo listing, which marks the time of its preview for the thumbnail loader.

#include <QString>

#include <functional>

namespace lx::data {
class TDataModule2;
}

namespace lx::app {

// The texts of one table that EmptyMasterTable empties.
struct EmptyTableTexts {
    const char* table;        // component name, "tbl_T_Kamera"
    const char* busy;         // status-bar text while it runs; null for none
    const char* prefix;       // of the question, before the record count
    const char* caption;      // of the question
    const char* doneCaption;  // of "Összes rekord törölve !!!"
    const char* empty;        // shown when the table holds no record
};
// The eight tables, or null when `table` is not one of them.
const EmptyTableTexts* emptyTableTexts(const QString& table);

// Writes the first status-bar panel (may be empty).
using HintPanel = std::function<void(const QString&)>;

// EmptyMasterTable: asks with the table's record count ("<prefix>12 rekord van.  Biztosan törli az
// összes adatot ?") and on Yes removes every record from the table file, so none is left to be
// restored; an empty table shows its empty text instead, and one closed because its file was refused
// raises its lx::Table::closedError(). Every record counts, also those a filter set on the table hides. When emptying fails the table is opened again and the error is raised.
// Returns true when the table was emptied.
bool EmptyMasterTable(lx::data::TDataModule2& data, const QString& table, const HintPanel& hint = {});

// "Összes fotó törlése": asks with the number of the album's photos, then deletes the picture
// files of every photo of the album and empties the album's nine tables, whatever filter is set
// on the photo table, and sets the album's photo count FOTOKSZ to 0. Returns true when done.
// The caller has run the album and photo guards.
bool DeleteAllPhotos(lx::data::TDataModule2& data);

// The file-data photo listing: FileReportOn is 1 while `preview` runs, and 0 afterwards however
// the preview ends.
void FileDataListing(lx::data::TDataModule2& data, const std::function<void()>& preview);

}  // namespace lx::app
