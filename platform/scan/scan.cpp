/*
 * Lists SANE scanners, reads a device's modes and resolutions, and turns one scan into a QImage.
 * Each of the three device calls first builds a SaneSession, which takes the process-wide lock and
 * initialises SANE; work on one device then adds an OpenDevice, destroyed first, so the handle
 * closes before sane_exit and the lock goes last. scanImage applies settings through setOption,
 * gathers raw frames with readFrame, and converts them with sample only once the last frame is in.
 * Failures travel as Status values, so an early return is enough to clean up.
 */
#include "platform/scan/scan.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

// SANE backends run their reader on a thread that asks for asynchronous cancellation; the backend
// cancels it when a frame ends or a scan is cancelled. Cancelled asynchronously inside malloc or free,
// the thread leaves an allocator lock held, and the next reader thread that gets the same arena hangs
// for good. Cancellation is kept deferred instead: the reader then ends at its next cancellation
// point (its pipe write or read). The program exports this definition, so the backends bind to it.
extern "C" int pthread_setcanceltype(int type, int* oldtype) {
    using Fn = int (*)(int, int*);
    // RTLD_NEXT skips this definition and finds the C library's; a plain call by name would
    // recurse for ever. The static keeps the lookup to one per process.
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    (void)type;
    // The requested type is dropped but oldtype is still passed on, so a caller that saves and
    // later restores its old type keeps working.
    return next ? next(PTHREAD_CANCEL_DEFERRED, oldtype) : 0;
}

