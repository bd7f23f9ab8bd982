// slidora_contactsheet: contact sheets of the Slidora transition effects, for checking them by eye.
//
//   slidora_contactsheet FAMILY [OUTPUT-DIR] [--size WxH] [--pictures OLD NEW]
//
// FAMILY is blocks, shapes, strips, pixels or all. For every effect of the family the sheet shows the
// frames at progress 10, 50 and 90 of a transition from the OLD picture to the NEW one, drawn the way
// the engine draws them (the starting frame in the screen bitmap, X and Y from the progress), and
// writes one PNG per family: OUTPUT-DIR/contactsheet-FAMILY.png (OUTPUT-DIR defaults to the current
// directory). The pictures default to two of the shared sample photos and are scaled to the frame
// size (default 240x180). Randomness is fixed, so the sheets come out the same on every run.
// --help prints the usage and exits 0; a wrong argument prints it on stderr and exits 2.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include "platform/jpeg/jpeg.h"
#include "slideshow/core/bitmap32.h"
#include "slideshow/core/effect_list.h"
#include "slideshow/core/effects.h"
#include "slideshow/core/numerics.h"

namespace {

using slidora::TBitmap32;

struct EffectInfo {
    int style;
    const char* family;
};

// Style numbers and families, from the effect list.
const EffectInfo kEffects[] = {
#define SLIDORA_EFFECT(style, proc, name, file) {style, #file},
    SLIDORA_EFFECT_LIST
#undef SLIDORA_EFFECT
};

const QStringList kFamilies = {"blocks", "shapes", "strips", "pixels"};
const int kProgress[] = {10, 50, 90};

// Fixed seeds: the same sheet on every run.
constexpr std::uint32_t kHandle = 0x5EED1234u;
constexpr std::uint32_t kRandSeed = 0x0C0FFEE5u;

void fail(const QString& text) { std::fprintf(stderr, "slidora_contactsheet: %s\n", qPrintable(text)); }

// Reads a picture; a JPEG upright and at the smallest scale that still covers `frame`.
std::optional<QImage> loadPicture(const QString& path, QSize frame) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "jpg" || ext == "jpeg") {
        lx::jpeg::DecodeOptions options;
        options.coverSize = [frame](QSize) { return frame; };
        const lx::jpeg::DecodeResult r = lx::jpeg::decodeFile(path, options);
        if (!r.ok()) {
            fail(QString("cannot read %1: %2").arg(path, r.error));
            return std::nullopt;
        }
        return r.image;
    }
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) {
        fail(QString("cannot read %1: %2").arg(path, reader.errorString()));
        return std::nullopt;
    }
    return img;
}

// One frame as the engine composes it: the starting frame, then the effect with X and Y measured
// along the longer side exactly.
TBitmap32 renderFrame(int style, const TBitmap32& oldPic, const TBitmap32& newPic, int P) {
    const int W = oldPic.Width(), H = oldPic.Height();
    int X, Y;
    slidora::ProgressExtent(W, H, P, X, Y);
    TBitmap32 screen = oldPic;
    slidora::SetRandSeed(kRandSeed);
    slidora::TransitionEffects[style - 1].Proc(screen, newPic, W, H, X, Y, P);
    return screen;
}

