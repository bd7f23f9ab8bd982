/*
 * Drives data-aware controls with simulated keys, clicks and focus events and checks what reaches
 * the table behind them. The fixture writes a small camera table to a temporary folder, opens it
 * in NEV order and links it to a data source; each control a test makes is tied to that source, so
 * cursor moves flow out to the controls and typed text flows back on leaving or posting. Most
 * checks therefore look at both sides, the control's text and the field's value, along with the
 * table state. Conversion and read errors go through an application-wide handler, which tests
 * replace for their own duration. The lookup tests build their own list and photo tables instead.
 */
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/tests/fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using lx::DataSetState;
using lx::DataSource;
using lx::NavButton;
using lx::Table;
using lx::dbase::FieldDef;
using lx::test::CapturedErrors;
namespace t = lx::test;

namespace {

// Hands the widget a focus-out event directly, so a test needs no shown window or real focus.
// sendEvent delivers before it returns, so whatever the control does on being left is done when
// the next check runs.
void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Cameras: NEV text 20, ZOOM float, ISOMIN integer, USB logical, LEIRAS memo, TAROLDAT text 10,
// FOTO picture.
class ControlsTest : public ::testing::Test {
protected:
    // The rows give six values for seven fields, so FOTO starts without a value in each record.
    // With the NEV index the order is A100, B200, C300, and every test starts on A100.
    void SetUp() override {
        table.setTableName(
            t::makeTable(dir.file("T_Kamera.dbf"),
                         {FieldDef::text("NEV", 20), FieldDef::number("ZOOM"), FieldDef::integer("ISOMIN", 5),
                          FieldDef::logical("USB"), FieldDef::memo("LEIRAS"), FieldDef::text("TAROLDAT", 10),
                          FieldDef::picture("FOTO")},
                         {{"A100", "3", "100", "T", "", "2024.01.05"},
                          {"B200", "10,5", "200", "F", "", ""},
                          {"C300", "", "", "", "", ""}}));
        table.setIndexName("NEV");
        table.open();
        source.setDataSet(&table);
    }
    // The window owns the entry, so tests never delete it. The source is already linked to the
    // open table, so the entry holds the current record's text on return.
    lx::DBEdit* edit(const QString& field) {
        auto* e = new lx::DBEdit(&window);
        e->setDataSource(&source);
        e->setDataField(field);
        return e;
    }
    // Members are destroyed from the bottom up: the window takes its entries with it while the
    // source and table still exist, the table goes next, and the folder holding the files goes
    // last.
    t::TempDir dir;
    Table table;
    DataSource source;
    QWidget window;
};

TEST_F(ControlsTest, EditFollowsTheCursorWritesOnPostAndCancelRestores) {
    lx::DBEdit* name = edit("NEV");
    lx::DBEdit* zoom = edit("ZOOM");
    EXPECT_EQ(name->text(), "A100");
    EXPECT_EQ(zoom->text(), "3");
    // The limit comes from the field's width, 20 for NEV.
    EXPECT_EQ(name->maxLength(), 20);
    name->setMaxLength(12);  // a window's own limit stays
    table.next();
    EXPECT_EQ(name->maxLength(), 12);
    EXPECT_EQ(name->text(), "B200");
    EXPECT_EQ(zoom->text(), "10,5");

    // Typing starts editing; the post takes the typed text.
    name->selectAll();
    // The selected text is replaced by the first key, so the entry ends with B250 alone.
    QTest::keyClicks(name, "B250");
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_TRUE(name->isModified());
    // Nothing has left the entry at this point, so the post itself has to fetch the typed text
    // from it.
    ASSERT_TRUE(table.post());
    EXPECT_EQ(table.fieldByName("NEV").asString(), "B250");
    EXPECT_FALSE(name->isModified());

    // Cancel puts back what the record holds.
    zoom->selectAll();
    QTest::keyClicks(zoom, "99");
    // Leaving writes 99 to the field of the pending record. The cancel then has two things to
    // undo, the field's value and the entry's text.
    leave(zoom);
    EXPECT_EQ(table.fieldByName("ZOOM").asString(), "99");
    table.cancel();
    EXPECT_EQ(zoom->text(), "10,5");
    EXPECT_EQ(table.fieldByName("ZOOM").asString(), "10,5");
}

// Two separate switches keep keys out: the entry's own read-only flag and the source's auto-edit.
// In both cases the key is dropped, so the entry never shows text the record does not hold.
TEST_F(ControlsTest, ReadOnlyEntryOrSourceWithoutAutoEditLeavesTheTableBrowsing) {
    lx::DBEdit* name = edit("NEV");
    name->setReadOnly(true);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(name->text(), "A100");

    name->setReadOnly(false);
    source.setAutoEdit(false);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(name->text(), "A100");
}

TEST_F(ControlsTest, BadNumberRaisesConversionErrorWhenLeftOrPosted) {
    CapturedErrors errors;
    lx::DBEdit* zoom = edit("ZOOM");
    lx::DBEdit* iso = edit("ISOMIN");
    lx::DBNavigator nav(&window);
    nav.setDataSource(&source);

    zoom->selectAll();
    QTest::keyClicks(zoom, "abc");
    // Leaving the entry is what converts its text. A failure is reported with the entry as sender,
    // and the field keeps its earlier value 3.
    leave(zoom);
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].sender, zoom);
    EXPECT_EQ(errors.list[0].field, "ZOOM");
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(zoom->text(), "abc");  // the typed text stays for correcting
    EXPECT_EQ(table.fieldByName("ZOOM").asString(), "3");

    // Posting from the navigator raises it again, now from the navigator; nothing is stored.
    iso->selectAll();
    QTest::keyClicks(iso, "1,5");
    // Both entries now hold text their fields refuse, "abc" and "1,5" for a whole number. The post
    // stops with one report, and since either field may be the one named, only the presence of a
    // name is checked.
    nav.btnClick(NavButton::Post);
    ASSERT_EQ(errors.list.size(), 2u);
    EXPECT_EQ(errors.list[1].sender, &nav);
    EXPECT_FALSE(errors.list[1].field.isEmpty());
    EXPECT_EQ(table.state(), DataSetState::Edit);

    // Corrected text posts; the field shows the stored number.
    zoom->selectAll();
    // "4,50" is stored as the number 4.5 and read back as "4,5": after the post the entry shows
    // the field's own form, not the keys typed.
    QTest::keyClicks(zoom, "4,50");
    iso->selectAll();
    QTest::keyClicks(iso, "80");
    nav.btnClick(NavButton::Post);
    EXPECT_EQ(errors.list.size(), 2u);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(table.fieldByName("ZOOM").asFloat(), 4.5);
    EXPECT_EQ(zoom->text(), "4,5");
    EXPECT_EQ(table.fieldByName("ISOMIN").asInteger(), 80);
}