namespace lx::scan {

namespace {

// The mutex is built on first use, so static initialisation order does not matter. It is not
// recursive: code that holds a SaneSession must not call listDevices, deviceOptions or scanImage.
std::mutex& saneMutex() {
    static std::mutex m;
    return m;
}

// Keeps the SANE code next to its text. The overload below stores 0, for failures detected here
// rather than reported by SANE.
Status failure(SANE_Status s) { return Status{Status::Failed, int(s), statusText(int(s))}; }
Status failure(const QString& message) { return Status{Status::Failed, 0, message}; }

// sane_init on construction, sane_exit on destruction; holds the lock of every SANE call.
class SaneSession {
public:
    // lock_ is declared before status_, so the mutex is held before sane_init runs, and it is
    // released only after the destructor body has called sane_exit.
    SaneSession() : lock_(saneMutex()) {
        SANE_Int version = 0;
        status_ = sane_init(&version, nullptr);
    }
    ~SaneSession() {
        if (status_ == SANE_STATUS_GOOD) sane_exit();
    }
    SANE_Status status() const { return status_; }

private:
    std::lock_guard<std::mutex> lock_;
    SANE_Status status_;
};

// An open device: sane_cancel (when started) and sane_close on destruction.
class OpenDevice {
public:
    explicit OpenDevice(const QString& name) {
        status_ = sane_open(name.toLocal8Bit().constData(), &handle_);
        // A null handle is the one mark of a failed open: callers test handle(), and the
        // destructor then does nothing.
        if (status_ != SANE_STATUS_GOOD) handle_ = nullptr;
    }
    ~OpenDevice() {
        if (!handle_) return;
        // SANE wants sane_cancel after a scan that ended normally too, not just after an aborted
        // one, so this runs for each device on which a start was tried.
        if (started_) sane_cancel(handle_);
        sane_close(handle_);
    }
    SANE_Handle handle() const { return handle_; }
    SANE_Status status() const { return status_; }
    void started() { started_ = true; }

private:
    SANE_Handle handle_ = nullptr;
    SANE_Status status_ = SANE_STATUS_GOOD;
    bool started_ = false;
};

// desc points into memory the backend owns. It is valid only while the device is open, and its
// contents may change when another option is set.
struct Option {
    SANE_Int index;
    const SANE_Option_Descriptor* desc;
};

std::optional<Option> findOption(SANE_Handle h, const char* name) {
    SANE_Int count = 0;
    // Option 0 of a SANE device holds the number of options, itself included. A count of 5 means
    // indexes 1 to 4 are searched below.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return std::nullopt;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        // An inactive option counts as absent. Setting one option can switch others on or off, so
        // a result should not be kept across a setOption call.
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return Option{i, d};
    }
    return std::nullopt;
}

// The value of a word option (int or fixed, converted to whole units).
std::optional<int> wordValue(SANE_Handle h, const Option& o) {
    if ((o.desc->type != SANE_TYPE_INT && o.desc->type != SANE_TYPE_FIXED)
        || o.desc->size < SANE_Int(sizeof(SANE_Word)))
        return std::nullopt;
    // size is in bytes and may cover an array of words. The buffer must hold all of it, because
    // the backend writes the whole value, though only the first word is used. A size of 4 gives 2
    // words.
    std::vector<SANE_Word> buf(size_t(o.desc->size) / sizeof(SANE_Word) + 1);
    if (sane_control_option(h, o.index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    // Adding 0.5 before the cut to int rounds to the nearest unit, so a fixed 299.6 becomes 300.
    return o.desc->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(buf[0]) + 0.5) : int(buf[0]);
}

std::optional<QString> stringValue(SANE_Handle h, const Option& o) {
    if (o.desc->type != SANE_TYPE_STRING || o.desc->size <= 0) return std::nullopt;
    // The extra zero byte ends the text even if the backend fills all size bytes.
    QByteArray buf(o.desc->size + 1, '\0');
    if (sane_control_option(h, o.index, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    return QString::fromLocal8Bit(buf.constData());
}

// Sets an option from its text; the SANE status of the failure (or a refusal when the text does not fit).
SANE_Status setOption(SANE_Handle h, const QString& name, const QString& text) {
    const auto o = findOption(h, name.toLatin1().constData());
    // A missing, inactive or read-only option is refused before anything is sent to the backend.
    if (!o || !SANE_OPTION_IS_SETTABLE(o->desc->cap)) return SANE_STATUS_UNSUPPORTED;
    // The flags returned here are not read, so a value the backend rounded still counts as set. A
    // changed descriptor is picked up because each call looks its option up again.
    SANE_Int info = 0;
    switch (o->desc->type) {
    case SANE_TYPE_BOOL: {
        const QString t = text.trimmed().toLower();
        // Other text than these three words, in whatever letter case, switches the option off; it
        // is not an error.
        SANE_Word v = (t == "1" || t == "true" || t == "yes") ? SANE_TRUE : SANE_FALSE;
        return sane_control_option(h, o->index, SANE_ACTION_SET_VALUE, &v, &info);
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        // Only single-word options can be set from one number; an array option would make the
        // backend read past v.
        if (o->desc->size != SANE_Int(sizeof(SANE_Word))) return SANE_STATUS_UNSUPPORTED;
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok) return SANE_STATUS_INVAL;
        // SANE_FIX scales by 65536, so "300" is sent as 19660800 to a fixed option and as 300 to
        // an int one, where a fraction is cut off.
        SANE_Word v = o->desc->type == SANE_TYPE_FIXED ? SANE_FIX(d) : SANE_Word(d);
        return sane_control_option(h, o->index, SANE_ACTION_SET_VALUE, &v, &info);
    }
    case SANE_TYPE_STRING: {
        QByteArray buf = text.toLocal8Bit();
        // One byte is kept for the ending zero: an option of size 6 takes at most 5 bytes of text.
        if (buf.size() + 1 > o->desc->size) return SANE_STATUS_INVAL;
        // The backend may read the full size of the option, so the rest is filled with zeros.
        // "Gray" in an option of size 10 gets 6 of them.
        buf.resize(o->desc->size, '\0');
        return sane_control_option(h, o->index, SANE_ACTION_SET_VALUE, buf.data(), &info);
    }
    default: return SANE_STATUS_UNSUPPORTED;
    }
}

// One frame's raw data and parameters.
struct Frame {
    SANE_Parameters p{};
    QByteArray data;
    // Complete lines received, set at the end of readFrame; it can be lower than p.lines.
    int lines = 0;
};

// Reads one frame after sane_start; Cancelled/Failed in `status` on the way.
Status readFrame(SANE_Handle h, Frame& f, const std::atomic<bool>* cancel, const Progress& progress, qint64 before,
                 qint64 total) {
    // bytes_per_line divides the data size further down, and both values size the picture, so
    // neither may be zero or negative.
    if (f.p.bytes_per_line <= 0 || f.p.pixels_per_line <= 0)
        return failure(QStringLiteral("A szkenner érvénytelen képméretet adott !!!"));
    const int bitsPerSample = f.p.depth;
    const int samples = f.p.format == SANE_FRAME_RGB ? 3 : 1;
    // The fewest bits a line can have: 100 RGB pixels of 8 bits need 2400, so 300 bytes. A longer
    // line is accepted as padding; a shorter one is refused, since sample would read beyond it.
    const qint64 needBits = qint64(f.p.pixels_per_line) * samples * bitsPerSample;
    if ((bitsPerSample != 1 && bitsPerSample != 8 && bitsPerSample != 16) || f.p.bytes_per_line < (needBits + 7) / 8)
        return failure(QStringLiteral("A szkenner ismeretlen képformátumot adott !!!"));
    // Stays -1 when the device does not know its height in advance; then only kMaxScanBytes bounds
    // the data.
    qint64 expected = -1;
    if (f.p.lines >= 0) {
        expected = qint64(f.p.bytes_per_line) * f.p.lines;
        // Checked before reserve, so an excessive announced size costs no memory.
        if (expected > kMaxScanBytes) return failure(QStringLiteral("Túl nagy a kép mérete !!!"));
        f.data.reserve(expected);
    }
    std::vector<SANE_Byte> chunk(64 * 1024);
    for (;;) {
        // The flag is looked at between reads, so a read that blocks delays the stop. sane_cancel
        // follows when the caller's OpenDevice is destroyed.
        if (cancel && cancel->load()) return Status{Status::Cancelled, int(SANE_STATUS_CANCELLED), {}};
        SANE_Int len = 0;
        const SANE_Status s = sane_read(h, chunk.data(), SANE_Int(chunk.size()), &len);
        // EOF is the normal end of one frame, not of the whole scan; scanImage decides whether
        // another follows.
        if (s == SANE_STATUS_EOF) break;
        if (s == SANE_STATUS_CANCELLED) return Status{Status::Cancelled, int(s), {}};
        if (s != SANE_STATUS_GOOD) return failure(s);
        // A good status with no bytes is allowed; the loop asks again and passes the cancel check
        // on its way.
        if (len <= 0) continue;
        // Tested before the append, so data never grows past the limit. With 50 lines of 100 bytes
        // announced, a chunk that would make 5001 bytes fails the scan.
        if (f.data.size() + len > kMaxScanBytes || (expected >= 0 && f.data.size() + len > expected))
            return failure(QStringLiteral("Túl nagy a kép mérete !!!"));
        f.data.append(reinterpret_cast<const char*>(chunk.data()), len);
        if (progress) progress(before + f.data.size(), total);
    }
    f.lines = int(f.data.size() / f.p.bytes_per_line);  // a last partial line is dropped
    if (f.p.lines >= 0) f.lines = std::min(f.lines, f.p.lines);
    // From here on a successful frame has at least one full line, so the picture's height is never
    // zero.
    if (f.lines <= 0) return failure(QStringLiteral("A szkenner nem adott képet !!!"));
    return {};
}

// Sample n of a line (0..255), 16-bit samples (machine order) reduced to their high byte.
inline int sample(const uchar* line, int depth, int n, bool grey) {
    if (depth == 8) return line[n];
    if (depth == 16) {
        quint16 v;
        // memcpy is used because the line may start at an address not aligned for a 16-bit read. A
        // sample of 0xABCD gives 0xAB.
        std::memcpy(&v, line + 2 * n, 2);
        return v >> 8;
    }
    // Pixels are packed with the leftmost in the highest bit: n = 10 is byte 1, bit 5.
    const bool set = (line[n >> 3] >> (7 - (n & 7))) & 1;
    return set == grey ? 0 : 255;  // 1-bit grey: 1 is black; 1-bit colour: 1 is full intensity
}

}  // namespace

// The three-argument arg fills all places in one pass, so a "%1" inside a vendor name stays as it
// is. simplified() removes the gap an empty vendor or model leaves.
QString Device::text() const { return QStringLiteral("%1 %2 (%3)").arg(vendor, model, name).simplified(); }

QString statusText(int s) {
    switch (s) {
    case SANE_STATUS_GOOD: return {};
    case SANE_STATUS_UNSUPPORTED: return QStringLiteral("A szkenner nem támogatja ezt a műveletet !!!");
    case SANE_STATUS_CANCELLED: return QStringLiteral("A beolvasás megszakadt !!!");
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("A szkenner foglalt !!!");
    case SANE_STATUS_INVAL: return QStringLiteral("Érvénytelen szkenner beállítás !!!");
    case SANE_STATUS_EOF: return QStringLiteral("Nincs több adat a szkennertől !!!");
    case SANE_STATUS_JAMMED: return QStringLiteral("A lapadagoló elakadt !!!");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("Nincs lap a lapadagolóban !!!");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("A szkenner fedele nyitva van !!!");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("Adatátviteli hiba a szkennerrel !!!");
    case SANE_STATUS_NO_MEM: return QStringLiteral("Nincs elég memória a beolvasáshoz !!!");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("A szkenner használata nem engedélyezett !!!");
    default: return QStringLiteral("Szkenner hiba (%1) !!!").arg(s);  // SANE's own text is English
    }
}

std::vector<Device> listDevices(Status* status) {
    std::vector<Device> out;
    SaneSession session;
    if (session.status() != SANE_STATUS_GOOD) {
        if (status) *status = failure(session.status());
        return out;
    }
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        if (status) *status = failure(s);
        return out;
    }
    // The array ends with a null pointer and belongs to SANE, so its texts are copied into
    // QStrings before the session ends.
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device* d = list[i];
        auto txt = [](const char* c) { return c ? QString::fromLocal8Bit(c) : QString(); };
        out.push_back({txt(d->name), txt(d->vendor), txt(d->model), txt(d->type)});
    }
    if (status) *status = {};
    return out;
}

