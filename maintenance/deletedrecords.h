#pragma once
// Purging and undeleting the records marked deleted, over the tables the user ticks (a box for each
// table the schema offers, "Fotó" last: every album's nine tables).
//
// A purge counts the table's records (deleted ones included) around an exclusive pack; every
// failure is shown and named in the closing message. An undelete walks every record of a table with
// the deleted ones visible and recalls those marked deleted, except a record whose unique key
// (album name and identifier, photo title, equipment key, event name, address name, program key) a
// live record has taken meanwhile: it stays deleted and is reported, and so do the detail rows of
// a photo that stays deleted. Filters and detail links are restored on every exit, and the album's
// photo count grows by the photos restored.

#include "data/schema.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lx::data {
class TDataModule2;
}
namespace lx {
class Table;
}

namespace lx::maintenance {

struct DeletedBox {
    QString checkBox;      // "CheckBox1"
    QString caption;       // "Típus"
    QString table;         // component suffix ("T_Tip"); empty for the album tables ("Fotó")
    QString label;         // "Label100"
    QString labelCaption;  // "Típus:"
    int row;               // row on the window (today 0..4) and column (0..4)
    int column;
};
// The boxes of the tables of `tables` (the schema's unless a test gives a copy) that the windows
// offer (lx::data::TableUpkeep::purgeCaption), in the order a run works through them: by number, the
// album tables' box ("Fotó") last. Boxes 1-18 fill rows 0-3 five to a row, the album tables' box 18
// ending row 3; box 19 begins row 4, and the boxes after it follow five to a row.
QList<DeletedBox> deletedBoxes(const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());

// The window's side of a run.
struct DeletedRunView {
    std::function<bool(int box)> ticked;
    std::function<void(int box, const QString& text)> setCount;
    std::function<void(int percent)> setProgress;  // undelete only
};

// One purge step: the records removed, or nothing when a count failed. *packed tells whether the
// pack succeeded (its failure has been shown).
std::optional<qint64> PurgeTable(lx::Table& table, bool* packed);
// The purge run over the boxes of the data module's tables (TDataModule2::schema); returns the names
// of the tables not purged (the closing message names them).
QStringList runPurge(lx::data::TDataModule2& data, const DeletedRunView& view);

// The unique keys of a table (TableUpkeep::uniqueKeys of its entry in `tables`), by the table
// file's base name ("T_Kamera", "0042_Foto"); none for a table the list does not hold.
QStringList uniqueKeysOf(const QString& tableFileBaseName,
                         const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());

struct UndeleteResult {
    qint64 restored = 0;
    QStringList keptKeys;    // keys taken by live records: those records stay deleted
    QStringList keptTitles;  // CIM values of the records that stay deleted (photo table)
    bool ok = true;          // false when the table could not be walked (message shown)
};
// One undelete step. `keepDeletedOfTitles`: detail rows whose CIM is listed stay deleted; the
// table's unique keys are those `tables` gives it.
UndeleteResult UndeleteTable(lx::Table& table, const QString& displayName, const QStringList& keepDeletedOfTitles = {},
                             const std::function<void()>& visited = {},
                             const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());
// The undelete run over the same boxes.
void runUndelete(lx::data::TDataModule2& data, const DeletedRunView& view);

}  // namespace lx::maintenance
