#include "platform/jpeg/jpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/mman.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <jerror.h>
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

QString noMemoryText() { return QStringLiteral("Nincs elég memória a kép megnyitásához !!!"); }

// Error manager: a fatal codec error jumps back to the caller with its text; warnings are dropped.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onFatalError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void onMessage(j_common_ptr cinfo) {
    // Warnings (for example a file that ends early) are not printed; the picture decoded so far is
    // kept and the codec fills the rest.
}

void initErrors(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.output_message = onMessage;
    err.message[0] = '\0';
}

// Everything the decoder touches after setjmp lives here, reached through a pointer that never changes.
struct DecodeState {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    const DecodeOptions* options = nullptr;
    jpeg_source_mgr* source = nullptr;  // when set, read through it instead of from memory
    int orientation = 1;
    QSize fullSize;  // upright, at full scale
    QImage image;
    QString error;
    JSAMPLE* cmykRow = nullptr;
};

// Sets the smallest scale n/8 whose output covers `need` (stored orientation) in both directions.
void chooseScale(jpeg_decompress_struct& cinfo, QSize need) {
    cinfo.scale_denom = 8;
    for (unsigned num = 1; num <= 8; ++num) {
        cinfo.scale_num = num;
        jpeg_calc_output_dimensions(&cinfo);
        if (qint64(cinfo.output_width) >= need.width() && qint64(cinfo.output_height) >= need.height()) return;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
}

void cmykRowToRgb32(const JSAMPLE* src, QRgb* dst, JDIMENSION width, bool inverted) {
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

// Reads a file in chunks into one buffer, so that a large photo is never held whole in memory (a
// fresh 10 MB buffer per photo costs thousands of page faults). The first chunk was read ahead, to
// find the orientation. A file that ends early gets an end marker, as libjpeg's own file reader does.
struct FileSource {
    jpeg_source_mgr pub;
    QFile* file;
    QByteArray head;  // served first
    bool headServed = false;
    bool anyData = false;
    std::unique_ptr<JOCTET[]> chunk;
};

constexpr qint64 kChunkBytes = 256 * 1024;
const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};

extern "C" void fileInit(j_decompress_ptr) {}
extern "C" void fileTerm(j_decompress_ptr) {}

extern "C" boolean fileFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    qint64 n = 0;
    if (!src->headServed) {
        src->headServed = true;
        n = src->head.size();
        src->pub.next_input_byte = reinterpret_cast<const JOCTET*>(src->head.constData());
    } else {
        if (!src->chunk) src->chunk.reset(new JOCTET[kChunkBytes]);
        n = src->file->read(reinterpret_cast<char*>(src->chunk.get()), kChunkBytes);
        src->pub.next_input_byte = src->chunk.get();
    }
    if (n <= 0) {
        if (!src->anyData) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = kEndMarker;
        n = 2;
    }
    src->anyData = true;
    src->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

extern "C" void fileSkip(j_decompress_ptr cinfo, long count) {
    auto* src = &cinfo->src[0];
    if (count <= 0) return;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        fileFill(cinfo);
    }
    src->next_input_byte += size_t(count);
    src->bytes_in_buffer -= size_t(count);
}

