#include "platform/dbase/table.h"

#include "common/cp1250.h"
#include "common/syserror.h"
#include "platform/dbase/changelog.h"
#include "platform/dbase/collation.h"
#include "platform/dbase/dbffile.h"
#include "platform/dbase/filterexpr.h"
#include "platform/dbase/mdxfile.h"
#include "platform/dbase/storedvalue.h"
#include "platform/dbase/tagindex.h"
#include "platform/dbase/valuetext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lx::dbase {

using namespace detail;

namespace {

// The key expression of a tag named after a field of the table (that field); empty otherwise.
QString fieldTagExpression(const QString& tagName, const QList<FieldDef>& fields) {
    for (const FieldDef& f : fields)
        if (f.name.compare(tagName, Qt::CaseInsensitive) == 0) return f.name.toUpper();
    return {};
}

bool isBmp(const QByteArray& b) { return b.size() >= 26 && b[0] == 'B' && b[1] == 'M'; }

// Tables this large have their tags built or read and their pass flags learnt on several threads.
constexpr uint32_t kParallelRecords = 20000;

// Runs fn(0) .. fn(n - 1), each on a thread of its own when `parallel`, else one after another;
// the first error raised is raised again once all have ended.
void fanOut(size_t n, bool parallel, const std::function<void(size_t)>& fn) {
    if (!parallel || n < 2) {
        for (size_t i = 0; i < n; ++i) fn(i);
        return;
    }
    std::vector<std::exception_ptr> errors(n);
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            try {
                fn(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    }
    for (auto& th : threads) th.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace

struct Table::Impl {
    Table* q = nullptr;
    DbfFile file;
    ChangeLog changes;  // in-place changes, for the other openers of a shared table
    OpenMode mode = OpenMode::Shared;

    // Kept across close and open.
    QString filterText;
    bool filtered = false;
    bool caseInsensitive = false;
    // The tags asked for by open() and addTag(), names upper-case; an empty expression is resolved
    // when the tag is built (see TagDef).
    std::vector<TagDef> askedTags;
    QString currentTagName;

    std::shared_ptr<const FilterProgram> program;
    bool showDeleted = false;
    std::vector<std::unique_ptr<TagIndex>> tags;
    int curTag = -1;
    bool hasRange = false;
    KeyProbe rangeFrom, rangeTo;

    uint32_t cur = 0;
    bool eof = true, bof = true;
    std::string rec;
    std::string blank;

    EditState state = EditState::Browse;
    std::string edit;
    std::map<int, QByteArray> pendingBlobs;

    uint32_t syncedChange = 0, syncedEdit = 0, syncedCount = 0;
    QHash<QString, int> fieldIdx;
    std::vector<char> scratch;

    // Whether each record (by number) gets through the deletion mark and the filter: learnt by one
    // block-wise read of the file when first asked for, then kept up to date with every record the
    // tags take in (own posts, other openers' changes read by syncFile) and every deletion mark
    // written here. Forgotten when the tags are built from the file again and when the filter, its
    // switch, its case option or showDeleted change.
    std::vector<uint8_t> passes;
    bool passesKnown = false;
    size_t walkReads = 0;  // records read one by one by walks since the flags were forgotten

    QString name() const { return file.isOpen() ? file.tableName() : QStringLiteral("(zárt tábla)"); }
    [[noreturn]] void fail(const QString& problem, DbCode code) const { throw DbError(name(), problem, code); }

    void requireOpen() const {
        if (!file.isOpen()) fail(QStringLiteral("a tábla nincs megnyitva"), DbCode::InvalidHandle);
    }
    void requireBrowse() const {
        if (state != EditState::Browse) fail(QStringLiteral("a rekord szerkesztés alatt áll"), DbCode::WrongState);
    }
    void requireEditing() const {
        requireOpen();
        if (state == EditState::Browse) fail(QStringLiteral("a rekord nincs szerkesztés alatt"), DbCode::WrongState);
    }

    int fieldIndexOf(const QString& n) const {
        auto exact = fieldIdx.constFind(n);
        if (exact != fieldIdx.constEnd()) return *exact;
        auto it = fieldIdx.constFind(n.trimmed().toUpper());
        return it == fieldIdx.constEnd() ? -1 : *it;
    }
    const FieldLayout& layoutOf(const QString& n) const {
        requireOpen();
        const int i = fieldIndexOf(n);
        if (i < 0) fail(QStringLiteral("nincs ilyen mező: %1").arg(n), DbCode::NoSuchField);
        return file.layout()[size_t(i)];
    }

    const char* buffer() const {
        if (state != EditState::Browse) return edit.data();
        if (cur != 0) return rec.data();
        return blank.data();
    }

    // ---- records -------------------------------------------------------------------------
    bool read(uint32_t r, std::string& out) const {
        out.resize(size_t(file.recordLength()));
        return file.readRecord(r, out.data());
    }

    bool visibleRecord(const char* data) const {
        if (data[0] == '*' && !showDeleted) return false;
        if (filtered && program && !program->alwaysTrue() && !program->matches(data, caseInsensitive)) return false;
        return true;
    }

    bool inRange(const char* data) const {
        if (!hasRange || curTag < 0) return true;
        std::string key;
        const KeyExpression& e = tags[size_t(curTag)]->expression();
        e.keyFor(data, key);
        const Collation& coll = hungarianCollation();
        return e.compare(rangeFrom, key, coll) <= 0 && e.compare(rangeTo, key, coll) >= 0;
    }

    bool visible(uint32_t r, std::string& tmp) const {
        if (!read(r, tmp)) return false;
        return visibleRecord(tmp.data()) && inRange(tmp.data());
    }

    // ---- pass flags --------------------------------------------------------------------------
    void forgetPasses() {
        passesKnown = false;
        passes.clear();
        walkReads = 0;
    }

    void learnPasses() {
        if (passesKnown) return;
        const uint32_t n = file.recordCount();
        passes.assign(n, 0);
        const auto learn = [&](uint32_t first, uint32_t count, std::vector<char>& buf) {
            file.scanRecords(first, count, buf,
                             [&](uint32_t r, const char* p) { passes[r - 1] = visibleRecord(p) ? 1 : 0; });
        };
        // Without a filter only the deletion marks count: a large file is read in a few parts at
        // once. A filter compares through the shared collator, so it reads in one pass.
        const bool marksOnly = !(filtered && program && !program->alwaysTrue());
        if (marksOnly && n > kParallelRecords) {
            constexpr uint32_t kParts = 4;
            const uint32_t per = (n + kParts - 1) / kParts;
            fanOut(kParts, true, [&](size_t i) {
                std::vector<char> buf;
                const uint32_t first = uint32_t(i) * per + 1;
                if (first <= n) learn(first, std::min(per, n - first + 1), buf);
            });
        } else {
            learn(1, n, scratch);
        }
        passesKnown = true;
    }

    // Takes the new bytes of record r into the flags.
    void notePasses(uint32_t r, const char* data) {
        if (!passesKnown || r == 0) return;
        if (r > passes.size() + 1) {
            forgetPasses();
            return;
        }
        if (r == passes.size() + 1) passes.push_back(0);
        passes[r - 1] = visibleRecord(data) ? 1 : 0;
    }

    // Reads record r again into the flags (after its deletion mark was written).
    void rereadPasses(uint32_t r) {
        if (!passesKnown) return;
        std::string tmp;
        if (read(r, tmp))
            notePasses(r, tmp.data());
        else
            forgetPasses();
    }

    bool passesAt(uint32_t r) const { return r >= 1 && r <= passes.size() && passes[r - 1] != 0; }

    // A record in the tag's range, by its key in the tag (the tags are up to date).
    bool keyInRange(const TagIndex& t, TagIndex::Iter it) const {
        return !hasRange || (!beforeRange(t, *it) && !afterRange(t, *it));
    }
    bool beforeRange(const TagIndex& t, uint32_t rec) const { return hasRange && t.compare(rangeFrom, rec) > 0; }
    bool afterRange(const TagIndex& t, uint32_t rec) const { return hasRange && t.compare(rangeTo, rec) < 0; }
    // A search key outside the range.
    bool outsideRange(const TagIndex& t, const KeyProbe& k) const {
        const Collation& coll = hungarianCollation();
        return hasRange
               && (t.expression().compare(k, rangeFrom.key, coll) < 0
                   || t.expression().compare(k, rangeTo.key, coll) > 0);
    }

    // ---- ordering --------------------------------------------------------------------------
    TagIndex::Iter rangeLo(const TagIndex& t) const { return hasRange ? t.lowerBound(rangeFrom) : t.begin(); }
    TagIndex::Iter rangeHi(const TagIndex& t) const { return hasRange ? t.upperBound(rangeTo) : t.end(); }

    // Next visible record in the current order after (forward) or before `from`; from = 0 starts at
    // the edge. Returns 0 when there is none; otherwise `tmp` holds the record's bytes as read.
    uint32_t step(uint32_t from, bool forward) const {
        std::string tmp;
        return step(from, forward, tmp);
    }
    uint32_t step(uint32_t from, bool forward, std::string& tmp) const {
        if (curTag < 0) {
            const uint32_t n = file.recordCount();
            if (forward) {
                for (uint32_t r = from + 1; r <= n; ++r)
                    if (visible(r, tmp)) return r;
            } else {
                for (uint32_t r = (from == 0 || from > n) ? n : from - 1; r >= 1; --r)
                    if (visible(r, tmp)) return r;
            }
            return 0;
        }
        // The range's edges are found by a search only when the walk starts there; otherwise each
        // step compares the key it reaches with the edge ahead.
        const TagIndex& t = *tags[size_t(curTag)];
        TagIndex::Iter it = (from == 0) ? t.end() : t.find(from);
        if (it == t.end())
            it = forward ? rangeLo(t) : rangeHi(t);
        else if (beforeRange(t, *it))
            it = rangeLo(t);
        else if (afterRange(t, *it))
            it = rangeHi(t);
        else if (forward)
            ++it;
        if (forward) {
            for (; it != t.end() && !afterRange(t, *it); ++it)
                if (read(*it, tmp) && visibleRecord(tmp.data())) {
                    t.remember(it);
                    return *it;
                }
        } else {
            while (it != t.begin()) {
                --it;
                if (beforeRange(t, *it)) break;
                if (read(*it, tmp) && visibleRecord(tmp.data())) {
                    t.remember(it);
                    return *it;
                }
            }
        }
        return 0;
    }

    void setCurrent(uint32_t r) {
        cur = r;
        if (r == 0 || !read(r, rec)) {
            cur = 0;
            rec.clear();
        }
    }

    // Makes record r current with the bytes just read for it (r = 0: no current record).
    void setCurrentRead(uint32_t r, std::string& bytes) {
        cur = r;
        if (r == 0)
            rec.clear();
        else
            rec.swap(bytes);
    }

    // Makes the next visible record after (forward) or before `from` current; returns it (0: none,
    // and no record is current then).
    uint32_t moveTo(uint32_t from, bool forward) {
        std::string tmp;
        const uint32_t r = step(from, forward, tmp);
        setCurrentRead(r, tmp);
        return r;
    }

    void goFirst() {
        moveTo(0, true);
        bof = true;
        eof = cur == 0;
    }

    // The walk of Table::walkVisible. The record numbers ahead are taken from the order a run at a
    // time and read in runs of consecutive numbers; the next run starts after the last record
    // taken, found again in the order as next() finds it.
    qint64 walk(const std::function<void()>& fn) {
        static constexpr size_t kAhead = 256;
        const size_t len = size_t(file.recordLength());
        std::vector<uint32_t> ahead;
        std::vector<char> bytes;
        qint64 n = 0;
        const auto visit = [&](uint32_t r, const char* data) {
            if (!visibleRecord(data) || !inRange(data)) return;
            cur = r;
            rec.assign(data, len);
            bof = n == 0;
            eof = false;
            ++n;
            fn();
        };
        uint32_t last = 0;  // the last record taken from the order
        for (;;) {
            ahead.clear();
            if (curTag < 0) {
                const uint32_t count = file.recordCount();
                const uint32_t per = uint32_t(std::max<size_t>(1, kScanBytes / std::max<size_t>(1, len)));
                for (uint32_t r = last + 1; r <= count && ahead.size() < per; ++r) ahead.push_back(r);
            } else {
                const TagIndex& t = *tags[size_t(curTag)];
                const auto hi = rangeHi(t);
                TagIndex::Iter it = rangeLo(t);
                if (last != 0) {
                    it = t.find(last);
                    if (it == t.end()) break;
                    if (beforeRange(t, *it))
                        it = rangeLo(t);
                    else if (afterRange(t, *it))
                        it = hi;
                    else
                        ++it;
                }
                for (; it != hi && ahead.size() < kAhead; ++it) ahead.push_back(*it);
            }
            if (ahead.empty()) break;
            last = ahead.back();
            for (size_t i = 0; i < ahead.size();) {
                size_t j = i + 1;
                while (j < ahead.size() && ahead[j] == ahead[j - 1] + 1) ++j;
                const uint32_t first = ahead[i];
                bytes.resize((j - i) * len);
                const uint32_t got = file.readRecords(first, uint32_t(j - i), bytes.data());
                for (uint32_t k = 0; k < got; ++k) visit(first + k, bytes.data() + size_t(k) * len);
                i = j;
            }
        }
        if (n == 0) {
            setCurrent(0);
            bof = true;
        }
        eof = true;
        return n;
    }

    // ---- file sync and tags ------------------------------------------------------------------
    // Builds the tags from the records, all of them or those not marked in `skip`.
    void buildTags(const std::vector<bool>& skip = {}) {
        forgetPasses();
        const uint32_t count = file.recordCount();
        std::vector<size_t> todo;
        for (size_t i = 0; i < tags.size(); ++i)
            if (i >= skip.size() || !skip[i]) todo.push_back(i);
        // Each thread sorts with a collator of its own.
        fanOut(todo.size(), count > kParallelRecords,
               [&](size_t k) { tags[todo[k]]->build(file, count, hungarianCollation()); });
    }

    void markSynced() {
        const DbfHeaderInfo& i = file.info();
        syncedChange = i.changeStamp;
        syncedEdit = i.editStamp;
        syncedCount = i.recordCount;
    }

    // Brings tags up to date with writes of other openers. True when the file changed. Records
    // changed in place are learnt from the change log and re-read one by one, appended ones are
    // read from the old count on; when the log cannot tell, the tags are built from the file.
    bool syncFile() {
        const DbfHeaderInfo& i = file.refreshHeader();
        if (i.changeStamp == syncedChange && i.recordCount == syncedCount && i.editStamp == syncedEdit) return false;
        if (!tags.empty() || passesKnown) {
            std::vector<uint32_t> changed;
            if (i.recordCount < syncedCount
                || !changes.changedSince(syncedEdit, syncedChange, i.editStamp, i.changeStamp, changed)) {
                buildTags();
            } else {
                std::sort(changed.begin(), changed.end());
                changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
                std::string tmp;
                for (uint32_t r : changed)
                    if (r <= syncedCount && read(r, tmp)) putTags(r, tmp.data());
                for (uint32_t r = syncedCount + 1; r <= i.recordCount; ++r)
                    if (read(r, tmp)) putTags(r, tmp.data());
            }
        }
        markSynced();
        if (cur > file.recordCount()) setCurrent(0);
        return true;
    }

    // Notes in the change log, under the write lock and before the write, that the next in-place
    // write changes record r. Not needed while nobody else can have the table open.
    void noteInPlace(uint32_t r) {
        if (!file.exclusive()) changes.note(file.info().editStamp + 1, file.info().changeStamp + 1, r);
    }

    int tagIndexOf(const QString& n) const {
        const QString u = n.trimmed().toUpper();
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i]->name() == u) return int(i);
        return -1;
    }

    // Adds a tag to those asked for; an expression given for a name already there replaces its own.
    void askTag(const TagDef& t) {
        const QString u = t.name.trimmed().toUpper();
        auto it = std::find_if(askedTags.begin(), askedTags.end(), [&](const TagDef& a) { return a.name == u; });
        if (it == askedTags.end())
            askedTags.push_back(TagDef{u, t.expression.trimmed()});
        else if (!t.expression.trimmed().isEmpty())
            it->expression = t.expression.trimmed();
    }

    QString askedExpression(const QString& upperName) const {
        for (const TagDef& a : askedTags)
            if (a.name == upperName) return a.expression;
        return {};
    }

    int ensureTag(const QString& n, const QString& expression) {
        const QString u = n.trimmed().toUpper();
        int idx = tagIndexOf(u);
        if (idx >= 0) return idx;
        QString expr = expression.trimmed();
        if (expr.isEmpty()) expr = askedExpression(u);
        if (expr.isEmpty()) expr = fieldTagExpression(u, file.fields());
        if (expr.isEmpty()) fail(QStringLiteral("ismeretlen index: %1").arg(n), DbCode::NoSuchTag);
        auto tag = std::make_unique<TagIndex>(u, KeyExpression::parse(name(), expr, file.layout()));
        file.refreshHeader();
        tag->build(file, file.recordCount(), hungarianCollation());
        tags.push_back(std::move(tag));
        mdxDirty = true;
        tagAdded = true;
        askTag(TagDef{u, expression.trimmed()});
        return int(tags.size()) - 1;
    }

    // Takes the bytes of record r into the tags and the pass flags.
    void putTags(uint32_t r, const char* data) {
        for (auto& t : tags) t->put(r, data);
        notePasses(r, data);
    }

    // ---- field text ----------------------------------------------------------------------
    uint32_t blockOf(const FieldLayout& f, const char* data) const {
        const char* p = data + f.offset;
        if (blankBytes(p, f.def.width)) return 0;
        uint64_t v = 0;
        bool digit = false;
        for (int i = 0; i < f.def.width; ++i) {
            const char c = p[i];
            if (c == ' ' || c == '\0') {
                if (digit) {
                    for (int j = i; j < f.def.width; ++j)
                        if (p[j] != ' ' && p[j] != '\0')
                            fail(QStringLiteral("hibás memó hivatkozás: %1").arg(f.def.name), DbCode::Corrupt);
                    break;
                }
                continue;
            }
            if (c < '0' || c > '9') fail(QStringLiteral("hibás memó hivatkozás: %1").arg(f.def.name), DbCode::Corrupt);
            digit = true;
            v = v * 10 + uint64_t(c - '0');
            if (v > UINT32_MAX) fail(QStringLiteral("hibás memó hivatkozás: %1").arg(f.def.name), DbCode::Corrupt);
        }
        return uint32_t(v);
    }

    QByteArray blobBytes(const FieldLayout& f) const {
        const int idx = fieldIndexOf(f.def.name);
        if (state != EditState::Browse) {
            auto it = pendingBlobs.find(idx);
            if (it != pendingBlobs.end()) return it->second;
        }
        const uint32_t b = blockOf(f, buffer());
        if (b == 0) return {};
        return file.readBlob(b);
    }

    std::optional<double> number(const FieldLayout& f) const {
        const char* p = buffer() + f.offset;
        if (blankBytes(p, f.def.width)) return std::nullopt;
        double v = 0;
        if (!parseStoredNumber(p, f.def.width, v))
            fail(QStringLiteral("hibás számérték a mezőben: %1").arg(f.def.name), DbCode::Corrupt);
        return v;
    }

    std::optional<bool> logical(const FieldLayout& f) const {
        const int v = storedLogical(buffer()[f.offset]);
        if (v == -2) fail(QStringLiteral("hibás logikai érték a mezőben: %1").arg(f.def.name), DbCode::Corrupt);
        if (v < 0) return std::nullopt;
        return v == 1;
    }

    void writeField(const FieldLayout& f, const QByteArray& bytes, bool rightAlign) {
        char* p = edit.data() + f.offset;
        std::memset(p, ' ', size_t(f.def.width));
        const qsizetype n = std::min<qsizetype>(bytes.size(), f.def.width);
        std::memcpy(p + (rightAlign ? f.def.width - n : 0), bytes.constData(), size_t(n));
    }

    // A whole number as sign and digits ("-0012"): written exactly, without leading zeros.
    void writeWholeNumber(const FieldLayout& f, const std::string& plain) {
        const bool neg = !plain.empty() && plain[0] == '-';
        size_t b = neg ? 1 : 0;
        while (b + 1 < plain.size() && plain[b] == '0') ++b;
        QByteArray s = QByteArray::fromStdString(plain.substr(b));
        if (neg && s != "0") s.prepend('-');
        if (s.size() > f.def.width)
            fail(QStringLiteral("a szám nem fér el a mezőben: %1 (%2)").arg(QString::fromLatin1(s), f.def.name),
                 DbCode::Conversion);
        writeField(f, s, true);
    }

    void writeNumber(const FieldLayout& f, double v) {
        if (!std::isfinite(v)) fail(QStringLiteral("érvénytelen szám: %1").arg(f.def.name), DbCode::Conversion);
        QByteArray s = QByteArray::number(v, 'f', f.def.decimals);
        if (s == "-0" || (s.startsWith("-0.") && s.count('0') == s.size() - 2)) s.remove(0, 1);
        if (s.size() > f.def.width)
            fail(QStringLiteral("a szám nem fér el a mezőben: %1 (%2)").arg(QString::fromLatin1(s), f.def.name),
                 DbCode::Conversion);
        writeField(f, s, true);
    }

    // ---- production index file ---------------------------------------------------------------
    // The tags are read from the index file at open when it is current, and built from the records
    // (and the file written whole, beside the old one and renamed into place) when it is missing,
    // stale, damaged or another program's. At close after changes, a file that only lacks the keys
    // of new records gets them in place; otherwise, and after pack, empty and regenerate, it is
    // written whole. Between those points it carries the change stamps of its own writing, so a
    // file that fell behind (a crash, another program) is known and rebuilt.
    bool mdxDirty = false;
    bool tagAdded = false;  // a tag was added since the index file was written or read
    MdxLayout mdxLayout;    // the index file as written or read here

    // The index file as open() reads it: its descriptor and parsed header.
    struct IndexFile {
        int fd = -1;
        uint64_t size = 0;
        MdxInfo info;
        IndexFile() = default;
        IndexFile(const IndexFile&) = delete;
        IndexFile& operator=(const IndexFile&) = delete;
        ~IndexFile() {
            if (fd >= 0) ::close(fd);
        }
    };
    // Opens the index file and parses its header; false when it is not a sound multiple-index file.
    static bool readIndexHeader(const QString& path, IndexFile& f) {
        f.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return false;
        f.size = uint64_t(st.st_size);
        std::vector<unsigned char> head(size_t(std::min<uint64_t>(f.size, kMdxHeadBytes)));
        return preadAll(f.fd, head.data(), head.size(), 0) && parseMdx(head.data(), head.size(), f.info);
    }

    // Takes the tags from the index file's bytes where the file is current: written here for the
    // table as it is now (stamps, record count, collation, checksum) and holding the tag with the
    // same key, every record once, and the keys of a sample of records as the records give them.
    // Returns which tags were taken; the layout is kept when all of them were and the file holds
    // no others.
    std::vector<bool> loadTags(const IndexFile& f) {
        const MdxInfo& info = f.info;
        std::vector<bool> loaded(tags.size(), false);
        const uint32_t count = file.recordCount();
        const MdxStamp now{file.info().changeStamp, file.info().editStamp, count};
        if (!info.hasChecksum || !(info.stamp == now) || info.collation != hungarianCollation().version()
            || uint64_t(info.pages) * 512 != f.size)
            return loaded;
        std::vector<const MdxTagInfo*> from(tags.size(), nullptr);
        for (size_t i = 0; i < tags.size(); ++i) {
            const KeyExpression& e = tags[i]->expression();
            for (const MdxTagInfo& m : info.tags)
                if (m.name == tags[i]->name() && m.keyType == e.storedType() && m.keyLength == e.storedLength()
                    && m.expression.toUpper() == e.text())
                    from[i] = &m;
        }
        // The leaves of each tag are found through its branch nodes, then read in runs of leaves,
        // a large table's on several threads.
        MdxChecksum sums(f.size);
        std::vector<MdxTagLayout> layouts(tags.size());
        std::vector<size_t> reading;
        {
            MdxReader reader(f.fd, f.size, sums);
            for (size_t i = 0; i < tags.size(); ++i)
                if (from[i] && mdxTagLeaves(reader, info, *from[i], layouts[i])) reading.push_back(i);
        }
        struct Run {
            size_t tag, part, first, end;  // leaves first .. end - 1
        };
        std::vector<Run> runs;
        const size_t threads =
            count > kParallelRecords ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) : 1;
        for (const size_t i : reading) {
            const size_t leaves = layouts[i].leafPages.size();
            const size_t parts = std::clamp<size_t>(threads / reading.size(), 1, std::max<size_t>(1, leaves / 64));
            layouts[i].leafCounts.assign(leaves, 0);
            tags[i]->beginLoad(count, parts);
            for (size_t p = 0; p < parts; ++p) runs.push_back(Run{i, p, p * leaves / parts, (p + 1) * leaves / parts});
        }
        std::unique_ptr<std::atomic<bool>[]> failed(new std::atomic<bool>[tags.size()]);
        for (size_t i = 0; i < tags.size(); ++i) failed[i] = false;
        fanOut(runs.size(), runs.size() > 1, [&](size_t w) {
            const Run& run = runs[w];
            TagIndex& t = *tags[run.tag];
            const KeyExpression& e = t.expression();
            MdxReader reader(f.fd, f.size, sums);
            const uint64_t sample = std::max<uint64_t>(1, count / 64);
            uint64_t n = 0;
            std::string rec, key, fileKey;
            for (size_t l = run.first; l < run.end && !failed[run.tag]; ++l) {
                MdxLeaf leaf;
                if (!readMdxLeaf(reader, info, *from[run.tag], layouts[run.tag].leafPages[l], leaf)) {
                    failed[run.tag] = true;
                    return;
                }
                layouts[run.tag].leafCounts[l] = leaf.count;
                for (uint32_t i = 0; i < leaf.count; ++i) {
                    const uint32_t r = leaf.rec(i);
                    bool ok = t.load(run.part, leaf.key(i), r);
                    if (ok && n++ % sample == 0) {
                        ok = read(r, rec) && e.keyFromStored(leaf.key(i), fileKey);
                        if (ok) e.keyFor(rec.data(), key);
                        ok = ok && key == fileKey;
                    }
                    if (!ok) {
                        failed[run.tag] = true;
                        return;
                    }
                }
            }
        });
        for (const size_t i : reading) {
            loaded[i] = !failed[i] && tags[i]->endLoad();
            if (!loaded[i]) tags[i]->clear();
        }
        // A file whose bytes are not those its header sums up was changed by someone else.
        uint64_t sum = 0;
        MdxReader reader(f.fd, f.size, sums);
        if (!reader.checksum(sum) || sum != info.checksum) {
            for (size_t i = 0; i < tags.size(); ++i)
                if (loaded[i]) tags[i]->clear();
            return std::vector<bool>(tags.size(), false);
        }
        const bool all = std::all_of(loaded.begin(), loaded.end(), [](bool b) { return b; });
        if (all && info.tags.size() == tags.size()) {
            mdxLayout = MdxLayout{};
            for (const MdxTagInfo& m : info.tags)
                for (size_t i = 0; i < tags.size(); ++i)
                    if (from[i] == &m) mdxLayout.tags.push_back(std::move(layouts[i]));
            mdxLayout.stamp = info.stamp;
            mdxLayout.checksum = info.checksum;
            mdxLayout.pages = info.pages;
            mdxLayout.known = true;
            for (auto& t : tags) t->markBase();
            tagAdded = false;
        }
        return loaded;
    }

