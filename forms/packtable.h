#pragma once
// Packing a table: closed, opened exclusively, the records marked deleted removed and the index tags
// regenerated, then opened shared again (at its first record, with its tag and filter as before).
// Every failure is reported under the caller's caption: an engine result by its name ("Hiba:
// DBIERR_NEEDEXCLACCESS !!!"), anything else with the table layer's text. A table that could
// not be opened exclusively (another program holds it) is reopened shared.

#include <QString>

namespace lx {
class Table;
}
namespace lx::dbase {
class DbError;
}

namespace lx::forms {

// The engine's name of an error ("DBIERR_NEEDEXCLACCESS"): the one mapping that the messages of the
// pack and of the undelete are built from. Empty for an error without a name.
QString engineErrorName(const lx::dbase::DbError& error);

// The message of a failed pack.
QString packFailureText(const lx::dbase::DbError& error);

// True when the table was packed. The table is open shared afterwards whenever it can be.
bool PackTableExclusive(lx::Table& table, const QString& caption);

}  // namespace lx::forms
