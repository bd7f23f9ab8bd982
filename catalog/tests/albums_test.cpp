#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QElapsedTimer>

#include <chrono>
#include <deque>

#include "catalog/albums.h"
#include "catalog/albumwindows.h"
#include "catalog/windows.h"
#include "common/hufmt.h"
#include "data/album.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dbase/dbffile.h"
#include "platform/report/report.h"
#include "reports/listreports.h"
#include "tests/support/catalogfixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

using lx::catalog::TForm118;
using lx::catalog::TForm120;
using lx::catalog::TForm121;
using lx::catalog::TForm47;
using lx::catalog::TForm48;
using lx::catalog::TForm49;
using lx::catalog::TForm50;
using lx::catalog::TForm51;
using lx::catalog::TForm52;
using lx::catalog::TForm85;
using lx::test::click;
using lx::test::type;
using lx::test::typeInto;

namespace am = lx::catalog::albummsg;

// Every entry under a directory (relative path -> SHA-256 of a file's bytes, "<dir>" for a folder).
using Listing = QMap<QString, QByteArray>;
Listing listing(const QString& root) {
    Listing out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        const QFileInfo fi(path);
        if (fi.isDir()) {
            out.insert(rel, "<dir>");
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
    }
    return out;
}
// The listing without the album table's own files (the delete changes them).
Listing withoutAlbumTable(Listing l) {
    for (auto it = l.begin(); it != l.end();) {
        if (it.key().startsWith(QStringLiteral("album."), Qt::CaseInsensitive))
            it = l.erase(it);
        else
            ++it;
    }
    return l;
}

// Album numbers drawn from a list, for as long as it lives.
class ScriptedNumbers {
public:
    explicit ScriptedNumbers(std::initializer_list<int> numbers) : numbers_(numbers) {
        previous_ = lx::catalog::setAlbumNumberSource([this] {
            EXPECT_FALSE(numbers_.empty()) << "more album numbers drawn than scripted";
            if (numbers_.empty()) return 9998;
            const int n = numbers_.front();
            numbers_.pop_front();
            return n;
        });
    }
    ~ScriptedNumbers() { lx::catalog::setAlbumNumberSource(previous_); }
    void add(int n) { numbers_.push_back(n); }
    int left() const { return int(numbers_.size()); }

private:
    std::deque<int> numbers_;
    lx::catalog::AlbumNumberSource previous_;
};

class AlbumWindowsTest : public lx::test::CatalogTest {
protected:
    lx::data::TDataModule2& module() {
        auto& d = data();
        lx::catalog::registerWindows(lx::forms::WindowRegistry::instance());
        return d;
    }
    // The album files a creation makes for `id`, as named on disk.
    static QStringList expectedFiles(const QString& id) {
        QStringList names;
        for (const char* n : {"_Foto.DBF", "_Foto.DBT", "_Foto.MDX"}) names << id + QString::fromLatin1(n);
        for (const char* t : {"eexifiptc", "hatter", "hvilleszk", "kateg", "kszo", "szerkmuv", "szuro", "modell"})
            names << id + QStringLiteral("_Foto_") + QString::fromLatin1(t) + QStringLiteral(".dbf")
                  << id + QStringLiteral("_Foto_") + QString::fromLatin1(t) + QStringLiteral(".MDX");
        return names;
    }
    QStringList filesOf(const QString& id) const {
        return QDir(dir).entryList({id + QStringLiteral("_*")}, QDir::Files, QDir::Name);
    }
    // Moves the album table to the album named `name` (tag NEV).
    void gotoAlbum(const QString& name) {
        auto& albums = *data().tbl_Album;
        albums.setIndexName(QStringLiteral("NEV"));
        ASSERT_TRUE(albums.findKey(name)) << name.toStdString();
    }
};