    // The keys of a tag in order, as writing the index file takes them.
    static MdxTagSource sourceOf(const TagIndex& t) {
        const KeyExpression& e = t.expression();
        auto at = std::make_shared<TagIndex::Iter>(t.begin());
        return MdxTagSource{t.name(),
                            e.text(),
                            e.storedType(),
                            e.storedLength(),
                            t.size(),
                            [at] {
                                const uint32_t rec = **at;
                                ++*at;
                                return rec;
                            },
                            [&t, &e](uint32_t rec, char* key) { e.storedKey(t.keyOf(rec), key); }};
    }

    // Writes the index file whole from the tags, brought up to date first.
    void writeIndexFile() {
        if (tags.empty()) return;
        WriteLock lock(file);
        syncFile();
        const uint32_t count = file.recordCount();
        std::vector<MdxTagSource> sources;
        for (const auto& t : tags) {
            if (t->size() != count)
                fail(QStringLiteral("az index nem egyezik a táblával: %1").arg(t->name()), DbCode::Corrupt);
            sources.push_back(sourceOf(*t));
        }
        const MdxStamp stamp{file.info().changeStamp, file.info().editStamp, count};
        mdxLayout = MdxLayout{};
        MdxLayout written;
        writeFileReplacing(name(), indexFilePath(file.path()), [&](int fd) {
            written = writeMdx(fd, file.tableName(), sources, stamp, hungarianCollation().version());
        });
        mdxLayout = std::move(written);
        for (auto& t : tags) t->markBase();
        tagAdded = false;
        file.setProductionIndexFlag(true);
        mdxDirty = false;
    }

