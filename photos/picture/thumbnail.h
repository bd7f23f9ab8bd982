#pragma once

// Thumbnails and previews of a photo: the longer side brought down to a limit by plain stretching.

#include <QImage>
#include <QSize>

namespace lx::picture {

inline constexpr int kThumbnailLimit = 169;
inline constexpr int kPreviewLimit = 700;

// Size of the picture that MakeThumbnail makes from a picture of the given size. A picture whose
// sides are both at most the limit keeps its size; otherwise the longer side becomes the limit and
// the other one is rounded to the nearest integer, halves to the even neighbour, and is at least 1.
QSize thumbnailSize(QSize source, int limit);

// The picture itself when it fits into limit x limit, otherwise a new picture of thumbnailSize()
// with the source stretched over it by nearest-pixel sampling (no smoothing). A null picture
// gives a null picture.
QImage MakeThumbnail(const QImage& picture, int limit);

// The picture itself when it already has the target size, otherwise the picture stretched over a
// new one of that size by the nearest-pixel sampling of MakeThumbnail. Used on a picture decoded at
// a reduced scale, with the target taken from the full size, so that the sizes stay those of
// MakeThumbnail on the full picture.
QImage StretchTo(const QImage& picture, QSize target);

}  // namespace lx::picture