// Two albums made one after the other: each with its row, its folder and its 19 table files under
// the identifier drawn for it; the window is ready for the next album after each.
TEST_F(AlbumWindowsTest, CreatesTwoAlbumsWithTheirFilesFoldersAndRows) {
    module();
    ScriptedNumbers numbers{42, 7, 1234};
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    const Listing before = listing(dir);
    const QString today = lx::huDate(QDate::currentDate());

    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm47*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Album létrehozása:"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("0"));
        EXPECT_EQ(w->Edit2->text(), today);
        EXPECT_EQ(w->Edit3->text(), QStringLiteral("0042"));
        EXPECT_EQ(w->focusWidget(), w->Edit1);
        typeInto(w->Edit1, QStringLiteral("  Nyári képek "));
        w->Memo1->setPlainText(QStringLiteral("Balaton\nTihany"));
        click(w->BitBtn2);
        // Ready for the next one.
        EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
        EXPECT_EQ(w->Edit1->text(), QString());
        EXPECT_EQ(w->Memo1->toPlainText(), QString());
        EXPECT_EQ(w->Edit3->text(), QStringLiteral("0007"));
        typeInto(w->Edit1, QStringLiteral("Őszi túra"));
        click(w->BitBtn2);
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
        EXPECT_EQ(w->Edit3->text(), QStringLiteral("1234"));
        click(w->BitBtn1);
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    exec(QStringLiteral("TForm47"));
    EXPECT_EQ(boxes.shown().size(), 0u);

    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")),
              (QStringList{QStringLiteral("Nyári képek"), QStringLiteral("Őszi túra")}));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("AZONOSITO")),
              (QStringList{QStringLiteral("0042"), QStringLiteral("0007")}));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("LHDAT")), (QStringList{today, today}));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("FOTOKSZ")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("LEIRAS")),
              (QStringList{QStringLiteral("Balaton\r\nTihany\r\n"), QString()}));
    for (const QString& id : {QStringLiteral("0042"), QStringLiteral("0007")}) {
        QStringList want = expectedFiles(id);
        want.sort();
        EXPECT_EQ(filesOf(id), want) << id.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(dir).filePath(id)).isDir());
        EXPECT_TRUE(QDir(QDir(dir).filePath(id)).isEmpty());
    }
    // Nothing else appeared or changed but the album table.
    Listing after = withoutAlbumTable(listing(dir));
    for (const QString& id : {QStringLiteral("0042"), QStringLiteral("0007")}) {
        after.remove(id);
        for (const QString& f : expectedFiles(id)) after.remove(f);
    }
    EXPECT_EQ(after, withoutAlbumTable(before));

    // The new tables open as an album.
    gotoAlbum(QStringLiteral("Őszi túra"));
    EXPECT_TRUE(data().SwitchAlbum(QStringLiteral("0007"), QStringLiteral("Őszi túra")));
    EXPECT_TRUE(data().tbl_Foto->active());
    EXPECT_TRUE(data().tbl_Foto_modell->active());
}

// An empty, blank or taken name is refused with its message and leaves the data directory and the
// album table as they were; the name is found whatever filter the album table has, and the cursor
// stays where it was.
TEST_F(AlbumWindowsTest, RefusesAnEmptyBlankOrTakenName) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Tél"));
    auto& d = module();
    gotoAlbum(QStringLiteral("Tél"));
    d.tbl_Album->setFilter(QStringLiteral("NEV = 'Tél'"));
    d.tbl_Album->setFiltered(true);
    const auto here = d.tbl_Album->recNo();
    ScriptedNumbers numbers{500};
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    const Listing before = listing(dir);

    const struct {
        QString name;
        const char* message;
    } cases[] = {
        {QString(), am::kNameRequired},
        {QStringLiteral("    "), am::kNameRequired},
        {QStringLiteral("Nyár"), am::kNameTaken},  // hidden by the filter, still taken
        {QStringLiteral("  Tél "), am::kNameTaken},
    };
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm47*>(dlg);
        w->show();
        for (const auto& c : cases) {
            boxes.expect(lx::MsgKind::Warning, QString::fromUtf8(c.message));
            typeInto(w->Edit1, c.name);
            click(w->BitBtn2);
            EXPECT_EQ(boxes.pending(), 0) << c.name.toStdString();
            EXPECT_EQ(boxes.shown().back().caption, QStringLiteral("Figyelem:"));
            EXPECT_EQ(w->Edit1->text(), c.name);  // the entries stay for a correction
            EXPECT_EQ(w->Edit3->text(), QStringLiteral("0500"));
        }
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm47"));
    EXPECT_EQ(listing(dir), before);
    EXPECT_EQ(d.tbl_Album->recNo(), here);
    EXPECT_TRUE(d.tbl_Album->filtered());
}