bool runDecode(DecodeState* s, const unsigned char* data, unsigned long size) {
    s->cinfo.err = &s->err.pub;
    initErrors(s->err);
    if (setjmp(s->err.jump)) {
        // The codec's own text is English: the user sees ours.
        s->error = damagedJpegText();
        jpeg_destroy_decompress(&s->cinfo);
        delete[] s->cmykRow;
        s->cmykRow = nullptr;
        s->image = QImage();
        return false;
    }
    jpeg_create_decompress(&s->cinfo);
    if (s->source)
        s->cinfo.src = s->source;
    else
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
    const int orientation = s->options->upright ? s->orientation : 1;
    s->fullSize = uprightSize(QSize(int(s->cinfo.image_width), int(s->cinfo.image_height)), orientation);
    if (s->options->coverSize) {
        const QSize need = s->options->coverSize(s->fullSize);
        if (need.isValid() && !need.isEmpty())
            chooseScale(s->cinfo, uprightSize(need, orientation));  // a quarter turn swaps the sides back
    }
    jpeg_start_decompress(&s->cinfo);

    const JDIMENSION width = s->cinfo.output_width;
    const JDIMENSION height = s->cinfo.output_height;
    s->image = makeImage(int(width), int(height), QImage::Format_RGB32);
    if (s->image.isNull()) {
        s->error = noMemoryText();
        jpeg_destroy_decompress(&s->cinfo);
        return false;
    }
    if (cmyk) s->cmykRow = new JSAMPLE[size_t(width) * 4];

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

bool runEncode(EncodeState* s, const QImage* img, int quality) {
    s->cinfo.err = &s->err.pub;
    initErrors(s->err);
    if (setjmp(s->err.jump)) {
        s->error = QStringLiteral("A kép nem alakítható JPEG formára !!!");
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

}  // namespace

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

BufferCache& bufferCache() {
    static BufferCache* cache = new BufferCache;  // never destroyed: buffers may be released late
    return *cache;
}

struct LargeBuffer {
    void* data;
    size_t capacity;
};

void releaseLargeBuffer(void* info) {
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

LargeBuffer* takeLargeBuffer(size_t bytes) {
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
    if (posix_memalign(&data, kHugePage, capacity) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(data, capacity, MADV_HUGEPAGE);
#endif
    return new LargeBuffer{data, capacity};
}

}  // namespace

QImage makeImage(int width, int height, QImage::Format format) {
    if (!checkSize(width, height).isEmpty()) return {};
    const int depth = QImage(1, 1, format).depth();
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    if (depth == 0 || bytes < kLargeImage) return QImage(width, height, format);
    LargeBuffer* buffer = takeLargeBuffer(bytes);
    if (!buffer) return {};
    QImage image(static_cast<uchar*>(buffer->data), width, height, bytesPerLine, format, releaseLargeBuffer, buffer);
    if (image.isNull()) releaseLargeBuffer(buffer);
    return image;
}

QString tooLargeText() { return QStringLiteral("Túl nagy a kép mérete !!!"); }

QString damagedJpegText() { return QStringLiteral("Hibás vagy sérült JPEG fájl !!!"); }

QString checkSize(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0) return QStringLiteral("Hibás a kép mérete !!!");
    if (width * height > kMaxPixels) return tooLargeText();
    return {};
}

namespace {

// Reads the orientation (tag 0x0112) of the first directory of an EXIF block's TIFF structure.
int orientationFromTiff(const uchar* tiff, qsizetype size) {
    if (size < 8) return 1;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else
        return 1;
    auto u16 = [&](qsizetype at) -> quint32 {
        return big ? quint32(tiff[at]) << 8 | tiff[at + 1] : quint32(tiff[at + 1]) << 8 | tiff[at];
    };
    auto u32 = [&](qsizetype at) -> quint32 { return big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at); };
    if (u16(2) != 42) return 1;
    const qint64 ifd = u32(4);
    if (ifd < 8 || ifd + 2 > size) return 1;
    const qint64 count = u16(qsizetype(ifd));
    for (qint64 i = 0; i < count; ++i) {
        const qint64 e = ifd + 2 + 12 * i;
        if (e + 12 > size) break;
        if (u16(qsizetype(e)) != 0x0112) continue;
        if (u16(qsizetype(e + 2)) != 3 || u32(qsizetype(e + 4)) < 1)  // one SHORT, held in the entry
            return 1;
        const quint32 value = u16(qsizetype(e + 8));
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

}  // namespace

int exifOrientation(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    // The segments before the image data, each FF xx and a length that counts itself.
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 1;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)  // image data or end: no EXIF block before it
            return 1;
        const qsizetype length = qsizetype(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return 1;
        const uchar* body = data + at + 4;
        const qsizetype bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return orientationFromTiff(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

QSize uprightSize(QSize stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

QImage orientUpright(const QImage& stored, int orientation) {
    if (stored.isNull() || orientation < 2 || orientation > 8) return stored;
    const QImage src = stored.depth() == 32 ? stored : stored.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    const QSize size = uprightSize(src.size(), orientation);
    QImage out = makeImage(size.width(), size.height(), src.format());
    if (out.isNull()) return out;
    const auto* base = reinterpret_cast<const uchar*>(src.constBits());
    const qsizetype stride = src.bytesPerLine();
    auto srcRow = [&](int y) { return reinterpret_cast<const quint32*>(base + stride * y); };

    if (orientation <= 4) {
        // Rows stay rows: mirrored (2, 3) and/or taken from the other end (3, 4).
        const bool mirror = orientation == 2 || orientation == 3;
        const bool flip = orientation == 3 || orientation == 4;
        for (int y = 0; y < h; ++y) {
            const quint32* from = srcRow(flip ? h - 1 - y : y);
            auto* to = reinterpret_cast<quint32*>(out.scanLine(y));
            if (mirror)
                std::reverse_copy(from, from + w, to);
            else
                std::memcpy(to, from, size_t(w) * 4);
        }
        return out;
    }
    // Columns become rows. Upright pixel (x, y) comes from stored column sx(y), row sy(x); tiles keep
    // the reads within a few cache lines.
    const bool fromRight = orientation == 7 || orientation == 8;   // sx = w - 1 - y, else y
    const bool fromBottom = orientation == 6 || orientation == 7;  // sy = h - 1 - x, else x
    constexpr int kTile = 64;
    const int W = size.width(), H = size.height();
    for (int ty = 0; ty < H; ty += kTile) {
        const int yEnd = std::min(H, ty + kTile);
        for (int tx = 0; tx < W; tx += kTile) {
            const int xEnd = std::min(W, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const int sx = fromRight ? w - 1 - y : y;
                auto* to = reinterpret_cast<quint32*>(out.scanLine(y));
                for (int x = tx; x < xEnd; ++x) to[x] = srcRow(fromBottom ? h - 1 - x : x)[sx];
            }
        }
    }
    return out;
}

namespace {

DecodeResult finishDecode(DecodeState& state, bool ok, const DecodeOptions& options) {
    DecodeResult result;
    result.orientation = state.orientation;
    if (!ok) {
        result.error = state.error;
        return result;
    }
    result.fullSize = state.fullSize;
    result.image = options.upright ? orientUpright(state.image, state.orientation) : std::move(state.image);
    if (result.image.isNull()) result.error = noMemoryText();
    return result;
}

}  // namespace

DecodeResult decode(const QByteArray& bytes, const DecodeOptions& options) {
    if (bytes.isEmpty()) {
        DecodeResult result;
        result.error = damagedJpegText();
        return result;
    }
    auto state = std::make_unique<DecodeState>();
    std::memset(&state->cinfo, 0, sizeof state->cinfo);
    state->options = &options;
    state->orientation = exifOrientation(bytes);
    const bool ok = runDecode(state.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<unsigned long>(bytes.size()));
    return finishDecode(*state, ok, options);
}

DecodeResult decodeFile(const QString& path, const DecodeOptions& options) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DecodeResult result;
        result.error = QStringLiteral("A fájl nem nyitható meg: %1 !!!").arg(QDir::toNativeSeparators(path));
        return result;
    }
    // The EXIF block sits among the first segments (an APP1 segment holds at most 64 KB).
    auto source = std::make_unique<FileSource>();
    std::memset(&source->pub, 0, sizeof source->pub);
    source->file = &file;
    source->head = file.read(kChunkBytes);
    if (source->head.isEmpty()) {
        DecodeResult result;
        result.error = damagedJpegText();
        return result;
    }
    source->pub.init_source = fileInit;
    source->pub.fill_input_buffer = fileFill;
    source->pub.skip_input_data = fileSkip;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = fileTerm;

    auto state = std::make_unique<DecodeState>();
    std::memset(&state->cinfo, 0, sizeof state->cinfo);
    state->options = &options;
    state->orientation = exifOrientation(source->head);
    state->source = &source->pub;
    const bool ok = runDecode(state.get(), nullptr, 0);
    return finishDecode(*state, ok, options);
}

QByteArray encode(const QImage& img, int quality, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return QByteArray();
    };
    if (img.isNull()) return fail(QStringLiteral("Nincs menthető kép !!!"));
    const QString sizeError = checkSize(img.width(), img.height());
    if (!sizeError.isEmpty()) return fail(sizeError);
    if (quality < 1 || quality > 100) return fail(QStringLiteral("Hibás JPEG minőség: %1 !!!").arg(quality));

    // Any 32-bit layout is written from its colour bytes; the fourth byte is ignored.
    QImage source = img;
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: break;
    default:
        source = img.convertToFormat(QImage::Format_RGB32);
        if (source.isNull()) return fail(noMemoryText());
    }

    auto state = std::make_unique<EncodeState>();
    std::memset(&state->cinfo, 0, sizeof state->cinfo);
    if (!runEncode(state.get(), &source, quality)) return fail(state->error);
    QByteArray bytes(reinterpret_cast<const char*>(state->out), qsizetype(state->outSize));
    std::free(state->out);
    return bytes;
}

bool encodeFile(const QImage& img, const QString& path, int quality, QString* error) {
    QString why;
    const QByteArray bytes = encode(img, quality, &why);
    if (bytes.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    // Written beside the target and renamed over it once complete.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    auto writeFailed = [&] {
        if (error) *error = QStringLiteral("A fájl nem írható: %1 !!!").arg(QDir::toNativeSeparators(path));
        return false;
    };
    if (!temp.open()) return writeFailed();
    if (temp.write(bytes) != bytes.size() || !temp.flush()) return writeFailed();
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    temp.close();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return writeFailed();
    temp.setAutoRemove(false);
    return true;
}

}  // namespace lx::jpeg
