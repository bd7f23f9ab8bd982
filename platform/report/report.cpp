/*
 * Builds a report by walking its tables once and placing the elements of its bands on pages, then
 * hands the pages to the preview, a printer or a PDF file. prepare() opens a page, places the
 * detail band and its sub-details for each record, and closes the page whenever a band no longer
 * fits. A BuildContext carries the document, the page under construction and the vertical position
 * through all these steps. Elements turn themselves into page items and know nothing of page
 * breaks. Printing and PDF export use the result of the last prepare(), so that has to run first.
 */
#include "platform/report/report.h"

#include "common/syserror.h"
#include "common/ui/modal.h"
#include "platform/report/preview.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "common/hufmt.h"

namespace {
// Qt's page writers allocate and free a few hundred KB per page; glibc gives that memory back to the
// system each time and asks for it again on the next page, which makes a long document several
// times slower to write. While pages are written, such blocks come from the heap and freed memory
// stays with the process; afterwards glibc's starting thresholds come back and what is left over is
// returned at once.
class KeepFreedMemoryWhileWriting {
public:
    // Blocks below 32 MB now come from the heap, and up to 256 MB of free memory at its top is
    // kept. The settings hold for the whole process, not just this thread; without glibc the class
    // does nothing.
    KeepFreedMemoryWhileWriting() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    }
    // mallopt() cannot report former values, so fixed ones are set. An object living inside
    // another's lifetime would therefore end the setting for both.
    ~KeepFreedMemoryWhileWriting() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024);
        malloc_trim(0);
#endif
    }
    KeepFreedMemoryWhileWriting(const KeepFreedMemoryWhileWriting&) = delete;
    KeepFreedMemoryWhileWriting& operator=(const KeepFreedMemoryWhileWriting&) = delete;
};
}  // namespace

