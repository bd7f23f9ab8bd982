// Prints the metadata items of image files the way the recording window lists them: the EXIF
// items as "caption = value", then the IPTC items as "caption: value", one per line.
//
//   metadump [--maker] [--data-dir DIR] FILE...
//
// --maker also lists the maker-note items (as "[maker] caption = value"); --data-dir reads the
// item-name file transIn.Txt from DIR first.

#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void print(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

int dump(lx::TPhotoMeta& meta, const QString& file, bool maker, bool several) {
    if (several) print(QStringLiteral("== ") + file);
    const bool found = meta.ReadImageMetadata(file);
    if (!meta.HasExifBlock()) {
        print(QStringLiteral("(no EXIF block: ") + meta.StatusText() + u')');
        return found ? 0 : 1;
    }
    if (lx::TImageInfo* info = meta.ExifInfo()) {
        lx::TTagEntry item;
        info->RestartItems();
        while (info->NextItem(0, item)) print(item.TagCaption + QStringLiteral(" = ") + item.ValueText);
        if (maker) {
            info->RestartItems();
            while (info->NextItem(1, item))
                print(QStringLiteral("[maker] ") + item.TagCaption + QStringLiteral(" = ") + item.ValueText);
        }
    }
    if (found && meta.IptcInfo()) {
        lx::TIptcReader* iptc = meta.IptcInfo();
        iptc->ReadFromImage();
        iptc->SetItemCaption(QStringLiteral("Custom_230"), QStringLiteral("Image Notes"));
        iptc->SetItemCaption(QStringLiteral("Custom_231"), QStringLiteral("History"));
        iptc->SetItemCaption(QStringLiteral("Custom_232"), QStringLiteral("Camera Information"));
        for (int i = 0; i < iptc->ItemCount(); ++i) {
            const lx::TTagEntry item = iptc->ItemAt(i);
            print(item.TagCaption + QStringLiteral(": ") + item.ValueText);
        }
    }
    return 0;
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
            lx::TIptcReader::LoadItemCaptionsFromDataDir(args[++i]);
        } else if (args[i] == u"-h" || args[i] == u"--help") {
            std::fputs("usage: metadump [--maker] [--data-dir DIR] FILE...\n", stdout);
            return 0;
        } else {
            files << args[i];
        }
    }
    if (files.isEmpty()) {
        std::fputs("usage: metadump [--maker] [--data-dir DIR] FILE...\n", stderr);
        return 2;
    }
    lx::TPhotoMeta meta(255);
    int rc = 0;
    for (const QString& f : files) rc |= dump(meta, f, maker, files.size() > 1);
    return rc;
}