    // Adds the keys of the records appended since the index file was written or read to it in
    // place; false when the file cannot be brought up to date that way (a key changed, a tag came,
    // the file is not the one read or written here).
    bool appendToIndexFile() {
        if (!mdxLayout.known || tagAdded || mdxLayout.tags.size() != tags.size()) return false;
        const uint32_t count = file.recordCount();
        if (count < mdxLayout.stamp.records) return false;
        std::vector<MdxAppendSource> sources;
        for (const MdxTagLayout& l : mdxLayout.tags) {
            const int i = tagIndexOf(l.name);
            if (i < 0 || tags[size_t(i)]->changedSinceBase() || tags[size_t(i)]->size() != count) return false;
            sources.push_back(MdxAppendSource{sourceOf(*tags[size_t(i)]), mdxLayout.stamp.records});
        }
        const QString path = resolveTableFiles(file.path()).mdx;
        if (path.isEmpty()) return false;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        bool done = false;
        try {
            done = appendToMdx(fd, name(), mdxLayout, sources,
                               MdxStamp{file.info().changeStamp, file.info().editStamp, count});
        } catch (...) {
            ::close(fd);
            mdxLayout.known = false;  // half written: its stamps tell that it is stale
            throw;
        }
        ::close(fd);
        if (!done) return false;
        for (auto& t : tags) t->markBase();
        file.setProductionIndexFlag(true);
        mdxDirty = false;
        return true;
    }