// A drawn identifier is drawn again while an album has it (whatever filter is set), or a folder or a
// table file of that name lies in the data directory; one taken between the draw and "Létrehoz" is
// replaced too, and the stray files are left alone.
TEST_F(AlbumWindowsTest, RedrawsAnIdentifierThatIsTaken) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    QDir(dir).mkdir(QStringLiteral("0100"));
    QFile stray(QDir(dir).filePath(QStringLiteral("0200_foto_kszo.mdx")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("x");
    stray.close();
    auto& d = module();
    d.tbl_Album->setFilter(QStringLiteral("NEV = 'nincs'"));
    d.tbl_Album->setFiltered(true);
    ScriptedNumbers numbers{42, 100, 200, 300};
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;

    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm47*>(dlg);
        w->show();
        EXPECT_EQ(w->Edit3->text(), QStringLiteral("0300"));
        EXPECT_EQ(numbers.left(), 0);
        // Somebody makes a folder 0300 meanwhile: the album gets 0301.
        QDir(dir).mkdir(QStringLiteral("0300"));
        numbers.add(300);
        numbers.add(301);
        numbers.add(9998);
        typeInto(w->Edit1, QStringLiteral("Tavasz"));
        click(w->BitBtn2);
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm47"));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("AZONOSITO")),
              (QStringList{QStringLiteral("0042"), QStringLiteral("0301")}));
    EXPECT_EQ(filesOf(QStringLiteral("0301")).size(), 19);
    EXPECT_TRUE(QDir(QDir(dir).filePath(QStringLiteral("0300"))).isEmpty());
    EXPECT_EQ(filesOf(QStringLiteral("0300")).size(), 0);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("0200_*")}, QDir::Files),
              QStringList{QStringLiteral("0200_foto_kszo.mdx")});
}

// A number source that keeps drawing taken identifiers cannot hold the draw up: every identifier is
// then tried in turn.
TEST_F(AlbumWindowsTest, TheDrawEndsWhenTheNumbersKeepHittingTakenIdentifiers) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    makeAlbum(QStringLiteral("0000"), QStringLiteral("Tél"));
    auto& d = module();
    const auto previous = lx::catalog::setAlbumNumberSource([] { return 42; });
    EXPECT_EQ(lx::catalog::drawAlbumId(d), QStringLiteral("0001"));
    lx::catalog::setAlbumNumberSource(previous);
}

// A template that cannot be copied stops the creation with its name; the folder and the copies made
// before it are removed again and no row is stored.
TEST_F(AlbumWindowsTest, AFailedCopyRemovesWhatTheCreationMade) {
    ASSERT_TRUE(QFile::remove(QDir(dir).filePath(QStringLiteral("Base_tbl/Foto_kszo.MDX"))));
    module();
    ScriptedNumbers numbers{42};
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    const Listing before = listing(dir);
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm47*>(dlg);
        w->show();
        typeInto(w->Edit1, QStringLiteral("Nyár"));
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Nem másolható az állomány - Foto_kszo.MDX !!!"));
        click(w->BitBtn2);
        EXPECT_EQ(boxes.shown().back().caption, QStringLiteral("Album létrehozása:"));
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm47"));
    EXPECT_EQ(listing(dir), before);
}

