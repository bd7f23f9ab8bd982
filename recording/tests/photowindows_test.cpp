// The photo modify, retitle, delete and viewer windows as a user drives them: typed fields and
// detail rows posted by "Módosít" and its refusals, the edit-state guard over the four tables, the
// retitle through TForm56, the deletion through TForm58 and the stored-photo viewer.

#include "recording/form123.h"
#include "recording/form55.h"
#include "recording/form56.h"
#include "recording/form57.h"
#include "recording/form58.h"
#include "recording/form59.h"
#include "recording/storedphoto.h"

#include "app/exceptionhandler.h"
#include "common/cp1250.h"
#include "data/album.h"
#include "forms/photopages.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/errors.h"
#include "platform/dbase/table.h"
#include "recording/windows.h"
#include "tests/support/catalogfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using lx::test::S;
// Table names below such as "0042_Foto" spell this number out as text, so changing it here means
// changing them too.
const QString kAlbum = QStringLiteral("0042");

// ASSERT_TRUE needs a function that returns void, and a failed save leaves only this helper: the
// caller carries on after it.
void writeJpeg(const QString& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(path, "JPG"));
}

// Works on one album with two photos, "Alma" (0000001) and "Béka" (0000002), and leaves the photo
// table on "Alma". The tests drive the windows like a user and then compare three views of the
// result: the window's labels and entries, the state of the module's tables, and the values read
// back from the table files.
class PhotoWindowsTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // "Béka" has no price and neither photo has an author, so those columns read back with
        // empty strings. A result such as {"250", ""} therefore shows that the second record was
        // left alone.
        makeAlbum(kAlbum, S("Nyár"),
                  {{{"CIM", S("Alma")},
                    {"FOTOAZ", "0000001"},
                    {"TAROLDAT", "2024.05.01"},
                    {"EFNEV", "alma.jpg"},
                    {"EFHELY", "/képek"},
                    {"AR", "100"}},
                   {{"CIM", S("Béka")},
                    {"FOTOAZ", "0000002"},
                    {"TAROLDAT", "2024.05.02"},
                    {"EFNEV", "beka.jpg"},
                    {"EFHELY", "/képek"}}});
        // Four keyword rows in the file, three of them for "Alma": a record count of 3 on the
        // keyword table means it is limited to the current photo.
        addRows("0042_Foto_kszo", {{{"CIM", S("Alma")}, {"KSZO", "k1"}},
                                   {{"CIM", S("Alma")}, {"KSZO", "k2"}},
                                   {{"CIM", S("Alma")}, {"KSZO", "k3"}},
                                   {{"CIM", S("Béka")}, {"KSZO", "b1"}}});
        // "Alma" gets one category row, while the background and other-data tables start without
        // rows; tests that need a row there add it themselves.
        addRows("0042_Foto_kateg", {{{"CIM", S("Alma")}, {"KAT", "c1"}}});
        addRows("T_Tip", {{{"TIP", S("Portré")}}});
        // The two sizes differ so that a test can tell which file was shown: the viewer test
        // expects 700 x 500, the size of the preview.
        for (const char* id : {"0000001", "0000002"}) {
            writeJpeg(lx::data::PreviewFile(dir, kAlbum, id), 700, 500);
            writeJpeg(lx::data::ThumbnailFile(dir, kAlbum, id), 160, 120);
        }
        ASSERT_TRUE(data().SwitchAlbum(kAlbum, S("Nyár")));
        // In title order "Alma" comes before "Béka", so first() lands on photo 0000001. Tests that
        // begin with "Alma" and press Next to reach "Béka" rely on this order.
        data().tbl_Foto->setIndexName("CIM");
        data().tbl_Foto->first();
        // modify() and remover() ask the registry for a window by name, so the registration has to
        // come before them.
        lx::recording::registerWindows(lx::forms::WindowRegistry::instance());
    }

    // Finds a child widget by object name. A missing or wrongly typed child is reported with its
    // name, but null is still returned, because ASSERT cannot be used in a function that returns a
    // value.
    template <class T>
    T* c(QWidget* form, const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Opening the window loads the current photo and may give a message, so a test that expects
    // one sets up its script before calling this, as the broken thumbnail test does.
    TForm55* modify() {
        auto* f = qobject_cast<TForm55*>(lx::forms::WindowRegistry::instance().window("TForm55"));
        f->show();
        return f;
    }
    TForm58* remover() {
        auto* f = qobject_cast<TForm58*>(lx::forms::WindowRegistry::instance().window("TForm58"));
        f->show();
        return f;
    }
    // Reads the title of the photo table's current record. The two titles differ, so this also
    // tells on which photo the cursor stands.
    QString cim() { return data().tbl_Foto->fieldByName("CIM").asString(); }
};

// ---- TForm55 -------------------------------------------------------------------------------------

