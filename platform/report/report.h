#pragma once
// Report layouts: pages of a fixed paper size laid out in millimetres, made of bands (page header
// and footer on every page, a detail band per record of the report's table, sub-detail bands over
// linked detail tables, child bands after their parent) that hold elements (labels, field texts,
// print date and page number, text boxes and pictures).
//
// A layout is a long-lived object: what a caller writes into its elements stays until it is written
// again. prepare() walks the report's table once, from its first to its last record through its
// current filter, tag and master-detail links (the cursor stays at the end), and builds the page
// model; the preview, the printer and PDF files replay that model.

#include "platform/dataset/table.h"
#include "platform/report/pagemodel.h"

#include <QDateTime>
#include <QImage>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTextDocument;
class QWidget;

namespace lx::report {

class Band;
class Report;
struct BuildContext;

// ---- elements ------------------------------------------------------------------------------------

class Element {
public:
    Element(QString name, const QRectF& rectMm);
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    QString name() const { return name_; }
    QRectF rect() const { return rect_; }  // mm, relative to the band's top-left corner
    ReportFont font() const { return font_; }
    void setFont(const ReportFont& f) { font_ = f; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a) { alignment_ = a; }

    // Adds what the element prints now to the page being built; origin is the band's place (mm).
    virtual void place(BuildContext& ctx, const QPointF& origin) const = 0;

protected:
    PageItem textItem(const QPointF& origin, const QString& text, bool clip) const;

private:
    QString name_;
    QRectF rect_;
    ReportFont font_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
};

// A fixed caption that callers may rewrite; it keeps what was written between showings.
class Label : public Element {
public:
    Label(QString name, const QRectF& rectMm, QString caption);
    QString caption() const { return caption_; }
    void setCaption(const QString& c) { caption_ = c; }
    void place(BuildContext& ctx, const QPointF& origin) const override;

private:
    QString caption_;
};

// The text of a field of a table's current record (empty when the table shows no record).
class FieldText : public Element {
public:
    FieldText(QString name, const QRectF& rectMm, lx::Table* table, QString field);
    lx::Table* table() const { return table_; }
    QString fieldName() const { return field_; }
    void place(BuildContext& ctx, const QPointF& origin) const override;

private:
    QPointer<lx::Table> table_;
    QString field_;
};

enum class SysDataKind {
    DateTime,    // date and time the pages were built
    PageNumber,  // number of the page
};

class SysData : public Element {
public:
    SysData(QString name, const QRectF& rectMm, SysDataKind kind);
    SysDataKind kind() const { return kind_; }
    void place(BuildContext& ctx, const QPointF& origin) const override;

private:
    SysDataKind kind_;
};

// A box of fixed size holding word-wrapped text: lines written by the caller, or the text of a
// memo field. Lines that do not fit above its lower edge are not printed; it never grows.
class Memo : public Element {
public:
    Memo(QString name, const QRectF& rectMm);
    Memo(QString name, const QRectF& rectMm, lx::Table* table, QString field);
    QStringList lines() const { return lines_; }
    void setLines(const QStringList& lines) { lines_ = lines; }
    void clear() { lines_.clear(); }
    lx::Table* table() const { return table_; }
    QString fieldName() const { return field_; }
    void place(BuildContext& ctx, const QPointF& origin) const override;

protected:
    // The box's content as a text document (plain text unless a subclass says otherwise).
    virtual void fill(QTextDocument& doc, const QString& text) const;

private:
    QStringList lines_;
    QPointer<lx::Table> table_;
    QString field_;
};

// A text box like Memo whose content may also be formatted text (HTML) set by the caller.
class RichText : public Memo {
public:
    using Memo::Memo;
    // Formatted content; when set it is printed in place of the lines. Empty: the lines again.
    void setHtml(const QString& html) { html_ = html; }

protected:
    void fill(QTextDocument& doc, const QString& text) const override;

private:
    QString html_;
};

// A picture drawn unscaled (screen pixels at 96 per inch): from its box's top-left corner or
// centred in the box, cut at the box's edges. The picture is set by the caller (decoded, or as a
// picture file), or read from a picture field of a table's current record. Pages keep it
// compressed; a picture that does not decode prints nothing, like a missing one.
class Picture : public Element {
public:
    Picture(QString name, const QRectF& rectMm, bool centered = false);
    Picture(QString name, const QRectF& rectMm, lx::Table* table, QString field, bool centered = false);
    // The caller's picture (decoded from its file when it was given as one).
    QImage picture() const;
    void setPicture(const QImage& img);
    // The picture in a file, kept as the file's bytes: pages hold it compressed and it is decoded
    // only while a page is drawn. False (and no picture) when the file cannot be read.
    bool setPictureFile(const QString& path);
    void clear();
    bool centered() const { return centered_; }
    void place(BuildContext& ctx, const QPointF& origin) const override;

private:
    QImage picture_;
    QByteArray encoded_;  // the picture file's bytes, when it was given as a file
    QPointer<lx::Table> table_;
    QString field_;
    bool centered_ = false;
    // The caller's decoded picture as last compressed for a page, shared by the pages after it
    // while it stays the same.
    mutable PagePicture packed_;
    mutable qint64 packedKey_ = 0;
    mutable QRect packedPart_;
};

// ---- bands ---------------------------------------------------------------------------------------

enum class BandType { PageHeader, PageFooter, Detail, SubDetail, Child };

class Band {
public:
    Band(Report* report, BandType type, double heightMm, lx::Table* dataSet = nullptr);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType type() const { return type_; }
    double height() const { return height_; }
    // Sub-detail bands: the detail table walked for each record of the report (null: printed once).
    lx::Table* dataSet() const { return dataSet_; }
    Report* report() const { return report_; }

