// The 32-bit work bitmap of the slide-show program.
//
// Pixels are 4 bytes: blue, green, red and an unused fourth byte (a uint32_t 0x00RRGGBB on our
// little-endian targets). Rows are stored bottom row first: memory starts with the picture's bottom
// row, and ScanLine(y) gives the row y counted from the top (y downward), as the effects address it.
// "Memory order" (Bits()[0], Bits()[1], ...) is therefore bottom row first, each row left to right.
//
// A bitmap carries:
//   * Handle() - a 32-bit number fixed for the bitmap's life and different for every new bitmap. The
//     engine gives each transition's new picture a fresh one; effects use it as their fixed seed
//     (TRandomGen rng(Image.Handle())) and some take its parity as a turn direction.
//   * a clip region (none by default). Block and stretch copies (blit.h) onto the bitmap draw only
//     inside it. Direct pixel access and the pixel routines ignore it. Use ClipScope to set it, so
//     that it is removed again also when drawing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "slideshow/core/region.h"

namespace slidora {

class TBitmap32 {
public:
    TBitmap32();
    TBitmap32(int width, int height, std::uint32_t fill = 0);
    TBitmap32(const TBitmap32& other);             // copies pixels, gets a new handle, no clip
    TBitmap32& operator=(const TBitmap32& other);  // copies pixels and size, keeps its handle, drops the clip
    TBitmap32(TBitmap32&&) noexcept = default;
    TBitmap32& operator=(TBitmap32&&) noexcept = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // Resizes; the contents become `fill`. A size with a zero or negative side makes an empty bitmap.
    void SetSize(int width, int height, std::uint32_t fill = 0);
    void Clear();  // empty
    void Fill(std::uint32_t color);

    std::uint32_t* Bits() { return pixels_.data(); }
    const std::uint32_t* Bits() const { return pixels_.data(); }
    std::uint32_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * width_; }
    const std::uint32_t* ScanLine(int y) const {
        return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * width_;
    }
    std::uint32_t Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t c) { ScanLine(y)[x] = c; }

    std::uint32_t Handle() const { return handle_; }
    void SetHandle(std::uint32_t h) { handle_ = h; }

    // Clip region for the copies of blit.h.
    const TRegion* ClipRegion() const { return clip_ ? &*clip_ : nullptr; }
    void SetClipRegion(TRegion region) { clip_ = std::move(region); }
    void RemoveClip() { clip_.reset(); }
    // Takes a rectangle out of the current clip (out of the whole bitmap when there is none).
    void ExcludeClipRect(int left, int top, int right, int bottom);

    // Conversions. FromImage draws the picture at (0, 0) over `background` (transparent parts show
    // it) and keeps the handle; ToImage gives a top-down Format_RGB32 copy.
    void Assign(const QImage& image, std::uint32_t background = 0);
    QImage ToImage() const;
    // The same copy written into `image`, which keeps its buffer when it already has this size and
    // format and holds it alone (the engine does this every frame).
    void CopyToImage(QImage& image) const;

    // A fresh handle value (process-wide counter mixed so that consecutive values differ in all bits).
    static std::uint32_t NewHandle();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t handle_ = 0;
    std::optional<TRegion> clip_;
};

// Sets a bitmap's clip region for a scope and removes it again on the way out.
class ClipScope {
public:
    ClipScope(TBitmap32& bmp, TRegion region) : bmp_(bmp) { bmp_.SetClipRegion(std::move(region)); }
    ~ClipScope() { bmp_.RemoveClip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    TBitmap32& bmp_;
};

// Colour helpers: a TColor-like 0x00BBGGRR value (as colours are written in the window's settings)
// and the bitmap pixel 0x00RRGGBB.
constexpr std::uint32_t PixelFromRgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 255) << 16) | (static_cast<std::uint32_t>(g & 255) << 8)
           | static_cast<std::uint32_t>(b & 255);
}

}  // namespace slidora
