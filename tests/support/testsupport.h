#pragma once
// Shared pieces for the test programs: fixture paths, temporary directories and a scripted
// answerer for message boxes.

#include <QDialog>

class QAbstractButton;
class QLineEdit;
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"

// GoogleTest prints a QString in a failure as its text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lx::test {

using lx::S;

// Absolute path of the shared read-only fixtures folder (photos/ lies below it).
QString fixturesDir();
// Absolute path of one shared sample photo.
QString photo(const QString& name);

// A file the build wrote, from its path relative to this test program's folder (see
// lumidex_define_built_path): a helper program, the user guide.
QString builtFile(const char* relativePath);

// Number of pages of a PDF file as pdfinfo (poppler-utils) reads it; -1 when it cannot tell.
int pdfPageCount(const QString& path);

// A user's actions on controls: a left click; text typed key by key (Hungarian letters included,
// a line break as Return); an entry's text replaced by typing.
void click(QAbstractButton* button);
void type(QWidget* w, const QString& text);
void typeInto(QLineEdit* entry, const QString& text);

// Runs `fn` in a child process as an ordinary user (nobody), since no file permission holds for root;
// as anyone else, here. Gives back fn's text. The child is a copy of this process with the calling
// thread only: for tests that have started no threads (a Qt program with windows has; it starts a
// process through runAsOrdinaryUser instead).
QString asOrdinaryUser(const std::function<QString()>& fn);
// Runs the tests of this test program that `filter` names (a --gtest_filter pattern) in a process
// of their own, as that ordinary user, on the tree `root` made read-only for the run (as read-only
// media or another user's folder are). The child tests find the tree in readOnlyTree() and skip
// when it is empty. Fails the calling test when they fail or when a file of the tree changed.
void runOnReadOnlyTree(const QString& root, const QString& filter);
// The tree of runOnReadOnlyTree in its child tests; empty in any other run.
QString readOnlyTree();

// Another process holding a POSIX write lock on the whole of a file (from 0 to beyond its end, as
// a spreadsheet keeps the file of an open document locked), until release() or the end of the object.
class ForeignLock {
public:
    explicit ForeignLock(const QString& path);
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool held() const { return held_; }
    void release();
    // Whether `work` ends within `bound` while the lock is held. When it does not, the lock is given
    // up so that the work ends and the test goes on. An exception of the work is passed on.
    bool endsWithin(std::chrono::milliseconds bound, const std::function<void()>& work);

private:
    int pid_ = -1;
    bool held_ = false;
};

// Another program's write in place: `bytes` (as wide as the field) put into field `field` of record
// `record` (1-based) of the table file `dbf`, as a dBASE writer of its own leaves it: nothing else of
// the file changes (no change marks, no index file). Fails the test when the field is not there.
void writeFieldInPlace(const QString& dbf, int record, const QString& field, const QByteArray& bytes);

// What another dBASE program does to a table file while this program holds it, done by a child
// process with plain file calls (no engine of ours, no stamps, no change log). True when it was done.
// In place: `bytes` written over the file from its start, the file cut to their length (an edit in
// place, or a pack that moves the records up); the file stays the same file.
bool rewriteInPlaceByAnotherProcess(const QString& path, const QByteArray& bytes);
// Saved anew: `bytes` written to a new file beside it and renamed over it (as a spreadsheet saves).
bool replaceByAnotherProcess(const QString& path, const QByteArray& bytes);
// A table file's bytes with the text `from` of a record written over by `to` (Windows-1250); `to`
// is padded with blanks to the length of `from`, which it may not pass.
QByteArray dbfWithText(QByteArray dbf, const QString& from, const QString& to);
// A table file's bytes packed as another program packs: the records holding one of `drop` (as
// Windows-1250 text) and the deleted ones removed, the others moved up, the record count set.
QByteArray dbfPacked(const QByteArray& dbf, const QStringList& drop);

// A fresh directory removed at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Answers message boxes from a script for as long as it lives. Each expected box names a piece of
// text it must contain (empty: any text), optionally its kind, and the answer to give. A box that is
// not expected, or an expectation left over at the end, fails the test.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    ScriptedMessages& expect(const QString& textPart, lx::MsgAnswer answer = lx::MsgAnswer::Ok);
    ScriptedMessages& expect(lx::MsgKind kind, const QString& textPart, lx::MsgAnswer answer = lx::MsgAnswer::Ok);

    // Every box shown so far, in order.
    const std::vector<lx::MsgRecord>& shown() const { return shown_; }
    int pending() const { return static_cast<int>(script_.size()); }

private:
    struct Step {
        bool anyKind = true;
        lx::MsgKind kind = lx::MsgKind::Information;
        QString textPart;
        lx::MsgAnswer answer = lx::MsgAnswer::Ok;
    };
    lx::MsgAnswer answer(const lx::MsgRecord& r);

    std::deque<Step> script_;
    std::vector<lx::MsgRecord> shown_;
    lx::MessageService::Handler previous_;
};

// Drives modal windows shown through lx::ModalRunner for as long as it lives: each call of
// ModalRunner::exec hands the dialog to the next action (which may click, type and close it) and
// returns what the action returns. A modal window with no action left fails the test.
class ScriptedModals {
public:
    using Action = std::function<int(QDialog*)>;
    ScriptedModals();
    ~ScriptedModals();
    ScriptedModals& then(Action a);
    int pending() const { return static_cast<int>(actions_.size()); }

private:
    std::deque<Action> actions_;
    std::function<int(QDialog*)> previous_;
};

}  // namespace lx::test