// Another program changed a photo table in place and keeps it locked (a spreadsheet that has it
// open): choosing the album waits for the lock once, not again for the index file the change makes
// stale, and binds the album with the other program's change.
TEST_F(AlbumWindowsTest, ChoosingAnAlbumUnderAnotherProgramsLockWaitsForItOnce) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"), {{{"CIM", "Strand"}, {"FOTOAZ", "0000001"}}});
    auto& d = module();
    const QString photos = tableFile(QStringLiteral("0042_Foto"));
    QFile f(photos);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(lx::test::rewriteInPlaceByAnotherProcess(
        photos, lx::test::dbfWithText(f.readAll(), QStringLiteral("Strand"), QStringLiteral("Part"))));
    lx::test::ForeignLock lock(photos);
    ASSERT_TRUE(lock.held());
    const qint64 wait = std::chrono::milliseconds(lx::dbase::detail::kLockWait).count();
    qint64 took = 0;
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm51*>(dlg);
        w->show();
        boxes.expect(lx::MsgKind::Information, QStringLiteral("Az album kiválasztása megtörtént !!!"));
        QElapsedTimer clock;
        clock.start();
        click(w->BitBtn2);
        took = clock.elapsed();
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm51"));
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_GE(took, wait);
    EXPECT_LT(took, 2 * wait);
    EXPECT_EQ(d.state().CurrentAlbumId, QStringLiteral("0042"));
    ASSERT_TRUE(d.tbl_Foto->active());
    EXPECT_EQ(d.tbl_Foto->fieldByName(QStringLiteral("CIM")).asString(), QStringLiteral("Part"));
}

// Choosing an album binds its tables and names it in the status bar; creating another album
// meanwhile leaves it bound.
TEST_F(AlbumWindowsTest, ChoosingAnAlbumNamesItInTheStatusBar) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"), {{{"CIM", "Strand"}, {"FOTOAZ", "0000001"}}});
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Tél"), {{{"CIM", "Hó"}, {"FOTOAZ", "0000002"}}});
    auto& d = module();
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm51*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Album választás:"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
        EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
        w->DBNavigator1->btnClick(lx::NavButton::Last);
        boxes.expect(lx::MsgKind::Information, QStringLiteral("Az album kiválasztása megtörtént !!!"));
        click(w->BitBtn2);
        EXPECT_TRUE(w->isVisible());  // stays open
        click(w->BitBtn1);
        return 0;
    });
    exec(QStringLiteral("TForm51"));
    EXPECT_EQ(albumPanel(), QStringLiteral("Album:    0007 - Tél"));
    EXPECT_EQ(d.state().CurrentAlbumId, QStringLiteral("0007"));
    EXPECT_EQ(d.state().CurrentAlbumName, QStringLiteral("Tél"));
    ASSERT_TRUE(d.tbl_Foto->active());
    EXPECT_EQ(d.tbl_Foto->fieldByName(QStringLiteral("CIM")).asString(), QStringLiteral("Hó"));

    ScriptedNumbers numbers{5};
    {
        lx::catalog::NewAlbum a{
            QStringLiteral("Tavasz"), QStringLiteral("2026.03.01"), lx::catalog::drawAlbumId(d), {}};
        EXPECT_TRUE(lx::catalog::createAlbum(d, a));
    }
    EXPECT_EQ(albumPanel(), QStringLiteral("Album:    0007 - Tél"));
    ASSERT_TRUE(d.tbl_Foto->active());
    EXPECT_EQ(d.tbl_Foto->fieldByName(QStringLiteral("CIM")).asString(), QStringLiteral("Hó"));
}

