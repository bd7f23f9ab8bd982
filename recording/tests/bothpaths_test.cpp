// The single recording window and the group run store the same photo alike: every sample photo,
// and files made to hold what cameras get wrong (values written twice, texts with bytes that
// Windows-1250 lacks), is recorded once through each path into an album of its own, and the two
// albums' photo and detail records are compared field by field. Afterwards every table of the data
// directory must read in strict Windows-1250.

#include "recording/form53.h"
#include "recording/form54.h"
#include "recording/grouprecording.h"

#include "common/cp1250.h"
#include "data/schema.h"
#include "forms/photopages.h"
#include "photos/metadata/iptc.h"
#include "photos/metadata/tagentry.h"
#include "photos/metadata/tests/exifbuilder.h"
#include "platform/dataset/maskedit.h"
#include "tests/support/catalogfixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

using lx::test::S;

// Texts with the five bytes that Windows-1250 leaves undefined, and an "Á" in UTF-8 bytes.
const QByteArray kOddBytes("A\x81"
                           "B\x83"
                           "C\x88"
                           "D\x90"
                           "E\x98"
                           "F\xC3\x81");

class BothPathsTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        makeAlbum("0042", S("Egyenként"));
        makeAlbum("0043", S("Csoportban"));
    }

    // A copy of a sample photo whose EXIF and IPTC texts hold kOddBytes as they are.
    QString oddBytesPhoto() {
        const QString path = files_.file("furcsa.jpg");
        const QString value = files_.file("value.bin");
        QFile::copy(lx::test::photo("Canon_DIGITAL_IXUS_400.jpg"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile f(value);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOddBytes);
        f.close();
        QStringList args{"-q", "-overwrite_original", "-charset", "Latin", "-charset", "iptc=Latin"};
        for (const char* tag : {"Model", "Software", "Artist", "ImageDescription", "IPTC:ObjectName", "IPTC:Keywords",
                                "IPTC:City", "IPTC:Caption-Abstract"})
            args << QStringLiteral("-%1<=%2").arg(QLatin1String(tag), value);
        EXPECT_EQ(QProcess::execute("exiftool", args + QStringList{path}), 0);
        return path;
    }

    // A picture without camera data given an EXIF block with the size and shooting-mode items
    // `exif`, saved as `name`.
    QString photoWithExif(const QString& name, const lx::test::Ifd& exif) {
        lx::test::TiffBuilder b(false);
        const lx::test::Ifd ifd0{{
            {0x010F, lx::TiffAscii, 7, lx::test::ascii("Kettes")},
            {0x0110, lx::TiffAscii, 9, lx::test::ascii("Ketto X1")},
            {0x8769, lx::TiffLong, 1, {}, &exif},
        }};
        QFile in(lx::test::photo("no_exif.jpg"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        bytes.insert(2, lx::test::exifSegment(b.build(ifd0)));
        const QString path = files_.file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // A file dialog's answer: `path` chosen.
    static lx::test::ScriptedModals::Action choose(const QString& path) {
        return [path](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(path);
            return int(QDialog::Accepted);
        };
    }

    // Every value of the fields of an album table, field by field, in record order.
    QMap<QString, QStringList> columns(const QString& albumId, const QString& component) {
        QMap<QString, QStringList> out;
        const lx::data::TableSchema* schema = lx::data::findTable(component);
        for (const lx::dbase::FieldDef& f : schema->fields)
            out.insert(f.name, fileValues(albumId + QLatin1Char('_') + schema->suffix(), f.name));
        return out;
    }

    lx::test::TempDir files_;
};

TEST_F(BothPathsTest, EveryPhotoIsStoredAlikeByTheSingleWindowAndTheGroupRun) {
    QStringList files;
    for (const QString& name : QDir(lx::test::fixturesDir() + "/photos").entryList({"*.jpg", "*.tiff"}, QDir::Files))
        files << lx::test::photo(name);
    // Sizes and a mode written with two values each ("100, 0"), as some cameras do; a damaged
    // width that no entry or field holds.
    const lx::test::Bytes le(false);
    files << photoWithExif("ketto.jpg", {{{0x8822, lx::TiffShort, 2, le.u16({2, 0})},
                                          {0xA002, lx::TiffShort, 2, le.u16({100, 0})},
                                          {0xA003, lx::TiffLong, 2, le.u32({78, 0})}}})
          << photoWithExif("nagy.jpg",
                           {{{0xA002, lx::TiffLong, 1, le.u32({1234567})}, {0xA003, lx::TiffShort, 1, le.u16({480})}}})
          << oddBytesPhoto();
    // JPEG and TIFF files by their other extensions, in any letter case.
    const QList<QPair<const char*, const char*>> renamed{
        {"DSCN0010.jpg", "harom.jpeg"}, {"landscape_6.jpg", "negy.JPE"}, {"BSG1.tiff", "ot.TIFF"}};
    for (const auto& [fixture, name] : renamed) {
        files << files_.file(name);
        QFile::copy(lx::test::photo(fixture), files.last());
    }

    // Every question is answered Yes, so the first path adds the cameras and programs that the
    // second then finds.
    QStringList shown;
    struct Answers {
        lx::MessageService::Handler old;
        ~Answers() { lx::MessageService::setHandler(old); }
    } answers{lx::MessageService::setHandler([&](const lx::MsgRecord& m) {
        shown << m.text;
        return lx::MsgAnswer::Yes;
    })};
    {
        ASSERT_TRUE(data().SwitchAlbum("0042", S("Egyenként")));
        TForm53 form(data());
        form.show();
        for (const QString& path : files) {
            lx::test::ScriptedModals modals;
            modals.then([path](QDialog* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                if (!fd) return int(QDialog::Rejected);
                fd->selectFile(path);
                return int(QDialog::Accepted);
            });
            form.SpeedButton1->click();
            form.BitBtn2->click();
        }
        form.close();
    }
    const QStringList singleShown = shown;
    shown.clear();
    {
        ASSERT_TRUE(data().SwitchAlbum("0043", S("Csoportban")));
        lx::recording::PhotoRecorder recorder(data(), 11);
        lx::recording::GroupRecording run(recorder);
        run.run(files);
        EXPECT_EQ(run.processed(), files.size());
    }

    const QMap<QString, QStringList> single = columns("0042", "tbl_Foto");
    const QMap<QString, QStringList> group = columns("0043", "tbl_Foto");
    ASSERT_EQ(single.value("EFNEV").join(" | ").toStdString(), group.value("EFNEV").join(" | ").toStdString())
        << singleShown.join("\n").toStdString();
    for (const char* name : {"Arbitro.tiff", "BSG1.tiff", "harom.jpeg", "negy.JPE", "ot.TIFF", "nagy.jpg"})
        EXPECT_TRUE(single.value("EFNEV").contains(name)) << name;
    for (const QString& field : single.keys()) {
        if (field == "FOTOAZ" || field == "THKEP" || field == "PRKEP") continue;
        for (qsizetype i = 0; i < single.value(field).size(); ++i)
            EXPECT_EQ(single.value(field).at(i), group.value(field).value(i))
                << field.toStdString() << " of " << single.value("EFNEV").at(i).toStdString();
    }
    for (const lx::data::TableSchema* t : lx::data::albumTables())
        if (t->component != "tbl_Foto") {
            EXPECT_EQ(columns("0042", t->component), columns("0043", t->component)) << t->component.toStdString();
        }

    // The first value of a value written twice.
    const qsizetype two = single.value("EFNEV").indexOf("ketto.jpg");
    ASSERT_GE(two, 0);
    EXPECT_EQ(single.value("EXSZELESS").at(two), "100");
    EXPECT_EQ(single.value("EXMAGASS").at(two), "78");
    EXPECT_EQ(single.value("FOTOZMOD").at(two), "Normal");

    const qsizetype wide = single.value("EFNEV").indexOf("nagy.jpg");
    ASSERT_GE(wide, 0);
    EXPECT_EQ(single.value("EXSZELESS").at(wide), "");
    EXPECT_EQ(single.value("EXMAGASS").at(wide), "480");

    // Bytes that Windows-1250 lacks are stored as "?"; the accent repair still works.
    const qsizetype odd = single.value("EFNEV").indexOf("furcsa.jpg");
    ASSERT_GE(odd, 0);
    EXPECT_EQ(single.value("KESZITETT").at(odd), S("A?B?C?D?E?FÁ"));
    EXPECT_EQ(single.value("CIM").at(odd), S("A?B?C?D?E?FÁ"));
    EXPECT_TRUE(fileValues("T_Kamera", "NEV").contains(S("A?B?C?D?E?FĂ?")));  // C3 is "Ă" in Windows-1250

    if (QProcess::execute("/usr/bin/python3", {"-c", "import dbfread"}) != 0)
        GTEST_SKIP() << "python3-dbfread is not installed";
    QProcess strict;
    strict.start("/usr/bin/python3", {"-c",
                                      "import os, sys, dbfread\n"
                                      "bad = []\n"
                                      "for root, _, names in os.walk(sys.argv[1]):\n"
                                      "    for n in sorted(names):\n"
                                      "        if not n.lower().endswith('.dbf'): continue\n"
                                      "        try:\n"
                                      "            for r in dbfread.DBF(os.path.join(root, n), encoding='cp1250',\n"
                                      "                                 char_decode_errors='strict'): pass\n"
                                      "        except Exception as e:\n"
                                      "            bad.append(n + ': ' + str(e))\n"
                                      "print('\\n'.join(bad))\n"
                                      "sys.exit(1 if bad else 0)\n",
                                      dir});
    ASSERT_TRUE(strict.waitForFinished(120000));
    EXPECT_EQ(strict.exitCode(), 0) << strict.readAllStandardOutput().toStdString()
                                    << strict.readAllStandardError().toStdString();
}

// Each recording run reads the item names of "transIn.Txt" in the data directory as the file is
// then: the single window when it opens, the group window at "Indul", the same window each time.
// With "City=Település" (the name in any letter case) an IPTC City is stored as a row of other data
// under that name and the photo keeps no city; once the line is gone, the next photo keeps its city.
TEST_F(BothPathsTest, EachRecordingRunTakesTheItemNamesOfTransInTxtAsItIsThen) {
    struct Defaults {
        ~Defaults() { lx::TIptcReader::RestoreDefaultCaptions(); }
    } defaults;
    struct Answers {
        lx::MessageService::Handler old;
        ~Answers() { lx::MessageService::setHandler(old); }
    } answers{lx::MessageService::setHandler([](const lx::MsgRecord&) { return lx::MsgAnswer::No; })};
    std::optional<TForm53> single;
    std::optional<TForm54> group;
    const QStringList lines{S("City=Település"), S("cITY=Település"), S("Country=Ország")};
    QStringList titles;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        QFile names(QDir(dir).filePath("transIn.Txt"));
        ASSERT_TRUE(names.open(QIODevice::WriteOnly | QIODevice::Truncate));
        names.write(lx::toCp1250Bytes(line + "\r\n"));
        names.close();
        if (!single) single.emplace(data());
        if (!group) group.emplace(data());
        titles << QStringLiteral("budapest%1").arg(titles.size() + 1);
        const QString path = files_.file(titles.last() + ".jpg");
        ASSERT_TRUE(QFile::copy(lx::test::photo("Canon_DIGITAL_IXUS_400.jpg"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-IPTC:City=Budapest", path}), 0);

        ASSERT_TRUE(data().SwitchAlbum("0042", S("Egyenként")));
        {
            single->show();
            lx::test::ScriptedModals modals;
            modals.then(choose(path));
            single->SpeedButton1->click();
            single->BitBtn2->click();
            single->close();
        }
        ASSERT_TRUE(data().SwitchAlbum("0043", S("Csoportban")));
        {
            group->show();
            lx::test::ScriptedModals modals;
            modals.then(choose(path));
            group->SpeedButton1->click();
            QSignalSpy ended(&group->run(), &lx::recording::GroupRecording::finished);
            group->BitBtn2->click();
            ASSERT_TRUE(ended.wait(60000));
            EXPECT_EQ(group->Memo7->toPlainText(), "");
            group->close();
        }
    }
    for (const char* album : {"0042", "0043"}) {
        SCOPED_TRACE(album);
        const QString id = QString::fromLatin1(album);
        EXPECT_EQ(fileValues(id + "_Foto", "CIM"), titles);
        EXPECT_EQ(fileValues(id + "_Foto", "IPTCVAR"), QStringList({"", "", "Budapest"}));
        const QStringList azon = fileValues(id + "_Foto_eexifiptc", "AZON");
        const QStringList ertek = fileValues(id + "_Foto_eexifiptc", "ERTEK");
        const QStringList cim = fileValues(id + "_Foto_eexifiptc", "CIM");
        QStringList rows;
        for (qsizetype i = 0; i < azon.size(); ++i)
            if (ertek.value(i) == "Budapest") rows << cim.value(i) + " " + azon[i];
        EXPECT_EQ(rows, QStringList({S("budapest1 Település"), S("budapest2 Település")}));
    }
}

// A "transIn.Txt" that is there but cannot be read (a folder in its place) is named when a recording
// run reads it, and the built-in item names hold; once it can be read again, the next run of the
// same window takes its names without a word.
TEST_F(BothPathsTest, EachRecordingRunNamesATransInTxtItCannotReadUntilItCan) {
    struct Defaults {
        ~Defaults() { lx::TIptcReader::RestoreDefaultCaptions(); }
    } defaults;
    const QString path = QDir(dir).filePath("transIn.Txt");
    const auto readable = [&](bool yes) {
        if (yes) {
            ASSERT_TRUE(QDir(dir).rmdir("transIn.Txt"));
            QFile names(path);
            ASSERT_TRUE(names.open(QIODevice::WriteOnly));
            names.write("City=Telep\r\n");
        } else {
            // Names read before, from a file now gone, do not hold either.
            QFile names(path);
            ASSERT_TRUE(names.open(QIODevice::WriteOnly));
            names.write("City=Regi\r\n");
            names.close();
            lx::TIptcReader::LoadItemCaptionsFromDataDir(dir);
            ASSERT_TRUE(names.remove());
            ASSERT_TRUE(QDir(dir).mkdir("transIn.Txt"));
        }
    };
    const auto cityCaption = [] { return lx::IptcTagTable()[size_t(lx::TableIndexOfName("City"))].TagCaption; };
    const QString text = S("Az IPTC elemnevek állománya nem olvasható: ") + path;
    makeAlbum("0044", S("Harmadik"));
    ASSERT_TRUE(data().SwitchAlbum("0044", S("Harmadik")));

    // The single window reads it when it opens.
    readable(false);
    TForm53 single(data());
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, text);
        single.show();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(cityCaption(), "City");
        single.close();
    }
    readable(true);
    {
        lx::test::ScriptedMessages boxes;
        single.show();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(cityCaption(), "Telep");
        single.close();
    }

    // The group window reads it at "Indul", not when it opens.
    readable(false);
    TForm54 group(data());
    for (const bool canRead : {false, true}) {
        SCOPED_TRACE(canRead);
        if (canRead) readable(true);
        lx::test::ScriptedMessages boxes;
        group.show();
        EXPECT_TRUE(boxes.shown().empty());
        if (!canRead) boxes.expect(lx::MsgKind::Error, text);
        group.SelectedFiles = {lx::test::photo("no_exif.jpg")};
        group.BitBtn2->setEnabled(true);
        QSignalSpy ended(&group.run(), &lx::recording::GroupRecording::finished);
        group.BitBtn2->click();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().size(), canRead ? 0u : 1u);
        EXPECT_EQ(cityCaption(), canRead ? "Telep" : "City");
        group.close();
    }
}

// What an entry of the single window shows is what the group run stores: each entry of a photo
// field takes as many characters as the field holds (a number field: its digits), no fewer.
TEST_F(BothPathsTest, EachEntryOfTheSingleWindowTakesWhatItsFieldHolds) {
    TForm53 form(data());
    const lx::data::TableSchema* foto = lx::data::findTable("tbl_Foto");
    int checked = 0;
    for (const lx::forms::PhotoPage& page : lx::forms::photoPages())
        for (const lx::forms::PhotoEntry& e : page.entries) {
            auto* edit = qobject_cast<QLineEdit*>(form.pages().entry(QString::fromLatin1(e.name)));
            if (!edit || qobject_cast<lx::MaskEdit*>(edit) || !*e.field) continue;
            const auto f = std::find_if(foto->fields.begin(), foto->fields.end(),
                                        [&](const lx::dbase::FieldDef& d) { return d.name == QLatin1String(e.field); });
            ASSERT_NE(f, foto->fields.end()) << e.field;
            EXPECT_EQ(edit->maxLength(), f->width) << e.name << " " << e.field;
            ++checked;
        }
    EXPECT_GT(checked, 40);
}

}  // namespace
