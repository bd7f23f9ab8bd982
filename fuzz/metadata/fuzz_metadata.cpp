// Feeds arbitrary bytes to the metadata reader. The first byte picks how the bytes are read (as a
// JPEG or as a TIFF-type file); every item, maker item and IPTC item is then touched.

#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static lx::TPhotoMeta meta(255);
    const QString name = (data[0] & 1) ? QStringLiteral("f.tif") : QStringLiteral("f.jpg");
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool found = meta.ReadImageMetadataFromBytes(bytes, name);
    size_t sum = 0;
    if (lx::TImageInfo* info = meta.ExifInfo()) {
        lx::TTagEntry item;
        for (int kind : {0, 1}) {
            info->RestartItems();
            while (info->NextItem(kind, item)) sum += size_t(item.TagCaption.size() + item.ValueText.size());
        }
        sum += size_t(info->ItemNumber(QStringLiteral("FocalLength")) != 0);
    }
    if (found && meta.IptcInfo()) {
        lx::TIptcReader* iptc = meta.IptcInfo();
        iptc->ReadFromImage();
        iptc->SetItemCaption(QStringLiteral("Custom_230"), QStringLiteral("Image Notes"));
        for (int i = 0; i < iptc->ItemCount(); ++i) sum += size_t(iptc->ItemAt(i).ValueText.size());
    }
    volatile size_t sink = sum;
    (void)sink;
    return 0;
}
