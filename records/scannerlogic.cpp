/*
 * Settles the scanner window's decisions from plain values: the size of the work picture, the
 * parsing of a typed filter and the resolution of a preview.
 */
#include "records/scannerlogic.h"

#include <algorithm>

#include "photos/picture/thumbnail.h"

namespace lx::records {

QImage MakeWorkImage(const QImage& scan) { return lx::picture::MakeThumbnail(scan, lx::picture::kThumbnailLimit); }

bool IsIntegerText(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

std::optional<CustomKernel> readCustomKernel(const QStringList& cells, const QString& divisor) {
    // The size is tested first, so cells[i] below stays within nine texts.
    if (cells.size() != 9 || !IsIntegerText(divisor)) return std::nullopt;
    CustomKernel k;
    for (int i = 0; i < 9; ++i) {
        if (!IsIntegerText(cells[i])) return std::nullopt;
        k.kernel[size_t(i)] = cells[i].trimmed().toInt();
    }
    k.divisor = divisor.trimmed().toInt();
    // A typed 0 becomes 1 and is flagged, so the caller can correct its field.
    if (k.divisor == 0) {
        k.divisor = 1;
        k.divisorReplaced = true;
    }
    return k;
}

int previewResolution(const std::vector<int>& resolutions, int current) {
    if (resolutions.empty()) return current;
    return *std::min_element(resolutions.begin(), resolutions.end());
}

}  // namespace lx::records
