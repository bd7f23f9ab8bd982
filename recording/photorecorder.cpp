/*
 * Builds a working record from a chosen picture file and stores it in the album as one unit.
 * takeFileFacts fills in the file's own data, then mapMetadata or takeRawFacts adds the shooting
 * data; values that can occur several times per photo wait as rows in staging tables. check then
 * returns the first reason to refuse the record, and store writes the pictures, the photo row and
 * the detail rows behind a journal. The staging tables are shared by all these steps and store
 * does not empty them, so EmptyStagingTables has to run between two photos, or the rows of the
 * first would be stored again under the title of the second.
 */
#include "recording/photorecorder.h"

#include "common/cp1250.h"
#include "common/numtext.h"
#include "common/sourcetext.h"
#include "common/syserror.h"
#include "common/ui/msgbox.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "data/photofiles.h"
#include "data/photojournal.h"
#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"
#include "photos/picture/diskinfo.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/table.h"
#include "platform/dbase/valuetext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace lx::recording {

namespace {

// The staging tables and their album twins, in the order of the store and of the emptying, with the
// fields a row carries.
struct StagingPair {
    const char* staging;
    const char* album;
    // Copied by name from the staging row to the album row, so both tables must have them. CIM is
    // not listed because store sets it from the photo's title.
    QStringList fields;
};
// The list drives both store and EmptyStagingTables: a detail table added here is copied and
// emptied without further code.
const QList<StagingPair>& stagingPairs() {
    static const QList<StagingPair> pairs{
        {"Foto_kateg_tmp", "Foto_kateg", {"KAT"}},
        {"Foto_kszo_tmp", "Foto_kszo", {"KSZO"}},
        {"Foto_hvilleszk_tmp", "Foto_hvilleszk", {"NEV", "EA", "EB", "EC", "ED"}},
        {"Foto_szuro_tmp", "Foto_szuro", {"SZURO"}},
        {"Foto_hatter_tmp", "Foto_hatter", {"HATTER"}},
        {"Foto_eexifiptc_tmp", "Foto_eexifiptc", {"AZON", "ERTEK"}},
        {"Foto_szerkmuv_tmp", "Foto_szerkmuv", {"PRG", "MUV"}},
        {"Foto_modell_tmp", "Foto_modell", {"MODELL", "EGYEB"}},
    };
    return pairs;
}

// Raises an error for an unknown suffix instead of returning null, so callers use the reference
// without a test.
lx::Table& table(lx::data::TDataModule2& data, const QString& suffix) {
    lx::Table* t = data.table(QStringLiteral("tbl_") + suffix);
    if (!t) throw lx::dbase::DbError(suffix, QStringLiteral("Ismeretlen tábla"));
    return *t;
}

// EXIF line prefixes and the working-record field (or the maker, model and program state) they feed.
struct Prefix {
    const char* prefix;
    // A name starting with "@" is no table field; mapMetadata has a branch of its own for it.
    const char* field;
};
// The texts must match the lines of readMetadataLines exactly, blank before "=" included. Two
// prefixes may feed one field: both "Exposure Time =" and "Shutter Speed Value =" fill ZARIDO, and
// the one that comes later in the file's lines wins.
const Prefix kExifPrefixes[] = {
    {"Exif Image Width =", "EXSZELESS"},
    {"Exif Image Length =", "EXMAGASS"},
    {"Make =", "@MAKE"},
    {"Model =", "@MODEL"},
    {"Orientation =", "ORIENTAC"},
    {"Software =", "@SOFTWARE"},
    {"Date Time Original =", "KDATTIME"},
    {"Artist =", "KESZITETT"},
    {"Exposure Time =", "ZARIDO"},
    {"FNumber =", "REKESZ"},
    {"Exposure Program =", "FOTOZMOD"},
    {"ISOSpeed Ratings =", "ISO"},
    {"Shutter Speed Value =", "ZARIDO"},
    {"Exposure Bias Value =", "EXPKOMP"},
    {"Metering Mode =", "FENYMMOD"},
    {"Flash =", "VAKUMOD"},
    {"Focal Length =", "FOKTAV"},
    {"Color Space =", "SZINTER"},
    {"Contrast =", "KONTR"},
    {"Saturation =", "SZATUR"},
    {"Sharpness =", "ELESSEG"},
    {"White Balance =", "FEGYENS"},
    {"GPSLatitude Ref =", "GPSSZELR"},
    {"GPSLatitude =", "GPSSZ"},
    {"GPSLongitude Ref =", "GPSHR"},
    {"GPSLongitude =", "GPSH"},
    {"GPSAltitude Ref =", "GPSMR"},
    {"GPSAltitude =", "GPSM"},
    {"GPSInfo =", "GPSI"},
};
// Here the colon follows the caption directly, as readMetadataLines joins IPTC items with ": ".
const Prefix kIptcPrefixes[] = {
    {"ByLine:", "KESZITETT"},
    {"City:", "IPTCVAR"},
    {"Sublocation:", "IPTCSUBL"},
    {"Province/State:", "IPTCALLAM"},
    {"Country/Primary Location Name:", "IPTCORSZ"},
    {"Country/Primary Location Code:", "IPTCORSZK"},
    {"Object name:", "CIM"},
    {"Keywords:", "@KEYWORDS"},
    {"Category:", "@CATEGORY"},
    {"Supplemental category:", "@SUPPLEMENTAL"},
};

// The value after a prefix and one blank.
QString valueAfter(const QString& line, const char* prefix) { return line.mid(int(qstrlen(prefix)) + 1); }

// The first entry that fits wins and case counts. Null means that the line has no field of its own
// and goes to the Foto_eexifiptc staging table.
const Prefix* matchPrefix(const QString& line, const Prefix* begin, const Prefix* end) {
    for (const Prefix* p = begin; p != end; ++p)
        if (line.startsWith(QLatin1String(p->prefix))) return p;
    return nullptr;
}

QString trimmed(const QString& s) { return lx::trimControl(s); }

}  // namespace

