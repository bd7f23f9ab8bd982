/*
 * Shows a prepared document as one scrolling column of pages, inside a dialog with a toolbar. No
 * page positions are stored: they follow from the zoom, the paper size and the scroll bars, so a
 * change of zoom or view size goes through applyFit(), which settles the zoom, then the scroll
 * ranges, then the position. Painting and scrolling work out the pages in sight from the same
 * figures. The current page changes by choice or by scrolling, and a flag keeps the first from
 * being taken for the second. The dialog forwards its calls to the view.
 */
#include "platform/report/preview.h"

#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "platform/dataset/errors.h"
#include "platform/report/report.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lx::report {

namespace {

constexpr int kMargin = 12;  // pixels around the column of pages
constexpr int kGap = 12;     // pixels between two pages
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Keeps the bar's value well inside an int. A column 2,500,000,000 pixels beyond the view gets
// steps of 3 pixels and a range of 833,333,333.
constexpr qint64 kMaxScroll = 1 << 30;  // steps of the vertical scroll bar

}  // namespace

// ---- PageView ------------------------------------------------------------------------------------

PageView::PageView(const Document* doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc) {
    // With the bar in place from the start, its coming and going cannot change the viewport's
    // width, on which the fitted zoom depends.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Qt does not clear the viewport before painting, so paintEvent() has to cover the whole area
    // it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    applyFit();
}

// At zoom 1.0 on a 96 dpi screen A4 gives 793.7 by 1122.5, rounded to 794 by 1123 pixels. Neither
// side falls below one pixel.
QSize PageView::pageSize() const {
    const double px = zoom_ * logicalDpiX() / 25.4;
    return QSize(std::max(1, int(std::lround(doc_->paperSize.width() * px))),
                 std::max(1, int(std::lround(doc_->paperSize.height() * px))));
}

qint64 PageView::scrollTop() const { return qint64(verticalScrollBar()->value()) * unit_; }

// The sum is made in 64 bits because a long column exceeds an int; the result fits one only for
// pages near the view.
int PageView::pageTop(int index) const {
    return int(kMargin + qint64(index) * (pageSize().height() + kGap) - scrollTop());
}

int PageView::pageLeft() const {
    const int w = pageSize().width();
    const int free = viewport()->width() - w;
    // Centred while a margin fits on both sides. That is just when the horizontal range is 0, so
    // the bar's value matters only for a wider page.
    return free >= 2 * kMargin ? free / 2 : kMargin - horizontalScrollBar()->value();
}

