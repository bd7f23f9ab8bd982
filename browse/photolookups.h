#pragma once
// The look-ups of the photo views: the event, camera or lens that a photo names, and the lighting
// device of its lighting rows, found by an exact search on a tag of its table and shown in that
// table's record view. One table of rows drives them all: which tables are searched, in what order,
// on which tag, whether the table's previous tag is set back, the window that shows the record found,
// and the captions and texts of the messages.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace lx::data {
class TDataModule2;
}

namespace lx::browse {

// One table that a look-up searches.
struct LookupTable {
    const char* table;    // the data module's table ("tbl_T_Kamera")
    const char* tag;      // the tag searched ("NEV")
    bool restoreTag;      // the table's previous tag is set back afterwards
    const char* window;   // the record view that shows the record found ("TForm94")
    const char* caption;  // caption of this table's error message ("Kamera keresés:")
};

struct Lookup {
    QList<LookupTable> tables;  // tried in this order; the first that holds the key wins
    const char* caption;        // caption of the not-found message
    const char* notFound;       // "Nincs ilyen kamera az adatbázisban !!!"
    bool hourglass;             // the search runs under the hourglass
};

enum class LookupKind { Event, Camera, Optics, Lighting };

const Lookup& lookup(LookupKind kind);

// Searches the look-up's tables for `key` exactly. A database error while a table is searched shows
// "Hiba történt !!!" with that table's caption and counts as not found. The first table that holds
// the key has its record view opened modally on the record found; when none holds it, the
// not-found message. Each table's tag is set back afterwards when its row says so. Returns the
// name of the window opened, empty when nothing was found.
QString runLookup(lx::data::TDataModule2& data, LookupKind kind, const QString& key);

// The lighting look-up of the photo views: the key is the device name (NEV) of the current lighting
// row of the current photo, the empty text when the photo has none.
QString FindLightingDevice(lx::data::TDataModule2& data);

// A left click on `control` runs `handler` (under the window's error handling) instead of what the
// control would do with it, e.g. open its list.
void onLookupClick(QWidget* control, std::function<void()> handler);

}  // namespace lx::browse