TEST_F(PhotoWindowsTest, TypedFieldsAndDetailRowsArePostedByModosit) {
    TForm55* f = modify();
    EXPECT_EQ(f->Label2->text(), "2");
    EXPECT_EQ(c<QLineEdit>(f, "Edit1")->text(), S("Alma"));
    // A filled Image1 and a hidden Label83 together mean that the thumbnail was loaded; a missing
    // or broken thumbnail gives the reverse of both.
    EXPECT_FALSE(f->Image1->isEmpty());
    EXPECT_TRUE(f->Label83->isHidden());
    lx::test::typeInto(c<QLineEdit>(f, "Edit2"), S("Éva"));
    lx::test::typeInto(c<QLineEdit>(f, "DBEdit3"), "250");
    // Nothing here calls edit(): typing into the bound entries is what puts the record into edit
    // state.
    EXPECT_TRUE(data().tbl_Foto->editing());
    // A background row through its editor, on the album's own table.
    auto* background = f->pages().editors()[2];
    // The editor was picked by its position, so its table is checked before anything is typed. A
    // changed order of editors stops the test here instead of writing into another table.
    ASSERT_EQ(background->targetTable(), "Foto_hatter");
    lx::test::typeInto(background->edits[0], S("fehér"));
    lx::test::ScriptedMessages boxes;
    // The expectation is added after this click, because adding the detail row gives no message;
    // the success message belongs to the click on BitBtn2.
    lx::test::click(background->button);
    boxes.expect(S("Az adatrekord módosítása megtörtént !!!"));
    lx::test::click(f->BitBtn2);
    EXPECT_FALSE(data().tbl_Foto->editing());
    // The value comes from the file, not from the entry, so it proves that the post reached the
    // disk.
    EXPECT_EQ(fileValues("0042_Foto", "KESZITETT"), QStringList({S("Éva"), ""}));
    EXPECT_EQ(fileValues("0042_Foto", "AR"), QStringList({"250", ""}));
    // Only the background was typed; the title in the new row is the link to its photo and was
    // filled in by the program.
    EXPECT_EQ(fileValues("0042_Foto_hatter", "CIM"), QStringList({S("Alma")}));
    EXPECT_EQ(fileValues("0042_Foto_hatter", "HATTER"), QStringList({S("fehér")}));
    f->close();
}

// Another program deletes a photo of the album (dBASE's deletion mark set in place) while the modify
// and the delete windows are open: back in the program, both say how many photos the album holds.
TEST_F(PhotoWindowsTest, ThePhotoCountsFollowAPhotoAnotherProgramDeleted) {
    TForm55* f = modify();
    // Both windows are open before the file changes, so what they show afterwards comes from
    // catching up and not from opening.
    TForm58* d = remover();
    EXPECT_EQ(f->Label2->text(), "2");
    EXPECT_EQ(d->Label2->text(), "2");
    const QString path = tableFile("0042_Foto");
    QByteArray bytes = lx::test::readAll(path);
    ASSERT_GT(bytes.size(), 12);
    // A dBASE header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and
    // 11, low byte first. With bytes E1 01 the result is 225 + 256 = 481. The quint8 casts keep a
    // byte above 127 from turning negative.
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    // Makes sure both records lie inside the bytes read before one of them is changed by a
    // computed position.
    ASSERT_GT(bytes.size(), headerLength + 2 * recordLength);
    // The first byte of a dBASE record is its deletion mark, a blank for a live record and an
    // asterisk for a deleted one. Record 1 starts right after the header, so record 2 starts one
    // record length later.
    bytes[headerLength + recordLength] = '*';  // the second photo
    ASSERT_TRUE(lx::test::rewriteInPlaceByAnotherProcess(path, bytes));
    // Stands for the user coming back to the program. Nothing else is called before the labels are
    // read, so this signal is what makes the windows and the table catch up.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(f->Label2->text(), "1");
    EXPECT_EQ(d->Label2->text(), "1");
    // The file still holds two records, since the mark removes nothing; the table leaves the
    // marked one out of its count.
    EXPECT_EQ(data().tbl_Foto->recordCount(), 1);
    d->close();
    f->close();
}

// A grade another program left unreadable in place: the modify window shows the photo with the grade
// empty, names the field as soon as the photo is edited, and "Módosít" stores what was typed while
// the grade stays as it was stored.
TEST_F(PhotoWindowsTest, AGradeLeftUnreadableIsNamedWhenThePhotoIsEdited) {
    // Record 1 is "Alma", the first row given to makeAlbum. A letter in a numeric field is what
    // makes the grade unreadable.
    lx::test::writeFieldInPlace(tableFile("0042_Foto"), 1, "OSZTALYZ", "x");
    // The table was already positioned on this record in SetUp, so it has to read the file again
    // to meet the changed byte.
    data().tbl_Foto->refresh();
    TForm55* f = modify();
    EXPECT_EQ(c<QLineEdit>(f, "Edit1")->text(), S("Alma"));
    // The unreadable grade does not keep the other numbers of the same record from being shown.
    EXPECT_EQ(c<QLineEdit>(f, "DBEdit3")->text(), "100");
    EXPECT_EQ(c<QLineEdit>(f, "DBEdit2")->text(), "");
    {
        // The block ends this script before the next one starts. That ties the warning to the
        // typing and leaves the later click with the success message alone.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, S("Hibás számérték a mezőben: OSZTALYZ."));
        lx::test::typeInto(c<QLineEdit>(f, "Edit2"), S("Éva"));
    }
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Az adatrekord módosítása megtörtént !!!"));
    lx::test::click(f->BitBtn2);
    EXPECT_FALSE(data().tbl_Foto->editing());
    EXPECT_EQ(fileValues("0042_Foto", "KESZITETT"), QStringList({S("Éva"), ""}));
    // Opened separately from the module's table, so it reads what is really stored. Had the post
    // written the grade back as an empty value, the list of unreadable fields would be empty.
    lx::dbase::Table stored;
    stored.open(tableFile("0042_Foto"));
    EXPECT_EQ(stored.unreadableNumbers(), QStringList{"OSZTALYZ"});
    f->close();
}

