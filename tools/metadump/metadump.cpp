// Prints the metadata items of image files the way the recording window lists them: the EXIF
// items as "caption = value", then the IPTC items as "caption: value", one per line.
//
//   metadump [--maker] [--data-dir DIR] FILE...
//
// --maker also lists the maker-note items (as "[maker] caption = value"); --data-dir reads the
// item-name file transIn.Txt from DIR first (one it cannot read is named on stderr). A file that
// yields no item is named on stderr with the reason (missing, unreadable, no EXIF block, a TIFF
// directory outside the part read), and the exit status is 1. --help prints the usage and exits 0;
// an unknown option or no file prints it on stderr and exits 2.

#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <cstdio>

namespace {

void usage(std::FILE* to) { std::fputs("usage: metadump [--maker] [--data-dir DIR] FILE...\n", to); }

void print(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

void complain(const QString& file, const QString& why) {
    const QByteArray b = (QStringLiteral("metadump: ") + file + QStringLiteral(": ") + why).toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

// Why a TIFF gave no EXIF items: its first directory lies where the reader does not look.
QString tiffWhyEmpty(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray h = f.read(8);
    if (h.size() < 8 || (!h.startsWith("II") && !h.startsWith("MM"))) return {};
    const auto byte = [&](int i) { return quint32(quint8(h[i])); };
    const quint32 offset = h.startsWith("II") ? byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24
                                              : byte(4) << 24 | byte(5) << 16 | byte(6) << 8 | byte(7);
    const qint64 end = 8 + std::min<qint64>(lx::TPhotoMeta::kTiffReadLimit, f.size() - 8);
    if (offset < 8 || offset + 2 > end)
        return QStringLiteral("its first directory lies at byte %1, outside the %2 bytes read").arg(offset).arg(end);
    return {};
}

// Prints the items of one file; 1 when it has none (the reason goes to stderr), else 0.
int dump(lx::TPhotoMeta& meta, const QString& file, bool maker, bool several) {
    if (several) print(QStringLiteral("== ") + file);
    const QFileInfo fi(file);
    QFile probe(file);
    const QString unreadable = !fi.exists()                       ? QStringLiteral("no such file")
                               : !fi.isFile()                     ? QStringLiteral("not a file")
                               : !probe.open(QIODevice::ReadOnly) ? probe.errorString()
                                                                  : QString();
    if (!unreadable.isEmpty()) {
        complain(file, unreadable);
        return 1;
    }
    probe.close();
    const bool found = meta.ReadImageMetadata(file);
    int items = 0;
    if (lx::TImageInfo* info = meta.HasExifBlock() ? meta.ExifInfo() : nullptr) {
        lx::TTagEntry item;
        info->RestartItems();
        for (; info->NextItem(0, item); ++items) print(item.TagCaption + QStringLiteral(" = ") + item.ValueText);
        if (maker) {
            info->RestartItems();
            for (; info->NextItem(1, item); ++items)
                print(QStringLiteral("[maker] ") + item.TagCaption + QStringLiteral(" = ") + item.ValueText);
        }
    }
    if (items == 0) {
        const lx::TImageInfo* info = meta.HasExifBlock() ? meta.ExifInfo() : nullptr;
        QString why = info && info->FromTiff ? tiffWhyEmpty(file) : QString();
        if (why.isEmpty() && info) why = QStringLiteral("its EXIF block holds no items");
        if (why.isEmpty()) why = QStringLiteral("no EXIF block");
        if (!info && meta.StatusText() != QLatin1String("<none>") && !meta.StatusText().isEmpty())
            why += QStringLiteral(" (") + meta.StatusText() + u')';
        complain(file, why);
    }
    if (found && meta.IptcInfo()) {
        lx::TIptcReader* iptc = meta.IptcInfo();
        iptc->ReadFromImage();
        iptc->SetItemCaption(QStringLiteral("Custom_230"), QStringLiteral("Image Notes"));
        iptc->SetItemCaption(QStringLiteral("Custom_231"), QStringLiteral("History"));
        iptc->SetItemCaption(QStringLiteral("Custom_232"), QStringLiteral("Camera Information"));
        for (int i = 0; i < iptc->ItemCount(); ++i, ++items) {
            const lx::TTagEntry item = iptc->ItemAt(i);
            print(item.TagCaption + QStringLiteral(": ") + item.ValueText);
        }
    }
    return items > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool maker = false;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--maker") {
            maker = true;
        } else if (args[i] == u"--data-dir" && i + 1 < args.size()) {
            const QString why = lx::TIptcReader::LoadItemCaptionsFromDataDir(args[++i]);
            if (!why.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(why));
        } else if (args[i] == u"-h" || args[i] == u"--help") {
            usage(stdout);
            return 0;
        } else if (args[i].startsWith(u"--")) {
            std::fprintf(stderr, "metadump: unknown option %s\n", qPrintable(args[i]));
            usage(stderr);
            return 2;
        } else {
            files << args[i];
        }
    }
    if (files.isEmpty()) {
        usage(stderr);
        return 2;
    }
    lx::TPhotoMeta meta(255);
    int rc = 0;
    for (const QString& f : files) rc |= dump(meta, f, maker, files.size() > 1);
    return rc;
}