TEST_F(ControlsTest, MaskedEntriesWithNothingTypedCountAsEmpty) {
    lx::DBEdit* date = edit("TAROLDAT");
    // In the mask, 1 keeps the fixed points in the text and the last part, a space, stands for an
    // unfilled position. The picture is ten characters long, the width of TAROLDAT.
    date->setEditMask("9999.99.99;1; ");
    lx::DBEdit* zoom = edit("ZOOM");
    zoom->setEditMask("999,9;1;_");
    table.last();  // C300: no date, no zoom
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(date->text(), "    .  .  ");
    EXPECT_TRUE(zoom->isEmpty());

    table.first();
    EXPECT_EQ(date->text(), "2024.01.05");
    EXPECT_FALSE(date->isEmpty());

    // A masked number entry emptied by the user gives the field no value, not a conversion error.
    zoom->selectAll();
    // Delete clears the digits but the mask's comma remains, so the text is "   , " and not an
    // empty string. Converting it as it stands would fail; it has to count as no value first.
    QTest::keyClick(zoom, Qt::Key_Delete);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    ASSERT_TRUE(table.post());
    EXPECT_TRUE(table.fieldByName("ZOOM").isNull());
}

TEST_F(ControlsTest, ADecimalTypedIntoAMaskedEntryIsStored) {
    lx::DBEdit* zoom = edit("ZOOM");
    zoom->setEditMask("999,9;1;_");
    table.last();  // C300: no zoom
    zoom->setFocus();
    zoom->setCursorPosition(0);
    // The keys 1 and 2 fill the first two places, giving "12 , ". The typed comma then moves them
    // up against the fixed one, and 3 completes " 12,3". Without that shift the text would be "12
    // ,3", with a gap inside the number.
    QTest::keyClicks(zoom, "12,3");
    ASSERT_TRUE(table.post());
    EXPECT_EQ(table.fieldByName("ZOOM").asFloat(), 12.3);
}

