#include "platform/report/pagemodel.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <mutex>

namespace lx::report {

namespace {

void installFontSubstitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Arial is usually missing on Linux; Liberation Sans has the same metrics.
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("Arial"), Qt::CaseInsensitive)
            && families.contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive))
            QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    });
}

QRectF toDevice(const QRectF& mm, double dpiX, double dpiY) {
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

}  // namespace

QFont ReportFont::toQFont() const {
    installFontSubstitutes();
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // The same advances on every resolution: lines measured on the reference device keep their
    // width on the printer and the screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice* referenceDevice() {
    static QImage* device = [] {
        auto* img = new QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        const int dpm = qRound(kReferenceDpi / 0.0254);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

double textWidthMm(const ReportFont& font, const QString& text) {
    const QFontMetricsF fm(font.toQFont(), referenceDevice());
    return fm.horizontalAdvance(text) * 25.4 / kReferenceDpi;
}

double lineHeightMm(const ReportFont& font) {
    const QFontMetricsF fm(font.toQFont(), referenceDevice());
    return fm.height() * 25.4 / kReferenceDpi;
}

// ---- Page ----------------------------------------------------------------------------------------

const PageItem* Page::find(const QString& element) const {
    for (const PageItem& it : items)
        if (it.element == element) return &it;
    return nullptr;
}

QList<const PageItem*> Page::findAll(const QString& element) const {
    QList<const PageItem*> out;
    for (const PageItem& it : items)
        if (it.element == element) out << &it;
    return out;
}

QStringList Page::texts() const {
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text) out << it.text;
    return out;
}

// ---- Document ------------------------------------------------------------------------------------

void Document::renderPage(QPainter& painter, int index, double dpiX, double dpiY) const {
    if (index < 0 || index >= pages.size()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::black);
    for (const PageItem& it : pages[index].items) {
        const QRectF r = toDevice(it.rect, dpiX, dpiY);
        switch (it.kind) {
        case PageItem::Kind::Text: {
            painter.save();
            painter.setFont(QFont(it.font.toQFont(), painter.device()));
            int flags = int(it.alignment) | Qt::TextSingleLine;
            if (it.clip)
                painter.setClipRect(r, Qt::IntersectClip);
            else
                flags |= Qt::TextDontClip;
            painter.drawText(r, flags, it.text);
            painter.restore();
            break;
        }
        case PageItem::Kind::TextBox: {
            if (!it.layout || it.visibleHeight <= 0) break;
            painter.save();
            painter.translate(r.topLeft());
            painter.scale(dpiX / kReferenceDpi, dpiY / kReferenceDpi);
            const double k = kReferenceDpi / 25.4;
            const QRectF clip(0, 0, it.rect.width() * k, it.visibleHeight * k);
            painter.setClipRect(clip, Qt::IntersectClip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            it.layout->documentLayout()->draw(&painter, ctx);
            painter.restore();
            break;
        }
        case PageItem::Kind::Picture:
            if (!it.picture.isNull()) painter.drawImage(r, it.picture);
            break;
        }
    }
    painter.restore();
}

void Document::renderPage(QPainter& painter, int index) const {
    QPaintDevice* d = painter.device();
    renderPage(painter, index, d ? d->logicalDpiX() : 96, d ? d->logicalDpiY() : 96);
}

QImage Document::pageImage(int index, double dpi) const {
    const QSize size(qRound(paperSize.width() * dpi / 25.4), qRound(paperSize.height() * dpi / 25.4));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, index, dpi, dpi);
    p.end();
    return img;
}

}  // namespace lx::report
