#pragma once
// The temporary file that holds the pages of a long document beyond those kept in memory. Pages are
// appended as they are finished and read back by their place in the file; the few pages read last
// are cached. Names of elements, fonts and the raw fonts of laid-out glyphs are written as numbers
// into tables kept here (a layout has few of them); a picture whose bytes were written a moment ago
// is written as a reference to them. The file lives in the system's temp folder and is removed when
// this object is destroyed.

#include "platform/report/pagemodel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace lx::report {

class PageFile {
public:
    // Throws std::runtime_error (a Hungarian message) when the file cannot be made.
    PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Appends a page; returns its place in the file. Throws std::runtime_error when it cannot be
    // written.
    qint64 write(const Page& page);
    // The page at a place write() returned; valid until PageList::kCachedPages other pages have been
    // read after it. An empty page (numbered `number`) when it cannot be read back.
    const Page& read(qint64 offset, int number);

    QString fileName() const { return file_.fileName(); }
    bool readFailed() const { return readFailed_; }

private:
    quint32 nameId(const QString& name);
    quint32 fontId(const ReportFont& font);
    quint32 rawFontId(const QRawFont& font);
    // The place of earlier-written bytes equal to these, or -1.
    qint64 recentPicture(const QByteArray& bytes) const;
    bool readAt(qint64 offset, QByteArray& out);
    bool decode(const QByteArray& record, Page& page);
    [[noreturn]] void writeFailed();

    QTemporaryFile file_;
    qint64 end_ = 0;
    QByteArray buffer_;

    QList<QString> names_;
    QHash<QString, quint32> nameIds_;
    QList<ReportFont> fonts_;
    QList<QRawFont> rawFonts_;
    QHash<QRawFont, quint32> rawFontIds_;

    struct Written {
        QByteArray bytes;
        qint64 at = -1;
    };
    std::vector<Written> recentPictures_;
    int nextRecent_ = 0;

    struct Cached {
        qint64 offset = -1;
        std::unique_ptr<Page> page;
        quint64 used = 0;
    };
    std::vector<Cached> cache_;
    quint64 clock_ = 0;
    bool readFailed_ = false;
};

}  // namespace lx::report
