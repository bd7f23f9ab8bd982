/*
 * Moves finished pages to a temporary file and brings them back on demand. PageList keeps the
 * first pages in memory and hands later ones to PageFile, which turns a page into one
 * length-prefixed record, appends it at end_ and returns its offset; reading by that offset goes
 * through a small cache. Records hold numbers into tables of names and fonts that live only in the
 * PageFile object, so the file means nothing without it. write() and decode() must go through the
 * fields in the same order and with the same types.
 */
#include "platform/report/pagefile.h"

#include "common/syserror.h"

#include <QDir>
#include <QGlyphRun>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace lx::report {

namespace {

// The file is read only by the process that wrote it: values are written as they lie in memory.
class Out {
public:
    explicit Out(QByteArray& b) : b_(b) {}
    template <class T>
    void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        b_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void put(const QString& s) {
        put(quint32(s.size()));
        b_.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const QRectF& r) {
        put(r.x());
        put(r.y());
        put(r.width());
        put(r.height());
    }
    template <class T>
    void putArray(const QList<T>& list) {
        static_assert(std::is_trivially_copyable_v<T>);
        put(quint32(list.size()));
        b_.append(reinterpret_cast<const char*>(list.constData()), list.size() * qsizetype(sizeof(T)));
    }
    qsizetype size() const { return b_.size(); }

private:
    QByteArray& b_;
};

// Reads what Out wrote; a record that ends too soon leaves ok() false.
class In {
public:
    explicit In(const QByteArray& b) : p_(b.constData()), end_(b.constData() + b.size()) {}
    bool ok() const { return ok_; }
    template <class T>
    T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        // take() has already moved p_ past the value, so the bytes are copied from behind it.
        // After a failure the result is zero, which also turns counts read later into 0.
        if (!take(sizeof v)) return v;
        std::memcpy(&v, p_ - sizeof v, sizeof v);
        return v;
    }
    QString string() {
        const quint32 n = get<quint32>();
        if (!take(qsizetype(n) * qsizetype(sizeof(QChar)))) return {};
        return QString(reinterpret_cast<const QChar*>(p_ - n * sizeof(QChar)), n);
    }
    QRectF rectF() {
        const double x = get<double>(), y = get<double>(), w = get<double>(), h = get<double>();
        return QRectF(x, y, w, h);
    }
    template <class T>
    QList<T> array() {
        const quint32 n = get<quint32>();
        QList<T> out;
        if (!take(qsizetype(n) * qsizetype(sizeof(T)))) return out;
        out.resize(n);
        std::memcpy(static_cast<void*>(out.data()), p_ - n * sizeof(T), n * sizeof(T));
        return out;
    }
    QByteArray bytes() {
        const quint32 n = get<quint32>();
        if (!take(n)) return {};
        return QByteArray(p_ - n, n);
    }

private:
    // Claims the next n bytes or fails for good: once ok_ is false no later call succeeds, so
    // callers may read several fields and check ok() once.
    bool take(qsizetype n) {
        if (!ok_ || n < 0 || end_ - p_ < n) {
            ok_ = false;
            return false;
        }
        p_ += n;
        return true;
    }
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

// Clip and Overflow are values themselves; the Has bits tell which optional blocks follow in the
// record. A clipped item with text and glyphs gets 1 + 4 + 16 = 21.
enum ItemFlag : quint8 {
    Clip = 1,
    Overflow = 2,
    HasText = 4,
    HasLines = 8,
    HasGlyphs = 16,
    HasPicture = 32,
};

enum PictureMode : quint8 { Inline = 0, Reference = 1 };

constexpr int kRecentPictures = 8;

}  // namespace

PageFile::PageFile() {
    // The temp folder is given empty when it does not exist.
    const QString folder = QDir::tempPath();
    file_.setFileTemplate(folder + QStringLiteral("/lumidex_pages_XXXXXX"));
    // With an empty folder the template would point to the root directory, so that case is refused
    // before open().
    if (folder.isEmpty() || !file_.open()) {
        const QString why = folder.isEmpty() ? lx::systemErrorText(ENOENT) : lx::fileErrorText(file_);
        throw std::runtime_error(
            QStringLiteral("Az oldalak ideiglenes fájlja nem hozható létre: %1 !!!").arg(why).toStdString());
    }
    recentPictures_.resize(kRecentPictures);
    cache_.resize(PageList::kCachedPages);
}

void PageFile::writeFailed() {
    throw std::runtime_error(
        QStringLiteral("Az oldalak ideiglenes fájlja nem írható: %1 !!!").arg(lx::fileErrorText(file_)).toStdString());
}

// The number is the index in names_, and the hash finds it again. Entries must not be removed or
// reordered, because records already in the file refer to them by number.
quint32 PageFile::nameId(const QString& name) {
    const auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd()) return *it;
    names_ << name;
    return nameIds_.insert(name, quint32(names_.size() - 1)).value();
}