    // Brings the index file up to date after changes made here: in place when that can be done,
    // else whole.
    void updateIndexFile() {
        if (tags.empty()) return;
        WriteLock lock(file);
        syncFile();
        if (!appendToIndexFile()) writeIndexFile();
    }

    // Index files may be written as a side effect of open and close: a failure there leaves the
    // table usable from its records and the old file (known stale) in place.
    template <class Fn>
    void quietly(Fn&& write) {
        try {
            write();
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }

    // ---- whole-file rebuilds ---------------------------------------------------------------
    // Writes the table's files anew, with the records that are not deleted (none unless
    // keepRecords); returns the new number of each old record (0: left out).
    std::vector<uint32_t> rebuildFiles(bool keepRecords);
    // Opens the new files; the tags keep their order with the records renumbered.
    void reopenAfterReplace(bool exclusive, const std::vector<uint32_t>& newNumber);
};

// ---- open / close ----------------------------------------------------------------------------

Table::Table() : d(std::make_unique<Impl>()) { d->q = this; }
Table::~Table() {
    try {
        close();
    } catch (...) {}
}

void Table::open(const QString& dbfPath, OpenMode mode, const QList<TagDef>& tags, bool selectFirstTag) {
    close();
    if (!QFileInfo(dbfPath).isAbsolute())
        throw DbError(QFileInfo(dbfPath).completeBaseName(),
                      QStringLiteral("a tábla útvonala nem abszolút: %1").arg(dbfPath), DbCode::InvalidParam);
    d->file.open(dbfPath, mode == OpenMode::Exclusive);
    d->changes.open(d->file.path(), d->file.fd());
    // A failed open leaves the tags asked for as they were.
    const std::vector<TagDef> askedBefore = d->askedTags;
    const QString currentBefore = d->currentTagName;
    try {
        d->mode = mode;
        d->fieldIdx.clear();
        for (int i = 0; i < int(d->file.layout().size()); ++i)
            d->fieldIdx.insert(d->file.layout()[size_t(i)].def.name, i);
        d->blank.assign(size_t(d->file.recordLength()), ' ');
        d->program = FilterProgram::compile(d->name(), d->filterText, d->file.layout());
        for (const TagDef& t : tags) d->askTag(t);
        if (!tags.isEmpty() && selectFirstTag) d->currentTagName = tags.first().name.trimmed().toUpper();
        // The production index file names the table's tags and their expressions, and holds their
        // keys when it is current; a file that is not is rebuilt from the records. It is read with
        // the table's header under the write lock, so that both show the same moment.
        Impl::IndexFile indexFile;
        const MdxInfo& mdx = indexFile.info;
        bool haveMdx = false;
        const QString mdxPath = resolveTableFiles(d->file.path()).mdx;
        std::optional<WriteLock> lock;
        if (!mdxPath.isEmpty()) {
            lock.emplace(d->file);
            d->file.refreshHeader();
            haveMdx = Impl::readIndexHeader(mdxPath, indexFile);
        }
        auto parsesHere = [&](const QString& expr) {
            try {
                KeyExpression::parse(d->name(), expr, d->file.layout());
                return true;
            } catch (const DbError&) {
                return false;
            }
        };
        // A tag asked for with an expression keeps it, and a tag named after a field orders by that
        // field; the file's expression serves only for the other names.
        for (const TagDef& s : d->askedTags) {
            QString expr = s.expression;
            if (expr.isEmpty()) expr = fieldTagExpression(s.name, d->file.fields());
            if (expr.isEmpty() && haveMdx) {
                for (const MdxTagInfo& m : mdx.tags)
                    if (m.name == s.name && parsesHere(m.expression)) expr = m.expression;
            }
            if (expr.isEmpty()) d->fail(QStringLiteral("ismeretlen index: %1").arg(s.name), DbCode::NoSuchTag);
            d->tags.push_back(
                std::make_unique<TagIndex>(s.name, KeyExpression::parse(d->name(), expr, d->file.layout())));
        }
        if (haveMdx) {
            for (const MdxTagInfo& m : mdx.tags) {
                if (d->tagIndexOf(m.name) >= 0) continue;
                QString expr = fieldTagExpression(m.name, d->file.fields());
                if (expr.isEmpty()) expr = m.expression;
                if (!parsesHere(expr)) continue;
                d->tags.push_back(std::make_unique<TagIndex>(m.name.toUpper(),
                                                             KeyExpression::parse(d->name(), expr, d->file.layout())));
            }
        }
        d->mdxLayout = MdxLayout{};
        const std::vector<bool> loaded = haveMdx ? d->loadTags(indexFile) : std::vector<bool>();
        lock.reset();
        const bool current = d->mdxLayout.known;
        if (!current) d->buildTags(loaded);
        d->markSynced();
        d->mdxDirty = false;
        if (d->tags.empty() && mdxPath.isEmpty()) {
            try {
                d->file.setProductionIndexFlag(false);  // the header must not promise a missing file
            } catch (const DbError&) {}
        } else if (!d->tags.empty()) {
            if (!current)
                d->quietly([&] { d->writeIndexFile(); });
            else {
                try {
                    d->file.setProductionIndexFlag(true);
                } catch (const DbError&) {}
            }
        }
        d->curTag = d->currentTagName.isEmpty() ? -1 : d->tagIndexOf(d->currentTagName);
        d->goFirst();
    } catch (...) {
        d->tags.clear();
        d->curTag = -1;
        d->askedTags = askedBefore;
        d->currentTagName = currentBefore;
        d->changes.close();
        d->file.close();
        throw;
    }
}

void Table::close() {
    if (d->file.isOpen() && d->mdxDirty) d->quietly([&] { d->updateIndexFile(); });
    d->mdxDirty = false;
    d->state = EditState::Browse;
    d->pendingBlobs.clear();
    d->changes.close();
    d->file.close();
    d->tags.clear();
    d->forgetPasses();
    d->curTag = -1;
    d->hasRange = false;
    d->showDeleted = false;
    d->cur = 0;
    d->rec.clear();
    d->eof = d->bof = true;
}

bool Table::isOpen() const { return d->file.isOpen(); }
OpenMode Table::openMode() const { return d->mode; }
QString Table::path() const { return d->file.path(); }
QString Table::tableName() const {
    return d->file.isOpen() ? d->file.tableName() : QFileInfo(d->file.path()).completeBaseName();
}

const QList<FieldDef>& Table::fields() const { return d->file.fields(); }
int Table::fieldIndex(const QString& name) const { return d->fieldIndexOf(name); }
bool Table::hasField(const QString& name) const { return d->fieldIndexOf(name) >= 0; }
const FieldDef& Table::field(const QString& name) const { return d->layoutOf(name).def; }

// ---- cursor ------------------------------------------------------------------------------------

void Table::first() {
    d->requireOpen();
    d->requireBrowse();
    d->syncFile();
    d->goFirst();
}

void Table::last() {
    d->requireOpen();
    d->requireBrowse();
    d->syncFile();
    d->moveTo(0, false);
    d->eof = true;
    d->bof = d->cur == 0;
}

void Table::next() {
    d->requireOpen();
    d->requireBrowse();
    std::string tmp;
    const uint32_t r = d->step(d->cur, true, tmp);
    if (r == 0) {
        d->eof = true;
        if (d->cur == 0) d->bof = true;
        return;
    }
    d->setCurrentRead(r, tmp);
    d->eof = false;
    d->bof = false;
}

void Table::prior() {
    d->requireOpen();
    d->requireBrowse();
    std::string tmp;
    const uint32_t r = d->cur == 0 ? 0 : d->step(d->cur, false, tmp);
    if (r == 0) {
        d->bof = true;
        if (d->cur == 0) d->eof = true;
        return;
    }
    d->setCurrentRead(r, tmp);
    d->eof = false;
    d->bof = false;
}

bool Table::eof() const { return d->eof; }
bool Table::bof() const { return d->bof; }
bool Table::isEmpty() const { return !d->file.isOpen() || d->step(0, true) == 0; }
Bookmark Table::recNo() const { return d->state == EditState::Insert ? 0 : d->cur; }

bool Table::gotoBookmark(Bookmark b) {
    d->requireOpen();
    d->requireBrowse();
    d->syncFile();
    std::string tmp;
    if (b == 0 || !d->visible(b, tmp)) return false;
    d->setCurrentRead(b, tmp);
    d->eof = d->bof = false;
    return true;
}

qint64 Table::recordCount() {
    d->requireOpen();
    d->syncFile();
    qint64 n = 0;
    if (d->curTag >= 0 && d->hasRange) {
        const TagIndex& t = *d->tags[size_t(d->curTag)];
        std::string tmp;
        for (auto it = d->rangeLo(t), hi = d->rangeHi(t); it != hi; ++it)
            if (d->read(*it, tmp) && d->visibleRecord(tmp.data())) ++n;
        return n;
    }
    const bool plain = !(d->filtered && d->program && !d->program->alwaysTrue());
    if (!plain && !d->caseInsensitive) {
        // A condition FIELD = 'text' that every match must meet, with a tag on FIELD: only the
        // records under that key need reading.
        for (const auto& eq : d->program->requiredEqualities()) {
            const auto tag = std::find_if(d->tags.begin(), d->tags.end(),
                                          [&](const auto& tg) { return tg->expression().text() == eq.field; });
            if (tag == d->tags.end()) continue;
            KeyProbe k;
            if (!(*tag)->expression().searchProbe(eq.text, k)) continue;
            std::string tmp;
            for (auto it = (*tag)->lowerBound(k); it != (*tag)->end() && (*tag)->ordersWith(k, *it); ++it)
                if (d->read(*it, tmp) && d->visibleRecord(tmp.data())) ++n;
            return n;
        }
    }
    d->file.scanRecords(1, d->file.recordCount(), d->scratch, [&](uint32_t, const char* p) {
        if (plain ? (p[0] != '*' || d->showDeleted) : d->visibleRecord(p)) ++n;
    });
    return n;
}

std::vector<Bookmark> Table::visibleAfter(Bookmark after, size_t max, bool* atEnd, bool seek) {
    d->requireOpen();
    d->requireBrowse();
    d->syncFile();
    std::vector<Bookmark> out;
    *atEnd = false;
    // Walks read their records one by one; once they have read an eighth of the file that way (a
    // whole block-wise read costs about as much), the flags of every record are learnt instead.
    const size_t singleReads = std::max<size_t>(2048, d->file.recordCount() / 8);
    if (seek) d->learnPasses();
    std::string tmp;
    const auto passes = [&](uint32_t r) {
        if (!d->passesKnown) {
            if (d->walkReads < singleReads) {
                ++d->walkReads;
                return d->read(r, tmp) && d->visibleRecord(tmp.data());
            }
            d->learnPasses();
        }
        return d->passesAt(r);
    };
    if (d->curTag < 0) {
        const uint32_t n = d->file.recordCount();
        if (after != 0 && !passes(after)) {
            uint32_t r = 1;
            while (r <= n && !passes(r)) ++r;
            *atEnd = r > n;
            return out;
        }
        uint32_t r = after;
        while (out.size() < max) {
            ++r;
            while (r <= n && !passes(r)) ++r;
            if (r > n) {
                *atEnd = true;
                break;
            }
            out.push_back(r);
        }
        return out;
    }
    const TagIndex& t = *d->tags[size_t(d->curTag)];
    const auto lo = d->rangeLo(t), hi = d->rangeHi(t);
    TagIndex::Iter it = lo;
    if (after != 0) {
        it = t.find(after);
        const bool shown = it == t.end() ? d->visible(after, tmp) : passes(after) && d->keyInRange(t, it);
        if (!shown) {
            auto r = lo;
            while (r != hi && !passes(*r)) ++r;
            *atEnd = r == hi;
            return out;
        }
        if (it == t.end())
            it = lo;
        else
            ++it;
    }
    while (out.size() < max) {
        while (it != hi && !passes(*it)) ++it;
        if (it == hi) {
            *atEnd = true;
            break;
        }
        out.push_back(*it);
        ++it;
    }
    return out;
}

qint64 Table::physicalRecordCount() const { return d->file.isOpen() ? d->file.recordCount() : 0; }

qint64 Table::liveRecordCount() {
    d->requireOpen();
    d->syncFile();
    qint64 n = 0;
    d->file.scanRecords(1, d->file.recordCount(), d->scratch, [&](uint32_t, const char* p) {
        if (p[0] != '*') ++n;
    });
    return n;
}

bool Table::locate(const QString& fieldName, const QString& value, bool caseInsensitive) {
    d->requireOpen();
    d->requireBrowse();
    const FieldLayout& f = d->layoutOf(fieldName);
    d->syncFile();
    QString want = value;
    while (want.endsWith(QLatin1Char(' '))) want.chop(1);
    const uint32_t saved = d->cur;
    const std::string savedRec = d->rec;
    std::string tmp;
    for (uint32_t r = d->step(0, true, tmp); r != 0; r = d->step(r, true, tmp)) {
        d->setCurrentRead(r, tmp);
        if (asString(f.def.name).compare(want, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
            d->eof = d->bof = false;
            return true;
        }
    }
    d->cur = saved;
    d->rec = savedRec;
    return false;
}

qint64 Table::walkVisible(const std::function<void()>& fn) {
    d->requireOpen();
    d->requireBrowse();
    d->syncFile();
    return d->walk(fn);
}

// ---- field access ------------------------------------------------------------------------------

bool Table::isNull(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isBlob() && d->state != EditState::Browse) {
        auto it = d->pendingBlobs.find(d->fieldIndexOf(name));
        if (it != d->pendingBlobs.end()) return it->second.isEmpty();
    }
    return blankBytes(d->buffer() + f.offset, f.def.width);
}

QString Table::asString(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    switch (f.def.type) {
    case FieldType::Char: {
        const char* p = d->buffer() + f.offset;
        int n = f.def.width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
        return lx::fromCp1250(std::string_view(p, size_t(n)));
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        const auto v = d->number(f);
        return v ? numberText(*v, f.def) : QString();
    }
    case FieldType::Logical: {
        const auto b = d->logical(f);
        return b ? logicalText(*b) : QString();
    }
    case FieldType::Memo: return memo(name);
    case FieldType::Picture: return {};
    }
    return {};
}

std::optional<qint64> Table::asInteger(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isNumber()) {
        const auto v = d->number(f);
        if (!v) return std::nullopt;
        if (std::abs(*v) > 9.2e18) d->fail(QStringLiteral("túl nagy szám: %1").arg(f.def.name), DbCode::Conversion);
        return qint64(std::llround(*v));
    }
    if (f.def.type == FieldType::Logical) {
        const auto b = d->logical(f);
        if (!b) return std::nullopt;
        return *b ? 1 : 0;
    }
    const QString s = asString(name);
    double dv = 0;
    std::string plain;
    qint64 v = 0;
    switch (readNumberText(s, true, dv, &plain)) {
    case TextRead::Blank: return std::nullopt;
    case TextRead::Value:
        if (std::from_chars(plain.data(), plain.data() + plain.size(), v).ec == std::errc()) return v;
        [[fallthrough]];
    case TextRead::Refused: break;
    }
    d->fail(QStringLiteral("nem egész szám: \"%1\" (%2)").arg(s.trimmed(), f.def.name), DbCode::Conversion);
}

