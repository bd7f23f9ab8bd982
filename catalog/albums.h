#pragma once
// What the album windows do to albums, without their widgets: drawing a free identifier, creating an
// album (its row in the album table, its nine tables from the templates and its picture folder) and
// deleting one (folder, table files and row). Every message goes through the message service.

#include <QString>

#include <functional>

#include "forms/uniquekey.h"

namespace lx {
class Table;
}
namespace lx::data {
class TDataModule2;
}

namespace lx::catalog {

// ---- identifiers ------------------------------------------------------------------------------------

// The source of album numbers: each call gives a whole number from 0 to 9998.
using AlbumNumberSource = std::function<int()>;
// Installs the source of album numbers (empty: the program's random generator); returns the previous.
AlbumNumberSource setAlbumNumberSource(AlbumNumberSource source);

// True when `id` is an album identifier: exactly four decimal digits.
bool isAlbumId(const QString& id);

using lx::forms::KeyProbe;

// Whether a record of the album table has `key` on `tag` ("NEV", "AZONOSITO"), among all records
// whatever filter is set, without moving the cursor. A database error shows "Hiba történt !!!" under
// "Album adatok keresése:" and gives Failed.
KeyProbe probeAlbumKey(lx::Table& album, const QString& tag, const QString& key);

// An identifier is taken while an album record has it, or its folder or one of its table files
// exists in the data directory. Failed when the record probe raised a database error (reported).
KeyProbe probeAlbumId(lx::data::TDataModule2& data, const QString& id);

// Draws identifiers until one is not taken; empty when every identifier is taken. A probe that
// fails is reported and its identifier counts as free (the creation probes again before it makes
// anything).
QString drawAlbumId(lx::data::TDataModule2& data);

// ---- create and delete -------------------------------------------------------------------------------

struct NewAlbum {
    QString name;         // NEV, trimmed when stored
    QString date;         // LHDAT
    QString id;           // AZONOSITO as drawn; replaced when it was taken meanwhile
    QString description;  // LEIRAS as stored
};

// Creates the album: refuses an empty or taken name, probes the identifier again (drawing a new one
// when it was taken meanwhile), makes the folder, copies the templates to the album's table files
// and posts the album row. A refusal or failure is reported and whatever the creation made is
// removed again. The current album stays bound as it was. True when the album was created.
bool createAlbum(lx::data::TDataModule2& data, NewAlbum& album);

// Deletes the album that is the current record of the album table, after the window's confirmation:
// unbinds it when it is the current album, deletes the ordinary files of its folder, the folder and
// its 19 table files (each failure reported, the rest still done) and deletes its row. An identifier
// that is not exactly four digits names no files: that is reported and only the row is deleted.
// The album table is not packed here. True when the row was deleted.
bool deleteCurrentAlbum(lx::data::TDataModule2& data);

// Messages of the album windows that more than one place shows.
namespace albummsg {
inline constexpr const char* kSearchCaption = "Album adatok keresése:";
inline constexpr const char* kSearchError = "Hiba történt !!!";
inline constexpr const char* kNameRequired = "Az album nevének megadása kötelező !!!";
inline constexpr const char* kNameTaken = "Már szerepel ilyen nevű album az adatbázisban !!!";
inline constexpr const char* kFolderNotMade = "A könyvtár nem hozható létre !!!";
inline constexpr const char* kCreateCaption = "Album létrehozása:";
inline constexpr const char* kNoFreeId = "Nincs több szabad album azonosító !!!";
inline constexpr const char* kDeleteQuestion =
    "Biztosan törli az album adatait (és a benne tárolt fotók adatait) ? A törlés nem visszaállítható !!!";
}  // namespace albummsg

}  // namespace lx::catalog