quint32 PageFile::fontId(const ReportFont& font) {
    const qsizetype i = fonts_.indexOf(font);
    if (i >= 0) return quint32(i);
    fonts_ << font;
    return quint32(fonts_.size() - 1);
}

quint32 PageFile::rawFontId(const QRawFont& font) {
    const auto it = rawFontIds_.constFind(font);
    if (it != rawFontIds_.constEnd()) return *it;
    rawFonts_ << font;
    return rawFontIds_.insert(font, quint32(rawFonts_.size() - 1)).value();
}

qint64 PageFile::recentPicture(const QByteArray& bytes) const {
    for (const Written& w : recentPictures_) {
        // Sizes are compared first, then the data pointers, which are equal for shared copies of
        // one array; only then are the bytes compared.
        if (w.at < 0 || w.bytes.size() != bytes.size()) continue;
        if (w.bytes.constData() == bytes.constData() || w.bytes == bytes) return w.at;
    }
    return -1;
}

qint64 PageFile::write(const Page& page) {
    buffer_.clear();
    Out out(buffer_);
    out.put(quint32(0));  // the record's length, filled in below
    out.put(qint32(page.number));
    out.put(quint32(page.items.size()));
    for (const PageItem& it : page.items) {
        const bool picture = !it.picture.encoded().isEmpty() || !it.picture.part().isNull();
        const quint8 flags = (it.clip ? Clip : 0) | (it.overflow ? Overflow : 0) | (it.text.isEmpty() ? 0 : HasText)
                             | (it.lines.isEmpty() ? 0 : HasLines) | (it.glyphs.isEmpty() ? 0 : HasGlyphs)
                             | (picture ? HasPicture : 0);
        out.put(quint8(it.kind));
        out.put(flags);
        out.put(nameId(it.element));
        out.put(it.rect);
        out.put(fontId(it.font));
        out.put(qint32(it.alignment.toInt()));
        out.put(it.visibleHeight);
        if (flags & HasText) out.put(it.text);
        if (flags & HasLines) {
            out.put(quint32(it.lines.size()));
            for (const QString& line : it.lines) out.put(line);
        }
        if (flags & HasGlyphs) {
            out.put(quint32(it.glyphs.size()));
            for (const QGlyphRun& run : it.glyphs) {
                out.put(rawFontId(run.rawFont()));
                out.put(qint32(run.flags().toInt()));
                out.put(run.boundingRect());
                out.putArray(run.glyphIndexes());
                out.putArray(run.positions());
            }
        }
        if (flags & HasPicture) {
            const QRect part = it.picture.part();
            // Inclusive corners instead of a size, so that a null rectangle (0, 0, -1, -1) comes
            // back as it was.
            out.put(qint32(part.left()));
            out.put(qint32(part.top()));
            out.put(qint32(part.right()));
            out.put(qint32(part.bottom()));
            const QByteArray bytes = it.picture.encoded();
            const qint64 earlier = recentPicture(bytes);
            if (earlier >= 0) {
                out.put(quint8(Reference));
                out.put(earlier);
            } else {
                out.put(quint8(Inline));
                // The place is that of the length written next: with end_ at 5000 and 120 bytes in
                // the buffer it is 5120. Length and bytes have the layout of a record, so readAt()
                // can fetch them too. A later item of the same page may already refer to them, as
                // the whole buffer is written before it is read.
                recentPictures_[nextRecent_] = {bytes, end_ + out.size()};
                // The slots form a ring: the ninth picture written in full replaces the first.
                // References do not renew a slot.
                nextRecent_ = (nextRecent_ + 1) % kRecentPictures;
                out.put(quint32(bytes.size()));
                buffer_.append(bytes);
            }
        }
    }
    const quint32 length = quint32(buffer_.size() - qsizetype(sizeof(quint32)));
    std::memcpy(buffer_.data(), &length, sizeof length);

    const qint64 at = end_;
    // Reading moves the file position, so each write seeks to the end first. end_ grows only after
    // a complete write; after a failure it still marks the end of the last complete record.
    if (!file_.seek(at) || file_.write(buffer_) != buffer_.size()) writeFailed();
    end_ += buffer_.size();
    return at;
}

bool PageFile::readAt(qint64 offset, QByteArray& out) {
    quint32 length = 0;
    if (offset < 0 || offset + qint64(sizeof length) > end_ || !file_.seek(offset)) return false;
    if (file_.read(reinterpret_cast<char*>(&length), sizeof length) != qint64(sizeof length)) return false;
    if (offset + qint64(sizeof length) + length > end_) return false;
    out.resize(length);
    return file_.read(out.data(), length) == qint64(length);
}