// Another program writes the photo being modified: its change of another field (the theme) stays
// beside the typed print count; its change of the print count itself refuses "Módosít", naming its
// value, the typed count stays in the entry and the record in edit, and a second "Módosít" stores it.
TEST_F(PhotoWindowsTest, ModositKeepsAnotherProgramsChangeOrRefusesTheSameFieldKeepingTheTypedValue) {
    const QString file = tableFile("0042_Foto");
    lx::Table& foto = *data().tbl_Foto;
    // Writes one field of record 1 as another program would: in Windows-1250 and padded to the
    // field's width, numbers to the right and texts to the left. In a field of width 4, "7"
    // becomes three blanks and a 7. The padding overwrites what is left of a longer old value; a
    // value wider than the field is not cut, so it has to fit.
    const auto otherProgramSets = [&](const char* field, const char* value) {
        const lx::dbase::FieldDef& def = foto.engine().field(QString::fromLatin1(field));
        const QByteArray v = lx::toCp1250Bytes(QString::fromUtf8(value));
        lx::test::writeFieldInPlace(
            file, 1, def.name, def.isNumber() ? v.rightJustified(def.width, ' ') : v.leftJustified(def.width, ' '));
    };
    TForm55* f = modify();
    auto* prints = c<QLineEdit>(f, "DBEdit4");
    lx::test::typeInto(prints, "3");
    // The record must already be in edit when the other program writes. Without that the post
    // would find nothing changed behind its back, and the test would pass without testing the
    // conflict.
    ASSERT_TRUE(foto.editing());
    otherProgramSets("TEMA", "Tájkép");
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Az adatrekord módosítása megtörtént !!!"));
        lx::test::click(f->BitBtn2);
    }
    EXPECT_FALSE(foto.editing());
    // Both changes have to be in the file: writing back the whole record as it was first read
    // would have put the old theme back.
    EXPECT_EQ(fileValues("0042_Foto", "NYOMTVA"), QStringList({"3", ""}));
    EXPECT_EQ(fileValues("0042_Foto", "TEMA"), QStringList({S("Tájkép"), ""}));

    // The second round starts from the stored 3. The user types 5 while the other program stores
    // 7, so both have changed the same field.
    lx::test::typeInto(prints, "5");
    ASSERT_TRUE(foto.editing());
    otherProgramSets("NYOMTVA", "7");
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("A rekordot időközben egy másik program módosította (NYOMTVA: 7), a "
                                           "változás nem íródott ki !!!"));
        lx::test::click(f->BitBtn2);
    }
    EXPECT_TRUE(foto.editing());
    // trimmed() makes the comparison independent of any padding around the number.
    EXPECT_EQ(prints->text().trimmed(), "5");
    // The file keeps the other program's 7, so the refused post wrote nothing.
    EXPECT_EQ(fileValues("0042_Foto", "NYOMTVA"), QStringList({"7", ""}));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Az adatrekord módosítása megtörtént !!!"));
        // The file still holds 7, yet this click goes through: after one refusal that named the
        // other value, the user's 5 may replace it.
        lx::test::click(f->BitBtn2);
    }
    EXPECT_FALSE(foto.editing());
    EXPECT_EQ(fileValues("0042_Foto", "NYOMTVA"), QStringList({"5", ""}));
    // The theme written by the other program in the first round has also survived the later posts.
    EXPECT_EQ(fileValues("0042_Foto", "TEMA"), QStringList({S("Tájkép"), ""}));
    f->close();
}

// Takes the two refusals in the order a user meets them: first with no edit under way, then with
// an edit that has lost its required date. At the end BitBtn3 drops the edit.
TEST_F(PhotoWindowsTest, ModositRefusesWithoutAChangeAndWithoutAStoreDate) {
    TForm55* f = modify();
    {
        // Nothing has been typed yet, so the table is still browsing and there is nothing to post.
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("A fotó adatrekord nem áll szerkesztés alatt !!!"));
        lx::test::click(f->BitBtn2);
    }
    // Clearing the date is itself a change and puts the record into edit, so the first refusal no
    // longer applies and the missing date is the one reported.
    lx::test::typeInto(c<QLineEdit>(f, "MaskEdit3"), "");
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("A tárolás dátumának megadása kötelező !!!"));
        lx::test::click(f->BitBtn2);
    }
    // A refused post leaves the record in edit, so the user can correct the date and try again.
    EXPECT_TRUE(data().tbl_Foto->editing());
    // Drops the pending change; the two dates read from the file below are those SetUp stored.
    lx::test::click(f->BitBtn3);
    EXPECT_FALSE(data().tbl_Foto->editing());
    EXPECT_EQ(fileValues("0042_Foto", "TAROLDAT"), QStringList({"2024.05.01", "2024.05.02"}));
    f->close();
}

