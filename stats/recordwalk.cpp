#include "stats/recordwalk.h"

#include "common/cp1250.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"

namespace lx::stats {

qint64 forEachVisibleRecord(lx::Table& table, const QStringList& fields,
                            const std::function<void(const QStringList& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    return table.scanVisible(fields, fn);
}

namespace {

// A text read from a table back into the bytes of the file: the code page's five undefined bytes,
// read as the C1 controls of the same value, go back as themselves.
std::string fileBytes(const QString& text) {
    std::string out = lx::toCp1250(text);
    if (out.size() != size_t(text.size())) return out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 && c < 0xA0 && lx::cp1250ToUnicode(uchar(c)) == c) out[size_t(i)] = char(c);
    }
    return out;
}

}  // namespace

qint64 forEachShownRecord(lx::Table& table, const QStringList& textFields,
                          const std::function<void(const std::vector<std::string_view>& values)>& fn) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    if (table.masterSource()) {
        // A master link shows a range of the tag, which only the table's own walk knows.
        std::vector<std::string> bytes;
        std::vector<std::string_view> views;
        return table.scanVisible(textFields, [&](const QStringList& values) {
            bytes.clear();
            for (const QString& v : values) bytes.push_back(fileBytes(v));
            views.assign(bytes.begin(), bytes.end());
            fn(views);
        });
    }
    qint64 n = 0;
    lx::dbase::scanTextBytes(table.tableName(), textFields, table.filtered() ? table.filter() : QString(),
                             table.filterCaseInsensitive(),
                             [&](lx::Bookmark, const std::vector<std::string_view>& values) {
                                 ++n;
                                 fn(values);
                             });
    return n;
}

}  // namespace lx::stats
