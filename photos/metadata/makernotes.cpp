/*
 * Turns a camera's private maker note into items of kind 1 in the TImageInfo it is given.
 * ReadMakerNote has LayoutFor choose a table and layout from the make, model, Exif version and
 * first bytes of the note. WalkMakerDirectory then steps through the 12-byte directory entries,
 * matches each tag to a table row and formats the value. A row's decoder, where it has one,
 * receives that formatted text, and the Canon decoders also append sub-items to the same list. The
 * make, version, note bytes and note position must be set in TImageInfo beforehand, because the
 * layout choice and the offset arithmetic read them.
 */
#include "photos/metadata/makernotes.h"

#include "common/hufmt.h"

#include <array>

namespace lx {

namespace {

// Defines an entry array, named by pasting Entries onto the list name, and a ValueListDef with its
// address and length, so the count cannot drift from the entries. The macro supplies the
// semicolons, so its uses have none. Negative settings are listed as the unsigned 16-bit number
// they wrap to: in kCanFlashBias 65472 is 65536 - 64 and reads -2 EV, the mirror of 64 for 2 EV.
#define LX_LIST(name, ...)                                                                                             \
    const ValueListEntry name##Entries[] = {__VA_ARGS__};                                                              \
    const ValueListDef name = {name##Entries, int(std::size(name##Entries))};

// Nikon, first note layout
LX_LIST(kN1Quality, {1, "Vga Basic"}, {2, "Vga Normal"}, {3, "Vga Fine"}, {4, "SXGA Basic"}, {5, "SXGA Normal"},
        {6, "SXGA Fine"}, {10, "2 Mpixel Basic"}, {11, "2 Mpixel Normal"}, {12, "2 Mpixel Fine"})
LX_LIST(kN1ColorMode, {1, "Color"}, {2, "Monochrome"})
LX_LIST(kN1ImageAdjustment, {0, "Normal"}, {1, "Bright+"}, {2, "Bright-"}, {3, "Contrast+"}, {4, "Contrast-"})
LX_LIST(kN1IsoSpeed, {0, "ISO80"}, {2, "ISO160"}, {4, "ISO320"}, {5, "ISO100"})
LX_LIST(kN1WhiteBalance, {0, "Auto"}, {1, "Preset"}, {2, "Daylight"}, {3, "Incandescense"}, {4, "Fluorescence"},
        {5, "Cloudy"}, {6, "SpeedLight"})
LX_LIST(kN1Converter, {0, "Not used"}, {1, "Used"})
// Olympus
LX_LIST(kOlyJpegQual, {1, "SQ"}, {2, "HQ"}, {3, "SHQ"}, {4, "Raw"})
LX_LIST(kOlyMacro, {0, "Normal"}, {1, "Macro"})
// Casio
LX_LIST(kCasRecordingMode, {1, "Single Shutter"}, {2, "Panorama"}, {3, "Night Scene"}, {4, "Portrait"},
        {5, "Landscape"})
LX_LIST(kCasQuality, {1, "Economy"}, {2, "Normal"}, {3, "Fine"})
LX_LIST(kCasFocusingMode, {2, "Macro"}, {3, "Auto Focus"}, {4, "Manual Focus"}, {5, "Infinity"})
LX_LIST(kCasFlashMode, {1, "Auto"}, {2, "On"}, {3, "Off"}, {4, "Red Eye Reduction"})
LX_LIST(kCasFlashIntensity, {11, "Weak"}, {13, "Normal"}, {15, "Strong"})
LX_LIST(kCasWhiteBalance, {1, "Auto"}, {2, "Tungsten"}, {3, "Daylight"}, {4, "Fluorescent"}, {5, "Shade"},
        {129, "Manual"})
LX_LIST(kCasDigitalZoom, {65536, "Off"}, {65537, "2X Digital Zoom"})
LX_LIST(kCasSharpness, {0, "Normal"}, {1, "Soft"}, {2, "Hard"})
LX_LIST(kCasNormalLowHigh, {0, "Normal"}, {1, "Low"}, {2, "High"})
LX_LIST(kCasCcdSensitivity, {64, "Normal"}, {125, "+1.0"}, {250, "+2.0"}, {244, "+3.0"}, {80, "Normal"}, {100, "High"})
// Casio QVC
LX_LIST(kQvcQuality, {1, "Fine"}, {2, "Super Fine"})
LX_LIST(kQvcImageSize, {0, "640 x 480"}, {4, "1600 x 1200"}, {5, "2048 x 1536"}, {20, "2288 x 1712"},
        {21, "2592 x 1944"}, {22, "2304 x 1728"}, {36, "3008 x 2008"})
LX_LIST(kQvcFocusMode, {0, "Normal"}, {1, "Macro"})
LX_LIST(kQvcIso, {3, "50"}, {4, "64"}, {6, "100"}, {9, "200"})
LX_LIST(kQvcWhiteBalance, {0, "Auto"}, {1, "Daylight"}, {2, "Shade"}, {3, "Tungsten"}, {4, "Fluorescent"},
        {5, "Manual"})
LX_LIST(kQvcMinusPlus, {0, "-1"}, {1, "Normal"}, {2, "+1"})
LX_LIST(kQvcWhiteBalance2, {0, "Manual"}, {1, "Auto"}, {4, "Flash"}, {12, "Flash"})
LX_LIST(kQvcRecordMode, {2, "Normal"})
LX_LIST(kQvcOffOn, {0, "Off"}, {1, "On"})
LX_LIST(kQvcQuality2, {1, "Economy"}, {2, "Normal"}, {3, "Fine"})
LX_LIST(kQvcFocusMode2, {1, "Fixed"}, {3, "Auto Focus"}, {6, "Multi-Area Auto Focus"})
// Fujifilm
LX_LIST(kFujiSharpness, {1, "Soft"}, {2, "Soft"}, {3, "Normal"}, {4, "Hard"}, {5, "Hard"})
LX_LIST(kFujiWhiteBalance, {0, "Auto"}, {256, "Daylight"}, {512, "Cloudy"}, {768, "DaylightColor-fluorescence"},
        {769, "DaywhiteColor-fluorescence"}, {770, "White-fluorescence"}, {1024, "Incandenscense"},
        {3840, "Custom white balance."})
LX_LIST(kFujiNormalHighLow, {0, "Normal"}, {256, "High"}, {512, "Low"})
LX_LIST(kFujiFlashMode, {0, "Auto"}, {1, "On"}, {2, "Off"}, {3, "Red-eye reduction"})
LX_LIST(kFujiOffOn, {0, "Off"}, {1, "On"})
LX_LIST(kFujiFocusmode, {0, "Auto Focus"}, {1, "Manual Focus"})
LX_LIST(kFujiPictureMode, {0, "Auto"}, {1, "Portrait scene"}, {2, "Landscape scene"}, {4, "Sports scene"},
        {5, "Night scene"}, {6, "Program AE"}, {256, "Aperture prior AE"}, {512, "Shutter prior AE"},
        {768, "Manual exposure"})
LX_LIST(kFujiBlur, {0, "No blur warning"}, {1, "Blur warning"})
LX_LIST(kFujiFocusWarning, {0, "Auto Focus good"}, {1, "Out of focus"})
LX_LIST(kFujiAeWarning, {0, "AE good"}, {1, "Over exposure"})
// Canon settings
LX_LIST(kCanMacro, {1, "Macro"}, {2, "Normal"})
LX_LIST(kCanCompression, {0, "SuperFine"}, {1, "Fine"}, {2, "Normal"}, {3, "Basic"}, {5, "SuperFine"})
LX_LIST(kCanFlashMode, {0, "Not fired"}, {1, "Auto"}, {2, "On"}, {3, "Red-eye"}, {4, "Slow sync"}, {5, "Auto+red-eye"},
        {6, "On+red eye"}, {16, "External flash"})
LX_LIST(kCanDrive, {0, "Single"}, {1, "Continuous"})
LX_LIST(kCanFocusMode, {0, "One-Shot"}, {1, "AI Servo"}, {2, "AI Focus"}, {3, "MF"}, {4, "Single"}, {5, "Continuous"},
        {6, "MF"})
LX_LIST(kCanImageSize, {0, "Large"}, {1, "Medium"}, {2, "Small"}, {4, "5MPixel"}, {5, "2 MPixel"}, {6, "1.5 MPixel"})
LX_LIST(kCanEasyShoot, {0, "Full Auto"}, {1, "Manual"}, {2, "Landscape"}, {3, "Fast Shutter"}, {4, "Slow Shutter"},
        {5, "Night"}, {6, "B&W"}, {7, "Sepia"}, {8, "Portrait"}, {9, "Sports"}, {10, "Macro/Close-Up"},
        {11, "Pan Focus"})
LX_LIST(kCanLowNormalHigh, {65535, "Low"}, {0, "Normal"}, {1, "High"})
LX_LIST(kCanCcdIso, {0, "Not used"}, {15, "auto"}, {16, "50"}, {17, "100"}, {18, "200"}, {19, "400"})
LX_LIST(kCanWhiteBalance, {0, "Auto"}, {1, "Sunny"}, {2, "Cloudy"}, {3, "Tungsten"}, {4, "Flourescent"}, {5, "Flash"},
        {6, "Custom"})
LX_LIST(kCanFlashBias, {65472, "-2 EV"}, {65484, "-1.67 EV"}, {65488, "-1.50 EV"}, {65492, "-1.33 EV"},
        {65504, "-1 EV"}, {65516, "-0.67 EV"}, {65520, "-0.50 EV"}, {65524, "-0.33 EV"}, {0, "0 EV"}, {12, "0.33 EV"},
        {16, "0.50 EV"}, {20, "0.67 EV"}, {32, "1 EV"}, {44, "1.33 EV"}, {48, "1.50 EV"}, {52, "1.67 EV"}, {64, "2 EV"})
// Canon custom functions
LX_LIST(kCf1, {0, " Off"}, {1, " On"})
LX_LIST(kCf2, {0, "AF/AE lock"}, {1, "AE lock/AF"}, {2, "AF/AF lock"}, {3, "AE+release/AE+AF"})
LX_LIST(kCf3, {0, "Disable"}, {1, "Enable"})
LX_LIST(kCf4, {0, "1/2 stop"}, {1, "1/3 stop"})
LX_LIST(kCf5, {0, "On (auto)"}, {1, "Off"})
LX_LIST(kCf6, {0, "Automatic"}, {1, " 1/200 (fixed)"})
LX_LIST(kCf7, {0, "0, -, + / Enabled"}, {1, " 0, -, + / Disabled"}, {2, " -, 0, + / Enabled"},
        {3, " -, 0, + / Disabled"})
LX_LIST(kCf8, {0, "1st-curtain sync"}, {1, " 2nd-curtain sync"})
LX_LIST(kCf9, {0, "AF stop"}, {1, "Operate AF"}, {2, "Lock AE and start timer"})
LX_LIST(kCf10, {0, "Enable"}, {1, "Disable"})
LX_LIST(kCf11, {0, "Top"}, {1, "Previous (volatile)"}, {2, "Previous"})
LX_LIST(kCf12, {0, "Not assigned"}, {1, "Change quality"}, {2, "Change ISO speed"}, {3, "Select parameters"})
LX_LIST(kCf13, {0, "Disable"}, {1, "Enable"})
LX_LIST(kCf14, {0, " On"}, {1, " Off"})
LX_LIST(kCf15, {0, "Enable"}, {1, "Disable"})

#undef LX_LIST

struct MRow {
    // Compared for equality by the walk, so the rows of a table need not be sorted; the first row
    // with the tag wins.
    quint16 Tag;
    // A name of Skip, in any letter case and without a separate caption, also becomes the caption
    // and so makes the walk drop the entry.
    const char* Name;
    const char* Caption = nullptr;  // the name when null
    // Null when the value has no coded words. The lists are namespace constants, so the address
    // stays valid for the whole run.
    const ValueListDef* List = nullptr;
    // Null sends the value through PrintableText instead. A decoder gets text that is already
    // formatted, not the raw bytes.
    ValueDecoderFn Decoder = nullptr;
};

// Used when the note starts with the text Nikon and LayoutFor has not settled on the newer type. A
// nullptr in third place leaves the caption to the name.
const MRow kNikon1[] = {
    {0x0002, "FamilyID"},
    {0x0003, "Quality", nullptr, &kN1Quality},
    {0x0004, "ColorMode", nullptr, &kN1ColorMode},
    {0x0005, "ImageAdjustment", nullptr, &kN1ImageAdjustment},
    {0x0006, "ISOSpeed", nullptr, &kN1IsoSpeed},
    {0x0007, "WhiteBalance", nullptr, &kN1WhiteBalance},
    {0x0008, "Focus"},
    {0x0009, "Skip"},
    {0x000A, "DigitalZoom"},
    {0x000B, "Converter", nullptr, &kN1Converter},
    {0x0F00, "Skip"},
};

// Serves two layouts, the note with a TIFF header of its own and the one without any prefix, so a
// change here affects both. Some names occur under two tags, such as ColorMode at 0x0003 and
// 0x008D; a lookup by name finds whichever item was appended first.
const MRow kNikon3[] = {
    {0x0001, "FamilyID", "Family ID"},
    {0x0002, "ISOSpeed", "ISO Speed"},
    {0x0003, "ColorMode", "Color Mode"},
    {0x0004, "Quality"},
    {0x0005, "WhiteBalance", "White Balance"},
    {0x0006, "ImageSharpening", "Image Sharpening"},
    {0x0007, "FocusMode", "Focus Mode"},
    {0x0008, "FlashSetting", "Flash Setting"},
    {0x0009, "AutoFlashMode", "Auto Flash Mode"},
    {0x000A, "Skip"},
    {0x000B, "WhiteBiasValue", "White Bias Value"},
    {0x000F, "DigitalZoom", "Digital Zoom"},
    {0x0010, "Skip"},
    {0x0011, "Skip"},
    {0x0080, "ImageAdjustment", "Image Adjustment"},
    {0x0081, "ImageAdjustment", "Image Adjustment"},
    {0x0082, "Adapter"},
    {0x0084, "LensInformation", "Lens information", nullptr, NikonLensText},
    {0x0085, "ManualFocusDistance", "Manual Focus Distance"},
    {0x0086, "DigitalZoom", "Digital Zoom"},
    {0x0088, "FocusArea", "Focus Area"},
    {0x0089, "Mode"},
    {0x008D, "ColorMode", "Color Mode", nullptr, NikonColorModeText},
    {0x008F, "SceneMode", "Scene Mode"},
    {0x0092, "HueAdjustment", "Hue Adjustment"},
    {0x0094, "Saturation"},
    {0x0095, "NoiseReduction", "Noise Reduction"},
    {0x0F00, "Skip"},
};

// Only JpegQual and Macro are turned into words; the other rows that are kept show the formatted
// number or text itself.
const MRow kOlympus[] = {
    {0x0200, "SpecialMode"},
    {0x0201, "JpegQual", nullptr, &kOlyJpegQual},
    {0x0202, "Macro", nullptr, &kOlyMacro},
    {0x0203, "Skip"},
    {0x0204, "DigiZoom", "Digital Zoom Ratio"},
    {0x0205, "Skip"},
    {0x0206, "Skip"},
    {0x0207, "Firmware"},
    {0x0208, "PictInfo", "Picture Info"},
    {0x0209, "CameraID", "Camera ID"},
    {0x0F00, "Skip"},
    {0x1004, "FlashMode", "Flash Mode"},
    {0x1006, "Bracket"},
    {0x100B, "FocusMode", "Focus Mode"},
    {0x100C, "FocusDistance", "Focus Distance"},
    {0x100D, "Zoom"},
    {0x100E, "MacroFocus", "Macro Focus"},
    {0x100F, "Sharpness"},
    {0x1011, "ColorMatrix", "Color Matrix"},
    {0x1012, "BlackLevel", "Black Level"},
    {0x1015, "WhiteBalance", "White Balance"},
    {0x1017, "RedBias", "Red Bias"},
    {0x1018, "BlueBias", "Blue Bias"},
    {0x101A, "SerialNumber"},
    {0x1023, "FlashBias", "Flash Bias"},
    {0x1029, "Contrast"},
    {0x102A, "SharpnessFactor", "Sharpness Factor"},
    {0x102B, "ColorControl", "Color Control"},
    {0x102C, "ValidBits", "Valid Bits"},
    {0x102D, "Coring", "Coring Filter"},
    {0x102E, "FinalWidth", "Final Width"},
    {0x102F, "FinalHeight", "Final Height"},
    {0x1034, "CompressionRatio", "Compression Ratio"},
};

// A Skip row has the same effect as no row at all, since the walk passes over both; it records
// that the tag is known but not shown.
const MRow kCasio[] = {
    {0x0001, "RecordingMode", nullptr, &kCasRecordingMode},
    {0x0002, "Quality", nullptr, &kCasQuality},
    {0x0003, "FocusingMode", nullptr, &kCasFocusingMode},
    {0x0004, "FlashMode", nullptr, &kCasFlashMode},
    {0x0005, "FlashIntensity", nullptr, &kCasFlashIntensity},
    {0x0006, "ObjectDistance"},
    {0x0007, "WhiteBalance", nullptr, &kCasWhiteBalance},
    {0x0008, "Skip"},
    {0x0009, "Skip"},
    {0x000A, "DigitalZoom", nullptr, &kCasDigitalZoom},
    {0x000B, "Sharpness", nullptr, &kCasSharpness},
    {0x000C, "Contrast", nullptr, &kCasNormalLowHigh},
    {0x000D, "Saturation", nullptr, &kCasNormalLowHigh},
    {0x000E, "Skip"},
    {0x000F, "Skip"},
    {0x0010, "Skip"},
    {0x0011, "Skip"},
    {0x0012, "Skip"},
    {0x0013, "Skip"},
    {0x0014, "CCDSensitivity", nullptr, &kCasCcdSensitivity},
    {0x0015, "Skip"},
    {0x0016, "Skip"},
    {0x0017, "Skip"},
    {0x0018, "Skip"},
    {0x0019, "Skip"},
    {0x001A, "Skip"},
};

// Chosen by the QVC prefix of the note. One name can stand for two tags with different codes, so
// such rows need separate lists: Quality 1 means Fine under 0x0008 but Economy under 0x3002.
const MRow kCasioQvc[] = {
    {0x0002, "ThumbnailDimensions", "Thumbnail Dimensions"},
    {0x0003, "ThumbnailSize", "Thumbnail Size"},
    {0x0004, "ThumbnailOffset", "Thumbnail OffSet"},
    {0x0008, "Quality", nullptr, &kQvcQuality},
    {0x0009, "ImageSize", nullptr, &kQvcImageSize},
    {0x000D, "FocusMode", nullptr, &kQvcFocusMode},
    {0x0014, "IsoSensitivity", nullptr, &kQvcIso},
    {0x0019, "WhiteBalance", nullptr, &kQvcWhiteBalance},
    {0x001D, "FocalLength", "Focal Length (.1 mm)"},
    {0x001F, "Saturation", nullptr, &kQvcMinusPlus},
    {0x0020, "Contrast", nullptr, &kQvcMinusPlus},
    {0x0021, "Sharpness", nullptr, &kQvcMinusPlus},
    {0x0E00, "PIM", "\tPrint Image Matching Info"},
    {0x2000, "Skip"},
    {0x2001, "Skip"},
    {0x2002, "Skip"},
    {0x2003, "Skip"},
    {0x2011, "WhiteBalanceBias", "White Balance Bias"},
    {0x2013, "Skip"},
    {0x2012, "WhiteBalance", "White Balance", &kQvcWhiteBalance2},
    {0x2021, "Skip"},
    {0x2022, "ObjectDistance", "Object Distance (mm)"},
    {0x2023, "Skip"},
    {0x2031, "Skip"},
    {0x2032, "Skip"},
    {0x2033, "Skip"},
    {0x2034, "FlashDistance", "Flash Distance"},
    {0x3000, "RecordMode", "Record Mode", &kQvcRecordMode},
    {0x3001, "SelfTimer", "Self Timer", &kQvcOffOn},
    {0x3002, "Quality", nullptr, &kQvcQuality2},
    {0x3003, "FocusMode", "Focus Mode", &kQvcFocusMode2},
    {0x3005, "Skip"},
    {0x3006, "TimeZone", "Time Zone"},
    {0x3007, "BestshotMode", "Bestshot Mode", &kQvcOffOn},
    {0x3011, "Skip"},
    {0x3012, "Skip"},
    {0x3013, "Skip"},
    {0x3014, "CCDSensitivity", "CCD Sensitivity"},
    {0x3015, "ColorMode", "Color Mode", &kQvcOffOn},
    {0x3016, "Enhancement", nullptr, &kQvcOffOn},
    {0x3017, "Filter", nullptr, &kQvcOffOn},
    {0x3018, "Skip"},
    {0x3019, "Skip"},
    {0x301A, "Skip"},
    {0x301B, "Skip"},
};

// kFujiOffOn serves Macro, SlowSync and ContTake/Bracket alike, so altering its words changes all
// three.
const MRow kFujifilm[] = {
    {0x0000, "Version"},
    {0x1000, "Quality"},
    {0x1001, "Sharpness", nullptr, &kFujiSharpness},
    {0x1002, "WhiteBalance", nullptr, &kFujiWhiteBalance},
    {0x1003, "Color", nullptr, &kFujiNormalHighLow},
    {0x1004, "Tone", nullptr, &kFujiNormalHighLow},
    {0x1010, "FlashMode", nullptr, &kFujiFlashMode},
    {0x1011, "FlashStrength"},
    {0x1020, "Macro", nullptr, &kFujiOffOn},
    {0x1021, "Focusmode", nullptr, &kFujiFocusmode},
    {0x1030, "SlowSync", nullptr, &kFujiOffOn},
    {0x1031, "PictureMode", nullptr, &kFujiPictureMode},
    {0x1032, "Skip"},
    {0x1100, "ContTake/Bracket", nullptr, &kFujiOffOn},
    {0x1200, "Skip"},
    {0x1300, "BlurWarning", nullptr, &kFujiBlur},
    {0x1301, "FocusWarning", nullptr, &kFujiFocusWarning},
    {0x1302, "AEWarning", nullptr, &kFujiAeWarning},
};

// The rows with decoders hold whole arrays of settings. They carry no list of their own, because
// each position in the array has its own meaning and the decoder picks the list for it.
const MRow kCanon[] = {
    {0x0000, "Skip"},
    {0x0001, "ExposureInfo1", nullptr, nullptr, CanonSettings1Text},
    {0x0002, "Skip"},
    {0x0003, "Skip"},
    {0x0004, "ExposureInfo2", nullptr, nullptr, CanonSettings2Text},
    {0x0006, "ImageType"},
    {0x0007, "FirmwareVersion"},
    {0x0008, "ImageNumber"},
    {0x0009, "OwnerName"},
    {0x000A, "Skip"},
    {0x000B, "Skip"},
    {0x000C, "CameraSerialNumber"},
    {0x000D, "Skip"},
    {0x000E, "Skip"},
    {0x000F, "CustomFunctions", nullptr, nullptr, CanonCustomFunctionsText},
    {0x0010, "Skip"},
};

const MRow kSeiko[] = {
    {0x0200, "Special Mode"}, {0x0201, "JpegQuality"}, {0x0202, "Macro"},    {0x0203, "Skip"},
    {0x0204, "DigiZoom"},     {0x0209, "CameraID"},    {0x020A, "Comments"}, {0x020B, "Width"},
    {0x020C, "Height"},       {0x020D, "SoftRelease"}, {0x0300, "??"},       {0x0F00, "skip"},
};

// Tag 0x0F00 yields an item here, unlike in the tables that mark the same tag as Skip.
const MRow kSanyo[] = {
    {0x0200, "Special Mode"}, {0x0201, "JpegQuality"}, {0x0202, "Macro"},
    {0x0203, "Skip"},         {0x0204, "DigiZoom"},    {0x0F00, "DataDump"},
};

const MRow kMinolta[] = {{0x0000, "ModelID"}, {0x0E00, "PIMdata"}};

// Converts a constant table into the item form that the walk copies from. Taking the array by
// reference lets the compiler deduce N, so no row count has to be kept by hand.
template <size_t N>
std::vector<TTagEntry> Build(const MRow (&defs)[N]) {
    std::vector<TTagEntry> rows;
    rows.reserve(N);
    for (const MRow& d : defs) {
        TTagEntry e;
        e.ItemKind = 1;
        e.TagNumber = d.Tag;
        e.TagName = QString::fromUtf8(d.Name);
        e.TagCaption = QString::fromUtf8(d.Caption ? d.Caption : d.Name);
        // The pointer is what the walk hands to FormatValueText; ValueList carries the same list
        // as text. Both stay at their defaults for a row without a list.
        if (d.List) {
            e.List = d.List;
            e.ValueList = d.List->Text();
        }
        e.ValueDecoder = d.Decoder;
        rows.push_back(std::move(e));
    }
    return rows;
}

// Tells the walk which decoders do their work through appended sub-items and hand their input
// back. The row of such a decoder keeps the plain number list as its text.
bool IsCanonDecoder(ValueDecoderFn d) {
    return d == CanonSettings1Text || d == CanonSettings2Text || d == CanonCustomFunctionsText;
}

// A coded setting: the trimmed field looked up in its list.
QString CodedText(const ValueListDef& list, const QString& field) {
    // Text that is not a whole number gives an empty string, which AppendSettings treats as
    // nothing to show. A field of " 65535" is trimmed, read as 65535 and found in
    // kCanLowNormalHigh as Low.
    bool ok = false;
    const qint64 code = field.trimmed().toLongLong(&ok);
    return ok ? list.WordOf(code) : QString();
}

struct Setting {
    // 0-based position in the comma-separated number list, not a tag number.
    int Index;
    const char* Name;
    const ValueListDef* List;  // null: the field as it stands
};

// Splits the number list once and picks the wanted positions from it. Sub-items appear in the
// order of the settings table, and each carries the tag of the array it came from.
void AppendSettings(TImageInfo& reader, const QString& text, const Setting* settings, size_t n, quint16 tag) {
    const QStringList fields = text.split(u',');
    for (size_t i = 0; i < n; ++i) {
        const Setting& s = settings[i];
        // Arrays differ in length between notes; a setting beyond the end is left out, not
        // reported as empty, and the check keeps the index inside the list.
        if (s.Index >= fields.size()) continue;
        const QString& field = fields[s.Index];
        // Without a list the field is passed on as it stands, surrounding blanks included;
        // trimming below is only for the emptiness test.
        const QString value = s.List ? CodedText(*s.List, field) : field;
        if (value.trimmed().isEmpty()) continue;
        reader.AppendMakerSubItem(QString::fromUtf8(s.Name), value, tag);
    }
}

// Nikon: the note begins "Nikon" (the older layout with its directory at byte 8).
bool StartsWith(const QByteArray& b, const char* prefix) { return b.startsWith(prefix); }

}  // namespace

// Returns a reference to a table that lives until the program ends, so callers may keep pointers
// to its rows. The id must be one of the enumerators, since it is used as an index without a range
// check.
const std::vector<TTagEntry>& MakerTable(MakerTableId id) {
    // Built on the first call and shared afterwards; initialisation of a local static is
    // thread-safe. The order must match MakerTableId exactly, because position is the only link
    // between the two: a new table needs an enumerator at the same place and a larger array size.
    static const std::array<std::vector<TTagEntry>, 10> tables = {
        Build(kNikon1),   Build(kNikon3), Build(kOlympus), Build(kCasio), Build(kCasioQvc),
        Build(kFujifilm), Build(kCanon),  Build(kSeiko),   Build(kSanyo), Build(kMinolta),
    };
    return tables[size_t(id)];
}

// ---------------------------------------------------------------------------------------------

TMakerNotes::TMakerNotes(bool fromTiff, TImageInfo& info) : fromTiff_(fromTiff), info_(info) {}

bool TMakerNotes::LayoutFor(const TImageInfo& info, bool fromTiff, Layout& l) {
    // Only the first five letters count, in upper case, so longer or differently written forms of
    // a make still match. This is why the literals below are cut to five characters, as in OLYMP
    // and FUJIF.
    const QString maker = info.CameraMake.left(5).toUpper();
    const QByteArray& note = info.MakerNoteBytes;
    // Gives the caller's layout defined contents even when the make turns out to be unknown; the
    // false result then says that it must not be used for a walk.
    l = Layout{MakerTableId::Canon, 0, true, 0, false};
    if (maker == u"NIKON") {
        // The comparison goes byte by byte, which orders four-digit versions correctly: 0220 is
        // greater than 0210, while 0210 itself and an empty version are not.
        bool type3 = info.ExifVersionText > QByteArray("0210");
        // In a TIFF file the version may still be empty when the note is met. The model then
        // decides: its second word, or its first if there is no blank, must begin with D. For "AB
        // D7" the blank is at 2, so the character at 3 is tested.
        if (!type3 && info.ExifVersionText.isEmpty() && fromTiff) {
            const QString& model = info.CameraModel;
            const qsizetype blank = model.indexOf(u' ');
            const qsizetype at = blank >= 0 ? blank + 1 : 0;
            // The size test covers an empty model and one that ends in its only blank, where the
            // index would lie past the last character.
            type3 = at < model.size() && model.at(at) == u'D';
        }
        // The newer type has 10 bytes of prefix and an 8-byte TIFF header, which puts the entry
        // count at byte 18 if the directory follows directly; its offsets count from that header
        // at byte 10. The other two cases keep their offsets relative to the TIFF header of the
        // Exif block and differ only in table and in the bytes before the directory.
        if (type3)
            l = Layout{MakerTableId::NikonType3, 18, false, 10, false};
        else if (StartsWith(note, "Nikon"))
            l = Layout{MakerTableId::NikonType1, 8, true, 0, false};
        else
            l = Layout{MakerTableId::NikonType3, 0, true, 0, false};
    } else if (maker == u"OLYMP") {
        // Eight bytes of prefix come before the entry count, while value offsets still count from
        // the TIFF header of the block.
        l = Layout{MakerTableId::Olympus, 8, true, 0, false};
    } else if (maker == u"CASIO") {
        // One make, two incompatible notes: the same tag number means different things in the two
        // tables, so the prefix has to be tested before a table is chosen.
        if (StartsWith(note, "QVC"))
            l = Layout{MakerTableId::CasioQvc, 6, true, 0, false};
        else
            l = Layout{MakerTableId::Casio, 0, true, 0, false};
    } else if (maker == u"FUJIF") {
        // The one layout that forces Intel order. Its offsets count from the first byte of the
        // note, hence an Origin of 0 with TiffRelative off.
        l = Layout{MakerTableId::Fujifilm, 12, false, 0, true};
    } else if (maker == u"CANON") {
        l = Layout{MakerTableId::Canon, 0, true, 0, false};
    } else if (maker == u"SEIKO") {
        l = Layout{MakerTableId::Seiko, 8, true, 0, false};
    } else if (maker == u"SANYO") {
        l = Layout{MakerTableId::Sanyo, 8, true, 0, false};
    } else if (maker == u"MINOL") {
        l = Layout{MakerTableId::Minolta, 0, true, 0, false};
    } else {
        // The caller then adds no maker items.
        return false;
    }
    return true;
}

bool TMakerNotes::ReadMakerNote() {
    Layout layout;
    // False means only that the make is unknown. A note of a known make that breaks off halfway
    // still gives true.
    if (!LayoutFor(info_, fromTiff_, layout)) return false;
    // A MetaError ends the maker walk here and does not reach the directory walk that called it,
    // so the remaining Exif entries are still read. Items appended before the error stay in the
    // list.
    try {
        WalkMakerDirectory(layout);
    } catch (const MetaError& e) {
        info_.AppendStatus(QStringLiteral("Error Detected = ") + QString::fromUtf8(e.what()));
    }
    return true;
}

// Every position in this method is 0-based, unlike the 1-based positions TImageInfo uses for its
// own directories.
void TMakerNotes::WalkMakerDirectory(const Layout& layout) {
    const std::vector<TTagEntry>& table = MakerTable(layout.Table);
    const QByteArray& noteBytes = info_.MakerNoteBytes;
    // Most layouts start from the byte order of the Exif block. It must be settled before the two
    // ByteBlocks are made, since both are given it.
    bool be = layout.IntelOrder ? false : info_.BigEndian;
    // The newer Nikon note carries a TIFF header of its own; its byte order mark rules the note
    // (an edited file may have changed the Exif block's order but not the note's).
    if (layout.Table == MakerTableId::NikonType3 && !layout.TiffRelative && noteBytes.size() >= 12) {
        // Bytes 10 and 11 hold the mark of the embedded header. If they are neither MM nor II, the
        // order chosen above stays.
        if (noteBytes.mid(10, 2) == "MM")
            be = true;
        else if (noteBytes.mid(10, 2) == "II")
            be = false;
    }
    // Two views with the same byte order: the note alone, which directory entries are read from,
    // and the whole block, for values stored outside the note.
    const ByteBlock note(noteBytes, be);
    const ByteBlock block(info_.BlockBytes, be);
    // 0-based index of the note's first byte in the block; offsets stored relative to the TIFF header
    // give block index offset + tiffBase.
    const qint64 noteStart = info_.MakerNotePosition - 1;
    // A JPEG block keeps two length bytes and six Exif bytes ahead of the TIFF header, which puts
    // the header at index 8. The buffer of a TIFF file begins after the eight header bytes, so
    // there the header would be at index -8.
    const qint64 tiffBase = fromTiff_ ? -8 : 8;

    const qint64 count = note.Read16(layout.Directory);
    for (qint64 k = 0; k < count; ++k) {
        // Entries follow the two count bytes and take 12 bytes each: tag 2, type 2, component
        // count 4, value or offset 4. With the directory at 8, entry 3 begins at 8 + 2 + 36 = 46.
        const qint64 e = layout.Directory + 2 + 12 * k;
        const quint16 tag = note.Read16(e);
        const quint16 type = note.Read16(e + 2);
        const qint64 components = note.ReadU32(e + 4);
        // Worked out in 64 bits, because a damaged component count near 4294967295 times the type
        // size would overflow 32 bits.
        const qint64 size = components * TypeSize(type);

        const TTagEntry* row = nullptr;
        for (const TTagEntry& r : table)
            if (r.TagNumber == tag) {
                row = &r;
                break;
            }
        // Tags the table does not know and rows captioned Skip end here, before their value is
        // fetched, so a bad offset in such an entry does no harm.
        if (!row || row->TagCaption.compare(QStringLiteral("SKIP"), Qt::CaseInsensitive) == 0) continue;

        QByteArray raw;
        // Up to four bytes are stored in the entry itself; anything longer leaves an offset in the
        // same place.
        if (size <= 4) {
            raw = note.Slice(e + 8, size);
        } else {
            const qint64 offset = note.ReadU32(e + 8);
            // For a JPEG with the note at index 600, a stored offset of 700 gives 700 + 8 - 600 =
            // 108, a byte of the note. In a layout with Origin 10, an offset of 200 gives note
            // byte 210.
            const qint64 at = layout.TiffRelative ? offset + tiffBase - noteStart : layout.Origin + offset;
            // A value outside the note is taken from where the offset points in the whole block.
            raw = note.Contains(at, size) ? note.Slice(at, size) : block.Slice(noteStart + at, size);
        }

        QString text;
        if (type == TiffAscii) {
            // The text ends at the first zero byte; without one, the whole value is used.
            qint64 n = raw.indexOf('\0');
            if (n < 0) n = raw.size();
            // The added quotes are part of what a decoder receives, and NikonColorModeText relies
            // on the opening one. Rows with a decoder pass -1 in place of the limit of 49 given
            // for plain rows.
            text = u'"' + ExifText(raw.constData(), n, row->ValueDecoder ? -1 : 49) + u'"';
        } else if (type == TiffUndefined) {
            // Undefined data is quoted too but not cut at a zero byte, since zeros can be part of
            // it.
            text = u'"' + BytesText(raw.constData(), raw.size(), row->ValueDecoder ? -1 : 49) + u'"';
        } else {
            text = FormatValueText(raw, type, row->FormatPattern, row->List, be);
        }
        // The decoder runs before the row itself is appended, so the sub-items of a Canon array
        // stand ahead of the array's own item in the list.
        QString final = row->ValueDecoder ? row->ValueDecoder(info_, text) : PrintableText(text);

        // Starts from a copy of the row to take over name, caption and list; the shared table
        // itself must stay unchanged for the next note.
        TTagEntry item = *row;
        item.ItemKind = 1;
        item.ValueText = IsCanonDecoder(row->ValueDecoder) ? text : final;
        // The length has to be taken before the bytes are moved out of raw on the next line.
        item.ValueLength = qint32(raw.size());
        item.RawValue = std::move(raw);
        item.ValueType = type;
        info_.AppendItem(std::move(item));
    }
}

// ---------------------------------------------------------------------------------------------
// Decoders

QString NikonColorModeText(TImageInfo&, const QString& text) {
    // Position 0 is the quote put there by the walk, so the word starts at 1: a text of "MODE3a"
    // in quotes yields MODE3.
    const QString five = text.mid(1, 5);
    if (five == u"MODE1") return QStringLiteral("Mode1 (sRGB)");
    if (five == u"MODE2") return QStringLiteral("Mode 2 (Adobe RGB)");
    if (five == u"MODE3") return QStringLiteral("Mode 3 (sRGB): higher saturation");
    // An unknown mode is shown by these characters instead of being dropped.
    return five;
}

QString NikonLensText(TImageInfo&, const QString& text) {
    // Expects the shortest and longest focal length, then the two apertures, as four fractions.
    // Values of 24, 85, 2.8 and 4.5 give "24.0-85.0(mm)  F2.8-F4.5".
    const QStringList parts = text.split(QStringLiteral(", "));
    double v[4] = {0, 0, 0, 0};
    // Fractions that are missing leave their value at 0, and any beyond the fourth are ignored.
    for (int i = 0; i < 4 && i < parts.size(); ++i) v[i] = FractionValue(parts[i]);
    return format(QStringLiteral("%0.1f-%0.1f(mm)  F%0.1f-F%0.1f"), {v[0], v[1], v[2], v[3]});
}

// Runs for its effect on the item list: each setting found becomes a sub-item, and the text comes
// back unchanged for the row itself.
QString CanonSettings1Text(TImageInfo& reader, const QString& text) {
    // Positions that are not listed are passed over silently. A null list shows the number as
    // stored, as for the focal lengths.
    static const Setting settings[] = {
        {1, "Macro mode", &kCanMacro},
        {2, "Self Timer", nullptr},
        {3, "Compression Rate", &kCanCompression},
        {4, "Flash Mode", &kCanFlashMode},
        {5, "Drive Mode", &kCanDrive},
        {7, "Focus Mode", &kCanFocusMode},
        {10, "Image Size", &kCanImageSize},
        {11, "Easy Shoot", &kCanEasyShoot},
        {13, "Contrast", &kCanLowNormalHigh},
        {14, "Saturation", &kCanLowNormalHigh},
        {15, "Sharpness", &kCanLowNormalHigh},
        {16, "CCD ISO", &kCanCcdIso},
        {17, "Metering Mode", &kCanLowNormalHigh},
        {19, "AF Point", &kCanLowNormalHigh},
        {20, "Exposure Mode", &kCanLowNormalHigh},
        {23, "Long focal", nullptr},
        {24, "Short focal", nullptr},
        {25, "Focal Units", nullptr},
        {28, "Flash Details", nullptr},
        {32, "Focus Mode", &kCanLowNormalHigh},
    };
    AppendSettings(reader, text, settings, std::size(settings), 0x0001);
    return text;
}

// Works like CanonSettings1Text on the second array, with its own positions and with tag 0x0004 on
// the sub-items.
QString CanonSettings2Text(TImageInfo& reader, const QString& text) {
    static const Setting settings[] = {
        {7, "White balance", &kCanWhiteBalance}, {8, "Sequence Number", nullptr},
        {10, "OpticalZoom Step", nullptr},       {13, "AF point", nullptr},
        {15, "Flash bias", &kCanFlashBias},      {18, "Distance", nullptr},
    };
    AppendSettings(reader, text, settings, std::size(settings), 0x0004);
    return text;
}

// Unlike the two settings arrays, where position gives the meaning, each number here names its own
// function, so the order of the numbers does not matter.
QString CanonCustomFunctionsText(TImageInfo& reader, const QString& text) {
    // Indexed by function number, in step with names below. Functions count from 1, so slot 0 is a
    // null filler that must never be used.
    static const ValueListDef* const lists[16] = {nullptr, &kCf1, &kCf2,  &kCf3,  &kCf4,  &kCf5,  &kCf6,  &kCf7,
                                                  &kCf8,   &kCf9, &kCf10, &kCf11, &kCf12, &kCf13, &kCf14, &kCf15};
    static const char* const names[16] = {
        nullptr,          "Noise Reduction", "Shutter AE Lock Button", "Mirror Lockup",
        "Exposure Level", "AF Assist",       "AV Shutter Speed",       "AEB Sequence",
        "Shutter Sync",   "Lens AF Button",  "Fill Flash Reduction",   "Menu Return",
        "Set Button",     "Sensor Cleaning", "Superimposed Display",   "Shutter Release w/o CF Card"};
    const QStringList fields = text.split(u',');
    // With a single field, which is also what splitting an empty text gives, the loop does not run
    // and nothing is thrown.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {  // the last value is not examined
        bool ok = false;
        const qint64 v = fields[i].trimmed().toLongLong(&ok);
        // One unreadable number ends the whole maker walk, because the error is caught only in
        // ReadMakerNote. Sub-items appended so far remain, but the row for this array is not
        // added.
        if (!ok) throw MetaError("Not a number list");
        // The function number is in the high byte and its setting in the low byte: 1025 is 4 * 256
        // + 1, function 4 with setting 1, shown as Exposure Level "1/3 stop".
        const qint64 function = v / 256, setting = v % 256;
        // Keeps the index inside both arrays and off their null slot. Numbers below 256, such as
        // 32, give function 0 and are skipped here.
        if (function < 1 || function > 15) continue;
        const QString word = lists[function]->WordOf(setting);
        if (!word.isEmpty()) reader.AppendMakerSubItem(QString::fromUtf8(names[function]), word, 0x000F);
    }
    return text;
}

}  // namespace lx
