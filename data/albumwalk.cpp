#include "data/albumwalk.h"

#include "common/ui/msgbox.h"
#include "data/datamodule.h"

#include "platform/dataset/table.h"

#include <QList>
#include <QRegularExpression>

#include <exception>

namespace lx::data {

SavedAlbum saveCurrentAlbum(TDataModule2& data) { return {data.state().CurrentAlbumId, data.state().CurrentAlbumName}; }

bool isAlbumIdentifier(const QString& id) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(id).hasMatch();
}

namespace {

// Puts tbl_Album's cursor on the saved album's record: false when the saved identifier or name is
// blank, the name is not found, or the record's identifier does not name files.
bool findSavedAlbum(TDataModule2& data, const QString& savedId, const QString& savedName) {
    if (savedId.trimmed().isEmpty() || savedName.trimmed().isEmpty()) return false;
    lx::Table& albums = *data.tbl_Album;
    bool found = false;
    try {
        albums.first();
        albums.setIndexName(QStringLiteral("NEV"));
        found = albums.findKey(savedName);
    } catch (const std::exception&) {
        lx::MessageService::show(lx::MsgKind::Warning, QStringLiteral("Album keresés:"),
                                 QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
        found = false;
    }
    return found && isAlbumIdentifier(albums.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed());
}

}  // namespace

int WalkAllAlbums(TDataModule2& data, const std::function<void(const QString& id, const QString& name)>& action) {
    lx::Table& albums = *data.tbl_Album;
    if (!albums.active() || albums.isEmpty()) return 0;

    // The albums are read before any is bound, so that the action may use the album table freely.
    struct Album {
        lx::Bookmark record;
        QString id, name;
    };
    QList<Album> list;
    albums.first();
    while (!albums.eof()) {
        list.append({albums.recNo(), albums.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed(),
                     albums.fieldByName(QStringLiteral("NEV")).asString()});
        albums.next();
    }

    int done = 0;
    for (const auto& [record, id, name] : list) {
        if (!isAlbumIdentifier(id)) {
            // Only four digits name an album's files; anything else could name other files of the
            // data directory.
            lx::MessageService::show(lx::MsgKind::Warning, lx::MessageService::captionFor(lx::MsgKind::Warning),
                                     QStringLiteral("Hibás az album azonosítója (") + id
                                         + QStringLiteral(") -> Az album kimarad !!!"),
                                     lx::MsgButtons::Ok);
            continue;
        }
        if (!data.SwitchAlbum(id, name)) continue;
        albums.gotoBookmark(record);
        action(id, name);
        ++done;
    }
    return done;
}

bool RestoreSavedAlbum(TDataModule2& data, const QString& savedId, const QString& savedName) {
    if (findSavedAlbum(data, savedId, savedName)) {
        lx::Table& albums = *data.tbl_Album;
        if (data.SwitchAlbum(albums.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed(),
                             albums.fieldByName(QStringLiteral("NEV")).asString()))
            return true;
    }
    // No later write may go into an album the user did not choose.
    data.UnbindAlbum();
    return false;
}

}  // namespace lx::data
