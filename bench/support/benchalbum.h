#pragma once
// What the album benchmarks share: the album row that makes "0042" a catalogue album, thumbnails as
// hard links to a few files and photo titles in one order.

#include <QDir>
#include <QImage>
#include <QString>

#include <filesystem>

#include "bench/support/benchfigure.h"
#include "platform/dbase/table.h"

namespace lx::bench {

// "Kép 000042": titles that sort as they are numbered.
inline QString photoTitle(int i) { return QString("Kép %1").arg(i, 6, 10, QChar('0')); }

// The Album.dbf row of album "0042" ("Próba") with its photo count.
inline void addAlbumRow(const QString& dir, int photos) {
    lx::dbase::Table album;
    album.open(dir + "/Album.dbf");
    album.append();
    album.setString("NEV", "Próba");
    album.setString("AZONOSITO", "0042");
    album.setString("FOTOKSZ", QString::number(photos));
    album.post();
}

// A thumbnail "0042/NNNNNNN_s.jpg" for each of the photos, all hard links to `thumb` saved as JPEG. A
// file system allows some 65,000 links to one file: one source file per 50,000 photos.
inline void linkThumbnails(const QString& dir, int photos, const QImage& thumb) {
    QDir().mkpath(dir + "/0042");
    for (int i = 0; i < photos; ++i) {
        const QString source = dir + QString("/thumb%1.jpg").arg(i / 50000);
        if (i % 50000 == 0) thumb.save(source, "JPG");
        std::filesystem::create_hard_link(source.toStdString(),
                                          (dir + QString("/0042/%1_s.jpg").arg(i, 7, 10, QChar('0'))).toStdString());
    }
}

}  // namespace lx::bench
