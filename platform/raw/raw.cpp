/*
 * Opens a RAW file through one reused LibRaw object and either reads its shooting facts or
 * develops it into a 24-bit picture. Both paths start in openChecked(), which drops the previous
 * file and refuses bad sizes, and both end by recycling the decoder. Failures go through fail(),
 * which keeps the text for lastError(). While decoding, the caller's hooks run between unpacking
 * and processing, and a progress callback can stop the work.
 */
#include "platform/raw/raw.h"

#include "platform/jpeg/jpeg.h"

#include <QDateTime>
#include <QFile>

#include <libraw/libraw.h>

namespace lx::raw {
namespace {

// Turns LibRaw's flip code into clockwise degrees; codes without a case here, mirrored ones
// included, count as 0.
int rotationOf(int flip) {
    switch (flip) {
    case 3: return 180;
    case 5: return 270;
    case 6: return 90;
    default: return 0;
    }
}

struct ProgressContext {
    const Hooks* hooks = nullptr;
    bool stopped = false;
};

// LibRaw goes on after 0 and cancels after any other value. The hook expects the total before the
// done count, so the last two arguments change places. A throwing hook counts as a stop, which
// keeps the exception from unwinding through LibRaw.
int onProgress(void* data, LibRaw_progress stage, int iteration, int expected) {
    auto* ctx = static_cast<ProgressContext*>(data);
    if (!ctx || !ctx->hooks || !ctx->hooks->progress) return 0;
    try {
        if (ctx->hooks->progress(int(stage), expected, iteration)) {
            ctx->stopped = true;
            return 1;
        }
    } catch (...) {
        ctx->stopped = true;
        return 1;
    }
    return 0;
}

// LibRaw reports damaged data on stderr by default; the result code says enough.
void quietDataError(void*, const char*, const int) {}

}  // namespace

RawDecoder::RawDecoder() : raw_(std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE)) {
    raw_->set_dataerror_handler(quietDataError, nullptr);
}

// Defined here because the header only forward-declares LibRaw, and unique_ptr needs the complete
// type to delete it.
RawDecoder::~RawDecoder() = default;

QString RawDecoder::checkLibrary() {
    const int runtime = LibRaw::versionNumber();
    // The shift drops the patch number, so 0.21.1 and 0.21.3 match while 0.20 and 0.21 do not.
    if ((runtime >> 8) != (LIBRAW_VERSION >> 8))
        return QStringLiteral("LibRaw %1 is not the version this program was built with (%2)")
            .arg(QString::fromLatin1(LibRaw::version()), QStringLiteral(LIBRAW_VERSION_STR));
    if (LibRaw::cameraCount() <= 0) return QStringLiteral("LibRaw knows no cameras");
    return {};
}

DecodeOptions RawDecoder::defaultOptions() { return DecodeOptions{}; }

int RawDecoder::fail(int code, const QString& text) {
    error_ = text;
    raw_->recycle();
    return code;
}

// On Ok the file stays open in raw_ and the caller must recycle it; on failure fail() has already
// done so.
int RawDecoder::openChecked(const QString& path) {
    raw_->recycle();
    error_.clear();
    const int rc = raw_->open_file(QFile::encodeName(path).constData());
    if (rc != LIBRAW_SUCCESS)
        return fail(Failed, QStringLiteral("%1: %2").arg(path, QString::fromLatin1(libraw_strerror(rc))));
    const auto& s = raw_->imgdata.sizes;
    // Refuse absurd sizes before LibRaw allocates anything for the pixels.
    QString sizeError = lx::jpeg::checkSize(s.raw_width, s.raw_height);
    // The visible area is checked apart from the full sensor area, which may include margins.
    if (sizeError.isEmpty()) sizeError = lx::jpeg::checkSize(s.width, s.height);
    if (!sizeError.isEmpty()) return fail(Failed, sizeError);
    return Ok;
}