// mapMetadata lets only plain digits into these fields from EXIF, and store skips them when they
// are empty.
const QStringList& integerFields() {
    static const QStringList f{"OSZTALYZ", "AR", "NYOMTVA", "SZELESS", "MAGASS", "EXSZELESS", "EXMAGASS", "EFMERET"};
    return f;
}
// store writes these texts untrimmed, so leading blanks and closing line breaks survive, and
// leaves the field alone when the text is empty.
const QStringList& memoFields() {
    static const QStringList f{"ALTLEIR", "HWLEIR", "SZPRLEIR", "MULEIR"};
    return f;
}
// These come from the record's flags and not from its text values, so store passes over them in
// the value loop and sets them separately.
const QStringList& logicalFields() {
    static const QStringList f{"MAKRO", "SOROZAT"};
    return f;
}

QString FixUtf8Accents(const QString& text) {
    // Each pair of bytes as the reader gives it (every byte one Windows-1250 character) and the
    // letter it stands for.
    static const unsigned char pairs[18][3] = {
        {0xC3, 0xA1, 0xE1}, {0xC3, 0xAD, 0xED}, {0xC5, 0xB1, 0xFB}, {0xC5, 0x91, 0xF5}, {0xC3, 0xBC, 0xFC},
        {0xC3, 0xB6, 0xF6}, {0xC3, 0xBA, 0xFA}, {0xC3, 0xB3, 0xF3}, {0xC3, 0xA9, 0xE9}, {0xC3, 0x81, 0xC1},
        {0xC3, 0x8D, 0xCD}, {0xC5, 0xB0, 0xDB}, {0xC5, 0x90, 0xD5}, {0xC3, 0x9C, 0xDC}, {0xC3, 0x96, 0xD6},
        {0xC3, 0x9A, 0xDA}, {0xC3, 0x93, 0xD3}, {0xC3, 0x89, 0xC9},
    };
    // Every pair starts with one of these two characters, so a text with neither is returned
    // unchanged.
    const QChar c3(lx::cp1250ToUnicode(0xC3)), c5(lx::cp1250ToUnicode(0xC5));
    if (!text.contains(c3) && !text.contains(c5)) return text;
    QString out = text;
    // The order of the pairs does not matter: no replacement letter is itself a first or second
    // half of a pair, so one pass cannot create a new match. For example the bytes C3 A1 become
    // the single E1, "á".
    for (const auto& p : pairs) {
        const QChar from[2] = {QChar(lx::cp1250ToUnicode(p[0])), QChar(lx::cp1250ToUnicode(p[1]))};
        out.replace(QString(from, 2), QString(QChar(lx::cp1250ToUnicode(p[2]))));
    }
    return out;
}

// For "Keywords: a,b" and start 11, position 11 gives "a", the comma at 12 closes that piece, and
// "b" at 13 is the last character and closes the second. A line that ends before `start` gives an
// empty list.
QStringList splitItemLine(const QString& line, int start) {
    QStringList pieces;
    if (line.size() <= start - 1) return pieces;
    QString piece;
    for (int s = start; s <= line.size(); ++s) {
        const QChar c = line.at(s - 1);
        const bool last = s == line.size();
        if (c != QLatin1Char(',') && c != QLatin1Char(';') && c != QLatin1Char(':') && !last) {
            piece += c;
            continue;
        }
        // The last character is added even when it is a separator, so "a," gives the one piece
        // "a,".
        if (last) piece += c;
        pieces << FixUtf8Accents(piece);
        piece.clear();
    }
    return pieces;
}