TEST_F(ControlsTest, NavigatorHookRefusingLeavesTheRecord) {
    lx::DBEdit* name = edit("NEV");
    lx::DBNavigator nav(&window);
    nav.setDataSource(&source);
    nav.setVisibleButtons(
        {NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Post, NavButton::Cancel});
    // Hints follow the button order, here First and Prior. The part before the bar becomes the
    // tool tip, the part after it the status tip.
    nav.setHints({"Első rekord|Első rekord !", "Előző rekord|Előző rekord !"});
    EXPECT_EQ(nav.button(NavButton::First)->toolTip(), "Első rekord");
    EXPECT_EQ(nav.button(NavButton::First)->statusTip(), "Első rekord !");
    // isHidden is asked because the window is never shown: isVisible would be false for the
    // buttons that were chosen as well.
    EXPECT_TRUE(nav.button(NavButton::Insert)->isHidden());
    EXPECT_FALSE(nav.button(NavButton::Post)->isEnabled());

    std::vector<NavButton> asked;
    // The hook is asked before the navigator acts, and false drops the action. This one refuses
    // moves while the record is being edited and lets other buttons through.
    nav.setBeforeAction([&](NavButton b) {
        asked.push_back(b);
        const bool move =
            b == NavButton::First || b == NavButton::Prior || b == NavButton::Next || b == NavButton::Last;
        return !(move && table.state() == DataSetState::Edit);
    });
    // The key goes in after the existing text, so the entry reads A100X while the field still
    // holds A100.
    QTest::keyClicks(name, "X");
    EXPECT_TRUE(nav.button(NavButton::Post)->isEnabled());
    QTest::mouseClick(nav.button(NavButton::Next), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], NavButton::Next);
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_EQ(name->text(), "A100X");
    EXPECT_EQ(table.fieldByName("NEV").asString(), "A100");  // not written, not moved

    // Post is not a move, so the hook lets it pass. The table is then browsing, which is why the
    // same Next click that was refused above now reaches B200.
    QTest::mouseClick(nav.button(NavButton::Post), Qt::LeftButton);
    EXPECT_EQ(table.fieldByName("NEV").asString(), "A100X");
    QTest::mouseClick(nav.button(NavButton::Next), Qt::LeftButton);
    EXPECT_EQ(name->text(), "B200");
}