namespace lx::report {

namespace {

// Whether the table shows a record whose fields can be read.
bool hasRecord(lx::Table* t) { return t && t->active() && !t->isEmpty(); }

// Gives an empty string when there is no record to read, which is what lets a sub-detail without
// records print blank.
QString fieldText(lx::Table* t, const QString& field) {
    if (!hasRecord(t)) return {};
    return t->fieldByName(field).asString();
}

// Keeps a table's bound controls quiet while the walk moves its cursor; they re-read afterwards.
class ControlsOff {
public:
    explicit ControlsOff(lx::Table* t) : t_(t) {
        if (t_) t_->disableControls();
    }
    ~ControlsOff() {
        if (t_) t_->enableControls();
    }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    // Becomes null if the table is destroyed during the walk, so the destructor does not touch it.
    QPointer<lx::Table> t_;
};

// Sizes less than half a millimetre from A4 on both sides become the standard A4, which printers
// know by name: 210.3 by 296.8 does, 211 by 297 stays a custom size. ExactMatch keeps Qt from
// choosing a similar standard size for the others.
QPageSize pageSizeOf(const QSizeF& mm) {
    const QPageSize a4(QPageSize::A4);
    const QSizeF a4mm = a4.size(QPageSize::Millimeter);
    if (qAbs(a4mm.width() - mm.width()) < 0.5 && qAbs(a4mm.height() - mm.height()) < 0.5) return a4;
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

// ---- elements ------------------------------------------------------------------------------------

Element::Element(QString name, const QRectF& rectMm) : name_(std::move(name)), rect_(rectMm) {}
Element::~Element() = default;

// The element's rectangle is relative to its band and origin is the band's corner on the paper: an
// element at (10, 2) in a band at (15, 40) lands at (25, 42).
PageItem Element::textItem(const QPointF& origin, const QString& text, bool clip) const {
    PageItem it;
    it.kind = PageItem::Kind::Text;
    it.element = name_;
    it.rect = rect_.translated(origin);
    it.text = text;
    it.font = font_;
    it.alignment = alignment_;
    it.clip = clip;
    return it;
}

Label::Label(QString name, const QRectF& rectMm, QString caption)
    : Element(std::move(name), rectMm), caption_(std::move(caption)) {}

void Label::place(BuildContext& ctx, const QPointF& origin) const {
    // A caption is never cut: it runs on past its box as far as it is long.
    ctx.page->items << textItem(origin, caption_, false);
}

FieldText::FieldText(QString name, const QRectF& rectMm, lx::Table* table, QString field)
    : Element(std::move(name), rectMm), table_(table), field_(std::move(field)) {}

void FieldText::place(BuildContext& ctx, const QPointF& origin) const {
    QString text = fieldText(table_, field_);
    // The pair goes first, otherwise one Windows line break would turn into two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    ctx.page->items << textItem(origin, text, true);
}

SysData::SysData(QString name, const QRectF& rectMm, SysDataKind kind)
    : Element(std::move(name), rectMm), kind_(kind) {}

// The time is read once in prepare(), so every page shows the same one even if the walk takes
// minutes.
void SysData::place(BuildContext& ctx, const QPointF& origin) const {
    const QString text =
        kind_ == SysDataKind::PageNumber ? QString::number(ctx.page->number) : lx::huDateTime(ctx.printed);
    ctx.page->items << textItem(origin, text, false);
}

Memo::Memo(QString name, const QRectF& rectMm) : Element(std::move(name), rectMm) {}
Memo::Memo(QString name, const QRectF& rectMm, lx::Table* table, QString field)
    : Element(std::move(name), rectMm), table_(table), field_(std::move(field)) {}

// The step of Memo::place() in which RichText differs; layout and clipping are shared.
void Memo::fill(QTextDocument& doc, const QString& text) const { doc.setPlainText(text); }

void Memo::place(BuildContext& ctx, const QPointF& origin) const {
    QString text = field_.isEmpty() ? lines_.join(QLatin1Char('\n')) : fieldText(table_, field_);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Stored lines each end in a line break; the empty line after the last one prints nothing.
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);

    QTextDocument doc;
    // From here on all layout positions are pixels of the reference device, at k = 23.62 per
    // millimetre. Device, margin, font and wrapping are set before the text goes in, so the layout
    // is built with them.
    doc.documentLayout()->setPaintDevice(referenceDevice());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font().toQFont());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setAlignment(alignment() & Qt::AlignHorizontal_Mask);
    doc.setDefaultTextOption(opt);
    fill(doc, text);
    const double k = kReferenceDpi / 25.4;
    doc.setTextWidth(rect().width() * k);
    doc.documentLayout()->documentSize();  // lays the whole text out

    // The lines that end above the box's lower edge are printed; the rest is not. The page keeps
    // only the visible lines' glyphs, placed from the box's top-left corner.
    const double limit = rect().height() * k + 0.5;
    double visible = 0;
    bool overflow = false;
    QStringList lines;
    QList<QGlyphRun> glyphs;
    for (QTextBlock b = doc.begin(); b.isValid() && !overflow; b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l) continue;
        const QPointF at = l->position();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            // A line's y counts from its block and the block's from the document, so both are
            // added. A 10 mm box has a limit of 236.72 with its half pixel of tolerance: a line
            // ending at 236.5 is printed, one ending at 237 sets overflow and ends both loops.
            const double bottom = at.y() + line.y() + line.height();
            if (bottom > limit) {
                overflow = true;
                break;
            }
            visible = bottom;
            QString s = b.text().mid(line.textStart(), line.textLength());
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            lines << s;
            // Glyph positions count from the block as well; without the shift all paragraphs would
            // be drawn on top of each other.
            for (QGlyphRun run : line.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF& p : positions) p += at;
                run.setPositions(positions);
                glyphs << run;
            }
        }
    }
    // A document of one empty block has one empty line: no text at all.
    if (doc.isEmpty()) lines.clear();

    PageItem it;
    it.kind = PageItem::Kind::TextBox;
    it.element = name();
    it.rect = rect().translated(origin);
    it.font = font();
    it.alignment = alignment();
    it.lines = lines;
    it.overflow = overflow;
    it.glyphs = std::move(glyphs);
    it.visibleHeight = visible / k;
    ctx.page->items << it;
}

// Set HTML wins over any text, including that of a field.
void RichText::fill(QTextDocument& doc, const QString& text) const {
    if (html_.isEmpty())
        doc.setPlainText(text);
    else
        doc.setHtml(html_);
}