// Changing a range can move a bar's value, which calls scrollContentsBy(). The flag stops that
// from choosing another current page halfway through a zoom; its former value is put back at the
// end.
void PageView::updateScrollBars() {
    const QSize ps = pageSize();
    const int n = pageCount();
    const QSize vp = viewport()->size();
    const qint64 contentH = n > 0 ? 2 * kMargin + qint64(n) * ps.height() + qint64(n - 1) * kGap : 0;
    const int contentW = ps.width() + 2 * kMargin;
    const qint64 range = std::max<qint64>(0, contentH - vp.height());
    // A column taller than a scroll bar can count in pixels is counted in steps of a few pixels.
    unit_ = std::max<qint64>(1, (range + kMaxScroll - 1) / kMaxScroll);
    const bool was = scrolling_;
    scrolling_ = true;
    verticalScrollBar()->setRange(0, int(range / unit_));
    verticalScrollBar()->setPageStep(int(std::max<qint64>(1, vp.height() / unit_)));
    verticalScrollBar()->setSingleStep(int(std::max<qint64>(1, ps.height() / 20 / unit_)));
    horizontalScrollBar()->setRange(0, std::max(0, contentW - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    horizontalScrollBar()->setSingleStep(std::max(1, ps.width() / 20));
    scrolling_ = was;
}

// Needs the ranges updated before the position is set, as setCurrentPage() uses the new unit_ and
// the bar clamps to its range. Every zoom or resize therefore ends at the top of the current page,
// not at the former place within it. An 876-pixel space for A4 at 96 dpi gives a width zoom of
// about 1.10.
void PageView::applyFit() {
    if (fit_ != Fit::None) {
        const double perMm = logicalDpiX() / 25.4;
        const QSize vp = viewport()->size();
        double zoom = (vp.width() - 2.0 * kMargin) / (doc_->paperSize.width() * perMm);
        if (fit_ == Fit::Page)
            zoom = std::min(zoom, (vp.height() - 2.0 * kMargin) / (doc_->paperSize.height() * perMm));
        zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    }
    updateScrollBars();
    setCurrentPage(current_);
}

// Page 3 of an A4 column at zoom 1.0 scrolls to 2 * 1135 = 2270, which leaves the margin above it.
// Near the end the bar may stop short of that, yet the chosen page still becomes current because
// the flag holds back the choice by visible height. Without pages the number stays 1.
void PageView::setCurrentPage(int page) {
    page = std::clamp(page, 1, std::max(1, pageCount()));
    scrolling_ = true;
    verticalScrollBar()->setValue(int(qint64(page - 1) * (pageSize().height() + kGap) / unit_));
    scrolling_ = false;
    setCurrent(page);
    viewport()->update();
}

// The signal goes out on a real change only, which also ends any loop through a connected slot.
void PageView::setCurrent(int page) {
    if (page == current_) return;
    current_ = page;
    emit currentPageChanged(page);
}

void PageView::setZoomFactor(double zoom) {
    // A zoom chosen by hand ends the fitting; otherwise applyFit() would overwrite it at once.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    applyFit();
}

void PageView::zoomIn(double factor) { setZoomFactor(zoom_ * factor); }
void PageView::zoomOut(double factor) { setZoomFactor(zoom_ / factor); }

void PageView::fitToWidth() {
    fit_ = Fit::Width;
    applyFit();
}

void PageView::fitInView() {
    fit_ = Fit::Page;
    applyFit();
}

void PageView::updatePreview() { viewport()->update(); }

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
}

// The distances are not needed: the whole viewport is repainted from the bars' values.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    if (scrolling_ || pageCount() == 0) return;
    // The page that shows most becomes the current one.
    const int h = pageSize().height(), stride = h + kGap, vh = viewport()->height();
    const qint64 scroll = scrollTop();
    // A page and the gap below it count as one stride. The clamp covers the margins at both ends
    // of the column.
    const int first = int(std::clamp<qint64>((scroll - kMargin) / stride, 0, pageCount() - 1));
    const int last = int(std::clamp<qint64>((scroll + vh - kMargin) / stride, 0, pageCount() - 1));
    int best = first, bestShown = -1;
    for (int i = first; i <= last; ++i) {
        const int top = pageTop(i);
        // With pages 1123 high, a view of 800 and a scroll of 800, page 1 shows 335 pixels and
        // page 2 shows 453, so page 2 becomes current. On a tie the upper page wins.
        const int shown = std::min(top + h, vh) - std::max(top, 0);
        if (shown > bestShown) {
            best = i;
            bestShown = shown;
        }
    }
    setCurrent(best + 1);
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(128, 128, 128));
    const int n = pageCount();
    if (n == 0) return;
    const QSize ps = pageSize();
    const int stride = ps.height() + kGap;
    const qint64 scroll = scrollTop();
    const int first = int(std::clamp<qint64>((scroll - kMargin) / stride, 0, n - 1));
    const int last = int(std::clamp<qint64>((scroll + viewport()->height() - kMargin) / stride, 0, n - 1));
    const double dpr = viewport()->devicePixelRatioF();
    const double dpi = zoom_ * logicalDpiX() * dpr;  // device pixels per inch of paper
    for (int i = first; i <= last; ++i) {
        const QRect page(pageLeft(), pageTop(i), ps.width(), ps.height());
        const QRect shown = page & event->rect();
        if (shown.isEmpty()) continue;
        // The shadow goes down first and the page image then covers all but its right and lower
        // edges.
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        // Only the part of the page that shows is drawn, at the screen's resolution.
        QImage img(QSize(int(std::ceil(shown.width() * dpr)), int(std::ceil(shown.height() * dpr))),
                   QImage::Format_ARGB32_Premultiplied);
        // Image resolution is kept in dots per metre: 96 dpi becomes 3780. It should agree with
        // the dpi given to renderPage().
        const int dpm = int(std::lround(dpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        QPainter ip(&img);
        // Puts the origin at the paper's corner even when that lies outside the image: a page
        // starting 688 pixels above the view is shifted by -688 times the pixel ratio.
        ip.translate(QPointF(page.topLeft() - shown.topLeft()) * dpr);
        safely(this, [&] { doc_->renderPage(ip, i, dpi, dpi); });
        ip.end();
        // Set only after drawing, since a painter opened on an image with a ratio would scale its
        // coordinates by it a second time.
        img.setDevicePixelRatio(dpr);
        p.drawImage(shown.topLeft(), img);
        ++pagesDrawn_;
    }
}

// ---- ReportPreview -------------------------------------------------------------------------------

ReportPreview::ReportPreview(const Document& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    // The view gets a pointer to the dialog's own copy, so the caller's document need not outlive
    // the dialog.
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Nyomtatási kép")
                                        : QStringLiteral("Nyomtatási kép - ") + doc_.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    view_ = new PageView(&doc_, this);
    view_->setObjectName(QStringLiteral("pages"));
    connect(view_, &PageView::currentPageChanged, this, [this] { updatePageLabel(); });

    auto* bar = new QToolBar(this);
    // SP_CustomBase serves as the mark for a button without an icon, which shows its text instead.
    auto button = [&](const QString& name, const QString& text, const QString& tip, QStyle::StandardPixmap icon,
                      auto slot) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        if (icon != QStyle::SP_CustomBase) {
            b->setIcon(style()->standardIcon(icon));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("firstPage"), QStringLiteral("Első"), QStringLiteral("Első oldal"),
           QStyle::SP_MediaSkipBackward, [this] { setCurrentPage(1); });
    // No check for the first page is needed: asking for page 0 is clamped to 1 by the view.
    button(QStringLiteral("previousPage"), QStringLiteral("Előző"), QStringLiteral("Előző oldal"),
           QStyle::SP_MediaSeekBackward, [this] { setCurrentPage(currentPage() - 1); });
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    button(QStringLiteral("nextPage"), QStringLiteral("Következő"), QStringLiteral("Következő oldal"),
           QStyle::SP_MediaSeekForward, [this] { setCurrentPage(currentPage() + 1); });
    button(QStringLiteral("lastPage"), QStringLiteral("Utolsó"), QStringLiteral("Utolsó oldal"),
           QStyle::SP_MediaSkipForward, [this] { setCurrentPage(pageCount()); });
    bar->addSeparator();
    button(QStringLiteral("zoomIn"), QStringLiteral("Nagyítás +"), QStringLiteral("Nagyítás"), QStyle::SP_CustomBase,
           [this] { zoomIn(); });
    button(QStringLiteral("zoomOut"), QStringLiteral("Kicsinyítés -"), QStringLiteral("Kicsinyítés"),
           QStyle::SP_CustomBase, [this] { zoomOut(); });
    button(QStringLiteral("fitWidth"), QStringLiteral("Oldalszélesség"),
           QStringLiteral("Igazítás az oldal szélességéhez"), QStyle::SP_CustomBase, [this] { fitToWidth(); });
    button(QStringLiteral("fitPage"), QStringLiteral("Teljes oldal"), QStringLiteral("A teljes oldal látszik"),
           QStyle::SP_CustomBase, [this] { fitInView(); });
    bar->addSeparator();
    button(QStringLiteral("print"), QStringLiteral("Nyomtatás..."), QStringLiteral("Nyomtatás"), QStyle::SP_CustomBase,
           [this] { printPages(); });
    bar->addSeparator();
    button(QStringLiteral("close"), QStringLiteral("Bezárás"), QStringLiteral("Az előnézet bezárása"),
           QStyle::SP_CustomBase, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        resize(std::min(avail.width(), 900), std::min(avail.height(), avail.height() * 9 / 10));
    } else {
        resize(900, 1000);
    }
    view_->fitToWidth();
    // The first page was current from the start, so no signal has filled the label yet.
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const { return view_->currentPage(); }

void ReportPreview::setCurrentPage(int page) {
    view_->setCurrentPage(page);
    updatePageLabel();
}

double ReportPreview::zoomFactor() const { return view_->zoomFactor(); }
void ReportPreview::zoomIn() { view_->zoomIn(1.25); }
void ReportPreview::zoomOut() { view_->zoomOut(1.25); }
void ReportPreview::fitToWidth() { view_->fitToWidth(); }
void ReportPreview::fitInView() { view_->fitInView(); }

void ReportPreview::updatePageLabel() {
    // The label is made after the view's signal is connected, hence the null check.
    if (pageLabel_) pageLabel_->setText(QStringLiteral("%1 / %2 oldal").arg(view_->currentPage()).arg(pageCount()));
}

bool ReportPreview::printPages() {
    QPrinter printer(QPrinter::HighResolution);
    // The paper is set before the dialog opens, so it starts from the document's size. A range of
    // 0 to 0 means no pages are picked, and printDocument() then prints them all.
    setUpPrinter(printer, doc_);
    printer.setFromTo(0, 0);
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, std::max(1, pageCount()));
    if (lx::ModalRunner::exec(&dlg) != QDialog::Accepted) return false;
    if (!printDocument(doc_, printer)) {
        lx::msg::error(QStringLiteral("A nyomtatás nem indítható el !!!"));
        return false;
    }
    return true;
}

}  // namespace lx::report
