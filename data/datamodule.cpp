#include "data/datamodule.h"
#include "data/photojournal.h"

#include "common/fileutil.h"
#include "common/syserror.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/names.h"
#include "data/schema.h"
#include "platform/dataset/errors.h"
#include "platform/dbase/dberror.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>

TDataModule2* DataModule2 = nullptr;

namespace lx::data {

namespace {

enum CountEvents { AfterPost = 1, AfterDelete = 2, AfterScroll = 4 };

struct CountRule {
    const char* table;
    const char* window;
    int events;
};

// Which window's record count follows which table, and on which events.
constexpr CountRule kCountRules[] = {
    {lx::names::tbl_T_Tip, lx::names::TForm3, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Tema, lx::names::TForm4, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Szuro, lx::names::TForm5, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Vakuzmod, lx::names::TForm6, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Szinter, lx::names::TForm7, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Fenykepmod, lx::names::TForm8, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Fenymermod, lx::names::TForm9, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Fokuszmod, lx::names::TForm10, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Esem_tip, lx::names::TForm12, AfterPost | AfterDelete | AfterScroll},
    {lx::names::tbl_T_Szprogr, lx::names::TForm46, AfterPost | AfterDelete},
    {lx::names::tbl_T_Kamera, lx::names::TForm20, AfterDelete},
    {lx::names::tbl_T_Optika, lx::names::TForm25, AfterDelete},
    {lx::names::tbl_T_Rvaku, lx::names::TForm30, AfterDelete},
    {lx::names::tbl_T_Svaku, lx::names::TForm35, AfterDelete},
    {lx::names::tbl_T_Mufenyl, lx::names::TForm40, AfterDelete},
    {lx::names::tbl_T_Egyebvil, lx::names::TForm45, AfterDelete},
    {lx::names::tbl_T_Esem, lx::names::TForm15, AfterDelete},
    {lx::names::tbl_Cimtar, lx::names::TForm189, AfterDelete},
};

// The one window whose count is refreshed only while it is showing.
constexpr const char* kCountOnlyWhileShowing = lx::names::TForm189;

// The tables whose deletes the module confirms.
constexpr const char* kConfirmedDeletes[] = {
    lx::names::tbl_T_Tip,      lx::names::tbl_T_Tema,       lx::names::tbl_T_Szuro,      lx::names::tbl_T_Vakuzmod,
    lx::names::tbl_T_Szinter,  lx::names::tbl_T_Fenykepmod, lx::names::tbl_T_Fenymermod, lx::names::tbl_T_Fokuszmod,
    lx::names::tbl_T_Esem_tip, lx::names::tbl_T_Szprogr,    lx::names::tbl_T_Kamera,     lx::names::tbl_T_Optika,
    lx::names::tbl_T_Rvaku,    lx::names::tbl_T_Svaku,      lx::names::tbl_T_Mufenyl,    lx::names::tbl_T_Egyebvil,
    lx::names::tbl_T_Esem,     lx::names::tbl_Cimtar,
};

// The photo windows that show the current photo's thumbnail, in the order they are refreshed.
constexpr const char* kThumbnailWindows[] = {lx::names::TForm55, lx::names::TForm58, lx::names::TForm122,
                                             lx::names::TForm130};

}  // namespace

QString albumPanelText(const QString& albumId, const QString& albumName) {
    return QStringLiteral("Album:    ") + albumId + QStringLiteral(" - ") + albumName;
}

QString noAlbumPanelText() { return QStringLiteral("Album: Nincs kiválasztva !"); }

TDataModule2::TDataModule2(const QString& dataDir, QObject* parent, QList<TableSchema> tables)
    : QObject(parent), dataDir_(QFileInfo(dataDir).absoluteFilePath()), schema_(std::move(tables)) {
    setObjectName(QStringLiteral("DataModule2"));
    ownState_.DataDir = dataDir_;

#define LX_MAKE_TABLE(name)                                                                                            \
    tbl_##name = new lx::Table(this);                                                                                  \
    tbl_##name->setObjectName(QStringLiteral("tbl_" #name));                                                           \
    dsr_##name = new lx::DataSource(tbl_##name, this);                                                                 \
    dsr_##name->setObjectName(QStringLiteral("dsr_" #name));                                                           \
    tables_.insert(QStringLiteral("tbl_" #name), tbl_##name);                                                          \
    sources_.insert(QStringLiteral("dsr_" #name), dsr_##name);
    LX_CATALOG_TABLES(LX_MAKE_TABLE)
#undef LX_MAKE_TABLE
    // A table of the list that LX_CATALOG_TABLES does not name (a test's) is reached by its name only.
    for (const TableSchema& s : std::as_const(schema_)) {
        if (tables_.contains(s.component)) continue;
        auto* t = new lx::Table(this);
        t->setObjectName(s.component);
        auto* d = new lx::DataSource(t, this);
        d->setObjectName(s.dataSource());
        tables_.insert(s.component, t);
        sources_.insert(s.dataSource(), d);
    }

    // Design-time settings: tags, master-detail links, events.
    for (const TableSchema& s : std::as_const(schema_)) {
        lx::Table* t = tables_.value(s.component);
        Q_ASSERT(t);
        t->setIndexDefs(s.tags);
        t->setIndexName(s.designTag());
        // Whoever opens it, a table whose fields no longer fit the catalogue's is refused as it is.
        t->setFieldsCheck(catalogueFieldsCheck(s));
        if (s.kind == TableKind::Album && s.component != lx::names::tbl_Foto) {
            t->setMasterSource(dsr_Foto);
            t->setMasterFields(QStringLiteral("CIM"));
        }
    }
    for (const char* name : kConfirmedDeletes)
        tables_.value(QString::fromLatin1(name))->setBeforeDelete([this](lx::Table& t) {
            return ConfirmRecordDelete(t);
        });
    for (const CountRule& r : kCountRules) {
        lx::Table* t = tables_.value(QString::fromLatin1(r.table));
        countWindow_.insert(t, QString::fromLatin1(r.window));
        auto show = [this](lx::Table& tb) { ShowRecordCount(tb); };
        if (r.events & AfterPost) t->setAfterPost(show);
        if (r.events & AfterDelete) t->setAfterDelete(show);
        if (r.events & AfterScroll) t->setAfterScroll(show);
    }
    tbl_T_Szprogr->setBeforePost([this](lx::Table& t) { return tbl_T_SzprogrBeforePost(t); });
    tbl_Foto->setAfterScroll([this](lx::Table& t) { tbl_FotoAfterScroll(t); });
    // Back from another program: what it did to the tables is seen before the user goes on. Not in
    // the middle of an action (a run that lets events through), whose tables are in use.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && !lx::UserAction::underWay())
                lx::safely(this, [this] { followOtherPrograms(); });
        });

    // Open the fixed tables; a failure closes what was opened and passes the error on. A scratch
    // table that cannot be written (a catalogue on read-only media or in another user's folder) is
    // used from a private copy, so that statistics and printed sheets work there too.
    try {
        for (const TableSchema* s : fixedTables(schema_)) {
            lx::Table* t = tables_.value(s->component);
            t->setTableName(resolvedDataFile(s->fileName));
            t->open();
            if (s->scratch && !t->engine().writable()) {
                const QString copy = privateScratchTable(*s);
                if (copy.isEmpty()) continue;
                t->close();
                t->setTableName(copy);
                t->open();
            }
        }
    } catch (...) {
        for (lx::Table* t : std::as_const(tables_)) t->close();
        throw;
    }
    DataModule2 = this;
}

TDataModule2::~TDataModule2() {
    if (DataModule2 == this) DataModule2 = nullptr;
    // Details before their master, then everything else.
    const QList<lx::Table*> set = albumTableSet();
    for (auto it = set.rbegin(); it != set.rend(); ++it) (*it)->close();
    for (lx::Table* t : std::as_const(tables_)) t->close();
}

QString TDataModule2::resolvedDataFile(const QString& fileName) const { return lx::resolveNoCase(dataDir_, fileName); }

QString TDataModule2::privateScratchTable(const TableSchema& s) {
    if (!scratchDir_) {
        scratchDir_ = std::make_unique<QTemporaryDir>();
        // Said once, at start, while the cause is known: the scratch tables stay read-only.
        if (!scratchDir_->isValid()) {
            const int cause = errno;
            lx::msg::warning(QStringLiteral("A munkatáblák ideiglenes mappája nem hozható létre: %1 (%2), így a "
                                            "munkatáblák csak olvashatók !!!")
                                 .arg(QDir::toNativeSeparators(QDir::tempPath()), lx::systemErrorText(cause)));
        }
    }
    if (!scratchDir_->isValid()) return {};
    const QString path = scratchDir_->filePath(s.fileName);
    try {
        lx::dbase::createTable(path, s.structure(), true);
    } catch (const lx::dbase::DbError&) {
        return {};
    }
    return path;
}

lx::Table* TDataModule2::table(const QString& component) const { return tables_.value(component, nullptr); }

lx::DataSource* TDataModule2::dataSource(const QString& name) const { return sources_.value(name, nullptr); }

QList<lx::Table*> TDataModule2::albumTableSet() const {
    QList<lx::Table*> r;
    for (const TableSchema* s : albumTables(schema_)) r << tables_.value(s->component);
    return r;
}

void TDataModule2::setCatalogState(CatalogState* state) { state_ = state ? state : &ownState_; }

void TDataModule2::registerWindow(const QString& name, QWidget* window) {
    windows_.insert(name, QPointer<QWidget>(window));
}

bool TDataModule2::isShowing(const QString& name) const {
    const auto it = windows_.constFind(name);
    if (it != windows_.constEnd()) return *it && (*it)->isVisible();
    // A window that did not register is found by its object name among the top-level windows.
    const QWidgetList all = QApplication::topLevelWidgets();
    return std::any_of(all.begin(), all.end(),
                       [&](const QWidget* w) { return w->objectName() == name && w->isVisible(); });
}

// ---- what other programs did ----------------------------------------------------------------------

void TDataModule2::followOtherPrograms() {
    if (binding_ || isWithdrawn()) return;
    std::optional<lx::dbase::DbError> failed;
    QList<lx::Table*> changed;
    const auto follow = [&](const TableSchema* s) {
        lx::Table* t = tables_.value(s->component);
        try {
            if (t->followFile()) changed << t;
        } catch (const lx::dbase::DbError& e) {
            if (!failed) failed = e;
        }
    };
    for (const TableSchema* s : fixedTables(schema_)) follow(s);
    for (const TableSchema* s : albumTables(schema_)) follow(s);
    for (lx::Table* t : std::as_const(changed)) emit tableFollowed(t);
    if (failed) throw *failed;
}

// ---- handlers -----------------------------------------------------------------------------------

bool TDataModule2::ConfirmRecordDelete(lx::Table&) {
    return lx::msg::ask(QStringLiteral("Törlés jóváhagyás"), QStringLiteral("Biztosan törölhető ?"));
}

void TDataModule2::ShowRecordCount(lx::Table& table) {
    const QString window = countWindow_.value(&table);
    if (window.isEmpty()) return;
    if (window == QLatin1String(kCountOnlyWhileShowing) && !isShowing(window)) return;
    emit recordCountChanged(window, table.recordCount());
}

bool TDataModule2::tbl_T_SzprogrBeforePost(lx::Table& table) {
    const QString key = table.fieldByName(QStringLiteral("GYARTO")).asString()
                        + table.fieldByName(QStringLiteral("NEV")).asString()
                        + table.fieldByName(QStringLiteral("VERZIO")).asString();
    table.fieldByName(QStringLiteral("GYARTONEVV")).setAsString(key);
    return true;
}

void TDataModule2::tbl_FotoAfterScroll(lx::Table& table) {
    // While an album is being bound, the state still names the previous album; the refresh is
    // made once the binding is complete.
    if (binding_ || photoRefreshPaused_ > 0) return;
    QStringList targets;
    for (const char* w : kThumbnailWindows)
        if (isShowing(QString::fromLatin1(w))) targets << QString::fromLatin1(w);
    if (targets.isEmpty()) return;

    // One load serves every window. A file that is missing or cannot be decoded gives no picture,
    // so every window shows its notice and none is left with the previous photo's thumbnail.
    QImage picture;
    if (table.active() && !table.isEmpty()) {
        const QString photoId = table.fieldByName(QStringLiteral("FOTOAZ")).asString();
        const QString path = ThumbnailFile(state_->DataDir, state_->CurrentAlbumId, photoId);
        if (!photoId.trimmed().isEmpty() && QFileInfo(path).isFile()) {
            QImageReader reader(path);
            picture = reader.read();
        }
    }
    for (const QString& w : targets) emit thumbnailChanged(w, picture);
}

void TDataModule2::resumePhotoRefresh() {
    if (photoRefreshPaused_ == 0 || --photoRefreshPaused_ > 0) return;
    tbl_FotoAfterScroll(*tbl_Foto);
}

// ---- album binding ------------------------------------------------------------------------------

void TDataModule2::closeAlbumTables() {
    for (lx::Table* t : albumTableSet()) t->close();
    for (lx::Table* t : albumTableSet()) t->setTableName(QString());
}

void TDataModule2::bindAlbum(const QString& albumId) {
    if (isWithdrawn()) throw lx::dbase::DbError(QString(), withdrawn_);
    const QList<const TableSchema*> schemas = albumTables(schema_);
    const QList<lx::Table*> set = albumTableSet();
    binding_ = true;
    try {
        closeAlbumTables();
        // A photo whose recording was broken off is taken back before the tables show it.
        recoverPhotoJournal(state_->DataDir, albumId);
        for (int i = 0; i < set.size(); ++i) {
            const QString file = albumTableFile(state_->DataDir, albumId, schemas[i]->fileName);
            set[i]->setTableName(lx::resolveNoCase(QFileInfo(file).absolutePath(), QFileInfo(file).fileName()));
            set[i]->open();
        }
    } catch (...) {
        binding_ = false;
        closeAlbumTables();
        throw;
    }
    binding_ = false;
}

bool TDataModule2::SwitchAlbum(const QString& albumId, const QString& albumName) {
    // The album's files are resolved in the data directory; it must be there before the current
    // album is given up.
    const QFileInfo dir(state_->DataDir);
    if (state_->DataDir.isEmpty() || !dir.isDir() || !dir.isReadable() || !dir.isExecutable()) {
        lx::MessageService::show(lx::MsgKind::Warning, QStringLiteral("Figyelem"),
                                 QStringLiteral("Könyvtár nem állítható be !!! -> Az album nincs kiválasztva !!!"),
                                 lx::MsgButtons::Ok);
        return false;
    }
    try {
        bindAlbum(albumId);
    } catch (const std::exception& e) {
        UnbindAlbum();
        lx::msg::error(lx::errorMessage(e));
        return false;
    }
    state_->CurrentAlbumId = albumId;
    state_->CurrentAlbumName = albumName;
    if (state_->setAlbumPanel) state_->setAlbumPanel(albumPanelText(albumId, albumName));
    tbl_FotoAfterScroll(*tbl_Foto);
    return true;
}

void TDataModule2::UnbindAlbum() {
    closeAlbumTables();
    state_->CurrentAlbumId.clear();
    state_->CurrentAlbumName.clear();
    if (state_->setAlbumPanel) state_->setAlbumPanel(noAlbumPanelText());
}

void TDataModule2::withdrawData(const QString& why) {
    withdrawn_ = why.isEmpty() ? QStringLiteral("Az adatkönyvtár nem használható !!!") : why;
    const QList<lx::Table*> set = albumTableSet();
    for (auto it = set.rbegin(); it != set.rend(); ++it) (*it)->close();
    for (lx::Table* t : std::as_const(tables_)) {
        t->close();
        t->setTableName(QString());
    }
    emit withdrawn();
}

void TDataModule2::RebindCurrentAlbum() {
    if (state_->CurrentAlbumId.trimmed().isEmpty()) return;
    try {
        bindAlbum(state_->CurrentAlbumId);
    } catch (...) {
        UnbindAlbum();
        throw;
    }
    tbl_FotoAfterScroll(*tbl_Foto);
}

QString programDirectory(TDataModule2& data) {
    lx::Table& config = *data.tbl_Config;
    bool found = false;
    try {
        config.first();
        config.setIndexName(QStringLiteral("A"));
        found = config.findKey(QStringLiteral("PRDIR"));
    } catch (const std::exception&) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Config állomány:"),
                                 QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
        found = false;
    }
    if (!found) return {};
    return config.fieldByName(QStringLiteral("B")).asString().trimmed();
}

}  // namespace lx::data
