#pragma once
// Image effects on QImage: 3x3 convolutions, pixel operations, blurs, mirrors, gradient shapes, frames,
// stroke textures and drawings. No widget: TArtImg (records/tartimg.h) shows a picture and calls these.
//
// Every function works in 32-bit RGB (QImage::Format_RGB32; a picture of another format is converted
// first) and leaves a null or zero-sized picture unchanged. Channel results are limited to 0..255.
// Colours passed as arguments are 32-bit values with red in the lowest byte, green in the next and
// blue in the third (Color). Arguments marked "byte" are taken modulo 256.

#include <QImage>

#include <array>
#include <cstdint>

namespace lx::artimg {

using Color = std::uint32_t;  // 0x00BBGGRR
constexpr Color rgbColor(int r, int g, int b) {
    return Color(r & 0xFF) | (Color(g & 0xFF) << 8) | (Color(b & 0xFF) << 16);
}
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

// Nine weights in reading order: top row left to right, then the middle row, then the bottom row.
using Kernel = std::array<std::int32_t, 9>;

// The one source of random numbers of the noise, spray and stroke effects. next(n) gives a uniform whole
// number 0..n-1; the effects never ask it for n <= 0 (such a draw is 0 without a call).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next(int n) = 0;
};
// A xoshiro256** source with unbiased bounded draws, seeded from the system's entropy unless a seed
// is given.
class DefaultRandom : public RandomSource {
public:
    DefaultRandom();
    explicit DefaultRandom(std::uint64_t seed);
    int next(int n) override;

private:
    std::uint64_t s_[4];
};

enum Direction : int { Left = 0, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

// Gradient shapes 0..16 (gsRect .. gsRadDownRight) and frame textures 0..14 (ftForest .. ftRock).
enum Shape : int {
    gsRect = 0,
    gsRoundRect,
    gsEllipse,
    gsHorizCenter,
    gsVertCenter,
    gsLeft,
    gsRight,
    gsUp,
    gsDown,
    gsRadUpLeft,
    gsRadUp,
    gsRadUpRight,
    gsRadLeft,
    gsRadRight,
    gsRadDownLeft,
    gsRadDown,
    gsRadDownRight
};
inline constexpr int kShapeCount = 17;
inline constexpr int kTextureCount = 15;

// ---- core ----
int clampByte(std::int64_t v);
// Grey level (30 R + 59 G + 11 B) / 100, rounded to the nearest whole number, halves to even.
int greyLevel(int r, int g, int b);
// value = sum / divisor (truncated toward zero) + bias of the channel, for every pixel, with the ring
// around the picture repeating the edge pixels. Sums are 64-bit; a divisor of 0 counts as 1.
void convolve3x3(QImage& img, const Kernel& k, std::int32_t divisor, int biasR = 0, int biasG = 0, int biasB = 0);
void grayScaleBitmap(QImage& img);
// In place, row by row: each channel the truncated mean of the samples at (x-n, y-n), (x-n, y+n),
// (x+n, y-n), (x+n, y+n); a sample before the first column (row) takes the pixel's own, one past the
// last column (row) the last one. n is limited to (smaller side) - 1; 0 changes nothing.
void neighbourAverage(QImage& img, int n);
// a + round((b - a) p / 100) per channel (halves to even), p limited to 1..100; pixels outside the
// smaller of the two sizes keep A.
QImage blendPercent(const QImage& a, const QImage& b, int percent);
// Per pixel m = grey level of the mask: a + round(m (b - a) / 255): a black mask keeps A, white gives B.
QImage blendByMask(const QImage& a, const QImage& b, const QImage& mask);
QImage tileToSize(const QImage& tile, int w, int h);
QImage gradientShape(Color c1, Color c2, int w, int h, int size, int shape, bool band, bool mask);
QImage strokeTexture(Color stroke, Color background, int w, int h, int penWidth, int colourSpread, int jitter,
                     int channelSpread, int length, int density, int kind, RandomSource& rnd);
// The 64x64 tileable picture of the "Bitmap" frame.
QImage bmpFrameTile();

// ---- kernels and pixel operations ----
void changeRgb(QImage& img, int r, int g, int b);
void brightness(QImage& img, int v);
void contrast(QImage& img, int v);
void saturation(QImage& img, int v);
void grayScale(QImage& img);
void invert(QImage& img);
void posterize(QImage& img, int v);
void solarize(QImage& img, int v);
void addMonoNoise(QImage& img, int amount, RandomSource& rnd);
void addColorNoise(QImage& img, int amount, RandomSource& rnd);
void antiAlias(QImage& img);
void hiPass(QImage& img);
void laplace(QImage& img);
void sharpen(QImage& img);
void soften(QImage& img);
void softenLess(QImage& img);
void blur(QImage& img);
void edgeEnhance(QImage& img);
void draftOutlines(QImage& img);
void findEdges(QImage& img, int direction /*byte*/);
void customFilter(QImage& img, const Kernel& k, std::int32_t divisor);
void gaussianBlur(QImage& img, int amount /*byte*/);
void splitBlur(QImage& img, int distance /*byte*/);
void emboss(QImage& img, int amount /*byte*/, int direction /*byte*/, bool colour);
void ruggedRustyEmboss(QImage& img, int direction, int amount, int roughness, bool tint, RandomSource& rnd);
void topographicalEmboss(QImage& img, int direction, bool colour, int amount /*byte*/, int precision);
void chalk(QImage& img);
void mosaic(QImage& img, int size);
void spray(QImage& img, int amount /*byte*/, RandomSource& rnd);
void horizontalMirror(QImage& img);  // upside down
void verticalMirror(QImage& img);    // left to right
// Passes that gaussianBlur(amount) runs.
int gaussianPasses(int amount);

// ---- composite effects ----
void addAlphaGradient(QImage& img, Color source, Color destination, int alpha /*byte*/, int shape);
void interlaced(QImage& img, Color colour, int lineWidth /*byte*/, int spaceWidth /*byte*/, int alpha /*byte*/);
void addSimpleFrame(QImage& img, int width, int alpha /*byte*/, Color colour, int shape);
void addGradientFrame(QImage& img, int width, int alpha /*byte*/, Color source, Color destination, int shape,
                      bool feathering);
void addArtisticFrame(QImage& img, int width, int alpha /*byte*/, int shape, int texture /*byte*/, bool feathering,
                      RandomSource& rnd);
void addBitmapFrame(QImage& img, const QImage& tile, int width, int alpha /*byte*/, int shape, bool feathering);
void pencilDrawing(QImage& img, int density /*byte*/, int inaccuracy /*byte*/, RandomSource& rnd);
void monoBrushDrawing(QImage& img, Color brush, Color background, int brushWidth /*byte*/, int density /*byte*/,
                      int noise /*byte*/, RandomSource& rnd);

// The frame's content before it is blended: the two-level mask of a hard frame (black band, white inside)
// before its final softening; exposed so that the band's width can be checked.
QImage frameMaskLevels(int w, int h, int width, int shape);

}  // namespace lx::artimg
