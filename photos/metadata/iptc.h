#pragma once
// The IPTC reader: turns the IPTC datasets of a JPEG file's Photoshop segment (APP13) into items
// with a caption and a value text; repeated keywords and supplemental categories are merged into
// one comma list each. The captions of the known datasets can be replaced from "transIn.Txt".

#include "photos/metadata/tagentry.h"

#include <vector>

namespace lx {

class TPhotoMeta;

// The 49 known datasets (record, dataset, name, caption, maximum length); program-wide, captions
// replaceable by LoadItemCaptions. A copy with the captions as they are now: the captions may be
// read again while files are read on other threads.
std::vector<TTagEntry> IptcTagTable();
// Index of the table row with that name (any letter case), or -1.
int TableIndexOfName(const QString& name);

// Merges a comma list into another: each new item, trimmed, is added unless the list already holds
// it (compared without regard to case). Items are separated by commas only; empty items are dropped.
QString MergeCommaLists(const QString& oldList, const QString& newList);

class TIptcReader {
public:
    explicit TIptcReader(TPhotoMeta* owner) : owner_(owner) {}

    // Parses the owner's IPTC segment.
    void ReadFromImage();
    // Parses the datasets of one APP13 segment's data (starting with its two length bytes). Texts
    // are read as Windows-1250; when the envelope's coded character set (1:90) names UTF-8
    // (ESC % G), as UTF-8, a value that is no valid UTF-8 still as Windows-1250.
    void ParseIptcBlock(const QByteArray& segmentData);

    int ItemCount() const { return int(items_.size()); }
    TTagEntry ItemAt(int i) const { return items_.at(size_t(i)); }
    bool HasItems() const { return !items_.empty(); }
    int SetItemCaption(const QString& name, const QString& caption);
    void ClearItems() { items_.clear(); }
    int AppendItem(const TTagEntry& item);

    int IndexOfName(const QString& name) const;
    void RemoveItem(const QString& name);
    int SetValue(const QString& name, const QString& value);
    int AddListValue(const QString& name, const QString& value);
    int SetOrAddValue(const QString& name, const QString& value);
    QString ValueOf(const QString& name, const QString& defaultValue) const;
    // Lets the owner read the file, then parses the IPTC segment it found; true when items came out.
    bool ReadFromFile(const QString& fileName);

    // Reads the item-name file (name=caption lines, Windows-1250): a line whose name equals a
    // dataset's name (any letter case) gives that dataset its caption until the next load. Every
    // load starts from the built-in captions, so a line no longer in the file no longer counts; a
    // missing file leaves them built-in. A file that exists but cannot be read leaves them built-in
    // too and gives the message naming it (Hungarian); otherwise the answer is empty. The file is
    // read before any caption changes, and the captions change at once: IptcTagTable on another
    // thread meanwhile gives those of the earlier load or those of this one, never a mix.
    static QString LoadItemCaptions(const QString& fileName);
    // The same for "transIn.Txt" in the data directory (the name's letter case does not matter).
    static QString LoadItemCaptionsFromDataDir(const QString& dataDir);
    // Puts back the built-in captions.
    static void RestoreDefaultCaptions();

private:
    TTagEntry ReadDataset(const unsigned char* data, qint64 end, qint64& pos) const;

    TPhotoMeta* owner_;
    std::vector<TTagEntry> items_;
    bool utf8_ = false;  // the block being parsed names UTF-8 (record 1:90)
};

}  // namespace lx