TEST_F(PhotoWindowsTest, ALetterInThePriceGivesItsMessage) {
    // Errors raised inside bound controls go to one handler for the whole program. The
    // application's own handler is put in because it turns them into the message checked here, and
    // the earlier one is kept to be restored.
    auto previous = lx::setControlErrorHandler(
        [](QObject* sender, const std::exception& e) { lx::app::MyExceptionHandler(sender, e); });
    TForm55* f = modify();
    auto* price = c<lx::DBEdit>(f, "DBEdit3");
    lx::test::typeInto(price, "12a");
    {
        // The typing before this gives no message; the script covers the click, where the text has
        // to become a number.
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Hibás az ár adat !!!"));
        lx::test::click(f->BitBtn2);
    }
    lx::setControlErrorHandler(previous);
    // The wrong price is still pending, so it is dropped before the window is closed.
    lx::test::click(f->BitBtn3);
    f->close();
}

// A detail row in edit holds the window: close() leaves it visible and Next leaves the photo where
// it is, each with a message naming the table. A row that is just being inserted holds neither of
// them.
TEST_F(PhotoWindowsTest, CloseAndNavigatorAreRefusedWhileADetailRowIsEditedNotInserted) {
    TForm55* f = modify();
    lx::Table& kszo = *data().tbl_Foto_kszo;
    struct Case {
        lx::Table* table;
        const char* message;
    };
    // The messages are given by their opening words, since expect() compares a part of the text.
    const Case cases[] = {
        {data().tbl_Foto_kateg, "A fotó kategória adatrekordja"},
        {&kszo, "A fotó kulcsszó adatrekordja"},
        {data().tbl_Foto_eexifiptc, "A fotó egyéb EXIF és IPTC adatrekordja"},
    };
    for (const Case& cs : cases) {
        // edit() needs an existing row. "Alma" has a category and keywords but no other data, so
        // the last case adds its row here first.
        if (cs.table->isEmpty()) {
            cs.table->append();
            cs.table->fieldByName("CIM").setAsString(S("Alma"));
            cs.table->post();
        }
        cs.table->edit();
        {
            lx::test::ScriptedMessages boxes;
            // The same message is expected twice, once for the refused close() and once for the
            // refused step to the next photo.
            boxes.expect(S(cs.message)).expect(S(cs.message));
            f->close();
            EXPECT_TRUE(f->isVisible()) << cs.message;
            f->DBNavigator1->btnClick(lx::NavButton::Next);
            EXPECT_EQ(cim(), S("Alma")) << cs.message;
        }
        // Ends the edit, so that in the next case one table alone is in edit and the message can
        // come from that table only.
        cs.table->cancel();
    }
    // A keyword being inserted does not hold the window.
    kszo.append();
    // The new keyword row is still empty here, and the step to "Béka" goes through without a
    // message.
    f->DBNavigator1->btnClick(lx::NavButton::Next);
    EXPECT_EQ(cim(), S("Béka"));
    // A second insert, now on "Béka", so that closing is tried under the same condition as moving
    // was.
    data().tbl_Foto_kszo->append();
    f->close();
    EXPECT_FALSE(f->isVisible());
}

