#include "platform/dbase/tableimpl.h"

#include "common/cp1250.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace lx::dbase {

namespace {

// The key expression of a tag named after a field of the table (that field); empty otherwise.
QString fieldTagExpression(const QString& tagName, const QList<FieldDef>& fields) {
    for (const FieldDef& f : fields)
        if (f.name.compare(tagName, Qt::CaseInsensitive) == 0) return f.name.toUpper();
    return {};
}

}  // namespace

// ---- tags and the production index file -----------------------------------------------------

// Builds the tags from the records, all of them or those not marked in `skip`.
void Table::Impl::buildTags(const std::vector<bool>& skip) {
    forgetFlags();
    const uint32_t count = file.recordCount();
    std::vector<size_t> todo;
    for (size_t i = 0; i < tags.size(); ++i)
        if (i >= skip.size() || !skip[i]) todo.push_back(i);
    // Each thread sorts with a collator of its own.
    fanOut(todo.size(), count > kParallelRecords,
           [&](size_t k) { tags[todo[k]]->build(file, count, hungarianCollation()); });
}

int Table::Impl::tagIndexOf(const QString& n) const {
    const QString u = n.trimmed().toUpper();
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i]->name() == u) return int(i);
    return -1;
}

// Adds a tag to those asked for; an expression given for a name already there replaces its own.
void Table::Impl::askTag(const TagDef& t) {
    const QString u = t.name.trimmed().toUpper();
    auto it = std::find_if(askedTags.begin(), askedTags.end(), [&](const TagDef& a) { return a.name == u; });
    if (it == askedTags.end())
        askedTags.push_back(TagDef{u, t.expression.trimmed()});
    else if (!t.expression.trimmed().isEmpty())
        it->expression = t.expression.trimmed();
}

QString Table::Impl::askedExpression(const QString& upperName) const {
    for (const TagDef& a : askedTags)
        if (a.name == upperName) return a.expression;
    return {};
}

