#include "platform/dbase/tableimpl.h"

#include <algorithm>

namespace lx::dbase {

// ---- records, pass flags and order ----------------------------------------------------------

bool Table::Impl::visibleRecord(const char* data) const {
    if (data[0] == '*' && !showDeleted) return false;
    if (filtered && program && !program->alwaysTrue() && !program->matches(data, caseInsensitive)) return false;
    return true;
}

bool Table::Impl::inRange(const char* data) const {
    if (!hasRange || curTag < 0) return true;
    std::string key;
    const KeyExpression& e = tags[size_t(curTag)]->expression();
    e.keyFor(data, key);
    const Collation& coll = hungarianCollation();
    return e.compare(rangeFrom, key, coll) <= 0 && e.compare(rangeTo, key, coll) >= 0;
}

bool Table::Impl::visible(uint32_t r, std::string& tmp) const {
    if (!read(r, tmp)) return false;
    return visibleRecord(tmp.data()) && inRange(tmp.data());
}

// ---- pass flags --------------------------------------------------------------------------
void Table::Impl::forgetPasses() {
    passesKnown = false;
    passes.clear();
    walkReads = 0;
}

void Table::Impl::forgetFlags() {
    forgetPasses();
    liveKnown = false;
    live.clear();
}

void Table::Impl::learnPasses() {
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
    // Without a filter a large file is read in a few parts at once. A filter compares through the
    // shared collator, so it reads in one pass.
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
    if (learnLive) liveKnown = true;
}

// Takes the new bytes of record r into the flags.
void Table::Impl::notePasses(uint32_t r, const char* data) {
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
void Table::Impl::rereadPasses(uint32_t r) {
    if (!passesKnown && !liveKnown) return;
    std::string tmp;
    if (read(r, tmp))
        notePasses(r, tmp.data());
    else
        forgetFlags();
}

// A search key outside the range.
bool Table::Impl::outsideRange(const TagIndex& t, const KeyProbe& k) const {
    const Collation& coll = hungarianCollation();
    return hasRange
           && (t.expression().compare(k, rangeFrom.key, coll) < 0 || t.expression().compare(k, rangeTo.key, coll) > 0);
}

// Next visible record in the current order after (forward) or before `from`; from = 0 starts at
// the edge. Returns 0 when there is none; otherwise `tmp` holds the record's bytes as read.
uint32_t Table::Impl::step(uint32_t from, bool forward) const {
    std::string tmp;
    return step(from, forward, tmp);
}

uint32_t Table::Impl::step(uint32_t from, bool forward, std::string& tmp) const {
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

void Table::Impl::setCurrent(uint32_t r) {
    cur = r;
    if (r == 0 || !read(r, rec)) {
        cur = 0;
        rec.clear();
    }
}

// Makes record r current with the bytes just read for it (r = 0: no current record).
void Table::Impl::setCurrentRead(uint32_t r, std::string& bytes) {
    cur = r;
    if (r == 0)
        rec.clear();
    else
        rec.swap(bytes);
}

// Makes the next visible record after (forward) or before `from` current; returns it (0: none,
// and no record is current then).
uint32_t Table::Impl::moveTo(uint32_t from, bool forward) {
    std::string tmp;
    const uint32_t r = step(from, forward, tmp);
    setCurrentRead(r, tmp);
    return r;
}

void Table::Impl::goFirst() {
    moveTo(0, true);
    bof = true;
    eof = cur == 0;
}

// The walk of Table::walkVisible. The record numbers ahead are taken from the order a run at a
// time and read in runs of consecutive numbers; the next run starts after the last record
// taken, found again in the order as next() finds it.
qint64 Table::Impl::walk(const std::function<void()>& fn) {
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
            if (d->passesKnown ? d->passesAt(*it) : d->read(*it, tmp) && d->visibleRecord(tmp.data())) ++n;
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
            KeyProbe k;
            if (!(*tag)->expression().searchProbe(eq.text, k)) continue;
            std::string tmp;
            for (auto it = (*tag)->lowerBound(k); it != (*tag)->end() && (*tag)->ordersWith(k, *it); ++it)
                if (d->read(*it, tmp) && d->visibleRecord(tmp.data())) ++n;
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

}  // namespace lx::dbase