// Every detail grid: after "+" the focus is in the new row's first cell and what is typed goes
// there; a row without its key is stored neither by the navigator's post nor by a click on another
// row, and the refusal names the key column.
TEST_F(PhotoWindowsTest, DetailGridsTakeTypingAfterPlusAndRefuseRowsWithoutAKey) {
    lx::Table& other = *data().tbl_Foto_eexifiptc;
    // The click on another row needs a stored row in each grid, and the other-data table starts
    // empty.
    other.append();
    other.fieldByName("AZON").setAsString("Make");
    other.post();
    TForm55* f = modify();
    QApplication::setActiveWindow(f);
    // QApplication::focusWidget() is null while no window is active, so the focus checks below
    // need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    struct Case {
        const char* grid;
        const char* file;
        const char* key;
        const char* refusal;
    };
    const Case cases[] = {
        {"DBGrid1", "0042_Foto_kateg", "KAT", "Kategória megadása kötelező !!!"},
        {"DBGrid2", "0042_Foto_kszo", "KSZO", "Kulcsszó megadása kötelező !!!"},
        {"DBGrid3", "0042_Foto_eexifiptc", "AZON", "Azonosító megadása kötelező !!!"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.grid);
        auto* grid = c<lx::DBGrid>(f, cs.grid);
        // Each navigator carries its grid's name with a suffix, for example "DBGrid1_Navigator".
        // The temporary byte array lives until the call has returned, which is long enough for the
        // pointer passed to it.
        auto* nav = c<lx::DBNavigator>(f, (QByteArray(cs.grid) + "_Navigator").constData());
        lx::Table& t = *grid->dataSource()->dataSet();
        // A grid on a hidden page cannot take the focus, so the page that contains this grid is
        // brought to the front first.
        for (QWidget* page : f->pages().pages())
            if (page->isAncestorOf(grid)) f->PageControl1->setCurrentWidget(page);
        // Taken before the insert; the refused row must leave this list unchanged, and the
        // accepted one must add a single value to it.
        const QStringList before = fileValues(cs.file, cs.key);

        nav->btnClick(lx::NavButton::Insert);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        EXPECT_TRUE(grid->gridModel()->isInsertRow(grid->currentIndex().row()));
        EXPECT_EQ(grid->currentIndex().column(), 0);
        // Both rounds work on the same unsaved row: first the navigator's post, then the click on
        // another row. The first refusal must therefore leave the table inserting, or the second
        // round would have nothing to refuse.
        for (const bool gridClick : {false, true}) {
            lx::test::ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Warning, S(cs.refusal));
            if (gridClick) {
                // A single blank shows that blanks do not count as a key.
                t.fieldByName(cs.key).setAsString(QStringLiteral(" "));
                // Picks a row other than the new one. If the new row stands at index 0, the stored
                // row at 1 is chosen; otherwise row 0 is.
                const int stored = grid->gridModel()->isInsertRow(0) ? 1 : 0;
                grid->setCurrentIndex(grid->model()->index(stored, 0));
            } else {
                nav->btnClick(lx::NavButton::Post);
            }
            // Exactly one message: the refusal must not be repeated while the focus and the
            // current cell settle.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(t.state(), lx::DataSetState::Insert);
        }
        EXPECT_EQ(fileValues(cs.file, cs.key), before);

        // The refused row is given up first, so the typing below starts in a fresh one.
        t.cancel();
        nav->btnClick(lx::NavButton::Insert);
        // The focus widget is asked for again at every character, because the first one may open a
        // cell editor that then receives the rest.
        for (const QChar ch : S("új"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        nav->btnClick(lx::NavButton::Post);
        EXPECT_EQ(t.state(), lx::DataSetState::Browse);
        // One value more, at the end of the file: the text typed after "+" went into the key
        // column without a click on the cell.
        EXPECT_EQ(fileValues(cs.file, cs.key), before + QStringList{S("új")});
        EXPECT_EQ(fileValues(cs.file, "CIM").last(), S("Alma"));
    }
    f->close();
}

