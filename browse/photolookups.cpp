/*
 * Finds the record behind a clicked control and opens the window that belongs to it. onLookupClick
 * turns a left click into a handler call; runLookup takes the description of the kind from lookup,
 * searches its tables in order and, at the first hit, runs that table's window while the table
 * still stands on the record. It returns the window's name, or an empty string after a message
 * when nothing was found.
 */
#include "browse/photolookups.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <optional>

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/catalogdialog.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"

namespace lx::browse {

// The descriptions are built once and returned by reference, so they stay valid after the call.
// The bool inside a table row is restoreTag, the one closing a description is hourglass.
const Lookup& lookup(LookupKind kind) {
    static const Lookup event{{{lx::names::tbl_T_Esem, "MEGNEV", false, lx::names::TForm90, "Esemény keresés:"}},
                              "Esemény keresés:",
                              "Nincs ilyen esemény az adatbázisban !!!",
                              false};
    static const Lookup camera{{{lx::names::tbl_T_Kamera, "NEV", true, lx::names::TForm94, "Kamera keresés:"}},
                               "Kamera keresés:",
                               "Nincs ilyen kamera az adatbázisban !!!",
                               false};
    static const Lookup optics{{{lx::names::tbl_T_Optika, "NEV", true, lx::names::TForm98, "Optika keresés:"}},
                               "Optika keresés:",
                               "Nincs ilyen optika az adatbázisban !!!",
                               false};
    // The rows are searched in this order: a name present in several tables opens the window of
    // the first one.
    static const Lookup lighting{
        {{lx::names::tbl_T_Rvaku, "NEV", true, lx::names::TForm102, "Rendszervaku keresés:"},
         {lx::names::tbl_T_Svaku, "NEV", true, lx::names::TForm106, "Stúdióvaku keresés:"},
         {lx::names::tbl_T_Mufenyl, "NEV", true, lx::names::TForm110, "Műfénylámpa keresés:"},
         {lx::names::tbl_T_Egyebvil, "NEV", true, lx::names::TForm114, "Egyéb világítási eszköz keresés:"}},
        "Világítási eszköz keresés:",
        "Nincs ilyen világítási eszköz az adatbázisban !!!",
        true};
    switch (kind) {
    case LookupKind::Event: return event;
    case LookupKind::Camera: return camera;
    case LookupKind::Optics: return optics;
    case LookupKind::Lighting: break;
    }
    return lighting;
}

namespace {

// Sets the table's tag back when the search of that table ends, found or not (also when the
// window shown in between raised an error).
class TagKeeper {
public:
    // Reads the tag at once, so it must be made before seek changes it. A null table or a false
    // flag leaves table_ null, and the destructor then does nothing.
    TagKeeper(lx::Table* table, bool on) : table_(on ? table : nullptr), tag_(table ? table->indexName() : QString()) {}
    ~TagKeeper() {
        if (!table_) return;
        // An exception leaving a destructor would end the program, so it is reported here.
        try {
            table_->setIndexName(tag_);
        } catch (...) {
            lx::reportCurrentException(nullptr);
        }
    }
    TagKeeper(const TagKeeper&) = delete;
    TagKeeper& operator=(const TagKeeper&) = delete;

private:
    lx::Table* table_;
    QString tag_;
};

// Positions `table` on `key` by the row's tag. False when the key is not there; a database error
// is rethrown to the caller as it is.
bool seek(lx::Table* table, const LookupTable& row, const QString& key) {
    // A missing table is raised as a DbError, so runLookup reports it like other database errors.
    if (!table)
        throw lx::dbase::DbError(QString::fromLatin1(row.table), QStringLiteral("Nincs ilyen tábla"),
                                 lx::dbase::DbCode::NoSuchTable);
    table->setIndexName(QString::fromLatin1(row.tag));
    return table->findKey(key);
}

}  // namespace

QString runLookup(lx::data::TDataModule2& data, LookupKind kind, const QString& key) {
    const Lookup& l = lookup(kind);
    // The hourglass stays only while the tables are searched: a message or a window takes the
    // normal cursor.
    std::optional<lx::WaitCursor> wait;
    for (const LookupTable& row : l.tables) {
        lx::Table* table = data.table(QString::fromLatin1(row.table));
        // One hourglass spans the rows searched; after an error message has cleared it, the next
        // row makes a new one.
        if (l.hourglass && !wait) wait.emplace();
        // Lives to the end of this pass, so the window opened below still runs under the search
        // tag, and the old tag returns after exec does.
        TagKeeper keep(table, row.restoreTag);
        bool found = false;
        try {
            found = seek(table, row, key);
        } catch (const lx::dbase::DbError&) {
            // Told under the table's caption, then taken as not found.
            wait.reset();
            MessageService::show(MsgKind::Error, S(row.caption), QStringLiteral("Hiba történt !!!"), MsgButtons::Ok);
        }
        if (found) {
            wait.reset();
            const QString window = QString::fromLatin1(row.window);
            lx::forms::WindowRegistry::instance().exec(window);
            return window;
        }
    }
    wait.reset();
    MessageService::show(MsgKind::Warning, S(l.caption), S(l.notFound), MsgButtons::Ok);
    return {};
}

QString FindLightingDevice(lx::data::TDataModule2& data) {
    QString key;
    lx::Table* rows = data.table(lx::names::tbl_Foto_hvilleszk);
    // Without an active table or any rows the key stays empty, and the lookup runs all the same.
    if (rows && rows->active() && !rows->isEmpty()) key = rows->fieldByName(QStringLiteral("NEV")).asString();
    return runLookup(data, LookupKind::Lighting, key);
}

namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* control, std::function<void()> handler) : QObject(control), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        // Left presses are swallowed, so the control does not act on them; other buttons pass
        // through.
        case QEvent::MouseButtonDblClick: return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) return false;
            auto* w = static_cast<QWidget*>(watched);
            // A release outside the control drops the click: with a width of 100 the columns run
            // from 0 to 99, so x = 100 is out.
            if (w->rect().contains(m->position().toPoint())) lx::forms::safely(w, handler_);
            return true;
        }
        default: return false;
        }
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void onLookupClick(QWidget* control, std::function<void()> handler) {
    // The control owns the filter as its parent. Qt asks the filter installed last first, and
    // left-button events stop there, so a second call on one control supersedes the earlier
    // handler.
    control->installEventFilter(new ClickFilter(control, std::move(handler)));
}

}  // namespace lx::browse
