#include "platform/dbase/dbffile.h"

#include "common/cp1250.h"
#include "common/fileutil.h"
#include "common/syserror.h"
#include "platform/dbase/lockwait.h"
#include "platform/dbase/storedvalue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lx::dbase::detail {

namespace {

// Byte range used for the write lock (open file description locks, so that two Table objects of
// one process exclude each other too). It lies far beyond any real file content.
constexpr off_t kWriteLockOffset = 0x7FFFFFF0;

QString errnoText() { return lx::systemErrorText(errno); }

// Where a memo file written together with its table carries their shared token: a mark and the
// token in the header's unused bytes, which dBASE readers skip.
constexpr int kPairMarkOffset = 24;
constexpr char kPairMark[4] = {'L', 'X', 'P', 'R'};

bool validFieldChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text of the code page file beside a table (<base>.cpg, any letter case); empty when none.
QByteArray codePageFileText(const QString& dbfPath) {
    const QFileInfo fi(dbfPath);
    const auto cpg = lx::findFileNoCase(fi.absolutePath(), fi.completeBaseName() + QStringLiteral(".cpg"));
    if (!cpg) return {};
    QFile f(*cpg);
    return f.open(QIODevice::ReadOnly) ? f.read(256) : QByteArray();
}

}  // namespace

bool preadAll(int fd, void* buf, size_t n, int64_t off) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
        off += r;
    }
    return true;
}

bool pwriteAll(int fd, const void* buf, size_t n, int64_t off) {
    auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) errno = EIO;  // no progress and no error: trying again would go on for ever
        if (r <= 0) return false;
        p += r;
        n -= size_t(r);
        off += r;
    }
    return true;
}

void validateStructure(const QString& table, const QList<FieldDef>& fields) {
    if (fields.isEmpty()) throw DbError(table, QStringLiteral("a táblának nincs mezője"), DbCode::InvalidParam);
    if (fields.size() > kMaxFields) throw DbError(table, QStringLiteral("túl sok mező"), DbCode::InvalidParam);
    int recLen = 1;
    QStringList seen;
    for (const FieldDef& f : fields) {
        const QString name = f.name.toUpper();
        if (name.isEmpty() || name.size() > 10 || !std::all_of(name.begin(), name.end(), validFieldChar)
            || name.toLatin1() != name.toUtf8())
            throw DbError(table, QStringLiteral("hibás mezőnév: \"%1\"").arg(f.name), DbCode::InvalidParam);
        if (seen.contains(name))
            throw DbError(table, QStringLiteral("kétszer szereplő mezőnév: %1").arg(name), DbCode::InvalidParam);
        seen << name;
        bool ok = true;
        switch (f.type) {
        case FieldType::Char: ok = f.width >= 1 && f.width <= 254 && f.decimals == 0; break;
        case FieldType::Numeric:
        case FieldType::Float:
            ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.width - 2);
            break;
        case FieldType::Logical: ok = f.width == 1 && f.decimals == 0; break;
        case FieldType::Memo:
        case FieldType::Picture: ok = f.width == 10 && f.decimals == 0; break;
        default: ok = false;
        }
        if (!ok) throw DbError(table, QStringLiteral("hibás mezőméret: %1").arg(name), DbCode::InvalidParam);
        recLen += f.width;
    }
    if (recLen > 65535) throw DbError(table, QStringLiteral("túl hosszú rekord"), DbCode::InvalidParam);
}

QByteArray buildDbfHeader(const QList<FieldDef>& fields, uint32_t recordCount, uint32_t changeStamp,
                          MemoFormat memoFormat, uint32_t pairToken) {
    const int n = int(fields.size());
    const int headerLen = 32 + 32 * n + 1;
    QByteArray h(headerLen, '\0');
    auto* p = reinterpret_cast<unsigned char*>(h.data());
    bool blobs = false;
    int recLen = 1;
    for (const FieldDef& f : fields) {
        blobs = blobs || f.isBlob();
        recLen += f.width;
    }
    p[0] = !blobs ? 0x03 : memoFormat == MemoFormat::DbaseIII ? 0x83 : 0x8B;
    const QDate today = QDate::currentDate();
    p[1] = uint8_t(today.year() - 1900);
    p[2] = uint8_t(today.month());
    p[3] = uint8_t(today.day());
    qToLittleEndian<quint32>(recordCount, p + 4);
    qToLittleEndian<quint16>(uint16_t(headerLen), p + 8);
    qToLittleEndian<quint16>(uint16_t(recLen), p + 10);
    qToLittleEndian<quint32>(changeStamp, p + 16);
    qToLittleEndian<quint32>(blobs ? pairToken : 0, p + 24);
    p[28] = 0;  // no production index file
    p[29] = kLanguageDriver;
    for (int i = 0; i < n; ++i) {
        unsigned char* d = p + 32 + 32 * i;
        const QByteArray name = fields[i].name.toUpper().toLatin1();
        std::memcpy(d, name.constData(), size_t(std::min<qsizetype>(name.size(), 10)));
        d[11] = static_cast<unsigned char>(fields[i].type);
        d[16] = uint8_t(fields[i].width);
        d[17] = uint8_t(fields[i].decimals);
    }
    p[headerLen - 1] = 0x0D;
    return h;
}

