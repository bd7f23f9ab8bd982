#pragma once
// The two writers of the export windows, driven by an export's layout (exportlayouts.h): the CSV
// file (the stored header line, then one line of field texts per record joined by ";") and the text
// report (one labelled line per field, the detail blocks of the photo export, the memo blocks and a
// separator). Both walk the shared table from its first record to its last in its current filter
// and order, and leave its cursor on the last record. Files are Windows-1250 with CR LF after every
// line and no byte-order mark; a character the code page lacks is written as "?".
//
// A file is written beside its name and put in place only when it is whole: a failed write leaves
// no half file under the chosen name and an earlier file of that name as it was.

#include <QString>

#include <functional>

#include "maintenance/exportlayouts.h"

namespace lx::data {
class TDataModule2;
}

namespace lx::maintenance {

enum class ExportType { Csv, Text };

// A value of a CSV line: as it is, or, when it holds ";", a double quote, CR or LF, in double quotes
// with every inner double quote doubled.
QString csvValue(const QString& value);
// The text followed by blanks up to `width`; a text as long or longer is returned unchanged.
QString padRightSpaces(const QString& text, int width);
// n of total as a whole percentage, a half going to the even neighbour (1 of 8 is 12).
int percentOf(qint64 n, qint64 total);

struct ExportRunView {
    // After each written record, with the number written so far.
    std::function<void(qint64 written)> step;
};

// Writes the export's table to `path`. The record count is taken before the walk. A file that
// cannot be made or written raises std::runtime_error with a Hungarian message naming it; the
// records written up to then have been reported through `view.step`.
void writeExport(lx::data::TDataModule2& data, const ExportLayout& layout, ExportType type, const QString& path,
                 const ExportRunView& view = {});

}  // namespace lx::maintenance