std::optional<double> Table::asFloat(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isNumber()) return d->number(f);
    const QString s = asString(name);
    double v = 0;
    switch (readNumberText(s, false, v)) {
    case TextRead::Blank: return std::nullopt;
    case TextRead::Value: return v;
    case TextRead::Refused: break;
    }
    d->fail(QStringLiteral("nem szám: \"%1\" (%2)").arg(s.trimmed(), f.def.name), DbCode::Conversion);
}

std::optional<bool> Table::asBool(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Logical)
        d->fail(QStringLiteral("nem logikai mező: %1").arg(f.def.name), DbCode::Conversion);
    return d->logical(f);
}

QString Table::memo(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type == FieldType::Char) return asString(name);
    if (f.def.type != FieldType::Memo) d->fail(QStringLiteral("nem memó mező: %1").arg(f.def.name), DbCode::Conversion);
    return lx::fromCp1250(d->blobBytes(f));
}

QByteArray Table::picture(const QString& name) const {
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Picture)
        d->fail(QStringLiteral("nem kép mező: %1").arg(f.def.name), DbCode::Conversion);
    QByteArray b = d->blobBytes(f);
    if (!b.isEmpty() && !isBmp(b))
        d->fail(QStringLiteral("a kép mező tartalma nem BMP kép: %1").arg(f.def.name), DbCode::Corrupt);
    return b;
}