// Deleting the current album: "No" keeps everything; "Yes" unbinds it and removes its folder with
// the pictures, its 19 table files and its row; nothing else in the data directory changes.
TEST_F(AlbumWindowsTest, DeletingTheCurrentAlbumRemovesItsFilesFolderAndRowOnly) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"), {{{"CIM", "Strand"}, {"FOTOAZ", "0000001"}}});
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Tél"));
    for (const char* pic : {"0000001_s.jpg", "0000001.jpg"}) {
        QFile f(QDir(dir).filePath(QStringLiteral("0042/") + QString::fromLatin1(pic)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    auto& d = module();
    gotoAlbum(QStringLiteral("Nyár"));
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyár")));
    Listing untouched = withoutAlbumTable(listing(dir));
    untouched.remove(QStringLiteral("0042"));
    untouched.remove(QStringLiteral("0042/0000001_s.jpg"));
    untouched.remove(QStringLiteral("0042/0000001.jpg"));
    for (const QString& f : expectedFiles(QStringLiteral("0042"))) untouched.remove(f);
    // The change logs the engine keeps beside the album's tables go with them.
    for (const QString& f : untouched.keys())
        if (f.startsWith(QStringLiteral("0042_")) && f.endsWith(QStringLiteral(".chg"), Qt::CaseInsensitive))
            untouched.remove(f);
    const Listing everything = listing(dir);

    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm50*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Album törlése:"));
        EXPECT_EQ(w->DBEdit3->text(), QStringLiteral("0042"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
        boxes.expect(lx::MsgKind::Confirmation, QString::fromUtf8(am::kDeleteQuestion), lx::MsgAnswer::No);
        click(w->BitBtn2);
        EXPECT_EQ(listing(dir), everything);
        EXPECT_EQ(d.state().CurrentAlbumId, QStringLiteral("0042"));

        boxes.expect(lx::MsgKind::Confirmation, QString::fromUtf8(am::kDeleteQuestion), lx::MsgAnswer::Yes);
        click(w->BitBtn2);
        EXPECT_EQ(boxes.shown().back().caption, QString());
        EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
        click(w->BitBtn1);
        return 0;
    });
    exec(QStringLiteral("TForm50"));
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(albumPanel(), QStringLiteral("Album: Nincs kiválasztva !"));
    EXPECT_EQ(d.state().CurrentAlbumId, QString());
    EXPECT_EQ(d.state().CurrentAlbumName, QString());
    EXPECT_FALSE(d.tbl_Foto->active());
    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("0042"))));
    EXPECT_EQ(filesOf(QStringLiteral("0042")), QStringList());
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList{QStringLiteral("Tél")});
    EXPECT_EQ(withoutAlbumTable(listing(dir)), untouched);
}

// An album whose folder is gone already: the folder is reported, its tables and row still go.
TEST_F(AlbumWindowsTest, DeletingAnAlbumWithoutItsFolderReportsTheFolderAndDeletesTheRest) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    ASSERT_TRUE(QDir(dir).rmdir(QStringLiteral("0042")));
    auto& d = module();
    gotoAlbum(QStringLiteral("Nyár"));
    lx::test::ScriptedMessages boxes;
    boxes.expect(lx::MsgKind::Warning, QStringLiteral("A könyvtár nem törölhető -> 0042 !!!"));
    EXPECT_TRUE(lx::catalog::deleteCurrentAlbum(d));
    EXPECT_EQ(filesOf(QStringLiteral("0042")), QStringList());
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList());
}

// An identifier that is not exactly four digits names no album files: the delete reports it, deletes
// only the row and touches no file or folder, whatever lies in the data directory or above it.
TEST_F(AlbumWindowsTest, DeletingAnAlbumWithABadIdentifierTouchesNoFile) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    const QString ids[] = {QString(),           QStringLiteral("   "), QStringLiteral("42"), QStringLiteral(".."),
                           QStringLiteral("*"), QStringLiteral("004a")};
    int n = 0;
    for (const QString& id : ids)
        addRows(QStringLiteral("Album"), {{{"NEV", QStringLiteral("Hibás %1").arg(n++)}, {"AZONOSITO", id}}});
    auto& d = module();
    // A file beside the data directory, which ".." would name.
    const QString canary = QFileInfo(dir).absoluteFilePath() + QStringLiteral(".canary");
    {
        QFile f(canary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("canary");
    }
    const Listing here = withoutAlbumTable(listing(dir));

    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm50*>(dlg);
        w->show();
        for (int i = 0; i < n; ++i) {
            gotoAlbum(QStringLiteral("Hibás %1").arg(i));
            boxes.expect(lx::MsgKind::Confirmation, QString::fromUtf8(am::kDeleteQuestion), lx::MsgAnswer::Yes)
                .expect(lx::MsgKind::Warning, QStringLiteral("Hibás az album azonosítója"));
            click(w->BitBtn2);
            EXPECT_EQ(boxes.pending(), 0) << i;
            EXPECT_EQ(withoutAlbumTable(listing(dir)), here) << i;
        }
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm50"));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList{QStringLiteral("Nyár")});
    EXPECT_TRUE(QFile::exists(canary));
    QFile::remove(canary);
    EXPECT_EQ(d.tbl_Album->recordCount(), 1);
}

