#pragma once
// The maker-note decoder: the camera make chooses one of the maker tables and the maker's private
// directory is walked into maker items (kind 1) of the same item list.

#include "photos/metadata/photometa.h"

#include <vector>

namespace lx {

// The maker tables, rows in table order (name and caption preset).
enum class MakerTableId { NikonType1, NikonType3, Olympus, Casio, CasioQvc, Fujifilm, Canon, Seiko, Sanyo, Minolta };
const std::vector<TTagEntry>& MakerTable(MakerTableId id);

class TMakerNotes {
public:
    TMakerNotes(bool fromTiff, TImageInfo& info);
    // Decodes the note of info (MakerNoteBytes at MakerNotePosition); true when the make was known.
    bool ReadMakerNote();

    // How a maker directory is laid out inside the note.
    struct Layout {
        MakerTableId Table;
        qint64 Directory;   // 0-based byte of the note that holds the entry count
        bool TiffRelative;  // value offsets count from the Exif block's TIFF header
        qint64 Origin;      // otherwise: 0-based note byte the offsets count from
        bool IntelOrder;    // walked in Intel order whatever the block's order
    };
    // The layout the note of a make would be walked with; false for an unknown make.
    static bool LayoutFor(const TImageInfo& info, bool fromTiff, Layout& layout);

private:
    void WalkMakerDirectory(const Layout& layout);

    bool fromTiff_;
    TImageInfo& info_;
};

// Maker value decoders.
QString NikonColorModeText(TImageInfo&, const QString& text);
QString NikonLensText(TImageInfo&, const QString& text);
QString CanonSettings1Text(TImageInfo& reader, const QString& text);
QString CanonSettings2Text(TImageInfo& reader, const QString& text);
QString CanonCustomFunctionsText(TImageInfo& reader, const QString& text);

}  // namespace lx
