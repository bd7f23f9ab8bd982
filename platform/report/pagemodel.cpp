/*
 * Draws laid-out pages onto a painter and supplies the fonts, measurements and pictures they are
 * made of. Item rectangles are in millimetres and are converted with the dpi given to
 * Document::renderPage(), while text boxes hold glyphs placed in dots of the reference device and
 * are scaled from there, so their layout stays the same at another resolution. pageImage() is
 * renderPage() on a white image of the paper's size. Pictures are kept as encoded bytes and
 * decoded each time they are drawn.
 */
#include "platform/report/pagemodel.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <cmath>

#include <mutex>

namespace lx::report {

namespace {

// toQFont() calls this for each font; the substitution holds for the whole process, so once is
// enough, also when several threads ask at the same time.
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

// PNG quality 80 is zlib level 1.
constexpr int kPngQuality = 80;

// Draws a run of glyphs; its underline, strike-out and overline are drawn here, from the run's
// first glyph on the baseline, as wide as the run, in the font's own line thickness and places.
void drawRun(QPainter& painter, const QGlyphRun& run) {
    constexpr auto decorations = QGlyphRun::Overline | QGlyphRun::Underline | QGlyphRun::StrikeOut;
    const QGlyphRun::GlyphRunFlags flags = run.flags();
    const QList<QPointF> positions = run.positions();
    if (!(flags & decorations) || positions.isEmpty()) {
        painter.drawGlyphRun(QPointF(0, 0), run);
        return;
    }
    QGlyphRun glyphs = run;
    glyphs.setFlags(flags & ~decorations);
    painter.drawGlyphRun(QPointF(0, 0), glyphs);

    const QRawFont font = run.rawFont();
    const QPointF at = positions.first();
    // The positions only tell where the last glyph starts, so its advance is added: a run from 10
    // to 90 whose last glyph advances 8 is 88 wide.
    const QList<QPointF> lastAdvance = font.advancesForGlyphIndexes(QList<quint32>{run.glyphIndexes().last()});
    const double width = positions.last().x() + (lastAdvance.isEmpty() ? 0 : lastAdvance.first().x()) - at.x();
    const QPen oldPen = painter.pen();
    const QBrush oldBrush = painter.brush();
    QPen pen = oldPen;
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(font.lineThickness());
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QLineF line(std::floor(at.x()), at.y(), std::floor(at.x() + width), at.y());
    if (flags & QGlyphRun::Underline) {
        // Below the baseline by the font's underline position, rounded away from the text but
        // kept within the descent.
        const double offset = font.underlinePosition();
        // With offset 1.2 and descent 2.8, rounding gives 2.5 and the limit lowers it to 2.3. A
        // font whose underline lies below its descent is not limited.
        double adjusted = std::ceil(offset) + 0.5;
        if (offset <= font.descent()) adjusted = std::min(adjusted, font.descent() - 0.5);
        painter.drawLine(line.translated(0, adjusted));
    }
    if (flags & QGlyphRun::StrikeOut) painter.drawLine(line.translated(0, -font.ascent() / 3));
    if (flags & QGlyphRun::Overline) painter.drawLine(line.translated(0, -font.ascent()));
    // renderPage() draws all runs of a box within one save(), so the pen has to be put back for
    // the next run.
    painter.setPen(oldPen);
    painter.setBrush(oldBrush);
}

QRectF toDevice(const QRectF& mm, double dpiX, double dpiY) {
    // 25.4 mm make an inch: 50.8 mm at 300 dpi are 600 dots.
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
    // Only the resolution of this image matters, not its 4 x 4 pixels. It is made at the first
    // call and not deleted here, so the pointer can be kept.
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

// ---- PagePicture ---------------------------------------------------------------------------------

PagePicture PagePicture::fromImage(const QImage& img, const QRect& part) {
    const QRect r = part & img.rect();
    if (img.isNull() || r.isEmpty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // Quick, lossless compression: pages are built much more often than they are kept long.
    writer.setQuality(kPngQuality);
    if (!writer.write(r == img.rect() ? img : img.copy(r))) return {};
    buffer.close();
    bytes.squeeze();  // kept by the page: no spare room
    // Only the cut-out was encoded, so the part starts at (0, 0) again: a 200 x 100 part at (100,
    // 50) becomes 200 x 100 at (0, 0).
    return PagePicture(std::move(bytes), QRect(QPoint(0, 0), r.size()));
}

QImage PagePicture::toImage() const {
    if (isNull()) return {};
    QImage img;
    if (!img.loadFromData(data_)) return {};
    return part_ == img.rect() ? img : img.copy(part_);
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
    const Page& page = pages.at(index);
    for (const PageItem& it : page.items) {
        const QRectF r = toDevice(it.rect, dpiX, dpiY);
        switch (it.kind) {
        case PageItem::Kind::Text: {
            painter.save();
            // Binding the font to the painter's device makes its point size follow that device's
            // own resolution, while r follows dpiX and dpiY. The two must agree, or the text is
            // too large or too small for its rectangle.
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
            if (it.glyphs.isEmpty() || it.visibleHeight <= 0) break;
            // The glyphs stand where they were laid out on the reference device.
            painter.save();
            painter.translate(r.topLeft());
            // From here on the painter works in reference dots: with a reference of 600 dpi,
            // output at 300 dpi would scale by 0.5. The move to the corner comes before this
            // because r is in device units, and the clip below uses k to turn millimetres into
            // reference dots.
            painter.scale(dpiX / kReferenceDpi, dpiY / kReferenceDpi);
            const double k = kReferenceDpi / 25.4;
            painter.setClipRect(QRectF(0, 0, it.rect.width() * k, it.visibleHeight * k), Qt::IntersectClip);
            painter.setPen(Qt::black);
            for (const QGlyphRun& run : it.glyphs) drawRun(painter, run);
            painter.restore();
            break;
        }
        case PageItem::Kind::Picture: {
            const QImage img = it.picture.toImage();
            if (!img.isNull()) painter.drawImage(r, img);
            break;
        }
        }
    }
    painter.restore();
}

QImage Document::pageImage(int index, double dpi) const {
    // A4 paper, 210 x 297 mm, at 96 dpi gives 794 x 1123 pixels.
    const QSize size(qRound(paperSize.width() * dpi / 25.4), qRound(paperSize.height() * dpi / 25.4));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // renderPage() sizes text by the resolution of the device, so the image must carry the dpi
    // too: 96 dpi are 3780 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new image has undefined content. An index out of range draws nothing and so leaves a white
    // page.
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, index, dpi, dpi);
    p.end();
    return img;
}

}  // namespace lx::report
