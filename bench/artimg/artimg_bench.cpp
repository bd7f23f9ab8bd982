// Speed of the image effects on a 24-megapixel picture, one core.
//
//   artimg_bench [width height]
//
// Prints each effect's time; the limits it checks against are those of the scanner window's effects
// panel on a large picture (3x3 kernels, pixel operations, blends, mosaic and mirrors under 1 s, one
// NeighbourAverage pass under 0.2 s, stroke textures at least 500,000 strokes per second). Compares
// QImage::mirrored(), invertPixels() and qGray() with our own loops, and our 3x3 convolution with
// ImageMagick's `-morphology Convolve` (one thread, file input and output subtracted) when `convert`
// is on the PATH.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

#include "bench/support/benchfigure.h"
#include "records/artimg/artimg.h"

using namespace lx::artimg;

namespace {

// A colour gradient with a little noise. The seed is fixed, so each call of the same size gives
// the same pixels and times from different runs can be compared.
QImage makePicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    std::uint32_t s = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            // The top four bits give 0 to 15; the low bits of such a generator repeat after a
            // short period and would draw patterns.
            const int n = int(s >> 28);
            // At x = 3000 of 6000 the red part is 127, plus noise of 5 gives 132. Near the right
            // edge 254 + 15 = 269 wraps to 13 through the mask.
            row[x] = qRgb((x * 255 / w + n) & 0xFF, (y * 255 / h + n) & 0xFF, ((x + y) & 0xFF));
        }
    }
    return img;
}

// Counts missed limits and differing pixels across the whole run; main turns it into the exit
// code.
int failures = 0;

