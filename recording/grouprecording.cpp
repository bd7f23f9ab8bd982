/*
 * Records a list of photo files one after another while worker threads prepare the next ones.
 * start() sends the reading of the album's identifiers and the first two files to the pool; the
 * results come back as queued calls on the object's own thread. processNext takes them strictly in
 * list order, passes each to process() and starts one more preparation. Each run has a generation
 * number, and a result carrying an older number is dropped. The run ends after the last file, or
 * when the identifiers cannot be read or an exception leaves process().
 */
#include "recording/grouprecording.h"

#include "platform/dataset/errors.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace lx::recording {

using lx::picture::PhotoKind;
using lx::picture::RawMessage;

namespace {
const QString kArrow = QStringLiteral(" -> ");
}

PreparedFile prepareGroupFile(const QString& path) {
    PreparedFile f;
    f.path = path;
    // A loader of its own on this thread: the RAW decoder is used on the thread that made it.
    lx::picture::PhotoLoader loader;
    f.load = loader.load(path, {}, lx::picture::PictureSet::PreviewsOnly);
    // Metadata is read only for a file that loaded without a warning; process() refuses the others
    // before it looks at the lines.
    if (!f.load.pictures.isEmpty() && f.load.messages.empty()) f.lines = readMetadataLines(path);
    return f;
}

// Folds the library messages into one text and the unreadable-data messages into another, so the
// list names the cause and not the stage at which it showed.
QString groupRawEntry(RawMessage m) {
    switch (m) {
    case RawMessage::InfoLibrary:
    case RawMessage::DecodeLibrary: return lx::picture::rawMessageText(RawMessage::InfoLibrary);
    case RawMessage::InfoUnreadable:
    case RawMessage::BadRawData: return lx::picture::rawMessageText(RawMessage::InfoUnreadable);
    case RawMessage::DecodeInfoFailed: return lx::picture::rawMessageText(RawMessage::DecodeInfoFailed);
    case RawMessage::Interrupted: return QString::fromUtf8("A betöltés megszakítva !!!");
    }
    return {};
}

GroupRecording::GroupRecording(PhotoRecorder& recorder, QObject* parent) : QObject(parent), recorder_(recorder) {
    // Three threads cover the start of a run: one reads the identifiers while two prepare files 0
    // and 1.
    pool_.setMaxThreadCount(3);
}

GroupRecording::~GroupRecording() {
    // The raised generation makes calls still queued stale, and the wait keeps the object's
    // members in place until the workers have ended.
    ++generation_;
    pool_.waitForDone();
}

void GroupRecording::start(const QStringList& files) {
    files_ = files;
    ready_.clear();
    next_ = 0;
    processed_ = 0;
    counters_ = GroupCounters{};
    errorLines_.clear();
    running_ = true;
    ++generation_;
    recorder_.forgetPhotoIds();
    recorder_.readItemNames();
    // With an empty list, finished is emitted inside start(), before it returns.
    if (files_.isEmpty()) {
        running_ = false;
        emit finished({});
        return;
    }
    // The identifiers of the album are read beside the first decodings, not on this thread.
    idsReady_ = false;
    // The path is taken here, so the worker does not touch the recorder; setPhotoIds too is called
    // back on this thread.
    const QString table = recorder_.photoTablePath();
    const quint64 gen = generation_;
    QPointer<GroupRecording> self(this);
    pool_.start([self, gen, table] {
        QSet<QString> ids;
        QString error;
        try {
            ids = readPhotoIds(table);
        } catch (const std::exception& e) {
            // An exception must not leave a pool task, so it travels to the object's thread as
            // text.
            error = lx::errorMessage(e);
        }
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, gen, ids, error] {
                if (!self || self->generation_ != gen) return;
                // Without the identifiers no file is processed: the run ends with the message, and
                // the raised generation discards the prepared files still on their way.
                if (!error.isEmpty()) {
                    self->running_ = false;
                    ++self->generation_;
                    emit self->finished(error);
                    return;
                }
                self->recorder_.setPhotoIds(ids);
                self->idsReady_ = true;
                self->processNext();
            },
            Qt::QueuedConnection);
    });
    launch(0);
    launch(1);
}

void GroupRecording::run(const QStringList& files) {
    QEventLoop loop;
    connect(this, &GroupRecording::finished, &loop, &QEventLoop::quit);
    start(files);
    // For an empty list finished has already been emitted, and a loop entered now would wait for a
    // signal that does not come again.
    if (running_) loop.exec();
}

// An index past the end is ignored, so processNext can ask for index + 2 near the end of the list
// without a test.
void GroupRecording::launch(int index) {
    if (index >= files_.size()) return;
    const QString path = files_.at(index);
    const quint64 gen = generation_;
    QPointer<GroupRecording> self(this);
    pool_.start([self, gen, index, path] {
        auto file = std::make_shared<PreparedFile>(prepareGroupFile(path));
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, gen, index, file] {
                if (self && self->generation_ == gen) self->prepared(index, file);
            },
            Qt::QueuedConnection);
    });
}

