#pragma once
// The data module: the one owner of every table of the catalogue. It holds a table object (tbl_...)
// with its data source (dsr_...) for every table of the schema (data/schema.h), opens the fixed
// tables from the data directory when it is created, keeps the nine album tables closed until an
// album is bound, links the eight detail tables to the photo table on CIM, and carries the table
// events that the rest of the program relies on: the delete confirmation, the record-count refresh
// of the code-table and delete windows, the key of the editing-program table and the thumbnail
// refresh of the photo windows.
//
// Windows are not known here by type: they register themselves by name (registerWindow) and listen
// to the notifications below, each reacting to its own name.

#include "data/names.h"
#include "data/schema.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/table.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTemporaryDir;
class QWidget;

namespace lx::data {

// The main-window state that the album switch and the thumbnail refresh use. The main window owns
// it and hands it to the data module (setCatalogState); until then the module uses its own.
struct CatalogState {
    QString DataDir;           // the data directory
    QString CurrentAlbumId;    // AZONOSITO of the bound album, empty when none
    QString CurrentAlbumName;  // its NEV
    int FileReportOn = 0;      // 1 while the file-data photo report is built
    int OtherFilterOn = 0;     // 1 while the detail-data photo filter marks photos (SZTMP)
    // Writes status-bar panel 1 (the album panel); may be empty.
    std::function<void(const QString&)> setAlbumPanel;
};

// The text of the album panel of the status bar.
QString albumPanelText(const QString& albumId, const QString& albumName);
QString noAlbumPanelText();

class TDataModule2 : public QObject {
    Q_OBJECT
public:
    // Opens the fixed tables of `dataDir` with their design-time tags; a scratch table that
    // cannot be written there (a read-only catalogue) is made afresh in a private folder of the
    // module's life and used from there. When that folder cannot be made, a warning says so once,
    // with the temporary folder and the reason, and the scratch tables are read where they are. A
    // table that cannot be opened raises its lx::dbase::DbError (the tables opened so far are closed
    // again). Every table object of the module, album tables included, refuses to open a table file
    // whose fields no longer fit the catalogue's (tableFitsCatalogue): "Cimtar: a tábla szerkezete
    // nem megfelelő: …", the file left as it is; that is a table that cannot be opened. The new
    // module becomes the global DataModule2. `tables` are the tables of the catalogue, the schema's;
    // a test may give a copy with a table of its own, which the module makes, opens and hands out by
    // its name (table(), dataSource()) as the others.
    explicit TDataModule2(const QString& dataDir, QObject* parent = nullptr,
                          QList<TableSchema> tables = catalogTables());
    ~TDataModule2() override;

#define LX_DECLARE_TABLE(name)                                                                                         \
    lx::Table* tbl_##name = nullptr;                                                                                   \
    lx::DataSource* dsr_##name = nullptr;
    LX_CATALOG_TABLES(LX_DECLARE_TABLE)
#undef LX_DECLARE_TABLE

    // By component name ("tbl_T_Tip", "dsr_T_Tip"); null when unknown.
    lx::Table* table(const QString& component) const;
    lx::DataSource* dataSource(const QString& name) const;
    // The nine album tables in their fixed order (photo table first).
    QList<lx::Table*> albumTableSet() const;

    // The catalogue's tables, as the module was made on them: what backup, restore, re-index, purge
    // and undelete take.
    const QList<TableSchema>& schema() const { return schema_; }
    // The directory the fixed tables were opened from.
    QString dataDir() const { return dataDir_; }

    CatalogState& state() { return *state_; }
    // Uses the main window's state from now on (null: the module's own again).
    void setCatalogState(CatalogState* state);

    // A window that the notifications name, so that the module can tell whether it is showing.
    // Windows that do not register are looked up by object name among the top-level windows.
    void registerWindow(const QString& name, QWidget* window);
    bool isShowing(const QString& name) const;

    // ---- album binding -----------------------------------------------------------------------
    // SwitchAlbum: binds the nine album tables to album `albumId` (files in DataDir), makes it
    // current (state fields, album panel) and returns true. When the data directory is not
    // usable nothing changes, a warning is shown and false is returned. When a table of the album
    // cannot be opened, no album is left bound (tables closed and unnamed, state cleared, panel
    // "no album"), the table layer's error is shown and false is returned.
    bool SwitchAlbum(const QString& albumId, const QString& albumName);
    // Closes the nine tables, clears their names, the state fields and the panel.
    void UnbindAlbum();
    // Binds the nine tables again to the files of CurrentAlbumId (when one is current) without
    // touching the state fields or the panel; on failure the album is unbound and the error
    // re-raised.
    void RebindCurrentAlbum();