int RawDecoder::info(const QString& path, RawInfo& out) {
    out = RawInfo{};
    if (const int rc = openChecked(path); rc != Ok) return rc;
    // Applies the flip to iwidth and iheight without unpacking pixels, so a picture turned by 90
    // degrees reports its sides swapped.
    raw_->adjust_sizes_info_only();
    const auto& d = raw_->imgdata;
    // Adding a half rounds to the nearest whole number: 99.6 gives 100, where a plain cast would
    // give 99.
    out.iso = int(d.other.iso_speed + 0.5f);
    out.exposureTime = d.other.shutter;
    out.aperture = d.other.aperture;
    out.focalLength = d.other.focal_len;
    out.rotation = rotationOf(d.sizes.flip);
    if (d.other.timestamp > 0)
        out.date = QDateTime::fromSecsSinceEpoch(qint64(d.other.timestamp)).toString("yyyy:MM:dd HH:mm:ss");
    out.make = QString::fromLatin1(d.idata.make).trimmed();
    out.model = QString::fromLatin1(d.idata.model).trimmed();
    out.width = d.sizes.iwidth;
    out.height = d.sizes.iheight;
    raw_->recycle();
    return Ok;
}

int RawDecoder::decode(const QString& path, DecodeOptions& options, const Hooks& hooks, QImage& picture) {
    picture = QImage();
    if (const int rc = openChecked(path); rc != Ok) return rc;

    ProgressContext progress{&hooks};
    raw_->set_progress_handler(onProgress, &progress);
    // Common exit for failures after opening. It detaches the handler first, since that points at
    // the local progress object, and reports a stop as Interrupted whatever text was passed.
    auto finish = [&](int rc, const QString& text) {
        raw_->set_progress_handler(nullptr, nullptr);
        picture = QImage();
        if (progress.stopped || rc == LIBRAW_CANCELLED_BY_CALLBACK)
            return fail(Interrupted, QStringLiteral("Decoding stopped"));
        return fail(Failed, text.isEmpty() ? QString::fromLatin1(libraw_strerror(rc)) : text);
    };

    auto& params = raw_->imgdata.params;
    params.use_camera_wb = options.cameraWhiteBalance ? 1 : 0;
    params.output_bps = 8;
    params.output_color = 1;  // sRGB

    int rc = raw_->unpack();
    if (rc != LIBRAW_SUCCESS) return finish(rc, {});

    try {
        if (hooks.afterUnpack) {
            // unpack() leaves imgdata.image unfilled; this builds the four-sample pixels, and is
            // skipped when no hook wants them.
            rc = raw_->raw2image();
            if (rc != LIBRAW_SUCCESS) return finish(rc, {});
            const auto& s = raw_->imgdata.sizes;
            hooks.afterUnpack(options, s.iwidth, s.iheight, reinterpret_cast<const quint16*>(raw_->imgdata.image));
        }
        if (hooks.beforeProcess) hooks.beforeProcess();
    } catch (...) {
        return finish(LIBRAW_UNSPECIFIED_ERROR, QStringLiteral("A decoding hook failed"));
    }
    // Set after the hooks so that a level written by afterUnpack takes effect.
    params.user_sat = options.level > 0 ? options.level : -1;

    rc = raw_->dcraw_process();
    // The stopped flag is tested as well, so a requested stop never passes as success.
    if (rc != LIBRAW_SUCCESS || progress.stopped) return finish(rc, {});

    int width = 0, height = 0, colors = 0, bps = 0;
    raw_->get_mem_image_format(&width, &height, &colors, &bps);
    if (const QString sizeError = lx::jpeg::checkSize(width, height); !sizeError.isEmpty())
        return finish(LIBRAW_UNSPECIFIED_ERROR, sizeError);
    if (bps != 8 || (colors != 3 && colors != 1))
        return finish(LIBRAW_UNSPECIFIED_ERROR,
                      QStringLiteral("Unexpected decoded layout (%1 colours, %2 bits)").arg(colors).arg(bps));

    // One-channel results are decoded as grey and widened to RGB888 at the end, because callers
    // are promised that format.
    QImage out(width, height, colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (out.isNull())
        return finish(LIBRAW_UNSPECIFIED_ERROR, QStringLiteral("Not enough memory for the decoded picture"));
    // The decoder writes the rows straight into the picture.
    rc = raw_->copy_mem_image(out.bits(), int(out.bytesPerLine()), 0);
    // The stride passed above matters because QImage pads rows to four bytes: 101 RGB pixels take
    // 303 bytes in a row of 304.
    if (rc != LIBRAW_SUCCESS) return finish(rc, {});
    raw_->set_progress_handler(nullptr, nullptr);
    raw_->recycle();
    picture = colors == 3 ? std::move(out) : out.convertToFormat(QImage::Format_RGB888);
    return Ok;
}

}  // namespace lx::raw