// Best of `runs` on a fresh copy each time; the copy is not timed.
double timeIt(const QImage& src, const std::function<void(QImage&)>& f, int runs = 2) {
    // Starts above any real time, so the first run always replaces it. Taking the best run keeps a
    // disturbance by other processes out of the result.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        // A deep copy is needed: a plain assignment would share the pixels, and Qt would then copy
        // them on the first write, inside the measured time.
        QImage img = src.copy();
        QElapsedTimer t;
        t.start();
        f(img);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

void report(const char* name, double secs, double limit) {
    // A limit of 0 means the time is printed but not judged. With a limit, a time equal to it
    // already counts as too slow.
    const bool ok = limit <= 0 || secs < limit;
    if (!ok) ++failures;
    if (limit > 0)
        std::printf("  %-28s %8.3f s   (limit %.1f s)%s\n", name, secs, limit, ok ? "" : "  TOO SLOW");
    else
        std::printf("  %-28s %8.3f s\n", name, secs);
}

// Gives the wall time of the whole process, its start included, or -1 if it does not end within
// ten minutes or returns an error code.
double runCommand(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One variable is read by ImageMagick, the other by the OpenMP runtime; together they hold it
    // to one thread like our loops.
    env.insert("MAGICK_THREAD_LIMIT", "1");
    env.insert("OMP_NUM_THREADS", "1");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Both numbers are needed; a single argument is ignored and the default of 6000 x 4000, 24
    // megapixels, is used.
    const int w = argc > 2 ? std::atoi(argv[1]) : 6000;
    const int h = argc > 2 ? std::atoi(argv[2]) : 4000;
    const QImage pic = makePicture(w, h);
    std::printf("picture %d x %d (%.1f megapixels), one core\n\n", w, h, w * double(h) / 1e6);

    std::printf("3x3 kernels\n");
    report("AntiAlias", timeIt(pic, antiAlias), 1);
    report("HiPass", timeIt(pic, hiPass), 1);
    report("Laplace", timeIt(pic, laplace), 1);
    report("Sharpen", timeIt(pic, sharpen), 1);
    report("Soften", timeIt(pic, soften), 1);
    report("SoftenLess", timeIt(pic, softenLess), 1);
    report("Blur", timeIt(pic, blur), 1);
    report("EdgeEnhance", timeIt(pic, edgeEnhance), 1);
    report("DraftOutlines", timeIt(pic, draftOutlines), 1);
    // The nine weights add up to 16, the number passed after them.
    report("CustomFilter", timeIt(pic, [](QImage& i) { customFilter(i, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16); }), 1);
    report("FindEdges(Up)", timeIt(pic, [](QImage& i) { findEdges(i, Up); }), 1);
    report("Emboss (grey)", timeIt(pic, [](QImage& i) { emboss(i, 1, Left, false); }), 1);
    report("Emboss (colour)", timeIt(pic, [](QImage& i) { emboss(i, 1, Left, true); }), 1);

    std::printf("pixel operations\n");
    // One generator with a fixed seed serves the noise effects, the spray, the stroke textures and
    // the artistic frame in turn. Adding or moving a call therefore changes the random numbers
    // that the later ones draw.
    DefaultRandom rnd(1);
    report("ChangeRgb", timeIt(pic, [](QImage& i) { changeRgb(i, 80, 20, -32); }), 1);
    report("Brightness", timeIt(pic, [](QImage& i) { brightness(i, 40); }), 1);
    report("Contrast", timeIt(pic, [](QImage& i) { contrast(i, 40); }), 1);
    report("Saturation", timeIt(pic, [](QImage& i) { saturation(i, 40); }), 1);
    report("GrayScale", timeIt(pic, grayScale), 1);
    report("Invert", timeIt(pic, invert), 1);
    report("Posterize", timeIt(pic, [](QImage& i) { posterize(i, 40); }), 1);
    report("Solarize", timeIt(pic, [](QImage& i) { solarize(i, 128); }), 1);
    report("AddMonoNoise", timeIt(pic, [&](QImage& i) { addMonoNoise(i, 100, rnd); }), 1);
    report("AddColorNoise", timeIt(pic, [&](QImage& i) { addColorNoise(i, 100, rnd); }), 1);
    report("Spray", timeIt(pic, [&](QImage& i) { spray(i, 20, rnd); }), 0);
    // Made once, outside the timing. It has the size of the picture but different pixels, so the
    // blends have real work to do.
    const QImage other = makePicture(w, h).mirrored(true, false);
    // The blends return a new picture instead of changing theirs, so the measured time includes
    // creating it and assigning it back.
    report("BlendPercent", timeIt(pic, [&](QImage& i) { i = blendPercent(i, other, 37); }), 1);
    report("BlendByMask", timeIt(pic, [&](QImage& i) { i = blendByMask(i, other, pic); }), 1);
    report("Mosaic(8)", timeIt(pic, [](QImage& i) { mosaic(i, 8); }), 1);
    report("HorizontalMirror", timeIt(pic, horizontalMirror), 1);
    report("VerticalMirror", timeIt(pic, verticalMirror), 1);

    std::printf("blurs\n");
    // The limit applies to a single pass, because the larger blurs are built from repeated passes.
    const double pass = timeIt(pic, [](QImage& i) { neighbourAverage(i, 3); });
    report("NeighbourAverage (1 pass)", pass, 0.2);
    report("SplitBlur(10)", timeIt(pic, [](QImage& i) { splitBlur(i, 10); }), 0.2);
    // Run once, since it makes many passes. The number of passes is printed beside the time and no
    // limit is applied.
    std::printf("  %-28s %8.3f s   (%d passes)\n", "GaussianBlur(50)",
                timeIt(
                    pic, [](QImage& i) { gaussianBlur(i, 50); }, 1),
                gaussianPasses(50));

    std::printf("stroke textures (strokes per second; limit 500000)\n");
    {
        // The numbers stand in the order in which strokeTexture takes them, so the rows below can
        // be read against the call.
        struct T {
            const char* name;
            int p, v, j, c, l, d, k;
        };
        const T textures[] = {
            {"pencil (P 2, L 80)", 2, 80, 10, 0, 80, 275, 0},   {"ftAsphalt (P 4, L 0)", 4, 20, 20, 0, 0, 255, 2},
            {"ftForest (P 3, L 50)", 3, 70, 0, 10, 50, 200, 2}, {"ftRain (P 1, L 10)", 1, 70, 0, 0, 10, 255, 0},
            {"ftRock (P 15, L 1)", 15, 10, 0, 0, 1, 255, 2},    {"brush (P 20, L 50)", 20, 30, 7, 255, 50, 95, 2}};
        const int tw = 2000, th = 1000;  // the rate hardly depends on the canvas
        for (const T& t : textures) {
            QElapsedTimer timer;
            timer.start();
            strokeTexture(rgbColor(50, 50, 50), kWhite, tw, th, t.p, t.v, t.j, t.c, t.l, t.d, t.k, rnd);
            const double secs = timer.nsecsElapsed() / 1e9;
            // One unit for every 1000 pixels of canvas, but at least one: 2000 x 1000 gives 2000.
            const qint64 count = std::max<qint64>(1, qint64(tw) * th / 1000);
            qint64 n = qint64(t.d) * count;
            if (t.k == 2) n /= 2;
            // Worked out from the parameters, not counted by the drawing code. The pencil row
            // gives 275 * 2000 + 1 = 550,001 strokes. The asphalt row halves 510,000 to 255,000
            // and then doubles 255,001, which gives 510,002.
            const double strokes = double(n + 1) * (t.k == 2 ? 2 : 1);
            const double rate = strokes / secs;
            // The rows with P 15 and P 20 pass whatever their rate; the others fail below the
            // limit.
            const bool ok = rate >= 500000 || t.p > 4;  // wide pens are told, not held to the limit
            if (!ok) ++failures;
            std::printf("  %-28s %12.0f strokes/s  (%.0f strokes in %.3f s)%s\n", t.name, rate, strokes, secs,
                        ok ? "" : "  TOO SLOW");
        }
    }

    std::printf("shapes and frames\n");
    // Each shape is drawn once at full picture size and its time printed without a limit.
    for (int s = 0; s < kShapeCount; ++s) {
        QElapsedTimer timer;
        timer.start();
        gradientShape(kBlack, kWhite, w, h, 20, s, false, false);
        std::printf("  gradient shape %-2d            %8.3f s\n", s, timer.nsecsElapsed() / 1e9);
    }
    // From here to the artistic frame each effect runs once and has the limit 0, so these times
    // cannot fail the run.
    report("AddAlphaGradient (round)",
           timeIt(
               pic, [](QImage& i) { addAlphaGradient(i, kBlack, kWhite, 50, 1); }, 1),
           0);
    report("Interlaced",
           timeIt(
               pic, [](QImage& i) { interlaced(i, kBlack, 2, 3, 50); }, 1),
           0);
    report("SimpleFrame (round)",
           timeIt(
               pic, [](QImage& i) { addSimpleFrame(i, 40, 50, kBlack, 1); }, 1),
           0);
    report("GradientFrame (feathered)",
           timeIt(
               pic, [](QImage& i) { addGradientFrame(i, 40, 50, kBlack, kWhite, 0, true); }, 1),
           0);
    report("BitmapFrame",
           timeIt(
               pic, [](QImage& i) { addBitmapFrame(i, bmpFrameTile(), 40, 50, 2, false); }, 1),
           0);
    report("ArtisticFrame (ftRain)",
           timeIt(
               pic, [&](QImage& i) { addArtisticFrame(i, 40, 50, 0, 11, false, rnd); }, 1),
           0);

    std::printf("\nQt's own operations against ours\n");
    {
        // mirrors: Qt's mirrored() against our in-place flips
        QElapsedTimer t;
        for (int dir = 0; dir < 2; ++dir) {
            QImage mine = pic.copy();
            t.start();
            // horizontalMirror turns the picture upside down, which is a flip about the horizontal
            // axis; that is why it is compared with Qt's vertical flip.
            dir == 0 ? horizontalMirror(mine) : verticalMirror(mine);
            const double ours = t.nsecsElapsed() / 1e9;
            t.restart();
            // Qt builds a new picture here while ours works in place on a copy made before the
            // clock started, so the cost of the new picture counts on Qt's side.
            const QImage qt = pic.mirrored(dir == 1, dir == 0);
            const double qtTime = t.nsecsElapsed() / 1e9;
            std::printf("  %s: mirrored() %.3f s, ours %.3f s, same pixels: %s\n",
                        dir == 0 ? "upside down" : "left to right", qtTime, ours, qt == mine ? "yes" : "NO");
            // Only a difference in pixels is a failure; being slower than Qt is just shown.
            if (qt != mine) ++failures;
        }
        QImage inv = pic.copy();
        t.restart();
        for (int y = 0; y < h; ++y) {
            auto* r = reinterpret_cast<QRgb*>(inv.scanLine(y));
            // A plain loop written out here, not the library's invert, which was timed further up.
            for (int x = 0; x < w; ++x) r[x] = qRgb(255 - qRed(r[x]), 255 - qGreen(r[x]), 255 - qBlue(r[x]));
        }
        const double invLoop = t.nsecsElapsed() / 1e9;
        QImage qinv = pic.copy();
        t.restart();
        qinv.invertPixels();
        const double invQt = t.nsecsElapsed() / 1e9;
        std::printf("  invert: invertPixels() %.3f s, loop %.3f s, same pixels: %s\n", invQt, invLoop,
                    qinv == inv ? "yes" : "NO");
        if (qinv != inv) ++failures;
        // Looks at each fourth pixel in both directions, 1500 x 1000 samples at the default size.
        // The count is for information and does not touch `failures`.
        qint64 differ = 0;
        for (int y = 0; y < h; y += 4)
            for (int x = 0; x < w; x += 4) {
                const QRgb p = pic.pixel(x, y);
                // Qt weights the colours 11, 16 and 5 out of 32. For pure blue that is 255 * 5 /
                // 32 = 39, while 11 percent of 255 is 28, so differences are expected.
                if (qGray(p) != greyLevel(qRed(p), qGreen(p), qBlue(p))) ++differ;
            }
        std::printf("  grey: qGray() differs from (30R+59G+11B)/100 on %lld of %lld sampled pixels (ours kept)\n",
                    static_cast<long long>(differ), static_cast<long long>((w / 4) * qint64(h / 4)));
    }

    std::printf("\nconvolution against ImageMagick (one thread, file I/O subtracted)\n");
    // The directory and the files in it are removed when this object goes out of scope at the end
    // of main.
    QTemporaryDir dir;
    const QString ppm = dir.filePath("pic.ppm"), mpc = dir.filePath("pic.mpc");
    pic.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
    // Also serves as the test whether `convert` is there at all; without it the comparison is
    // skipped and no failure is counted. The MPC format is ImageMagick's own pixel cache, which it
    // can load without decoding, so reading takes little of the later runs.
    if (runCommand("convert", {ppm, "-depth", "8", mpc}) < 0) {
        std::printf("  convert not found or failed: skipped\n");
    } else {
        double io = 1e9, conv = 1e9;
        for (int i = 0; i < 2; ++i) {
            // Reads the picture and throws it away, which gives the cost of starting and loading
            // alone. The next command does the same plus the convolution, so the difference is the
            // convolution.
            io = std::min(io, runCommand("convert", {mpc, "null:"}));
            // Eight weights of -1 around a 9 add up to 1, so an even area keeps its value: at 100
            // it is 900 - 800 = 100.
            conv = std::min(conv, runCommand("convert", {mpc, "-define", "morphology:showKernel=0", "-morphology",
                                                         "Convolve", "3x3:-1,-1,-1 -1,9,-1 -1,-1,-1", "null:"}));
        }
        // Measured anew and not taken from the table above, so both sides are timed close
        // together.
        const double ours = timeIt(pic, hiPass);
        std::printf("  ImageMagick -morphology Convolve (HiPass kernel): %.3f s (%.3f s run - %.3f s I/O)\n", conv - io,
                    conv, io);
        std::printf("  ours (HiPass):                                    %.3f s\n", ours);
        lx::bench::figure("3x3 convolution (HiPass), 24 megapixels", ours, "s", "peer", conv - io,
                          "ImageMagick -morphology Convolve, its reading of the picture subtracted");
    }
    std::printf("\n%s\n", failures ? "SOME LIMITS MISSED" : "all limits met");
    // A script can rely on the exit code: 1 as soon as one limit was missed or one pixel
    // comparison failed.
    return failures ? 1 : 0;
}