    // ---- a data directory taken away ------------------------------------------------------------
    // Takes the data directory away for the rest of the module's life: every table is closed and
    // forgets its file, so that none opens again (a table without a file refuses to open and touches
    // nothing), and binding an album refuses with `why`. For a data directory whose restore could not
    // be settled: nothing may read or write a half-swapped set before a start settles it. Emits
    // withdrawn().
    void withdrawData(const QString& why);
    bool isWithdrawn() const { return !withdrawn_.isEmpty(); }
    QString withdrawnWhy() const { return withdrawn_; }

    // ---- what other programs did ------------------------------------------------------------------
    // Looks again at every open table of the module for what other programs did to its file
    // (lx::Table::followFile: a table nobody changed costs a look at its file), the fixed tables
    // first, then the album's, photo table first; a table whose record is being edited is left
    // alone. A replaced table is opened again from its path; one whose new file cannot be opened is
    // closed, and the first such error is raised once every other table was looked at. A table
    // closed because its file was refused is opened again once the file at its path fits (silently
    // while it does not). Every table found changed, read again or opened again, is told by
    // tableFollowed, after all were looked at and before the error is raised. Called whenever
    // Lumidex becomes the active application again (another program is usually used in between)
    // while no user action is under way, and whenever a window, a list or a search opens.
    void followOtherPrograms();

    // ---- handlers (attached to the table events) -----------------------------------------------
    bool ConfirmRecordDelete(lx::Table& table);
    void ShowRecordCount(lx::Table& table);
    bool tbl_T_SzprogrBeforePost(lx::Table& table);
    void tbl_FotoAfterScroll(lx::Table& table);
    // While paused (counted), moves of the photo table load no thumbnail for the photo windows; the
    // last resume refreshes them once on the current photo.
    void pausePhotoRefresh() { ++photoRefreshPaused_; }
    void resumePhotoRefresh();

signals:
    // ShowRecordCount: the window's stored-record count label should read `count`.
    void recordCountChanged(const QString& window, qint64 count);
    // Thumbnail refresh: the window's picture should show `picture`; a null picture means "no
    // thumbnail": clear the picture and show the notice label. The file-data report loads its own
    // thumbnails, one per photo it prints, while FileReportOn is 1.
    void thumbnailChanged(const QString& window, const QImage& picture);
    // followOtherPrograms found `table` changed by another program or opener (or opened it again):
    // the windows showing its counts show them anew.
    void tableFollowed(lx::Table* table);
    // The data directory was taken away (withdrawData): the program has no data to work on.
    void withdrawn();

private:
    void bindAlbum(const QString& albumId);
    void closeAlbumTables();
    QString resolvedDataFile(const QString& fileName) const;
    // A scratch table made afresh, empty, in a private folder of the run; empty when none can be made
    // (a folder that cannot be made is told once, with its reason).
    QString privateScratchTable(const TableSchema& s);

    QString dataDir_;
    QList<TableSchema> schema_;
    CatalogState ownState_;
    CatalogState* state_ = &ownState_;
    QHash<QString, lx::Table*> tables_;
    QHash<QString, lx::DataSource*> sources_;
    QHash<QString, QPointer<QWidget>> windows_;
    QHash<lx::Table*, QString> countWindow_;
    bool binding_ = false;
    int photoRefreshPaused_ = 0;
    QString withdrawn_;                          // why the data directory was taken away; empty while it is not
    std::unique_ptr<QTemporaryDir> scratchDir_;  // private scratch tables, made when first needed
};

// The program directory recorded at start-up: B of the "PRDIR" row of the configuration table
// (trimmed); empty when there is none. A failing key search shows "Hiba történt !!!" under
// "Config állomány:" and counts as none.
QString programDirectory(TDataModule2& data);

}  // namespace lx::data

using lx::data::TDataModule2;
// The one data module of the program (null while none exists).
extern TDataModule2* DataModule2;
