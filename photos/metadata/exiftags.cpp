/*
 * Decodes photo metadata: reads 16- and 32-bit numbers from a byte block in either byte order and
 * turns raw TIFF/EXIF values into readable text. Two tag tables, one for the main directory and
 * one for GPS, are built on first use and then only read; FindTagRow reaches them through a shared
 * index. A row can carry a value list, a format pattern and a decoder function. FormatValueText
 * applies the list and the pattern to raw bytes, while the decoders rework text, several of them
 * the comma-separated lists and fractions that FormatValueText writes.
 */
#include "photos/metadata/exiftags.h"

#include "common/cp1250.h"
#include "common/hufmt.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace lx {

// ---------------------------------------------------------------------------------------------
// Byte blocks

quint16 ByteBlock::Read16(qint64 pos) const {
    // The bounds test comes before the pointer is formed, so a bad offset in a damaged block ends
    // in a MetaError and not in a stray read. Putting the number together byte by byte also makes
    // the result independent of the host's byte order and of alignment: bytes 01 2C give 300
    // big-endian and 11265 little-endian.
    if (!Contains(pos, 2)) throw MetaError("Read outside the block");
    const unsigned char* p = Data + pos;
    return BigEndian ? quint16((p[0] << 8) | p[1]) : quint16((p[1] << 8) | p[0]);
}

