#pragma once
// The uniqueness probe of every store and rename: is a key value taken in a table? It looks at every
// record of the table whatever filter or range is set on it, and never moves the cursor, so the
// record a window is working on stays current.

#include <QString>

namespace lx {
class Table;
}

namespace lx::forms {

enum class KeyProbe {
    Free,    // no record has the key
    Taken,   // a record has it
    Failed,  // the table could not be searched; the error message has been shown
};

// Whether some record of `table` has `key` on index tag `tag`. A database error shows
// `errorMessage` under `errorCaption` and gives Failed: the caller stops its store.
KeyProbe probeKey(lx::Table& table, const QString& tag, const QString& key, const QString& errorCaption,
                  const QString& errorMessage = QStringLiteral("Hiba történt !!!"));

}  // namespace lx::forms
