#pragma once
// Re-indexing every table of the catalogue: the fixed tables and, album by album, the nine tables
// of every album, as the schema names them (lx::data::TableUpkeep). Each step closes its table,
// opens it exclusively, regenerates its index tags and opens it shared again, writing a start line
// and a result line into the log. A step that fails (another program holds the table, any engine
// error) writes its error line and the engine's message, leaves the table open shared when it can,
// and the run goes on.

#include "data/schema.h"

#include <QList>
#include <QString>

#include <functional>

namespace lx::data {
class TDataModule2;
}
namespace lx {
class Table;
}

namespace lx::maintenance {

struct ReindexStep {
    QString table;  // component suffix ("T_Ctip", "Foto")
    QString start, error, success;
    bool beforeAlbums = false;  // a fixed table's step that runs before the albums' steps
};
// The steps of the fixed tables of `tables` (the schema's unless a test gives a copy) in run order:
// today's 37 by their step (lx::data::TableUpkeep::reindexStep), the first 20 before the albums'
// steps, then every table added since in the order of `tables`. The "Egyéb adattáblák", tables
// without a name, are numbered in that order.
QList<ReindexStep> reindexFixedSteps(const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());
// The nine steps of an album, in the AlbumTableSet order.
QList<ReindexStep> reindexAlbumSteps(const QList<lx::data::TableSchema>& tables = lx::data::catalogTables());
constexpr int kAlbumStepsAfter = 20;

struct ReindexView {
    std::function<void(const QString& line)> addLine;
    std::function<void(int done)> setDone;
};

// One step; true on success.
bool ReindexTable(lx::Table& table, const ReindexStep& step, const ReindexView& view);
// The run over the data module's tables (TDataModule2::schema): every step, the summary line, the
// saved album bound again and the completion message. Returns the number of failed steps.
int runReindex(lx::data::TDataModule2& data, const ReindexView& view);

}  // namespace lx::maintenance
