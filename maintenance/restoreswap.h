#pragma once
// Swapping a restored set of files into a folder of the data directory so that a swap cut short (the
// program killed, the machine off) is finished or undone at the next start, never left half done.
//
// A swap moves every file of a staging folder into its target folder, one by one: the file it
// replaces (of any letter case) is first moved into a hidden aside folder (".regi-XXXXXX") inside the
// target, then the new one is moved in. Before the first move the staged files are synced and a
// journal in the data directory names the target, the staging and the aside folders and each file
// with its size; the running swap holds it locked. When every file is in, the journal is marked so
// (renamed), then the folders go, and the journal last.

#include <QString>

namespace lx::maintenance {

// <dataDir>/visszaallitas.jnl.
QString swapJournalPath(const QString& dataDir);
// The QTemporaryDir template of a staging folder inside `to` (".visszaallitas-XXXXXX"): the
// start-up removes no other folder than these and the aside folders.
QString swapStagingTemplate(const QString& to);

// Moves every file of `from` into `to` (both inside `dataDir`), replacing a file of the same name
// whatever its letter case, journalled as above. On success `from` is left empty and removed. When
// a move fails, every file is put back (the new ones into `from`), the aside folder and the journal
// are removed, and the failing name is returned in *failed (the target folder, a staged file or the
// journal's name when those cannot be made or synced, before anything moved). When a file cannot be
// put back either, the journal and the aside folder stay for the next start to settle.
bool swapInFiles(const QString& from, const QString& to, const QString& dataDir, QString* failed);

enum class SwapRecovery {
    None,      // no swap was left
    Finished,  // every staged file was whole: the new set is in
    Undone,    // a staged file was missing or of another size: the old files are back
    Busy,      // a swap is running in another program; nothing was touched
};

// Run at start-up before any table of `dataDir` is opened. Settles a swap that its journal names
// and that no running program holds: finished when every file it names is whole (of its size) in
// the staging folder or, its old one aside, in the target, or when only the folders were left to
// remove; otherwise undone as far as the aside folder allows. The aside and staging
// folders and the journal are removed, and the user is told in Hungarian which was done (one
// message box, through the message service). A journal that cannot be read is removed. Each step
// can be cut short again: the next start goes on from what it finds.
SwapRecovery recoverInterruptedSwap(const QString& dataDir);

// The rename every move of a swap and of its recovery, and the marking of its journal, go through
// (rename(2) by default); returns
// the one it replaces. Tests put their own here to end the process at a chosen move, as a kill would.
using RenameStep = bool (*)(const QString& from, const QString& to);
RenameStep setSwapRename(RenameStep step);

}  // namespace lx::maintenance