Picture::Picture(QString name, const QRectF& rectMm, bool centered)
    : Element(std::move(name), rectMm), centered_(centered) {}
Picture::Picture(QString name, const QRectF& rectMm, lx::Table* table, QString field, bool centered)
    : Element(std::move(name), rectMm), table_(table), field_(std::move(field)), centered_(centered) {}

// The element holds either a file's bytes or an image, and the bytes take precedence. They are
// decoded anew on each call and give a null image if that fails.
QImage Picture::picture() const {
    if (encoded_.isEmpty()) return picture_;
    QImage img;
    img.loadFromData(encoded_);
    return img;
}

void Picture::setPicture(const QImage& img) {
    // The bytes have to go, or they would still be used instead of the new image.
    picture_ = img;
    encoded_.clear();
}

// The old picture is gone even when the new one cannot be read. True means only that the file had
// content; bytes that do not decode place nothing later.
bool Picture::setPictureFile(const QString& path) {
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    encoded_ = file.readAll();
    encoded_.squeeze();  // each page may keep these bytes: no spare room
    return !encoded_.isEmpty();
}

void Picture::clear() {
    picture_ = QImage();
    encoded_.clear();
}

// The picture comes from the element itself or, when a field is named, from the table's current
// record. Bytes are remembered only for a file that decoded, and a missing or unreadable picture
// leaves no item on the page.
void Picture::place(BuildContext& ctx, const QPointF& origin) const {
    QImage img;
    QByteArray bytes;
    if (field_.isEmpty()) {
        if (encoded_.isEmpty())
            img = picture_;
        else if (img.loadFromData(encoded_))
            bytes = encoded_;
    } else if (hasRecord(table_)) {
        const QByteArray stored = table_->fieldByName(field_).asPicture();
        if (!stored.isEmpty()) img.loadFromData(stored, "BMP");
    }
    if (img.isNull()) return;

    // Unscaled: one picture pixel is 1/96 inch; what lies outside the box is cut off.
    const int boxW = mmToPixels(rect().width()), boxH = mmToPixels(rect().height());
    const int w = img.width(), h = img.height();
    int srcX = 0, srcY = 0, offX = 0, offY = 0;
    const int cutW = std::min(w, boxW), cutH = std::min(h, boxH);
    // A 40 mm box is 151 pixels wide. A picture of 200 loses 24 on the left and prints 151; one of
    // 100 is moved in by 25. Uncentred pictures keep their top-left corner.
    if (centered_) {
        if (w > boxW)
            srcX = (w - boxW) / 2;
        else
            offX = (boxW - w) / 2;
        if (h > boxH)
            srcY = (h - boxH) / 2;
        else
            offY = (boxH - h) / 2;
    }
    const QRect part(srcX, srcY, cutW, cutH);
    PageItem it;
    it.kind = PageItem::Kind::Picture;
    it.element = name();
    // A file's own compressed bytes are kept unless they are bigger than the printed part would be
    // uncompressed (a bitmap, or a large picture of which little is printed).
    if (!bytes.isEmpty() && bytes.size() <= qint64(cutW) * cutH * 3) {
        // For a printed part of 151 by 100 pixels the limit is 45,300 bytes. The pages share the
        // one byte array instead of copying it.
        it.picture = PagePicture(bytes, part);
    } else if (field_.isEmpty() && bytes.isEmpty()) {
        // An image set directly is compressed once and reused, such as a logo in a page header.
        // The key changes when the image does, and the part when the box does. Pictures just
        // decoded from a file or field take the branch below, since they get a new key each time
        // and would never match.
        if (packed_.isNull() || packedKey_ != img.cacheKey() || packedPart_ != part) {
            packed_ = PagePicture::fromImage(img, part);
            packedKey_ = img.cacheKey();
            packedPart_ = part;
        }
        it.picture = packed_;
    } else {
        it.picture = PagePicture::fromImage(img, part);
    }
    // Also reached when the box rounds to zero pixels in a direction.
    if (it.picture.isNull()) return;
    // The place is as big as the printed pixels, not as the box, so the picture is not stretched.
    it.rect = QRectF(origin.x() + rect().x() + pixelsToMm(offX), origin.y() + rect().y() + pixelsToMm(offY),
                     pixelsToMm(cutW), pixelsToMm(cutH));
    ctx.page->items << it;
}

