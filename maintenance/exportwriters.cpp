#include "maintenance/exportwriters.h"

#include <QSaveFile>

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
constexpr qsizetype kFlushBytes = 1 << 16;

[[noreturn]] void fileError(const QString& what, const QString& path, const QFileDevice& file) {
    throw std::runtime_error(QStringLiteral("%1: %2 (%3) !!!").arg(what, path, lx::fileErrorText(file)).toStdString());
}

// The lines of a block whose first line starts with `label` and whose further lines stand under
// the first value.
void labelledLines(const QString& label, const QStringList& values, int indent, QStringList& out) {
    if (values.isEmpty()) {
        out << label;
        return;
    }
    out << label + values.first();
    const QString blanks(indent, u' ');
    for (qsizetype i = 1; i < values.size(); ++i) out << blanks + values.at(i);
}

}  // namespace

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

QString padRightSpaces(const QString& text, int width) {
    return text.size() >= width ? text : text.leftJustified(width);
}

int percentOf(qint64 n, qint64 total) {
    if (total <= 0) return 0;
    const qint64 scaled = n * 100;
    qint64 q = scaled / total;
    const qint64 twice = 2 * (scaled % total);
    if (twice > total || (twice == total && (q % 2) != 0)) ++q;
    return static_cast<int>(q);
}

QString csvLine(const ExportLayout& layout, const RecordSource& source) {
    QString line;
    bool first = true;
    for (const ExportField& f : layout.fields) {
        if (!first) line += u';';
        first = false;
        line += csvValue(source.value(f.field));
    }
    return line;
}

QStringList textReportBlock(const ExportLayout& layout, const RecordSource& source) {
    QStringList out;
    const int indent = layout.labelWidth + 2;
    const QString blanks(indent, u' ');
    for (const ExportField& f : layout.fields) out << layout.filledLabel(f.label()) + source.value(f.field);
    if (!layout.details.isEmpty()) out << QString();
    for (const DetailBlock& block : layout.details) {
        QStringList fields;
        for (const DetailColumn& c : block.columns) fields << c.field;
        const QString label = layout.filledLabel(block.label);
        if (block.isList()) {
            QStringList values;
            source.rows(block.table, fields, [&](const QStringList& row) { values << row.value(0); });
            labelledLines(label, values, indent, out);
        } else {
            QString heading = label;
            for (qsizetype i = 0; i < block.columns.size(); ++i) {
                const DetailColumn& c = block.columns.at(i);
                heading += i + 1 < block.columns.size() ? padRightSpaces(c.title, c.width) : c.title;
            }
            out << heading;
            source.rows(block.table, fields, [&](const QStringList& row) {
                QString line = blanks;
                for (qsizetype i = 0; i < block.columns.size(); ++i)
                    line += padRightSpaces(row.value(i), block.columns.at(i).width);
                out << line;
            });
        }
        out << QString();
    }
    const QString dashes(kSeparatorLength, u'-');
    for (qsizetype i = 0; i < layout.memos.size(); ++i) {
        const ExportMemo& m = layout.memos.at(i);
        if (i > 0) out << dashes;
        labelledLines(layout.filledLabel(m.label), source.memo(m.field), indent, out);
    }
    out << (layout.photos ? QString(kSeparatorLength, u'=') : dashes);
    return out;
}

void writeExport(lx::data::TDataModule2& data, const ExportLayout& layout, ExportType type, const QString& path,
                 const ExportRunView& view) {
    lx::Table* table = data.table(layout.table);
    if (!table) throw std::runtime_error(QStringLiteral("Ismeretlen tábla: %1 !!!").arg(layout.table).toStdString());
    const MemoMeasure* measure = type == ExportType::Text ? &MemoMeasure::instance() : nullptr;

    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) fileError(QStringLiteral("Az állomány nem hozható létre"), path, file);

    QByteArray buffer;
    buffer.reserve(kFlushBytes + (1 << 14));
    const auto flush = [&] {
        if (buffer.isEmpty()) return;
        if (file.write(buffer) != buffer.size() || file.error() != QFileDevice::NoError)
            fileError(QStringLiteral("Az állomány nem írható"), path, file);
        buffer.clear();
    };
    const auto addLine = [&](const QString& line) {
        buffer += lx::toCp1250Bytes(line);
        buffer += "\r\n";
    };

    RecordSource source;
    source.value = [table](const QString& field) { return table->fieldByName(field).asString(); };
    source.rows = [&data](const QString& name, const QStringList& fields,
                          const std::function<void(const QStringList&)>& row) {
        if (lx::Table* detail = data.table(name)) detail->scanVisible(fields, row);
    };
    source.memo = [table, measure](const QString& field) {
        return measure->lines(table->fieldByName(field).asString());
    };

    if (type == ExportType::Csv) addLine(layout.header);
    qint64 written = 0;
    table->first();
    while (!table->eof()) {
        if (type == ExportType::Csv) {
            addLine(csvLine(layout, source));
        } else {
            for (const QString& line : textReportBlock(layout, source)) addLine(line);
        }
        if (buffer.size() >= kFlushBytes) flush();
        ++written;
        if (view.step) view.step(written);
        table->next();
    }
    flush();
    if (!file.commit()) fileError(QStringLiteral("Az állomány nem írható"), path, file);
}

}  // namespace lx::maintenance
