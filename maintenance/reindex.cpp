/*
 * Rebuilds the index tags of the catalogue's tables and logs each result. The step lists, with
 * their Hungarian log lines, are derived from the schema; runReindex passes each step to
 * ReindexTable, first the fixed steps marked beforeAlbums, then the album steps once for every
 * album walked, then the remaining fixed steps. A database error ends only its own step and is
 * counted, and the album bound at the start is bound again at the end.
 */
#include "maintenance/reindex.h"

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <optional>

namespace lx::maintenance {

namespace {

QString lowerFirst(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return text;
}

// The step of a table with a name: "<name> törzs adatainak indexelése..." for a master table,
// "<name> adattábla adatainak indexelése..." for another.
ReindexStep namedStep(const lx::data::TableSchema& t) {
    const lx::data::TableUpkeep& u = t.upkeep;
    const QString what = u.master ? QStringLiteral(" törzs") : QStringLiteral(" adattábla");
    // The error line has the name in mid-sentence, so it takes the article from the schema and a
    // small first letter; the other two lines open with the name as stored.
    ReindexStep step{t.suffix(), u.name + what + QStringLiteral(" adatainak indexelése..."),
                     QStringLiteral("Hiba történt ") + u.article + u' ' + lowerFirst(u.name) + what
                         + QStringLiteral(" adatainak indexelése közben !"),
                     u.name + what + QStringLiteral(" adatainak indexelése rendben megtörtént !")};
    // The flash-mode step's success line has no "adatainak".
    if (t.component == QLatin1String(lx::names::tbl_T_Vakuzmod))
        step.success = u.name + what + QStringLiteral(" indexelése rendben megtörtént !");
    return step;
}

// The n-th of the "Egyéb adattáblák", the tables without a name.
ReindexStep otherStep(const lx::data::TableSchema& t, int n) {
    const QString num = QString::number(n);
    return {t.suffix(), QStringLiteral("Egyéb adattáblák adatainak indexelése (") + num + QStringLiteral(")..."),
            QStringLiteral("Hiba történt az egyéb adattáblák adatainak indexelése közben (") + num
                + QStringLiteral(") !"),
            QStringLiteral("Egyéb adattáblák adatainak indexelése rendben megtörtént (") + num + QStringLiteral(") !")};
}

}  // namespace

QList<ReindexStep> reindexFixedSteps(const QList<lx::data::TableSchema>& tables) {
    QList<const lx::data::TableSchema*> order = lx::data::fixedTables(tables);
    // Today's tables by their step, a table added since after them.
    std::stable_sort(order.begin(), order.end(), [](const lx::data::TableSchema* a, const lx::data::TableSchema* b) {
        const int x = a->upkeep.reindexStep, y = b->upkeep.reindexStep;
        // Step 0 means no assigned place and sorts last; two zeros compare as equal, so the stable
        // sort keeps their order. Steps 0, 5, 3, 0 become 3, 5, 0, 0.
        return x != 0 && (y == 0 || x < y);
    });
    QList<ReindexStep> steps;
    int others = 0;
    for (const lx::data::TableSchema* t : order) {
        // The counter moves only for tables without a name and after the sort, so their numbers
        // follow the run order without gaps.
        ReindexStep step = t->upkeep.name.isEmpty() ? otherStep(*t, ++others) : namedStep(*t);
        // Step 20 still runs before the albums and step 21 after them; 0 is ruled out by itself,
        // as it would pass the upper limit.
        step.beforeAlbums = t->upkeep.reindexStep != 0 && t->upkeep.reindexStep <= kAlbumStepsAfter;
        steps << step;
    }
    return steps;
}

QList<ReindexStep> reindexAlbumSteps(const QList<lx::data::TableSchema>& tables) {
    QList<ReindexStep> steps;
    // Album steps use the named wording, so an album table needs a name in the schema. Their
    // beforeAlbums stays false and is not read.
    for (const lx::data::TableSchema* t : lx::data::albumTables(tables)) steps << namedStep(*t);
    return steps;
}

bool ReindexTable(lx::Table& table, const ReindexStep& step, const ReindexView& view) {
    view.addLine(step.start);
    QString failure;
    try {
        table.close();
        table.setExclusive(true);
        table.open();
        table.engine().regenerateTags();
    } catch (const lx::dbase::DbError& e) {
        failure = e.message();
    }
    // Back to shared use whatever happened above.
    try {
        table.close();
        table.setExclusive(false);
        table.open();
    } catch (const lx::dbase::DbError& e) {
        // The first message is kept, as it tells why the step failed. An error in reopening alone
        // also fails the step, even when the tags were regenerated.
        if (failure.isEmpty()) failure = e.message();
    }
    if (!failure.isEmpty()) {
        view.addLine(step.error);
        view.addLine(QStringLiteral("    ") + failure);
        return false;
    }
    view.addLine(step.success);
    return true;
}

int runReindex(lx::data::TDataModule2& data, const ReindexView& view) {
    std::optional<lx::WaitCursor> wait(std::in_place);
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data);
    int done = 0;
    int failed = 0;
    auto run = [&](const ReindexStep& step) {
        // The table must exist in the data module under "tbl_" and the step's suffix, since the
        // pointer is used unchecked.
        if (!ReindexTable(*data.table(QStringLiteral("tbl_") + step.table), step, view)) ++failed;
        // Failed steps count as done too: 37 fixed steps and 3 albums of nine steps end at 64.
        view.setDone(++done);
    };
    const QList<ReindexStep> fixed = reindexFixedSteps(data.schema());
    const QList<ReindexStep> album = reindexAlbumSteps(data.schema());
    for (const ReindexStep& step : fixed)
        if (step.beforeAlbums) run(step);
    lx::data::WalkAllAlbums(data, [&](const QString&, const QString&) {
        for (const ReindexStep& step : album) run(step);
    });
    for (const ReindexStep& step : fixed)
        if (!step.beforeAlbums) run(step);
    view.addLine(QString());
    view.addLine(QStringLiteral("Fellépett hibák száma: ") + QString::number(failed));
    // The walk has moved the album tables from album to album, so the saved album is bound again
    // before the user gets control back.
    lx::data::RestoreSavedAlbum(data, saved);
    // The wait cursor ends before the message, which waits for the user's answer.
    wait.reset();
    lx::MessageService::show(lx::MsgKind::Information, QStringLiteral("Eljárás:"),
                             QStringLiteral("Adatállományok újraindexelése megtörtént !"), lx::MsgButtons::Ok);
    return failed;
}

}  // namespace lx::maintenance
