/*
 * Decides whether a command may run and shows the reason when it may not. passGuards tests the
 * requested guards one after another and leaves at the first refusal, so the user sees a single
 * message. The wording for the records guard comes from kMessages, chosen by table and then by
 * kind of command.
 */
#include "forms/guards.h"

#include <iterator>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"

namespace lx::forms {

namespace {
// Each row holds the table, its general message and up to four exceptions. The messages contain
// accented letters and are read as UTF-8, so they must go through fromUtf8.
const EmptyTableMessage kMessages[] = {
    {lx::names::tbl_Foto, "Nincsenek fotók az albumban !!!", {}},
    {lx::names::tbl_T_Esem, "Üres az esemény adattábla !!!", {}},
    {lx::names::tbl_T_Kamera, "Üres a kamera adattábla !!!", {}},
    {lx::names::tbl_T_Optika, "Üres az optika adattábla !!!", {}},
    {lx::names::tbl_T_Rvaku,
     "Üres a rendszervaku adattábla !!!",
     {{RecordsUse::Modify, "Üres a vaku adattábla !!!"},
      {RecordsUse::Delete, "Üres a vaku adattábla !!!"},
      {RecordsUse::Overview, "Üres a vaku adattábla !!!"},
      {RecordsUse::Listing, "Üres a vaku adattábla !!!"}}},
    {lx::names::tbl_T_Svaku,
     "Üres a stúdióvaku adattábla !!!",
     {{RecordsUse::Listing, "Üres a vaku adattábla !!!"},
      {RecordsUse::Distribution, "Üres a stúdió vaku adattábla !!!"}}},
    {lx::names::tbl_T_Mufenyl, "Üres a műfénylámpa adattábla !!!", {}},
    {lx::names::tbl_T_Egyebvil,
     "Üres az egyéb világítási eszköz adattábla !!!",
     {{RecordsUse::Search, "Üres az egyéb világítási szköz adattábla !!!"}}},
    {lx::names::tbl_Cimtar, "Üres a címtár adattábla !!!", {}},
    {lx::names::tbl_Album, "Üres az album adattábla !!!", {}},
    {lx::names::tbl_Hinaplo, "Üres a határidő napló adattábla !!!", {}},
};
}  // namespace

const EmptyTableMessage* emptyTableMessages(int* count) {
    // A caller that does not need the number of rows may pass null.
    if (count) *count = int(std::size(kMessages));
    return kMessages;
}

QString emptyTableMessage(const QString& table, RecordsUse use) {
    for (const EmptyTableMessage& row : kMessages) {
        if (table != QLatin1String(row.table)) continue;
        // Unfilled slots are zeroed, and 0 is also RecordsUse::Any; testing the message keeps Any
        // from matching them. For tbl_T_Rvaku, Delete finds its own wording while Search falls
        // through to the general message.
        for (const auto& e : row.exceptions)
            if (e.message && e.use == use) return QString::fromUtf8(e.message);
        return QString::fromUtf8(row.message);
    }
    return {};
}

bool RequireNoOtherFilter(const lx::data::CatalogState& state) {
    if (state.OtherFilterOn != 1) return true;
    lx::msg::warning(
        QStringLiteral("Az egyéb adatok alapján történő szűrés már be van állítva !!!  Előbb azt kell törölni !!!"));
    return false;
}

bool RequireCurrentAlbum(const lx::data::CatalogState& state) {
    if (!state.CurrentAlbumId.trimmed().isEmpty() || !state.CurrentAlbumName.trimmed().isEmpty()) return true;
    lx::msg::warning(QStringLiteral("Nincs kiválasztva a használni kívánt album !!!"));
    return false;
}

bool RequireRecords(lx::Table& table, const QString& message) {
    // The open test stands first so that a closed table is not counted.
    if (table.active() && table.recordCount() > 0) return true;
    // Closed for its file's refusal: not empty, and the user is told why.
    if (!table.active() && !table.closedBecause().isEmpty())
        lx::msg::error(table.closedError().message());
    else
        lx::msg::warning(message);
    return false;
}

// A guard left out of the flags is skipped: NoOtherFilter | Records is 1 | 4 = 5, where the album
// bit 2 is clear, so the album is not looked at.
bool passGuards(lx::data::TDataModule2& data, Guards guards, const QString& table, RecordsUse use) {
    if (guards.testFlag(Guard::NoOtherFilter) && !RequireNoOtherFilter(data.state())) return false;
    if (guards.testFlag(Guard::CurrentAlbum) && !RequireCurrentAlbum(data.state())) return false;
    if (guards.testFlag(Guard::Records)) {
        lx::Table* t = data.table(table);
        // Debug builds stop here; with asserts off, a missing table is refused like an empty one.
        Q_ASSERT_X(t, "passGuards", "no such table");
        const QString message = emptyTableMessage(table, use);
        if (!t) {
            lx::msg::warning(message);
            return false;
        }
        if (!RequireRecords(*t, message)) return false;
    }
    return true;
}

}  // namespace lx::forms
