/*
 * Empties whole tables after a question that gives the record count, and runs a preview under a
 * flag. Both deleting commands count through allRecords, which lifts a filter for the time of the
 * count, and empty through emptyReopening, which leaves the table open if it can when something
 * fails. Temporary changes (filter, status text, flag) are undone by destructors, so they are also
 * undone on an early return or an exception. Errors are passed to the caller and not shown here.
 */
#include "app/wholetable.h"

#include <QCursor>
#include <QGuiApplication>

#include <iterator>

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "platform/dataset/table.h"

namespace lx::app {

namespace {
// Looked up by component name. The prefixes end in a blank because the number is appended
// directly. A null busy text, as in the last entry, switches the status panel off for that table.
const EmptyTableTexts kTexts[] = {
    {lx::names::tbl_T_Esem, "Összes esemény adat törlése !", "Az esemény adattáblában ",
     "Esemény adattábla adatainak törlése:", "Esemény adattábla adatainak törlése:", "Üres az esemény adattábla !!!"},
    {lx::names::tbl_T_Kamera, "Összes kamera adat törlése !", "A kamera adattáblában ",
     "Kamera adattábla adatainak törlése:", "Kamera adattábla adatainak törlése:", "Üres a kamera adattábla !!!"},
    {lx::names::tbl_T_Optika, "Összes optika adat törlése !", "Az optika adattáblában ",
     "Optika adattábla adatainak törlése:", "Optika adattábla adatainak törlése:", "Üres az optika adattábla !!!"},
    {lx::names::tbl_T_Rvaku, "Összes rendszervaku adat törlése !", "A rendszervaku adattáblában ",
     "Rendszervaku adattábla adatainak törlése:", "Rendszervaku adattábla adatainak törlése:",
     "Üres a rendszervaku adattábla !!!"},
    {lx::names::tbl_T_Svaku, "Összes stúdióvaku adat törlése !", "A stúdióvaku adattáblában ",
     "Stúdióvaku adattábla adatainak törlése:", "Stúdióvaku adattábla adatainak törlése:",
     "Üres a stúdióvaku adattábla !!!"},
    {lx::names::tbl_T_Mufenyl, "Összes műfénylámpa adat törlése !", "A műfénylámpa adattáblában ",
     "Műfénylámpa adattábla adatainak törlése:", "Műfénylámpa adattábla adatainak törlése:",
     "Üres a műfénylámpa adattábla !!!"},
    {lx::names::tbl_T_Egyebvil, "Összes egyéb világítási eszköz adat törlése !",
     "Az egyéb világítási eszköz adattáblában ", "Egyéb világítási eszköz adattábla adatainak törlése:",
     "Egyéb világítási eszköz adattábla adatainak törlése:", "Üres az egyéb világítási eszköz adattábla !!!"},
    {lx::names::tbl_Cimtar, nullptr, "A címtár adattáblában ",
     "Címtár adattábla adatainak törlése:", "Címtár adatbázis adatainak törlése:", "Üres a címtár adattábla !!!"},
};

// Runs `body` with the table's filter switched off, then switches it back on and returns to the
// record that was current (when it still exists).
template <class F>
auto unfiltered(lx::Table& t, F body) {
    const bool wasFiltered = t.filtered();
    // A closed or empty table has no current record; the default bookmark then means that there is
    // nothing to return to.
    const lx::Bookmark mark = t.active() && !t.isEmpty() ? t.bookmark() : lx::Bookmark{};
    struct Restore {
        lx::Table& t;
        bool on;
        lx::Bookmark mark;
        // Acts only if the filter was on before; otherwise the cursor stays where `body` left it.
        // Errors are swallowed because an exception leaving a destructor would end the program.
        ~Restore() {
            try {
                if (!on) return;
                t.setFiltered(true);
                if (t.active() && mark != lx::Bookmark{}) t.gotoBookmark(mark);
            } catch (...) {}
        }
    } restore{t, wasFiltered, mark};
    // Done after the guard exists, so the filter comes back even if this call throws.
    if (wasFiltered) t.setFiltered(false);
    // The result is computed before the guard's destructor runs, so a count is taken while the
    // filter is still off.
    return body();
}

// Raises the table's closedError() when it was closed because its file was refused.
qint64 allRecords(lx::Table& t) {
    // This check has to come first: a refused file would otherwise count as 0 and be reported as
    // an empty table.
    if (!t.active() && !t.closedBecause().isEmpty()) throw t.closedError();
    if (!t.active()) return 0;
    return unfiltered(t, [&t] { return t.recordCount(); });
}

// Removes every record from the table file; a table left closed by a failure is opened again
// before the error goes on.
void emptyReopening(lx::Table& t) {
    try {
        if (!t.active()) t.open();
        t.emptyTable();
    } catch (...) {
        try {
            // A second error here is dropped, so that the `throw` below passes on the first one,
            // which tells why the emptying failed.
            if (!t.active()) t.open();
        } catch (...) {}
        throw;
    }
}
}  // namespace

const EmptyTableTexts* emptyTableTexts(const QString& table) {
    for (const EmptyTableTexts& t : kTexts)
        if (table == QLatin1String(t.table)) return &t;
    return nullptr;
}

bool EmptyMasterTable(lx::data::TDataModule2& data, const QString& table, const HintPanel& hint) {
    const EmptyTableTexts* texts = emptyTableTexts(table);
    lx::Table* t = data.table(table);
    // Leaves before the status panel is touched when the name has no texts or no table.
    if (!texts || !t) return false;
    struct Panel {
        const HintPanel& hint;
        bool on;
        ~Panel() {
            // Clears the text on each way out below: empty table, No, success or exception.
            if (on) hint(QString());
        }
    } panel{hint, texts->busy && hint};
    if (panel.on) hint(QString::fromUtf8(texts->busy));

    const qint64 count = allRecords(*t);
    if (count <= 0) {
        lx::msg::warning(QString::fromUtf8(texts->empty));
        return false;
    }
    const QString question = QString::fromUtf8(texts->prefix) + QString::number(count)
                             + QStringLiteral(" rekord van.  Biztosan törli az összes adatot ?");
    if (lx::MessageService::show(lx::MsgKind::Confirmation, QString::fromUtf8(texts->caption), question,
                                 lx::MsgButtons::YesNo)
        != lx::MsgAnswer::Yes)
        return false;
    emptyReopening(*t);
    lx::MessageService::show(lx::MsgKind::Information, QString::fromUtf8(texts->doneCaption),
                             QStringLiteral("Összes rekord törölve !!!"), lx::MsgButtons::Ok);
    return true;
}

bool DeleteAllPhotos(lx::data::TDataModule2& data) {
    lx::Table& foto = *data.tbl_Foto;
    // Counted without the filter, so the question names the same photos that the loop below
    // collects. Unlike EmptyMasterTable, a count of 0 still asks.
    const qint64 count = allRecords(foto);
    if (!lx::msg::askWarning(QStringLiteral("Az albumban ") + QString::number(count)
                             + QStringLiteral(" rekord van.  Biztosan törli az összes fotó adatot ?")))
        return false;
    {
        // The inner block ends the wait cursor before the closing message appears.
        lx::WaitCursor busy;
        QStringList ids;
        // The identifiers are collected first because they exist only in the records, which are
        // emptied further down.
        unfiltered(foto, [&] {
            for (foto.first(); !foto.eof(); foto.next()) ids << foto.fieldByName(QStringLiteral("FOTOAZ")).asString();
            return 0;
        });
        for (const QString& id : ids) lx::data::DeletePhotoFiles(data, id);
        // The photo table comes last: if a detail table cannot be emptied, the error leaves the
        // loop while the photo records are still there.
        for (lx::Table* t : {data.tbl_Foto_kateg, data.tbl_Foto_kszo, data.tbl_Foto_hvilleszk, data.tbl_Foto_szuro,
                             data.tbl_Foto_hatter, data.tbl_Foto_eexifiptc, data.tbl_Foto_szerkmuv,
                             data.tbl_Foto_modell, data.tbl_Foto})
            emptyReopening(*t);

        // The album's photo count.
        lx::Table& album = *data.tbl_Album;
        const QString albumId = data.state().CurrentAlbumId.trimmed();
        // The album table may be filtered as well, and the current album's row could then be
        // hidden from the search. The loop stops at the first match, with blanks around both
        // identifiers ignored.
        unfiltered(album, [&] {
            for (album.first(); !album.eof(); album.next()) {
                if (album.fieldByName(QStringLiteral("AZONOSITO")).asString().trimmed() != albumId) continue;
                album.edit();
                album.fieldByName(QStringLiteral("FOTOKSZ")).setAsInteger(0);
                album.post();
                break;
            }
            return 0;
        });
    }
    lx::msg::warning(QStringLiteral("A fotó adatok törlése megtörtént !!!"));
    return true;
}

void FileDataListing(lx::data::TDataModule2& data, const std::function<void()>& preview) {
    struct Flag {
        lx::data::CatalogState& s;
        ~Flag() { s.FileReportOn = 0; }
    } flag{data.state()};
    // Set once the guard stands; the guard always writes 0 and does not bring back an earlier
    // value.
    data.state().FileReportOn = 1;
    preview();
}

}  // namespace lx::app