// ---- bands ---------------------------------------------------------------------------------------

Band::Band(Report* report, BandType type, double heightMm, lx::Table* dataSet)
    : report_(report), type_(type), height_(heightMm), dataSet_(dataSet) {}
Band::~Band() = default;

// The band owns the element. The returned pointer stays valid while the band lives, as growing the
// list moves only the owning pointers.
template <class T>
T* Band::adopt(std::unique_ptr<T> e) {
    T* raw = e.get();
    elements_.push_back(std::move(e));
    return raw;
}

Label* Band::addLabel(const QString& name, const QRectF& r, const QString& caption, const ReportFont& font,
                      Qt::Alignment align) {
    auto e = std::make_unique<Label>(name, r, caption);
    e->setFont(font);
    e->setAlignment(align);
    return adopt(std::move(e));
}

FieldText* Band::addField(const QString& name, const QRectF& r, lx::Table* table, const QString& field,
                          const ReportFont& font, Qt::Alignment align) {
    auto e = std::make_unique<FieldText>(name, r, table, field);
    e->setFont(font);
    e->setAlignment(align);
    return adopt(std::move(e));
}

SysData* Band::addSysData(const QString& name, const QRectF& r, SysDataKind kind, const ReportFont& font,
                          Qt::Alignment align) {
    auto e = std::make_unique<SysData>(name, r, kind);
    e->setFont(font);
    e->setAlignment(align);
    return adopt(std::move(e));
}

Memo* Band::addMemo(const QString& name, const QRectF& r, const ReportFont& font) {
    auto e = std::make_unique<Memo>(name, r);
    e->setFont(font);
    return adopt(std::move(e));
}

RichText* Band::addRichText(const QString& name, const QRectF& r, const ReportFont& font) {
    auto e = std::make_unique<RichText>(name, r);
    e->setFont(font);
    return adopt(std::move(e));
}

RichText* Band::addRichText(const QString& name, const QRectF& r, lx::Table* table, const QString& field,
                            const ReportFont& font) {
    auto e = std::make_unique<RichText>(name, r, table, field);
    e->setFont(font);
    return adopt(std::move(e));
}

Picture* Band::addPicture(const QString& name, const QRectF& r, bool centered) {
    return adopt(std::make_unique<Picture>(name, r, centered));
}

Picture* Band::addPicture(const QString& name, const QRectF& r, lx::Table* table, const QString& field, bool centered) {
    return adopt(std::make_unique<Picture>(name, r, table, field, centered));
}

// With duplicate names the one added first is found.
Element* Band::element(const QString& name) const {
    for (const auto& e : elements_)
        if (e->name() == name) return e.get();
    return nullptr;
}

// ---- the report ----------------------------------------------------------------------------------

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

void Report::setPaper(const QSizeF& sizeMm, const QMarginsF& marginsMm) {
    paper_ = sizeMm;
    margins_ = marginsMm;
}

// A second page header takes the place of the first, which stays owned and can be found by name
// but is no longer printed. The same goes for the footer and the detail; further bands are chained
// with addChild().
Band* Report::addPageHeader(double h) {
    bands_.push_back(std::make_unique<Band>(this, BandType::PageHeader, h));
    return header_ = bands_.back().get();
}

Band* Report::addPageFooter(double h) {
    bands_.push_back(std::make_unique<Band>(this, BandType::PageFooter, h));
    return footer_ = bands_.back().get();
}

Band* Report::addDetail(double h) {
    bands_.push_back(std::make_unique<Band>(this, BandType::Detail, h));
    return detail_ = bands_.back().get();
}

// Sub-details add up instead, and print in the order they were added.
Band* Report::addSubDetail(double h, lx::Table* table) {
    bands_.push_back(std::make_unique<Band>(this, BandType::SubDetail, h, table));
    subDetails_ << bands_.back().get();
    return bands_.back().get();
}

