/*
 * Turns row-by-row lists of numbers into RGB32 images and images back into such lists, so that a
 * test can compare a whole picture with a literal vector. The grey helpers go through the colour
 * ones, so both directions share one pixel order, y * w + x. ScriptedRandom replaces real
 * randomness: it hands out the given values in order and records the bound of each request, which
 * lets a test check the draws as well as the pixels.
 */
#pragma once
// Tiny pictures for the effect tests and a random source that plays a script.

#include <QImage>

#include <deque>
#include <ostream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "records/artimg/artimg.h"

namespace lx::artimg::testing {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline QImage colour(int w, int h, const std::vector<Rgb>& px) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // at() throws when the list is shorter than w * h; surplus values are ignored.
            const Rgb& c = px.at(size_t(y * w + x));
            img.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return img;
}
inline QImage grey(int w, int h, const std::vector<int>& v) {
    std::vector<Rgb> px;
    for (int g : v) px.push_back({g, g, g});
    return colour(w, h, px);
}
inline std::vector<Rgb> rgbValues(const QImage& img) {
    std::vector<Rgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            out.push_back({qRed(p), qGreen(p), qBlue(p)});
        }
    return out;
}
// Grey level of each pixel; -1 for a pixel whose channels differ.
inline std::vector<int> greyValues(const QImage& img) {
    std::vector<int> out;
    // Channels lie in 0..255, so -1 can't be mistaken for a level.
    for (const Rgb& c : rgbValues(img)) out.push_back(c.r == c.g && c.g == c.b ? c.r : -1);
    return out;
}

class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<int> s) : script(std::move(s)) {}
    int next(int n) override {
        // Recorded before the checks, so a request that throws still appears in asked.
        asked.push_back(n);
        if (script.empty()) {
            if (zeroWhenEmpty) return 0;
            throw std::runtime_error("script ran out");
        }
        const int v = script.front();
        script.pop_front();
        // A draw must lie in 0..n-1: with n = 5, 4 passes and 5 throws.
        if (v < 0 || v >= n) throw std::runtime_error("scripted value out of range");
        return v;
    }
    std::deque<int> script;
    std::vector<int> asked;
    bool zeroWhenEmpty = false;
};

}  // namespace lx::artimg::testing