int Table::Impl::ensureTag(const QString& n, const QString& expression) {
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

// Opens the index file and parses its header; false when it is not a sound multiple-index file.
bool Table::Impl::readIndexHeader(const QString& path, IndexFile& f) {
    f.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return false;
    f.size = uint64_t(st.st_size);
    f.modified = mdxModifiedOf(f.fd);
    std::vector<unsigned char> head(size_t(std::min<uint64_t>(f.size, kMdxHeadBytes)));
    return preadAll(f.fd, head.data(), head.size(), 0) && parseMdx(head.data(), head.size(), f.info);
}

// Whether nothing in the index file's bytes was changed since it was written: its checksum
// holds (a file without one, another program's, is taken as its structure shows it).
bool Table::Impl::indexFileSound(IndexFile& f) {
    if (!f.sound) {
        const MdxInfo& info = f.info;
        MdxChecksum sums(f.size);
        MdxReader reader(f.fd, f.size, sums);
        uint64_t sum = 0;
        f.sound =
            !info.hasChecksum || (uint64_t(info.pages) * 512 == f.size && reader.checksum(sum) && sum == info.checksum);
    }
    return *f.sound;
}

// The stamps of the table as it is now, its file included; under the write lock.
MdxStamp Table::Impl::stampNow() const {
    MdxStamp now{file.info().changeStamp, file.info().editStamp, file.recordCount(), {}};
    if (!mdxTableFileOf(file.fd(), now.file)) file.ioFail(QStringLiteral("olvasási hiba"));
    return now;
}

// Takes the tags from the index file's bytes where the file is current: written here for the
// table file as it is now (stamps, record count, the file itself and its times, collation,
// checksum) and holding the tag with the same key and every record once. The records are not
// read. Returns which tags were taken; the layout is kept when all of them were and the file
// holds no others.
std::vector<bool> Table::Impl::loadTags(IndexFile& f) {
    const MdxInfo& info = f.info;
    std::vector<bool> loaded(tags.size(), false);
    const uint32_t count = file.recordCount();
    if (!mdxCurrent(info, f.size, f.modified, stampNow(), hungarianCollation().version())) return loaded;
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
    const size_t threads = count > kParallelRecords ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) : 1;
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
        MdxReader reader(f.fd, f.size, sums);
        for (size_t l = run.first; l < run.end && !failed[run.tag]; ++l) {
            MdxLeaf leaf;
            if (!readMdxLeaf(reader, info, *from[run.tag], layouts[run.tag].leafPages[l], leaf)) {
                failed[run.tag] = true;
                return;
            }
            layouts[run.tag].leafCounts[l] = leaf.count;
            for (uint32_t i = 0; i < leaf.count; ++i) {
                if (!t.load(run.part, leaf.key(i), leaf.rec(i))) {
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
    f.sound = reader.checksum(sum) && sum == info.checksum;
    if (!*f.sound) {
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
MdxTagSource Table::Impl::sourceOf(const TagIndex& t) {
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

// The keys of every tag, as writing the index file takes them.
std::vector<MdxTagSource> Table::Impl::tagSources() const {
    const uint32_t count = file.recordCount();
    std::vector<MdxTagSource> sources;
    for (const auto& t : tags) {
        if (t->size() != count)
            fail(QStringLiteral("az index nem egyezik a táblával: %1").arg(t->name()), DbCode::Corrupt);
        sources.push_back(sourceOf(*t));
    }
    return sources;
}

// Writes the index file whole from the tags, brought up to date first.
void Table::Impl::writeIndexFile() {
    if (tags.empty()) return;
    WriteLock lock(file);
    syncFile(true);
    std::vector<MdxTagSource> sources = tagSources();
    const QString path = indexFilePath(file.path());
    const bool hadFile = QFileInfo::exists(path);
    file.setProductionIndexFlag(true);  // the table file's last write before its stamps are taken
    if (followOwnWrites()) sources = tagSources();
    const MdxStamp stamp = stampNow();
    markFollowed(&stamp.file);  // that write is this opener's own
    mdxLayout = MdxLayout{};
    MdxLayout written;
    try {
        writeFileReplacing(name(), path, [&](int fd) {
            written = writeMdx(fd, file.tableName(), sources, stamp, hungarianCollation().version());
            settleMdx(fd, stamp);
        });
    } catch (const DbError&) {
        if (!hadFile) {
            try {
                file.setProductionIndexFlag(false);  // the header must not promise a missing file
            } catch (const DbError&) {}
        }
        throw;
    }
    mdxLayout = std::move(written);
    for (auto& t : tags) t->markBase();
    tagAdded = false;
    mdxDirty = false;
}

// Adds the keys of the records appended since the index file was written or read to it in
// place; false when the file cannot be brought up to date that way (a key changed, a tag came,
// the file is not the one read or written here).
bool Table::Impl::appendToIndexFile() {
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
        file.setProductionIndexFlag(true);  // the table file's last write before its stamps are taken
        // Tags built again after another program's write are written whole instead.
        if (!followOwnWrites()) {
            const MdxStamp stamp = stampNow();
            markFollowed(&stamp.file);  // that write is this opener's own
            done = appendToMdx(fd, name(), mdxLayout, sources, stamp);
            if (done) settleMdx(fd, stamp);
        }
    } catch (...) {
        ::close(fd);
        mdxLayout.known = false;  // half written: its stamps tell that it is stale
        throw;
    }
    ::close(fd);
    if (!done) return false;
    for (auto& t : tags) t->markBase();
    mdxDirty = false;
    return true;
}

// Brings the index file up to date after changes made here: in place when that can be done,
// else whole.
void Table::Impl::updateIndexFile() {
    if (tags.empty()) return;
    WriteLock lock(file);
    syncFile(true);
    if (!appendToIndexFile()) writeIndexFile();
}

// ---- open / close ---------------------------------------------------------------------------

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
        if (d->fieldsCheck)
            if (const QString refused = d->fieldsCheck(d->file.fields()); !refused.isEmpty())
                d->fail(refused, DbCode::Corrupt);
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
        // the table's header under the read lock, so that both show the same moment; a table that
        // takes no writes is read the same way.
        Impl::IndexFile indexFile;
        const MdxInfo& mdx = indexFile.info;
        bool haveMdx = false;
        const QString mdxPath = resolveTableFiles(d->file.path()).mdx;
        std::optional<ReadLock> lock;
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
        // The tags asked for, and those the index file (`named`) names. A tag asked for with an
        // expression keeps it, and a tag named after a field orders by that field; the file's
        // expression serves only for the other names. True when the file gave a name or expression.
        auto makeTags = [&](const MdxInfo* named) {
            d->tags.clear();
            bool fromFile = false;
            for (const TagDef& s : d->askedTags) {
                QString expr = s.expression;
                if (expr.isEmpty()) expr = fieldTagExpression(s.name, d->file.fields());
                if (expr.isEmpty() && named) {
                    for (const MdxTagInfo& m : named->tags)
                        if (m.name == s.name && parsesHere(m.expression)) expr = m.expression;
                    if (!expr.isEmpty()) fromFile = true;
                }
                if (expr.isEmpty()) d->fail(QStringLiteral("ismeretlen index: %1").arg(s.name), DbCode::NoSuchTag);
                d->tags.push_back(
                    std::make_unique<TagIndex>(s.name, KeyExpression::parse(d->name(), expr, d->file.layout())));
            }
            if (named) {
                for (const MdxTagInfo& m : named->tags) {
                    if (d->tagIndexOf(m.name) >= 0) continue;
                    QString expr = fieldTagExpression(m.name, d->file.fields());
                    if (expr.isEmpty()) expr = m.expression;
                    if (!parsesHere(expr)) continue;
                    d->tags.push_back(std::make_unique<TagIndex>(
                        m.name.toUpper(), KeyExpression::parse(d->name(), expr, d->file.layout())));
                    fromFile = true;
                }
            }
            return fromFile;
        };
        const bool named = makeTags(haveMdx ? &mdx : nullptr);
        d->mdxLayout = MdxLayout{};
        std::vector<bool> loaded = haveMdx ? d->loadTags(indexFile) : std::vector<bool>();
        // Nothing of a damaged file is used, not even its names: the tags are made again without it.
        if (named && !Impl::indexFileSound(indexFile)) {
            makeTags(nullptr);
            loaded.clear();
        }
        // A table that takes no writes may have the index file built for it kept in the cache.
        if (!d->mdxLayout.known && !d->file.readOnlyReason().isEmpty()) {
            if (!lock) {
                lock.emplace(d->file);
                d->file.refreshHeader();
            }
            loaded = d->loadCachedTags(std::move(loaded));
        }
        lock.reset();
        const bool current = d->mdxLayout.known;
        if (!current) d->buildTags(loaded);
        d->markFollowed();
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
        d->markFollowed();  // the table file as the open leaves it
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

void Table::setFieldsCheck(FieldsCheck check) { d->fieldsCheck = std::move(check); }

void Table::close() {
    if (d->file.isOpen() && d->mdxDirty) d->quietly([&] { d->updateIndexFile(); });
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
    // Under the write lock the other openers' writes wait, and another program's write while the
    // records are read is seen before the index file is written (followOwnWrites).
    WriteLock lock(d->file);
    d->syncFile(true);
    d->file.refreshHeader();
    d->buildTags();
    d->writeIndexFile();
}

const TagIndex& Table::Impl::searchTag() {
    requireOpen();
    requireBrowse();
    if (curTag < 0) fail(QStringLiteral("nincs kiválasztott index a kereséshez"), DbCode::NoSuchTag);
    syncFile();
    return *tags[size_t(curTag)];
}

bool Table::findKey(const QString& key) {
    const TagIndex& t = d->searchTag();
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
    const TagIndex& t = d->searchTag();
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

}  // namespace lx::dbase
