/*
 * Checks how IPTC data is read, merged and captioned, mostly on JPEGs put together in memory.
 * Datasets are wrapped into a resource, the resource into an APP13 segment and that into a JPEG,
 * which a TPhotoMeta reads; its IPTC reader then parses the datasets into items, compared as
 * "caption: value" lines. Other tests work on a reader's items directly or load captions from a
 * file in a temporary folder. The captions are shared by the whole process, so the fixture puts
 * the built-in ones back after each test. The last test reloads them while a second thread takes
 * copies of the table.
 */
#include "photos/metadata/iptc.h"
#include "photos/metadata/photometa.h"

#include "common/cp1250.h"
#include "photos/metadata/tests/exifbuilder.h"
#include "photos/metadata/tests/testprint.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace lx;

namespace {

// One IPTC dataset: the marker 0x1C, record, number, a two-byte length with the high byte first,
// then the value. dataset(2, 90, "Eger") gives 1C 02 5A 00 04 and the four letters. The length
// field holds at most 65535, so longer values do not fit this form.
QByteArray dataset(int record, int number, const QByteArray& value) {
    QByteArray d;
    d.append(char(0x1C));
    d.append(char(record));
    d.append(char(number));
    d.append(char((value.size() >> 8) & 0xFF));
    d.append(char(value.size() & 0xFF));
    return d + value;
}

// One image resource block: signature, two-byte id, name, four-byte size and data. The numbers are
// written high byte first, whatever the byte order of an Exif block in the same file.
QByteArray resource(int id, const QByteArray& data) {
    QByteArray r("8BIM", 4);
    r.append(char(id >> 8));
    r.append(char(id & 0xFF));
    r.append(QByteArray("\0\0", 2));  // empty name, padded
    const int n = int(data.size());
    // char() keeps the low eight bits of each shifted value, which splits the size into four
    // bytes. It is the size of the data alone, without the padding below.
    r.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    r += data;
    // Data of odd length gets one more byte so that the next resource starts at an even distance.
    // A reader has to skip it, though the size does not count it.
    if (n % 2) r.append('\0');
    return r;
}

// The explicit 14 keeps the zero byte that ends the signature: 13 characters and the terminator.
// Without the length, QByteArray would stop before it and the resources would start one byte
// early.
QByteArray app13(const QByteArray& resources) {
    return test::segment(0xED, QByteArray("Photoshop 3.0\0", 14) + resources);
}

// caption ": " value lines, as the recording window lists them
QStringList lines(TIptcReader& r) {
    QStringList out;
    for (int i = 0; i < r.ItemCount(); ++i) out << r.ItemAt(i).TagCaption + ": " + r.ItemAt(i).ValueText;
    return out;
}

// Keeps two outcomes apart: "(none)" means that the read failed or gave no IPTC reader, an empty
// list that there was a reader but no items. The caller passes the meta object in, so the reader
// can still be examined afterwards.
QStringList readIptc(TPhotoMeta& meta, const QByteArray& jpg) {
    if (!meta.ReadImageMetadataFromBytes(jpg, "i.jpg") || !meta.IptcInfo()) return {"(none)"};
    meta.IptcInfo()->ReadFromImage();
    return lines(*meta.IptcInfo());
}

class Iptc : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test early, so captions loaded by one test
    // cannot reach the next.
    void TearDown() override { TIptcReader::RestoreDefaultCaptions(); }
};

}  // namespace

