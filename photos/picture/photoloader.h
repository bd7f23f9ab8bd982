#pragma once

// Loading one photo file into the three pictures of a recording window: the full-size picture as
// read, the thumbnail (longer side at most 169) and the preview (at most 700). Bitmaps are read
// through Qt, JPEG with libjpeg-turbo, TIFF with libtiff and everything else with the RAW decoder.

#include "platform/raw/raw.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lx::picture {

// Quality of the thumbnail and preview files.
inline constexpr int kJpegQuality = 90;

enum class PhotoKind { Bitmap, Jpeg, Tiff, Raw };

// The kind of a file by its extension in any letter case: ".BMP" a bitmap, ".JPG", ".JPEG" and
// ".JPE" a JPEG, ".TIF" and ".TIFF" a TIFF file; any other extension, none included (".png" too),
// is a RAW file.
PhotoKind photoKindOf(const QString& fileName);

// The pictures of a recording window: Image1 (thumbnail), Image3 (preview), Image4 (full size).
// Every picture is upright: JPEG files are turned by their EXIF orientation, RAW files by the decoder.
struct PhotoPictures {
    QImage thumbnail;
    QImage preview;
    QImage full;     // empty when only the thumbnail and preview were asked for
    QSize fullSize;  // the size of the full-size picture, also when it was not kept
    bool isEmpty() const { return thumbnail.isNull(); }
    void clear() { *this = PhotoPictures{}; }
};

// What a load makes: all three pictures, or only the thumbnail and preview (a JPEG is then decoded
// at the smallest scale that still covers the preview, which is much quicker for camera photos).
enum class PictureSet { WithFullSize, PreviewsOnly };

// Warnings of the RAW path; the single recording window shows them under "Figyelem:", the group
// recording turns them into entries of its error list.
enum class RawMessage {
    InfoLibrary,       // the information call found the library unusable
    InfoUnreadable,    // the information call failed
    DecodeLibrary,     // the second information call found the library unusable
    DecodeInfoFailed,  // the second information call failed
    Interrupted,       // the decoding was stopped
    BadRawData,        // the decoding failed
};
QString rawMessageText(RawMessage m);

// The decoder's shooting facts as the window's entries take them (each trimmed).
struct RawShootingFacts {
    QString iso;           // decimal text
    QString exposureTime;  // "%1.5f", decimal comma
    QString aperture;      // "%6f"
    QString focalLength;   // "%6f"
    QString orientation;   // rotation + " degress"
    QString dateTaken;
    QString make;
    QString model;
};
RawShootingFacts formatRawFacts(const lx::raw::RawInfo& info);

struct PhotoLoadResult {
    PhotoKind kind = PhotoKind::Raw;
    // Empty when the file gave no picture. A bitmap or TIFF file that cannot be opened or decoded
    // gives none and no error: the windows then say that the file cannot be loaded.
    PhotoPictures pictures;
    // Set when the RAW information call succeeded.
    std::optional<RawShootingFacts> rawFacts;
    // RAW warnings, in the order they arose.
    std::vector<RawMessage> messages;
    // A reader error that ends the run (damaged bitmap or JPEG, picture too large, unusable RAW
    // library); empty otherwise.
    QString error;
};

// The catalogue's callbacks for the RAW decoder.
// Scans width x height pixels of four 16-bit samples for the largest one and, while the options'
// level is still -1, stores it there.
void RawMaxSampleHook(lx::raw::DecodeOptions& options, int width, int height, const quint16* samples);
// Called before the raw data is processed; does nothing.
void RawIdleHook();
// Decoding progress; the windows show none and never stop the decoder.
bool RawProgressCallback(int stage, int total, int done, void* context);

class PhotoLoader {
public:
    PhotoLoader();
    ~PhotoLoader();
    PhotoLoader(const PhotoLoader&) = delete;
    PhotoLoader& operator=(const PhotoLoader&) = delete;

    // Reads the file at path by its kind and makes its thumbnail and preview. onRawFacts, when set,
    // receives the RAW shooting facts as soon as the information call has given them (the window
    // fills its entries and runs the camera look-up there), before the decoding starts.
    PhotoLoadResult load(const QString& path, const std::function<void(const RawShootingFacts&)>& onRawFacts = {},
                         PictureSet set = PictureSet::WithFullSize);

    // Hooks used for the decoding; tests may replace them.
    lx::raw::Hooks& rawHooks() { return hooks_; }

private:
    void loadRaw(const QString& path, PhotoLoadResult& result,
                 const std::function<void(const RawShootingFacts&)>& onRawFacts, QImage& working);

    std::unique_ptr<lx::raw::RawDecoder> decoder_;
    lx::raw::Hooks hooks_;
};

// Makes the thumbnail and preview of a full-size picture; a null picture gives empty pictures.
PhotoPictures makePictures(const QImage& full);

// Makes the thumbnail and preview from a picture decoded at a reduced scale that covers the preview
// of a full picture of size fullSize; the sizes are those makePictures gives for the full picture.
// `full` stays empty.
PhotoPictures makePicturesFromScaled(const QImage& scaled, QSize fullSize);

// Writes a thumbnail or preview as a JPEG file of quality 90; the old file stays on failure.
bool WritePictureFile(const QImage& picture, const QString& path, QString* error = nullptr);

}  // namespace lx::picture
