#pragma once

// TIFF photos read through libtiff's RGBA interface.

#include <QImage>
#include <QString>

#include <stdexcept>

namespace lx::picture {

// A picture file that cannot be read; what() holds the text shown to the user (UTF-8).
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Reads a whole TIFF file into a 32-bit picture (Format_ARGB32_Premultiplied, as libtiff's RGBA
// raster is). Throws PictureError when the file cannot be opened ("Unable to open file '...'"),
// when its size is unusable or the picture cannot be made ("Unable to create TBitmap buffer"), when
// libtiff cannot decode this kind of TIFF at all, or when the read of the picture decodes not one
// row (a compression scheme libtiff has no decoder for, or data that every strip's or tile's decoder
// refuses from its first row on). Image data damaged in part is passed over: the rows that could be
// read are kept (in a strip or tile that goes bad part-way, the rows above the damage), libtiff
// fills the others.
QImage ReadTiffIntoBitmap(const QString& name);

// Puts the TIFF picture into holder; on any error the holder is emptied. Never throws, shows nothing.
void LoadTiffIntoImage(const QString& name, QImage& holder);

// Exchanges byte 0 and byte 2 of each of width x height 4-byte pixels, in place.
void SwapRedBlue(int width, int height, uchar* firstPixel);

}  // namespace lx::picture
