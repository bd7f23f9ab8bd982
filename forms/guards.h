#pragma once
// The guards a command passes before it opens a window, shows a report or runs a whole-table
// command: no detail-data filter set, an album current, the table not empty. A command names the
// guards it needs; they run in that fixed order and the first refusal shows its message (caption
// "Figyelem:") and stops the command. The records guard counts through the table's current filter,
// so a filter that hides every record refuses too.

#include <QFlags>
#include <QString>

namespace lx {
class Table;
}
namespace lx::data {
struct CatalogState;
class TDataModule2;
}  // namespace lx::data

namespace lx::forms {

enum class Guard : unsigned {
    NoOtherFilter = 1,  // RequireNoOtherFilter
    CurrentAlbum = 2,   // RequireCurrentAlbum
    Records = 4,        // RequireRecords
};
Q_DECLARE_FLAGS(Guards, Guard)
Q_DECLARE_OPERATORS_FOR_FLAGS(Guards)

// The kind of command asking RequireRecords; a few tables word their empty message differently for
// some kinds. Any: the table's own message.
enum class RecordsUse { Any, Modify, Delete, Overview, Listing, Distribution, Search, Export };

// One row of the message table of RequireRecords: the table (component name) and its message, with
// the commands that use another wording.
struct EmptyTableMessage {
    const char* table;    // "tbl_T_Kamera"
    const char* message;  // "Üres a kamera adattábla !!!"
    struct Exception {
        RecordsUse use;
        const char* message;
    };
    Exception exceptions[4];  // unused slots have a null message
};

// The message table of RequireRecords, one row per table a command checks.
const EmptyTableMessage* emptyTableMessages(int* count);
// The empty-table message of `table` ("tbl_T_Rvaku") for a command of kind `use`; empty when the
// table has no row.
QString emptyTableMessage(const QString& table, RecordsUse use = RecordsUse::Any);

// Refuses while the detail-data filter is set (OtherFilterOn is 1).
bool RequireNoOtherFilter(const lx::data::CatalogState& state);
// Refuses while no album is current: both the album identifier and name are blank.
bool RequireCurrentAlbum(const lx::data::CatalogState& state);
// Refuses when the table shows no record through its filter; `message` is shown. A table closed
// because its file was refused is refused with its lx::Table::closedError() (an error box) instead:
// it is closed, not empty.
bool RequireRecords(lx::Table& table, const QString& message);

// The guards of one command in their fixed order, stopping at the first refusal. `table` names the
// table of RequireRecords by component ("tbl_Foto"); its message comes from the message table for
// a command of kind `use`. True when the command may run.
bool passGuards(lx::data::TDataModule2& data, Guards guards, const QString& table = {},
                RecordsUse use = RecordsUse::Any);

}  // namespace lx::forms
