#pragma once
// Swapping a restored set of files into folders of the data directory (the data directory itself for
// the tables, an album's folder for its pictures) so that a swap cut short or failing half-way (the
// program killed, the machine off, a rename refused by the file system) never loses a file: it is
// finished or undone, now or at the next start.
//
// The new files of each folder are extracted into a staging folder inside it (".visszaallitas-XXXXXX").
// A swap moves them into their folders one by one: the file each replaces (of any letter case) is
// first moved into a hidden aside folder (".regi-XXXXXX") beside it, then the new one is moved in.
// Before the first move of any folder the staged files are synced and one journal in the data
// directory names every folder, staging and aside folder and file, with the identity of each new and
// old file (device and inode, which a rename keeps) beside its size; the running swap holds it
// locked. The journal is renamed to say which way the swap is going once that is known (every file
// in, or the old ones going back). Nothing is removed (aside or staging folder, journal) until every
// file the journal names stands in its final place. Once every file is in, the journal goes last;
// once the old ones are back, it goes first (the hidden folders then hold copies of the archive's
// files only, and what a cut leaves of them goes at the next start). No move ever replaces a file.

#include <QList>
#include <QString>
#include <QStringList>

namespace lx::maintenance {

// <dataDir>/visszaallitas.jnl.
QString swapJournalPath(const QString& dataDir);

// A staging folder ".visszaallitas-XXXXXX" made inside `target` and locked for as long as it lives, so
// that a start of another program leaves it alone. Removed with the object unless keep() was called
// (a swap that could not be settled keeps it for the next start).
class StagingFolder {
public:
    explicit StagingFolder(const QString& target);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // False when the folder could not be made; notWritable() then tells whether it was since the
    // target folder cannot be written.
    bool isValid() const { return !path_.isEmpty(); }
    bool notWritable() const { return notWritable_; }
    QString path() const { return path_; }
    QString target() const { return target_; }
    void keep() { keep_ = true; }

private:
    QString target_, path_;
    int fd_ = -1;
    bool notWritable_ = false;
    bool keep_ = false;
};

// What a swap or its settling at a start could not do.
struct SwapFault {
    QString failed;          // the file whose move failed (or the folder or journal that could not be made)
    QStringList files;       // files not in their final place: each has a copy in one of `folders`
    QStringList folders;     // the hidden folders kept, relative to the data directory
    bool readOnly = false;   // a move or removal was refused since a folder cannot be written
    bool pending = false;    // a swap cut short before is not settled yet: nothing was begun
    bool untrusted = false;  // (pending) its journal does not fit the disk, so no start settles it;
                             // `folders` then names the hidden folders found
};

enum class SwapOutcome {
    Done,       // every staged file is in; the old ones, the staging folders and the journal are gone, or
                // (fault.folders not empty) could not be removed now: the journal then stays, and the
                // next start removes them, finishing the swap whatever was written to the files since
    Failed,     // nothing changed (every old file back in its place), fault.failed says which move failed
    Unsettled,  // a move failed and the old files could not all be put back: the journal and the folders
                // stay for the next start, fault names the files and the folders holding their copies
};

// Moves every file of each staging folder into its target (all inside `dataDir`), replacing a file of
// the same name whatever its letter case, under one journal as above. A staging folder is removed by
// the swap when it settles (kept when Unsettled). When a move fails every file is put back (the new
// ones into their staging folders) under a journal marked for undoing. When a journal of an earlier
// swap is still there nothing is begun (Failed, fault.pending).
SwapOutcome swapInFiles(const QList<StagingFolder*>& staged, const QString& dataDir, SwapFault* fault);

// The Hungarian sentence naming what a swap or a start could not settle: the files not in their place,
// the hidden folders holding their copies, and that the next start tries again. For a swap that
// began nothing since an earlier one is pending: that the next start settles it, or (untrusted) that
// no start will, where its files may be, and that the user removes the journal once they are sorted.
QString swapFaultText(const SwapFault& fault);

enum class SwapRecovery {
    None,       // no swap was left (staging folders of a restore cut before its journal are removed)
    Finished,   // the new set is in
    Undone,     // a file still staged was not whole, or the swap failed: the old files are back
    Busy,       // a swap is running in another program; nothing was touched
    Unsettled,  // a move failed (a folder that cannot be written): files are out of place, all is kept
    Kept,       // every file stands in its final place, but the hidden folders or the journal could
                // not be removed: they stay for the next start
    Untrusted,  // the journal does not fit what is on the disk, or hidden folders that hold files have
                // no journal: nothing was moved or removed
};

// Run at start-up before any table of `dataDir` is opened. Settles a swap that its journal names and
// that no running program holds, deciding by which file is which, never by sizes. The journal is
// trusted only when it fits exactly: it can be read and names every file's identity; each folder it
// names is there (an aside folder until every file is in, a staging folder while a file is to move
// from or back into it); each file it names is found with its identity where a swap can leave it
// (the new one staged or in place, the old one in place or aside; a new one in place may since have
// been written anew, even replaced by another file of its name); its hidden folders hold no other
// file; and each move still to make has a free target (no other file of the name in any letter
// case). A swap whose staged files have all moved in is then finished, whatever was written to them
// since; while files are still staged it is finished when each of them is whole (of its journalled
// size), otherwise undone, but never when a file moved in was written anew since (the journal is
// then not trusted); a journal marked for undoing is undone. The user is told in Hungarian which was
// done, or that it cannot be done now (naming the files and folders; Unsettled or Kept), or that the
// journal was not trusted (naming the hidden folders found and the files they hold); in those cases
// everything stays for the next start. Each step can be cut short again: the next start goes on from
// what it finds. Without a journal, the staging folders that no running program holds and the empty
// aside folders are removed silently; but when an aside folder holds files (moves whose journal is
// gone), nothing is removed and the user is told, as for a journal not trusted, what the hidden
// folders hold (Untrusted).
SwapRecovery recoverInterruptedSwap(const QString& dataDir);

// The rename every move of a swap and of its recovery, and the marking of its journal, go through
// (rename(2) by default; on failure errno says why); returns the one it replaces. Tests put their own
// here to end the process at a chosen move, as a kill would, or to fail chosen moves.
using RenameStep = bool (*)(const QString& from, const QString& to);
RenameStep setSwapRename(RenameStep step);

}  // namespace lx::maintenance