// A child has no table of its own: it prints after its parent each time that prints, so under a
// sub-detail once per record. In the page body it is fitted separately and may land on the next
// page.
Band* Report::addChild(Band* parent, double h) {
    bands_.push_back(std::make_unique<Band>(this, BandType::Child, h));
    Band* child = bands_.back().get();
    // A child added to a band that already has one follows the last child of the chain.
    while (parent->child_) parent = parent->child_;
    parent->child_ = child;
    return child;
}

Element* Report::element(const QString& name) const {
    for (const auto& b : bands_)
        if (Element* e = b->element(name)) return e;
    return nullptr;
}

// Null also when the name belongs to an element of another type.
Label* Report::label(const QString& name) const { return dynamic_cast<Label*>(element(name)); }

void Report::emitBand(BuildContext& ctx, Band* band, double y) {
    const QPointF origin(margins_.left(), y);
    for (const auto& e : band->elements_) e->place(ctx, origin);
}

// The previous page must already be in the document, as the number is the count of finished pages
// plus one.
void Report::startPage(BuildContext& ctx) {
    *ctx.page = Page{};
    ctx.page->number = ctx.doc->pageCount() + 1;
    ctx.y = margins_.top();
    for (Band* b = header_; b; b = b->child_) {
        if (b->beforePrint_) b->beforePrint_(*b);
        emitBand(ctx, b, ctx.y);
        ctx.y += b->height_;
    }
    ctx.bodyTop = ctx.y;
    double footer = 0;
    // The footer's room is reserved before the body is filled: on 297 mm paper with a bottom
    // margin of 10 and a footer of 15 the body ends at 272. The footer's own handlers run only in
    // finishPage().
    for (Band* b = footer_; b; b = b->child_) footer += b->height_;
    ctx.bodyBottom = paper_.height() - margins_.bottom() - footer;
}

// The footer sits at the fixed bodyBottom, however little of the page is filled.
void Report::finishPage(BuildContext& ctx) {
    double y = ctx.bodyBottom;
    for (Band* b = footer_; b; b = b->child_) {
        if (b->beforePrint_) b->beforePrint_(*b);
        emitBand(ctx, b, y);
        y += b->height_;
    }
    // The page is moved away, so startPage() has to run before anything more is placed. An
    // exception from append(), when the temporary file cannot be written, ends prepare().
    ctx.doc->pages.append(std::move(*ctx.page));
}

void Report::placeBand(BuildContext& ctx, Band* band) {
    // Runs before the fit is tested, and once per placing even if the band moves to a new page.
    if (band->beforePrint_) band->beforePrint_(*band);
    // A band that does not fit goes whole onto a new page; one taller than a whole page body is
    // printed on a fresh page all the same, so the walk always moves on.
    constexpr double eps = 1e-6;
    const bool full = ctx.y + band->height_ > ctx.bodyBottom + eps || band->forceNewPage_;
    // A page whose body is still empty is not ended, so a forced new page leaves no blank one.
    // With a body from 40 to 272, a 10 mm band at 265 would end at 275 and starts the next page at
    // 40. The tables already stand on this band's record while the old footer and the new header
    // are printed.
    if (full && ctx.y > ctx.bodyTop + eps) {
        finishPage(ctx);
        startPage(ctx);
    }
    emitBand(ctx, band, ctx.y);
    ctx.y += band->height_;
    if (band->child_) placeBand(ctx, band->child_);
}

// Each sub-detail table is looked at only after the detail band is placed, so a handler of that
// band can still prepare it. The table is walked from its first record for every detail record and
// left at its end; handlers must not move its cursor meanwhile.
void Report::printRecord(BuildContext& ctx) {
    placeBand(ctx, detail_);
    for (Band* sub : subDetails_) {
        lx::Table* t = sub->dataSet();
        if (hasRecord(t)) {
            t->first();
            while (!t->eof()) {
                placeBand(ctx, sub);
                t->next();
            }
        } else {
            placeBand(ctx, sub);  // once, blank
        }
    }
}