void GroupRecording::prepared(int index, std::shared_ptr<PreparedFile> file) {
    // Files may be ready out of order. If file 1 comes before file 0, it waits here under its
    // index until file 0 has been handled.
    ready_[index] = std::move(file);
    processNext();
}

void GroupRecording::processNext() {
    if (!running_ || busy_ || !idsReady_) return;
    auto it = ready_.find(next_);
    if (it == ready_.end()) return;
    const std::shared_ptr<PreparedFile> file = it->second;
    ready_.erase(it);
    const int index = next_++;
    // Keeps two files in preparation or waiting: when file 0 is taken, file 1 is already started
    // and file 2 is added.
    launch(index + 2);
    // Questions asked during process() can let queued calls run, and busy_ stops them from
    // starting a second file inside the first.
    busy_ = true;
    QString endError;
    // process() counts the format before it stores. After 4 stored JPEG files, a failed write of
    // the fifth puts JpegCount back from 5 to 4, and the handler then adds 1 to FailedCount.
    const GroupCounters before = counters_;
    try {
        process(*file);
    } catch (const std::exception& e) {
        // The counters keep their values after the previous file; the file whose write failed is
        // counted and listed as failed.
        counters_ = before;
        endError = lx::errorMessage(e);
        if (endError.isEmpty()) endError = QString::fromUtf8("Hiba történt !!!");
        fail(endError, file->path);
        ++counters_.FailedCount;
    }
    busy_ = false;
    // The file is handled either way: stored, refused, or failed at the write that ends the run.
    processed_ = index + 1;
    emit fileDone(processed_);
    if (!endError.isEmpty()) {
        running_ = false;
        ++generation_;
        emit finished(endError);
        return;
    }
    if (processed_ == files_.size()) {
        running_ = false;
        emit finished({});
        return;
    }
    // The next file, once the window has repainted.
    QTimer::singleShot(0, this, [this, gen = generation_] {
        if (generation_ == gen) processNext();
    });
}

// Lists the error and marks the file, but does not count it: process() or the handler in
// processNext raises FailedCount once per file.
void GroupRecording::fail(const QString& message, const QString& path) {
    fileFailed_ = true;
    const QString line = message + kArrow + path;
    errorLines_ << line;
    emit errorLine(line);
}

void GroupRecording::process(const PreparedFile& file) {
    fileFailed_ = false;
    const QString& path = file.path;
    switch (lx::picture::photoKindOf(QFileInfo(path).fileName())) {
    case PhotoKind::Bitmap: ++counters_.BmpCount; break;
    case PhotoKind::Jpeg: ++counters_.JpegCount; break;
    case PhotoKind::Tiff: ++counters_.TiffCount; break;
    case PhotoKind::Raw: ++counters_.RawCount; break;
    }
    // The staging tables are emptied before and after each file. An exception from store() skips
    // the second emptying, and the first one of the next file makes up for it.
    recorder_.EmptyStagingTables();
    // A path that would be stored wrong is refused before anything is asked about its file.
    bool ok = storablePath(path);
    if (!ok) fail(unstorablePathText(), path);
    WorkingRecord r;
    r.pictures = file.load.pictures;
    if (ok && file.load.rawFacts) recorder_.takeRawFacts(r, *file.load.rawFacts);
    // A warning refuses the file even if pictures were made, and only the first one is listed,
    // giving one error line per file.
    if (ok && !file.load.messages.empty()) {
        fail(groupRawEntry(file.load.messages.front()), path);
        ok = false;
    } else if (ok && (!file.load.error.isEmpty() || r.pictures.thumbnail.isNull())) {
        fail(QString::fromUtf8("A fotó állomány nem tölthető be !!!"), path);
        ok = false;
    }
    if (ok) {
        // Caught here, a failure to read the file's facts refuses this file alone; passed on, it
        // would end the run as a failed store does.
        try {
            recorder_.takeFileFacts(r, path);
        } catch (const std::exception&) {
            fail(QString::fromUtf8("A fotó állomány nem tölthető be !!!"), path);
            ok = false;
        }
    }
    if (ok) {
        if (file.lines.hasExif) ++counters_.ExifCount;
        if (file.lines.hasExif && !file.lines.iptc.isEmpty()) ++counters_.IptcCount;
        recorder_.mapMetadata(r, file.lines, false);
        if (const std::optional<QString> refused = recorder_.check(r, CheckSet::Group)) {
            fail(*refused, path);
            ok = false;
        }
    }
    if (ok) {
        recorder_.store(r);  // a failed write ends the run; the store has taken itself back
        ++counters_.StoredCount;
    }
    if (fileFailed_) ++counters_.FailedCount;
    recorder_.EmptyStagingTables();
}

}  // namespace lx::recording