// "Béka" loses its thumbnail and "Alma" gets one that is not a JPEG. Both end with an empty
// picture and the notice showing, but the broken file alone gives a message.
TEST_F(PhotoWindowsTest, AMissingThumbnailShowsTheNoticeAndABrokenOneSaysHibasJpeg) {
    QFile::remove(lx::data::ThumbnailFile(dir, kAlbum, "0000002"));
    {
        QFile bad(lx::data::ThumbnailFile(dir, kAlbum, "0000001"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not a jpeg");
    }
    // Has to be in place before the window opens, because loading the broken thumbnail already
    // raises the error.
    auto previous = lx::setControlErrorHandler(
        [](QObject* sender, const std::exception& e) { lx::app::MyExceptionHandler(sender, e); });
    // Declared outside the block so that the script covers the opening alone and the window can
    // still be used after it.
    TForm55* f = nullptr;
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Hibás JPEG fájl !!!"));
        f = modify();
    }
    // The error does not stop the window from opening; it shows the photo without a picture.
    EXPECT_TRUE(f->Image1->isEmpty());
    EXPECT_FALSE(f->Label83->isHidden());
    {
        lx::test::ScriptedMessages boxes;  // a missing file is not an error
        f->DBNavigator1->btnClick(lx::NavButton::Next);
    }
    EXPECT_TRUE(f->Image1->isEmpty());
    EXPECT_FALSE(f->Label83->isHidden());
    lx::setControlErrorHandler(previous);
    f->close();
}

// ---- TForm56 -------------------------------------------------------------------------------------

TEST_F(PhotoWindowsTest, RetitleRefusesTheSameAndATakenTitleAndKeepsTheGridRows) {
    TForm55* f = modify();
    // The retitle ends with the table in title order whatever was chosen before, which the check
    // on indexName() below confirms.
    data().tbl_Foto->setIndexName(QStringLiteral("FOTOAZ"));  // a sort order chosen before
    lx::test::ScriptedModals modals;
    lx::test::ScriptedMessages boxes;
    // Two identical messages, one for the unchanged title and one for the title that "Béka"
    // already has.
    boxes.expect(S("Már szerepel ilyen című fotó az albumban !!!"))
        .expect(S("Már szerepel ilyen című fotó az albumban !!!"));
    QStringList before;
    // The steps are laid down before the button is pressed, since the click on SpeedButton1
    // returns only when the dialog is done.
    modals.then([&](QDialog* d) {
        auto* w = qobject_cast<TForm56*>(d);
        EXPECT_NE(w, nullptr);
        // ASSERT cannot be used in a lambda that returns a value, so a wrong dialog is reported
        // above and then rejected here.
        if (!w) return int(QDialog::Rejected);
        w->show();
        EXPECT_EQ(w->Edit1->text(), S("Alma"));
        lx::test::click(w->BitBtn2);  // the same title
        lx::test::typeInto(w->Edit1, S("Béka"));
        lx::test::click(w->BitBtn2);  // a taken one
        // The same dialog stays usable after two refusals; this third title is free and gives no
        // message.
        lx::test::typeInto(w->Edit1, S("Cseresznye"));
        lx::test::click(w->BitBtn2);
        return int(QDialog::Accepted);
    });
    lx::test::click(f->SpeedButton1);
    // The cursor is still on the same photo, now found under its new title.
    EXPECT_EQ(cim(), S("Cseresznye"));
    EXPECT_EQ(data().tbl_Foto->indexName(), QStringLiteral("CIM"));
    EXPECT_EQ(c<QLineEdit>(f, "Edit1")->text(), S("Cseresznye"));
    QStringList keywords;
    // Walks the keyword table as linked to the current photo. All three rows in their old order
    // show that the detail rows took the new title along with the photo.
    for (data().tbl_Foto_kszo->first(); !data().tbl_Foto_kszo->eof(); data().tbl_Foto_kszo->next())
        keywords << data().tbl_Foto_kszo->fieldByName("KSZO").asString();
    EXPECT_EQ(keywords, QStringList({"k1", "k2", "k3"}));
    EXPECT_EQ(fileValues("0042_Foto_kateg", "CIM"), QStringList({S("Cseresznye")}));
    // The keyword of "Béka" sits in the same file and must not be carried along.
    EXPECT_EQ(fileValues("0042_Foto_kszo", "CIM").count(S("Béka")), 1);
    f->close();
}

// "Beállít" runs the whole-or-nothing retitle: a fault among the detail rows and a photo record that
// cannot be posted leave every table and the album folder as they were; an error is told, a refusal
// of the photo table's before-post event is not.
TEST_F(PhotoWindowsTest, ARetitleThatFailsInTheWindowLeavesEveryTableAsItWas) {
    // The window is taken from the registry instead of being opened by the button, so it is not
    // modal here and the test can set its hooks and press its button directly.
    auto* w = qobject_cast<TForm56*>(lx::forms::WindowRegistry::instance().window("TForm56"));
    ASSERT_NE(w, nullptr);
    // Collects the titles in the photo, category and keyword files and the names of the files in
    // the album folder. Comparing this list before and after shows a half-done retitle in any of
    // them.
    const auto files = [&] {
        QStringList out;
        for (const char* t : {"0042_Foto", "0042_Foto_kateg", "0042_Foto_kszo"})
            out << fileValues(QLatin1String(t), "CIM");
        return out + QDir(lx::data::AlbumFolder(dir, kAlbum)).entryList(QDir::Files);
    };
    const QStringList before = files();
    struct Case {
        const char* name;
        int faultAfterRow;    // 0: none
        int photoPost;        // 0: posts, 1: refused, 2: raises
        const char* message;  // empty: nothing is said
    };
    // "Alma" has four detail rows, one category and three keywords. A fault after the second
    // leaves some rows rewritten and some not, which is the state that has to be undone.
    const Case cases[] = {
        {"a fault after the second detail row", 2, 0, "Lemez megtelt !!!"},
        {"the photo record raises", 0, 2, "Lemez megtelt !!!"},
        {"the photo record is refused", 0, 1, ""},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        w->show();
        w->change().faultHook = [&cs](int written) {
            if (written == cs.faultAfterRow) throw lx::dbase::DbError("Foto_kszo", S("Lemez megtelt !!!"));
        };
        // The event has three outcomes: true lets the record be posted, false refuses it quietly,
        // and an exception is a real error.
        data().tbl_Foto->setBeforePost([&cs](lx::Table&) -> bool {
            if (cs.photoPost == 2) throw lx::dbase::DbError("Foto", S("Lemez megtelt !!!"));
            return cs.photoPost == 0;
        });
        lx::test::typeInto(w->Edit1, S("Cseresznye"));
        {
            lx::test::ScriptedMessages boxes;
            if (*cs.message) {
                boxes.expect(lx::MsgKind::Error, S(cs.message));
                lx::test::click(w->BitBtn2);
            } else {
                // A refusal gives no message, so rename() is called directly to see its result,
                // under a script that expects nothing.
                EXPECT_EQ(w->rename(), lx::forms::RenameResult::Stopped);
            }
        }
        // The table and the window outlive this round, so both hooks are taken off before the next
        // case and before the test ends.
        data().tbl_Foto->setBeforePost({});
        w->change().faultHook = {};
        EXPECT_EQ(files(), before);
        EXPECT_EQ(cim(), S("Alma"));
        // The photo record must not be left in edit with the new title in it.
        EXPECT_FALSE(data().tbl_Foto->editing());
        // The keyword table has to be linked to "Alma" again and show her three rows.
        EXPECT_EQ(data().tbl_Foto_kszo->recordCount(), 3);
        w->close();
    }
}

// ---- TForm57 and TForm59 -------------------------------------------------------------------------

TEST_F(PhotoWindowsTest, AMissingFolderAndFileAskAndYesStoresTheFolderInEditState) {
    auto* f = qobject_cast<TForm57*>(lx::forms::WindowRegistry::instance().window("TForm57"));
    {
        lx::test::ScriptedMessages boxes;
        // The stored folder "/képek" does not exist, so the message comes as soon as the window
        // opens, and the entry falls back to "/".
        boxes.expect(S("A megadott könyvtár nem található !!!"));
        f->show();
    }
    EXPECT_EQ(f->Edit1->text(), "/");
    lx::test::typeInto(f->Edit1, dir);
    {
        lx::test::ScriptedMessages boxes;
        // The folder exists now but holds no alma.jpg, so the window asks. The text names the full
        // path it looked for; answering No changes nothing.
        boxes.expect(S("A fájl - ") + dir + S("/alma.jpg - nem található !!!    Biztosan tároljuk"), lx::MsgAnswer::No);
        lx::test::click(f->BitBtn2);
    }
    EXPECT_FALSE(data().tbl_Foto->editing());
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("nem található !!!"), lx::MsgAnswer::Yes);
        lx::test::click(f->BitBtn2);
    }
    // Yes puts the new folder into the record but does not post it: the record stays in edit,
    // which is why the test cancels it at the end.
    EXPECT_TRUE(data().tbl_Foto->editing());
    EXPECT_EQ(data().tbl_Foto->fieldByName("EFHELY").asString(), dir);
    EXPECT_FALSE(data().tbl_Foto->fieldByName("EFDT").asString().isEmpty());
    EXPECT_EQ(f->oldFolder(), dir);
    f->close();
    data().tbl_Foto->cancel();
}

