/*
 * Keeps a ring of change slots and one closing note in a side file, read and written at fixed
 * offsets through a single descriptor. open() only records the path and the table file's device
 * and inode; the methods that touch the file go through ready(), which opens it on first need and
 * matches its header against that identity. note() fills the slots that changedSince() reads back
 * and verifies, and noteLeft() writes the block that lastLeft() returns. Writers must hold the
 * table's write lock, because ready() may reset the whole file.
 */
#include "platform/dbase/changelog.h"

#include "platform/dbase/dbffile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx::dbase::detail {

namespace {

constexpr char kMagic[8] = {'L', 'X', 'C', 'H', 'G', 'L', 'O', 'G'};
constexpr int kHeader = 32;
constexpr int kSlot = 16;

constexpr char kLeftMagic[4] = {'L', 'E', 'F', 'T'};
constexpr int kLeftBytes = 48;

// Hashes the first 40 bytes only: the last 8 hold the result, so writer and reader get the same
// value whatever stands there.
uint64_t leftCheck(const unsigned char* b) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kLeftBytes - 8; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    return h;
}

uint32_t checkOf(uint32_t edit, uint32_t change, uint32_t rec) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ edit;
    h = (h ^ change) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ rec) * 0x94D049BB133111EBull;
    return uint32_t(h ^ (h >> 31));
}

}  // namespace

ChangeLog::~ChangeLog() { close(); }

// "A.B.DBF" gives "A.B.CHG"; a lower or mixed case extension, or none, gives ".chg".
QString ChangeLog::pathFor(const QString& dbfPath) {
    const QFileInfo fi(dbfPath);
    const QString suffix = fi.suffix();
    const bool upper = !suffix.isEmpty() && suffix == suffix.toUpper();
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName()
           + (upper ? QStringLiteral(".CHG") : QStringLiteral(".chg"));
}

void ChangeLog::open(const QString& dbfPath, int dbfFd) {
    close();
    path_ = pathFor(dbfPath);
    struct stat st {};
    if (::fstat(dbfFd, &st) == 0) {
        dev_ = uint64_t(st.st_dev);
        ino_ = uint64_t(st.st_ino);
    }
}

// Leaves path_, dev_ and ino_ alone: ready() closes a read-only descriptor through here and then
// reopens the same log for writing.
void ChangeLog::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = false;
    ready_ = false;
}