// Works on a local document and replaces document_ only at the end, so an exception leaves the
// last prepared one in place. Without a table the detail prints once; with a closed or empty one
// it does not print, yet a page with header and footer still results.
const Document& Report::prepare() {
    Document doc;
    doc.paperSize = paper_;
    doc.title = reportTitle_;
    doc.pages.setKeptPages(pagesKept_);
    Page page;  // the page being built; finished pages go to the document
    BuildContext ctx;
    ctx.doc = &doc;
    ctx.page = &page;
    ctx.printed = QDateTime::currentDateTime();

    std::vector<std::unique_ptr<ControlsOff>> quiet;
    if (dataSet_ && dataSet_->active()) quiet.push_back(std::make_unique<ControlsOff>(dataSet_));
    for (Band* sub : subDetails_)
        if (sub->dataSet() && sub->dataSet()->active()) quiet.push_back(std::make_unique<ControlsOff>(sub->dataSet()));

    startPage(ctx);
    if (detail_) {
        if (!dataSet_) {
            printRecord(ctx);
        } else if (dataSet_->active()) {
            dataSet_->first();
            while (!dataSet_->eof()) {
                printRecord(ctx);
                dataSet_->next();
            }
        }
    }
    finishPage(ctx);
    // The bound controls come back here, with the walked tables at their end, not at their former
    // record. If an exception cuts the walk short, the vector's destructor does the same.
    quiet.clear();
    document_ = std::move(doc);
    return document_;
}

void Report::preview(QWidget* parent) {
    prepare();
    ReportPreview dlg(document_, parent);
    lx::ModalRunner::exec(&dlg);
}

// False for a null printer, and for a report not yet prepared, since its document has no pages.
bool Report::print(QPrinter* printer) const { return printer && printDocument(document_, *printer); }

bool Report::exportPdf(const QString& path, QString* error) const { return writePdf(document_, path, error); }

bool writePdf(const Document& doc, const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (doc.isEmpty()) return fail(QStringLiteral("Nincs elkészített oldal."));
    // Writes beside the target and replaces it only in commit(), so a failed export leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(lx::fileErrorText(file));
    {
        QPdfWriter writer(&file);
        constexpr int dpi = 600;
        writer.setResolution(dpi);
        // Zero margins put the painter's origin at the paper's corner, where renderPage() expects
        // it.
        writer.setPageLayout(QPageLayout(pageSizeOf(doc.paperSize), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setTitle(doc.title);
        const KeepFreedMemoryWhileWriting keep;
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("A PDF fájl nem írható."));
        }
        for (int i = 0; i < doc.pageCount(); ++i) {
            // begin() has already opened the first page; another call for it would put a blank
            // sheet in front.
            if (i > 0) writer.newPage();
            doc.renderPage(painter, i, dpi, dpi);
        }
        painter.end();
    }
    // A page that cannot be read back is drawn empty without an error, so the flag is checked once
    // all are drawn, before the file is kept.
    if (doc.pages.readFailed()) {
        file.cancelWriting();
        return fail(QStringLiteral("Az oldalak ideiglenes fájlja nem olvasható."));
    }
    if (!file.commit()) return fail(lx::fileErrorText(file));
    return true;
}

void setUpPrinter(QPrinter& printer, const Document& doc) {
    printer.setPageSize(pageSizeOf(doc.paperSize));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Full-page mode measures from the paper's corner instead of the printable area.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(doc.title);
}

bool printDocument(const Document& doc, QPrinter& printer) {
    if (doc.isEmpty()) return false;
    int from = 1, to = doc.pageCount();
    // Of 12 pages, a range of 5 to 20 prints 5 to 12, and 15 to 20 prints nothing and returns
    // false. An end of 0 means the last page. Any other kind of range prints the whole document.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = printer.toPage() > 0 ? std::min(to, printer.toPage()) : to;
    }
    if (from > to) return false;
    const KeepFreedMemoryWhileWriting keep;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        doc.renderPage(painter, i - 1, dpi, dpi);
    }
    // The pages are already with the printer by now; false then tells that the job could not be
    // finished or that a page went out empty.
    return painter.end() && !doc.pages.readFailed();
}

}  // namespace lx::report
