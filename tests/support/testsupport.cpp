/*
 * Supplies the test programs with input events, scripted answers to message boxes and modal
 * windows, and ways to make another process or user act on files. The two scripting classes
 * install a handler, use up their steps in order and put the earlier handler back at the end, when
 * unused steps become failures. The process helpers fork or start a child, because file locks and
 * permission checks depend on who asks. The last functions edit dBASE tables as raw bytes.
 */
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "common/cp1250.h"
#include "common/ui/modal.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace lx::test {

QString fixturesDir() { return QDir(QStringLiteral(LUMIDEX_FIXTURES_DIR)).absolutePath(); }

QString photo(const QString& name) {
    const QString path = QDir(fixturesDir()).filePath(QStringLiteral("photos/") + name);
    // Not fatal: the path is returned all the same, and the test goes on with a file that does not
    // exist.
    if (!QFileInfo::exists(path)) ADD_FAILURE() << "missing test photo: " << path.toStdString();
    return path;
}

QString builtFile(const char* relativePath) {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relativePath)));
}

int pdfPageCount(const QString& path) {
    // The result is -1 when the tool is absent, fails or prints no page count, so a caller must
    // tell that from a real count.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) return -1;
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // A line break becomes the Return key. Other characters are sent as text without a key
        // code, so that letters such as ő arrive as well.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeInto(QLineEdit* entry, const QString& text) {
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    type(entry, text);
}

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/lumidex-test-XXXXXX")) {
    EXPECT_TRUE(dir_.isValid()) << "cannot create a temporary directory";
}

ScriptedMessages::ScriptedMessages() {
    // The handler keeps a pointer to this object, so nested scopes have to end in reverse order
    // for each to put back the right handler.
    previous_ = lx::MessageService::setHandler([this](const lx::MsgRecord& r) { return answer(r); });
}

ScriptedMessages::~ScriptedMessages() {
    lx::MessageService::setHandler(previous_);
    for (const Step& s : script_) ADD_FAILURE() << "expected message box never shown: " << s.textPart.toStdString();
}

ScriptedMessages& ScriptedMessages::expect(const QString& textPart, lx::MsgAnswer a) {
    // With the first value true the kind is not compared, so Information is only a filler here.
    script_.push_back({true, lx::MsgKind::Information, textPart, a});
    return *this;
}

ScriptedMessages& ScriptedMessages::expect(lx::MsgKind kind, const QString& textPart, lx::MsgAnswer a) {
    script_.push_back({false, kind, textPart, a});
    return *this;
}

lx::MsgAnswer ScriptedMessages::answer(const lx::MsgRecord& r) {
    // Recorded before any check, so unexpected boxes are listed too.
    shown_.push_back(r);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected message box: [" << r.caption.toStdString() << "] " << r.text.toStdString();
        return r.buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Ok;
    }
    // The step is taken off before it is checked, so a box with the wrong text still uses it up
    // and the next box meets the next step.
    Step s = script_.front();
    script_.pop_front();
    EXPECT_TRUE(r.text.contains(s.textPart))
        << "message box text \"" << r.text.toStdString() << "\" lacks \"" << s.textPart.toStdString() << "\"";
    if (!s.anyKind) {
        EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(s.kind)) << "wrong kind of box: " << r.text.toStdString();
    }
    return s.answer;
}

ScriptedModals::ScriptedModals() {
    previous_ = lx::ModalRunner::setHandler([this](QDialog* d) {
        if (actions_.empty()) {
            ADD_FAILURE() << "unexpected modal window: " << (d ? d->objectName().toStdString() : std::string("?"));
            return 0;
        }
        // Taken off the queue before it runs, so that a modal window opened from inside this
        // action gets the next one.
        Action a = std::move(actions_.front());
        actions_.pop_front();
        return a(d);
    });
}

ScriptedModals::~ScriptedModals() {
    lx::ModalRunner::setHandler(previous_);
    if (!actions_.empty()) ADD_FAILURE() << actions_.size() << " scripted modal window(s) never shown";
}

ScriptedModals& ScriptedModals::then(Action a) {
    actions_.push_back(std::move(a));
    return *this;
}