// The run changes the very field the filter tests, so each changed record drops out of the view
// while the run goes on. Three records match, and all three must still be changed and counted.
TEST_F(PhotoWindowsTest, TheFolderRunOverAViewFilteredOnTheFolderReportsThree) {
    // With these two the album has four photos, three in "/képek" and one in "/más".
    addRows("0042_Foto", {{{"CIM", "C"}, {"FOTOAZ", "0000003"}, {"EFHELY", S("/képek")}},
                          {{"CIM", "D"}, {"FOTOAZ", "0000004"}, {"EFHELY", S("/más")}}});
    lx::Table& foto = *data().tbl_Foto;
    foto.setFilter(S("EFHELY = '/képek'"));
    foto.setFiltered(true);
    auto* f = qobject_cast<TForm59*>(lx::forms::WindowRegistry::instance().window("TForm59"));
    f->show();
    // Label4 counts the whole album, Label5 says that the filter is on, and Label6 counts the
    // photos inside the filter.
    EXPECT_EQ(f->Label4->text(), "4");
    EXPECT_EQ(f->Label5->text(), "Bekapcsolva");
    EXPECT_EQ(f->Label6->text(), "3");
    lx::test::typeInto(f->Edit1, dir);
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Information, S("A fájl helye módosítás megtörtént 3 adatrekordra !"));
        lx::test::click(f->BitBtn2);
    }
    // The fourth photo lies outside the filter and keeps its folder.
    EXPECT_EQ(fileValues("0042_Foto", "EFHELY"), QStringList({dir, dir, dir, S("/más")}));
    // The detail grids follow the photo again after the run.
    foto.setFiltered(false);
    // The filter is off again, so "Alma" can be found although her folder no longer matches it.
    ASSERT_TRUE(foto.locate("CIM", S("Alma")));
    EXPECT_EQ(data().tbl_Foto_kszo->recordCount(), 3);
    f->close();
}

// A folder with a character that Windows-1250 lacks would be stored with "?": both windows refuse
// it with a message that names it, and no record changes.
TEST_F(PhotoWindowsTest, AFolderWindows1250CannotHoldIsRefusedByName) {
    const QString folder = QDir(dir).filePath(S("Фото"));
    // The folder is really made and holds an alma.jpg, so neither a missing folder nor a missing
    // file can be the reason for the refusal; what remains is the Cyrillic name.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(lx::data::PreviewFile(dir, kAlbum, "0000001"), QDir(folder).filePath("alma.jpg")));
    // Both windows share this beginning; the first then names folder and file, the second the
    // folder alone.
    const QString refused = S("A fájl neve vagy helye nem tárolható karaktert tartalmaz: ");
    auto* move = qobject_cast<TForm57*>(lx::forms::WindowRegistry::instance().window("TForm57"));
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("A megadott könyvtár nem található !!!"));
        move->show();
    }
    lx::test::typeInto(move->Edit1, folder);
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, refused + folder + S("/alma.jpg !!!"));
        lx::test::click(move->BitBtn2);
    }
    // The refusal comes before the record is put into edit, so there is nothing to cancel.
    EXPECT_FALSE(data().tbl_Foto->editing());
    EXPECT_EQ(data().tbl_Foto->fieldByName("EFHELY").asString(), S("/képek"));
    move->close();

    auto* run = qobject_cast<TForm59*>(lx::forms::WindowRegistry::instance().window("TForm59"));
    run->show();
    lx::test::typeInto(run->Edit1, folder);
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, refused + folder + S(" !!!"));
        lx::test::click(run->BitBtn2);
    }
    EXPECT_EQ(fileValues("0042_Foto", "EFHELY"), QStringList({S("/képek"), S("/képek")}));
    run->close();
}

// ---- TForm58 -------------------------------------------------------------------------------------