DeviceOptions deviceOptions(const QString& name, Status* status) {
    DeviceOptions out;
    SaneSession session;
    if (session.status() != SANE_STATUS_GOOD) {
        if (status) *status = failure(session.status());
        return out;
    }
    OpenDevice dev(name);
    if (!dev.handle()) {
        if (status) *status = failure(dev.status());
        return out;
    }
    SANE_Handle h = dev.handle();
    // A device without a mode option leaves modes and currentMode empty and is no failure. The
    // current value is read even when the option offers no list.
    if (const auto mode = findOption(h, SANE_NAME_SCAN_MODE)) {
        if (mode->desc->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* s = mode->desc->constraint.string_list; s && *s; ++s)
                out.modes << QString::fromLocal8Bit(*s);
        out.currentMode = stringValue(h, *mode).value_or(QString());
    }
    if (const auto res = findOption(h, SANE_NAME_SCAN_RESOLUTION)) {
        const bool fixed = res->desc->type == SANE_TYPE_FIXED;
        // Rounds the same way as wordValue, so that currentResolution can be compared with the
        // entries of the list.
        auto unit = [fixed](SANE_Word w) { return fixed ? int(SANE_UNFIX(w) + 0.5) : int(w); };
        if (res->desc->constraint_type == SANE_CONSTRAINT_WORD_LIST && res->desc->constraint.word_list) {
            const SANE_Word* wl = res->desc->constraint.word_list;
            // The first word of a SANE word list is its length: {3, 75, 150, 300} yields three
            // resolutions.
            for (SANE_Word i = 1; i <= wl[0]; ++i) out.resolutions.push_back(unit(wl[i]));
        } else if (res->desc->constraint_type == SANE_CONSTRAINT_RANGE && res->desc->constraint.range) {
            const int lo = unit(res->desc->constraint.range->min), hi = unit(res->desc->constraint.range->max);
            // A range is offered as the common values inside it: 100 to 600 gives 100, 150, 200,
            // 300, 400 and 600.
            for (int v : {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800})
                if (v >= lo && v <= hi) out.resolutions.push_back(v);
            // A range that falls between two steps, such as 610 to 1190, still offers its lower
            // end, and never 0.
            if (out.resolutions.empty()) out.resolutions.push_back(std::max(lo, 1));
        }
        out.currentResolution = wordValue(h, *res).value_or(0);
        std::sort(out.resolutions.begin(), out.resolutions.end());
        // unique drops only neighbours, hence the sort before it. Rounding can create duplicates:
        // 99.6 and 100.4 both become 100.
        out.resolutions.erase(std::unique(out.resolutions.begin(), out.resolutions.end()), out.resolutions.end());
    }
    out.hasPreview = findOption(h, SANE_NAME_PREVIEW).has_value();
    if (status) *status = {};
    return out;
}

