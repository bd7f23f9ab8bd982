#pragma once
// The report preview: the prepared pages on screen, with page navigation, zoom and printing
// through the system print dialog (which on Linux also prints to a PDF file). Shown modally; it
// only replays the pages it was given.

#include "platform/report/pagemodel.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace lx::report {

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
    QPrintPreviewWidget* view() const { return view_; }

    // Asks for a printer with the system print dialog and prints the pages; false when cancelled
    // or the printer could not be started (reported).
    bool printPages();

private:
    void updatePageLabel();

    Document doc_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

}  // namespace lx::report