// The result is signed, so FF FF FF FF comes back as -1. A caller that needs an unsigned count or
// offset has to convert it.
qint32 ByteBlock::Read32(qint64 pos) const {
    if (!Contains(pos, 4)) throw MetaError("Read outside the block");
    const unsigned char* p = Data + pos;
    // Each byte is widened to quint32 before the shift. Left as an int, a byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    const quint32 v = BigEndian ? (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]
                                : (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
    return static_cast<qint32>(v);
}

// Unlike the two readers this never throws: a start outside the block or a length of zero or less
// gives an empty array, and a range that runs past the end is cut. With Size 10, pos 8 and len 5
// the result holds 2 bytes. The bytes are copied, so the result does not depend on the block
// staying alive.
QByteArray ByteBlock::Slice(qint64 pos, qint64 len) const {
    if (pos < 0 || pos >= Size || len <= 0) return {};
    // Comparing len with the space left avoids computing pos + len, which could overflow for a
    // huge len.
    const qint64 n = std::min(len, Size - pos);
    return QByteArray(reinterpret_cast<const char*>(Data + pos), static_cast<qsizetype>(n));
}

// ---------------------------------------------------------------------------------------------
// Value lists

QString ValueListDef::WordOf(qint64 code) const {
    // The entries need no order, since the search is linear and the first match wins.
    for (int i = 0; i < Count; ++i)
        if (Entries[i].Code == code) return QString::fromUtf8(Entries[i].Word);
    // An unlisted code gives an empty string, not its number, so a value shown through a list can
    // come out blank.
    return {};
}

// Writes the list as "code:word" pairs, for instance "6:Jpeg,3:Uncompressed,1:TIFF", which is the
// form ValueListText takes apart again.
QString ValueListDef::Text() const {
    QString out;
    for (int i = 0; i < Count; ++i) {
        if (i) out += u',';
        out += QString::number(Entries[i].Code) + u':' + QString::fromUtf8(Entries[i].Word);
    }
    return out;
}

namespace {

// Makes an entry array and a ValueListDef pointing at it, with the count taken from the array, so
// a new entry needs no other change. Words may hold UTF-8, such as the degree sign, but no comma,
// because ValueListText splits the joined text at commas. The table rows keep pointers to these
// lists, so they must live as long as the tables do.
#define LX_LIST(name, ...)                                                                                             \
    const ValueListEntry name##Entries[] = {__VA_ARGS__};                                                              \
    const ValueListDef name = {name##Entries, int(std::size(name##Entries))};

LX_LIST(kCompression, {6, "Jpeg"}, {3, "Uncompressed"}, {1, "TIFF"})
LX_LIST(kPhotometric, {1, "Monochrome"}, {2, "RGB"}, {6, "YCbCr"})
LX_LIST(kOrientation, {1, "Normal"}, {3, "Rotated 180°"}, {6, "CounterClockwise 90°"}, {8, "Clockwise 90°"})
LX_LIST(kResolutionUnit, {1, "None Specified"}, {2, "Inch"}, {3, "Centimeter"})
LX_LIST(kYCbCrPositioning, {1, "Centered"}, {2, "Co-sited"})
LX_LIST(kExposureProgram, {0, "Unidentified"}, {1, "Manual"}, {2, "Normal"}, {3, "Aperture priority"},
        {4, "Shutter priority"}, {5, "Creative(slow)"}, {6, "Action(high-speed)"}, {7, "Portrait mode"},
        {8, "Landscape mode"})
LX_LIST(kMeteringMode, {0, "Unknown"}, {1, "Average"}, {2, "Center"}, {3, "Spot"}, {4, "MultiSpot"},
        {5, "MultiSegment"}, {6, "Partial"})
LX_LIST(kLightSource, {0, "Unidentified"}, {1, "Daylight"}, {2, "Fluorescent"}, {3, "Tungsten"}, {10, "Flash"},
        {17, "Std A"}, {18, "Std B"}, {19, "Std C"})
LX_LIST(kColorSpace, {0, "sBW"}, {1, "sRGB"})
LX_LIST(kSensingMethod, {0, "Unknown"}, {1, "MonochromeArea"}, {2, "OneChipColorArea"}, {3, "TwoChipColorArea"},
        {4, "ThreeChipColorArea"}, {5, "ColorSequentialArea"}, {6, "MonochromeLinear"}, {7, "TriLinear"},
        {8, "ColorSequentialLinear"})
LX_LIST(kFileSource, {1, "Unknown"}, {3, "Digital Still Camera"})
LX_LIST(kSceneType, {0, "Unknown"}, {1, "Directly Photographed"})
LX_LIST(kCustomRendered, {0, "Normal process"}, {1, "Custom process"})
LX_LIST(kExposureMode, {0, "Auto"}, {1, "Manual"}, {2, "Auto bracket"})
LX_LIST(kWhiteBalance, {0, "Auto"}, {1, "Manual"})
LX_LIST(kSceneCaptureType, {0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night scene"})
LX_LIST(kGainControl, {0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"})
LX_LIST(kSoftHard, {0, "Normal"}, {1, "Soft"}, {2, "Hard"})
LX_LIST(kSaturation, {0, "Normal"}, {1, "Low"}, {2, "High"})
LX_LIST(kSubjectDistanceRange, {0, "Unknown"}, {1, "Macro"}, {2, "Close view"}, {3, "Distant view"})
LX_LIST(kImageUniqueID, {0, "Close view"}, {1, "Distant view"})
LX_LIST(kGpsAltitudeRef, {0, "Sealevel"})

#undef LX_LIST

struct RowDef {
    quint16 Tag;
    const char* Name;
};

// Row order matters only where a name occurs twice: FlashEnergy stands under 0x920B and 0xA20B,
// and TableRowOfName returns the earlier one. Searches by tag do not need the rows sorted. The row
// with tag 0x0000 has to stay last, because the searches leave out the end of the table by count.
const RowDef kExifRows[] = {
    {0x0001, "InteroperabilityIndex"},
    {0x0002, "InteroperabilityVersion"},
    {0x000B, "ACDComment"},
    {0x00FE, "NewSubfileType"},
    {0x00FF, "SubfileType"},
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpretation"},
    {0x010A, "FillOrder"},
    {0x010D, "DocumentName"},
    {0x010E, "ImageDescription"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "StripOffsets"},
    {0x0112, "Orientation"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x0118, "MinSampleValue"},
    {0x0119, "MaxSampleValue"},
    {0x011A, "XResolution"},
    {0x011B, "YResolution"},
    {0x011C, "PlanarConfiguration"},
    {0x011D, "PageName"},
    {0x011E, "XPosition"},
    {0x011F, "YPosition"},
    {0x0120, "FreeOffsets"},
    {0x0121, "FreeByteCounts"},
    {0x0122, "GrayReponseUnit"},
    {0x0123, "GrayReponseCurve"},
    {0x0124, "T4Options"},
    {0x0125, "T6Options"},
    {0x0128, "ResolutionUnit"},
    {0x0129, "PageNumber"},
    {0x012D, "TransferFunction"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013C, "HostComputer"},
    {0x013D, "Predictor"},
    {0x013E, "WhitePoint"},
    {0x013F, "PrimaryChromaticities"},
    {0x0140, "ColorMap"},
    {0x0141, "HalfToneHints"},
    {0x0142, "TileWidth"},
    {0x0143, "TileLength"},
    {0x0144, "TileOffsets"},
    {0x0145, "TileByteCounts"},
    {0x014A, "SubIFDs"},
    {0x014C, "InkSet"},
    {0x014D, "InkNames"},
    {0x014E, "NumberOfInks"},
    {0x0150, "DotRange"},
    {0x0151, "TargetPrinter"},
    {0x0152, "ExtraSample"},
    {0x0153, "SampleFormat"},
    {0x0154, "SMinSampleValue"},
    {0x0155, "SMaxSampleValue"},
    {0x0156, "TransferRange"},
    {0x0157, "ClipPath"},
    {0x0158, "XClipPathUnits"},
    {0x0159, "YClipPathUnits"},
    {0x015A, "Indexed"},
    {0x015B, "JPEGTables"},
    {0x015F, "OPIProxy"},
    {0x0200, "JPEGProc"},
    {0x0201, "JPEGInterchangeFormat"},
    {0x0202, "JPEGInterchangeFormatLength"},
    {0x0203, "JPEGRestartInterval"},
    {0x0205, "JPEGLosslessPredictors"},
    {0x0206, "JPEGPointTransforms"},
    {0x0207, "JPEGQTables"},
    {0x0208, "JPEGDCTables"},
    {0x0209, "JPEGACTables"},
    {0x0211, "YCbCrCoefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x02BC, "ExtensibleMetadataPlatform"},
    {0x0301, "Gamma"},
    {0x0302, "ICCProfileDescriptor"},
    {0x0303, "SRGBRenderingIntent"},
    {0x0304, "ImageTitle"},
    {0x1000, "RelatedImageFileFormat"},
    {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageHeight"},
    {0x5001, "ResolutionXUnit"},
    {0x5002, "ResolutionYUnit"},
    {0x5003, "ResolutionXLengthUnit"},
    {0x5004, "ResolutionYLengthUnit"},
    {0x5005, "PrintFlags"},
    {0x5006, "PrintFlagsVersion"},
    {0x5007, "PrintFlagsCrop"},
    {0x5008, "PrintFlagsBleedWidth"},
    {0x5009, "PrintFlagsBleedWidthScale"},
    {0x500A, "HalftoneLPI"},
    {0x500B, "HalftoneLPIUnit"},
    {0x500C, "HalftoneDegree"},
    {0x500D, "HalftoneShape"},
    {0x500E, "HalftoneMisc"},
    {0x500F, "HalftoneScreen"},
    {0x5010, "JPEGQuality"},
    {0x5011, "GridSize"},
    {0x5012, "ThumbnailFormat"},
    {0x5013, "ThumbnailWidth"},
    {0x5014, "ThumbnailHeight"},
    {0x5015, "ThumbnailColorDepth"},
    {0x5016, "ThumbnailPlanes"},
    {0x5017, "ThumbnailRawBytes"},
    {0x5018, "ThumbnailSize"},
    {0x5019, "ThumbnailCompressedSize"},
    {0x501A, "ColorTransferFunction"},
    {0x501B, "ThumbnailData"},
    {0x5020, "ThumbnailImageWidth"},
    {0x5021, "ThumbnailImageHeight"},
    {0x5022, "ThumbnailBitsPerSample"},
    {0x5023, "ThumbnailCompression"},
    {0x5024, "ThumbnailPhotometricInterp"},
    {0x5025, "ThumbnailImageDescription"},
    {0x5026, "ThumbnailEquipMake"},
    {0x5027, "ThumbnailEquipModel"},
    {0x5028, "ThumbnailStripOffsets"},
    {0x5029, "ThumbnailOrientation"},
    {0x502A, "ThumbnailSamplesPerPixel"},
    {0x502B, "ThumbnailRowsPerStrip"},
    {0x502C, "ThumbnailStripBytesCount"},
    {0x502D, "ThumbnailResolutionX"},
    {0x502E, "ThumbnailResolutionY"},
    {0x502F, "ThumbnailPlanarConfig"},
    {0x5030, "ThumbnailResolutionUnit"},
    {0x5031, "ThumbnailTransferFunction"},
    {0x5032, "ThumbnailSoftwareUsed"},
    {0x5033, "ThumbnailDateTime"},
    {0x5034, "ThumbnailArtist"},
    {0x5035, "ThumbnailWhitePoint"},
    {0x5036, "ThumbnailPrimaryChromaticities"},
    {0x5037, "ThumbnailYCbCrCoefficients"},
    {0x5038, "ThumbnailYCbCrSubsampling"},
    {0x5039, "ThumbnailYCbCrPositioning"},
    {0x503A, "ThumbnailRefBlackWhite"},
    {0x503B, "ThumbnailCopyRight"},
    {0x5090, "LuminanceTable"},
    {0x5091, "ChrominanceTable"},
    {0x5100, "FrameDelay"},
    {0x5101, "LoopCount"},
    {0x5110, "PixelUnit"},
    {0x5111, "PixelPerUnitX"},
    {0x5112, "PixelPerUnitY"},
    {0x5113, "PaletteHistogram"},
    {0x800D, "ImageID"},
    {0x80E3, "Matteing"},
    {0x80E4, "DataType"},
    {0x80E5, "ImageDepth"},
    {0x80E6, "TileDepth"},
    {0x828D, "CFARepeatPatternDim"},
    {0x828E, "CFAPattern"},
    {0x828F, "BatteryLevel"},
    {0x8298, "Copyright"},
    {0x829A, "ExposureTime"},
    {0x829D, "FNumber"},
    {0x83BB, "IPTC/NAA"},
    {0x84E3, "IT8RasterPadding"},
    {0x84E5, "IT8ColorTable"},
    {0x8649, "ImageResourceInformation"},
    {0x8769, "ExifOffset"},
    {0x8773, "InterColorProfile"},
    {0x8822, "ExposureProgram"},
    {0x8824, "SpectralSensitivity"},
    {0x8825, "GPSInfo"},
    {0x8827, "ISOSpeedRatings"},
    {0x8828, "OECF"},
    {0x8829, "Interlace"},
    {0x882A, "TimeZoneOffset"},
    {0x882B, "SelfTimerMode"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "ApertureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x920A, "FocalLength"},
    {0x920B, "FlashEnergy"},
    {0x920C, "SpatialFrequencyResponse"},
    {0x920D, "Noise"},
    {0x920E, "FocalPlaneXResolution"},
    {0x920F, "FocalPlaneYResolution"},
    {0x9210, "FocalPlaneResolutionUnit"},
    {0x9211, "ImageNumber"},
    {0x9212, "SecurityClassification"},
    {0x9213, "ImageHistory"},
    {0x9214, "SubjectLocation"},
    {0x9215, "ExposureIndex"},
    {0x9216, "TIFF/EPStandardID"},
    {0x9217, "SensingMethod"},
    {0x923F, "StoNits"},
    {0x927C, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubSecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubSecTimeDigitized"},
    {0x953C, "ImageSourceData"},
    {0x9C9B, "Title"},
    {0x9C9C, "Comments"},
    {0x9C9D, "Author"},
    {0x9C9E, "Keywords"},
    {0x9C9F, "Subject"},
    {0xA000, "FlashPixVersion"},
    {0xA001, "ColorSpace"},
    {0xA002, "ExifImageWidth"},
    {0xA003, "ExifImageLength"},
    {0xA004, "RelatedSoundFile"},
    {0xA005, "InteroperabilityOffset"},
    {0xA20B, "FlashEnergy"},
    {0xA20C, "SpatialFrequencyResponse"},
    {0xA20E, "FocalPlaneXResolution"},
    {0xA20F, "FocalPlaneYResolution"},
    {0xA210, "FocalPlaneResolutionUnit"},
    {0xA211, "ImageNumber"},
    {0xA212, "SecurityClassification"},
    {0xA213, "ImageHistory"},
    {0xA214, "SubjectLocation"},
    {0xA215, "ExposureIndex"},
    {0xA216, "TIFF/EPStandardID"},
    {0xA217, "SensingMethod"},
    {0xA300, "FileSource"},
    {0xA301, "SceneType"},
    {0xA302, "CFAPattern"},
    {0xA401, "CustomRendered"},
    {0xA402, "ExposureMode"},
    {0xA403, "WhiteBalance"},
    {0xA404, "DigitalZoomRatio"},
    {0xA405, "FocalLengthin35mmFilm"},
    {0xA406, "SceneCaptureType"},
    {0xA407, "GainControl"},
    {0xA408, "Contrast"},
    {0xA409, "Saturation"},
    {0xA40A, "Sharpness"},
    {0xA40B, "DeviceSettingDescription"},
    {0xA40C, "SubjectDistanceRange"},
    {0xA420, "ImageUniqueID"},
    {0x0000, "Unknown"},
};

// The position in this array is the tag number: BuildGpsTable counts up from 0, so GPSLatitude is
// tag 2 and GPSDifferential is tag 30. Inserting or removing a name in the middle would shift the
// tags after it.
const char* const kGpsNames[] = {
    "GPSVersionID",         "GPSLatitudeRef",
    "GPSLatitude",          "GPSLongitudeRef",
    "GPSLongitude",         "GPSAltitudeRef",
    "GPSAltitude",          "GPSTimeStamp",
    "GPSSatellites",        "GPSStatus",
    "GPSMeasureMode",       "GPSDOP",
    "GPSSpeedRef",          "GPSSpeed",
    "GPSTrackRef",          "GPSTrack",
    "GPSImageDirectionRef", "GPSImageDirection",
    "GPSMapDatum",          "GPSDestLatitudeRef",
    "GPSDestLatitude",      "GPSDestLongitudeRef",
    "GPSDestLongitude",     "GPSDestBearingkRef",
    "GPSDestBearing",       "GPSDestDistanceRef",
    "GPSDestDistance",      "GPSProcessingMode",
    "GPSAreaInformation",   "GPSDateStamp",
    "GPSDifferential",
};

// Must be one less than the number of rows in kExifRows, which is 251. When a row is added there
// this has to grow too, or the last real row can no longer be found by SharedTagIndex or
// TableRowOfName.
constexpr int kExifSearchRows = 250;  // the closing row is never found by tag or name

// Used while a table is being built, before the index exists. The pointer goes into the vector, so
// it holds only until the next push_back; the build functions add all their rows first and change
// them afterwards. Gives null when no row has the tag.
TTagEntry* RowOfTag(std::vector<TTagEntry>& rows, quint16 tag) {
    for (auto& r : rows)
        if (r.TagNumber == tag) return &r;
    return nullptr;
}

// Stores the list in two forms: the pointer, whose type is what FormatValueText takes, and the
// joined text, which ValueListText can read. Both come from the same definition, so they agree. A
// tag without a row is silently passed over, as in the two setters below.
void SetList(std::vector<TTagEntry>& rows, quint16 tag, const ValueListDef& list) {
    if (TTagEntry* r = RowOfTag(rows, tag)) {
        r->List = &list;
        r->ValueList = list.Text();
    }
}

void SetPattern(std::vector<TTagEntry>& rows, quint16 tag, const char* pattern) {
    if (TTagEntry* r = RowOfTag(rows, tag)) r->FormatPattern = QString::fromLatin1(pattern);
}

void SetDecoder(std::vector<TTagEntry>& rows, quint16 tag, ValueDecoderFn d) {
    if (TTagEntry* r = RowOfTag(rows, tag)) r->ValueDecoder = d;
}

// Fills in only captions that are still empty, so those set by hand beforehand are kept.
void FillCaptions(std::vector<TTagEntry>& rows) {
    for (auto& r : rows)
        if (r.TagCaption.isEmpty()) r.TagCaption = SpacedCaption(r.TagName);
}

// Works in steps: plain rows from kExifRows, then value lists, patterns, decoders and captions.
// The later steps find their rows by tag, so the rows must all be there first.
std::vector<TTagEntry> BuildExifTable() {
    std::vector<TTagEntry> rows;
    rows.reserve(std::size(kExifRows));
    for (const RowDef& d : kExifRows) {
        TTagEntry e;
        e.TagNumber = d.Tag;
        e.TagName = QString::fromLatin1(d.Name);
        rows.push_back(std::move(e));
    }
    SetList(rows, 0x0103, kCompression);
    SetList(rows, 0x0106, kPhotometric);
    SetList(rows, 0x0112, kOrientation);
    SetList(rows, 0x0128, kResolutionUnit);
    SetList(rows, 0x9210, kResolutionUnit);
    SetList(rows, 0xA210, kResolutionUnit);
    SetList(rows, 0x0213, kYCbCrPositioning);
    SetList(rows, 0x8822, kExposureProgram);
    SetList(rows, 0x9207, kMeteringMode);
    SetList(rows, 0x9208, kLightSource);
    SetList(rows, 0xA001, kColorSpace);
    SetList(rows, 0xA217, kSensingMethod);
    SetList(rows, 0xA300, kFileSource);
    SetList(rows, 0xA301, kSceneType);
    SetList(rows, 0xA401, kCustomRendered);
    SetList(rows, 0xA402, kExposureMode);
    SetList(rows, 0xA403, kWhiteBalance);
    SetList(rows, 0xA406, kSceneCaptureType);
    SetList(rows, 0xA407, kGainControl);
    SetList(rows, 0xA408, kSoftHard);
    SetList(rows, 0xA40A, kSoftHard);
    SetList(rows, 0xA409, kSaturation);
    SetList(rows, 0xA40C, kSubjectDistanceRange);
    SetList(rows, 0xA420, kImageUniqueID);

    // A pattern containing %s receives the joined text, any other one the value as a double. So an
    // exposure time of 1/60 stays a fraction, "1/60 sec", while an FNumber of 28/10 becomes
    // "F2.8".
    SetPattern(rows, 0x011A, "%5.2f");
    SetPattern(rows, 0x011B, "%5.2f");
    SetPattern(rows, 0x829A, "%s sec");
    SetPattern(rows, 0x829D, "F%0.1f");
    SetPattern(rows, 0x9202, "F%0.1f");
    SetPattern(rows, 0x9205, "F%0.1f");
    SetPattern(rows, 0x920A, "%5.2f mm");
    SetPattern(rows, 0xA405, "%5.2f mm");

    SetDecoder(rows, 0x9101, ComponentsText);
    SetDecoder(rows, 0x9201, ShutterSpeedText);
    SetDecoder(rows, 0x9209, FlashText);
    // These five consecutive tags hold UTF-16 text as bytes, so a decoder has to turn their number
    // list back into characters.
    for (quint16 t = 0x9C9B; t <= 0x9C9F; ++t) SetDecoder(rows, t, WideBytesText);

    // SpacedCaption would split these three names badly, for example "IPTC/ NAA" and "Focal
    // Lengthin35mm Film", so their captions are written out. The pointer is used without a test:
    // the three tags must remain in kExifRows.
    RowOfTag(rows, 0x83BB)->TagCaption = QStringLiteral("IPTC/NAA");
    RowOfTag(rows, 0xA216)->TagCaption = QStringLiteral("TIFF/EPStandardID");
    RowOfTag(rows, 0xA405)->TagCaption = QStringLiteral("Focal Length in 35mm Film");
    FillCaptions(rows);
    return rows;
}

std::vector<TTagEntry> BuildGpsTable() {
    std::vector<TTagEntry> rows;
    quint16 tag = 0;
    for (const char* name : kGpsNames) {
        TTagEntry e;
        e.TagNumber = tag++;
        e.TagName = QString::fromLatin1(name);
        rows.push_back(std::move(e));
    }
    SetList(rows, 0x0005, kGpsAltitudeRef);
    // Latitude and longitude, for both the position and the destination, are triples of rationals
    // and share one decoder.
    for (quint16 t : {0x0002, 0x0004, 0x0014, 0x0016}) SetDecoder(rows, t, GpsCoordinateText);
    SetDecoder(rows, 0x0007, GpsTimeText);
    FillCaptions(rows);
    return rows;
}

// One slot for every possible 16-bit tag, holding a row number or -1. A lookup is a single array
// access, and no quint16 can fall outside the arrays.
struct TagIndex {
    std::array<qint16, 65536> Exif;
    std::array<qint16, 65536> Gps;
};

// Built once, on the first lookup, and kept for the rest of the program; a static local is
// initialised by one thread only. The two arrays take 256 KiB together, so they are put on the
// heap and not on the stack. Building the index also builds both tables, which must therefore
// never call FindTagRow while they are being filled.
const TagIndex& SharedTagIndex() {
    static const TagIndex* idx = [] {
        auto* t = new TagIndex;
        t->Exif.fill(-1);
        t->Gps.fill(-1);
        const auto& ex = ExifTagTable();
        // Stops before the closing row, so tag 0x0000 keeps -1 in the main index. The GPS loop
        // below takes in every row, since tag 0 is a real tag there.
        for (int i = 0; i < kExifSearchRows; ++i) t->Exif[ex[size_t(i)].TagNumber] = qint16(i);
        const auto& gp = GpsTagTable();
        for (size_t i = 0; i < gp.size(); ++i) t->Gps[gp[i].TagNumber] = qint16(i);
        return t;
    }();
    return *idx;
}

// The shared answer for a tag without a row, which lets FindTagRow return a reference in every
// case. Only the name is set here.
const TTagEntry& EmptyRow() {
    static const TTagEntry row = [] {
        TTagEntry e;
        e.TagName = QStringLiteral("Unknown");
        return e;
    }();
    return row;
}

// Decides where value lists and the cut in ItemValueBytes apply; text, rational and floating-point
// types are left out.
bool IsIntegerType(int type) {
    return type == TiffByte || type == TiffShort || type == TiffLong || type == TiffSByte || type == TiffSShort
           || type == TiffSLong;
}

bool IsSignedType(int type) {
    return type == TiffSByte || type == TiffSShort || type == TiffSLong || type == TiffSRational;
}

// Brings the n bytes, 4 or 8, into little-endian order and copies them into a float or double with
// memcpy, which needs no alignment. This relies on a little-endian host. Infinity and NaN become
// 0, so formatting and arithmetic further on get a finite number.
double FloatOf(const unsigned char* p, int n, bool bigEndian) {
    unsigned char b[8];
    for (int i = 0; i < n; ++i) b[i] = bigEndian ? p[n - 1 - i] : p[i];  // to little-endian
    double v;
    if (n == 4) {
        float f;
        std::memcpy(&f, b, 4);
        v = f;
    } else {
        std::memcpy(&v, b, 8);
    }
    return std::isfinite(v) ? v : 0.0;
}

// The blanks matter because lists are joined with ", " and WideBytesText splits at the comma
// alone, which leaves each field after the first with a blank in front. On failure the result is 0
// and ok is false.
qint64 ParseInteger(const QString& text, bool* ok) {
    // Leading blanks are allowed, as in the number parsing the texts were made for.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    return text.mid(i).toLongLong(ok);
}

// Number tags that the EXIF standard gives exactly one value, by directory kind.
bool IsSingleValueTag(quint16 tag, int kind) {
    static constexpr quint16 kMain[] = {
        0x00FE, 0x00FF, 0x0100, 0x0101, 0x0103, 0x0106, 0x010A, 0x0112, 0x0115, 0x0116, 0x011C, 0x0128,
        0x013D, 0x0213, 0x8822, 0x9207, 0x9208, 0x9209, 0x9210, 0xA001, 0xA002, 0xA003, 0xA210, 0xA217,
        0xA401, 0xA402, 0xA403, 0xA405, 0xA406, 0xA407, 0xA408, 0xA409, 0xA40A, 0xA40C,
    };
    static constexpr quint16 kGps[] = {0x0005, 0x001E};
    if (kind == MainDirectory) return std::find(std::begin(kMain), std::end(kMain), tag) != std::end(kMain);
    if (kind == GpsDirectory) return std::find(std::begin(kGps), std::end(kGps), tag) != std::end(kGps);
    return false;
}

}  // namespace

// Cuts an integer value to its first element when the tag allows just one but the file supplies
// more. Without the cut the text would list the surplus elements, and NumericValue would merge
// their bytes: an Orientation stored as 00 01 00 00 in big-endian shorts would read as 65536 and
// not as 1. Other types, other tags and values already short enough pass unchanged.
QByteArray ItemValueBytes(quint16 tag, int kind, int type, QByteArray raw) {
    const int size = TypeSize(type);
    if (IsIntegerType(type) && raw.size() > size && IsSingleValueTag(tag, kind)) raw.truncate(size);
    return raw;
}

// Built on the first call and constant afterwards, so references to rows, such as those FindTagRow
// hands out, stay valid until the program ends.
const std::vector<TTagEntry>& ExifTagTable() {
    static const std::vector<TTagEntry> rows = BuildExifTable();
    return rows;
}

const std::vector<TTagEntry>& GpsTagTable() {
    static const std::vector<TTagEntry> rows = BuildGpsTable();
    return rows;
}

// Puts a blank before a capital A to Z that follows anything other than such a capital; runs of
// capitals stay together. "ExifImageWidth" becomes "Exif Image Width" and "T4Options" becomes "T4
// Options", but "GPSLatitudeRef" gives "GPSLatitude Ref", since the L continues the run.
QString SpacedCaption(const QString& name) {
    if (name.isEmpty()) return name;
    QString out;
    out.reserve(name.size() + 8);
    out += name.at(0);
    // True while the previous character was a capital. It starts as true, so a second capital, as
    // in "FNumber", gets no blank.
    bool flag = true;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c >= u'A' && c <= u'Z') {
            if (!flag) out += u' ';
            out += c;
            flag = true;
        } else {
            out += c;
            flag = false;
        }
    }
    return out;
}

// The directory kind is needed because the same number means different things: tag 2 is
// InteroperabilityVersion in the main table and GPSLatitude in the GPS table. An unknown tag or
// any other kind gives the "Unknown" row, so callers need no null test.
const TTagEntry& FindTagRow(quint16 tag, int kind) {
    const TagIndex& idx = SharedTagIndex();
    if (kind == MainDirectory) {
        const qint16 i = idx.Exif[tag];
        return i >= 0 ? ExifTagTable()[size_t(i)] : EmptyRow();
    }
    if (kind == GpsDirectory) {
        const qint16 i = idx.Gps[tag];
        return i >= 0 ? GpsTagTable()[size_t(i)] : EmptyRow();
    }
    return EmptyRow();
}

// Searches the main table only and ignores case. Gives the row number, not the tag, or -1 when the
// name is absent.
int TableRowOfName(const QString& name) {
    const auto& rows = ExifTagTable();
    for (int i = 0; i < kExifSearchRows; ++i)
        if (rows[size_t(i)].TagName.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Gathers the bytes from the most significant one down and keeps the low 32 bits. With more than
// four bytes that means the last four in big-endian order and the first four in little-endian
// order. The qint64 result has room for both an unsigned 4294967295 and negative values.
qint64 IntegerOfBytes(const unsigned char* bytes, int count, bool bigEndian, bool isSigned) {
    if (count <= 0) return 0;
    quint64 acc = 0;
    if (bigEndian) {
        for (int i = 0; i < count; ++i) acc = (acc << 8) | bytes[i];
    } else {
        for (int i = count - 1; i >= 0; --i) acc = (acc << 8) | bytes[i];
    }
    const quint32 low = static_cast<quint32>(acc);
    const int bits = std::min(count, 4) * 8;
    if (!isSigned) return qint64(low);
    if (bits == 32) return qint64(static_cast<qint32>(low));
    // Extends the sign for values narrower than 32 bits: for one byte 0xFE the sign bit 0x80 is
    // set, so the result is 254 - 256 = -2.
    const quint32 sign = 1u << (bits - 1);
    return (low & sign) ? qint64(low) - (qint64(1) << bits) : qint64(low);
}

// Joins the elements with ", " and then applies the pattern, if there is one. Rationals stay as
// "num/den", unreduced, which is the form FractionValue reads. A value list replaces integer codes
// by words, and an unlisted code leaves its place empty. A type without a size gives "0".
QString FormatValueText(const QByteArray& raw, int type, const QString& pattern, const ValueListDef* list,
                        bool bigEndian) {
    const int ts = TypeSize(type);
    if (ts == 0) return QStringLiteral("0");
    // Division drops an incomplete element at the end, so the loop never reads past the buffer. At
    // most 128 elements are written, which keeps the text of a large binary value short.
    const qint64 n = std::min<qint64>(raw.size() / ts, 128);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const bool sgn = IsSignedType(type);
    QString joined;
    for (qint64 i = 0; i < n; ++i, p += ts) {
        if (i) joined += QStringLiteral(", ");
        if (type == TiffRational || type == TiffSRational) {
            joined += QString::number(IntegerOfBytes(p, 4, bigEndian, sgn)) + u'/'
                      + QString::number(IntegerOfBytes(p + 4, 4, bigEndian, sgn));
        } else if (type == TiffFloat || type == TiffDouble) {
            // Float and double elements get this fixed text in the joined list; their real value
            // comes from NumericValue and appears only through a pattern without %s.
            joined += QStringLiteral("-9999.99");
        } else {
            const qint64 v = IntegerOfBytes(p, ts, bigEndian, sgn);
            joined += (list && IsIntegerType(type)) ? list->WordOf(v) : QString::number(v);
        }
    }
    if (pattern.isEmpty()) return joined;
    if (pattern.contains(QStringLiteral("%s"))) return format(pattern, {joined});
    // Here the joined text is dropped and one number is computed from the raw bytes. The value is
    // always a double, so the pattern needs a floating-point conversion such as %5.2f.
    return format(pattern, {NumericValue(raw, type, bigEndian)});
}

// Reads a value as one number. For rationals and floating-point types it takes the first element;
// too few bytes, a zero denominator or an unsupported type give 0.
double NumericValue(const QByteArray& raw, int type, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const int n = static_cast<int>(std::min<qsizetype>(raw.size(), 64));
    switch (type) {
    case TiffByte:
    case TiffShort:
    case TiffLong:
    case TiffSByte:
    case TiffSShort:
    // All the bytes, up to 64, go into one integer, not just the first element. The result is the
    // plain value when raw holds a single element, which ItemValueBytes ensures for tags that have
    // exactly one.
    case TiffSLong: return double(IntegerOfBytes(p, n, bigEndian, IsSignedType(type)));
    case TiffRational:
    case TiffSRational: {
        if (raw.size() < 8) return 0;
        const qint64 num = IntegerOfBytes(p, 4, bigEndian, type == TiffSRational);
        const qint64 den = IntegerOfBytes(p + 4, 4, bigEndian, type == TiffSRational);
        return den == 0 ? 0.0 : double(num) / double(den);
    }
    case TiffFloat: return raw.size() >= 4 ? FloatOf(p, 4, bigEndian) : 0.0;
    case TiffDouble: return raw.size() >= 8 ? FloatOf(p, 8, bigEndian) : 0.0;
    default: return 0;
    }
}

// Looks up a code in the text made by ValueListDef::Text: with "1:Normal,6:CounterClockwise 90°"
// and code 6 it gives "CounterClockwise 90°". Only the first colon separates, so a word may
// contain further ones. Parts without a colon are skipped, and a missing code gives an empty
// string.
QString ValueListText(const QString& list, qint64 code) {
    const QString key = QString::number(code);
    for (const QString& pair : list.split(u',')) {
        const qsizetype colon = pair.indexOf(u':');
        if (colon < 0) continue;
        if (pair.left(colon).trimmed() == key) return pair.mid(colon + 1);
    }
    return {};
}

// Keeps the first 50 characters and puts a dot in place of each control character below 32, so
// line breaks and zero bytes cannot disturb a one-line display.
QString PrintableText(const QString& text) {
    QString out = text.left(50);
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out.at(i).unicode() < 32) out[i] = u'.';
    return out;
}

// Reads "num/den", optionally after a whole number and a blank: "1 1/2" gives (1 * 2 + 1) / 2 =
// 1.5. Text without a slash gives 0, even a plain "5", and so do a part that is not a number and a
// zero denominator.
double FractionValue(const QString& text) {
    const QString t = text.trimmed();
    qint64 whole = 0;
    QString frac = t;
    const qsizetype blank = t.indexOf(u' ');
    bool ok = true;
    if (blank >= 0) {
        whole = t.left(blank).toLongLong(&ok);
        if (!ok) return 0;
        frac = t.mid(blank + 1);
    }
    const qsizetype slash = frac.indexOf(u'/');
    if (slash < 0) return 0;
    const qint64 num = frac.left(slash).toLongLong(&ok);
    if (!ok) return 0;
    const qint64 den = frac.mid(slash + 1).toLongLong(&ok);
    if (!ok || den == 0) return 0;
    return (double(whole) * double(den) + double(num)) / double(den);
}

// A negative maxBytes means no limit. A negative count is treated as zero before the conversion to
// size_t, where it would otherwise become a huge length.
QString BytesText(const char* bytes, qint64 count, qint64 maxBytes) {
    if (maxBytes >= 0 && count > maxBytes) count = maxBytes;
    return fromCp1250(std::string_view(bytes, size_t(std::max<qint64>(count, 0))));
}

// Tries UTF-8 first and falls back to code page 1250 when the bytes are not valid UTF-8. Text in
// that code page with accented letters seldom forms valid UTF-8, so the test tells the two apart
// well, and pure ASCII reads the same either way.
QString ExifText(const char* bytes, qint64 count, qint64 maxChars) {
    const QByteArrayView view(bytes, std::max<qint64>(count, 0));
    // Stateless makes a sequence cut off at the end count as an error; by default the decoder
    // would keep it and wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError()) return BytesText(bytes, count, maxChars);
    // The limit is applied after decoding, so it counts UTF-16 units and cannot split a multi-byte
    // sequence. In the fallback the same number limits bytes, which equal characters in a
    // single-byte code page.
    if (maxChars >= 0 && text.size() > maxChars) text.truncate(qsizetype(maxChars));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Decoders

QString ComponentsText(TImageInfo&, const QString& text) {
    QString out;
    // The codes are the character values themselves, not digits, and reading starts at the second
    // character. The codes 1, 2, 3, 0 there give "YCbCr"; 0 and unknown codes add nothing.
    for (qsizetype i = 1; i <= 4 && i < text.size(); ++i) {
        switch (text.at(i).unicode()) {
        case 1: out += u'Y'; break;
        case 2: out += QStringLiteral("Cb"); break;
        case 3: out += QStringLiteral("Cr"); break;
        case 4: out += u'R'; break;
        case 5: out += u'G'; break;
        case 6: out += u'B'; break;
        default: break;
        }
    }
    return out;
}

// The stored value is a base-2 logarithm, so the time is 2 to the power -v: "6/1" gives 1/64
// second and the text "0.0156 sec (1/64)". Text that FractionValue cannot read counts as 0 and
// shows as one second.
QString ShutterSpeedText(TImageInfo&, const QString& text) {
    const double v = FractionValue(text);
    const double t = std::pow(2.0, -v);
    QString out = format(QStringLiteral("%4.4f sec"), {t});
    // The reciprocal is added only from half a second down, where rounding it to a whole number
    // still describes the time.
    if (t <= 0.5) {
        // For a very large v the power underflows to 0 and the reciprocal is infinite; the test
        // below throws before such a value is converted to an integer.
        const double inv = std::nearbyint(1.0 / t);
        if (!std::isfinite(inv) || inv > double(std::numeric_limits<qint64>::max()))
            throw MetaError("Invalid floating point operation");
        out += format(QStringLiteral(" (1/%d)"), {qint64(inv)});
    }
    return out;
}

// Takes the number apart into bit fields: bit 0 fired, bits 1-2 strobe return, bits 3-4 mode, bit
// 5 no flash function, bit 6 red-eye reduction. 25 is binary 0011001 and gives "On, auto mode"; 95
// gives "On, strobe return, auto mode, red-eye reduction". The text must be a single integer,
// otherwise MetaError is thrown.
QString FlashText(TImageInfo&, const QString& text) {
    bool ok = false;
    const qint64 v = ParseInteger(text, &ok);
    if (!ok) throw MetaError(("'" + text.toStdString() + "' is not a valid integer value"));
    QString out = (v & 1) ? QStringLiteral("On") : QStringLiteral("Off");
    switch ((v >> 1) & 3) {
    case 1: out += QStringLiteral(", UNKNOWN"); break;
    case 2: out += QStringLiteral(", no strobe return"); break;
    case 3: out += QStringLiteral(", strobe return"); break;
    default: break;
    }
    switch ((v >> 3) & 3) {
    case 1: out += QStringLiteral(", forced"); break;
    case 2: out += QStringLiteral(", surpressed"); break;
    case 3: out += QStringLiteral(", auto mode"); break;
    default: break;
    }
    if (v & 0x20) out += QStringLiteral(", no flash function");
    if (v & 0x40) out += QStringLiteral(", red-eye reduction");
    return out;
}

// The byte list of an XP text tag (UTF-16LE, low byte first) as text; zero code units add nothing.
QString WideBytesText(TImageInfo&, const QString& text) {
    const QStringList fields = text.split(u',');
    // A pair can begin at any even position except the last field, so a leftover single byte is
    // ignored: "65, 0, 66, 0" gives "AB", while "65, 0, 66" gives "A". Empty text splits into one
    // field and gives an empty result without an error.
    const qsizetype looked = fields.size() - 1;  // the last field ends the list
    QString out;
    for (qsizetype i = 0; i < looked; i += 2) {
        bool ok = false;
        const qint64 lo = ParseInteger(fields[i], &ok);
        if (!ok) throw MetaError("Not a byte list");
        qint64 hi = 0;
        if (i + 1 < fields.size()) {
            hi = ParseInteger(fields[i + 1], &ok);
            if (!ok) throw MetaError("Not a byte list");
        }
        // Both halves are masked to 8 bits, so signed byte values work too: -1 counts as 0xFF.
        const char16_t unit = char16_t(((hi & 0xFF) << 8) | (lo & 0xFF));
        if (unit != 0) out += QChar(unit);
    }
    return out;
}

namespace {
// Splits at ", ", the separator FormatValueText writes. Missing parts become 0, so a shorter list
// still gives a usable result.
void ThreeRationals(const QString& text, double& a, double& b, double& c) {
    const QStringList parts = text.split(QStringLiteral(", "));
    a = parts.size() > 0 ? FractionValue(parts[0]) : 0;
    b = parts.size() > 1 ? FractionValue(parts[1]) : 0;
    c = parts.size() > 2 ? FractionValue(parts[2]) : 0;
}
}  // namespace

QString GpsCoordinateText(TImageInfo&, const QString& text) {
    double deg, min, sec;
    ThreeRationals(text, deg, min, sec);
    // Some files store the minutes with a fraction and leave the seconds at zero. The fraction is
    // then turned into seconds: "47/1, 3050/100, 0/1" has 30.5 minutes and becomes "47 Degrees 30
    // Minutes 30 Seconds". When the seconds are given, the minutes are left as they are.
    if (sec == 0) {
        const double whole = std::trunc(min);
        sec = (min - whole) * 100 * 0.6;
        min = whole;
    }
    return format(QStringLiteral("%0.0f Degrees %0.0f Minutes %0.0f Seconds"), {deg, min, sec});
}

QString GpsTimeText(TImageInfo&, const QString& text) {
    double h, m, s;
    ThreeRationals(text, h, m, s);
    // The parts are rounded to whole numbers and not padded, so "13/1, 5/1, 9/1" shows as
    // "13:5:9".
    return format(QStringLiteral("%0.0f:%0.0f:%0.0f"), {h, m, s});
}

}  // namespace lx