// The captions and separators joined here are what the prefix tables are matched against; changing
// either side alone would send known items to the list of unmatched ones.
MetadataLines readMetadataLines(const QString& path) {
    MetadataLines out;
    lx::TPhotoMeta meta(255);
    // Without an EXIF block the IPTC items are not read either, and hasExif stays false, which
    // makes mapMetadata pass over both lists.
    if (!meta.ReadImageMetadata(path) || !meta.HasExifBlock()) return out;
    out.hasExif = true;
    lx::TImageInfo* exif = meta.ExifInfo();
    lx::TTagEntry item;
    exif->RestartItems();
    while (exif->NextItem(0, item)) out.exif << item.TagCaption + QStringLiteral(" = ") + item.ValueText;
    if (lx::TIptcReader* iptc = meta.IptcInfo()) {
        iptc->ReadFromImage();
        // The captions are set before the loop that builds the lines from them.
        iptc->SetItemCaption(QStringLiteral("Custom_230"), QStringLiteral("Image Notes"));
        iptc->SetItemCaption(QStringLiteral("Custom_231"), QStringLiteral("History"));
        iptc->SetItemCaption(QStringLiteral("Custom_232"), QStringLiteral("Camera Information"));
        for (int i = 0; i < iptc->ItemCount(); ++i) {
            const lx::TTagEntry e = iptc->ItemAt(i);
            out.iptc << e.TagCaption + QStringLiteral(": ") + e.ValueText;
        }
    }
    return out;
}

// A relative path gets an absolute folder, resolved against the current directory.
PathParts splitPath(const QString& path) {
    const QFileInfo info(path);
    PathParts p;
    p.name = info.fileName();
    p.folder = info.absolutePath();
    return p;
}

bool storablePath(const QString& path) {
    return lx::cp1250Holds(path) && std::none_of(path.begin(), path.end(), lx::isControl);
}

QString unstorablePathText(const QString& path) {
    const QString text = S("A fájl neve vagy helye nem tárolható karaktert tartalmaz");
    return path.isEmpty() ? text + S(" !!!") : text + S(": ") + path + S(" !!!");
}

// Without a seed the clock supplies one. The uniqueness of identifiers does not rest on it but on
// the set of used ones that drawPhotoId checks.
PhotoRecorder::PhotoRecorder(lx::data::TDataModule2& data, std::optional<quint64> seed)
    : data_(data), random_(seed ? *seed : quint64(std::chrono::steady_clock::now().time_since_epoch().count())) {}

QSet<QString> readPhotoIds(const QString& dbfPath) {
    QSet<QString> ids;
    lx::dbase::Table t;
    t.open(dbfPath, lx::dbase::OpenMode::Shared, {}, false);
    t.setShowDeleted(true);
    for (t.first(); !t.eof(); t.next()) ids.insert(trimmed(t.asString(QStringLiteral("FOTOAZ"))).toUpper());
    t.close();
    return ids;
}

QString PhotoRecorder::photoTablePath() const { return data_.tbl_Foto->tableName(); }

void PhotoRecorder::readItemNames() {
    if (const QString why = lx::TIptcReader::LoadItemCaptionsFromDataDir(data_.dataDir()); !why.isEmpty())
        lx::msg::error(why);
}

// Replaces the whole set, so identifiers that were drawn but never stored become free again after
// a reload.
void PhotoRecorder::loadPhotoIds() {
    usedIds_ = readPhotoIds(photoTablePath());
    idsLoaded_ = true;
}

QString PhotoRecorder::drawPhotoId() {
    if (!idsLoaded_) loadPhotoIds();
    // Both ends are included: the numbers run from "0000000" to "9999998", and 42 becomes
    // "0000042".
    std::uniform_int_distribution<int> draw(0, 9999998);
    // The limit makes the search end with an error when the album is full, instead of looping for
    // ever.
    for (int attempt = 0; attempt < 20000000; ++attempt) {
        const QString id = PadWithZeros(QString::number(draw(random_)), 7);
        if (!usedIds_.contains(id)) {
            // Marked as used when drawn, not when stored, so two files prepared one after the
            // other cannot get the same identifier while the set is kept.
            usedIds_.insert(id);
            return id;
        }
    }
    throw lx::dbase::DbError(QStringLiteral("Foto"), S("Nincs több szabad fotó azonosító az albumban !!!"));
}

