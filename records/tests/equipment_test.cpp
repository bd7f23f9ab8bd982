/*
 * Runs the equipment windows against a catalog of table files and checks what ends up in those
 * files. The usual path is that addRows seeds a file, the fixture fetches a window by name from
 * the registry, the test fills entries or clicks a button, and fileValues reads the result back.
 * Scripts answer message boxes and dialogs, so they have to be in place before the call that opens
 * one. Loops over the equipment kinds take names, masks and messages from the kind table, which
 * the first two tests check against the field definitions and the error handler's rows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "app/exceptionhandler.h"
#include "catalog/hub.h"
#include "catalog/windows.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/maskedit.h"
#include "platform/jpeg/jpeg.h"
#include "records/equipmentkinds.h"
#include "records/equipmentpicture.h"
#include "records/equipmentwindows.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::EntryKind;
using lx::records::EquipmentAddWindow;
using lx::records::EquipmentDeleteWindow;
using lx::records::EquipmentEntry;
using lx::records::EquipmentKind;
using lx::records::equipmentKinds;
using lx::records::EquipmentModifyWindow;
using lx::test::ScriptedMessages;
using lx::test::ScriptedModals;

using lx::test::S;

// Fixture shared by the window tests. It routes control errors to the application's handler for
// the length of one test and drops the windows that the test made. Its helpers address tables and
// entries through an EquipmentKind, so that one test body can serve all the kinds.
class EquipmentTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // The former handler is kept because the setting is global; without putting it back, later
        // tests in the same process would run with this one.
        previousHandler_ = lx::setControlErrorHandler(
            [](QObject* sender, const std::exception& e) { lx::app::MyExceptionHandler(sender, e); });
    }
    void TearDown() override {
        lx::setControlErrorHandler(previousHandler_);
        // The windows are bound to the data module's tables, so they go before the base class
        // takes its part down.
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    // Registers both groups of windows, since the hub comes from the catalog and the others from
    // the records. window() calls this on each request, so a test that fetches several windows
    // registers the same names repeatedly.
    lx::data::TDataModule2& module() {
        auto& d = data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        lx::catalog::registerWindows(lx::forms::WindowRegistry::instance());
        return d;
    }
    // Fetches a window by its registered name and checks its type through qobject_cast. A wrong
    // name or type records a failure but doesn't end the test, so the caller may still receive
    // null.
    template <class W>
    W* window(const char* name) {
        module();
        auto* w = qobject_cast<W*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Key clicks and focus changes need an active window, so this waits until the window system
    // has made it one. The ASSERT leaves only this helper; the calling test goes on after a
    // timeout.
    static void showActive(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Cuts the first four characters from the table's component name: "tbl_T_Kamera" gives the
    // file name "T_Kamera".
    static QString file(const EquipmentKind& k) { return k.table().mid(4); }  // "T_Kamera"
    lx::Table& table(const EquipmentKind& k) { return *data().table(k.table()); }
    // Takes the maker-and-type keys from the file instead of the open table, so records hidden by
    // a filter are included in file order.
    QStringList keys(const EquipmentKind& k) { return fileValues(file(k), QStringLiteral("GYARTOPNEV")); }

    // A valid text for a number mask: its digit positions filled with 1, 2, 3, ...
    static QString fullNumber(const char* mask) {
        // The part before the first semicolon is the pattern itself; the options behind it aren't
        // part of the text. A pattern "999,9" gives "123,4", and a tenth digit would start again
        // at 1.
        const QString m = QString::fromLatin1(mask).section(u';', 0, 0);
        QString out;
        int d = 0;
        for (QChar c : m) out += c == u'9' ? QChar(u'1' + (d++ % 9)) : c;
        return out;
    }
    // Collects the masked entries in table order, which is what makes first() the one whose
    // message is expected when several are bad. The pointers refer into the kind's own list and
    // stay valid as long as it does. The list is empty for a kind without number fields.
    static QList<const EquipmentEntry*> numbers(const EquipmentKind& k) {
        QList<const EquipmentEntry*> out;
        for (const EquipmentEntry& e : k.entries)
            if (e.mask) out << &e;
        return out;
    }
    // Types a number into a masked entry as a user does; a blank leaves its position unfilled.
    static void typeNumber(EquipmentAddWindow* w, const char* field, const QString& text) {
        // The cast is unchecked, so the field has to be a masked entry. After clearing, Home puts
        // the cursor at the first position, and Right then passes over a position without filling
        // it.
        auto* m = static_cast<lx::MaskEdit*>(w->entry(QString::fromLatin1(field)));
        m->clear();
        QTest::keyClick(m, Qt::Key_Home);
        for (QChar c : text) {
            if (c == u' ')
                QTest::keyClick(m, Qt::Key_Right);
            else
                QTest::keyClicks(m, QString(c));
        }
    }
    // Sets the text directly, without key events. Anything that isn't a MaskEdit is taken for a
    // QLineEdit, so this must not be called for a check box field.
    static void setEntry(EquipmentAddWindow* w, const char* field, const QString& text) {
        QWidget* e = w->entry(QString::fromLatin1(field));
        if (auto* m = qobject_cast<lx::MaskEdit*>(e))
            m->setText(text);
        else
            static_cast<QLineEdit*>(e)->setText(text);
    }

private:
    lx::ControlErrorHandler previousHandler_;
};

// Makes a plain picture. The tests recognise pictures by their size, so different pictures in one
// test are given different sizes.
QImage filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// ---- the kind table ------------------------------------------------------------------------------------

TEST(EquipmentKinds, EveryEntryNamesAFieldOfItsTableWithTheRightKind) {
    // Other tests pick kinds by position, so the count is an ASSERT and stops here when the table
    // has changed.
    ASSERT_EQ(equipmentKinds().size(), 6);
    for (const EquipmentKind& k : equipmentKinds()) {
        for (const EquipmentEntry& e : k.entries) {
            const lx::dbase::FieldDef f = lx::records::equipmentFieldDef(k, QString::fromLatin1(e.field));
            const EntryKind kind = lx::records::entryKind(k, e);
            // Number entries carry a mask and both messages; the mask has a comma exactly for decimals.
            EXPECT_EQ(e.mask != nullptr, kind == EntryKind::Decimal || kind == EntryKind::Integer) << e.field;
            if (e.mask) {
                EXPECT_TRUE(e.addMessage && e.modifyMessage) << e.field;
                EXPECT_EQ(QString::fromLatin1(e.mask).section(u';', 0, 0).contains(u','), kind == EntryKind::Decimal)
                    << k.component << " " << e.field;
            }
            if (kind == EntryKind::Text) {
                // An entry may allow fewer characters than its field holds, but never more, or
                // typed text could not be stored whole.
                EXPECT_GE(f.width, e.length) << k.component << " " << e.field;
            }
        }
        // The fixed order of these two matters elsewhere: the hub test takes entries[2] as the
        // first field that isn't maker or type.
        EXPECT_STREQ(k.entries.at(0).field, "GYARTO");
        EXPECT_STREQ(k.entries.at(1).field, "NEV");
    }
    EXPECT_EQ(equipmentKinds()[1].entries[0].length, 25);  // optics makers and types take 25
    EXPECT_EQ(equipmentKinds()[0].entries[0].length, 20);
}

TEST(EquipmentKinds, ModifyMessagesReachTheErrorHandlerByControl) {
    // The rows come as a plain array whose length is returned through n, so the search below has
    // to stay within n.
    int n = 0;
    const lx::app::FieldMessage* rows = lx::app::fieldMessages(&n);
    // Needs both the window and the control to match, because names such as DBEdit3 occur in
    // several windows. The first match wins, and no match gives an empty string, which is how the
    // missing TForm42 row is checked further down.
    auto find = [&](const char* w, const char* c) -> QString {
        for (int i = 0; i < n; ++i)
            if (qstrcmp(rows[i].window, w) == 0 && qstrcmp(rows[i].control, c) == 0) return S(rows[i].text);
        return {};
    };
    // Every number entry of the modify windows by its control name.
    const struct {
        // Written out by hand instead of computed, so that a change in the numbering done by
        // modifyControlName is noticed here. The numbers have gaps because this list leaves out
        // the controls of fields that aren't numbers.
        const char *window, *control, *field;
    } entries[] = {
        {"TForm17", "DBEdit3", "PIXELSZAM"},  {"TForm17", "DBEdit6", "ZOOM"},
        {"TForm17", "DBEdit7", "DIGITZOOM"},  {"TForm17", "DBEdit8", "LCDCOL"},
        {"TForm17", "DBEdit9", "LCDPIXELSZ"}, {"TForm17", "DBEdit13", "VAKUKSZ"},
        {"TForm17", "DBEdit14", "ISOMIN"},    {"TForm17", "DBEdit15", "ISOMAX"},
        {"TForm17", "DBEdit18", "FOKUSZPSZ"}, {"TForm17", "DBEdit20", "SZUROMERET"},
        {"TForm17", "DBEdit30", "SOROZFSZ"},  {"TForm17", "DBEdit35", "BELSOMEM"},
        {"TForm17", "DBEdit39", "SULY"},      {"TForm22", "DBEdit6", "SZUROMERET"},
        {"TForm22", "DBEdit11", "HOSSZ"},     {"TForm22", "DBEdit12", "ATMERO"},
        {"TForm22", "DBEdit13", "SULY"},      {"TForm27", "DBEdit5", "KULCSSZAM"},
        {"TForm27", "DBEdit15", "SULY"},      {"TForm32", "DBEdit3", "TELJES"},
        {"TForm32", "DBEdit12", "SULY"},      {"TForm32", "DBEdit13", "HOSSZ"},
        {"TForm32", "DBEdit14", "SZELESS"},   {"TForm37", "DBEdit10", "HOSSZ"},
        {"TForm37", "DBEdit11", "ATMERO"},    {"TForm37", "DBEdit12", "SULY"},
    };
    for (const auto& e : entries) {
        // Two links are checked for each row: the kind table has to lead to this control name, and
        // the handler has to hold the kind's modifyMessage under that same name. If either breaks,
        // a wrong number would be reported with another text or none of its own.
        const EquipmentKind* k = lx::records::equipmentKindOfWindow(S(e.window));
        ASSERT_NE(k, nullptr);
        const EquipmentEntry* entry = nullptr;
        for (const EquipmentEntry& x : k->entries)
            if (qstrcmp(x.field, e.field) == 0) entry = &x;
        ASSERT_NE(entry, nullptr) << e.field;
        EXPECT_EQ(lx::records::modifyControlName(*k, *entry), S(e.control)) << e.window << " " << e.field;
        EXPECT_EQ(find(e.window, e.control), S(entry->modifyMessage)) << e.window << " " << e.control;
    }
    EXPECT_EQ(find("TForm22", "DBNavigator1"), S("Hibás numerikus adatformátum !!!"));
    EXPECT_EQ(find("TForm42", "DBNavigator1"), QString());  // no number fields
    // Control names stay unique within each modify window.
    for (const EquipmentKind& k : equipmentKinds()) {
        // The handler finds its message by window and control name, so two entries sharing a name
        // could not have messages of their own.
        QSet<QString> names;
        for (const EquipmentEntry& x : k.entries) {
            const QString name = lx::records::modifyControlName(k, x);
            EXPECT_FALSE(names.contains(name)) << k.modifyWindow << " " << name.toStdString();
            names.insert(name);
        }
    }
}

// The thirty windows are made by name; their captions and the kinds' small differences.
TEST_F(EquipmentTest, EveryWindowIsMadeByNameWithItsCaption) {
    module();
    auto& registry = lx::forms::WindowRegistry::instance();
    for (int n = 16; n <= 45; ++n) {
        const QString name = QStringLiteral("TForm%1").arg(n);
        QWidget* w = registry.window(name);
        ASSERT_NE(w, nullptr) << n;
        EXPECT_EQ(w->objectName(), name);
        // Each kind owns five consecutive window numbers. TForm16 to TForm20 give index 0, and
        // TForm37 gives (37 - 16) / 5 = 4. Addresses are compared, so the lookup has to return the
        // element of the table and not a copy.
        EXPECT_EQ(lx::records::equipmentKindOfWindow(name), &equipmentKinds()[(n - 16) / 5]);
    }
    const struct {
        const char* window;
        const char* caption;
    } captions[] = {{"TForm16", "Kamera adatok felvétele:"},
                    {"TForm37", "Műfénylámpa adatok módosítása:"},
                    {"TForm25", "Optika adatok törlése:"},
                    {"TForm42", "Egyéb világítási eszközök módosítása:"},
                    {"TForm41", "Egyéb világítási eszközök felvétele:"},
                    {"TForm23", "Gyártó módosítása:"},
                    {"TForm44", "Típus módosítása:"}};
    for (const auto& c : captions) EXPECT_EQ(registry.window(S(c.window))->windowTitle(), S(c.caption)) << c.window;
    // Gathers the label texts of a window without regard to order, since only the presence of a
    // description caption matters.
    auto labels = [&](const char* window) {
        QStringList texts;
        for (QLabel* l : registry.window(S(window))->findChildren<QLabel*>()) texts << l->text();
        return texts;
    };
    EXPECT_TRUE(labels("TForm16").contains(S("Egyéb leírás")));
    EXPECT_TRUE(labels("TForm21").contains(S("Leírás")));
    EXPECT_FALSE(labels("TForm21").contains(S("Egyéb leírás")));
    // The type entry is bounded by the width of the table field, not by the length given in the
    // kind table.
    EXPECT_EQ(static_cast<QLineEdit*>(
                  qobject_cast<EquipmentAddWindow*>(registry.window(S("TForm21")))->entry(QStringLiteral("NEV")))
                  ->maxLength(),
              lx::records::equipmentFieldDef(equipmentKinds().at(1), QStringLiteral("NEV")).width);
    // The delete window's picture offers only the two fit items; the modify window's fit items drive
    // its data-aware picture.
    auto* del = qobject_cast<EquipmentDeleteWindow*>(registry.window(S("TForm20")));
    EXPECT_EQ(del->PictureFit->menu()->actions().size(), 2);
    auto* mod = qobject_cast<EquipmentModifyWindow*>(registry.window(S("TForm17")));
    mod->show();  // centred, not stretched
    EXPECT_TRUE(mod->PictureFit->centreItem()->isChecked());
    mod->PictureFit->stretchItem()->trigger();
    EXPECT_TRUE(mod->DBImage1->stretch());
    // Centre was checked from the start, so triggering it once more switches it off. The two items
    // toggle independently; choosing stretch didn't uncheck centre.
    mod->PictureFit->centreItem()->trigger();
    EXPECT_FALSE(mod->DBImage1->center());
    mod->close();
}

// ---- add windows ------------------------------------------------------------------------------------------

// Every add window stores a full record and refuses what it must, storing nothing then.
TEST_F(EquipmentTest, AddWindowsStoreAFullRecordAndRefuseBadEntries) {
    // The steps for one kind build on each other: entries that a refusal leaves behind are reused
    // by the next step, so each step sets only what differs. Moving one of them changes what the
    // later ones test.
    for (const EquipmentKind& k : equipmentKinds()) {
        SCOPED_TRACE(k.component);
        // Both seeded keys are just maker and type joined without a separator, which the duplicate
        // checks below depend on.
        addRows(file(k), {{{"GYARTO", "A"}, {"NEV", "BC"}, {"GYARTOPNEV", "ABC"}},
                          {{"GYARTO", "Rejt"}, {"NEV", "X"}, {"GYARTOPNEV", "RejtX"}}});
        auto* w = window<EquipmentAddWindow>(k.addWindow);
        ASSERT_NE(w, nullptr);
        // The hidden record stays hidden by the kind's filter while the window works.
        lx::Table& t = table(k);
        t.setFilter(QStringLiteral("GYARTO <> 'Rejt'"));
        t.setFiltered(true);
        showActive(w);
        // Two records are in the file, but the label counts what the filter lets through.
        EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
        const QStringList before = keys(k);
        const QList<const EquipmentEntry*> nums = numbers(k);

        // Expects one message box, then checks the caption and that the file's keys are unchanged.
        // The bad entries must already be in place when it is called. Because of the ASSERT a
        // wrong number of boxes ends only this lambda, not the test.
        auto refused = [&](const QString& message, const QString& caption = S("Figyelem:")) {
            ScriptedMessages boxes;
            boxes.expect(message);
            EXPECT_FALSE(w->store()) << message.toStdString();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].caption, caption);
            EXPECT_EQ(keys(k), before);
        };
        // Blank maker.
        setEntry(w, "GYARTO", QStringLiteral("   "));
        setEntry(w, "NEV", QStringLiteral("Típus"));
        // The maker holds nothing but blanks, so it has to count as missing even though the entry
        // isn't empty.
        refused(S("A gyártó és a típus megadása kötelező !!!"));
        // "AB" + "C" is the key of "A" + "BC".
        setEntry(w, "GYARTO", QStringLiteral("AB"));
        setEntry(w, "NEV", QStringLiteral("C"));
        refused(S(k.duplicateMessage));
        // A record hidden by the filter still holds its key.
        setEntry(w, "GYARTO", QStringLiteral("Rejt"));
        setEntry(w, "NEV", QStringLiteral("X"));
        refused(S(k.duplicateMessage));
        // A probe that fails stops the store.
        setEntry(w, "NEV", QStringLiteral("Új"));
        // The maker is still "Rejt", and "RejtÚj" is a free key, so a refusal here can come only
        // from the lookup through a tag that doesn't exist. The store must not go on as if the key
        // were free.
        w->keyTag = QStringLiteral("NINCSILYEN");
        refused(S("Hiba történt !!!"), S(k.seekErrorCaption));
        // The tag has to be put back, or the refusals and the store below would fail for this
        // reason instead of their own.
        w->keyTag = QString::fromLatin1(lx::records::kKeyTag);
        if (!nums.isEmpty()) {
            // A blank between digits; then two bad entries: only the first is reported.
            const EquipmentEntry* first = nums.first();
            // The second character becomes a blank, so "123" turns into "1 3". Such a gap can't be
            // read as one number, unlike blanks in front of the digits.
            const QString gap = fullNumber(first->mask).replace(1, 1, u' ');
            typeNumber(w, first->field, gap);
            EXPECT_EQ(static_cast<lx::MaskEdit*>(w->entry(QString::fromLatin1(first->field)))->text().trimmed(), gap);
            refused(S(first->addMessage));
            if (nums.size() > 1) {
                const EquipmentEntry* last = nums.last();
                // Both numbers are bad now, yet the expected message is still the one of the first
                // entry: checking stops at the first fault.
                typeNumber(w, last->field, fullNumber(last->mask).replace(1, 1, u' '));
                refused(S(first->addMessage));
                static_cast<lx::MaskEdit*>(w->entry(QString::fromLatin1(last->field)))->clear();
            }
        }

        // A full record: texts with blanks around them, the first number filled, the others left
        // untouched, the first check box ticked, a description and a picture.
        setEntry(w, "GYARTO", QStringLiteral(" Alfa "));
        setEntry(w, "NEV", QStringLiteral("X 100 "));
        bool ticked = false;
        for (const EquipmentEntry& e : k.entries) {
            const QString field = QString::fromLatin1(e.field);
            switch (lx::records::entryKind(k, e)) {
            case EntryKind::Text:
                if (field != QLatin1String("GYARTO") && field != QLatin1String("NEV"))
                    setEntry(w, e.field, QStringLiteral(" ") + field.left(e.length - 2) + QStringLiteral(" "));
                break;
            case EntryKind::Decimal:
            case EntryKind::Integer:
                // Clears what the refusals left behind. The call to nums.first() below is reached
                // only for a number entry, so the list can't be empty there.
                static_cast<lx::MaskEdit*>(w->entry(field))->clear();
                if (&e == nums.first()) setEntry(w, e.field, fullNumber(e.mask));
                break;
            case EntryKind::Logical:
                // Only the first check box gets true; ticked is set from then on, so the others
                // get false and a mix-up between fields would show.
                static_cast<QCheckBox*>(w->entry(field))->setChecked(!ticked);
                ticked = true;
                break;
            }
        }
        w->Memo1->setPlainText(S("első sor\nmásodik sor"));
        w->Image1->setPicture(filled(40, 30, Qt::red));
        {
            // Nothing is scripted, because a complete record has to be stored without a message.
            ScriptedMessages none;
            EXPECT_TRUE(w->store());
        }
        // The label follows the filtered count, from 1 to 2, while the file read below has 3
        // records.
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
        // After a successful store the window is emptied for the next record; after a refusal the
        // entries would have stayed.
        EXPECT_TRUE(static_cast<QLineEdit*>(w->entry(QStringLiteral("GYARTO")))->text().isEmpty());
        EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(w->Image1->isEmpty());
        for (const EquipmentEntry* e : nums)
            EXPECT_TRUE(static_cast<lx::MaskEdit*>(w->entry(QString::fromLatin1(e->field)))->isEmpty());

        // Read back from the file.
        const QStringList after = keys(k);
        ASSERT_EQ(after.size(), 3);
        // Outer blanks are removed from both parts before they are joined, while the blank inside
        // "X 100" stays part of the key.
        EXPECT_EQ(after.last(), QStringLiteral("AlfaX 100"));
        // Takes the last value because the new record is appended at the end of the file.
        auto value = [&](const QString& field) { return fileValues(file(k), field).last(); };
        EXPECT_EQ(value(QStringLiteral("GYARTO")), QStringLiteral("Alfa"));
        EXPECT_EQ(value(QStringLiteral("NEV")), QStringLiteral("X 100"));
        // Starts again from false so that this loop expects the same pattern that the filling loop
        // produced.
        ticked = false;
        for (const EquipmentEntry& e : k.entries) {
            const QString field = QString::fromLatin1(e.field);
            switch (lx::records::entryKind(k, e)) {
            case EntryKind::Text:
                if (field != QLatin1String("GYARTO") && field != QLatin1String("NEV")) {
                    EXPECT_EQ(value(field), field.left(e.length - 2));
                }
                break;
            case EntryKind::Decimal:
            case EntryKind::Integer:
                // A number left untouched is stored as an empty field and not as zero, so "not
                // given" stays distinct from 0.
                EXPECT_EQ(value(field), &e == nums.first() ? fullNumber(e.mask) : QString()) << e.field;
                break;
            case EntryKind::Logical:
                EXPECT_EQ(value(field), ticked ? QStringLiteral("False") : QStringLiteral("True")) << e.field;
                ticked = true;
                break;
            }
        }
        // The description is stored with CR LF line ends, and the last line gets one too although
        // the text was entered without it.
        EXPECT_EQ(value(QStringLiteral("LEIRAS")), S("első sor\r\nmásodik sor\r\n"));
        t.setFiltered(false);
        ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("AlfaX 100")));
        // Decoding with an explicit "BMP" format proves the form in which the picture is stored,
        // and the size shows that it wasn't scaled on the way.
        EXPECT_EQ(QImage::fromData(t.fieldByName(QStringLiteral("FOTO")).asPicture(), "BMP").size(), QSize(40, 30));
        w->close();
    }
}

// The maker and type entries take as many characters as their fields hold, and the duplicate check
// looks for the key as it would be stored: a type that recording added whole is found, a character
// the table's code page lacks is the "?" it is stored as, and a type longer than its field is cut
// by the entry, never by the table.
TEST_F(EquipmentTest, AddWindowsTakeTheFieldWidthAndCheckTheKeyAsStored) {
    for (const EquipmentKind& k : equipmentKinds()) {
        SCOPED_TRACE(k.component);
        // Both records have keys that a raw comparison could miss: one type is longer than the 20
        // or 25 characters of the kind table, and one maker contains the "?" that stands for an
        // unstorable character.
        addRows(
            file(k),
            {{{"GYARTO", "Canon"}, {"NEV", "Canon DIGITAL IXUS 400"}, {"GYARTOPNEV", "CanonCanon DIGITAL IXUS 400"}},
             {{"GYARTO", "Alfa?"}, {"NEV", "X"}, {"GYARTOPNEV", "Alfa?X"}}});
        auto* w = window<EquipmentAddWindow>(k.addWindow);
        ASSERT_NE(w, nullptr);
        showActive(w);
        auto* maker = static_cast<QLineEdit*>(w->entry(QStringLiteral("GYARTO")));
        auto* type = static_cast<QLineEdit*>(w->entry(QStringLiteral("NEV")));
        const int width = lx::records::equipmentFieldDef(k, QStringLiteral("NEV")).width;
        EXPECT_EQ(maker->maxLength(), lx::records::equipmentFieldDef(k, QStringLiteral("GYARTO")).width);
        EXPECT_EQ(type->maxLength(), width);
        const struct {
            const char* maker;
            const char* type;
        } taken[] = {{"Canon", "Canon DIGITAL IXUS 400"}, {"Alfa☺", "X"}};
        // Each pair is refused by comparing the key in its stored form. "Alfa☺" with "X" becomes
        // "Alfa?X", which is already in the file; comparing the typed text would have let a second
        // such key in.
        for (const auto& c : taken) {
            lx::test::typeInto(maker, S(c.maker));
            lx::test::typeInto(type, S(c.type));
            ScriptedMessages boxes;
            boxes.expect(S(k.duplicateMessage));
            EXPECT_FALSE(w->store()) << c.maker << " " << c.type;
        }
        const QString longType = QStringLiteral("Canon DIGITAL IXUS 400 Extraordinary");
        lx::test::typeInto(maker, QStringLiteral("Canon"));
        lx::test::typeInto(type, longType);
        // The type already taken has 22 characters and the next one in the long text is a blank,
        // so the field has to hold at least 24 for the cut type to form a new key.
        EXPECT_EQ(type->text(), longType.left(width));
        {
            ScriptedMessages none;
            EXPECT_TRUE(w->store());
        }
        EXPECT_EQ(fileValues(file(k), QStringLiteral("NEV")).last(), longType.left(width));
        // Two seeded records and one stored; the refused attempts added nothing.
        EXPECT_EQ(keys(k).size(), 3);
        w->close();
    }
}

// Storing without a picture leaves FOTO empty; the camera keeps its fit setting after a store, the
// others go back to centred.
TEST_F(EquipmentTest, StoreWithoutPictureAndFitAfterStore) {
    // The first two kinds are enough because they cover both values of keepFitAfterStore.
    for (int i : {0, 1}) {
        const EquipmentKind& k = equipmentKinds()[i];
        auto* w = window<EquipmentAddWindow>(k.addWindow);
        showActive(w);
        // Stretch is chosen before the store, so the item's state afterwards tells directly
        // whether the window kept the setting or reset it.
        w->PictureFit->stretchItem()->trigger();
        setEntry(w, "GYARTO", QStringLiteral("Alfa"));
        setEntry(w, "NEV", QStringLiteral("X1"));
        EXPECT_TRUE(w->store());
        EXPECT_EQ(w->PictureFit->stretchItem()->isChecked(), k.keepFitAfterStore);
        lx::Table& t = table(k);
        ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("AlfaX1")));
        EXPECT_TRUE(t.fieldByName(QStringLiteral("FOTO")).asPicture().isEmpty());
        w->close();
    }
}

// A record the table refuses is cancelled and the error shown; the entries stay for another try.
TEST_F(EquipmentTest, ARefusedPostCancelsTheNewRecordAndKeepsTheEntries) {
    const EquipmentKind& k = equipmentKinds()[2];
    auto* w = window<EquipmentAddWindow>(k.addWindow);
    showActive(w);
    lx::Table& t = table(k);
    // The hook throws just before the record would be written, when the window has already filled
    // a new record. That is the moment at which a half-made record could remain in the table.
    t.setBeforePost([](lx::Table&) -> bool {
        throw lx::dbase::DbError(QStringLiteral("T_Rvaku"), QStringLiteral("A tábla zárolva van !!!"));
    });
    setEntry(w, "GYARTO", QStringLiteral("Alfa"));
    setEntry(w, "NEV", QStringLiteral("V1"));
    typeNumber(w, "SULY", QStringLiteral("  12,5"));  // the first two positions left blank
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("zárolva"));
        // Uses the button instead of store(), so the error has to arrive as a message box; an
        // exception leaving the click would end the test.
        w->BitBtn2->click();
    }
    // Leaving edit mode with no records shows that the new record was cancelled, not merely left
    // unposted.
    EXPECT_FALSE(t.editing());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(keys(k).isEmpty());
    EXPECT_EQ(static_cast<QLineEdit*>(w->entry(QStringLiteral("GYARTO")))->text(), QStringLiteral("Alfa"));
    // Once the table takes it, the same entries are stored.
    t.setBeforePost({});
    // Nothing is typed again, so this succeeds only if the failed attempt kept the number as well
    // as the texts.
    EXPECT_TRUE(w->store());
    EXPECT_EQ(keys(k), QStringList{QStringLiteral("AlfaV1")});
    // Unfilled positions in front are accepted and dropped, so the file holds "12,5". A blank
    // between digits is refused, as the add window test shows.
    EXPECT_EQ(fileValues(file(k), QStringLiteral("SULY")), QStringList{QStringLiteral("12,5")});
    w->close();
}

// ---- pictures from files -----------------------------------------------------------------------------------

TEST_F(EquipmentTest, LoadEquipmentPictureReadsByExtensionAndReduces) {
    const QDir d(dir);
    // Writes a BMP whose name contains its size, so the cases don't overwrite one another's files.
    auto bmp = [&](int w, int h) {
        const QString p = d.filePath(QStringLiteral("k%1x%2.bmp").arg(w).arg(h));
        filled(w, h, Qt::blue).save(p, "BMP");
        return p;
    };
    QFileDialog dialog;
    // The script picks the file in the dialog that LoadEquipmentPicture runs and then accepts it.
    // The cast is unchecked: that dialog has to be the QFileDialog passed in. The script object
    // has to outlive the call, which it does as a local of this lambda.
    auto load = [&](const QString& path) {
        ScriptedModals modals;
        modals.then([path](QDialog* dlg) {
            static_cast<QFileDialog*>(dlg)->selectFile(path);
            return int(QDialog::Accepted);
        });
        return lx::records::LoadEquipmentPicture(dialog);
    };
    // The longer side is limited to 169 and the other follows in proportion: 1500 * 169 / 2000 =
    // 126.75 gives 127, and 150 * 169 / 600 = 42.25 gives 42. For 340 x 680 the result is exactly
    // 84.5, which goes to the even 84. A picture of 169 or less isn't enlarged, and 170 is the
    // first size that shrinks.
    struct Case {
        QSize in, out;
    } cases[] = {{{2000, 1500}, {169, 127}},
                 {{150, 600}, {42, 169}},
                 {{340, 680}, {84, 169}},
                 {{169, 100}, {169, 100}},
                 {{170, 170}, {169, 169}}};
    for (const Case& c : cases) {
        const std::optional<QImage> img = load(bmp(c.in.width(), c.in.height()));
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->size(), c.out) << c.in.width() << "x" << c.in.height();
    }
    // Upper-case ".JPEG" is a JPEG; ".png" is not read.
    const QString jpeg = d.filePath(QStringLiteral("kep.JPEG"));
    ASSERT_TRUE(lx::jpeg::encodeFile(filled(400, 200, Qt::green), jpeg, 90));
    std::optional<QImage> img = load(jpeg);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->size(), QSize(169, 84));  // 84.5 rounds to the even 84
    const QString png = d.filePath(QStringLiteral("kep.png"));
    filled(50, 50, Qt::green).save(png, "PNG");
    // The file is a valid PNG, so the empty result comes from its extension and not from its
    // content.
    EXPECT_FALSE(load(png).has_value());
    // Cancelled: nothing.
    {
        ScriptedModals modals;
        modals.then([](QDialog*) { return int(QDialog::Rejected); });
        EXPECT_FALSE(lx::records::LoadEquipmentPicture(dialog).has_value());
    }
    // The filters offer upper-case extensions too.
    EXPECT_TRUE(lx::records::equipmentPictureFilters().first().contains(QStringLiteral("*.JPEG")));
}

TEST_F(EquipmentTest, PictureDialogsOpenInTheDataDirectory) {
    // One add and one modify window are checked, since each has a file dialog of its own.
    for (QFileDialog* d : {window<EquipmentAddWindow>("TForm16")->OpenPictureDialog1,
                           window<EquipmentModifyWindow>("TForm17")->OpenPictureDialog1})
        EXPECT_EQ(d->directory().absolutePath(), QDir(dir).absolutePath());
}

TEST_F(EquipmentTest, BrokenFilesInTheAddWindow) {
    auto* w = window<EquipmentAddWindow>("TForm16");
    showActive(w);
    const QDir d(dir);
    const QString good = d.filePath(QStringLiteral("jo.bmp"));
    filled(60, 40, Qt::blue).save(good, "BMP");
    const QString badJpeg = d.filePath(QStringLiteral("rossz.jpg"));
    const QString badTif = d.filePath(QStringLiteral("rossz.TIF"));
    for (const QString& p : {badJpeg, badTif}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain text under a picture extension: the reader is chosen by the name, so it starts and
        // then fails on the content.
        f.write("nem kep");
    }
    // Goes through the window's menu item, so the handling of a failed load in the window is
    // tested and not just the loading function.
    auto choose = [&](const QString& path) {
        ScriptedModals modals;
        modals.then([path](QDialog* dlg) {
            static_cast<QFileDialog*>(dlg)->selectFile(path);
            return int(QDialog::Accepted);
        });
        w->LoadItem->trigger();
    };
    choose(good);
    EXPECT_EQ(w->Image1->picture().size(), QSize(60, 40));
    {
        // A broken JPEG shows its error and keeps the picture.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QString());
        choose(badJpeg);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    // The picture has to be still there for the next step too; otherwise the emptying by the
    // broken TIFF would prove nothing.
    EXPECT_EQ(w->Image1->picture().size(), QSize(60, 40));
    {
        // A broken TIFF empties the picture without a word.
        ScriptedMessages none;
        choose(badTif);
    }
    EXPECT_TRUE(w->Image1->isEmpty());
    {
        // The scanner item opens the scanner window with this window's picture as its target.
        lx::test::ScriptedModals modals;
        QString opened;
        modals.then([&](QDialog* d) {
            opened = d->objectName();
            return int(QDialog::Rejected);
        });
        // The scanner window is only identified and then rejected, so no scan takes place here.
        w->ScanItem->trigger();
        EXPECT_EQ(opened, QStringLiteral("TForm900"));
    }
    w->close();
}

// ---- modify -------------------------------------------------------------------------------------------------

QByteArray bmpBytes(const QImage& img) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return b;
}

// One long session on a single window in which each block starts from the edit state the last one
// left. The checks of editing() between the blocks confirm that starting point, so a block can't
// be moved or removed alone.
TEST_F(EquipmentTest, ModifyWindowGuardsEditsAndConversions) {
    addRows(QStringLiteral("T_Kamera"),
            {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}, {"ZOOM", "3"}, {"FEHERESFH", "T"}},
             {{"GYARTO", "Beta"}, {"NEV", "Y2"}, {"GYARTOPNEV", "BetaY2"}}});
    auto& d = module();
    lx::Table& t = *d.tbl_T_Kamera;
    t.first();
    t.edit();
    // The picture is posted through the table before the window exists, so that Cancel later has a
    // stored 50 x 20 picture to return to.
    t.fieldByName(QStringLiteral("FOTO")).setAsPicture(bmpBytes(filled(50, 20, Qt::red)));
    ASSERT_TRUE(t.post());
    // Puts the table back on the first record, the one whose zoom and picture the window is
    // expected to show.
    t.first();
    auto* w = window<EquipmentModifyWindow>("TForm17");
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    auto* zoom = qobject_cast<lx::DBEdit*>(w->entry(QStringLiteral("ZOOM")));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->objectName(), QStringLiteral("DBEdit6"));
    // The maker is part of the stored key GYARTOPNEV. Editing it here would leave the key behind,
    // so it is read-only and changed through the rename window.
    EXPECT_TRUE(qobject_cast<lx::DBEdit*>(w->entry(QStringLiteral("GYARTO")))->isReadOnly());
    // A ticked bound check box: the window is destroyed with it at the end of the test.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(w->entry(QStringLiteral("FEHERESFH")))->isChecked());

    {
        // A letter in the zoom entry, then leaving it.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Hibás a zoom adat !!!"));
        zoom->setFocus();
        // End places the cursor behind the stored "3", so the entry holds "3a" and not a replaced
        // value.
        QTest::keyClick(zoom, Qt::Key_End);
        QTest::keyClicks(zoom, QStringLiteral("a"));
        // Moving the focus away is what makes the entry check its text. The message is the one for
        // this field, while the same bad text posted from the navigator gives the general one
        // further down.
        w->entry(QStringLiteral("SZENZORTIP"))->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, S("Hiba történt:"));
    }
    // The bad text neither posts nor cancels the record; it stays open for correction.
    EXPECT_TRUE(t.editing());
    {
        // Next and close are refused while editing.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, S("Az adatrekord szerkesztés alatt áll"));
        boxes.expect(lx::MsgKind::Warning, S("Az adatrekord szerkesztés alatt áll"));
        // Each of the two calls uses up one scripted warning. Moving on or closing would otherwise
        // leave the record with an edit that was neither stored nor dropped.
        w->DBNavigator1->btnClick(lx::NavButton::Next);
        w->close();
        EXPECT_TRUE(w->isVisible());
    }
    // The refused Next must not have moved the table off its record.
    EXPECT_EQ(t.fieldByName(QStringLiteral("GYARTOPNEV")).asString(), QStringLiteral("AlfaX1"));
    {
        // Posting the bad text from the navigator.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Hibás numerikus adatformátum !!!"));
        w->DBNavigator1->btnClick(lx::NavButton::Post);
    }
    EXPECT_TRUE(t.editing());
    // With text that can't be posted, Cancel is the way out of edit mode, and the file still holds
    // the old "3".
    w->DBNavigator1->btnClick(lx::NavButton::Cancel);
    EXPECT_FALSE(t.editing());
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("ZOOM")).first(), QStringLiteral("3"));

    // A picture loaded, then "Elvet": the stored picture comes back.
    const QString other = QDir(dir).filePath(QStringLiteral("uj.bmp"));
    filled(30, 60, Qt::green).save(other, "BMP");
    {
        ScriptedModals modals;
        modals.then([other](QDialog* dlg) {
            static_cast<QFileDialog*>(dlg)->selectFile(other);
            return int(QDialog::Accepted);
        });
        w->LoadItem->trigger();
    }
    // Loading a picture opens the record for editing and shows the new picture at once, but
    // nothing is stored until Post.
    EXPECT_TRUE(t.editing());
    EXPECT_EQ(w->DBImage1->picture().size(), QSize(30, 60));
    w->DBNavigator1->btnClick(lx::NavButton::Cancel);
    EXPECT_EQ(w->DBImage1->picture().size(), QSize(50, 20));

    // "Törlés", then "Tárol": FOTO is empty.
    w->ClearItem->trigger();
    // Clearing is an edit like loading, so it needs Post to take effect and could be cancelled
    // until then.
    EXPECT_TRUE(t.editing());
    w->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_FALSE(t.editing());
    t.first();
    EXPECT_TRUE(t.fieldByName(QStringLiteral("FOTO")).asPicture().isEmpty());
    // Picture edits must leave the keys and the order of the records alone.
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTOPNEV")), (QStringList{"AlfaX1", "BetaY2"}));
    w->close();
}

// ---- rename, delete --------------------------------------------------------------------------------------

// The records of a table file as bytes, deletion flag included.
QList<QByteArray> recordBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    // Joins two bytes with the low one first: 0x41 0x01 gives 65 + 256 = 321. The casts to quint8
    // matter because a plain char above 127 could turn negative and spoil the sum.
    const auto u16 = [&](int at) { return int(quint8(all[at])) | (int(quint8(all[at + 1])) << 8); };
    // Takes the low three bytes of the record count in the header, enough for about 16.7 million
    // records.
    const int count = int(quint8(all[4])) | (int(quint8(all[5])) << 8) | (int(quint8(all[6])) << 16);
    const int header = u16(8), length = u16(10);
    QList<QByteArray> out;
    // Record i starts at header + i * length. With a header of 321 bytes and records of 100, the
    // third one starts at 521.
    for (int i = 0; i < count; ++i) out << all.mid(header + i * length, length);
    return out;
}

TEST_F(EquipmentTest, RenameKeepsTheKeyUniqueAndTouchesOnlyItsRecord) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}},
                                         {{"GYARTO", "Beta"}, {"NEV", "Y2"}, {"GYARTOPNEV", "BetaY2"}},
                                         {{"GYARTO", "Gamma"}, {"NEV", "X1"}, {"GYARTOPNEV", "GammaX1"}}});
    auto& d = module();
    lx::Table& t = *d.tbl_T_Kamera;
    const QString dbf = QDir(dir).filePath(QStringLiteral("T_Kamera.DBF"));
    // Taken before any window opens, so that the later comparison also covers the refused renames.
    const QList<QByteArray> before = recordBytes(dbf);
    ASSERT_EQ(before.size(), 3);
    // The uniqueness check may not depend on the order the table happens to be in. Under NEV two
    // records share "X1", so returning to the record by that value alone could end on the wrong
    // one.
    for (const QString& tag : {QStringLiteral("GYARTOPNEV"), QStringLiteral("NEV")}) {
        SCOPED_TRACE(tag.toStdString());
        t.setIndexName(tag);
        ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("AlfaX1")));
        auto* maker = window<lx::forms::RenameWithUniqueCheckWindow>("TForm18");
        showActive(maker);
        EXPECT_EQ(maker->Edit1->text(), QStringLiteral("Alfa"));
        EXPECT_EQ(maker->Label1->text(), QStringLiteral("Kamera gyártó"));
        {
            // Unchanged: its own key is taken.
            ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen gyártójú és nevű kamera az adatállományban !!!"));
            maker->BitBtn2->click();
        }
        // Refused against another record: the same record stays current.
        maker->Edit1->setText(QStringLiteral("Gamma"));
        {
            ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Error, S("Már szerepel ilyen gyártójú és nevű kamera"));
            maker->BitBtn2->click();
        }
        // If the lookup for the taken key had left the table on GammaX1, the next rename would
        // change that record instead.
        EXPECT_EQ(t.fieldByName(QStringLiteral("GYARTOPNEV")).asString(), QStringLiteral("AlfaX1"));
        maker->close();
    }
    // Success, refusal, success: only the renamed record changes.
    t.setIndexName(QStringLiteral("GYARTOPNEV"));
    ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("AlfaX1")));
    auto* maker = window<lx::forms::RenameWithUniqueCheckWindow>("TForm18");
    showActive(maker);
    {
        ScriptedMessages boxes;
        // One error is scripted for three clicks, because only the middle rename meets a key that
        // is taken. All three use the same open window, so it has to keep working on its record
        // after a success and after a refusal.
        boxes.expect(lx::MsgKind::Error, S("Már szerepel"));
        maker->Edit1->setText(QStringLiteral(" Beta "));
        maker->BitBtn2->click();  // BetaX1 is free
        // Blanks around the maker are dropped. Another record has the maker Beta too, but only the
        // joined key has to be unique, and BetaX1 differs from BetaY2.
        EXPECT_EQ(t.fieldByName(QStringLiteral("GYARTOPNEV")).asString(), QStringLiteral("BetaX1"));
        maker->Edit1->setText(QStringLiteral("Gamma"));
        maker->BitBtn2->click();  // GammaX1 is taken
        maker->Edit1->setText(QStringLiteral("Delta"));
        maker->BitBtn2->click();
    }
    maker->close();
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTOPNEV")),
              (QStringList{"DeltaX1", "BetaY2", "GammaX1"}));
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTO")),
              (QStringList{"Delta", "Beta", "Gamma"}));
    // The byte comparison reaches fields that no check names. The first record has to differ,
    // which also shows that the rename was written to the file, and its neighbours have to be
    // identical.
    const QList<QByteArray> after = recordBytes(dbf);
    ASSERT_EQ(after.size(), 3);
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);

    // The type rename; pending edits of the modify window are posted first.
    ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QStringLiteral("BetaY2")));
    // Leaves the record in edit mode with an unposted value, as the modify window would when a
    // rename is started from it.
    t.edit();
    t.fieldByName(QStringLiteral("MAKRO")).setAsString(QStringLiteral("van"));
    auto* type = window<lx::forms::RenameWithUniqueCheckWindow>("TForm19");
    showActive(type);
    type->Edit1->setText(QStringLiteral("Z3 "));
    {
        ScriptedMessages none;
        // The rename changes the same record, so the pending value has to be stored along with it;
        // dropping the edit would lose "van".
        type->BitBtn2->click();
    }
    type->close();
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("GYARTOPNEV")),
              (QStringList{"DeltaX1", "BetaZ3", "GammaX1"}));
    // The pending value has landed in the second record alone, so the post happened before the
    // table moved elsewhere.
    EXPECT_EQ(fileValues(QStringLiteral("T_Kamera"), QStringLiteral("MAKRO")), (QStringList{"", "van", ""}));
}

// The window itself must not ask. One question is scripted per click, so a second question from
// the window would have no answer prepared.
TEST_F(EquipmentTest, DeleteWindowLeavesTheQuestionToTheDataModule) {
    addRows(QStringLiteral("T_Optika"), {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}},
                                         {{"GYARTO", "Beta"}, {"NEV", "Y2"}, {"GYARTOPNEV", "BetaY2"}}});
    auto* w = window<EquipmentDeleteWindow>("TForm25");
    EXPECT_EQ(w->windowTitle(), S("Optika adatok törlése:"));
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    {
        ScriptedMessages boxes;
        boxes.expect(S("Biztosan törölhető ?"), lx::MsgAnswer::No);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
    }
    // After No, both the count and the file have to be unchanged.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    EXPECT_EQ(fileValues(QStringLiteral("T_Optika"), QStringLiteral("GYARTOPNEV")), (QStringList{"AlfaX1", "BetaY2"}));
    // Moves to the second record first, so that the remaining AlfaX1 proves that the current
    // record was deleted and not simply the first.
    w->DBNavigator1->btnClick(lx::NavButton::Next);
    {
        ScriptedMessages boxes;
        boxes.expect(S("Biztosan törölhető ?"), lx::MsgAnswer::Yes);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
    // The deleted record no longer appears among the file's values, even though deletion only
    // flags a record in this format.
    EXPECT_EQ(fileValues(QStringLiteral("T_Optika"), QStringLiteral("GYARTOPNEV")), (QStringList{"AlfaX1"}));
    w->close();
}

// ---- empty tables, hub ---------------------------------------------------------------------------------------

QHash<QString, QByteArray> snapshot(const QString& dir) {
    QHash<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QLatin1String(".chg"), Qt::CaseInsensitive)) continue;
        QFile f(p);
        if (f.open(QIODevice::ReadOnly)) files.insert(p, f.readAll());
    }
    return files;
}

// The hub opens the eighteen windows by name on empty tables; typing, the navigator and the picture
// items write nothing there.
TEST_F(EquipmentTest, HubOpensEveryWindowOnEmptyTablesWritingNothing) {
    auto* hub = window<lx::catalog::TForm195>("TForm195");
    // Taken after the hub window is made, so files that creating the hub may touch don't count as
    // changes by the equipment windows.
    const QHash<QString, QByteArray> before = snapshot(dir);
    QStringList opened;
    for (const lx::catalog::HubOperation& op : lx::catalog::hubOperations()) {
        const EquipmentKind* k = lx::records::equipmentKindOfWindow(op.window);
        // The hub also offers operations outside the equipment records; those have no kind and are
        // skipped.
        if (!k) continue;
        ScriptedModals modals;
        // This runs while the hub waits in its modal call. It plays the user on an empty table:
        // typing, clearing the picture, posting and deleting, each of which must come to nothing.
        modals.then([&](QDialog* dlg) {
            opened << dlg->objectName();
            dlg->show();
            if (auto* m = qobject_cast<EquipmentModifyWindow*>(dlg)) {
                EXPECT_TRUE(m->locked());
                // entries[2] is the first field after maker and type, which are read-only in the
                // modify window. A key typed here would start an edit if the window weren't
                // locked, and on an empty table that could create a record.
                QWidget* e = m->entry(QString::fromLatin1(k->entries[2].field));
                e->setFocus();
                QTest::keyClicks(e, QStringLiteral("1"));
                m->ClearItem->trigger();
                m->DBNavigator1->btnClick(lx::NavButton::Post);
                m->SpeedButton1Click();
                EXPECT_FALSE(m->DBNavigator1->button(lx::NavButton::Post)->isEnabled());
            }
            // With no record to delete, not even the question may appear, which is why no answer
            // is scripted.
            if (auto* del = qobject_cast<EquipmentDeleteWindow*>(dlg))
                del->DBNavigator1->btnClick(lx::NavButton::Delete);
            dlg->close();
            return int(QDialog::Rejected);
        });
        hub->ComboBox1->setCurrentText(op.name);
        // Has to exist before the click below, since the dialog and everything in it run inside
        // that call.
        ScriptedMessages none;
        hub->BitBtn2Click();
        EXPECT_EQ(table(*k).recordCount(), 0) << op.name.toStdString();
    }
    // Six kinds with an add, a modify and a delete window each make 18. This also catches an
    // operation that was listed but opened nothing.
    EXPECT_EQ(opened.size(), 18);
    const QHash<QString, QByteArray> after = snapshot(dir);
    // Equal counts rule out extra files, and the loop then compares contents. A file that vanished
    // gives an empty value there and differs from its former content unless it was empty.
    EXPECT_EQ(after.keys().size(), before.keys().size());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

}  // namespace