// Once the header has matched, later calls return early without reading it again; a failed slot or
// note write clears ready_ and so forces a new check.
bool ChangeLog::ready(bool forWriting) {
    if (path_.isEmpty() || ino_ == 0) return false;
    if (ready_ && (writable_ || !forWriting)) return true;
    if (fd_ >= 0 && forWriting && !writable_) close();
    const QByteArray native = QFile::encodeName(path_);
    if (fd_ < 0) {
        fd_ = ::open(native.constData(), forWriting ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0666);
        if (fd_ < 0) return false;
        writable_ = forWriting;
    }
    unsigned char h[kHeader];
    if (preadAll(fd_, h, sizeof h, 0) && std::memcmp(h, kMagic, sizeof kMagic) == 0
        && qFromLittleEndian<quint32>(h + 8) == kSlots && qFromLittleEndian<quint64>(h + 16) == dev_
        && qFromLittleEndian<quint64>(h + 24) == ino_) {
        ready_ = true;
        return true;
    }
    if (!forWriting) return false;
    // New, damaged or left by another file of that name (a pack makes a new file): start afresh.
    // Callers hold the table's write lock, so no other writer notes a change meanwhile.
    std::memset(h, 0, sizeof h);
    std::memcpy(h, kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(kSlots, h + 8);
    qToLittleEndian<quint64>(dev_, h + 16);
    qToLittleEndian<quint64>(ino_, h + 24);
    const std::vector<char> zeros(size_t(kSlots) * kSlot + kLeftBytes, '\0');
    // The header goes last: if writing stops before it, the old or absent header still fails the
    // match, and no stale slots are taken for this table's.
    if (!pwriteAll(fd_, zeros.data(), zeros.size(), kHeader) || !pwriteAll(fd_, h, sizeof h, 0)) return false;
    ready_ = true;
    return true;
}

void ChangeLog::note(uint32_t edit, uint32_t change, uint32_t rec) {
    if (!ready(true)) return;
    unsigned char s[kSlot];
    qToLittleEndian<quint32>(edit, s);
    qToLittleEndian<quint32>(change, s + 4);
    qToLittleEndian<quint32>(rec, s + 8);
    qToLittleEndian<quint32>(checkOf(edit, change, rec), s + 12);
    // Edit stamp 1025 lands in slot 1, at byte 32 + 16 = 48, over the record of edit 1.
    if (!pwriteAll(fd_, s, sizeof s, off_t(kHeader) + off_t(edit % kSlots) * kSlot)) ready_ = false;
}

bool ChangeLog::noteLeft(const Left& left) {
    if (!ready(true)) return false;
    unsigned char b[kLeftBytes] = {};
    std::memcpy(b, kLeftMagic, sizeof kLeftMagic);
    qToLittleEndian<quint32>(left.change, b + 4);
    qToLittleEndian<quint32>(left.edit, b + 8);
    qToLittleEndian<quint32>(left.count, b + 12);
    qToLittleEndian<quint64>(left.size, b + 16);
    qToLittleEndian<qint64>(left.modified, b + 24);
    qToLittleEndian<qint64>(left.changed, b + 32);
    // Must come after the other fields, since the check covers them.
    qToLittleEndian<quint64>(leftCheck(b), b + 40);
    if (pwriteAll(fd_, b, sizeof b, off_t(kHeader) + off_t(kSlots) * kSlot)) return true;
    ready_ = false;
    return false;
}

std::optional<ChangeLog::Left> ChangeLog::lastLeft() {
    if (!ready(false)) return std::nullopt;
    unsigned char b[kLeftBytes];
    if (!preadAll(fd_, b, sizeof b, off_t(kHeader) + off_t(kSlots) * kSlot)
        || std::memcmp(b, kLeftMagic, sizeof kLeftMagic) != 0 || qFromLittleEndian<quint64>(b + 40) != leftCheck(b))
        return Left{};
    return Left{qFromLittleEndian<quint32>(b + 4),  qFromLittleEndian<quint32>(b + 8),
                qFromLittleEndian<quint32>(b + 12), qFromLittleEndian<quint64>(b + 16),
                qFromLittleEndian<qint64>(b + 24),  qFromLittleEndian<qint64>(b + 32)};
}

bool ChangeLog::changedSince(uint32_t edit0, uint32_t change0, uint32_t edit1, uint32_t change1,
                             std::vector<uint32_t>& recs) {
    recs.clear();
    // Unsigned subtraction carries over the wrap: from 0xFFFFFFFF to 1 is 2 edits. Slot numbers
    // stay consecutive there too, as long as kSlots divides 2^32.
    const uint32_t count = edit1 - edit0;  // stamps wrap around
    if (count == 0) return true;
    if (count > kSlots || !ready(false)) return false;
    // The slots of edit0+1 .. edit1, in at most two runs of the ring.
    std::vector<unsigned char> buf(size_t(count) * kSlot);
    const uint32_t first = (edit0 + 1) % kSlots;
    // With edit0 = 1021 and edit1 = 1026, count is 5 and first is 1022: two slots are read up to
    // the ring's end, then three from slot 0.
    const uint32_t run = std::min(count, kSlots - first);
    if (!preadAll(fd_, buf.data(), size_t(run) * kSlot, off_t(kHeader) + off_t(first) * kSlot)) return false;
    if (run < count && !preadAll(fd_, buf.data() + size_t(run) * kSlot, size_t(count - run) * kSlot, kHeader))
        return false;
    const uint32_t span = change1 - change0;
    recs.reserve(count);
    for (uint32_t j = 0; j < count; ++j) {
        const unsigned char* s = buf.data() + size_t(j) * kSlot;
        const uint32_t edit = qFromLittleEndian<quint32>(s);
        const uint32_t change = qFromLittleEndian<quint32>(s + 4);
        const uint32_t rec = qFromLittleEndian<quint32>(s + 8);
        // The unsigned compare tests both bounds at once: for change stamps 10 to 13, span is 3,
        // 11 to 13 give 0 to 2 and pass, 14 gives 3 and 10 wraps to a huge value. Record 0 marks a
        // slot never written.
        if (edit != edit0 + 1 + j || change - change0 - 1 >= span || rec == 0
            || qFromLittleEndian<quint32>(s + 12) != checkOf(edit, change, rec))
            return false;
        // A record changed twice is listed twice, and after a false return recs may hold a partial
        // list.
        recs.push_back(rec);
    }
    return true;
}

}  // namespace lx::dbase::detail