TEST_F(PhotoWindowsTest, DeleteAnsweredNoDeletesNothing) {
    TForm58* f = remover();
    // The file names are listed before the question, because answering No must leave the pictures
    // as well as the rows.
    const QStringList files = QDir(lx::data::AlbumFolder(dir, kAlbum)).entryList(QDir::Files);
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("Biztosan törli a fotó adatait"), lx::MsgAnswer::No);
    lx::test::click(f->BitBtn2);
    EXPECT_EQ(fileValues("0042_Foto", "CIM").size(), 2);
    EXPECT_EQ(QDir(lx::data::AlbumFolder(dir, kAlbum)).entryList(QDir::Files), files);
    f->close();
}

TEST_F(PhotoWindowsTest, DeletingEveryPhotoDisablesTheButtonAndCountsDown) {
    TForm58* f = remover();
    EXPECT_EQ(c<QLineEdit>(f, "Edit1")->text(), S("Alma"));
    EXPECT_TRUE(f->BitBtn2->isEnabled());
    // One question and one Yes for each of the two photos. After the first deletion the window
    // goes on to the remaining photo, so the same button works again.
    for (int i = 0; i < 2; ++i) {
        lx::test::ScriptedMessages boxes;
        boxes.expect(S("Biztosan törli a fotó adatait"), lx::MsgAnswer::Yes);
        lx::test::click(f->BitBtn2);
    }
    EXPECT_EQ(f->Label2->text(), "0");
    EXPECT_FALSE(f->BitBtn2->isEnabled());
    EXPECT_TRUE(fileValues("0042_Foto", "CIM").isEmpty());
    EXPECT_TRUE(fileValues("0042_Foto_kszo", "CIM").isEmpty());
    // The preview and thumbnail files go together with their records.
    EXPECT_TRUE(QDir(lx::data::AlbumFolder(dir, kAlbum)).entryList(QDir::Files).isEmpty());
    lx::Table& a = *data().tbl_Album;
    ASSERT_TRUE(a.locate("AZONOSITO", kAlbum));
    // The number of photos kept in the album's own row follows the deletions down to zero.
    EXPECT_EQ(a.fieldByName("FOTOKSZ").asInteger(), 0);
    f->close();
}

// ---- TForm123 ------------------------------------------------------------------------------------

TEST_F(PhotoWindowsTest, TheViewerShowsThePreviewUnscaledAndEscClosesIt) {
    lx::test::ScriptedModals modals;
    // The viewer is modal, so what happens inside it is scripted before ShowStoredPhoto() is
    // called.
    modals.then([](QDialog* d) {
        auto* v = qobject_cast<TForm123*>(d);
        EXPECT_NE(v, nullptr);
        if (!v) return int(QDialog::Rejected);
        // The window's size is not taken from the picture, which is 700 x 500 here.
        EXPECT_EQ(v->size(), QSize(754, 752));
        EXPECT_EQ(v->windowTitle(), S("Tárolt fotó:"));
        EXPECT_EQ(v->Image1->picture().size(), QSize(700, 500));
        EXPECT_FALSE(v->Image1->stretch());
        v->show();
        QTest::keyClick(v, Qt::Key_Escape);
        EXPECT_FALSE(v->isVisible());
        return int(QDialog::Rejected);
    });
    // The result tells that the viewer was opened, not how it was closed: Escape ends the dialog
    // as rejected and the call still returns true.
    EXPECT_TRUE(lx::recording::ShowStoredPhoto(data(), S("A nézőkép nem található !!!")));
    // Without its preview file the photo gives the caller's message and false, and no second
    // dialog has been scripted.
    QFile::remove(lx::data::PreviewFile(dir, kAlbum, "0000001"));
    lx::test::ScriptedMessages boxes;
    boxes.expect(S("A nézőkép nem található !!!"));
    EXPECT_FALSE(lx::recording::ShowStoredPhoto(data(), S("A nézőkép nem található !!!")));
    EXPECT_EQ(boxes.shown().back().caption, S("Hiba trörtént:"));
}

// ---- pictures ------------------------------------------------------------------------------------

using PhotoWindowsScreenshot = lx::test::ScreenshotRun<PhotoWindowsTest>;

// Saves pictures of both windows for a person to look at and compares nothing. The number in a
// file name is the page index plus one, so index 5 gives "TForm55_6.png".
TEST_F(PhotoWindowsScreenshot, ModifyAndDeleteWindows) {
    const QDir out(lx::test::screenshotFolder());
    TForm55* f = modify();
    f->grab().save(out.filePath("TForm55.png"));
    f->PageControl1->setCurrentIndex(1);
    f->grab().save(out.filePath("TForm55_2.png"));
    f->PageControl1->setCurrentIndex(2);
    f->grab().save(out.filePath("TForm55_3.png"));
    f->PageControl1->setCurrentIndex(5);
    f->grab().save(out.filePath("TForm55_6.png"));
    f->close();
    TForm58* g = remover();
    g->grab().save(out.filePath("TForm58.png"));
    g->PageControl1->setCurrentIndex(1);
    g->grab().save(out.filePath("TForm58_2.png"));
    g->PageControl1->setCurrentIndex(2);
    g->grab().save(out.filePath("TForm58_3.png"));
    g->close();
}

}  // namespace