// ---- editing -----------------------------------------------------------------------------------

EditState Table::state() const { return d->state; }

void Table::append() {
    d->requireOpen();
    d->requireBrowse();
    d->edit.assign(size_t(d->file.recordLength()), ' ');
    d->pendingBlobs.clear();
    d->state = EditState::Insert;
}

void Table::edit() {
    d->requireOpen();
    d->requireBrowse();
    if (d->cur == 0) d->fail(QStringLiteral("nincs aktuális rekord"), DbCode::WrongState);
    d->read(d->cur, d->rec);  // edit what is in the file now
    d->edit = d->rec;
    d->pendingBlobs.clear();
    d->state = EditState::Edit;
}

void Table::post() {
    d->requireEditing();
    Impl& m = *d;
    WriteLock lock(m.file);
    m.syncFile();
    for (auto& [idx, bytes] : m.pendingBlobs) {
        const FieldLayout& f = m.file.layout()[size_t(idx)];
        if (bytes.isEmpty()) {
            m.writeField(f, QByteArray(), false);
        } else {
            const uint32_t block = m.file.writeBlob(bytes);
            m.writeField(f, QByteArray::number(block), true);
        }
    }
    uint32_t r;
    if (m.state == EditState::Insert) {
        m.edit[0] = ' ';
        r = m.file.appendRecord(m.edit.data());
    } else {
        r = m.cur;
        // Keep the deletion mark as it is in the file now: another opener may have deleted the
        // record while it was being edited, and an edit must not bring it back.
        std::string now;
        if (m.read(r, now)) m.edit[0] = now[0];
        m.noteInPlace(r);
        m.file.writeRecord(r, m.edit.data());
    }
    m.putTags(r, m.edit.data());
    m.markSynced();
    m.mdxDirty = true;
    m.rec = m.edit;
    m.cur = r;
    m.eof = m.bof = false;
    m.state = EditState::Browse;
    m.pendingBlobs.clear();
}

void Table::cancel() {
    d->state = EditState::Browse;
    d->pendingBlobs.clear();
    d->edit.clear();
}

void Table::setString(const QString& name, const QString& value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    switch (f.def.type) {
    case FieldType::Char: d->writeField(f, lx::toCp1250Bytes(value), false); return;
    case FieldType::Numeric:
    case FieldType::Float: {
        double v = 0;
        std::string plain;
        switch (readNumberText(value, f.def, v, &plain)) {
        case TextRead::Blank: setNull(name); return;
        case TextRead::Refused:
            d->fail(QStringLiteral("nem szám: \"%1\" (%2)").arg(value, f.def.name), DbCode::Conversion);
        case TextRead::Value: break;
        }
        if (isWholeNumberField(f.def))
            d->writeWholeNumber(f, plain);
        else
            d->writeNumber(f, v);
        return;
    }
    case FieldType::Logical: {
        bool b = false;
        switch (readLogicalText(value, b)) {
        case TextRead::Blank: setNull(name); return;
        case TextRead::Refused:
            d->fail(QStringLiteral("nem logikai érték: \"%1\" (%2)").arg(value, f.def.name), DbCode::Conversion);
        case TextRead::Value: break;
        }
        setBool(name, b);
        return;
    }
    case FieldType::Memo: setMemo(name, value); return;
    case FieldType::Picture:
        d->fail(QStringLiteral("kép mezőbe nem írható szöveg: %1").arg(f.def.name), DbCode::Conversion);
    }
}