namespace {
// Becomes the ordinary user "nobody"; false when that fails.
bool becomeOrdinaryUser() { return ::setgid(65534) == 0 && ::setuid(65534) == 0; }
}  // namespace

QString asOrdinaryUser(const std::function<QString()>& fn) {
    // Without root rights there is nothing to give up, so the function runs in this process.
    if (::geteuid() != 0) return fn();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The group is changed before the user, since the right to change it is lost with root.
        // The child leaves by _exit so that it does not run the exit handlers copied from the
        // parent.
        if (!becomeOrdinaryUser()) ::_exit(2);
        const QByteArray out = fn().toUtf8();
        const ssize_t written = ::write(pipeFds[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? 0 : 3);
    }
    ::close(pipeFds[1]);
    QByteArray got;
    char buf[4096];
    // The end of the data is seen only because the parent has closed its own copy of the write
    // end. Reading before waitpid keeps a child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(got);
}

namespace {

const char kReadOnlyTree[] = "LX_READONLY_TREE";

// Every file of a tree, by its path below `root`, with its bytes.
std::map<QString, QByteArray> treeBytes(const QString& root) {
    std::map<QString, QByteArray> out;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        out[QDir(root).relativeFilePath(f.fileName())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return out;
}

// Takes the write permission of every file and folder of a tree away, or gives it back.
void setTreeWritable(const QString& root, bool writable) {
    // Folders keep the execute bit, without which their contents could not be reached. Taking
    // write permission away gives 0555 for folders and 0444 for files; giving it back sets 0777
    // and 0666, whatever the modes were before.
    const auto r = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto w = writable ? QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther : QFile::Permissions();
    const auto x = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile::setPermissions(path, QFileInfo(path).isDir() ? r | w | x : r | w);
    }
    // The iterator does not list the root folder itself.
    QFile::setPermissions(root, r | w | x);
}

}  // namespace

void runOnReadOnlyTree(const QString& root, const QString& filter) {
    setTreeWritable(root, false);
    const auto before = treeBytes(root);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReadOnlyTree), root);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A copy of a process with windows would lack their threads: the child is this program anew.
    if (::geteuid() == 0)
        child.setChildProcessModifier([] {
            // Runs between fork and exec. Root may write whatever the permission bits say, so the
            // child has to give it up for the tree to be read-only.
            if (!becomeOrdinaryUser()) ::_exit(2);
        });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    const bool finished = child.waitForFinished(120000);
    // Done before the assertions, because a failed ASSERT returns and would leave a tree that
    // cannot be deleted.
    setTreeWritable(root, true);
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Child tests that were not found or skipped prove nothing.
    EXPECT_TRUE(output.find("[       OK ]") != std::string::npos && output.find("[  SKIPPED ]") == std::string::npos)
        << output;
    EXPECT_TRUE(treeBytes(root) == before) << "a tree that cannot be written is left as it was";
}

QString readOnlyTree() { return qEnvironmentVariable(kReadOnlyTree); }