QImage makeSheet(const QString& family, const TBitmap32& oldPic, const TBitmap32& newPic) {
    std::vector<int> styles;
    for (const EffectInfo& e : kEffects)
        if (family == QLatin1String(e.family)) styles.push_back(e.style);

    const int W = oldPic.Width(), H = oldPic.Height();
    const int gap = 8, label = 18, perRow = 2;
    const int cellW = 3 * W + 2 * gap;  // one effect: three frames side by side
    const int cellH = label + H;
    const int header = label + H / 2 + gap + label;  // title, the two pictures, column captions
    const int rows = (static_cast<int>(styles.size()) + perRow - 1) / perRow;
    const int sheetW = gap + perRow * (cellW + 2 * gap);
    const int sheetH = gap + header + rows * (cellH + gap) + gap;

    QImage sheet(sheetW, sheetH, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter p(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);

    int y = gap;
    const QString title = QString("Slidora transitions: %1 (%2 effects), frames at progress 10, 50 and 90, from the "
                                  "first picture to the second")
                              .arg(family)
                              .arg(styles.size());
    p.drawText(QRect(gap, y, sheetW - 2 * gap, label), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(title, Qt::ElideRight, sheetW - 2 * gap));
    y += label;
    p.drawImage(QRect(gap, y, W / 2, H / 2), oldPic.ToImage());
    p.drawImage(QRect(2 * gap + W / 2, y, W / 2, H / 2), newPic.ToImage());
    y += H / 2 + gap;
    for (int c = 0; c < perRow; ++c)
        for (int k = 0; k < 3; ++k)
            p.drawText(QRect(gap + c * (cellW + 2 * gap) + k * (W + gap), y, W, label), Qt::AlignCenter,
                       QString("P = %1").arg(kProgress[k]));
    y += label;

    for (size_t i = 0; i < styles.size(); ++i) {
        const int style = styles[i];
        const int x0 = gap + static_cast<int>(i % perRow) * (cellW + 2 * gap);
        const int y0 = y + static_cast<int>(i / perRow) * (cellH + gap);
        QString name = QString("%1  %2").arg(style).arg(QString::fromUtf8(slidora::TransitionEffects[style - 1].Name));
        if (!slidora::IsEffectRegistered(style)) name += "  (placeholder: not built yet)";
        p.drawText(QRect(x0, y0, cellW, label), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, cellW));
        for (int k = 0; k < 3; ++k)
            p.drawImage(QPoint(x0 + k * (W + gap), y0 + label),
                        renderFrame(style, oldPic, newPic, kProgress[k]).ToImage());
    }
    p.end();
    return sheet;
}

bool writePng(const QImage& img, const QString& path) {
    QSaveFile file(path);  // the old sheet stays whole unless the new one is written completely
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "PNG") || !file.commit()) {
        fail(QString("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void printUsage(std::FILE* to) {
    std::fputs("usage: slidora_contactsheet FAMILY [OUTPUT-DIR] [--size WxH] [--pictures OLD NEW]\n"
               "  FAMILY: blocks, shapes, strips, pixels or all\n",
               to);
}

// A wrong call: the usage on stderr, exit status 2.
int usage() {
    printUsage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    QString family, outDir = QDir::currentPath();
    QString oldPath = QString(LUMIDEX_SAMPLE_PHOTOS) + "/DSCN0010.jpg";
    QString newPath = QString(LUMIDEX_SAMPLE_PHOTOS) + "/olympus-c960.jpg";
    int W = 240, H = 180;
    QStringList positional;
    if (args.contains("--help")) {
        printUsage(stdout);
        return 0;
    }
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--size" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            bool okW = false, okH = false;
            if (wh.size() == 2) {
                W = wh[0].toInt(&okW);
                H = wh[1].toInt(&okH);
            }
            if (!okW || !okH || W < 1 || H < 1 || W > 4000 || H > 4000) {
                fail("the size must be WxH, each side 1 ... 4000");
                return usage();
            }
        } else if (args[i] == "--pictures" && i + 2 < args.size()) {
            oldPath = args[++i];
            newPath = args[++i];
        } else if (args[i].startsWith("--")) {
            fail("unknown option " + args[i]);
            return usage();
        } else {
            positional << args[i];
        }
    }
    if (positional.isEmpty() || positional.size() > 2) return usage();
    family = positional[0].toLower();
    if (positional.size() == 2) outDir = positional[1];
    if (family != "all" && !kFamilies.contains(family)) {
        fail("unknown family " + positional[0]);
        return usage();
    }
    if (!QDir().mkpath(outDir)) {
        fail("cannot create " + outDir);
        return 1;
    }

    const std::optional<QImage> oldImg = loadPicture(oldPath, QSize(W, H)), newImg = loadPicture(newPath, QSize(W, H));
    if (!oldImg || !newImg) return 1;
    TBitmap32 oldPic, newPic;
    oldPic.Assign(oldImg->scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    newPic.Assign(newImg->scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    newPic.SetHandle(kHandle);

    const QStringList todo = family == "all" ? kFamilies : QStringList{family};
    for (const QString& f : todo) {
        const QString path = QDir(outDir).filePath("contactsheet-" + f + ".png");
        if (!writePng(makeSheet(f, oldPic, newPic), path)) return 1;
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
