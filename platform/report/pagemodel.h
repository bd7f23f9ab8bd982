#pragma once
// The page model of a prepared report: every page as a list of placed items (texts, word-wrapped
// text boxes, pictures) in millimetres from the paper's top-left corner. A report is walked once
// into this model; the preview, the printer and PDF files only replay it, so nothing here reads a
// table. Pages stay small however long the report is: a text box keeps only the glyphs of its
// visible lines, a picture its compressed bytes, decoded only while its page is drawn. A long
// document keeps its first pages in memory and the rest in a temporary file (PageList).

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>

class QPainter;
class QPaintDevice;

namespace lx::report {

// A report font: family and size in points, with its styles. "Arial" is drawn with a metric-
// compatible face where Arial itself is missing.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static ReportFont arial(double pt, bool bold = false, bool italic = false, bool underline = false) {
        return {QStringLiteral("Arial"), pt, bold, italic, underline};
    }
    QFont toQFont() const;
    bool operator==(const ReportFont&) const = default;
};

// The device on which text is measured and text boxes are laid out while pages are built, so that
// the lines of a box are the same on every device the pages are replayed on.
QPaintDevice* referenceDevice();
constexpr double kReferenceDpi = 600.0;
// Width of a single-line text in millimetres.
double textWidthMm(const ReportFont& font, const QString& text);

// Screen pixels of pictures are 1/96 inch.
constexpr double kPictureDpi = 96.0;
inline double pixelsToMm(double px) { return px * 25.4 / kPictureDpi; }
inline int mmToPixels(double mm) { return qRound(mm * kPictureDpi / 25.4); }

// The printed part of a picture, kept compressed: the bytes of a picture file (any format the image
// readers know) and the rectangle of it that is printed. Decoded each time it is asked for.
class PagePicture {
public:
    PagePicture() = default;
    PagePicture(QByteArray encoded, const QRect& part) : data_(std::move(encoded)), part_(part) {}
    // The part of a decoded picture, compressed losslessly.
    static PagePicture fromImage(const QImage& img, const QRect& part);

    bool isNull() const { return data_.isEmpty() || part_.isEmpty(); }
    // Size of the printed part in pixels.
    QSize size() const { return part_.size(); }
    int width() const { return part_.width(); }
    int height() const { return part_.height(); }
    QRect part() const { return part_; }
    QByteArray encoded() const { return data_; }
    // The printed part decoded; null when the bytes do not decode.
    QImage toImage() const;
    operator QImage() const { return toImage(); }
    QRgb pixel(int x, int y) const { return toImage().pixel(x, y); }
    QRgb pixel(const QPoint& p) const { return toImage().pixel(p); }
    friend bool operator==(const PagePicture& a, const QImage& b) { return a.toImage() == b; }

private:
    QByteArray data_;
    QRect part_;
};

struct PageItem {
    enum class Kind { Text, TextBox, Picture };
    Kind kind = Kind::Text;
    QString element;  // name of the element that placed it
    QRectF rect;      // mm on the paper

    // Text: one line in rect, aligned; cut at the rect's edges when `clip` is set.
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool clip = false;

    // TextBox: the lines that fit into rect (word-wrapped), `overflow` when some did not fit.
    // `glyphs` are those lines as laid out on the reference device (positions in its pixels from
    // the box's top-left corner); visibleHeight is their height in mm.
    QStringList lines;
    bool overflow = false;
    QList<QGlyphRun> glyphs;
    double visibleHeight = 0;

    // Picture: the part of the picture that is printed, at 96 pixels per inch; rect is its place.
    PagePicture picture;
};

struct Page {
    int number = 0;  // 1-based
    QList<PageItem> items;

    // The first item placed by the named element, or null.
    const PageItem* find(const QString& element) const;
    QList<const PageItem*> findAll(const QString& element) const;
    // Every single-line text of the page in the order it was placed.
    QStringList texts() const;
};

class PageFile;

// The pages of a document. The pages up to setKeptPages() stay in memory; the pages after them are
// written to a temporary file in the system's temp folder as they are added and read back when they
// are asked for, so that a document of any length holds a bounded number of pages in memory. A page
// read back from the file stays valid until kCachedPages other pages have been read back after it.
// Pages are added finished and not changed afterwards. Copies share the file; it is removed with the
// last of them.
class PageList {
public:
    static constexpr int kDefaultKept = 50;
    static constexpr int kCachedPages = 8;

    PageList();
    ~PageList();
    PageList(const PageList&);
    PageList& operator=(const PageList&);
    PageList(PageList&&) noexcept;
    PageList& operator=(PageList&&) noexcept;

    int size() const { return int(memory_.size() + offsets_.size()); }
    bool isEmpty() const { return size() == 0; }
    // A page that cannot be read back from the file is given empty, and readFailed() tells so.
    const Page& at(int index) const;
    const Page& operator[](int index) const { return at(index); }

    // Adds a page at the end; throws std::runtime_error (a Hungarian message) when the page has to
    // go to the file and cannot be written.
    void append(const Page& page);
    void append(Page&& page);
    PageList& operator<<(const Page& page) {
        append(page);
        return *this;
    }

    // How many pages stay in memory before the later ones go to the file; set before pages are added.
    void setKeptPages(int pages) { kept_ = std::max(0, pages); }
    // The temporary file of the pages written out ("" while every page is in memory).
    QString fileName() const;
    // Whether a page could not be read back from the file.
    bool readFailed() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = const Page*;
        using reference = const Page&;
        const_iterator() = default;
        const_iterator(const PageList* list, int index) : list_(list), index_(index) {}
        const Page& operator*() const { return list_->at(index_); }
        const Page* operator->() const { return &list_->at(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++index_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return index_ == o.index_; }

    private:
        const PageList* list_ = nullptr;
        int index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QList<Page> memory_;
    QList<qint64> offsets_;  // in the file, of the pages after those in memory
    std::shared_ptr<PageFile> file_;
    int kept_ = kDefaultKept;
};

class Document {
public:
    QSizeF paperSize{210.0, 297.0};  // mm
    QString title;                   // shown in the preview window and given to the PDF
    PageList pages;

    int pageCount() const { return pages.size(); }
    bool isEmpty() const { return pages.isEmpty(); }

    // Draws one page on a painter whose device origin is the paper's top-left corner, with dpiX/dpiY
    // device pixels per inch.
    void renderPage(QPainter& painter, int index, double dpiX, double dpiY) const;
    // One page as an image of the given resolution (white paper).
    QImage pageImage(int index, double dpi) const;
};

}  // namespace lx::report