// The views show the album table through its filter with their counts; the view opened from the
// choose window and the table view's "Normál" show the current album.
TEST_F(AlbumWindowsTest, ViewsShowTheCurrentAlbumAndTheFilteredCount) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Tél"));
    auto& d = module();
    d.tbl_Album->setFilter(QStringLiteral("AZONOSITO = '0007'"));
    d.tbl_Album->setFiltered(true);
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm120*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Tárolt rekordok száma"));
        EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
        click(w->BitBtn2);
        w->close();
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm118*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("Tél"));
        EXPECT_EQ(w->DBEdit3->text(), QStringLiteral("0007"));
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm120"));
    EXPECT_EQ(modals.pending(), 0);
}

// The modify window: the description is stored with the navigator's "Tárol"; a move or closing while
// it is being edited is refused; "Név módosítása" renames the album, refusing a taken name and
// keeping the record it started on, and the current album's status text follows.
TEST_F(AlbumWindowsTest, ModifyAndRenameTheCurrentAlbum) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Tél"));
    auto& d = module();
    ASSERT_TRUE(d.SwitchAlbum(QStringLiteral("0042"), QStringLiteral("Nyár")));
    gotoAlbum(QStringLiteral("Nyár"));
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm48*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Album módosítása:"));
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("Nyár"));
        EXPECT_FALSE(w->DBMemo1->isReadOnly());
        w->DBMemo1->setFocus();
        type(w->DBMemo1, QStringLiteral("Balaton"));
        EXPECT_EQ(d.tbl_Album->state(), lx::DataSetState::Edit);
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Az adatrekord szerkesztés alatt áll"));
        w->DBNavigator1->btnClick(lx::NavButton::Next);
        boxes.expect(lx::MsgKind::Warning, QStringLiteral("Az adatrekord szerkesztés alatt áll"));
        click(w->BitBtn1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("Nyár"));
        w->DBNavigator1->btnClick(lx::NavButton::Post);
        EXPECT_EQ(d.tbl_Album->state(), lx::DataSetState::Browse);
        click(w->SpeedButton1);  // the rename window below
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("Nyári szünet"));
        click(w->BitBtn1);
        EXPECT_FALSE(w->isVisible());
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm49*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Név módosítása:"));
        EXPECT_EQ(w->Edit1->text(), QStringLiteral("Nyár"));
        boxes.expect(lx::MsgKind::Error, QStringLiteral("Már szerepel ilyen nevű album az adatállományban !!!"));
        typeInto(w->Edit1, QStringLiteral("Tél"));
        click(w->BitBtn2);
        EXPECT_EQ(boxes.shown().back().caption, QStringLiteral("Hiba történt:"));
        EXPECT_EQ(albumPanel(), QStringLiteral("Album:    0042 - Nyár"));
        typeInto(w->Edit1, QStringLiteral(" Nyári szünet "));
        click(w->BitBtn2);
        EXPECT_EQ(albumPanel(), QStringLiteral("Album:    0042 - Nyári szünet"));
        click(w->BitBtn1);
        return 0;
    });
    const QStringList otherBefore = fileValues(QStringLiteral("Album"), QStringLiteral("LEIRAS"));
    exec(QStringLiteral("TForm48"));
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")),
              (QStringList{QStringLiteral("Nyári szünet"), QStringLiteral("Tél")}));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("LEIRAS")),
              (QStringList{QStringLiteral("Balaton"), otherBefore.at(1)}));
    EXPECT_EQ(d.state().CurrentAlbumName, QStringLiteral("Nyári szünet"));
    EXPECT_EQ(d.state().CurrentAlbumId, QStringLiteral("0042"));
}