ForeignLock::ForeignLock(const QString& path) {
    // Encoded before the fork, because the child should not allocate memory. A second process is
    // needed at all because fcntl locks do not conflict within one process.
    const QByteArray native = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only calls that are safe in the copy of a process with threads.
        ::close(ready[0]);
        const int fd = ::open(native.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;  // to the end of the file, however far it grows
        // F_SETLK does not wait: a lock held elsewhere is reported as 'n'.
        const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
        // The lock lasts as long as this process, so the child sleeps until release() kills it.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 'n';
    // Waits for the child's report, so the lock is in place when the constructor returns with
    // held_ true.
    held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
}

void ForeignLock::release() {
    // Also keeps kill() from getting 0 or -1, which would signal many processes instead of one.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    held_ = false;
}

namespace {
// Runs `work` (plain system calls only) in a child process; true when it reported success.
bool inChildProcess(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeWhole(int fd, const QByteArray& bytes) {
    return fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size()
           && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::close(fd) == 0;
}
}  // namespace

bool rewriteInPlaceByAnotherProcess(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    // Opened without O_TRUNC, so the file stays the same one and is never empty: the new bytes go
    // over the old, then the length is cut.
    return inChildProcess([&] { return writeWhole(::open(native.constData(), O_WRONLY), bytes); });
}

bool replaceByAnotherProcess(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    const QByteArray beside = native + ".uj";
    // The rename puts a different file under the path; a handle opened earlier still refers to the
    // old one.
    return inChildProcess([&] {
        return writeWhole(::open(beside.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), bytes)
               && ::rename(beside.constData(), native.constData()) == 0;
    });
}

QByteArray dbfWithText(QByteArray dbf, const QString& from, const QString& to) {
    const QByteArray old = lx::toCp1250Bytes(from);
    QByteArray now = lx::toCp1250Bytes(to);
    EXPECT_LE(now.size(), old.size()) << to.toStdString();
    // Padded to the old length so that no later byte moves: "Fuji" in place of "Canon" is written
    // with one space after it. Only the first occurrence is replaced.
    now = now.leftJustified(old.size(), ' ', true);
    const qsizetype at = dbf.indexOf(old);
    EXPECT_GE(at, 0) << from.toStdString();
    if (at >= 0) dbf.replace(at, old.size(), now);
    return dbf;
}

QByteArray dbfPacked(const QByteArray& dbf, const QStringList& drop) {
    // Numbers are stored low byte first: 0x61 0x01 is 0x0161, or 353.
    const auto u16 = [&](int at) { return int(uchar(dbf[at])) | int(uchar(dbf[at + 1])) << 8; };
    const int headerLength = u16(8), recordLength = u16(10);
    // The division drops the end mark: with a header of 97 bytes and records of 20, a file of 158
    // bytes gives 61 / 20 = 3 records.
    const qsizetype count = (dbf.size() - headerLength) / recordLength;
    QByteArray out = dbf.left(headerLength);
    quint32 kept = 0;
    for (qsizetype r = 0; r < count; ++r) {
        const QByteArray record = dbf.mid(headerLength + r * recordLength, recordLength);
        // A record goes if it starts with the deleted flag '*' or holds one of the texts anywhere
        // in its bytes.
        const bool dropped = record.startsWith('*') || std::any_of(drop.begin(), drop.end(), [&](const QString& d) {
                                 return record.contains(lx::toCp1250Bytes(d));
                             });
        if (dropped) continue;
        out += record;
        ++kept;
    }
    // The header's record count has to match what was kept; 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[4 + i] = char((kept >> (8 * i)) & 0xFF);
    out += char(0x1A);
    return out;
}

bool ForeignLock::endsWithin(std::chrono::milliseconds bound, const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    const bool ended = done.wait_for(bound) == std::future_status::ready;
    // Work still waiting for the lock could never finish, and get() would wait with it, so the
    // lock is given up first. The result keeps what was true at the bound, and get() rethrows an
    // exception from the work.
    if (!ended) release();
    done.get();
    return ended;
}

void writeFieldInPlace(const QString& dbf, int record, const QString& field, const QByteArray& bytes) {
    QFile f(dbf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << dbf.toStdString();
    const QByteArray head = f.read(32);
    ASSERT_EQ(head.size(), 32);
    const auto u16 = [](const QByteArray& b, int at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; };
    const int headerLength = u16(head, 8), recordLength = u16(head, 10);
    int offset = 1;  // after the deleted flag
    // Field descriptors are 32 bytes each, follow the 32-byte file header and end at a 0x0D byte.
    for (qint64 at = 32; at + 32 <= headerLength; at += 32) {
        f.seek(at);
        const QByteArray d = f.read(32);
        if (d.isEmpty() || d[0] == '\x0D') break;
        const int width = uchar(d[16]);
        if (QString::fromLatin1(d.left(11).constData()).compare(field, Qt::CaseInsensitive) == 0) {
            // The bytes must fill the whole field, as a shorter value would leave old characters
            // behind and a longer one would run into the next field.
            ASSERT_EQ(bytes.size(), width) << field.toStdString();
            // Records count from 1: with a header of 97 and records of 20 bytes, the first field
            // of record 2 is at 97 + 20 + 1 = 118.
            ASSERT_TRUE(f.seek(qint64(headerLength) + qint64(record - 1) * recordLength + offset));
            ASSERT_EQ(f.write(bytes), bytes.size());
            return;
        }
        offset += width;
    }
    FAIL() << "no field " << field.toStdString() << " in " << dbf.toStdString();
}

}  // namespace lx::test
