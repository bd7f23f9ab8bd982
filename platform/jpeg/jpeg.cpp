#include "platform/jpeg/jpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/mman.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <jpeglib.h>

namespace lx::jpeg {
namespace {

// Pixel layout of QImage::Format_RGB32 in memory, with the fourth byte set to 0xFF by the codec.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRA;
constexpr J_COLOR_SPACE kRgb32InSpace = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kRgb32InSpace = JCS_EXT_XRGB;
#endif

// Error manager: a fatal codec error jumps back to the caller with its text; warnings are dropped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onFatalError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void onMessage(j_common_ptr cinfo)
{
    // Warnings (for example a file that ends early) are not printed; the picture decoded so far is
    // kept and the codec fills the rest.
}

void initErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.output_message = onMessage;
    err.message[0] = '\0';
}

// Everything the decoder touches after setjmp lives here, reached through a pointer that never changes.
struct DecodeState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    QImage image;
    QString error;
    JSAMPLE* cmykRow = nullptr;
};

void cmykRowToRgb32(const JSAMPLE* src, QRgb* dst, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x) {
        int c = src[4 * x], m = src[4 * x + 1], y = src[4 * x + 2], k = src[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adobe files store inverted CMYK: each value is already "amount of white".
        dst[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

bool runDecode(DecodeState* s, const unsigned char* data, unsigned long size)
{
    s->cinfo.err = &s->err.pub;
    initErrors(s->err);
    if (setjmp(s->err.jump)) {
        s->error = QString::fromLocal8Bit(s->err.message);
        if (s->error.isEmpty())
            s->error = QStringLiteral("JPEG error");
        jpeg_destroy_decompress(&s->cinfo);
        delete[] s->cmykRow;
        s->cmykRow = nullptr;
        s->image = QImage();
        return false;
    }
    jpeg_create_decompress(&s->cinfo);
    jpeg_mem_src(&s->cinfo, data, size);
    jpeg_read_header(&s->cinfo, TRUE);

    const QString sizeError = checkSize(s->cinfo.image_width, s->cinfo.image_height);
    if (!sizeError.isEmpty()) {
        s->error = sizeError;
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }

    const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
    s->cinfo.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = 1;
    jpeg_start_decompress(&s->cinfo);

    const JDIMENSION width = s->cinfo.output_width;
    const JDIMENSION height = s->cinfo.output_height;
    s->image = makeImage(int(width), int(height), QImage::Format_RGB32);
    if (s->image.isNull()) {
        s->error = QStringLiteral("Not enough memory for a %1 x %2 picture").arg(width).arg(height);
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    if (cmyk)
        s->cmykRow = new JSAMPLE[size_t(width) * 4];

    while (s->cinfo.output_scanline < height) {
        const JDIMENSION y = s->cinfo.output_scanline;
        if (cmyk) {
            JSAMPROW row = s->cmykRow;
            jpeg_read_scanlines(&s->cinfo, &row, 1);
            cmykRowToRgb32(s->cmykRow, reinterpret_cast<QRgb*>(s->image.scanLine(int(y))), width,
                           s->cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = s->image.scanLine(int(y));
            jpeg_read_scanlines(&s->cinfo, &row, 1);
        }
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    delete[] s->cmykRow;
    s->cmykRow = nullptr;
    return true;
}

struct EncodeState {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    QString error;
};

bool runEncode(EncodeState* s, const QImage* img, int quality)
{
    s->cinfo.err = &s->err.pub;
    initErrors(s->err);
    if (setjmp(s->err.jump)) {
        s->error = QString::fromLocal8Bit(s->err.message);
        jpeg_destroy_compress(&s->cinfo);
        std::free(s->out);
        s->out = nullptr;
        return false;
    }
    jpeg_create_compress(&s->cinfo);
    jpeg_mem_dest(&s->cinfo, &s->out, &s->outSize);
    s->cinfo.image_width = JDIMENSION(img->width());
    s->cinfo.image_height = JDIMENSION(img->height());
    s->cinfo.input_components = 4;
    s->cinfo.in_color_space = kRgb32InSpace;
    jpeg_set_defaults(&s->cinfo);
    jpeg_set_quality(&s->cinfo, quality, TRUE);
    jpeg_start_compress(&s->cinfo, TRUE);
    while (s->cinfo.next_scanline < s->cinfo.image_height) {
        // libjpeg only reads the rows; the cast drops const for its C interface.
        JSAMPROW row = const_cast<JSAMPLE*>(img->constScanLine(int(s->cinfo.next_scanline)));
        jpeg_write_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    return true;
}

} // namespace

namespace {

// One released large buffer is kept for the next full-size picture: photos of one camera share
// their size, and a buffer that is already mapped need not be faulted in and cleared again.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kLargeImage = 4 * kHugePage;
constexpr size_t kKeptBufferLimit = size_t(256) << 20;

struct BufferCache {
    std::mutex mutex;
    void* data = nullptr;
    size_t capacity = 0;
};

BufferCache& bufferCache()
{
    static BufferCache* cache = new BufferCache; // never destroyed: buffers may be released late
    return *cache;
}

struct LargeBuffer {
    void* data;
    size_t capacity;
};

void releaseLargeBuffer(void* info)
{
    auto* buffer = static_cast<LargeBuffer*>(info);
    BufferCache& cache = bufferCache();
    {
        std::lock_guard lock(cache.mutex);
        if (!cache.data && buffer->capacity <= kKeptBufferLimit) {
            cache.data = buffer->data;
            cache.capacity = buffer->capacity;
            delete buffer;
            return;
        }
    }
    std::free(buffer->data);
    delete buffer;
}

LargeBuffer* takeLargeBuffer(size_t bytes)
{
    const size_t capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    BufferCache& cache = bufferCache();
    void* stale = nullptr;
    {
        std::lock_guard lock(cache.mutex);
        // Reuse only a buffer that is not much larger than needed.
        if (cache.data && cache.capacity >= capacity && cache.capacity <= 2 * capacity) {
            auto* reused = new LargeBuffer{cache.data, cache.capacity};
            cache.data = nullptr;
            cache.capacity = 0;
            return reused;
        }
        stale = cache.data;
        cache.data = nullptr;
        cache.capacity = 0;
    }
    std::free(stale);
    void* data = nullptr;
    if (posix_memalign(&data, kHugePage, capacity) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(data, capacity, MADV_HUGEPAGE);
#endif
    return new LargeBuffer{data, capacity};
}

} // namespace

QImage makeImage(int width, int height, QImage::Format format)
{
    if (!checkSize(width, height).isEmpty())
        return {};
    const int depth = QImage(1, 1, format).depth();
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    if (depth == 0 || bytes < kLargeImage)
        return QImage(width, height, format);
    LargeBuffer* buffer = takeLargeBuffer(bytes);
    if (!buffer)
        return {};
    QImage image(static_cast<uchar*>(buffer->data), width, height, bytesPerLine, format, releaseLargeBuffer, buffer);
    if (image.isNull())
        releaseLargeBuffer(buffer);
    return image;
}

QString checkSize(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        return QStringLiteral("Unsupported picture size %1 x %2 (at most %3 megapixels)")
            .arg(width)
            .arg(height)
            .arg(kMaxPixels / 1'000'000);
    return {};
}

DecodeResult decode(const QByteArray& bytes)
{
    DecodeResult result;
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("Empty JPEG data");
        return result;
    }
    auto state = std::make_unique<DecodeState>();
    std::memset(&state->cinfo, 0, sizeof state->cinfo);
    if (runDecode(state.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size())))
        result.image = std::move(state->image);
    else
        result.error = state->error;
    return result;
}

DecodeResult decodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DecodeResult result;
        result.error = QStringLiteral("Cannot open file '%1': %2").arg(path, file.errorString());
        return result;
    }
    return decode(file.readAll());
}

QByteArray encode(const QImage& img, int quality, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    if (img.isNull())
        return fail(QStringLiteral("No picture to encode"));
    const QString sizeError = checkSize(img.width(), img.height());
    if (!sizeError.isEmpty())
        return fail(sizeError);
    if (quality < 1 || quality > 100)
        return fail(QStringLiteral("JPEG quality %1 is out of range").arg(quality));

    // Any 32-bit layout is written from its colour bytes; the fourth byte is ignored.
    QImage source = img;
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        source = img.convertToFormat(QImage::Format_RGB32);
        if (source.isNull())
            return fail(QStringLiteral("Not enough memory to convert the picture"));
    }

    auto state = std::make_unique<EncodeState>();
    std::memset(&state->cinfo, 0, sizeof state->cinfo);
    if (!runEncode(state.get(), &source, quality))
        return fail(state->error);
    QByteArray bytes(reinterpret_cast<const char*>(state->out), qsizetype(state->outSize));
    std::free(state->out);
    return bytes;
}

bool encodeFile(const QImage& img, const QString& path, int quality, QString* error)
{
    QString why;
    const QByteArray bytes = encode(img, quality, &why);
    if (bytes.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Written beside the target and renamed over it once complete.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    auto writeFailed = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Cannot write file '%1': %2").arg(path, why);
        return false;
    };
    if (!temp.open())
        return writeFailed(temp.errorString());
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return writeFailed(temp.errorString());
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return writeFailed(QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    return true;
}

} // namespace lx::jpeg
