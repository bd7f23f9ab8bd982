#pragma once

// Camera RAW files decoded with LibRaw: shooting facts, default options, hooks around the raw data
// and decoding into a 24-bit picture. Result codes: 0 success, -3 library missing or unusable,
// 7 decoding stopped by the progress callback, anything else a failure (see lastError()).

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class LibRaw;

namespace lx::raw {

enum ResultCode : int {
    Ok = 0,
    LibraryFault = -3,
    Interrupted = 7,
    Failed = 1,
};

// What the information call reports about a file.
struct RawInfo {
    int iso = 0;
    float exposureTime = 0;  // seconds
    float aperture = 0;      // f-number
    float focalLength = 0;   // millimetres
    int rotation = 0;        // degrees clockwise needed to show the picture upright
    QString date;            // "yyyy:MM:dd hh:mm:ss", empty when the file has none
    QString make;
    QString model;
    int width = 0;  // size of the picture that decode() delivers
    int height = 0;
};

// Decoding options; defaultOptions() gives the values used when the caller changes nothing.
struct DecodeOptions {
    // White level of the raw samples: -1 takes the camera's own; a positive value is used instead.
    int level = -1;
    // Use the white balance recorded by the camera.
    bool cameraWhiteBalance = true;
};

struct Hooks {
    // Called after the raw data is unpacked: width x height pixels of four 16-bit samples each.
    std::function<void(DecodeOptions& options, int width, int height, const quint16* samples)> afterUnpack;
    // Called before the raw data is processed.
    std::function<void()> beforeProcess;
    // Progress of the processing; returning true stops the decoding (result Interrupted).
    std::function<bool(int stage, int total, int done)> progress;
};

class RawDecoder {
public:
    RawDecoder();
    ~RawDecoder();
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;

    // Empty when the decoder library is usable, else the reason.
    static QString checkLibrary();
    static DecodeOptions defaultOptions();

    // Reads the shooting facts and the output size of a RAW file.
    int info(const QString& path, RawInfo& out);

    // Decodes the file into picture (Format_RGB888, sized by the decoder). On any result but Ok the
    // picture is null.
    int decode(const QString& path, DecodeOptions& options, const Hooks& hooks, QImage& picture);

    // Text of the last failure; empty after success.
    QString lastError() const { return error_; }

private:
    int fail(int code, const QString& text);
    int openChecked(const QString& path);

    std::unique_ptr<LibRaw> raw_;
    QString error_;
};

}  // namespace lx::raw