// On an album table that shows no record (a filter hides them all) the modify window offers nothing
// that writes, so typing cannot create an album row.
TEST_F(AlbumWindowsTest, TheModifyWindowWritesNothingOnAnEmptyTable) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    auto& d = module();
    d.tbl_Album->setFilter(QStringLiteral("NEV = 'nincs'"));
    d.tbl_Album->setFiltered(true);
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm48*>(dlg);
        w->show();
        EXPECT_TRUE(w->DBMemo1->isReadOnly());
        EXPECT_FALSE(w->SpeedButton1->isEnabled());
        w->DBMemo1->setFocus();
        type(w->DBMemo1, QStringLiteral("x"));
        w->DBNavigator1->btnClick(lx::NavButton::Post);
        EXPECT_FALSE(d.tbl_Album->editing());
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm48"));
    EXPECT_EQ(fileValues(QStringLiteral("Album"), QStringLiteral("NEV")), QStringList{QStringLiteral("Nyár")});
}

// The record view's filter button: the album filter narrows the table and the record view's count
// follows; its print button prints exactly the current album (a quote in its name included) and
// gives the filter, its switch and case option, the report's title and the current album back.
TEST_F(AlbumWindowsTest, TheRecordViewFiltersAndPrintsTheCurrentAlbum) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyár"));
    makeAlbum(QStringLiteral("0007"), QStringLiteral("O'Hara"));
    makeAlbum(QStringLiteral("0008"), QStringLiteral("o'hara"));
    makeAlbum(QStringLiteral("0009"), QStringLiteral("Tél"));
    auto& d = module();
    gotoAlbum(QStringLiteral("Nyár"));
    TQuickReport119 report(&d);
    lx::test::ScriptedMessages boxes;
    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm118*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->Label2->text(), QStringLiteral("4"));
        click(w->SpeedButton1);  // the filter below
        EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
        // In name order: Nyár, o'hara, O'Hara.
        w->DBNavigator1->btnClick(lx::NavButton::Last);
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("O'Hara"));
        click(w->SpeedButton2);  // the preview below
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("O'Hara"));
        w->close();
        return 0;
    });
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm121*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Album adatok szűrése:"));
        w->fieldCombo(0)->setCurrentText(QStringLiteral("Név"));
        w->operatorCombo(0)->setCurrentText(QStringLiteral("<>"));
        w->valueEdit(0)->setText(QStringLiteral("Tél"));
        w->BuildFilterExpression();
        EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("NEV <> 'Tél' "));
        click(w->RadioButton1);
        click(w->BitBtn2);
        EXPECT_EQ(w->Label2->text(), QStringLiteral("Bekapcsolva"));
        // The record view below is showing: its count follows at once.
        auto* view =
            qobject_cast<TForm118*>(lx::forms::WindowRegistry::instance().existing(QStringLiteral("TForm118")));
        EXPECT_EQ(view->Label2->text(), QStringLiteral("3"));
        click(w->BitBtn1);
        return 0;
    });
    modals.then([&](QDialog*) {
        EXPECT_EQ(report.document().pageCount(), 1);
        EXPECT_EQ(report.QRLabel1->caption(), QStringLiteral("Tárolt Album Adatai"));
        EXPECT_EQ(d.tbl_Album->recordCount(), 1);
        EXPECT_EQ(d.tbl_Album->fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("O'Hara"));
        return 0;
    });
    exec(QStringLiteral("TForm118"));
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(report.QRLabel1->caption(), QStringLiteral("Album Adatok Listája"));
    EXPECT_EQ(d.tbl_Album->filter(), QStringLiteral("NEV <> 'Tél'"));
    EXPECT_TRUE(d.tbl_Album->filtered());
    EXPECT_TRUE(d.tbl_Album->filterCaseInsensitive());
    EXPECT_EQ(d.tbl_Album->recordCount(), 3);
    EXPECT_EQ(d.tbl_Album->fieldByName(QStringLiteral("AZONOSITO")).asString(), QStringLiteral("0007"));
}

