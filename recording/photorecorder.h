#pragma once
// The recording pipeline that the single and the group recording windows share, without a window:
// the file facts and the photo identifier of a chosen file, its EXIF and IPTC lines and their
// mapping into the working record and the staging tables, the camera and editing-program look-ups,
// the checks before a store and the store itself, whole or not at all.

#include "recording/workingrecord.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <random>

namespace lx::data {
class TDataModule2;
}

namespace lx::recording {

// Replaces the UTF-8 byte pairs of the 18 Hungarian accented letters by their single
// Windows-1250 byte. `text` is the reader's text as read from the file's bytes in Windows-1250.
QString FixUtf8Accents(const QString& text);

// The pieces of a keyword or supplemental-category line from 1-based position `start` on: split at
// ",", ";" and ":" (blanks kept, separators in a row give empty pieces, the last character always
// stays on the last piece). Each piece through FixUtf8Accents.
QStringList splitItemLine(const QString& line, int start);

// What the metadata reader gives for one file (steps M1 to M3); made without tables, so it may be
// made off the user-interface thread.
struct MetadataLines {
    bool hasExif = false;
    QStringList exif;  // "caption = value"
    QStringList iptc;  // "caption: value"
};
MetadataLines readMetadataLines(const QString& path);

// The file part, the folder part (without a closing separator unless it is the root) and the drive
// of a path.
struct PathParts {
    QString name, folder;
};
PathParts splitPath(const QString& path);

// Whether a source path (or folder) can be stored as it is. A character Windows-1250 lacks would be
// stored as "?", and a control character is replaced where a name enters: the stored path would
// name no file.
bool storablePath(const QString& path);
// The message that refuses such a path, naming it; without a path, the text of a group run's error
// line, which names the file after it.
QString unstorablePathText(const QString& path = {});

// FOTOAZ of every record of a photo table file, deleted ones included, upper-cased; read through an
// opener of its own, so it may run on any thread.
QSet<QString> readPhotoIds(const QString& dbfPath);

// Which checks of the store run: the single window makes all fourteen, the group run leaves out the
// thumbnail, grade, price and print-count checks.
enum class CheckSet { Single, Group };

// The steps of a store, in order; a fault hook may raise an error before any of them.
enum class StoreStep { Journal, PhotoCount, Thumbnail, Preview, PhotoRow, DetailRows, Done };

class PhotoRecorder {
public:
    // seed: the identifier generator is seeded once, here (tests give a fixed seed).
    explicit PhotoRecorder(lx::data::TDataModule2& data, std::optional<quint64> seed = std::nullopt);

    // R3 to R6 for `path`: storage date, EFNEV, EFHELY, EFDNEV, EFDT, FOTOAZ, EFMERET, SZELESS,
    // MAGASS; names of the file system with their control characters replaced. Raises an error when
    // the file's size cannot be read.
    void takeFileFacts(WorkingRecord& r, const QString& path);
    // A seven-digit identifier that no photo of the album holds, deleted photos included.
    QString drawPhotoId();
    // Forgets the identifiers gathered from the album (the album changed, or a new file is chosen).
    void forgetPhotoIds() { idsLoaded_ = false; }
    // Gives the identifiers gathered elsewhere (the group run reads them on a worker thread).
    void setPhotoIds(QSet<QString> ids) {
        usedIds_ = std::move(ids);
        idsLoaded_ = true;
    }
    // The path of the album's photo table file.
    QString photoTablePath() const;

    // Reads the IPTC item names of "transIn.Txt" in the data directory as the file is now, for every
    // file read from now on (a recording run reads them when it starts). A file that is there but
    // cannot be read is named in an error box, and the built-in names hold.
    void readItemNames();

    // M4 to M8 from lines already read. The camera and editing-program questions go through the
    // message service. withSoftwareEntry: the found or added program fills the working record's
    // editing-program entry (key "SZPROGRAM"); the group run has none. The file's texts enter with
    // their control characters replaced by "?" (lx::enteredText), after the accent repair.
    void mapMetadata(WorkingRecord& r, const MetadataLines& lines, bool withSoftwareEntry = true);
    // M5: the camera look-up; the trimmed model, its control characters replaced, is searched as the
    // name field keeps it and, on Yes, inserted. Fills KAMERA with the stored name.
    void cameraLookup(WorkingRecord& r, const QString& make, const QString& model);
    // The RAW decoder's shooting facts into their entries, the camera's maker and model, and then
    // the camera look-up.
    void takeRawFacts(WorkingRecord& r, const lx::picture::RawShootingFacts& f);

    // S1: the message of the first check that fails (without " !!!"-free changes), or nothing.
    std::optional<QString> check(const WorkingRecord& r, CheckSet set);

    // S2 to S5, whole or not at all. When any step fails, what was written is taken back and the
    // error is raised again; the album is then as it was.
    void store(const WorkingRecord& r);

    // Empties the eight staging tables.
    void EmptyStagingTables();

    // Tests: called before each store step; may raise.
    std::function<void(StoreStep)> faultHook;

private:
    void loadPhotoIds();
    // A row of texts taken from the file, their control characters replaced.
    void addStagingRow(const QString& table, const QList<QPair<QString, QString>>& values);
    // An EXIF number for the whole-number photo field `field`: the value when it is digits that the
    // field holds, else nothing, so that a damaged item is left out alike by the window's masked
    // entry and by the group run's store.
    QString fittingNumber(const QString& field, const QString& value);
    // What field `field` of the recording table `suffix` keeps of `text` when it is stored.
    QString storedAs(const QString& suffix, const QString& field, const QString& text);
    // Whether the NEV tag of `table` holds `key` as it would be stored.
    bool lookupKey(const QString& table, const QString& key, const QString& caption);

    lx::data::TDataModule2& data_;
    std::mt19937_64 random_;
    QSet<QString> usedIds_;
    bool idsLoaded_ = false;
};

}  // namespace lx::recording