// The pictures must be loaded first, because SZELESS and MAGASS are taken from their full size.
void PhotoRecorder::takeFileFacts(WorkingRecord& r, const QString& path) {
    // Keeps the path exactly as chosen, while EFNEV and EFHELY get the cleaned text.
    r.ChosenPath = path;
    r.set(QStringLiteral("TAROLDAT"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    // Names from the file system enter with their control characters replaced.
    const PathParts parts = splitPath(path);
    r.set(QStringLiteral("EFNEV"), lx::enteredText(parts.name));
    r.set(QStringLiteral("EFHELY"), lx::enteredText(parts.folder));
    lx::picture::TDiskInfo disk;
    disk.setDrive(path);
    r.set(QStringLiteral("EFDNEV"), lx::enteredText(disk.VolumeName()));
    r.set(QStringLiteral("EFDT"), disk.DriveType());
    r.set(QStringLiteral("FOTOAZ"), drawPhotoId());
    // The file is opened before its size is asked, so a file that cannot be read raises an error
    // here, before anything is stored.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw lx::dbase::DbError(path, S("A fájl nem olvasható: ") + lx::fileErrorText(file) + S(" !!!"));
    r.set(QStringLiteral("EFMERET"), QString::number(file.size()));
    file.close();
    r.set(QStringLiteral("SZELESS"), QString::number(r.pictures.fullSize.width()));
    r.set(QStringLiteral("MAGASS"), QString::number(r.pictures.fullSize.height()));
}

// Also used for the camera and editing-program tables T_Kamera and T_Szprogr. Those rows are
// posted as soon as the user agrees, before store runs, and stay even if the photo is never
// stored.
void PhotoRecorder::addStagingRow(const QString& suffix, const QList<QPair<QString, QString>>& values) {
    lx::Table& t = table(data_, suffix);
    t.append();
    for (const auto& [field, value] : values) t.fieldByName(field).setAsString(lx::enteredText(value));
    t.post();
}

QString PhotoRecorder::storedAs(const QString& suffix, const QString& field, const QString& text) {
    return lx::dbase::storedText(text, table(data_, suffix).fieldByName(field).size());
}

// "1024" is returned as it is, while "1024 px", "-5" and a number with more digits than the field
// is wide all give an empty text. The test for codes below 128 is needed because isDigit also
// accepts the digits of other scripts.
QString PhotoRecorder::fittingNumber(const QString& field, const QString& value) {
    const QString digits = trimmed(value);
    const bool fits =
        !digits.isEmpty() && digits.size() <= data_.tbl_Foto->fieldByName(field).size()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return fits ? digits : QString();
}

// The key is cut as the NEV field would cut it; otherwise a long name would not be found again
// after being stored. An error is shown and counts as not found, so the caller goes on to offer
// the new entry.
bool PhotoRecorder::lookupKey(const QString& suffix, const QString& key, const QString& caption) {
    try {
        return table(data_, suffix).keyExists(QStringLiteral("NEV"), storedAs(suffix, QStringLiteral("NEV"), key));
    } catch (const std::exception&) {
        lx::MessageService::show(lx::MsgKind::Error, caption, S("Hiba történt !!!"), lx::MsgButtons::Ok);
        return false;
    }
}

// An empty model or a No to the question leaves KAMERA as it was; the question comes only when the
// model is not in the table.
void PhotoRecorder::cameraLookup(WorkingRecord& r, const QString& make, const QString& model) {
    const QString m = lx::enteredText(trimmed(model));
    if (m.isEmpty()) return;
    // A model longer than the name field is known by what the field keeps of it.
    const QString cams = QStringLiteral("T_Kamera");
    const QString name = storedAs(cams, QStringLiteral("NEV"), m);
    if (lookupKey(cams, m, S("Kamera keresés:"))) {
        r.set(QStringLiteral("KAMERA"), name);
        return;
    }
    const QString mk = lx::enteredText(trimmed(make));
    if (!lx::msg::askWarning(S("Új kamera: ") + m + S(" !   Gyártó : ") + mk
                             + S(".    Felvegyük a törzsadatok közé ?")))
        return;
    const QString maker = storedAs(cams, QStringLiteral("GYARTO"), mk);
    // GYARTOPNEV joins the two without a blank: maker "AB" and name "C100" give "ABC100". Both
    // parts are already cut to their own fields.
    addStagingRow(cams, {{QStringLiteral("NEV"), name},
                         {QStringLiteral("GYARTO"), maker},
                         {QStringLiteral("GYARTOPNEV"), maker + name}});
    r.set(QStringLiteral("KAMERA"), name);
}

// The counterpart of mapMetadata for RAW files: it fills the record's entries directly and adds no
// rows to the photo's staging tables.
void PhotoRecorder::takeRawFacts(WorkingRecord& r, const lx::picture::RawShootingFacts& f) {
    r.set(QStringLiteral("ISO"), f.iso);
    r.set(QStringLiteral("ZARIDO"), f.exposureTime);
    r.set(QStringLiteral("REKESZ"), f.aperture);
    r.set(QStringLiteral("FOKTAV"), f.focalLength);
    r.set(QStringLiteral("ORIENTAC"), f.orientation);
    r.set(QStringLiteral("KDATTIME"), f.dateTaken);
    r.PhotoMake = f.make;
    r.PhotoModel = f.model;
    cameraLookup(r, f.make, f.model);
}

// Works in a fixed order: EXIF lines, camera, editing program, IPTC lines, title. The title falls
// back to EFNEV even without EXIF data, so takeFileFacts must have run before; "a.b.jpg" gives
// "a.b".
void PhotoRecorder::mapMetadata(WorkingRecord& r, const MetadataLines& lines, bool withSoftwareEntry) {
    r.hasExif = lines.hasExif;
    r.exifLines = lines.exif;
    r.iptcLines = lines.iptc;
    if (lines.hasExif) {
        // M4
        r.PhotoMake.clear();
        r.PhotoModel.clear();
        r.PhotoSoftware.clear();
        for (const QString& line : lines.exif) {
            const Prefix* p = matchPrefix(line, std::begin(kExifPrefixes), std::end(kExifPrefixes));
            if (!p) {
                // The position counts from 1: in "Foo = 5" it is 5, so left(3) gives "Foo" and
                // mid(6) gives "5". The lower bound of 0 matters because left() with a negative
                // count returns the whole line.
                const int pos = CharPosition(line, QStringLiteral("="));
                addStagingRow(QStringLiteral("Foto_eexifiptc_tmp"),
                              {{QStringLiteral("AZON"), FixUtf8Accents(line.left(qMax(0, pos - 2)))},
                               {QStringLiteral("ERTEK"), FixUtf8Accents(line.mid(pos + 1))}});
                continue;
            }
            // "ISOSpeed Ratings =" has 18 characters; with the blank skipped the value starts at
            // index 19, so "ISOSpeed Ratings = 200" gives "200".
            const QString value = valueAfter(line, p->prefix);
            // Make, model and software are only gathered here, because their look-ups may ask the
            // user and the camera look-up needs make and model together, which come on separate
            // lines.
            const QString field = QString::fromLatin1(p->field);
            if (field == QLatin1String("@MAKE"))
                r.PhotoMake = value;
            else if (field == QLatin1String("@MODEL"))
                r.PhotoModel = value;
            else if (field == QLatin1String("@SOFTWARE"))
                r.PhotoSoftware = lx::enteredText(value);
            else if (field == QLatin1String("KESZITETT"))
                r.set(field, lx::enteredText(FixUtf8Accents(value)));
            else if (integerFields().contains(field))
                r.set(field, fittingNumber(field, value));
            else
                r.set(field, lx::enteredText(value));
        }
        // M5
        cameraLookup(r, r.PhotoMake, r.PhotoModel);
        // M6
        const QString software = r.PhotoSoftware;
        if (!trimmed(software).isEmpty()) {
            bool have = lookupKey(QStringLiteral("T_Szprogr"), software, S("Szerkesztő program keresés:"));
            if (!have
                && lx::msg::askWarning(S("Új szerkesztő program: ") + software
                                       + S(" !    Felvegyük a törzsadatok közé ?"))) {
                // From here on the program counts as found, so that the entry below is filled in
                // the same way as for a known one.
                addStagingRow(QStringLiteral("T_Szprogr"), {{QStringLiteral("NEV"), software}});
                have = true;
            }
            // Without the entry the look-up and the question still take place and a new program is
            // still added to the table; just the working record stays without it.
            if (have && withSoftwareEntry)
                r.set(QStringLiteral("SZPROGRAM"),
                      storedAs(QStringLiteral("T_Szprogr"), QStringLiteral("NEV"), software));
        }
        // M7
        for (const QString& line : lines.iptc) {
            const Prefix* p = matchPrefix(line, std::begin(kIptcPrefixes), std::end(kIptcPrefixes));
            if (!p) {
                // One less is taken off than for EXIF, as no blank stands before the colon: in
                // "Foo: x" the position is 4, left(3) gives "Foo" and mid(5) gives "x".
                const int pos = CharPosition(line, QStringLiteral(":"));
                addStagingRow(QStringLiteral("Foto_eexifiptc_tmp"),
                              {{QStringLiteral("AZON"), FixUtf8Accents(line.left(qMax(0, pos - 1)))},
                               {QStringLiteral("ERTEK"), FixUtf8Accents(line.mid(pos + 1))}});
                continue;
            }
            const QString field = QString::fromLatin1(p->field);
            if (field == QLatin1String("@KEYWORDS")) {
                // "Keywords: " takes 10 characters, so the value starts at position 11. Each piece
                // becomes a row of its own.
                for (const QString& piece : splitItemLine(line, 11))
                    addStagingRow(QStringLiteral("Foto_kszo_tmp"), {{QStringLiteral("KSZO"), piece}});
            } else if (field == QLatin1String("@SUPPLEMENTAL")) {
                // "Supplemental category: " takes 23 characters, so the value starts at position
                // 24.
                for (const QString& piece : splitItemLine(line, 24))
                    addStagingRow(QStringLiteral("Foto_kateg_tmp"), {{QStringLiteral("KAT"), piece}});
            } else if (field == QLatin1String("@CATEGORY")) {
                // The main category goes into the same table as the supplemental ones but is not
                // split at separators.
                addStagingRow(QStringLiteral("Foto_kateg_tmp"),
                              {{QStringLiteral("KAT"), FixUtf8Accents(valueAfter(line, p->prefix))}});
            } else {
                // These run after the EXIF lines, so "ByLine:" replaces a KESZITETT taken from
                // "Artist =". "Object name:" fills CIM and so keeps the file name from becoming
                // the title.
                r.set(field, lx::enteredText(FixUtf8Accents(valueAfter(line, p->prefix))));
            }
        }
    }
    // M8: the file name without its extension (".jpeg" and ".tiff" are recorded too).
    if (trimmed(r.value(QStringLiteral("CIM"))).isEmpty())
        r.set(QStringLiteral("CIM"), QFileInfo(trimmed(r.value(QStringLiteral("EFNEV")))).completeBaseName());
}

// Changes nothing in the record or the tables. The checks run from cheap to costly, with the title
// look-up in the photo table last.
std::optional<QString> PhotoRecorder::check(const WorkingRecord& r, CheckSet set) {
    const bool single = set == CheckSet::Single;
    auto v = [&r](const char* f) { return trimmed(r.value(QString::fromLatin1(f))); };
    if (v("CIM").isEmpty()) return S("A cím megadása kötelező !!!");
    const QString date = v("TAROLDAT");
    // A date in the stored form without its digits trims to ".  ." and counts as missing.
    if (date.isEmpty() || date == QLatin1String(".  .")) return S("A tárolás dátumának megadása kötelező !!!");
    if (v("EFNEV").isEmpty()) return S("A fájl neve nincs megadva !!!");
    if (v("EFHELY").isEmpty()) return S("A fájl helye - könyvtár nincs megadva !!!");
    // A path cut to its field would point at another file: it is refused instead.
    const lx::Table& foto = *data_.tbl_Foto;
    Q_UNUSED(foto);
    if (v("EFNEV").size() > data_.tbl_Foto->fieldByName(QStringLiteral("EFNEV")).size())
        return S("A fájl neve túl hosszú, nem tárolható !!!");
    if (v("EFHELY").size() > data_.tbl_Foto->fieldByName(QStringLiteral("EFHELY")).size())
        return S("A fájl helye - könyvtár túl hosszú, nem tárolható !!!");
    if (single && r.pictures.thumbnail.isNull()) return S("A fotó nincs betöltve !!!");
    if (r.pictures.preview.isNull()) return S("A fotó nézőképe nincs betöltve !!!");
    if (single) {
        // Empty is allowed. The length is taken from the untrimmed text, so "5" passes while " 5"
        // and "10" are refused.
        const QString grade = r.value(QStringLiteral("OSZTALYZ"));
        if (!trimmed(grade).isEmpty()
            && !(grade.size() == 1 && grade.at(0) >= QLatin1Char('0') && grade.at(0) <= QLatin1Char('9')))
            return S("Az osztályzat csak 0 - 9 közé eső érték lehet !!!");
        if (!CheckNumberText(false, r.value(QStringLiteral("AR")))) return S("Nem megfelelő az ár formátuma !!!");
        if (!CheckNumberText(false, r.value(QStringLiteral("NYOMTVA"))))
            return S("Nem megfelelő a nyomtatás példányszámának formátuma !!!");
    }
    if (!CheckNumberText(false, r.value(QStringLiteral("SZELESS"))))
        return S("Nem megfelelő a szélesség formátuma !!!");
    if (!CheckNumberText(false, r.value(QStringLiteral("MAGASS")))) return S("Nem megfelelő a magasság formátuma !!!");
    if (!CheckNumberText(false, r.value(QStringLiteral("EXSZELESS"))))
        return S("Nem megfelelő az EXIF szélesség formátuma !!!");
    if (!CheckNumberText(false, r.value(QStringLiteral("EXMAGASS"))))
        return S("Nem megfelelő az EXIF magasság formátuma !!!");
    bool taken = false;
    try {
        // The title is compared as the field keeps it: two long titles that differ only beyond the
        // field's width count as the same. This matters because the detail rows are tied to their
        // photo by CIM.
        taken = data_.tbl_Foto->keyExists(QStringLiteral("CIM"),
                                          storedAs(QStringLiteral("Foto"), QStringLiteral("CIM"), v("CIM")));
    } catch (const std::exception&) {
        lx::MessageService::show(lx::MsgKind::Error, S("Fotó adatok keresése:"), S("Hiba történt !!!"),
                                 lx::MsgButtons::Ok);
    }
    if (taken) return S("Már szerepel ilyen című fotó az adatbázisban !!!");
    return std::nullopt;
}

// The journal is written first, then come the photo count, the two picture files, the photo row
// and the detail rows. An error after the journal leads to the catch block, which takes everything
// back and raises the error again.
void PhotoRecorder::store(const WorkingRecord& r) {
    lx::data::CatalogState& st = data_.state();
    const QString dataDir = st.DataDir;
    const QString albumId = st.CurrentAlbumId;
    // Trimmed once and used for the photo row and each detail row, so that the titles agree.
    const QString title = trimmed(r.value(QStringLiteral("CIM")));
    const QString photoId = trimmed(r.value(QStringLiteral("FOTOAZ")));
    auto step = [this](StoreStep s) {
        if (faultHook) faultHook(s);
    };

    // The album's row for the photo count.
    lx::Table& album = *data_.tbl_Album;
    bool found = false;
    {
        // The search needs the AZONOSITO tag, but the tag in use belongs to the caller and has to
        // be put back.
        const QString savedTag = album.indexName();
        try {
            album.setIndexName(QStringLiteral("AZONOSITO"));
            found = album.findKey(albumId);
        } catch (const std::exception&) {
            lx::MessageService::show(lx::MsgKind::Error, S("Album adatok keresése:"), S("Hiba történt !!!"),
                                     lx::MsgButtons::Ok);
        }
        try {
            album.setIndexName(savedTag);
            // The row is sought again under the restored tag, with locate by field name as the
            // fallback, because the edit below changes whatever record is current.
            if (found) found = album.findKey(albumId) || album.locate(QStringLiteral("AZONOSITO"), albumId);
        } catch (...) {}
    }
    // A missing album row does not stop the store: the photo is recorded and just the count is
    // left alone.
    if (!found)
        lx::MessageService::show(lx::MsgKind::Warning, QStringLiteral("Figyelem"),
                                 S("Nem találhatók az album adatai !!!"), lx::MsgButtons::Ok);

    lx::data::PhotoJournal journal;
    journal.photoId = photoId;
    journal.title = title;
    journal.albumFound = found;
    // A null count is left out of the journal, which keeps it apart from a stored 0.
    if (found && !album.fieldByName(QStringLiteral("FOTOKSZ")).isNull())
        journal.oldPhotoCount = album.fieldByName(QStringLiteral("FOTOKSZ")).asInteger();
    // Must be taken before the first append: the rows beyond these counts are the ones this store
    // adds.
    for (lx::Table* t : data_.albumTableSet()) journal.recordCounts << qint64(t->engine().physicalRecordCount());
    step(StoreStep::Journal);
    // Stands outside the try block because nothing has been changed yet: if writing the journal
    // fails, there is nothing to take back.
    lx::data::writePhotoJournal(dataDir, albumId, journal);

    try {
        step(StoreStep::PhotoCount);
        if (found) {
            album.edit();
            // A count of 41 becomes 42, and a null count becomes 1.
            album.fieldByName(QStringLiteral("FOTOKSZ")).setAsInteger(journal.oldPhotoCount.value_or(0) + 1);
            album.post();
        }
        QString error;
        step(StoreStep::Thumbnail);
        const QString thumb = lx::data::ThumbnailFile(dataDir, albumId, photoId);
        if (!lx::picture::WritePictureFile(r.pictures.thumbnail, thumb, &error)) throw lx::dbase::DbError(thumb, error);
        step(StoreStep::Preview);
        const QString preview = lx::data::PreviewFile(dataDir, albumId, photoId);
        if (!lx::picture::WritePictureFile(r.pictures.preview, preview, &error))
            throw lx::dbase::DbError(preview, error);

        step(StoreStep::PhotoRow);
        lx::Table& foto = *data_.tbl_Foto;
        foto.append();
        for (auto it = r.values.begin(); it != r.values.end(); ++it) {
            const QString& field = it.key();
            // The record may hold keys that the photo table lacks; they are skipped instead of
            // raising an error.
            if (!foto.hasField(field) || logicalFields().contains(field)) continue;
            if (memoFields().contains(field)) {
                if (!it.value().isEmpty()) foto.fieldByName(field).setAsString(it.value());
                continue;
            }
            const QString text = trimmed(it.value());
            // The field then stays as append left it.
            if (integerFields().contains(field) && text.isEmpty()) continue;
            foto.fieldByName(field).setAsString(text);
        }
        for (const QString& f : logicalFields()) foto.fieldByName(f).setAsBoolean(r.flag(f));
        // Set after the loop so that the title and identifier used for the files and detail rows
        // win over the record's own values.
        foto.fieldByName(QStringLiteral("CIM")).setAsString(title);
        foto.fieldByName(QStringLiteral("FOTOAZ")).setAsString(photoId);
        // Identifier "0012345" gives "0012345_s.jpg" here, while PRKEP holds the bare identifier.
        foto.fieldByName(QStringLiteral("THKEP")).setAsString(photoId + QStringLiteral("_s.jpg"));
        foto.fieldByName(QStringLiteral("PRKEP")).setAsString(photoId);
        // A refused post returns false without raising; it is turned into an error so that the
        // count and the pictures already written are taken back too.
        if (!foto.post()) throw lx::dbase::DbError(QStringLiteral("Foto"), S("A fotó adatai nem tárolhatók !!!"));

        for (const StagingPair& pair : stagingPairs()) {
            lx::Table& from = table(data_, QString::fromLatin1(pair.staging));
            if (from.isEmpty()) continue;
            lx::Table& to = table(data_, QString::fromLatin1(pair.album));
            from.disableControls();
            to.disableControls();
            // The destructor turns the controls back on even when a post below throws, so no table
            // is left with its display frozen.
            struct Enable {
                lx::Table &a, &b;
                ~Enable() {
                    a.enableControls();
                    b.enableControls();
                }
            } enable{from, to};
            for (from.first(); !from.eof(); from.next()) {
                to.append();
                to.fieldByName(QStringLiteral("CIM")).setAsString(title);
                for (const QString& f : pair.fields) to.fieldByName(f).setAsString(from.fieldByName(f).asString());
                if (!to.post())
                    throw lx::dbase::DbError(QString::fromLatin1(pair.album), S("A fotó adatai nem tárolhatók !!!"));
            }
            // Called once for each staging table that had rows, after they are copied, so a fault
            // raised here meets rows already written.
            step(StoreStep::DetailRows);
        }
        // Still inside the try block: an error raised at this point takes back a store whose rows
        // are all written.
        step(StoreStep::Done);
    } catch (...) {
        // Half-entered records are dropped first, so that none can be posted over what the undo
        // restores. Each table has its own try, so one that fails does not keep the others from
        // being cancelled.
        for (lx::Table* t : data_.albumTableSet()) try {
                if (t->active()) t->cancel();
            } catch (...) {}
        try {
            album.cancel();
        } catch (...) {}
        lx::data::undoPhotoJournal(dataDir, albumId, journal);
        // The undo gets the folder and the journal, not the open tables, so these are read again
        // to show the restored state. Errors here are swallowed so that the caller gets the one
        // that stopped the store.
        for (lx::Table* t : data_.albumTableSet()) try {
                if (t->active()) t->refresh();
            } catch (...) {}
        try {
            album.refresh();
        } catch (...) {}
        throw;
    }
    // Comes last because a journal in the folder marks a store that is not finished.
    lx::data::removePhotoJournal(dataDir, albumId);
}

// T_Kamera and T_Szprogr are not in the list, so cameras and programs the user accepted stay. A
// closed table is opened here and left open.
void PhotoRecorder::EmptyStagingTables() {
    for (const StagingPair& pair : stagingPairs()) {
        lx::Table& t = table(data_, QString::fromLatin1(pair.staging));
        if (!t.active()) t.open();
        if (t.isEmpty()) continue;
        t.emptyTable();
    }
}

}  // namespace lx::recording