void Table::setInteger(const QString& name, qint64 value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (!f.def.isNumber()) {
        setString(name, QString::number(value));
        return;
    }
    if (f.def.decimals == 0) {
        d->writeWholeNumber(f, std::to_string(value));
    } else {
        d->writeNumber(f, double(value));
    }
}

void Table::setFloat(const QString& name, double value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (!f.def.isNumber()) d->fail(QStringLiteral("nem szám mező: %1").arg(f.def.name), DbCode::Conversion);
    d->writeNumber(f, value);
}

void Table::setBool(const QString& name, bool value) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Logical)
        d->fail(QStringLiteral("nem logikai mező: %1").arg(f.def.name), DbCode::Conversion);
    d->edit[size_t(f.offset)] = value ? 'T' : 'F';
}

void Table::setNull(const QString& name) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.isBlob())
        d->pendingBlobs[d->fieldIndexOf(name)] = QByteArray();
    else
        d->writeField(f, QByteArray(), false);
}

void Table::setMemo(const QString& name, const QString& text) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type == FieldType::Char) {
        setString(name, text);
        return;
    }
    if (f.def.type != FieldType::Memo) d->fail(QStringLiteral("nem memó mező: %1").arg(f.def.name), DbCode::Conversion);
    d->pendingBlobs[d->fieldIndexOf(name)] = lx::toCp1250Bytes(text);
}

void Table::setPicture(const QString& name, const QByteArray& bmp) {
    d->requireEditing();
    const FieldLayout& f = d->layoutOf(name);
    if (f.def.type != FieldType::Picture)
        d->fail(QStringLiteral("nem kép mező: %1").arg(f.def.name), DbCode::Conversion);
    if (!bmp.isEmpty() && !isBmp(bmp))
        d->fail(QStringLiteral("a kép nem BMP formátumú: %1").arg(f.def.name), DbCode::Conversion);
    d->pendingBlobs[d->fieldIndexOf(name)] = bmp;
}

void Table::deleteRecord() {
    d->requireOpen();
    if (d->state == EditState::Insert) {
        cancel();
        return;
    }
    if (d->state == EditState::Edit) cancel();
    if (d->cur == 0) d->fail(QStringLiteral("nincs törölhető rekord"), DbCode::WrongState);
    {
        WriteLock lock(d->file);
        d->syncFile();
        d->noteInPlace(d->cur);
        d->file.writeDeleteFlag(d->cur, '*');
        d->markSynced();
        d->mdxDirty = true;
    }
    const uint32_t gone = d->cur;
    d->read(gone, d->rec);
    d->rereadPasses(gone);
    if (d->showDeleted) return;
    std::string tmp;
    uint32_t r = d->step(gone, true, tmp);
    if (r != 0) {
        d->setCurrentRead(r, tmp);
        d->eof = d->bof = false;
        return;
    }
    r = d->moveTo(gone, false);
    d->eof = true;
    d->bof = r == 0;
}

bool Table::isDeleted() const {
    if (d->state != EditState::Browse || d->cur == 0) return false;
    return !d->rec.empty() && d->rec[0] == '*';
}

void Table::recall() {
    d->requireOpen();
    d->requireBrowse();
    if (d->cur == 0) d->fail(QStringLiteral("nincs aktuális rekord"), DbCode::WrongState);
    WriteLock lock(d->file);
    d->syncFile();
    d->noteInPlace(d->cur);
    d->file.writeDeleteFlag(d->cur, ' ');
    d->markSynced();
    d->mdxDirty = true;
    d->read(d->cur, d->rec);
    d->rereadPasses(d->cur);
}

void Table::recallAll() {
    d->requireOpen();
    d->requireBrowse();
    WriteLock lock(d->file);
    d->syncFile();
    std::string tmp;
    for (uint32_t r = 1; r <= d->file.recordCount(); ++r)
        if (d->read(r, tmp) && tmp[0] == '*') {
            d->noteInPlace(r);
            d->file.writeDeleteFlag(r, ' ');
        }
    d->forgetPasses();
    d->markSynced();
    d->mdxDirty = true;
    if (d->cur != 0) d->read(d->cur, d->rec);
}

void Table::setShowDeleted(bool on) {
    if (on != d->showDeleted) d->forgetPasses();
    d->showDeleted = on;
    if (d->file.isOpen() && d->state == EditState::Browse && d->cur != 0) {
        std::string tmp;
        if (!d->visible(d->cur, tmp)) d->goFirst();
    }
}

bool Table::showDeleted() const { return d->showDeleted; }

void Table::Impl::reopenAfterReplace(bool exclusive, const std::vector<uint32_t>& newNumber) {
    const QString p = file.path();
    changes.close();
    file.close();
    mdxLayout = MdxLayout{};
    file.open(p, exclusive);
    changes.open(file.path(), file.fd());
    blank.assign(size_t(file.recordLength()), ' ');
    forgetPasses();
    for (auto& t : tags) t->renumber(newNumber, file.recordCount());
    markSynced();
    goFirst();
}

std::vector<uint32_t> Table::Impl::rebuildFiles(bool keepRecords) {
    const QString dbf = file.path();
    const QString dbt = file.dbtPath();
    const QString newDbf = dbf + QStringLiteral(".new");
    const QString newDbt = file.hasBlobs() ? dbt + QStringLiteral(".new") : QString();
    const auto& layout = file.layout();
    const int len = file.recordLength();
    auto cleanup = [&] {
        QFile::remove(newDbf);
        if (!newDbt.isEmpty()) QFile::remove(newDbt);
    };
    try {
        FileWriter out(name(), newDbf);
        // The new files keep the table's memo format and share a new pairing token.
        const MemoFormat format = file.memoFormat();
        const uint32_t token = newDbt.isEmpty() ? 0 : newPairToken();
        std::optional<FileWriter> memoOut;
        uint32_t nextBlock = 1;
        if (!newDbt.isEmpty()) {
            memoOut.emplace(name(), newDbt);
            const QByteArray head = buildDbtHeader(QFileInfo(dbf).completeBaseName(), 1, format, token);
            memoOut->write(head.constData(), size_t(head.size()));
        }
        file.refreshHeader();
        const uint32_t stamp = file.info().changeStamp + 1;
        const QByteArray head = buildDbfHeader(file.fields(), 0, stamp, format, token);
        out.write(head.constData(), size_t(head.size()));
        uint32_t kept = 0;
        std::string tmp;
        std::vector<uint32_t> newNumber(file.recordCount(), 0);
        file.scanRecords(1, keepRecords ? file.recordCount() : 0, scratch, [&](uint32_t r, const char* data) {
            if (data[0] == '*') return;
            newNumber[r - 1] = kept + 1;
            ++kept;
            // A record without memos is written as it was read.
            if (std::none_of(layout.begin(), layout.end(),
                             [&](const FieldLayout& f) { return f.def.isBlob() && blockOf(f, data) != 0; })) {
                out.write(data, size_t(len));
                return;
            }
            tmp.assign(data, size_t(len));
            for (const FieldLayout& f : layout) {
                if (!f.def.isBlob()) continue;
                const uint32_t b = blockOf(f, tmp.data());
                if (b == 0) continue;
                const QByteArray chain = encodeMemo(name(), format, file.readBlob(b), kBlockSize);
                memoOut->write(chain.constData(), size_t(chain.size()));
                const QByteArray num = QByteArray::number(nextBlock).rightJustified(f.def.width, ' ');
                std::memcpy(tmp.data() + f.offset, num.constData(), size_t(f.def.width));
                nextBlock += uint32_t(chain.size() / kBlockSize);
            }
            out.write(tmp.data(), size_t(len));
        });
        out.write("\x1A", 1);
        // Final header with the record count.
        const QByteArray final = buildDbfHeader(file.fields(), kept, stamp, format, token);
        out.writeAt(0, final.constData(), size_t(final.size()));
        out.finish();
        if (memoOut) {
            const QByteArray memoHead = buildDbtHeader(QFileInfo(dbf).completeBaseName(), nextBlock, format, token);
            memoOut->writeAt(0, memoHead.constData(), size_t(memoHead.size()));
            memoOut->finish();
        }
        replaceFiles(dbf, dbt, newDbf, newDbt);
        return newNumber;
    } catch (...) {
        cleanup();
        throw;
    }
}

void Table::pack() {
    d->requireOpen();
    if (d->state != EditState::Browse) cancel();
    if (!d->file.exclusive())
        d->fail(QStringLiteral("a tömörítéshez kizárólagos megnyitás kell"), DbCode::NeedExclusiveAccess);
    d->syncFile();  // the tags follow the records being copied
    const std::vector<uint32_t> newNumber = d->rebuildFiles(true);
    d->reopenAfterReplace(true, newNumber);
    d->quietly([&] { d->writeIndexFile(); });
}

