#include "platform/report/preview.h"

#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "platform/report/report.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lx::report {

ReportPreview::ReportPreview(const Document& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Nyomtatási kép")
                                        : QStringLiteral("Nyomtatási kép - ") + doc_.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setUpPrinter(*printer_, doc_);

    view_ = new QPrintPreviewWidget(printer_.get(), this);
    view_->setObjectName(QStringLiteral("pages"));
    connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { printDocument(doc_, *p); });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageLabel(); });

    auto* bar = new QToolBar(this);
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
    view_->setViewMode(QPrintPreviewWidget::SinglePageView);
    view_->fitToWidth();
    view_->updatePreview();
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const { return view_->currentPage(); }

void ReportPreview::setCurrentPage(int page) {
    view_->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updatePageLabel();
}

double ReportPreview::zoomFactor() const { return view_->zoomFactor(); }
void ReportPreview::zoomIn() { view_->zoomIn(1.25); }
void ReportPreview::zoomOut() { view_->zoomOut(1.25); }
void ReportPreview::fitToWidth() { view_->fitToWidth(); }
void ReportPreview::fitInView() { view_->fitInView(); }

void ReportPreview::updatePageLabel() {
    if (pageLabel_) pageLabel_->setText(QStringLiteral("%1 / %2 oldal").arg(view_->currentPage()).arg(pageCount()));
}

bool ReportPreview::printPages() {
    QPrinter printer(QPrinter::HighResolution);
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