TEST(IptcLists, MergeCommaLists) {
    struct Case {
        const char* oldList;
        const char* newList;
        const char* merged;
    };
    // Parts are trimmed, empty ones dropped, and a part already in the list is left out whatever
    // its case; the older spelling and order stay. "a" with ",, b ,," therefore gives "a,b". The
    // result is joined by a comma without a blank, and quotes are ordinary characters.
    const Case cases[] = {
        {"", "Budapest", "Budapest"},
        {"Budapest", "bridge, river", "Budapest,bridge,river"},
        {"Budapest,bridge,river", "budapest", "Budapest,bridge,river"},
        {"flower", " red car ", "flower,red car"},
        {"flower,red car", "Flower", "flower,red car"},
        {"a", ",, b ,,", "a,b"},
        {"", "\"quoted\"", "\"quoted\""},
        {"x", "", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeCommaLists(QString::fromUtf8(c.oldList), QString::fromUtf8(c.newList)),
                  QString::fromUtf8(c.merged))
            << c.oldList << " + " << c.newList;
}

TEST_F(Iptc, DatasetsBecomeItemsWithMergedLists) {
    // The four keyword datasets end up as one item at the place of the first. "Budapest" is joined
    // by "bridge" and "river", "budapest" is dropped as a repeat, and "red car" is added last.
    // Number 230 has no name of its own and becomes Custom_230.
    QByteArray iim;
    iim += dataset(1, 90, QByteArray("\x1B%G", 3));  // envelope record: skipped by the first scan
    iim += dataset(2, 0, QByteArray("\0\4", 2));     // record version: dropped
    iim += dataset(2, 5, "Bridge at night");
    iim += dataset(2, 25, "Budapest");
    iim += dataset(3, 10, "xx");  // another record: dropped
    iim += dataset(2, 25, "bridge, river");
    iim += dataset(2, 25, "budapest");
    iim += dataset(2, 25, "red car");
    iim += dataset(2, 20, "Travel");
    iim += dataset(2, 20, "travel,City");
    iim += dataset(2, 90, "Szeged");
    iim += dataset(2, 230, "a note");
    iim += dataset(2, 200, "custom");
    iim += dataset(8, 10, "ab");
    TPhotoMeta meta;
    const QStringList got = readIptc(meta, test::jpeg({app13(resource(0x0404, iim))}));
    EXPECT_EQ(got, QStringList({"Object name: Bridge at night", "Keywords: Budapest,bridge,river,red car",
                                "Supplemental category: Travel,City", "City: Szeged", "Custom_230: a note",
                                "Custom_200: custom", "Subfile: ab"}));
    TIptcReader& r = *meta.IptcInfo();
    // ValueLength is not the length of the text that was read: "a note" has six characters and 64
    // is expected, and "Szeged" in City goes with 32.
    EXPECT_EQ(r.ItemAt(4).ValueLength, 64);
    EXPECT_EQ(r.ItemAt(4).TagNumber, 230);
    EXPECT_EQ(r.ItemAt(4).RecordNumber, 2);
    EXPECT_EQ(r.ItemAt(0).ValueLength, 64);
    EXPECT_EQ(r.ItemAt(3).ValueLength, 32);
    // The answer is the index of the item, found without regard to case, or -1 if no item has that
    // name. An empty caption still answers with the index but leaves the old caption in place, as
    // the last check shows for City.
    EXPECT_EQ(r.SetItemCaption("custom_230", "Image Notes"), 4);
    EXPECT_EQ(r.SetItemCaption("Custom_231", "History"), -1);
    EXPECT_EQ(r.SetItemCaption("City", ""), 3);
    EXPECT_EQ(r.ItemAt(4).TagCaption, "Image Notes");
    EXPECT_EQ(r.ItemAt(3).TagCaption, "City");
}

// Texts are Windows-1250 unless the envelope's coded character set (1:90) names UTF-8 (ESC % G);
// then UTF-8 bytes read as UTF-8, and bytes that are no UTF-8 still read as Windows-1250.
TEST_F(Iptc, TextsAreUtf8WhenTheEnvelopeSaysSo) {
    const QByteArray utf8Mark = dataset(1, 90, QByteArray("\x1B%G", 3));
    const QByteArray copyright = QStringLiteral("© Kovács Péter, Győr").toUtf8();
    struct Case {
        const char* what;
        QByteArray iim;
        QStringList want;
    };
    // The fallback case works because the Windows-1250 byte for é is E9, which in UTF-8 opens a
    // three-byte sequence, and the "c" after it cannot continue one. The second case shows that
    // the mark need not be the first dataset of the envelope.
    const Case cases[] = {
        {"UTF-8 named",
         utf8Mark + dataset(2, 116, copyright) + dataset(2, 25, QStringLiteral("tűz").toUtf8()),
         {QStringLiteral("Copyright Notice: © Kovács Péter, Győr"), QStringLiteral("Keywords: tűz")}},
        {"UTF-8 named after another envelope dataset",
         dataset(1, 0, QByteArray("\0\4", 2)) + utf8Mark + dataset(2, 116, copyright),
         {QStringLiteral("Copyright Notice: © Kovács Péter, Győr")}},
        {"UTF-8 named, bytes that are no UTF-8",
         utf8Mark + dataset(2, 90, toCp1250Bytes("Pécs")),
         {QStringLiteral("City: Pécs")}},
        {"no envelope", dataset(2, 90, toCp1250Bytes("Pécs")), {QStringLiteral("City: Pécs")}},
        {"another character set named",
         dataset(1, 90, QByteArray("\x1B-A", 3)) + dataset(2, 90, toCp1250Bytes("Győr")),
         {QStringLiteral("City: Győr")}},
    };
    TPhotoMeta meta;
    for (const Case& c : cases)
        EXPECT_EQ(readIptc(meta, test::jpeg({app13(resource(0x0404, c.iim))})), c.want) << c.what;
}

TEST_F(Iptc, ParseStaysInsideTheIptcResource) {
    const QByteArray iim = dataset(2, 5, "Title") + dataset(2, 25, "one");
    // a later resource whose bytes look like datasets
    const QByteArray other =
        resource(0x0425, QByteArray("\0\0", 2) + dataset(2, 90, "Nowhere") + dataset(2, 25, "two"));
    // 0x1C is the dataset marker itself, so these 16 bytes would mislead a scan that starts at the
    // beginning of the segment and does not go by the resources.
    const QByteArray before = resource(0x03ED, QByteArray(16, '\x1C'));  // resolution info, odd bytes
    TPhotoMeta meta;
    EXPECT_EQ(readIptc(meta, test::jpeg({app13(before + resource(0x0404, iim) + other)})),
              QStringList({"Object name: Title", "Keywords: one"}));
    // a length running past the resource is cut at its end
    const QByteArray cut("\x1C\x02\x05\x01\x00"
                         "abc",
                         8);
    // The data is 9 + 8 = 17 bytes, so a padding byte follows it. The expected "abc" shows that
    // the cut falls at the stated size and not after the padding.
    QByteArray res = resource(0x0404, dataset(2, 90, toCp1250Bytes("Pécs")) + cut) + other;
    EXPECT_EQ(readIptc(meta, test::jpeg({app13(res)})), QStringList({"City: Pécs", "Object name: abc"}));
    // the signature without an IPTC resource: nothing
    EXPECT_EQ(readIptc(meta, test::jpeg({app13(other)})), QStringList());
    // no signature: scanned from the 13th byte on
    EXPECT_EQ(readIptc(meta, test::jpeg({test::segment(0xED, QByteArray(10, 'x') + dataset(2, 90, "Eger"))})),
              QStringList({"City: Eger"}));
    // With just four filler bytes the dataset's marker lies before the point where the scan
    // begins, and no other marker follows. The reader exists but stays empty.
    EXPECT_EQ(readIptc(meta, test::jpeg({test::segment(0xED, QByteArray(4, 'x') + dataset(2, 90, "Eger"))})),
              QStringList());
    // truncated resource headers
    for (int n = 0; n < 30; ++n)
        EXPECT_NO_THROW(readIptc(meta, test::jpeg({app13(resource(0x0404, iim).left(n))}))) << n;
}

TEST_F(Iptc, OnlyTheFirstPhotoshopSegmentCounts) {
    const QByteArray a = app13(resource(0x0404, dataset(2, 90, "First")));
    const QByteArray b = app13(resource(0x0404, dataset(2, 90, "Second")));
    TPhotoMeta meta;
    EXPECT_EQ(readIptc(meta, test::jpeg({a, b})), QStringList({"City: First"}));
    // without an APP13 segment there is no IPTC reader
    EXPECT_EQ(readIptc(meta, test::jpeg({test::segment(0xFE, "c")})), QStringList({"(none)"}));
    EXPECT_FALSE(meta.HasExifBlock());
}

TEST_F(Iptc, ItemOperations) {
    TPhotoMeta meta;
    // The reader gets a pointer to meta, so meta is declared first and destroyed last. Nothing has
    // been read here; all items come from the calls below.
    TIptcReader r(&meta);
    // A known name without an item adds one and answers with its index. The name is matched
    // without regard to case and stored in the table's spelling.
    EXPECT_EQ(r.SetValue("city", "Vác"), 0);
    EXPECT_EQ(r.ItemAt(0).TagName, "City");
    // An empty value does not erase: the index comes back, but the old text is still there in the
    // next check.
    EXPECT_EQ(r.SetValue("City", ""), 0);
    EXPECT_EQ(r.ValueOf("CITY", "-"), "Vác");
    EXPECT_EQ(r.SetValue("NoSuchName", "x"), -1);
    EXPECT_EQ(r.SetOrAddValue("NoSuchName", "x"), -1);
    // Keywords is a list, so a second value is merged into the first: "a, b" and "B,c" give
    // "a,b,c". ObjectName below is a single value and is replaced.
    EXPECT_EQ(r.SetOrAddValue("keywords", "a, b"), 1);
    EXPECT_EQ(r.SetOrAddValue("Keywords", "B,c"), 1);
    EXPECT_EQ(r.ValueOf("Keywords", ""), "a,b,c");
    EXPECT_EQ(r.SetOrAddValue("ObjectName", "T1"), 2);
    EXPECT_EQ(r.SetOrAddValue("ObjectName", "T2"), 2);
    EXPECT_EQ(r.ValueOf("ObjectName", ""), "T2");
    EXPECT_EQ(r.SetValue("SKIP", "v"), 2);  // the record-version row has tag 0: not added
    EXPECT_EQ(r.ItemCount(), 3);
    // The second removal finds no such item and has no effect, so the count goes from 3 to 2. The
    // later items move up, which takes Keywords from index 1 to 0; an index kept from before a
    // removal is no longer valid.
    r.RemoveItem("city");
    r.RemoveItem("city");
    EXPECT_EQ(r.ItemCount(), 2);
    EXPECT_EQ(r.IndexOfName("Keywords"), 0);
    EXPECT_EQ(r.ValueOf("City", "-"), "-");
    r.ClearItems();
    EXPECT_FALSE(r.HasItems());
}

TEST_F(Iptc, ReadFromFileWorksOnTheOwnersOwnReader) {
    test::TempDir dir;
    QFile f(dir.file("k.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::jpeg({app13(resource(0x0404, dataset(2, 25, "k1")))}));
    // Closing writes out QFile's buffer; until then the reader could find an incomplete file under
    // the same path.
    f.close();
    TPhotoMeta meta;
    ASSERT_TRUE(meta.ReadImageMetadata(dir.file("k.jpg")));
    TIptcReader* own = meta.IptcInfo();
    ASSERT_NE(own, nullptr);
    // The pointer is used again after this call, so reading a file through the reader that meta
    // owns must not replace that reader.
    EXPECT_TRUE(own->ReadFromFile(dir.file("k.jpg")));
    EXPECT_EQ(own->ValueOf("Keywords", ""), "k1");
    TIptcReader other(&meta);
    EXPECT_TRUE(other.ReadFromFile(dir.file("k.jpg")));
    EXPECT_FALSE(other.ReadFromFile(dir.file("missing.jpg")));
}

TEST_F(Iptc, ItemNamesFromTheDataDirectory) {
    test::TempDir dir;
    QFile f(dir.file("TRANSIN.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines cover the rules of the format: names match in any case, the first line for a name
    // wins, an empty caption is ignored, and the text is split at the first "=", so a later one
    // belongs to the caption. A blank before the "=" makes the name a different one. The last line
    // ends without a carriage return.
    f.write(toCp1250Bytes("no equals sign here\r\n"
                          "CITY=Település\r\n"
                          "City=Second line does not count\r\n"
                          "ByLine=\r\n"
                          "Keywords=Kulcsszavak=ez is\r\n"
                          "objectname =not the name\n"));
    f.close();
    EXPECT_EQ(TIptcReader::LoadItemCaptionsFromDataDir(dir.path()), "");

    QByteArray iim = dataset(2, 90, "Tihany") + dataset(2, 80, toCp1250Bytes("Kovács"))
                     + dataset(2, 25, toCp1250Bytes("tó")) + dataset(2, 5, "T");
    TPhotoMeta meta;
    EXPECT_EQ(readIptc(meta, test::jpeg({app13(resource(0x0404, iim))})),
              QStringList({"Település: Tihany", "ByLine: Kovács", "Kulcsszavak=ez is: tó", "Object name: T"}));
    TIptcReader::RestoreDefaultCaptions();
    EXPECT_EQ(IptcTagTable()[size_t(TableIndexOfName("City"))].TagCaption, "City");
}

// Every load starts from the built-in captions: a line taken out of the file, the file removed or a
// file that cannot be read (named in the answer) leaves no caption of an earlier load behind.
TEST_F(Iptc, EachLoadOfItemNamesStartsFromTheBuiltInCaptions) {
    test::TempDir dir;
    // Looks the row up anew on each call and returns a copy of the caption, so a later load does
    // not change a value already taken.
    const auto caption = [](const char* name) { return IptcTagTable()[size_t(TableIndexOfName(name))].TagCaption; };
    const QString names = dir.file("transIn.Txt");
    const auto write = [&](const char* text) {
        // Truncate removes the rest of a longer earlier text. The file is closed when f goes out
        // of scope, so the content is on disk before the next load. A failed ASSERT leaves the
        // lambda, not the test.
        QFile f(names);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(toCp1250Bytes(text));
    };
    write("City=Település\r\nByLine=Szerző\r\n");
    EXPECT_EQ(TIptcReader::LoadItemCaptionsFromDataDir(dir.path()), "");
    EXPECT_EQ(caption("City"), "Település");
    EXPECT_EQ(caption("ByLine"), "Szerző");

    write("ByLine=Fotós\r\n");
    EXPECT_EQ(TIptcReader::LoadItemCaptionsFromDataDir(dir.path()), "");
    EXPECT_EQ(caption("City"), "City");
    EXPECT_EQ(caption("ByLine"), "Fotós");

    // A missing file is no error: the answer is empty, as after a successful load, and the
    // built-in captions are back.
    ASSERT_TRUE(QFile::remove(names));
    EXPECT_EQ(TIptcReader::LoadItemCaptionsFromDataDir(dir.path()), "");
    EXPECT_EQ(caption("ByLine"), "ByLine");

    write("ByLine=Fotós\r\n");
    EXPECT_EQ(TIptcReader::LoadItemCaptions(names), "");
    // A folder in the file's place cannot be read, not even by root.
    ASSERT_TRUE(QFile::remove(names));
    ASSERT_TRUE(QDir(dir.path()).mkdir("TRANSIN.TXT"));
    EXPECT_EQ(TIptcReader::LoadItemCaptionsFromDataDir(dir.path()),
              "Az IPTC elemnevek állománya nem olvasható: " + dir.file("TRANSIN.TXT") + " !!!");
    EXPECT_EQ(caption("ByLine"), "ByLine");
}

// A re-read of the item names while files are read on other threads: a reader sees the captions
// either all as one load left them or all as the next leaves them, never the built-in ones between.
TEST_F(Iptc, AReaderDuringAReloadOfItemNamesNeverSeesTheBuiltInCaptions) {
    test::TempDir dir;
    const QString names = dir.file("transIn.Txt");
    {
        QFile f(names);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toCp1250Bytes("City=Település\r\nByLine=Szerző\r\nKeywords=Kulcsszavak\r\n"));
    }
    // Has to succeed before the thread starts; otherwise the first copies would rightly show
    // built-in captions and be counted as mixed.
    ASSERT_EQ(TIptcReader::LoadItemCaptions(names), "");
    const size_t city = size_t(TableIndexOfName("City")), byLine = size_t(TableIndexOfName("ByLine")),
                 keywords = size_t(TableIndexOfName("Keywords"));

    std::atomic<bool> loading{true};
    std::atomic<int> snapshots{0}, mixed{0};
    std::thread reader([&] {
        // At least a few snapshots even when the loads end first.
        while (loading.load() || snapshots.load() < 100) {
            // One copy of the whole table, so the three captions compared below belong to the same
            // moment. All loads read the same file, which means that a differing caption can only
            // come from the middle of a reload.
            const std::vector<TTagEntry> rows = IptcTagTable();
            if (rows[city].TagCaption != u"Település" || rows[byLine].TagCaption != u"Szerző"
                || rows[keywords].TagCaption != u"Kulcsszavak")
                ++mixed;
            ++snapshots;
        }
    });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
    // joined, and that ends the process.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(TIptcReader::LoadItemCaptions(names), "");
    // The flag has to be cleared before the join, because the reader's loop runs as long as it is
    // set.
    loading = false;
    reader.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << snapshots.load() << " snapshots";
}