QByteArray buildDbtHeader(const QString& baseName, uint32_t nextBlock, MemoFormat format, uint32_t pairToken) {
    QByteArray h(kBlockSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(h.data());
    qToLittleEndian<quint32>(nextBlock, p);
    if (format == MemoFormat::DbaseIV) {
        const QByteArray name = baseName.toLatin1().left(8);
        std::memcpy(p + 8, name.constData(), size_t(name.size()));
        p[16] = 0x00;
        p[17] = 0x00;
        p[18] = 0x02;
        p[19] = 0x01;
        qToLittleEndian<quint16>(kBlockSize, p + 20);
    }
    if (pairToken != 0) {
        std::memcpy(p + kPairMarkOffset, kPairMark, sizeof kPairMark);
        qToLittleEndian<quint32>(pairToken, p + kPairMarkOffset + 4);
    }
    return h;
}

namespace {

// The code pages of the language drivers other programs write most, for messages.
QString languageDriverCodePage(uint8_t id) {
    switch (id) {
    case 0x01: return QStringLiteral("CP437");
    case 0x02: return QStringLiteral("CP850");
    case 0x03:
    case 0x57: return QStringLiteral("Windows-1252");
    case 0x64: return QStringLiteral("CP852");
    case 0x65: return QStringLiteral("CP866");
    case 0xC9: return QStringLiteral("Windows-1251");
    case 0xCA: return QStringLiteral("Windows-1254");
    case 0xCB: return QStringLiteral("Windows-1253");
    case 0xCC: return QStringLiteral("Windows-1257");
    default: return QStringLiteral("ismeretlen kódlap");
    }
}

// Whether a code page file's text names Windows-1250 ("1250", "CP1250", "Windows-1250", "ANSI 1250").
bool namesWindows1250(const QByteArray& cpg) {
    QByteArray name = cpg.trimmed().toUpper();
    name.replace(' ', "").replace('-', "").replace('_', "");
    for (const char* prefix : {"WINDOWS", "ANSI", "CP", "WIN"}) {
        if (name.startsWith(prefix)) {
            name.remove(0, qsizetype(std::strlen(prefix)));
            break;
        }
    }
    return name == "1250";
}

// The name a code page file's text gives: without a UTF-8 byte-order mark before it, nor blanks
// around it and NUL bytes after it, as some writers leave them.
QByteArray codePageName(const QByteArray& cpg) {
    QByteArray name = cpg.startsWith("\xEF\xBB\xBF") ? cpg.mid(3) : cpg;
    qsizetype end = name.size();
    while (end > 0 && (name[end - 1] == '\0' || std::isspace(uchar(name[end - 1])))) --end;
    name.truncate(end);
    return name.trimmed();
}

// A code page name as a message quotes it: its printable ASCII characters, anything else as '?',
// at most 40 of them (the file may hold anything).
QString quotedCodePageName(const QByteArray& name) {
    QString text;
    for (const char c : name.left(40)) text += uchar(c) >= 0x20 && uchar(c) < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

}  // namespace

bool speaksWindows1250(uint8_t languageDriver, const QByteArray& cpg, QString* codePage) {
    if (languageDriver != kLanguageDriver && languageDriver != 0) {
        if (codePage)
            *codePage = QStringLiteral("%1 (nyelvi meghajtó: 0x%2)")
                            .arg(languageDriverCodePage(languageDriver))
                            .arg(languageDriver, 2, 16, QLatin1Char('0'));
        return false;
    }
    const QByteArray named = codePageName(cpg);
    if (named.isEmpty() || namesWindows1250(named)) return true;
    if (codePage) *codePage = QStringLiteral("%1 (a .cpg fájl szerint)").arg(quotedCodePageName(named));
    return false;
}

uint32_t memoHeaderBlockSize(const unsigned char* head, size_t n) {
    if (n < 22) return 0;
    const uint16_t v = qFromLittleEndian<quint16>(head + 20);
    return v >= 64 && v <= 32768 && (v % 64) == 0 ? v : 0;
}

namespace {

// The head of a dBASE IV value: FF FF 08 00.
bool dbaseIvValueHead(const unsigned char* head) {
    return head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00;
}

}  // namespace

MemoFormat memoFormatOf(uint8_t version, uint32_t headerBlockSize,
                        const std::function<bool(unsigned char* head)>& usedValue) {
    const bool versionSaysIII = version == 0x83;
    if (headerBlockSize != 0 && !versionSaysIII) return MemoFormat::DbaseIV;
    unsigned char head[4] = {};
    if (usedValue(head)) return dbaseIvValueHead(head) ? MemoFormat::DbaseIV : MemoFormat::DbaseIII;
    return versionSaysIII ? MemoFormat::DbaseIII : MemoFormat::DbaseIV;
}

uint32_t newPairToken() {
    uint32_t t = 0;
    while (t == 0) t = QRandomGenerator::system()->generate();
    return t;
}

QByteArray encodeMemo(const QString& table, MemoFormat format, const QByteArray& data, uint32_t blockSize) {
    const bool iv = format == MemoFormat::DbaseIV;
    if (!iv) {
        blockSize = kBlockSize;
        if (data.contains('\x1A'))
            throw DbError(table, QStringLiteral("a dBASE III memófájl nem tárolhat 0x1A bájtot tartalmazó értéket"),
                          DbCode::Conversion);
    }
    const uint64_t total = (iv ? 8 : 0) + uint64_t(data.size()) + 2;
    const uint64_t blocks = (total + blockSize - 1) / blockSize;
    QByteArray out(qsizetype(blocks * blockSize), '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (iv) {
        o[0] = 0xFF;
        o[1] = 0xFF;
        o[2] = 0x08;
        o[3] = 0x00;
        qToLittleEndian<quint32>(uint32_t(data.size() + 8), o + 4);
        o += 8;
    }
    if (!data.isEmpty()) std::memcpy(o, data.constData(), size_t(data.size()));
    o[data.size()] = iv ? 0x1F : 0x1A;
    o[data.size() + 1] = 0x1A;
    return out;
}

void parseDbfHeader(const QString& table, const unsigned char* data, size_t size, uint64_t fileSize,
                    DbfHeaderInfo& info, std::vector<FieldLayout>& fields) {
    auto corrupt = [&](const QString& what) {
        return DbError(table, QStringLiteral("sérült vagy nem dBASE tábla (%1)").arg(what), DbCode::Corrupt);
    };
    if (size < 32 || fileSize < 32) throw corrupt(QStringLiteral("túl rövid fejléc"));
    info.version = data[0];
    switch (info.version) {
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0x04: break;
    default:
        throw DbError(table, QStringLiteral("ismeretlen táblatípus (0x%1)").arg(info.version, 2, 16, QLatin1Char('0')),
                      DbCode::UnknownTableType);
    }
    info.recordCount = qFromLittleEndian<quint32>(data + 4);
    info.headerLength = qFromLittleEndian<quint16>(data + 8);
    info.recordLength = qFromLittleEndian<quint16>(data + 10);
    info.changeStamp = qFromLittleEndian<quint32>(data + 16);
    info.editStamp = qFromLittleEndian<quint32>(data + 20);
    info.pairToken = qFromLittleEndian<quint32>(data + 24);
    info.languageDriver = data[29];
    if (info.headerLength < 33 || info.headerLength > fileSize || info.headerLength > size)
        throw corrupt(QStringLiteral("fejléchossz"));
    if (info.recordLength < 1) throw corrupt(QStringLiteral("rekordhossz"));
    fields.clear();
    int offset = 1;
    size_t pos = 32;
    for (;;) {
        if (pos >= info.headerLength) throw corrupt(QStringLiteral("a mezőlista a fejléc végén túl tart"));
        if (data[pos] == 0x0D) break;
        if (pos + 32 > info.headerLength) throw corrupt(QStringLiteral("a mezőlista a fejléc végén túl tart"));
        if (fields.size() >= size_t(kMaxFields)) throw corrupt(QStringLiteral("túl sok mező"));
        const unsigned char* d = data + pos;
        int nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        if (nameLen == 0 || nameLen > 10) throw corrupt(QStringLiteral("mezőnév"));
        FieldLayout fl;
        fl.def.name = QString::fromLatin1(reinterpret_cast<const char*>(d), nameLen).trimmed().toUpper();
        if (fl.def.name.isEmpty()) throw corrupt(QStringLiteral("mezőnév"));
        fl.def.width = d[16];
        fl.def.decimals = d[17];
        bool ok = true;
        switch (d[11]) {
        case 'C':
            fl.def.type = FieldType::Char;
            fl.def.decimals = 0;
            ok = fl.def.width >= 1;
            break;
        case 'N':
            fl.def.type = FieldType::Numeric;
            ok = fl.def.width >= 1 && fl.def.width <= 20;
            break;
        case 'F':
            fl.def.type = FieldType::Float;
            ok = fl.def.width >= 1 && fl.def.width <= 20;
            break;
        case 'L':
            fl.def.type = FieldType::Logical;
            ok = fl.def.width == 1;
            break;
        case 'M':
            fl.def.type = FieldType::Memo;
            ok = fl.def.width == 10;
            break;
        case 'B':
            fl.def.type = FieldType::Picture;
            ok = fl.def.width == 10;
            break;
        default:
            throw DbError(table, QStringLiteral("nem kezelt mezőtípus: %1 (%2)").arg(QChar(d[11])).arg(fl.def.name),
                          DbCode::UnknownTableType);
        }
        if (!ok) throw corrupt(QStringLiteral("mezőméret: %1").arg(fl.def.name));
        fl.offset = offset;
        offset += fl.def.width;
        fields.push_back(fl);
        pos += 32;
    }
    if (fields.empty()) throw corrupt(QStringLiteral("nincs mező"));
    if (offset != info.recordLength) throw corrupt(QStringLiteral("a rekordhossz nem egyezik a mezőkkel"));
    const uint64_t need = uint64_t(info.headerLength) + uint64_t(info.recordCount) * info.recordLength;
    if (need > fileSize) throw corrupt(QStringLiteral("a rekordszám nagyobb, mint amit a fájl tartalmaz"));
}

DbfFile::~DbfFile() { close(); }

void DbfFile::ioFail(const QString& what) const {
    throw DbError(table_, QStringLiteral("%1: %2").arg(what, errnoText()), DbCode::IoError);
}

void DbfFile::open(const QString& dbfPath, bool exclusive, bool readOnly) {
    close();
    recoverReplacement(dbfPath);
    const TableFiles files = resolveTableFiles(dbfPath);
    table_ = QFileInfo(files.dbf).completeBaseName();
    path_ = files.dbf;
    if (!QFileInfo::exists(files.dbf))
        throw DbError(table_, QStringLiteral("a tábla nem létezik (%1)").arg(files.dbf), DbCode::NoSuchTable);
    const QByteArray native = QFile::encodeName(files.dbf);
    // A table whose file or folder cannot be written is opened for reading, and says why it takes
    // no writes (a write through a read-only handle would fail as a bare system error).
    readOnly_.clear();
    auto readOnlyBecause = [this](int error, const QString& what) {
        readOnly_ = QStringLiteral("a tábla csak olvasható: ")
                    + (error == EROFS ? QStringLiteral("a fájlrendszer írásvédett") : what);
    };
    if (readOnly) {
        readOnly_ = QStringLiteral("a tábla csak olvasásra van megnyitva");
    } else if (::access(QFile::encodeName(QFileInfo(files.dbf).absolutePath()).constData(), W_OK) != 0
               && (errno == EACCES || errno == EROFS)) {
        readOnlyBecause(errno, QStringLiteral("a könyvtára nem írható"));
        readOnly = true;
    }
    int fd = ::open(native.constData(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 && !readOnly && (errno == EACCES || errno == EROFS)) {
        readOnlyBecause(errno, QStringLiteral("a fájl nem írható"));
        readOnly = true;
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        throw DbError(table_, QStringLiteral("a tábla nem nyitható meg: %1").arg(errnoText()), DbCode::NoSuchTable);
    fd_ = fd;
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        throw DbError(table_,
                      exclusive ? QStringLiteral("a tábla kizárólagos megnyitása nem sikerült: más is használja")
                                : QStringLiteral("a táblát más kizárólagosan használja"),
                      DbCode::Locked);
    }
    exclusive_ = exclusive;
    try {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba"));
        device_ = uint64_t(st.st_dev);
        inode_ = uint64_t(st.st_ino);
        refreshHeader();
        QString codePage;
        if (!speaksWindows1250(info_.languageDriver, codePageFileText(files.dbf), &codePage))
            throw DbError(table_, QStringLiteral("a tábla kódlapja nem Windows-1250, hanem %1").arg(codePage),
                          DbCode::CodePage);
        defs_.clear();
        hasBlobs_ = false;
        for (const FieldLayout& f : fields_) {
            defs_ << f.def;
            hasBlobs_ = hasBlobs_ || f.def.isBlob();
        }
        if (hasBlobs_) {
            if (files.dbt.isEmpty())
                throw DbError(table_, QStringLiteral("hiányzik a memófájl (.DBT)"), DbCode::NoSuchTable);
            dbtPath_ = files.dbt;
            dbtFd_ = ::open(QFile::encodeName(files.dbt).constData(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
            if (dbtFd_ < 0 && !readOnly && (errno == EACCES || errno == EROFS)) {
                readOnlyBecause(errno, QStringLiteral("a memófájl nem írható"));
                dbtFd_ = ::open(QFile::encodeName(files.dbt).constData(), O_RDONLY | O_CLOEXEC);
            }
            if (dbtFd_ < 0)
                throw DbError(table_, QStringLiteral("a memófájl nem nyitható meg: %1").arg(errnoText()),
                              DbCode::NoSuchTable);
            if (::fstat(dbtFd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba (memófájl)"));
            dbtDevice_ = uint64_t(st.st_dev);
            dbtInode_ = uint64_t(st.st_ino);
            unsigned char h[kPairMarkOffset + 8] = {};
            if (!preadAll(dbtFd_, h, 4, 0))
                throw DbError(table_, QStringLiteral("sérült memófájl (fejléc)"), DbCode::Corrupt);
            preadAll(dbtFd_, h, sizeof h, 0);  // a short dBASE III header ends early
            // The layout is told from the file: its header, else a value it holds, where there is one.
            const uint32_t headerBlockSize = memoHeaderBlockSize(h, sizeof h);
            memoFormat_ = memoFormatOf(info_.version, headerBlockSize, [&](unsigned char* head) {
                return usedMemoValue(headerBlockSize ? headerBlockSize : kBlockSize, head);
            });
            blockSize_ = memoFormat_ == MemoFormat::DbaseIV && headerBlockSize ? headerBlockSize : kBlockSize;
            // A table and a memo file written together share a token. Another memo file in its
            // place (the table's was replaced, or files were mixed up) would show other records'
            // memos, so it is refused. Files without the token (other programs) are not checked.
            if (info_.pairToken != 0 && std::memcmp(h + kPairMarkOffset, kPairMark, sizeof kPairMark) == 0
                && qFromLittleEndian<quint32>(h + kPairMarkOffset + 4) != info_.pairToken)
                throw DbError(table_, QStringLiteral("a memófájl nem ehhez a táblához tartozik (%1)").arg(files.dbt),
                              DbCode::Corrupt);
        }
    } catch (...) {
        close();
        throw;
    }
}

bool DbfFile::usedMemoValue(uint32_t blockSize, unsigned char* head) const {
    if (!preadAll(dbtFd_, head, 4, blockSize)) return false;  // the file ends before any value
    if (dbaseIvValueHead(head)) return true;
    bool found = false;
    std::vector<char> buf;
    scanRecords(1, info_.recordCount, buf, [&](uint32_t, const char* data) {
        for (const FieldLayout& f : fields_) {
            uint32_t block = 0;
            if (f.def.isBlob() && storedBlockNumber(data + f.offset, f.def.width, block) && block != 0
                && preadAll(dbtFd_, head, 4, int64_t(uint64_t(block) * blockSize))) {
                found = true;
                break;
            }
        }
        return !found;
    });
    return found;
}

void DbfFile::close() {
    if (dbtFd_ >= 0) ::close(dbtFd_);
    if (fd_ >= 0) ::close(fd_);  // releases flock and open-file-description locks
    dbtFd_ = -1;
    dbtSize_ = 0;
    fd_ = -1;
    lockDepth_ = 0;
    readLocked_ = false;
    fields_.clear();
}

const DbfHeaderInfo& DbfFile::refreshHeader() {
    if (fields_.empty()) {
        // First read: the whole header and field list, then the file size. Writers put a record
        // in the file before they count it in the header, so a size taken after the header always
        // holds the counted records, however fast another opener appends.
        unsigned char head[32];
        if (!preadAll(fd_, head, 32, 0))
            throw DbError(table_, QStringLiteral("sérült vagy nem dBASE tábla (túl rövid fejléc)"), DbCode::Corrupt);
        const uint16_t hl = qFromLittleEndian<quint16>(head + 8);
        std::vector<unsigned char> buf(std::max<uint16_t>(hl, 32));
        const ssize_t got = ::pread(fd_, buf.data(), buf.size(), 0);
        if (got < 32) ioFail(QStringLiteral("olvasási hiba"));
        buf.resize(size_t(got));
        struct stat st {};
        if (::fstat(fd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba"));
        parseDbfHeader(table_, buf.data(), buf.size(), uint64_t(st.st_size), info_, fields_);
        std::memcpy(head_, buf.data(), sizeof head_);
        knownSize_ = uint64_t(st.st_size);
        headerFresh_ = lockDepth_ > 0;
        return info_;
    }
    unsigned char* head = head_;
    if (!preadAll(fd_, head, sizeof head_, 0)) ioFail(QStringLiteral("olvasási hiba"));
    uint32_t count = qFromLittleEndian<quint32>(head + 4);
    if (uint64_t(info_.headerLength) + uint64_t(count) * info_.recordLength > knownSize_) {
        // More records than the file was known to hold: check the size again.
        struct stat st {};
        if (::fstat(fd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba"));
        knownSize_ = uint64_t(st.st_size);
        const uint64_t room =
            knownSize_ > info_.headerLength ? (knownSize_ - info_.headerLength) / info_.recordLength : 0;
        if (count > room) count = uint32_t(room);
    }
    info_.recordCount = count;
    info_.changeStamp = qFromLittleEndian<quint32>(head + 16);
    info_.editStamp = qFromLittleEndian<quint32>(head + 20);
    headerFresh_ = lockDepth_ > 0;
    return info_;
}

namespace {
std::atomic<uint64_t> singleReadCount{0};
}

uint64_t DbfFile::singleReads() { return singleReadCount.load(std::memory_order_relaxed); }

off_t DbfFile::recordOffset(uint32_t recno) const {
    return off_t(info_.headerLength) + off_t(recno - 1) * info_.recordLength;
}

bool DbfFile::readRecord(uint32_t recno, char* buf) const {
    if (recno == 0 || recno > info_.recordCount) return false;
    singleReadCount.fetch_add(1, std::memory_order_relaxed);
    if (!preadAll(fd_, buf, size_t(info_.recordLength), recordOffset(recno))) ioFail(QStringLiteral("olvasási hiba"));
    return true;
}

uint32_t DbfFile::readRecords(uint32_t first, uint32_t count, char* buf) const {
    if (first == 0 || first > info_.recordCount) return 0;
    count = std::min(count, info_.recordCount - first + 1);
    if (!preadAll(fd_, buf, size_t(count) * info_.recordLength, recordOffset(first)))
        ioFail(QStringLiteral("olvasási hiba"));
    return count;
}

void DbfFile::requireWritable() const {
    if (!readOnly_.isEmpty()) throw DbError(table_, readOnly_, DbCode::TableReadOnly);
}

// Another program may hold the lock byte for as long as it likes (a lock on the whole file covers
// it), so the lock is tried without waiting, again and again, for kLockWait. Another opener of
// this engine holds it for a few microseconds (one post): the first tries follow each other with
// no more than the processor given away between them, the later ones after pauses that grow to
// kLockPauseMost only. A waiter that looked again only now and then would find the lock taken each
// time by openers that take and give it up many times a second.
// Within one action the wait is had once (lockwait.h).
int DbfFile::setLock(short type) {
    using namespace std::chrono_literals;
    constexpr int kLockYields = 8;
    constexpr std::chrono::microseconds kLockPauseMost = 200us;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWriteLockOffset;
    fl.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + lockWaitAllowed();
    std::chrono::microseconds pause = 10us;
    int tries = 0;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (type == F_UNLCK || (errno != EAGAIN && errno != EACCES)) return errno;
        if (++tries <= kLockYields) {
            std::this_thread::yield();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            noteLockWaitRanOut();
            return EAGAIN;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLockPauseMost);
    }
    return 0;
}

DbfFile::AtPath DbfFile::atPath(struct stat* seen) const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return AtPath::Nothing;
    if (uint64_t(st.st_dev) != device_ || uint64_t(st.st_ino) != inode_) return AtPath::OtherFile;
    if (seen) *seen = st;
    return AtPath::OpenFile;
}

DbfFile::AtPath DbfFile::memoAtPath() const {
    if (dbtFd_ < 0) return AtPath::OpenFile;
    struct stat st {};
    if (::stat(QFile::encodeName(dbtPath_).constData(), &st) != 0) return AtPath::Nothing;
    if (uint64_t(st.st_dev) != dbtDevice_ || uint64_t(st.st_ino) != dbtInode_) return AtPath::OtherFile;
    return AtPath::OpenFile;
}

const struct stat* DbfFile::lockedStat() const { return lockedStatFresh_ && lockDepth_ > 0 ? &lockedStat_ : nullptr; }

namespace {

// Whether two stats of one file show it with the same length and the same times of its last write
// and change: nothing was written to it between them (within the clock's resolution).
bool sameState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

bool DbfFile::writeTable(const void* data, size_t n, int64_t at, Watch watch) {
    lockedStatFresh_ = false;
    const bool watched = lockDepth_ > 0 && !exclusive_;
    if (watched && (int(watch) & int(Watch::Before)) && chainKnown_) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !sameState(st, chain_)) foreign_ = true;
    }
    const bool ok = pwriteAll(fd_, data, n, at);
    if (watched && (int(watch) & int(Watch::After))) {
        chainKnown_ = ::fstat(fd_, &chain_) == 0;
        chainWritten_ = chainKnown_;
        chainLooked_ = false;
    }
    return ok;
}

bool DbfFile::takeForeignWrite() {
    if (lockDepth_ == 0 || exclusive_) return false;
    if (!chainWritten_ || chainLooked_) {
        // Nothing written since the lock or the last call: the file is looked at now.
        struct stat st {};
        const bool known = ::fstat(fd_, &st) == 0;
        if (!known || !chainKnown_ || !sameState(st, chain_)) {
            // From here on the file is watched as it is now.
            foreign_ = true;
            chain_ = st;
            chainKnown_ = known;
            chainWritten_ = false;
        }
    }
    chainLooked_ = true;
    const bool seen = foreign_;
    foreign_ = false;
    return seen;
}

const struct stat* DbfFile::writtenStat() const {
    return lockDepth_ > 0 && !exclusive_ && chainKnown_ && chainWritten_ ? &chain_ : nullptr;
}

namespace {

[[noreturn]] void replacedFail(const QString& table, const QString& path) {
    throw DbError(
        table,
        QStringLiteral("a táblát egy másik program lecserélte vagy törölte, a változás nem íródott ki (%1)").arg(path),
        DbCode::Replaced);
}

}  // namespace

void DbfFile::requireSameFile() {
    lockedStatFresh_ = atPath(&lockedStat_) == AtPath::OpenFile;
    if (lockedStatFresh_) return;
    replacedFail(table_, path_);
}

void DbfFile::lockWrite() {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return;
    }
    requireWritable();
    ++lockDepth_;
    headerFresh_ = false;
    if (!exclusive_) {  // an exclusive opener is the only one that writes
        if (const int error = setLock(F_WRLCK)) {
            lockDepth_ = 0;
            if (error == EAGAIN)
                throw DbError(table_, QStringLiteral("a tábla nem írható: egy másik program zárolja"), DbCode::Locked);
            errno = error;
            ioFail(QStringLiteral("a tábla írászára nem sikerült"));
        }
    }
    try {
        requireSameFile();
    } catch (...) {
        unlockWrite();
        throw;
    }
    // The watch of takeForeignWrite starts from the file as the lock found it.
    chain_ = lockedStat_;
    chainKnown_ = !exclusive_;
    chainWritten_ = chainLooked_ = foreign_ = false;
}

void DbfFile::unlockWrite() {
    if (lockDepth_ == 0 || --lockDepth_ > 0) return;
    headerFresh_ = false;
    chainKnown_ = chainWritten_ = chainLooked_ = foreign_ = false;
    if (exclusive_) return;
    setLock(F_UNLCK);
}

bool DbfFile::lockRead() {
    if (readLocked_ || lockDepth_ > 0 || exclusive_) return false;  // no other opener writes meanwhile
    if (setLock(F_RDLCK) != 0) return false;
    readLocked_ = true;
    return true;
}

void DbfFile::unlockRead() {
    if (!readLocked_) return;
    readLocked_ = false;
    if (lockDepth_ == 0) setLock(F_UNLCK);
}

namespace {

// Today's date, as each write stamps the header with it. Asking the clock for the local date reads
// the time zone again each time; within one second the answer is the one before.
QDate currentDay() {
    thread_local time_t second = 0;
    thread_local QDate day;
    const time_t now = ::time(nullptr);
    if (now != second || !day.isValid()) {
        struct tm local {};
        ::localtime_r(&now, &local);
        day = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        second = now;
    }
    return day;
}

}  // namespace

// An in-place change is announced by its stamps before its bytes are written (after its change
// log slot): a writer killed between the two leaves stamps that tell every other opener to read the
// record again, which then finds it as it is. The other openers take a change under the lock (see
// lockRead), so that none of them reads a record between the stamps and its bytes. An append is
// counted after its record is written: until then the record is not there for anyone.
void DbfFile::bumpStamps(uint32_t newCount, bool inPlace, Watch watch) {
    // Called under the write lock right after the header was read.
    unsigned char head[24];
    std::memcpy(head, head_, sizeof head);
    qToLittleEndian<quint32>(info_.changeStamp, head + 16);
    qToLittleEndian<quint32>(info_.editStamp, head + 20);
    const QDate today = currentDay();
    head[1] = uint8_t(today.year() - 1900);
    head[2] = uint8_t(today.month());
    head[3] = uint8_t(today.day());
    qToLittleEndian<quint32>(newCount, head + 4);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(head + 16) + 1, head + 16);
    if (inPlace) qToLittleEndian<quint32>(qFromLittleEndian<quint32>(head + 20) + 1, head + 20);
    if (!writeTable(head + 1, 23, 1, watch)) ioFail(QStringLiteral("írási hiba"));
    std::memcpy(head_, head, sizeof head);
    info_.recordCount = newCount;
    info_.changeStamp = qFromLittleEndian<quint32>(head + 16);
    info_.editStamp = qFromLittleEndian<quint32>(head + 20);
}

uint32_t DbfFile::appendRecord(const char* buf) {
    WriteLock lock(*this);
    if (!headerFresh_) refreshHeader();
    const uint32_t n = info_.recordCount;
    if (n == 0xFFFFFFFEu) throw DbError(table_, QStringLiteral("a tábla megtelt"), DbCode::IoError);
    const off_t off = recordOffset(n + 1);
    // Record and end marker first, then the count: a crash in between leaves the old count,
    // so the table stays readable and the half-written record is simply not there.
    writeBuf_.assign(buf, size_t(info_.recordLength));
    writeBuf_.push_back('\x1A');
    if (!writeTable(writeBuf_.data(), writeBuf_.size(), off, Watch::Before)) ioFail(QStringLiteral("írási hiba"));
    knownSize_ = std::max<uint64_t>(knownSize_, uint64_t(off) + writeBuf_.size());
    bumpStamps(n + 1, false, Watch::After);
    return n + 1;
}

off_t DbfFile::inPlaceOffset(uint32_t recno) {
    if (!headerFresh_) refreshHeader();
    if (recno == 0 || recno > info_.recordCount)
        throw DbError(table_, QStringLiteral("a rekord nem létezik (%1)").arg(recno), DbCode::InvalidParam);
    bumpStamps(info_.recordCount, true, Watch::Before);  // announced first (see bumpStamps)
    return recordOffset(recno);
}

void DbfFile::writeRecord(uint32_t recno, const char* buf) {
    WriteLock lock(*this);
    const off_t off = inPlaceOffset(recno);
    if (!writeTable(buf, size_t(info_.recordLength), off, Watch::After)) ioFail(QStringLiteral("írási hiba"));
}

void DbfFile::writeDeleteFlag(uint32_t recno, char flag) {
    WriteLock lock(*this);
    const off_t off = inPlaceOffset(recno);
    if (!writeTable(&flag, 1, off, Watch::After)) ioFail(QStringLiteral("írási hiba"));
}

void DbfFile::markChanged() {
    if (!headerFresh_) refreshHeader();
    bumpStamps(info_.recordCount, true);
}

void DbfFile::setProductionIndexFlag(bool on) {
    requireWritable();
    unsigned char now = 0;
    if (!preadAll(fd_, &now, 1, 28)) ioFail(QStringLiteral("olvasási hiba"));
    const unsigned char want = on ? 1 : 0;
    if (now == want) return;
    WriteLock lock(*this);
    if (!writeTable(&want, 1, 28)) ioFail(QStringLiteral("írási hiba"));
}

uint64_t DbfFile::dbtSizeFor(uint64_t end) const {
    if (end > dbtSize_) {
        struct stat st {};
        if (::fstat(dbtFd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba"));
        dbtSize_ = uint64_t(st.st_size);
    }
    return dbtSize_;
}

QByteArray DbfFile::readBlob(uint32_t block) const {
    if (dbtFd_ < 0) throw DbError(table_, QStringLiteral("nincs memófájl"), DbCode::Corrupt);
    const uint64_t off = uint64_t(block) * blockSize_;
    uint64_t size = dbtSizeFor(off + blockSize_);
    if (memoFormat_ == MemoFormat::DbaseIII) {
        size = dbtSizeFor(UINT64_MAX);
        // The text runs from the block to the first 0x1A.
        if (block == 0 || off >= size)
            throw DbError(table_, QStringLiteral("a memó blokkszáma a memófájlon kívül esik (%1)").arg(block),
                          DbCode::Corrupt);
        QByteArray data;
        for (uint64_t at = off; at < size;) {
            const size_t n = size_t(std::min<uint64_t>(size - at, kBlockSize));
            const qsizetype old = data.size();
            data.resize(old + qsizetype(n));
            if (!preadAll(dbtFd_, data.data() + old, n, off_t(at))) ioFail(QStringLiteral("olvasási hiba"));
            const qsizetype end = data.indexOf('\x1A', old);
            if (end >= 0) {
                data.truncate(end);
                return data;
            }
            at += n;
        }
        throw DbError(table_, QStringLiteral("a memó vége a memófájlon kívül esik (%1)").arg(block), DbCode::Corrupt);
    }
    if (block == 0 || off + 8 > size)
        throw DbError(table_, QStringLiteral("a memó blokkszáma a memófájlon kívül esik (%1)").arg(block),
                      DbCode::Corrupt);
    // The first block holds the chain's header and, for most values, the whole value: one read.
    const size_t head = size_t(std::min<uint64_t>(size - off, blockSize_));
    QByteArray first(qsizetype(head), Qt::Uninitialized);
    if (!preadAll(dbtFd_, first.data(), head, off_t(off))) ioFail(QStringLiteral("olvasási hiba"));
    const auto* h = reinterpret_cast<const unsigned char*>(first.constData());
    if (!dbaseIvValueHead(h)) throw DbError(table_, QStringLiteral("hibás memóblokk (%1)").arg(block), DbCode::Corrupt);
    const uint32_t len = qFromLittleEndian<quint32>(h + 4);
    if (off + len > size) size = dbtSizeFor(off + len);
    if (len < 8 || off + len > size)
        throw DbError(table_, QStringLiteral("a memó hossza a memófájlon kívül esik (%1)").arg(block), DbCode::Corrupt);
    if (len <= head) return first.mid(8, qsizetype(len - 8));
    QByteArray data(qsizetype(len - 8), Qt::Uninitialized);
    std::memcpy(data.data(), first.constData() + 8, head - 8);
    if (!preadAll(dbtFd_, data.data() + (head - 8), len - head, off_t(off + head)))
        ioFail(QStringLiteral("olvasási hiba"));
    return data;
}

uint32_t DbfFile::writeBlob(const QByteArray& data) {
    if (dbtFd_ < 0) throw DbError(table_, QStringLiteral("nincs memófájl"), DbCode::Corrupt);
    if (uint64_t(data.size()) + 10 > 0x7FFFFFF0u)
        throw DbError(table_, QStringLiteral("túl nagy memó"), DbCode::InvalidParam);
    const QByteArray out = encodeMemo(table_, memoFormat_, data, blockSize_);
    const uint32_t blocks = uint32_t(uint64_t(out.size()) / blockSize_);
    WriteLock lock(*this);
    // A value written into a memo file another program put another in place of would be lost.
    if (memoAtPath() != AtPath::OpenFile) replacedFail(table_, dbtPath_);
    unsigned char h[4];
    if (!preadAll(dbtFd_, h, 4, 0)) ioFail(QStringLiteral("olvasási hiba (memófájl)"));
    uint32_t next = qFromLittleEndian<quint32>(h);
    // The header's next free block is checked against the file (another opener may have grown
    // it): before the end it would overwrite memos, past the end it is damaged (a crash between
    // the data and the header, or another program) and would grow a sparse file without bound.
    // Either way the value goes at the end of the file.
    struct stat st {};
    if (::fstat(dbtFd_, &st) != 0) ioFail(QStringLiteral("olvasási hiba"));
    const uint64_t endBlock = std::max<uint64_t>((uint64_t(st.st_size) + blockSize_ - 1) / blockSize_, 1);
    if (next != endBlock) {
        // A header that does not fit the file may be a damaged one (its block size, or a file cut
        // short): the end of the file is taken only when no record names a block from there on.
        requireNoValueFrom(endBlock);
        next = uint32_t(std::min<uint64_t>(endBlock, UINT32_MAX));
    }
    if (endBlock + blocks > UINT32_MAX) throw DbError(table_, QStringLiteral("a memófájl megtelt"), DbCode::IoError);
    if (!pwriteAll(dbtFd_, out.constData(), size_t(out.size()), off_t(uint64_t(next) * blockSize_)))
        ioFail(QStringLiteral("írási hiba (memófájl)"));
    unsigned char nh[4];
    qToLittleEndian<quint32>(next + blocks, nh);
    if (!pwriteAll(dbtFd_, nh, 4, 0)) ioFail(QStringLiteral("írási hiba (memófájl)"));
    return next;
}

void DbfFile::requireNoValueFrom(uint64_t endBlock) const {
    // Values do not overlap, so the value that reaches furthest starts at the highest block named.
    uint64_t highest = 0;
    uint32_t holder = 0;
    std::vector<char> buf;
    scanRecords(1, info_.recordCount, buf, [&](uint32_t r, const char* data) {
        for (const FieldLayout& f : fields_) {
            uint32_t block = 0;
            if (f.def.isBlob() && storedBlockNumber(data + f.offset, f.def.width, block) && block > highest) {
                highest = block;
                holder = r;
            }
        }
    });
    if (highest == 0) return;
    bool within = highest < endBlock;
    if (within && memoFormat_ == MemoFormat::DbaseIV) {
        unsigned char h[8];
        within = preadAll(dbtFd_, h, sizeof h, off_t(highest * blockSize_));
        if (within && dbaseIvValueHead(h))
            within = highest + (qFromLittleEndian<quint32>(h + 4) + blockSize_ - 1) / blockSize_ <= endBlock;
    }
    if (!within)
        throw DbError(table_,
                      QStringLiteral("a memófájl sérült, új érték nem írható bele: %1 (a(z) %2. rekord memója a "
                                     "fájl végén túl van)")
                          .arg(QDir::toNativeSeparators(dbtPath_))
                          .arg(holder),
                      DbCode::Corrupt);
}

bool DbfFile::tryUpgradeExclusive() {
    if (exclusive_) return true;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // A failed conversion may have dropped the shared lock: take it again.
        ::flock(fd_, LOCK_SH | LOCK_NB);
        return false;
    }
    exclusive_ = true;
    return true;
}

void DbfFile::downgradeShared() {
    if (!exclusive_) return;
    ::flock(fd_, LOCK_SH | LOCK_NB);
    exclusive_ = false;
}

// ---- atomic replacement ----------------------------------------------------------------------

namespace {

QString journalPath(const QString& dbfPath) { return dbfPath + QStringLiteral(".replace"); }

bool renameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

namespace {

QString indexFileOf(const TableFiles& f) {
    if (!f.mdx.isEmpty()) return f.mdx;
    // A new index file is spelled ".MDX", as dBASE names it, whatever the table's own extension.
    const QFileInfo fi(f.dbf);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".MDX");
}

QString scratchPath(const QString& path) { return path + QStringLiteral(".tmp"); }

}  // namespace

QString indexFilePath(const QString& dbfPath) { return indexFileOf(resolveTableFiles(dbfPath)); }

void recoverReplacement(const QString& dbfPath) {
    QString path = dbfPath;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".dbf");
    const TableFiles files = resolveTableFiles(path);
    const QString folder = QFileInfo(files.dbf).absolutePath();
    const QString journal = journalPath(files.dbf);
    const bool haveJournal = QFileInfo::exists(journal);
    const QStringList scratch = {files.dbf + QStringLiteral(".new"),
                                 files.dbt.isEmpty() ? QString() : files.dbt + QStringLiteral(".new"),
                                 scratchPath(journal), scratchPath(indexFileOf(files))};
    const bool haveScratch = std::any_of(scratch.begin(), scratch.end(),
                                         [](const QString& f) { return !f.isEmpty() && QFileInfo::exists(f); });
    if (!haveJournal && !haveScratch) return;
    // Only when nobody has the table open: a replacement may be running in another process.
    int probe = -1;
    if (QFileInfo::exists(files.dbf)) {
        probe = ::open(QFile::encodeName(files.dbf).constData(), O_RDONLY | O_CLOEXEC);
        if (probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0) {
            ::close(probe);
            return;
        }
    }
    struct ProbeCloser {
        int fd;
        ~ProbeCloser() {
            if (fd >= 0) ::close(fd);
        }
    } closer{probe};
    QFile j(journal);
    if (haveJournal) {
        // The journal names files of the table's own folder. Only the names count, so a folder
        // that was moved or mounted elsewhere since the crash is still finished (journals that
        // name whole paths are read the same way).
        if (j.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = j.readAll().split('\n');
            j.close();
            for (const QByteArray& line : lines) {
                const QList<QByteArray> parts = line.split('\t');
                if (parts.size() != 2) continue;
                const QString from = QFileInfo(QString::fromUtf8(parts[0])).fileName();
                const QString to = QFileInfo(QString::fromUtf8(parts[1])).fileName();
                if (to.isEmpty() || from != to + QStringLiteral(".new")) continue;  // not one of ours
                if (QFileInfo::exists(folder + QLatin1Char('/') + from))
                    renameFile(folder + QLatin1Char('/') + from, folder + QLatin1Char('/') + to);
            }
        }
        QFile::remove(journal);
        lx::syncPath(folder, true);
    }
    // What is left of a replacement that never reached its journal, or of an index file write.
    for (const QString& f : scratch)
        if (!f.isEmpty()) QFile::remove(f);
}

void replaceFiles(const QString& dbfPath, const QString& dbtPath, const QString& newDbf, const QString& newDbt) {
    const QString table = QFileInfo(dbfPath).completeBaseName();
    auto fail = [&](const QString& what) {
        throw DbError(table, QStringLiteral("%1: %2").arg(what, errnoText()), DbCode::IoError);
    };
    if (!lx::syncPath(newDbf) || (!newDbt.isEmpty() && !lx::syncPath(newDbt)))
        fail(QStringLiteral("az új fájl nem írható ki"));
    // The journal holds file names only: all four files live in the table's folder.
    auto name = [](const QString& p) { return QFileInfo(p).fileName().toUtf8(); };
    QByteArray text;
    if (!newDbt.isEmpty()) text += name(newDbt) + '\t' + name(dbtPath) + '\n';
    text += name(newDbf) + '\t' + name(dbfPath) + '\n';
    const QString journal = journalPath(dbfPath);
    const QString journalTmp = scratchPath(journal);
    {
        QFile j(journalTmp);
        if (!j.open(QIODevice::WriteOnly | QIODevice::Truncate) || j.write(text) != text.size() || !j.flush())
            fail(QStringLiteral("a csere naplója nem írható"));
        ::fsync(j.handle());
        j.close();
    }
    if (!renameFile(journalTmp, journal)) fail(QStringLiteral("a csere naplója nem írható"));
    const QString dir = QFileInfo(dbfPath).absolutePath();
    lx::syncPath(dir, true);
    if (!newDbt.isEmpty() && !renameFile(newDbt, dbtPath)) fail(QStringLiteral("a memófájl nem cserélhető"));
    if (!renameFile(newDbf, dbfPath)) fail(QStringLiteral("a táblafájl nem cserélhető"));
    lx::syncPath(dir, true);
    QFile::remove(journal);
    lx::syncPath(dir, true);
}

FileWriter::FileWriter(const QString& table, const QString& path) : table_(table), path_(path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail();
    buf_.reserve(size_t(1) << 20);
}

FileWriter::~FileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void FileWriter::fail() {
    throw DbError(table_, QStringLiteral("a fájl nem írható (%1): %2").arg(path_, errnoText()), DbCode::IoError);
}

void FileWriter::write(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const size_t take = std::min(n, buf_.capacity() - buf_.size());
        buf_.insert(buf_.end(), p, p + take);
        p += take;
        n -= take;
        if (buf_.size() == buf_.capacity()) flush();
    }
}

void FileWriter::flush() {
    if (buf_.empty()) return;
    if (!pwriteAll(fd_, buf_.data(), buf_.size(), written_)) fail();
    written_ += int64_t(buf_.size());
    buf_.clear();
    // The disk writes of every 16 MiB written are started at once; the final sync then waits for
    // the last ones only.
    constexpr int64_t kStart = int64_t(16) << 20;
    if (written_ - started_ >= kStart) {
        ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
}

void FileWriter::writeAt(int64_t offset, const void* data, size_t n) {
    flush();
    if (!pwriteAll(fd_, data, n, offset)) fail();
}

void FileWriter::finish() {
    flush();
    if (::fsync(fd_) != 0) fail();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
}

void writeFileReplacing(const QString& table, const QString& path, const std::function<void(int fd)>& write) {
    const QString tmp = scratchPath(path);
    auto fail = [&](const QString& what) {
        const QString reason = errnoText();
        QFile::remove(tmp);
        throw DbError(table, QStringLiteral("%1: %2").arg(what, reason), DbCode::IoError);
    };
    const int fd = ::open(QFile::encodeName(tmp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail(QStringLiteral("a fájl nem írható (%1)").arg(tmp));
    try {
        write(fd);
    } catch (...) {
        ::close(fd);
        QFile::remove(tmp);
        throw;
    }
    if (::close(fd) != 0) fail(QStringLiteral("a fájl nem írható (%1)").arg(tmp));
    if (!renameFile(tmp, path)) fail(QStringLiteral("a fájl nem cserélhető (%1)").arg(path));
}

}  // namespace lx::dbase::detail