// Fills an empty page from a record. On false the page may hold some items already, so the caller
// has to throw its content away.
bool PageFile::decode(const QByteArray& record, Page& page) {
    In in(record);
    page.number = in.get<qint32>();
    const quint32 count = in.get<quint32>();
    for (quint32 i = 0; i < count && in.ok(); ++i) {
        PageItem it;
        it.kind = PageItem::Kind(in.get<quint8>());
        const quint8 flags = in.get<quint8>();
        const quint32 name = in.get<quint32>();
        it.rect = in.rectF();
        const quint32 font = in.get<quint32>();
        it.alignment = Qt::Alignment::fromInt(in.get<qint32>());
        it.visibleHeight = in.get<double>();
        if (name >= quint32(names_.size()) || font >= quint32(fonts_.size())) return false;
        it.element = names_[name];
        it.font = fonts_[font];
        it.clip = flags & Clip;
        it.overflow = flags & Overflow;
        if (flags & HasText) it.text = in.string();
        if (flags & HasLines) {
            const quint32 n = in.get<quint32>();
            for (quint32 k = 0; k < n && in.ok(); ++k) it.lines << in.string();
        }
        if (flags & HasGlyphs) {
            const quint32 n = in.get<quint32>();
            for (quint32 k = 0; k < n && in.ok(); ++k) {
                const quint32 raw = in.get<quint32>();
                if (raw >= quint32(rawFonts_.size())) return false;
                QGlyphRun run;
                run.setRawFont(rawFonts_[raw]);
                run.setFlags(QGlyphRun::GlyphRunFlags::fromInt(in.get<qint32>()));
                run.setBoundingRect(in.rectF());
                run.setGlyphIndexes(in.array<quint32>());
                run.setPositions(in.array<QPointF>());
                it.glyphs << run;
            }
        }
        if (flags & HasPicture) {
            const int left = in.get<qint32>(), top = in.get<qint32>(), right = in.get<qint32>(),
                      bottom = in.get<qint32>();
            const QRect part(QPoint(left, top), QPoint(right, bottom));
            QByteArray bytes;
            if (in.get<quint8>() == Reference) {
                if (!readAt(in.get<qint64>(), bytes)) return false;
            } else {
                bytes = in.bytes();
            }
            it.picture = PagePicture(std::move(bytes), part);
        }
        page.items << std::move(it);
    }
    return in.ok();
}

// Looks for the offset in the cache and otherwise replaces the slot used longest ago. Unused slots
// have used = 0 while clock_ is at least 1 here, so they are taken first. Replacing a slot
// destroys its page and ends the validity of references to it.
const Page& PageFile::read(qint64 offset, int number) {
    ++clock_;
    Cached* slot = &cache_.front();
    for (Cached& c : cache_) {
        if (c.offset == offset && c.page) {
            c.used = clock_;
            return *c.page;
        }
        if (c.used < slot->used) slot = &c;
    }
    slot->offset = offset;
    slot->used = clock_;
    slot->page = std::make_unique<Page>();
    QByteArray record;
    if (!readAt(offset, record) || !decode(record, *slot->page)) {
        // The flag stays set. The empty page remains cached under this offset, so it is returned
        // again without another try until its slot is reused.
        readFailed_ = true;
        *slot->page = Page{};
        slot->page->number = number;
    }
    return *slot->page;
}

// ---- PageList ------------------------------------------------------------------------------------

PageList::PageList() = default;
PageList::~PageList() = default;
// A copy has its own list of offsets but shares the file, if there is one already. Records are
// only added at the end, so what one copy appends leaves the offsets of the other valid.
PageList::PageList(const PageList&) = default;
PageList& PageList::operator=(const PageList&) = default;
PageList::PageList(PageList&&) noexcept = default;
PageList& PageList::operator=(PageList&&) noexcept = default;

const Page& PageList::at(int index) const {
    if (index < 0 || index >= size()) throw std::out_of_range("page index");
    if (index < memory_.size()) return memory_.at(index);
    // With 10 pages in memory, index 12 is offsets_[2]; the number 13 passed along is used only if
    // the page cannot be read.
    return file_->read(offsets_.at(index - memory_.size()), index + 1);
}

void PageList::append(const Page& page) { append(Page(page)); }

void PageList::append(Page&& page) {
    // Once the file exists nothing more goes to memory, so the pages in memory come before those
    // in the file, as at() assumes.
    if (!file_ && memory_.size() < kept_) {
        memory_.append(std::move(page));
        return;
    }
    if (!file_) file_ = std::make_shared<PageFile>();
    offsets_.append(file_->write(page));
}

QString PageList::fileName() const { return file_ ? file_->fileName() : QString(); }

bool PageList::readFailed() const { return file_ && file_->readFailed(); }

}  // namespace lx::report