TEST_F(ControlsTest, NavigatorButtonsFollowPositionAndState) {
    lx::DBNavigator nav(&window);
    nav.setDataSource(&source);
    EXPECT_FALSE(nav.button(NavButton::Prior)->isEnabled());  // on the first record
    EXPECT_TRUE(nav.button(NavButton::Next)->isEnabled());
    nav.btnClick(NavButton::Last);
    EXPECT_FALSE(nav.button(NavButton::Next)->isEnabled());
    EXPECT_TRUE(nav.button(NavButton::First)->isEnabled());
    // Insert turns the table's state, and the buttons follow it: Cancel becomes available and Edit
    // does not, since a new record is already open for changes.
    nav.btnClick(NavButton::Insert);
    EXPECT_EQ(table.state(), DataSetState::Insert);
    EXPECT_TRUE(nav.button(NavButton::Cancel)->isEnabled());
    EXPECT_FALSE(nav.button(NavButton::Edit)->isEnabled());
    nav.btnClick(NavButton::Cancel);
    EXPECT_EQ(table.state(), DataSetState::Browse);
    // Removes the current record at once, leaving two of three. A program that wants a
    // confirmation has to ask for it, for example from the before-action hook.
    nav.btnClick(NavButton::Delete);  // the navigator asks nothing itself
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(ControlsTest, CheckBoxMemoTextAndImage) {
    // These controls are locals with the fixture's window as parent. They are destroyed at the end
    // of the test, before the window, and drop out of its child list, so the window does not
    // delete them a second time.
    lx::DBCheckBox usb(&window);
    usb.setDataSource(&source);
    usb.setDataField("USB");
    lx::DBMemo memo(&window);
    memo.setDataSource(&source);
    memo.setDataField("LEIRAS");
    lx::DBText label(&window);
    label.setDataSource(&source);
    label.setDataField("NEV");
    lx::DBImage image(&window);
    image.setDataSource(&source);
    image.setDataField("FOTO");

    EXPECT_TRUE(usb.isChecked());
    EXPECT_EQ(label.text(), "A100");
    // A click writes to the field at once, without the box being left: A100 goes from true to
    // false and the table starts editing.
    usb.click();
    EXPECT_EQ(table.state(), DataSetState::Edit);
    EXPECT_FALSE(usb.isChecked());
    EXPECT_FALSE(table.fieldByName("USB").asBoolean());

    memo.setFocus();
    QTest::keyClicks(&memo, "egy");
    // The memo's line break is a single "\n" in the editor but is stored as "\r\n", and turned
    // back when shown.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "ketto");

    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture stays pending with the check box and memo changes until the post stores all
    // three together.
    ASSERT_TRUE(image.setPicture(red));
    ASSERT_TRUE(table.post());
    EXPECT_EQ(table.fieldByName("LEIRAS").asString(), "egy\r\nketto");
    EXPECT_EQ(memo.toPlainText(), "egy\nketto");
    EXPECT_EQ(image.picture().size(), QSize(8, 4));

    // A new picture discarded by cancel gives back the stored one; a cleared one posts empty.
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    image.setPicture(blue);
    EXPECT_EQ(image.picture().size(), QSize(2, 2));
    table.cancel();
    EXPECT_EQ(image.picture().size(), QSize(8, 4));
    // The cancel ended the earlier edit, so clearing opens the record again. The post then stores
    // an empty picture, which the control gives back as a null image.
    image.clearPicture();
    table.post();
    EXPECT_TRUE(table.fieldByName("FOTO").asPicture().isEmpty());
    EXPECT_TRUE(image.picture().isNull());

    table.next();
    EXPECT_FALSE(usb.isChecked());
    EXPECT_EQ(label.text(), "B200");
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

TEST(LookupComboBox, OffersTheListTableAndStoresTheChosenValue) {
    t::TempDir dir;
    Table types;
    types.setTableName(
        t::makeTable(dir.file("T_Tip.dbf"), {FieldDef::text("TIP", 30)}, {{"Portré"}, {"Akt"}, {"Tájkép"}}));
    // The index decides the order of the offer: Akt, Portré, Tájkép, although the file holds
    // Portré first.
    types.setIndexName("TIP");
    types.open();
    Table photos;
    photos.setTableName(t::makeTable(dir.file("Foto.dbf"), {FieldDef::text("CIM", 60), FieldDef::text("TIP", 30)},
                                     {{"Első", "Akt"}, {"Második", "Régi típus"}}));
    photos.open();
    DataSource typeSource(&types), photoSource(&photos);

    lx::DBLookupComboBox combo;
    combo.setListSource(&typeSource);
    combo.setKeyField("TIP");
    combo.setListField("TIP");
    combo.setDataSource(&photoSource);
    combo.setDataField("TIP");
    EXPECT_EQ(combo.count(), 0);  // read when shown
    combo.show();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Akt");
    EXPECT_EQ(combo.itemText(2), "Tájkép");
    EXPECT_EQ(combo.currentText(), "Akt");
    const lx::Bookmark typeCursor = types.bookmark();

    // The second photo's type is missing from the list. The key value still reports the field's
    // text, so an old value is not lost just because it cannot be selected.
    photos.next();  // a value the list lacks shows as no choice
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.keyValue(), "Régi típus");

    QString chosen;
    QObject::connect(&combo, &lx::DBLookupComboBox::keyValueChanged, [&](const QString& k) { chosen = k; });
    // Setting the index alone counts as a program's change. Qt emits activated when the user picks
    // an entry, so the test emits it by hand to make the choice of entry 1, Portré, reach the
    // field.
    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(chosen, "Portré");
    EXPECT_EQ(photos.state(), DataSetState::Edit);
    photos.post();
    EXPECT_EQ(photos.fieldByName("TIP").asString(), "Portré");
    EXPECT_EQ(types.bookmark(), typeCursor);  // reading the list did not move the list table

    // A new value in the list table is offered; a filter on it limits the offer.
    types.append();
    types.fieldByName("TIP").setAsString("Makró");
    types.post();
    EXPECT_EQ(combo.count(), 4);
    types.setFilter("TIP = 'Akt'");
    types.setFiltered(true);
    EXPECT_EQ(combo.count(), 1);

    // Without a data source it keeps its own value.
    lx::DBLookupComboBox free;
    free.setListSource(&typeSource);
    free.setListField("TIP");
    // The value is set before the list has been read. It has to be kept until then and matched on
    // show; the filter is still on, so Akt is the one entry there to match.
    free.setKeyValue("Akt");
    EXPECT_EQ(free.keyValue(), "Akt");
    free.show();
    EXPECT_EQ(free.currentText(), "Akt");
    EXPECT_EQ(free.keyValue(), "Akt");
}

TEST(LookupComboBox, AListTableThatCannotBeReadIsReportedByTheList) {
    // Reading the list happens inside Qt's show and popup handling: a read error is reported for
    // the list, which stays empty and usable.
    CapturedErrors errors;
    t::TempDir dir;
    const QString path =
        t::makeTable(dir.file("T_Tip.dbf"), {FieldDef::text("TIP", 30)}, {{"Portré"}, {"Akt"}, {"Tájkép"}});
    Table types;
    types.setTableName(path);
    types.open();
    DataSource typeSource(&types);
    // Another program cuts the records off the file after it was opened.
    QFile file(path);
    // A record takes 31 bytes, one for the deletion mark and 30 for TIP. Three of them and the
    // end-of-file byte make 94 bytes, so only the header is left and reading the first row fails.
    ASSERT_TRUE(file.resize(file.size() - 3 * 31 - 1));

    lx::DBLookupComboBox combo;
    combo.setListSource(&typeSource);
    combo.setListField("TIP");
    combo.show();
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].sender, &combo);
    EXPECT_EQ(combo.count(), 0);
    // Signals left blocked after a failed read would silence the combo for good, with later
    // choices going unnoticed.
    EXPECT_FALSE(combo.signalsBlocked());
    // Opening the popup tries the read again, so the fault is reported a second time rather than
    // remembered as an empty list.
    combo.showPopup();
    EXPECT_EQ(errors.list.size(), 2u);
    combo.hidePopup();
}

}  // namespace

