#pragma once
// The group recording run: every chosen file goes through the recording pipeline without editing.
// Decoding and picture making run on worker threads, one file ahead of the user-interface thread,
// which maps the metadata (so the camera and editing-program questions come in file order),
// checks and stores each photo and reports after every file. A file that cannot be recorded
// becomes one error line (the message, " -> ", the path); only a failed write of the catalogue
// ends the run, and the file whose write failed is counted and listed as failed too.

#include "photos/picture/photoloader.h"
#include "recording/photorecorder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <map>
#include <memory>

namespace lx::recording {

struct GroupCounters {
    int StoredCount = 0, FailedCount = 0;
    int BmpCount = 0, JpegCount = 0, TiffCount = 0, RawCount = 0;
    int ExifCount = 0, IptcCount = 0;
};

// What a worker makes of one file: its pictures (thumbnail and preview) and its metadata lines.
struct PreparedFile {
    QString path;
    lx::picture::PhotoLoadResult load;
    MetadataLines lines;
};
PreparedFile prepareGroupFile(const QString& path);

// The error-list text of a RAW warning in a group run (the message with " -> ").
QString groupRawEntry(lx::picture::RawMessage m);

class GroupRecording : public QObject {
    Q_OBJECT
public:
    GroupRecording(PhotoRecorder& recorder, QObject* parent = nullptr);
    ~GroupRecording() override;

    // Starts a run over `files` and returns at once; the run goes on through the event loop. The
    // IPTC item names of "transIn.Txt" are read afresh for the run first.
    void start(const QStringList& files);
    bool running() const { return running_; }
    const GroupCounters& counters() const { return counters_; }
    int processed() const { return processed_; }
    const QStringList& errorLines() const { return errorLines_; }

    // Runs over `files` and returns when the run has ended (events are processed meanwhile).
    void run(const QStringList& files);

signals:
    // After every file, the one whose failed write ends the run included: `processed` files are
    // done; the counters are up to date.
    void fileDone(int processed);
    // An error line for the list.
    void errorLine(const QString& line);
    // The run has ended; `error` is the message of the write that ended it, empty after the last file.
    // A file whose write ended the run has had its error line, and the counters count it as failed.
    void finished(const QString& error);

private:
    void launch(int index);
    void prepared(int index, std::shared_ptr<PreparedFile> file);
    void processNext();
    void process(const PreparedFile& file);
    void fail(const QString& message, const QString& path);

    PhotoRecorder& recorder_;
    QThreadPool pool_;
    QStringList files_;
    std::map<int, std::shared_ptr<PreparedFile>> ready_;
    int next_ = 0;
    int processed_ = 0;
    bool running_ = false;
    bool busy_ = false;
    bool fileFailed_ = false;
    bool idsReady_ = false;
    quint64 generation_ = 0;
    GroupCounters counters_;
    QStringList errorLines_;
};

}  // namespace lx::recording