// The search window moves the album table on every key, in Hungarian alphabetical order.
TEST_F(AlbumWindowsTest, TheSearchMovesToTheNearestNameOnEveryKey) {
    makeAlbum(QStringLiteral("0001"), QStringLiteral("Dió"));
    makeAlbum(QStringLiteral("0002"), QStringLiteral("Csiga"));
    makeAlbum(QStringLiteral("0003"), QStringLiteral("Cukor"));
    makeAlbum(QStringLiteral("0004"), QStringLiteral("Ács"));
    auto& d = module();
    lx::test::ScriptedModals modals;
    const auto name = [&] { return d.tbl_Album->fieldByName(QStringLiteral("NEV")).asString(); };
    modals.then([&](QDialog* dlg) {
        auto* w = qobject_cast<TForm85*>(dlg);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" Album adat keresés:"));
        w->Edit1->setFocus();
        type(w->Edit1, QStringLiteral("C"));
        EXPECT_EQ(name(), QStringLiteral("Cukor"));
        type(w->Edit1, QStringLiteral("s"));
        EXPECT_EQ(name(), QStringLiteral("Csiga"));
        QTest::keyClick(w->Edit1, Qt::Key_Backspace);
        QTest::keyClick(w->Edit1, Qt::Key_Backspace);
        EXPECT_EQ(name(), QStringLiteral("Ács"));
        type(w->Edit1, QStringLiteral("D"));
        EXPECT_EQ(name(), QStringLiteral("Dió"));
        w->close();
        return 0;
    });
    exec(QStringLiteral("TForm85"));
    EXPECT_EQ(name(), QStringLiteral("Dió"));
}

// Every album window shows its captions and buttons whole. With LX_SCREENSHOTS set to a folder, each
// window is also saved there as a picture.
TEST_F(AlbumWindowsTest, EveryWindowShowsItsCaptionsAndButtonsWhole) {
    makeAlbum(QStringLiteral("0042"), QStringLiteral("Nyári túra – Őrség"));
    makeAlbum(QStringLiteral("0007"), QStringLiteral("Árvíztűrő tükörfúrógép"));
    auto& d = module();
    gotoAlbum(QStringLiteral("Nyári túra – Őrség"));
    ScriptedNumbers numbers{815};
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    for (const char* name : {"TForm47", "TForm48", "TForm49", "TForm50", "TForm51", "TForm52", "TForm118", "TForm120",
                             "TForm85", "TForm121"}) {
        QWidget* w = lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        w->show();
        if (auto* create = qobject_cast<TForm47*>(w)) {
            create->Edit1->setText(QStringLiteral("Őszi séta"));
            create->Memo1->setPlainText(QStringLiteral("Ágyúgolyó, űrhajó, tőzegáfonya."));
        }
        QApplication::processEvents();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->wordWrap() || l->text().isEmpty() || !l->isVisible()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << name << " " << l->objectName().toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << name << " " << b->objectName().toStdString();
        }
        for (lx::DBGrid* g : w->findChildren<lx::DBGrid*>()) {
            QHeaderView* h = g->horizontalHeader();
            QFont bold = h->font();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i)) continue;
                const QString title = g->model()->headerData(i, Qt::Horizontal).toString();
                EXPECT_GE(h->sectionSize(i), fm.horizontalAdvance(title) + 8) << name << " " << title.toStdString();
            }
        }
        if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        w->close();
    }
    (void)d;
}

}  // namespace
