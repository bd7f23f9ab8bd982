/*
 * Holds the pixels of a picture bottom row first and converts them from and to QImage, whose rows
 * run from the top. The conversions go through ScanLine, which turns the row order round, and they
 * also add or clear the unused top byte. Copying a bitmap copies pixels but never the handle.
 */
#include "slideshow/core/bitmap32.h"

#include <atomic>
#include <cstring>

#include <QPainter>

namespace slidora {

std::uint32_t TBitmap32::NewHandle() {
    static std::atomic<std::uint32_t> counter{0x1000};
    std::uint32_t v = counter.fetch_add(1, std::memory_order_relaxed);
    // Spread consecutive values over all bits (murmur finaliser), never 0.
    v ^= v >> 16;
    // Each mixing step can be undone in 32 bits, because the multipliers are odd, so different
    // counter values give different results until the counter wraps.
    v *= 0x85ebca6bu;
    v ^= v >> 13;
    v *= 0xc2b2ae35u;
    v ^= v >> 16;
    return v ? v : 1u;
}

TBitmap32::TBitmap32() : handle_(NewHandle()) {}

TBitmap32::TBitmap32(int width, int height, std::uint32_t fill) : handle_(NewHandle()) { SetSize(width, height, fill); }

TBitmap32::TBitmap32(const TBitmap32& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), handle_(NewHandle()) {}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
    // Assigning a bitmap to itself changes nothing, so its clip stays.
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
        clip_.reset();
    }
    return *this;
}

void TBitmap32::SetSize(int width, int height, std::uint32_t fill) {
    if (width <= 0 || height <= 0) {
        Clear();
        return;
    }
    width_ = width;
    height_ = height;
    // Both sides are widened before multiplying, so a large picture cannot overflow int.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

void TBitmap32::Clear() {
    width_ = height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
    clip_.reset();
}

void TBitmap32::Fill(std::uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void TBitmap32::ExcludeClipRect(int left, int top, int right, int bottom) {
    // The old region is moved out only because the next line replaces it.
    TRegion base = clip_ ? std::move(*clip_) : TRegion::Rect(0, 0, width_, height_);
    clip_ = base - TRegion::Rect(left, top, right, bottom);
}

void TBitmap32::Assign(const QImage& image, std::uint32_t background) {
    if (image.isNull()) {
        Clear();
        return;
    }
    SetSize(image.width(), image.height(), background);
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas(width_, height_, QImage::Format_RGB32);
    // The canvas is opaque, so transparent parts of the picture blend with the background.
    canvas.fill(QColor::fromRgb(background | 0xff000000u));
    {
        QPainter p(&canvas);
        p.drawImage(0, 0, src);
    }
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y));
        // In a bitmap 3 rows high, the canvas row 0 goes to the memory row 2.
        std::uint32_t* dst = ScanLine(y);
        for (int x = 0; x < width_; ++x) dst[x] = line[x] & 0x00ffffffu;
    }
}

QImage TBitmap32::ToImage() const {
    QImage img;
    CopyToImage(img);
    return img;
}

void TBitmap32::CopyToImage(QImage& img) const {
    if (Empty()) {
        img = QImage();
        return;
    }
    // A matching image is reused, which saves an allocation.
    if (img.width() != width_ || img.height() != height_ || img.format() != QImage::Format_RGB32)
        img = QImage(width_, height_, QImage::Format_RGB32);
    // scanLine() copies the buffer first only when another QImage still shares it.
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        const std::uint32_t* src = ScanLine(y);
        // Format_RGB32 expects 0xff in the top byte.
        for (int x = 0; x < width_; ++x) line[x] = src[x] | 0xff000000u;
    }
}

}  // namespace slidora
