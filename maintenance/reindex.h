#pragma once
// Re-indexing every table of the catalogue: the 37 fixed tables and, album by album, the nine
// tables of every album. Each step closes its table, opens it exclusively, regenerates its index
// tags and opens it shared again, writing a start line and a result line into the log. A step that
// fails (another program holds the table, any engine error) writes its error line and the engine's
// message, leaves the table open shared when it can, and the run goes on.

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
};
// Steps 1-20, the nine album steps, steps 21-37.
const QList<ReindexStep>& reindexFixedSteps();  // 37, in run order (the album steps go after the 20th)
const QList<ReindexStep>& reindexAlbumSteps();  // 9
constexpr int kAlbumStepsAfter = 20;

struct ReindexView {
    std::function<void(const QString& line)> addLine;
    std::function<void(int done)> setDone;
};

// One step; true on success.
bool ReindexTable(lx::Table& table, const ReindexStep& step, const ReindexView& view);
// The run: every step, the summary line, the saved album bound again and the completion message.
// Returns the number of failed steps.
int runReindex(lx::data::TDataModule2& data, const ReindexView& view);

}  // namespace lx::maintenance
