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

#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <thread>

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
    std::string rangeFrom, rangeTo;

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
    // Whether each record is not deleted: learnt with the first flags and kept up to date the same
    // way, but kept across changes of the filter, so that the flags of the unfiltered table need no
    // read of the file again.
    std::vector<uint8_t> live;
    bool liveKnown = false;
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
        tags[size_t(curTag)]->expression().keyFor(data, hungarianCollation(), key);
        return key >= rangeFrom && key <= rangeTo;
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

    // Forgets the deletion marks too (the records were read again or replaced).
    void forgetFlags() {
        forgetPasses();
        liveKnown = false;
        live.clear();
    }

    void learnPasses() {
        if (passesKnown) return;
        const uint32_t n = file.recordCount();
        // Without a filter only the deletion marks count.
        const bool marksOnly = !(filtered && program && !program->alwaysTrue());
        if (marksOnly && (showDeleted || (liveKnown && live.size() == n))) {
            if (showDeleted)
                passes.assign(n, 1);
            else
                passes = live;
            passesKnown = true;
            return;
        }
        passes.assign(n, 0);
        const bool learnLive = !liveKnown;
        if (learnLive) live.assign(n, 0);
        const auto learn = [&](uint32_t first, uint32_t count, std::vector<char>& buf) {
            file.scanRecords(first, count, buf, [&](uint32_t r, const char* p) {
                passes[r - 1] = visibleRecord(p) ? 1 : 0;
                if (learnLive) live[r - 1] = p[0] != '*';
            });
        };
        // Without a filter a large file is read in a few parts at once. A filter compares through
        // the shared collator, so it reads in one pass.
        constexpr uint32_t kParts = 4;
        if (marksOnly && n > 20000) {
            std::vector<std::exception_ptr> errors(kParts);
            std::vector<std::thread> threads;
            const uint32_t per = (n + kParts - 1) / kParts;
            for (uint32_t i = 0; i < kParts; ++i) {
                threads.emplace_back([&, i] {
                    try {
                        std::vector<char> buf;
                        const uint32_t first = i * per + 1;
                        if (first <= n) learn(first, std::min(per, n - first + 1), buf);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                });
            }
            for (auto& th : threads) th.join();
            for (auto& e : errors)
                if (e) std::rethrow_exception(e);
        } else {
            learn(1, n, scratch);
        }
        passesKnown = true;
        if (learnLive) liveKnown = true;
    }

    // Takes the new bytes of record r into the flags.
    void notePasses(uint32_t r, const char* data) {
        if (r == 0) return;
        if (liveKnown) {
            if (r > live.size() + 1) {
                liveKnown = false;
                live.clear();
            } else {
                if (r == live.size() + 1) live.push_back(0);
                live[r - 1] = data[0] != '*';
            }
        }
        if (!passesKnown) return;
        if (r > passes.size() + 1) {
            forgetPasses();
            return;
        }
        if (r == passes.size() + 1) passes.push_back(0);
        passes[r - 1] = visibleRecord(data) ? 1 : 0;
    }

    // Reads record r again into the flags (after its deletion mark was written).
    void rereadPasses(uint32_t r) {
        if (!passesKnown && !liveKnown) return;
        std::string tmp;
        if (read(r, tmp))
            notePasses(r, tmp.data());
        else
            forgetFlags();
    }

    bool passesAt(uint32_t r) const { return r >= 1 && r <= passes.size() && passes[r - 1] != 0; }

    // A record in the tag's range, by its key in the tag (the tags are up to date).
    bool keyInRange(const TagIndex& t, TagIndex::Iter it) const {
        if (!hasRange) return true;
        const std::string_view k = t.keyOf(*it);
        return k >= std::string_view(rangeFrom) && k <= std::string_view(rangeTo);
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
        const TagIndex& t = *tags[size_t(curTag)];
        const auto lo = rangeLo(t), hi = rangeHi(t);
        TagIndex::Iter it = (from == 0) ? t.end() : t.find(from);
        if (it == t.end()) {
            it = forward ? lo : hi;
        } else {
            const std::string_view k = t.keyOf(*it);
            if (hasRange && k < std::string_view(rangeFrom))
                it = forward ? lo : lo;
            else if (hasRange && k > std::string_view(rangeTo))
                it = forward ? hi : hi;
            else if (forward)
                ++it;
        }
        if (forward) {
            for (; it != hi; ++it)
                if (read(it->rec, tmp) && visibleRecord(tmp.data())) return it->rec;
        } else {
            while (it != lo) {
                --it;
                if (read(it->rec, tmp) && visibleRecord(tmp.data())) return it->rec;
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
                    const std::string_view k = t.keyOf(*it);
                    if (hasRange && k < std::string_view(rangeFrom))
                        it = rangeLo(t);
                    else if (hasRange && k > std::string_view(rangeTo))
                        it = hi;
                    else
                        ++it;
                }
                for (; it != hi && ahead.size() < kAhead; ++it) ahead.push_back(it->rec);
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
    void buildTags() {
        forgetFlags();
        const uint32_t count = file.recordCount();
        if (tags.size() > 1 && count > 20000) {
            std::vector<std::exception_ptr> errors(tags.size());
            std::vector<std::thread> threads;
            for (size_t i = 0; i < tags.size(); ++i) {
                threads.emplace_back([&, i] {
                    try {
                        auto coll = hungarianCollation().clone();
                        tags[i]->build(file, count, *coll);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                });
            }
            for (auto& th : threads) th.join();
            for (auto& e : errors)
                if (e) std::rethrow_exception(e);
        } else {
            for (auto& t : tags) t->build(file, count, hungarianCollation());
        }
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
        if (!tags.empty() || passesKnown || liveKnown) {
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
        askTag(TagDef{u, expression.trimmed()});
        return int(tags.size()) - 1;
    }

    // Takes the bytes of record r into the tags and the pass flags.
    void putTags(uint32_t r, const char* data) {
        for (auto& t : tags) t->put(r, data, hungarianCollation());
        notePasses(r, data);
    }

    // A search text as a stored key reads: Windows-1250, trailing blanks dropped.
    static QString keyTextOf(const QString& key) {
        std::string raw = lx::toCp1250(key);
        while (!raw.empty() && raw.back() == ' ') raw.pop_back();
        return lx::fromCp1250(raw);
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
    // The index file is rewritten whole, beside the old one and renamed into place, when a table
    // opens and its file is missing, stale or damaged, when it closes after changes, and after
    // pack, empty and regenerate. Between those points it carries the change stamps of its own
    // writing, so a file that fell behind (a crash, another program) is known and rebuilt.
    bool mdxDirty = false;

    // True when the index file matches the table: stamps and record count, every tag there with
    // its key layout, each tree sound and holding one key per record in the order of the tag in
    // memory, and a sample of the keys equal to the keys of their records.
    bool mdxMatches(const QByteArray& bytes, const MdxInfo& info) const {
        const uint32_t count = file.recordCount();
        const MdxStamp want{file.info().changeStamp, file.info().editStamp, count};
        if (!info.hasStamp || !(info.stamp == want)) return false;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        std::string tmp;
        for (const auto& t : tags) {
            auto it = std::find_if(info.tags.begin(), info.tags.end(),
                                   [&](const MdxTagInfo& m) { return m.name == t->name(); });
            if (it == info.tags.end()) return false;
            const KeyExpression& e = t->expression();
            if (it->keyType != e.storedType() || it->keyLength != e.storedLength()
                || it->expression.toUpper() != e.text())
                return false;
            const uint64_t step = std::max<uint64_t>(1, count / 64);
            uint64_t n = 0;
            bool ok = true;
            std::string key(size_t(it->keyLength), '\0');
            auto mine = t->begin();
            const bool sound =
                walkMdxTag(data, size_t(bytes.size()), info, *it, count, [&](std::string_view k, uint32_t rec) {
                    if (rec == 0 || rec > count) return ok = false;
                    // A file whose keys stand in another order than the tag's is written again.
                    if (mine == t->end() || mine->rec != rec) return ok = false;
                    ++mine;
                    if (n++ % step == 0) {
                        if (!read(rec, tmp)) return ok = false;
                        e.storedKey(tmp.data(), key.data());
                        if (k != std::string_view(key)) return ok = false;
                    }
                    return true;
                });
            if (!sound || !ok || n != count) return false;
        }
        return true;
    }

    // Writes the index file from the tags; call with the tags in step with the file.
    void writeMdx() {
        if (tags.empty()) return;
        WriteLock lock(file);
        syncFile();
        const uint32_t count = file.recordCount();
        std::vector<std::string> keys(tags.size());
        std::vector<std::vector<uint32_t>> orders(tags.size());
        std::vector<std::function<const char*(uint32_t)>> keyOf(tags.size());
        std::vector<MdxTagSource> sources;
        for (size_t i = 0; i < tags.size(); ++i) {
            const size_t len = size_t(tags[i]->expression().storedLength());
            keys[i].assign(len * count, ' ');
            orders[i].reserve(count);
            for (auto it = tags[i]->begin(); it != tags[i]->end(); ++it)
                if (it->rec <= count) orders[i].push_back(it->rec);
            keyOf[i] = [&keys, i, len](uint32_t rec) { return keys[i].data() + size_t(rec - 1) * len; };
        }
        file.scanRecords(1, count, scratch, [&](uint32_t r, const char* data) {
            for (size_t i = 0; i < tags.size(); ++i)
                tags[i]->expression().storedKey(data, const_cast<char*>(keyOf[i](r)));
        });
        for (size_t i = 0; i < tags.size(); ++i) {
            const KeyExpression& e = tags[i]->expression();
            sources.push_back(
                MdxTagSource{tags[i]->name(), e.text(), e.storedType(), e.storedLength(), &orders[i], &keyOf[i]});
        }
        const QByteArray bytes =
            buildMdx(file.tableName(), sources, MdxStamp{file.info().changeStamp, file.info().editStamp, count});
        writeFileReplacing(name(), indexFilePath(file.path()), bytes);
        file.setProductionIndexFlag(true);
        mdxDirty = false;
    }

    // Index files may be written as a side effect of open and close: a failure there leaves the
    // table usable from its records and the old file (known stale) in place.
    void writeMdxQuietly() {
        try {
            writeMdx();
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }

    // ---- whole-file rebuilds ---------------------------------------------------------------
    void rebuildFiles(bool keepRecords);
    void reopenAfterReplace(bool exclusive);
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
        // The production index file names the table's tags and their expressions; a file that is
        // not sound is simply rebuilt. The keys are always taken from the records.
        QByteArray mdxBytes;
        MdxInfo mdx;
        bool haveMdx = false;
        const QString mdxPath = resolveTableFiles(d->file.path()).mdx;
        if (!mdxPath.isEmpty()) {
            QFile f(mdxPath);
            if (f.open(QIODevice::ReadOnly) && f.size() < (qint64(1) << 31)) mdxBytes = f.readAll();
            haveMdx =
                parseMdx(reinterpret_cast<const unsigned char*>(mdxBytes.constData()), size_t(mdxBytes.size()), mdx);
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
        d->buildTags();
        d->markSynced();
        d->mdxDirty = false;
        if (d->tags.empty() && mdxPath.isEmpty()) {
            try {
                d->file.setProductionIndexFlag(false);  // the header must not promise a missing file
            } catch (const DbError&) {}
        } else if (!d->tags.empty()) {
            if (!haveMdx || !d->mdxMatches(mdxBytes, mdx))
                d->writeMdxQuietly();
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
    if (d->file.isOpen() && d->mdxDirty) d->writeMdxQuietly();
    d->mdxDirty = false;
    d->state = EditState::Browse;
    d->pendingBlobs.clear();
    d->changes.close();
    d->file.close();
    d->tags.clear();
    d->forgetFlags();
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
            if (d->passesKnown ? d->passesAt(it->rec) : d->read(it->rec, tmp) && d->visibleRecord(tmp.data())) ++n;
        return n;
    }
    const bool plain = !(d->filtered && d->program && !d->program->alwaysTrue());
    if (!plain && !d->caseInsensitive && !d->passesKnown) {
        // A condition FIELD = 'text' that every match must meet, with a tag on FIELD: only the
        // records under that key need reading.
        for (const auto& eq : d->program->requiredEqualities()) {
            const auto tag = std::find_if(d->tags.begin(), d->tags.end(),
                                          [&](const auto& tg) { return tg->expression().text() == eq.field; });
            if (tag == d->tags.end()) continue;
            std::string k;
            if (!(*tag)->expression().searchKey(eq.text, hungarianCollation(), k)) continue;
            std::string tmp;
            for (auto it = (*tag)->lowerBound(k), hi = (*tag)->upperBound(k); it != hi; ++it)
                if (d->read(it->rec, tmp) && d->visibleRecord(tmp.data())) ++n;
            return n;
        }
    }
    // The flags of which records pass, learnt by one block-wise read and kept up to date after:
    // later counts read nothing.
    d->learnPasses();
    return std::count(d->passes.begin(), d->passes.end(), uint8_t(1));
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
            while (r != hi && !passes(r->rec)) ++r;
            *atEnd = r == hi;
            return out;
        }
        if (it == t.end())
            it = lo;
        else
            ++it;
    }
    while (out.size() < max) {
        while (it != hi && !passes(it->rec)) ++it;
        if (it == hi) {
            *atEnd = true;
            break;
        }
        out.push_back(it->rec);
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
    d->forgetFlags();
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

void Table::Impl::reopenAfterReplace(bool exclusive) {
    const QString p = file.path();
    changes.close();
    file.close();
    file.open(p, exclusive);
    changes.open(file.path(), file.fd());
    blank.assign(size_t(file.recordLength()), ' ');
    buildTags();
    markSynced();
    goFirst();
}

void Table::Impl::rebuildFiles(bool keepRecords) {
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
        QFile out(newDbf);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("az új táblafájl nem írható: %1").arg(lx::fileErrorText(out)), DbCode::IoError);
        // The new files keep the table's memo format and share a new pairing token.
        const MemoFormat format = file.memoFormat();
        const uint32_t token = newDbt.isEmpty() ? 0 : newPairToken();
        QFile memoOut(newDbt);
        uint32_t nextBlock = 1;
        if (!newDbt.isEmpty()) {
            if (!memoOut.open(QIODevice::WriteOnly | QIODevice::Truncate))
                fail(QStringLiteral("az új memófájl nem írható: %1").arg(lx::fileErrorText(memoOut)), DbCode::IoError);
            memoOut.write(buildDbtHeader(QFileInfo(dbf).completeBaseName(), 1, format, token));
        }
        file.refreshHeader();
        const uint32_t stamp = file.info().changeStamp + 1;
        out.write(buildDbfHeader(file.fields(), 0, stamp, format, token));
        uint32_t kept = 0;
        std::string tmp;
        file.scanRecords(1, keepRecords ? file.recordCount() : 0, scratch, [&](uint32_t, const char* data) {
            if (data[0] == '*') return;
            tmp.assign(data, size_t(len));
            for (const FieldLayout& f : layout) {
                if (!f.def.isBlob()) continue;
                const uint32_t b = blockOf(f, tmp.data());
                if (b == 0) continue;
                const QByteArray chain = encodeMemo(name(), format, file.readBlob(b), kBlockSize);
                if (memoOut.write(chain) != chain.size())
                    fail(QStringLiteral("az új memófájl nem írható: %1").arg(lx::fileErrorText(memoOut)),
                         DbCode::IoError);
                const QByteArray num = QByteArray::number(nextBlock).rightJustified(f.def.width, ' ');
                std::memcpy(tmp.data() + f.offset, num.constData(), size_t(f.def.width));
                nextBlock += uint32_t(chain.size() / kBlockSize);
            }
            if (out.write(tmp.data(), len) != len)
                fail(QStringLiteral("az új táblafájl nem írható: %1").arg(lx::fileErrorText(out)), DbCode::IoError);
            ++kept;
        });
        out.write("\x1A", 1);
        // Final header with the record count.
        out.seek(0);
        out.write(buildDbfHeader(file.fields(), kept, stamp, format, token));
        if (!out.flush())
            fail(QStringLiteral("az új táblafájl nem írható: %1").arg(lx::fileErrorText(out)), DbCode::IoError);
        out.close();
        if (!newDbt.isEmpty()) {
            memoOut.seek(0);
            memoOut.write(buildDbtHeader(QFileInfo(dbf).completeBaseName(), nextBlock, format, token));
            if (!memoOut.flush())
                fail(QStringLiteral("az új memófájl nem írható: %1").arg(lx::fileErrorText(memoOut)), DbCode::IoError);
            memoOut.close();
        }
        replaceFiles(dbf, dbt, newDbf, newDbt);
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
    d->rebuildFiles(true);
    d->reopenAfterReplace(true);
    d->writeMdxQuietly();
}

void Table::empty() {
    d->requireOpen();
    if (d->state != EditState::Browse) cancel();
    const bool wasExclusive = d->file.exclusive();
    if (!d->file.tryUpgradeExclusive())
        d->fail(QStringLiteral("az ürítéshez kizárólagos használat kell: más is használja a táblát"),
                DbCode::NeedExclusiveAccess);
    try {
        d->rebuildFiles(false);
    } catch (...) {
        if (!wasExclusive) d->file.downgradeShared();
        throw;
    }
    d->reopenAfterReplace(wasExclusive);
    d->writeMdxQuietly();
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
    d->writeMdx();
}

bool Table::findKey(const QString& key) {
    d->requireOpen();
    d->requireBrowse();
    if (d->curTag < 0) d->fail(QStringLiteral("nincs kiválasztott index a kereséshez"), DbCode::NoSuchTag);
    d->syncFile();
    const TagIndex& t = *d->tags[size_t(d->curTag)];
    std::string k;
    if (!t.expression().searchKey(key, hungarianCollation(), k)) return false;
    if (d->hasRange && (k < d->rangeFrom || k > d->rangeTo)) return false;
    std::string tmp;
    const QString want = t.expression().numeric() ? QString() : d->keyTextOf(key);
    for (auto it = t.lowerBound(k), hi = t.upperBound(k); it != hi; ++it) {
        if (d->read(it->rec, tmp) && d->visibleRecord(tmp.data())
            && (t.expression().numeric() || t.expression().keyText(tmp.data()) == want)) {
            d->setCurrentRead(it->rec, tmp);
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
    std::string k;
    if (!t.expression().searchKey(key, hungarianCollation(), k))
        d->fail(QStringLiteral("a keresett érték nem szám: \"%1\"").arg(key), DbCode::Conversion);
    auto it = t.lowerBound(k);
    const auto lo = d->rangeLo(t), hi = d->rangeHi(t);
    if (d->hasRange && k < d->rangeFrom) it = lo;
    std::string tmp;
    if (!(d->hasRange && k > d->rangeTo)) {
        for (; it != hi; ++it) {
            if (d->read(it->rec, tmp) && d->visibleRecord(tmp.data())) {
                d->setCurrentRead(it->rec, tmp);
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
    std::string k;
    if (!t.expression().searchKey(key, hungarianCollation(), k)) return false;
    std::string tmp;
    const QString want = t.expression().numeric() ? QString() : d->keyTextOf(key);
    for (auto it = t.lowerBound(k), hi = t.upperBound(k); it != hi; ++it)
        if (d->read(it->rec, tmp) && tmp[0] != '*'
            && (t.expression().numeric() || t.expression().keyText(tmp.data()) == want))
            return true;
    return false;
}

void Table::setRange(const QString& from, const QString& to) {
    d->requireOpen();
    d->requireBrowse();
    if (d->curTag < 0) d->fail(QStringLiteral("tartomány csak kiválasztott indexen adható meg"), DbCode::NoSuchTag);
    d->syncFile();
    const KeyExpression& e = d->tags[size_t(d->curTag)]->expression();
    std::string a, b;
    // A range of one key (a detail following its master) needs its key made once.
    const bool single = from == to;
    if (!e.searchKey(from, hungarianCollation(), a) || (!single && !e.searchKey(to, hungarianCollation(), b)))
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
