#pragma once
// Runs an operation over every album of the catalogue in turn: the nine album tables are bound to
// each album of the album table (through the data module's SwitchAlbum, files resolved under the
// data directory, no completion message), and afterwards the album that was current before the run
// is bound again by RestoreSavedAlbum (none when none was). The re-index, purge, undelete and statistics runs use it.

#include <QString>

#include <functional>

namespace lx::data {

class TDataModule2;

// The album identifier and name current when a run starts.
struct SavedAlbum {
    QString id;
    QString name;
};
SavedAlbum saveCurrentAlbum(TDataModule2& data);

// True for an album identifier that names files: exactly four digits.
bool isAlbumIdentifier(const QString& id);

// Binds the album tables to every record of tbl_Album in turn (in the table's current order and
// filter) and runs `action` with the bound album's identifier and name; while it runs, the album
// table's cursor is on that album's record. The album list is read first, so an action may move the
// album table's cursor without disturbing the walk.
// An identifier that is not four digits is skipped with a warning and never made a path; an album
// whose tables cannot be bound is reported by the switch and skipped. After the walk the last album
// bound stays bound (or none, when its binding failed). Returns the number of albums the action
// ran for.
int WalkAllAlbums(TDataModule2& data, const std::function<void(const QString& id, const QString& name)>& action);

// Binds the album tables back to the saved album: seeks the name on tbl_Album's NEV tag (the tag stays
// in use afterwards) and, when found, binds that album without a message. A failing seek shows "Hiba
// történt !!!" under "Album keresés:" and counts as not found. When the saved identifier or name is
// blank (no album was chosen), or the album cannot be found or bound again, no album is left bound,
// so that no later write goes into an album the user did not choose. True when the album was bound
// again.
bool RestoreSavedAlbum(TDataModule2& data, const QString& savedId, const QString& savedName);
inline bool RestoreSavedAlbum(TDataModule2& data, const SavedAlbum& saved) {
    return RestoreSavedAlbum(data, saved.id, saved.name);
}

}  // namespace lx::data
