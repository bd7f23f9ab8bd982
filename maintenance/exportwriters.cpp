/*
 * Turns the records of one table into a CSV file or a text report with aligned labels, in code
 * page 1250 with CR LF line ends. writeExport walks the table; for each record appendCsvLine or
 * TextReport appends to a string, which is encoded into a byte buffer and written out in large
 * pieces. Both read through RecordSource, which follows the table's cursor. The target file
 * appears or changes at the final commit, so an exception on the way leaves an existing file as it
 * was.
 */
#include "maintenance/exportwriters.h"

#include <QSaveFile>

#include <optional>
#include <stdexcept>
#include <vector>

#include "common/cp1250.h"
#include "common/syserror.h"
#include "data/datamodule.h"
#include "maintenance/memolines.h"
#include "platform/dataset/table.h"

namespace lx::maintenance {

namespace {

constexpr int kSeparatorLength = 99;
// Checked after whole records, so a piece written out can be larger than this.
constexpr qsizetype kFlushBytes = 1 << 16;

[[noreturn]] void fileError(const QString& what, const QString& path, const QFileDevice& file) {
    throw std::runtime_error(QStringLiteral("%1: %2 (%3) !!!").arg(what, path, lx::fileErrorText(file)).toStdString());
}

}  // namespace

// Quotes a value when it holds the separator, a quote or a line break, and doubles the quotes
// inside: a;"b" becomes "a;""b""". Other values, the empty one included, pass unchanged.
QString csvValue(const QString& value) {
    bool quote = false;
    for (const QChar c : value) {
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote) return value;
    QString q = value;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Fills but never cuts: a text longer than its cell keeps its full length and pushes the following
// cells to the right.
QString padRightSpaces(const QString& text, int width) {
    return text.size() >= width ? text : text.leftJustified(width);
}

// Rounds in whole numbers, with exact halves going to the even neighbour: 1 of 8 is 12.5 and gives
// 12, 3 of 8 is 37.5 and gives 38. A total of zero or less gives 0. The result passes 100 when n
// exceeds the total.
int percentOf(qint64 n, qint64 total) {
    if (total <= 0) return 0;
    const qint64 scaled = n * 100;
    qint64 q = scaled / total;
    const qint64 twice = 2 * (scaled % total);
    if (twice > total || (twice == total && (q % 2) != 0)) ++q;
    return static_cast<int>(q);
}

namespace {

// What a writer reads of the current record.
struct RecordSource {
    lx::data::TDataModule2& data;
    lx::Table& table;
    // Set for text reports and null for CSV, so memo() may be called from the text report alone.
    const MemoMeasure* measure = nullptr;

    QString value(const QString& field) const { return table.fieldByName(field).asString(); }
    void rows(const QString& name, const QStringList& fields,
              const std::function<void(const QStringList&)>& row) const {
        // An unknown detail table counts as one without rows.
        if (lx::Table* detail = data.table(name)) detail->scanVisible(fields, row);
    }
    QStringList memo(const QString& field) const { return measure->lines(table.fieldByName(field).asString()); }
};

const QLatin1StringView kLineEnd("\r\n");

// Values follow the order of layout.fields, while the header line is stored text; the two must be
// kept in step by hand.
void appendCsvLine(const ExportLayout& layout, const RecordSource& source, QString& out) {
    bool first = true;
    for (const ExportField& f : layout.fields) {
        if (!first) out += u';';
        first = false;
        out += csvValue(source.value(f.field));
    }
    out += kLineEnd;
}

// The text report of one layout, its fixed texts made once.
class TextReport {
public:
    // Keeps a reference to the layout, which must outlive the report. The blanks are two wider
    // than the label because filledLabel adds ": ", so a label width of 25 puts continued values
    // after 27 blanks.
    explicit TextReport(const ExportLayout& layout)
        : layout_(layout), blanks_(layout.labelWidth + 2, u' '), dashes_(kSeparatorLength, u'-') {
        for (const ExportField& f : layout.fields) fieldLabels_ << layout.filledLabel(f.label());
        for (const DetailBlock& block : layout.details) {
            Block b;
            for (const DetailColumn& c : block.columns) b.fields << c.field;
            b.label = layout.filledLabel(block.label);
            if (!block.isList()) {
                b.heading = b.label;
                for (qsizetype i = 0; i < block.columns.size(); ++i) {
                    const DetailColumn& c = block.columns.at(i);
                    b.heading += i + 1 < block.columns.size() ? padRightSpaces(c.title, c.width) : c.title;
                }
            }
            blocks_ << b;
        }
        for (const ExportMemo& m : layout.memos) memoLabels_ << layout.filledLabel(m.label);
        closing_ = layout.photos ? QString(kSeparatorLength, u'=') : dashes_;
    }

    // Writes one record: fields, detail blocks, memos, closing line. A blank line precedes the
    // first block and follows each one; dashes stand between memos, not before the first.
    void append(const RecordSource& source, QString& out) const {
        for (qsizetype i = 0; i < layout_.fields.size(); ++i) {
            out += fieldLabels_.at(i);
            out += source.value(layout_.fields.at(i).field);
            out += kLineEnd;
        }
        if (!blocks_.isEmpty()) out += kLineEnd;
        for (qsizetype b = 0; b < blocks_.size(); ++b) {
            const Block& block = blocks_.at(b);
            const DetailBlock& def = layout_.details.at(b);
            if (def.isList()) {
                QStringList values;
                // value(0) gives an empty text instead of failing when a row has no cells.
                source.rows(def.table, block.fields, [&](const QStringList& row) { values << row.value(0); });
                labelled(block.label, values, out);
            } else {
                out += block.heading;
                out += kLineEnd;
                source.rows(def.table, block.fields, [&](const QStringList& row) {
                    out += blanks_;
                    for (qsizetype i = 0; i < def.columns.size(); ++i)
                        out += padRightSpaces(row.value(i), def.columns.at(i).width);
                    out += kLineEnd;
                });
            }
            out += kLineEnd;
        }
        for (qsizetype i = 0; i < layout_.memos.size(); ++i) {
            if (i > 0) {
                out += dashes_;
                out += kLineEnd;
            }
            labelled(memoLabels_.at(i), source.memo(layout_.memos.at(i).field), out);
        }
        out += closing_;
        out += kLineEnd;
    }

private:
    struct Block {
        QString label;
        QString heading;
        QStringList fields;
    };
    // The label followed by the first value; every further value on a line of its own under it.
    void labelled(const QString& label, const QStringList& values, QString& out) const {
        out += label;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i > 0) out += blanks_;
            out += values.at(i);
            out += kLineEnd;
        }
        // With no values the label still needs its line end, or the next text would run on behind
        // it.
        if (values.isEmpty()) out += kLineEnd;
    }

    const ExportLayout& layout_;
    QString blanks_;
    QString dashes_;
    QString closing_;
    QStringList fieldLabels_;
    QList<Block> blocks_;
    QStringList memoLabels_;
};

// Detail tables of the exported table that the writer does not read follow its moves no more while
// it walks; they follow it again, standing on the last record's rows, when the walk ends.
class UnreadDetailsUnlinked {
public:
    // A text report keeps the links of the detail tables its blocks read, as their rows must
    // follow each record. CSV reads none, so every album table linked to this master is unlinked.
    UnreadDetailsUnlinked(lx::data::TDataModule2& data, const ExportLayout& layout, ExportType type)
        : master_(data.dataSource(layout.source)) {
        if (!master_) return;
        QList<lx::Table*> read;
        if (type == ExportType::Text)
            for (const DetailBlock& b : layout.details) read << data.table(b.table);
        for (lx::Table* t : data.albumTableSet()) {
            if (t->masterSource() != master_ || read.contains(t)) continue;
            t->setMasterSource(nullptr);
            unlinked_ << t;
        }
    }
    // Runs when the export fails as well. An exception leaving a destructor would end the program,
    // so each table is relinked in its own try and one failure does not stop the rest.
    ~UnreadDetailsUnlinked() {
        for (lx::Table* t : unlinked_) {
            try {
                t->setMasterSource(master_);
            } catch (...) {
                // The table keeps showing all its rows; nothing else is lost.
            }
        }
    }
    // A copy would relink the same tables a second time.
    UnreadDetailsUnlinked(const UnreadDetailsUnlinked&) = delete;
    UnreadDetailsUnlinked& operator=(const UnreadDetailsUnlinked&) = delete;

private:
    lx::DataSource* master_;
    QList<lx::Table*> unlinked_;
};

}  // namespace