    // Called before the band is printed, with its table on the record about to be printed.
    void setBeforePrint(std::function<void(Band&)> hook) { beforePrint_ = std::move(hook); }

    // The band always starts a page: when something is printed above it on the page, a new page
    // is begun first.
    void setForceNewPage(bool on) { forceNewPage_ = on; }

    Label* addLabel(const QString& name, const QRectF& rectMm, const QString& caption, const ReportFont& font,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    FieldText* addField(const QString& name, const QRectF& rectMm, lx::Table* table, const QString& field,
                        const ReportFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    SysData* addSysData(const QString& name, const QRectF& rectMm, SysDataKind kind, const ReportFont& font,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
    Memo* addMemo(const QString& name, const QRectF& rectMm, const ReportFont& font);
    RichText* addRichText(const QString& name, const QRectF& rectMm, const ReportFont& font);
    RichText* addRichText(const QString& name, const QRectF& rectMm, lx::Table* table, const QString& field,
                          const ReportFont& font);
    Picture* addPicture(const QString& name, const QRectF& rectMm, bool centered = false);
    Picture* addPicture(const QString& name, const QRectF& rectMm, lx::Table* table, const QString& field,
                        bool centered = false);

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    Element* element(const QString& name) const;

private:
    friend class Report;
    template <class T>
    T* adopt(std::unique_ptr<T> e);

    Report* report_;
    BandType type_;
    double height_;
    QPointer<lx::Table> dataSet_;
    Band* child_ = nullptr;
    bool forceNewPage_ = false;
    std::function<void(Band&)> beforePrint_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// ---- the report ----------------------------------------------------------------------------------

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Paper (default A4 portrait, 210 x 297 mm) and margins (default 10 mm on every side).
    void setPaper(const QSizeF& sizeMm, const QMarginsF& marginsMm);
    QSizeF paperSize() const { return paper_; }
    QMarginsF margins() const { return margins_; }

    // The table whose records the detail band prints; null: the detail band prints once.
    void setDataSet(lx::Table* table) { dataSet_ = table; }
    lx::Table* dataSet() const { return dataSet_; }
    // Name shown in the preview's caption and given to PDF files.
    void setReportTitle(const QString& t) { reportTitle_ = t; }
    QString reportTitle() const { return reportTitle_; }

    Band* addPageHeader(double heightMm);
    Band* addPageFooter(double heightMm);
    Band* addDetail(double heightMm);
    // Printed after the detail band of every record, in the order added: once per row of `table`
    // (once blank when it has none), or once when `table` is null.
    Band* addSubDetail(double heightMm, lx::Table* table = nullptr);
    Band* addChild(Band* parent, double heightMm);

    Band* pageHeader() const { return header_; }
    Band* pageFooter() const { return footer_; }
    Band* detail() const { return detail_; }
    QList<Band*> subDetails() const { return subDetails_; }

    // An element of any band by name (null when none), and typed short-cuts.
    Element* element(const QString& name) const;
    Label* label(const QString& name) const;

    // Walks the table once and builds the pages. Errors of the table layer propagate, and so does a
    // temporary page file that cannot be written; the table's controls are told to re-read
    // afterwards in any case.
    const Document& prepare();
    // How many pages of a prepared document stay in memory; the later ones go to a temporary file
    // (PageList). Takes effect at the next prepare().
    void setPagesKept(int pages) { pagesKept_ = pages; }
    const Document& document() const { return document_; }

    // prepare() and then the modal preview (page through, zoom, print); returns when it is closed.
    void preview(QWidget* parent = nullptr);
    // Prints the prepared pages on a printer already set up (its page range is honoured).
    bool print(QPrinter* printer) const;
    // Writes the prepared pages to a PDF file; an existing file is replaced only when the new one is
    // complete. False (and `error`) when it cannot be written or a page cannot be read back.
    bool exportPdf(const QString& path, QString* error = nullptr) const;

private:
    void startPage(BuildContext& ctx);
    void finishPage(BuildContext& ctx);
    void printRecord(BuildContext& ctx);
    void placeBand(BuildContext& ctx, Band* band);
    void emitBand(BuildContext& ctx, Band* band, double y);

    QSizeF paper_{210.0, 297.0};
    QMarginsF margins_{10.0, 10.0, 10.0, 10.0};
    QPointer<lx::Table> dataSet_;
    QString reportTitle_;
    std::vector<std::unique_ptr<Band>> bands_;
    Band* header_ = nullptr;
    Band* footer_ = nullptr;
    Band* detail_ = nullptr;
    QList<Band*> subDetails_;
    int pagesKept_ = PageList::kDefaultKept;
    Document document_;
};

// What elements see while pages are built.
struct BuildContext {
    Document* doc = nullptr;  // the finished pages
    Page* page = nullptr;     // the page being built
    QDateTime printed;
    double y = 0;           // top of the next band on the page (mm)
    double bodyTop = 0;     // below the page header
    double bodyBottom = 0;  // above the page footer
};

// Writes pages to a PDF file as Report::exportPdf() does.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
// Sets up a printer for replaying report pages: paper size, no margins, origin at the paper corner.
void setUpPrinter(QPrinter& printer, const Document& doc);
// Replays pages on a printer that is set up (its from/to page range honoured); false when the
// printer could not be started or a page could not be read back from the temporary page file.
bool printDocument(const Document& doc, QPrinter& printer);

}  // namespace lx::report