namespace {

TEST_F(ControlsTest, FocusGoingToAMessageBoxDoesNotRaiseTheErrorAgain) {
    lx::DBEdit* zoom = edit("ZOOM");
    int reports = 0;
    // The handler's box takes the focus from the entry and may report again from inside.
    auto previous = lx::setControlErrorHandler([&](QObject*, const std::exception& e) {
        ++reports;
        QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(zoom, &toBox);
        lx::reportControlError(zoom, e);
    });
    zoom->selectAll();
    QTest::keyClicks(zoom, "abc");
    leave(zoom);
    // The handler refers to locals of this test, so the previous one has to be back before they go
    // out of scope.
    lx::setControlErrorHandler(previous);
    EXPECT_EQ(reports, 1);
    // The refused text still counts as typed and unsaved, so a later leave or post will try it
    // again.
    EXPECT_TRUE(zoom->isModified());
}

}  // namespace

namespace {

TEST_F(ControlsTest, EscapeGivesBackTheFieldTextAndRefreshSeesOtherOpeners) {
    lx::DBEdit* name = edit("NEV");
    name->selectAll();
    QTest::keyClicks(name, "Zzz");
    // Escape acts on the entry: it drops the typed text for the field's value. The table's cancel
    // below then ends the edit that typing began.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "A100");
    EXPECT_FALSE(name->isModified());
    table.cancel();

    // A record posted by another opener appears after the navigator's refresh.
    lx::dbase::Table other;
    other.open(table.tableName());
    other.append();
    other.setString("NEV", "D400");
    other.post();
    lx::DBNavigator nav(&window);
    nav.setDataSource(&source);
    nav.btnClick(NavButton::Refresh);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(name->text(), "A100");  // the current record stays
    // D400 sorts behind C300 in the NEV order, so the last record is the added one.
    table.last();
    EXPECT_EQ(name->text(), "D400");
}

}  // namespace

// Controls destroyed with their window (a dialog closing for good) leave their data source without
// touching themselves or the half-destroyed window: a ticked check box used to crash here.
TEST_F(ControlsTest, ControlsDestroyedWithTheirWindowLeaveTheSourceQuietly) {
    for (int round = 0; round < 3; ++round) {
        auto* dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        auto* usb = new lx::DBCheckBox(QStringLiteral("USB"), dialog);
        usb->setDataSource(&source);
        usb->setDataField("USB");
        layout->addWidget(usb);
        auto* name = new lx::DBEdit(dialog);
        name->setDataSource(&source);
        name->setDataField("NEV");
        layout->addWidget(name);
        auto* nav = new lx::DBNavigator(dialog);
        nav->setDataSource(&source);
        layout->addWidget(nav);
        dialog->show();
        // The box must be ticked when the dialog dies, as that is the case being guarded; A100 has
        // USB set.
        ASSERT_TRUE(usb->isChecked());
        // Qt deletes the children from the base class destructor, when the dialog part of the
        // object is already gone. Each control has to unlink from the source then without calling
        // back into its parent.
        delete dialog;
    }
    // The move makes the source notify what is linked to it; a link left over from any of the
    // three rounds would be followed into freed memory here.
    table.next();  // the source has no dangling links left to notify
    EXPECT_EQ(table.fieldByName("NEV").asString(), "B200");
}