void writeExport(lx::data::TDataModule2& data, const ExportLayout& layout, ExportType type, const QString& path,
                 const ExportRunView& view) {
    lx::Table* table = data.table(layout.table);
    // Checked before the file is opened, so an unknown table creates nothing on disk.
    if (!table) throw std::runtime_error(QStringLiteral("Ismeretlen tábla: %1 !!!").arg(layout.table).toStdString());
    const MemoMeasure* measure = type == ExportType::Text ? &MemoMeasure::instance() : nullptr;
    const std::optional<TextReport> report =
        type == ExportType::Text ? std::optional<TextReport>(std::in_place, layout) : std::nullopt;

    QSaveFile file(path);
    // Where no temporary file can be made beside the target, open now fails instead of writing
    // straight over the old file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) fileError(QStringLiteral("Az állomány nem hozható létre"), path, file);

    QByteArray buffer;
    // Flushing waits for the end of a record, so the spare half takes the overshoot of the last
    // one.
    buffer.reserve(kFlushBytes + (1 << 16));
    const auto flush = [&] {
        if (buffer.isEmpty()) return;
        if (file.write(buffer) != buffer.size() || file.error() != QFileDevice::NoError)
            fileError(QStringLiteral("Az állomány nem írható"), path, file);
        buffer.clear();
    };
    QString text;
    const auto encode = [&] {
        buffer += lx::toCp1250Bytes(text);
        text.clear();
    };

    const RecordSource source{data, *table, measure};
    // Must stand before first(), so that the walk's moves no longer reach the unlinked tables.
    const UnreadDetailsUnlinked unlinked(data, layout, type);
    if (type == ExportType::Csv) {
        text += layout.header;
        text += kLineEnd;
    }
    qint64 written = 0;
    table->first();
    while (!table->eof()) {
        if (report)
            report->append(source, text);
        else
            appendCsvLine(layout, source, text);
        encode();
        if (buffer.size() >= kFlushBytes) flush();
        ++written;
        // The count includes the record just encoded, whose bytes may still wait in the buffer.
        if (view.step) view.step(written);
        table->next();
    }
    // With no records the CSV header is still waiting in text; this call gets it into the file.
    encode();
    flush();
    if (!file.commit()) fileError(QStringLiteral("Az állomány nem írható"), path, file);
}

}  // namespace lx::maintenance
