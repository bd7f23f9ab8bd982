#include "maintenance/reindex.h"

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/albumwalk.h"
#include "data/datamodule.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"

#include <QCursor>
#include <QGuiApplication>

#include <optional>

namespace lx::maintenance {

namespace {

ReindexStep master(const char* table, const char* what, const char* article) {
    const QString w = QString::fromUtf8(what);
    QString lower = w;
    lower[0] = lower[0].toLower();
    return {QString::fromLatin1(table), w + QStringLiteral(" törzs adatainak indexelése..."),
            QStringLiteral("Hiba történt ") + QString::fromUtf8(article) + u' ' + lower
                + QStringLiteral(" törzs adatainak indexelése közben !"),
            w + QStringLiteral(" törzs adatainak indexelése rendben megtörtént !")};
}

ReindexStep dataTable(const char* table, const char* what, const char* article) {
    const QString w = QString::fromUtf8(what);
    QString lower = w;
    lower[0] = lower[0].toLower();
    return {QString::fromLatin1(table), w + QStringLiteral(" adattábla adatainak indexelése..."),
            QStringLiteral("Hiba történt ") + QString::fromUtf8(article) + u' ' + lower
                + QStringLiteral(" adattábla adatainak indexelése közben !"),
            w + QStringLiteral(" adattábla adatainak indexelése rendben megtörtént !")};
}

ReindexStep other(const char* table, int n) {
    const QString num = QString::number(n);
    return {QString::fromLatin1(table),
            QStringLiteral("Egyéb adattáblák adatainak indexelése (") + num + QStringLiteral(")..."),
            QStringLiteral("Hiba történt az egyéb adattáblák adatainak indexelése közben (") + num
                + QStringLiteral(") !"),
            QStringLiteral("Egyéb adattáblák adatainak indexelése rendben megtörtént (") + num + QStringLiteral(") !")};
}

}  // namespace

const QList<ReindexStep>& reindexFixedSteps() {
    static const QList<ReindexStep> s = [] {
        QList<ReindexStep> l = {
            master("T_Ctip", "Címtár típus", "a"),
            master("T_Egyebvil", "Egyéb világítási eszköz", "az"),
            master("T_Esem", "Esemény", "az"),
            master("T_Esem_tip", "Esemény típus", "az"),
            master("T_Fenykepmod", "Fotózási mód", "a"),
            master("T_Fenymermod", "Fénymérési mód", "a"),
            master("T_Fokuszmod", "Fókuszmód", "a"),
            master("T_Kamera", "Kamera", "a"),
            master("T_Mufenyl", "Műfénylámpa", "a"),
            master("T_Optika", "Optika", "az"),
            master("T_Rvaku", "Rendszervaku", "a"),
            master("T_Svaku", "Stúdió vaku", "a"),
            master("T_Szinter", "Színtér", "a"),
            master("T_Szprogr", "Szerkesztő program", "a"),
            master("T_Szuro", "Szűrő", "a"),
            master("T_Tema", "Téma", "a"),
            master("T_Tip", "Típus", "a"),
            master("T_Vakuzmod", "Vakuzási mód", "a"),
            dataTable("Cimtar", "Címtár", "a"),
            dataTable("Album", "Album", "az"),
            dataTable("M_naplo", "Mentési napló", "a"),
            dataTable("Irsz", "Irányító szám", "az"),
            dataTable("Orsz", "Ország", "az"),
            dataTable("Hinaplo", "Határidő napló", "a"),
            dataTable("Nevnap", "Névnap", "a"),
        };
        // The flash-mode step's success line has no "adatainak".
        l[17].success = QStringLiteral("Vakuzási mód törzs indexelése rendben megtörtént !");
        const char* others[] = {"Cimtar_Tmp",        "Foto_eexifiptc_tmp",
                                "Foto_hatter_tmp",   "Foto_hvilleszk_tmp",
                                "Foto_kateg_tmp",    "Foto_kszo_tmp",
                                "Foto_szerkmuv_tmp", "Foto_szuro_tmp",
                                "Foto_modell_tmp",   "Config",
                                "Stat_tmp",          "Tmp"};
        for (int i = 0; i < 12; ++i) l << other(others[i], i + 1);
        return l;
    }();
    return s;
}

const QList<ReindexStep>& reindexAlbumSteps() {
    static const QList<ReindexStep> s = {
        dataTable("Foto", "Fotó", "a"),
        dataTable("Foto_eexifiptc", "Egyéb exif / iptc", "az"),
        dataTable("Foto_hatter", "Háttér", "a"),
        dataTable("Foto_hvilleszk", "Használt világítási eszköz", "a"),
        dataTable("Foto_kateg", "Kategória", "a"),
        dataTable("Foto_kszo", "Keresőszó", "a"),
        dataTable("Foto_szerkmuv", "Szerkesztési művelet", "a"),
        dataTable("Foto_szuro", "Használt szűrő", "a"),
        dataTable("Foto_modell", "Modell", "a"),
    };
    return s;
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

namespace {}  // namespace

int runReindex(lx::data::TDataModule2& data, const ReindexView& view) {
    std::optional<lx::WaitCursor> wait(std::in_place);
    const lx::data::SavedAlbum saved = lx::data::saveCurrentAlbum(data);
    int done = 0;
    int failed = 0;
    auto run = [&](const ReindexStep& step) {
        if (!ReindexTable(*data.table(QStringLiteral("tbl_") + step.table), step, view)) ++failed;
        view.setDone(++done);
    };
    const QList<ReindexStep>& fixed = reindexFixedSteps();
    for (int i = 0; i < kAlbumStepsAfter; ++i) run(fixed[i]);
    lx::data::WalkAllAlbums(data, [&](const QString&, const QString&) {
        for (const ReindexStep& step : reindexAlbumSteps()) run(step);
    });
    for (int i = kAlbumStepsAfter; i < fixed.size(); ++i) run(fixed[i]);
    view.addLine(QString());
    view.addLine(QStringLiteral("Fellépett hibák száma: ") + QString::number(failed));
    lx::data::RestoreSavedAlbum(data, saved);
    wait.reset();
    lx::MessageService::show(lx::MsgKind::Information, QStringLiteral("Eljárás:"),
                             QStringLiteral("Adatállományok újraindexelése megtörtént !"), lx::MsgButtons::Ok);
    return failed;
}

}  // namespace lx::maintenance
