/*
 * Deletes a photo's two picture files by identifier and strips the filter, with its marks, from
 * the photo table. ClearPhotoFilter talks to the user and calls RemovePhotoFilter, which collects
 * record numbers while a PhotoTableBatch keeps views and detail tables still, then passes them to
 * writePhotoMarks in one call. The batch works by scope: its destructor puts back what its
 * constructor took away.
 */
#include "data/photofiles.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <climits>

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"

namespace lx::data {

namespace {

// Compares with '0' to '9' instead of asking QChar, so digits of other scripts are refused: with a
// count of 7, "0001234" passes and "1234" does not.
bool isDigits(const QString& text, int count) {
    if (text.size() != count) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool deleteReported(const QString& path) {
    if (QFile::remove(path)) return true;
    lx::msg::error(QStringLiteral("Az alábbi fájl nem törölhető: ") + QDir::toNativeSeparators(path)
                   + QStringLiteral(" !!!"));
    return false;
}
}  // namespace

bool isPhotoFileId(const QString& photoId) { return isDigits(photoId.trimmed(), 7); }

int DeletePhotoFiles(const QString& dataDir, const QString& albumId, const QString& photoId) {
    const QString id = photoId.trimmed();
    const QString album = albumId.trimmed();
    // Digits alone leave no separator or dot that could lead the path out of the album's folder.
    if (!isDigits(id, 7) || !isDigits(album, 4) || dataDir.isEmpty()) return 0;
    int deleted = 0;
    if (deleteReported(PreviewFile(dataDir, album, id))) ++deleted;
    if (deleteReported(ThumbnailFile(dataDir, album, id))) ++deleted;
    return deleted;
}

int DeletePhotoFiles(TDataModule2& data, const QString& photoId) {
    return DeletePhotoFiles(data.state().DataDir, data.state().CurrentAlbumId, photoId);
}

PhotoTableBatch::PhotoTableBatch(TDataModule2& data) : data_(data) {
    data_.pausePhotoRefresh();
    data_.tbl_Foto->disableControls();
    const QList<lx::Table*> set = data_.albumTableSet();
    // Starts at 1 because the photo table, first in the set, is already silenced above.
    for (int i = 1; i < set.size(); ++i) {
        lx::Table* t = set[i];
        t->disableControls();
        quiet_ << t;
        // The master is kept beside its table so that the destructor restores just the links cut
        // here; a closed table keeps its link.
        if (lx::DataSource* master = t->masterSource(); master && t->active()) {
            t->setMasterSource(nullptr);
            unlinked_ << qMakePair(t, master);
        }
    }
}

PhotoTableBatch::~PhotoTableBatch() {
    // Links come back while the controls are still disabled, so the views are not told of the
    // detail tables' moves. Each has its own try, since an exception leaving a destructor ends the
    // program.
    for (const auto& [table, master] : unlinked_) {
        try {
            table->setMasterSource(master);
        } catch (...) {
            // The link was there before the batch; it cannot be refused now.
        }
    }
    for (lx::Table* t : quiet_) t->enableControls();
    data_.tbl_Foto->enableControls();
    try {
        data_.resumePhotoRefresh();
    } catch (...) {
        // A thumbnail that cannot be shown leaves the views on their notice.
    }
}

QVector<PhotoMark> photoMarks(TDataModule2& data) {
    QVector<PhotoMark> photos;
    lx::Table& foto = *data.tbl_Foto;
    if (!foto.active()) return photos;
    foto.checkBrowseMode();
    lx::dbase::scanTextFields(foto.tableName(), {QStringLiteral("CIM"), kPhotoMarkField}, QString(), false,
                              [&](lx::Bookmark b, const QStringList& texts) {
                                  photos.push_back({b, texts[0], texts[1]});
                              });
    return photos;
}

qint64 writePhotoMarks(TDataModule2& data, const QVector<lx::Bookmark>& records, const QString& mark) {
    if (records.isEmpty()) return 0;
    return data.tbl_Foto->setTextOfRecords(records, kPhotoMarkField, mark);
}

void RemovePhotoFilter(TDataModule2& data) {
    lx::Table& foto = *data.tbl_Foto;
    if (foto.active()) {
        foto.checkBrowseMode();
        PhotoTableBatch batch(data);
        QVector<lx::Bookmark> marked;
        if (foto.filtered() && foto.filter() == kPhotoMarkFilter && !foto.filterCaseInsensitive()) {
            // The photos shown are the marked ones.
            bool atEnd = false;
            marked = foto.fetchBookmarks(0, INT_MAX, &atEnd, true);
        } else {
            foto.setFiltered(false);
            for (const PhotoMark& p : photoMarks(data))
                if (!p.mark.isEmpty()) marked << p.record;
        }
        // The filter must be off before the marks are blanked: under the mark filter each blanked
        // record would drop out of the view being worked on.
        foto.setFiltered(false);
        writePhotoMarks(data, marked, QString());
        foto.setFilter(QString());
        foto.setFiltered(false);
        foto.last();
    } else {
        // A closed table has no records to read, so its marks stay and only the filter settings
        // are reset.
        foto.setFilter(QString());
        foto.setFiltered(false);
    }
    data.state().OtherFilterOn = 0;
}

bool ClearPhotoFilter(TDataModule2& data, const std::function<void()>& whileBusy) {
    if (!data.tbl_Foto->filtered()) {
        lx::msg::warning(QStringLiteral("Nincs beállított szűrési feltétel !!!"));
        return false;
    }
    {
        // The inner braces end the hourglass before the message box waits for the user.
        lx::WaitCursor busy;
        RemovePhotoFilter(data);
        if (whileBusy) whileBusy();
    }
    lx::msg::warning(QStringLiteral("Beállított szűrési feltétel törölve !!!"));
    return true;
}

}  // namespace lx::data
