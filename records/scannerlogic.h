#pragma once
// What the scanner window decides, without widgets.

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "records/artimg/artimg.h"

namespace lx::records {

// The work image of a scan: its longer side brought down to 169 pixels (MakeThumbnail).
QImage MakeWorkImage(const QImage& scan);

// True when the text is a whole number that fits 32 bits (blanks around it allowed).
bool IsIntegerText(const QString& text);

struct CustomKernel {
    lx::artimg::Kernel kernel{};
    int divisor = 1;
    bool divisorReplaced = false;  // a divisor of 0 became 1
};
// The kernel of the grid as it shows it: `cells` row by row (top row left to right), nine texts.
// Nothing when a cell or the divisor is not a 32-bit whole number.
std::optional<CustomKernel> readCustomKernel(const QStringList& cells, const QString& divisor);

// The resolution of a quick preview: the lowest the device offers (its current one when it lists none).
int previewResolution(const std::vector<int>& resolutions, int current);

}  // namespace lx::records