void Table::empty() {
    d->requireOpen();
    if (d->state != EditState::Browse) cancel();
    const bool wasExclusive = d->file.exclusive();
    if (!d->file.tryUpgradeExclusive())
        d->fail(QStringLiteral("az ürítéshez kizárólagos használat kell: más is használja a táblát"),
                DbCode::NeedExclusiveAccess);
    std::vector<uint32_t> newNumber;
    try {
        newNumber = d->rebuildFiles(false);
    } catch (...) {
        if (!wasExclusive) d->file.downgradeShared();
        throw;
    }
    d->reopenAfterReplace(wasExclusive, newNumber);
    d->quietly([&] { d->writeIndexFile(); });
}

// ---- tags --------------------------------------------------------------------------------------

QStringList Table::tagNames() const {
    QStringList out;
    for (const auto& t : d->tags) out << t->name();
    return out;
}

void Table::addTag(const QString& name, const QString& expression) {
    d->requireOpen();
    d->ensureTag(name, expression);
}

void Table::selectTag(const QString& name) {
    d->requireOpen();
    d->requireBrowse();
    d->hasRange = false;
    if (name.trimmed().isEmpty()) {
        d->curTag = -1;
        d->currentTagName.clear();
        return;
    }
    d->syncFile();
    d->curTag = d->ensureTag(name, QString());
    d->currentTagName = d->tags[size_t(d->curTag)]->name();
}

QString Table::currentTag() const { return d->curTag < 0 ? QString() : d->tags[size_t(d->curTag)]->name(); }

QString Table::tagExpression(const QString& name) const {
    const int i = d->tagIndexOf(name);
    if (i >= 0) return d->tags[size_t(i)]->expression().text();
    const QString asked = d->askedExpression(name.trimmed().toUpper());
    if (!asked.isEmpty()) return asked.toUpper();
    return d->file.isOpen() ? fieldTagExpression(name.trimmed(), d->file.fields()) : QString();
}

void Table::regenerateTags() {
    d->requireOpen();
    d->requireBrowse();
    d->file.refreshHeader();
    d->buildTags();
    d->markSynced();
    d->writeIndexFile();
}

bool Table::findKey(const QString& key) {
    d->requireOpen();
    d->requireBrowse();
    if (d->curTag < 0) d->fail(QStringLiteral("nincs kiválasztott index a kereséshez"), DbCode::NoSuchTag);
    d->syncFile();
    const TagIndex& t = *d->tags[size_t(d->curTag)];
    KeyProbe k;
    if (!t.expression().searchProbe(key, k)) return false;
    if (d->outsideRange(t, k)) return false;
    std::string tmp;
    for (auto it = t.lowerBound(k); it != t.end() && t.ordersWith(k, *it); ++it) {
        if (t.expression().sameKey(k, t.keyOf(*it)) && d->read(*it, tmp) && d->visibleRecord(tmp.data())) {
            t.remember(it);
            d->setCurrentRead(*it, tmp);
            d->eof = d->bof = false;
            return true;
        }
    }
    return false;
}

bool Table::findNearest(const QString& key) {
    d->requireOpen();
    d->requireBrowse();
    if (d->curTag < 0) d->fail(QStringLiteral("nincs kiválasztott index a kereséshez"), DbCode::NoSuchTag);
    d->syncFile();
    const TagIndex& t = *d->tags[size_t(d->curTag)];
    KeyProbe k;
    if (!t.expression().searchProbe(key, k))
        d->fail(QStringLiteral("a keresett érték nem szám: \"%1\"").arg(key), DbCode::Conversion);
    const Collation& coll = hungarianCollation();
    const bool below = d->hasRange && t.expression().compare(k, d->rangeFrom.key, coll) < 0;
    const bool above = d->hasRange && t.expression().compare(k, d->rangeTo.key, coll) > 0;
    std::string tmp;
    if (!above) {
        for (auto it = below ? d->rangeLo(t) : t.lowerBound(k), hi = d->rangeHi(t); it != hi; ++it) {
            if (d->read(*it, tmp) && d->visibleRecord(tmp.data())) {
                t.remember(it);
                d->setCurrentRead(*it, tmp);
                d->eof = d->bof = false;
                return true;
            }
        }
    }
    // Every key is smaller: stay on the last record of the order.
    d->moveTo(0, false);
    d->eof = d->cur == 0;
    d->bof = d->cur == 0;
    return false;
}

bool Table::keyExists(const QString& tag, const QString& key) {
    d->requireOpen();
    d->syncFile();
    const int idx = d->ensureTag(tag, QString());
    const TagIndex& t = *d->tags[size_t(idx)];
    KeyProbe k;
    if (!t.expression().searchProbe(key, k)) return false;
    std::string tmp;
    for (auto it = t.lowerBound(k); it != t.end() && t.ordersWith(k, *it); ++it)
        if (t.expression().sameKey(k, t.keyOf(*it)) && d->read(*it, tmp) && tmp[0] != '*') return true;
    return false;
}

void Table::setRange(const QString& from, const QString& to) {
    d->requireOpen();
    d->requireBrowse();
    if (d->curTag < 0) d->fail(QStringLiteral("tartomány csak kiválasztott indexen adható meg"), DbCode::NoSuchTag);
    d->syncFile();
    const KeyExpression& e = d->tags[size_t(d->curTag)]->expression();
    KeyProbe a, b;
    // A range of one key (a detail following its master) needs its key made once.
    const bool single = from == to;
    if (!e.searchProbe(from, a) || (!single && !e.searchProbe(to, b)))
        d->fail(QStringLiteral("a tartomány határa nem szám"), DbCode::Conversion);
    if (single) b = a;
    d->rangeFrom = std::move(a);
    d->rangeTo = std::move(b);
    d->hasRange = true;
    d->goFirst();
}

void Table::cancelRange() {
    if (!d->hasRange) return;
    d->hasRange = false;
    if (d->file.isOpen() && d->state == EditState::Browse && d->cur == 0) d->goFirst();
}

bool Table::hasRange() const { return d->hasRange; }

// ---- filter ------------------------------------------------------------------------------------

void Table::setFilter(const QString& expression) {
    if (d->file.isOpen()) {
        d->requireBrowse();
        auto prog = FilterProgram::compile(d->name(), expression, d->file.layout());
        d->program = std::move(prog);
        d->filterText = expression;
        d->forgetPasses();
        if (d->filtered) {
            d->syncFile();
            d->goFirst();
        }
    } else {
        d->filterText = expression;
        d->program.reset();
        d->forgetPasses();
    }
}

QString Table::filter() const { return d->filterText; }

void Table::setFiltered(bool on) {
    if (on != d->filtered) d->forgetPasses();
    d->filtered = on;
    if (d->file.isOpen() && d->state == EditState::Browse) {
        d->syncFile();
        d->goFirst();
    }
}

bool Table::filtered() const { return d->filtered; }

void Table::setFilterCaseInsensitive(bool on) {
    const bool changed = on != d->caseInsensitive;
    if (changed) d->forgetPasses();
    d->caseInsensitive = on;
    if (changed && d->filtered && d->file.isOpen() && d->state == EditState::Browse) d->goFirst();
}

bool Table::filterCaseInsensitive() const { return d->caseInsensitive; }

void Table::checkFilter(const QString& expression) const {
    d->requireOpen();
    FilterProgram::compile(d->name(), expression, d->file.layout());
}

// ---- sharing -----------------------------------------------------------------------------------

bool Table::refresh() {
    d->requireOpen();
    const bool changed = d->syncFile();
    if (d->state == EditState::Browse && d->cur != 0) {
        std::string tmp;
        if (d->visible(d->cur, tmp)) {
            d->rec = tmp;
        } else {
            const uint32_t gone = d->cur;
            uint32_t r = d->step(gone, true, tmp);
            if (r == 0) r = d->step(gone, false, tmp);
            d->setCurrentRead(r, tmp);
            d->eof = d->bof = r == 0;
        }
    } else if (d->state == EditState::Browse && d->cur == 0) {
        d->goFirst();
    }
    return changed;
}

quint64 Table::changeStamp() {
    d->requireOpen();
    d->file.refreshHeader();
    return (quint64(d->file.info().editStamp) << 32) ^ quint64(d->file.info().changeStamp)
           ^ (quint64(d->file.recordCount()) << 16);
}

}  // namespace lx::dbase
