#pragma once
// The record layouts of the ten export windows (TForm60..TForm69) as data: for each export the
// table it reads, its caption, its fields in order with their CSV column titles and text-report
// labels, the label width, the memo blocks and its stored CSV header line. The photo export also
// has its detail blocks. The writers (exportwriters.h) know no export by name; they follow these rows.

#include <QList>
#include <QString>
#include <QVector>

namespace lx::maintenance {

// One exported field: its name in the table, its CSV column title and, where it differs, its
// text-report label.
struct ExportField {
    QString field;
    QString title;
    QString ownLabel;  // empty: the label is the title
    QString label() const { return ownLabel.isEmpty() ? title : ownLabel; }
};

// A memo of the text report: written under its label, every further line under the first.
struct ExportMemo {
    QString field;  // "LEIRAS"
    QString label;  // "Megjegyzések"
};

// A column of a detail block: the field and its cell width (0: a list of single values, one per line).
struct DetailColumn {
    QString field;
    QString title;  // shown in the heading
    int width = 0;
};

// A detail block of the photo text report: the rows of one detail table of the current photo.
// A block of one column without a width lists its values after the label, one per line; a block
// of cells has a heading line (titles filled to the cell widths, the last one unfilled) and one
// line of cells per row.
struct DetailBlock {
    QString label;  // "Kategóriák"
    QString table;  // "tbl_Foto_kateg"
    QList<DetailColumn> columns;
    bool isList() const { return columns.size() == 1 && columns.first().width == 0; }
};

struct ExportLayout {
    QString window;   // "TForm61"
    QString caption;  // "Kamera adatok exportálása:"
    QString table;    // "tbl_T_Kamera"
    QString source;   // "dsr_T_Kamera"
    int labelWidth = 25;
    QList<ExportField> fields;
    QString header;  // the CSV header line as stored
    QList<DetailBlock> details;
    QList<ExportMemo> memos;
    bool photos = false;  // the photo export: closes each block with "=" and needs a current album

    QStringList fieldNames() const;
    // The label of the text report filled to the label width and followed by ": ".
    QString filledLabel(const QString& label) const;
};

// The ten exports in the order of their window names.
const QVector<ExportLayout>& exportLayouts();
// The export of a window name; null when it is none of them.
const ExportLayout* exportLayout(const QString& window);

}  // namespace lx::maintenance