ScanResult scanImage(const ScanRequest& request, const std::atomic<bool>* cancel, const Progress& progress) {
    ScanResult result;
    SaneSession session;
    if (session.status() != SANE_STATUS_GOOD) {
        result.status = failure(session.status());
        return result;
    }
    OpenDevice dev(request.device);
    if (!dev.handle()) {
        result.status = failure(dev.status());
        return result;
    }
    SANE_Handle h = dev.handle();
    // Applied in this order. The mode goes first because it can change which other options are
    // active; the resolution follows the extra options, so request.resolution wins over a
    // resolution given among them.
    std::vector<std::pair<QString, QString>> settings;
    if (!request.mode.isEmpty()) settings.emplace_back(QStringLiteral(SANE_NAME_SCAN_MODE), request.mode);
    for (const auto& o : request.options) settings.push_back(o);
    if (request.resolution > 0)
        settings.emplace_back(QStringLiteral(SANE_NAME_SCAN_RESOLUTION), QString::number(request.resolution));
    // Unlike the other settings, a preview the device does not have is skipped instead of failing
    // the scan.
    if (request.preview && findOption(h, SANE_NAME_PREVIEW))
        settings.emplace_back(QStringLiteral(SANE_NAME_PREVIEW), QStringLiteral("true"));
    for (const auto& [name, value] : settings) {
        const SANE_Status s = setOption(h, name, value);
        if (s != SANE_STATUS_GOOD) {
            result.status = failure(s);
            return result;
        }
    }

    // Frames until the last one: one grey or RGB frame, or three single-colour frames.
    std::vector<Frame> frames;
    qint64 done = 0;
    for (;;) {
        if (cancel && cancel->load()) {
            result.status = Status{Status::Cancelled, int(SANE_STATUS_CANCELLED), {}};
            return result;
        }
        // Marked before sane_start, so that a start which fails or is cancelled is also followed
        // by sane_cancel.
        dev.started();
        SANE_Status s = sane_start(h);
        if (s == SANE_STATUS_CANCELLED) {
            result.status = Status{Status::Cancelled, int(s), {}};
            return result;
        }
        if (s != SANE_STATUS_GOOD) {
            result.status = failure(s);
            return result;
        }
        Frame f;
        // SANE guarantees exact parameters only after sane_start, and they can differ between
        // frames, so they are fetched for each one.
        s = sane_get_parameters(h, &f.p);
        if (s != SANE_STATUS_GOOD) {
            result.status = failure(s);
            return result;
        }
        const qint64 total = f.p.lines >= 0 ? qint64(f.p.bytes_per_line) * f.p.lines : -1;
        Status r = readFrame(h, f, cancel, progress, done, total);
        if (!r.ok()) {
            result.status = r;
            return result;
        }
        done += f.data.size();
        const bool last = f.p.last_frame;
        frames.push_back(std::move(f));
        // Three frames are the most a colour picture needs, so the loop ends there even if the
        // device announces more.
        if (last || frames.size() >= 3) break;
    }

    // Build the picture.
    const Frame& first = frames.front();
    const int depth = first.p.depth;
    const int w = first.p.pixels_per_line;
    int h0 = first.lines;
    // The shortest frame sets the height, so no plane is read past its end: 100, 100 and 98 lines
    // give 98.
    for (const Frame& f : frames) h0 = std::min(h0, f.lines);
    const bool single = frames.size() == 1;
    if (single && first.p.format == SANE_FRAME_GRAY) {
        QImage img(w, h0, QImage::Format_Grayscale8);
        if (img.isNull()) {
            result.status = failure(QStringLiteral("Túl nagy a kép mérete !!!"));
            return result;
        }
        for (int y = 0; y < h0; ++y) {
            // Source rows are bytes_per_line apart, padding included, while QImage aligns its own
            // rows to 4 bytes, so each side needs its own row start. The qint64 keeps the offset
            // from overflowing int.
            const auto* line =
                reinterpret_cast<const uchar*>(first.data.constData()) + qint64(y) * first.p.bytes_per_line;
            uchar* out = img.scanLine(y);
            for (int x = 0; x < w; ++x) out[x] = uchar(sample(line, depth, x, true));
        }
        result.image = img;
        return result;
    }
    // These point into frames, which must not grow or be destroyed while they are in use.
    const Frame* red = nullptr;
    const Frame* green = nullptr;
    const Frame* blue = nullptr;
    if (single && first.p.format == SANE_FRAME_RGB) {
        red = green = blue = &first;
    } else {
        for (const Frame& f : frames) {
            if (f.p.format == SANE_FRAME_RED) red = &f;
            if (f.p.format == SANE_FRAME_GREEN) green = &f;
            if (f.p.format == SANE_FRAME_BLUE) blue = &f;
        }
        // Width and depth of the first frame are used for all planes, so a frame that differs is
        // rejected; clearing red is enough to fail the test below. A repeated colour fails too:
        // red, red, blue leaves green null.
        for (const Frame& f : frames)
            if (f.p.pixels_per_line != w || f.p.depth != depth) red = nullptr;
    }
    if (!red || !green || !blue) {
        result.status = failure(QStringLiteral("A szkenner ismeretlen képformátumot adott !!!"));
        return result;
    }
    QImage img(w, h0, QImage::Format_RGB32);
    if (img.isNull()) {
        result.status = failure(QStringLiteral("Túl nagy a kép mérete !!!"));
        return result;
    }
    // A single RGB frame stores its samples side by side, so pixel 2 uses samples 6, 7 and 8;
    // separate frames hold one sample per pixel, at the same x in each.
    const bool interleaved = single;
    for (int y = 0; y < h0; ++y) {
        auto line = [y](const Frame* f) {
            return reinterpret_cast<const uchar*>(f->data.constData()) + qint64(y) * f->p.bytes_per_line;
        };
        const uchar *lr = line(red), *lg = line(green), *lb = line(blue);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (interleaved)
                out[x] = qRgb(sample(lr, depth, 3 * x, false), sample(lr, depth, 3 * x + 1, false),
                              sample(lr, depth, 3 * x + 2, false));
            else
                out[x] = qRgb(sample(lr, depth, x, false), sample(lg, depth, x, false), sample(lb, depth, x, false));
        }
    }
    result.image = img;
    return result;
}

}  // namespace lx::scan
