#pragma once
// The report preview: the prepared pages on screen, with page navigation, zoom and printing
// through the system print dialog (which on Linux also prints to a PDF file). Shown modally; it
// only replays the pages it was given, and draws only the pages that come into sight, so a
// preview of thousands of pages opens at once.

#include "platform/report/pagemodel.h"

#include <QAbstractScrollArea>
#include <QDialog>

class QLabel;

namespace lx::report {

// The pages of a document in one column, each drawn when (and as far as) it shows.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(const Document* doc, QWidget* parent = nullptr);

    int pageCount() const { return doc_->pageCount(); }
    // The page in sight (1-based): the one last chosen, or the one that shows most after scrolling.
    int currentPage() const { return current_; }
    // Brings the page's top into sight (clamped to the pages there are).
    void setCurrentPage(int page);
    // 1.0 shows the paper at its own size.
    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double zoom);
    void zoomIn(double factor = 1.25);
    void zoomOut(double factor = 1.25);
    // The page's width fills the view, or the whole page shows; kept so while the view is resized.
    void fitToWidth();
    void fitInView();
    // Draws the pages in sight again.
    void updatePreview();
    // How many times a page has been drawn since the view was made.
    int pagesDrawn() const { return pagesDrawn_; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };
    QSize pageSize() const;        // pixels at the zoom
    qint64 scrollTop() const;      // pixels of the column above the view
    int pageTop(int index) const;  // of a page in sight, from the view's top
    int pageLeft() const;
    void applyFit();
    void updateScrollBars();
    void setCurrent(int page);

    const Document* doc_;
    double zoom_ = 1.0;
    Fit fit_ = Fit::Width;
    int current_ = 1;
    bool scrolling_ = false;  // the view scrolls to a chosen page
    qint64 unit_ = 1;         // pixels of one step of the vertical scroll bar
    int pagesDrawn_ = 0;
};

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const Document& doc, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Document& document() const { return doc_; }
    int pageCount() const { return doc_.pageCount(); }
    int currentPage() const;  // 1-based
    void setCurrentPage(int page);
    double zoomFactor() const;
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    PageView* view() const { return view_; }

    // Asks for a printer with the system print dialog and prints the pages; false when cancelled
    // or the printer could not be started (reported).
    bool printPages();

private:
    void updatePageLabel();

    Document doc_;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

}  // namespace lx::report
