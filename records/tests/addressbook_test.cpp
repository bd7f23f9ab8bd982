#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/table.h"
#include "platform/dbase/table.h"
#include "platform/report/preview.h"
#include "platform/shell/launch.h"
#include "records/addressbook.h"
#include "records/addresswindows.h"
#include "records/windows.h"
#include "reports/listreports.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::test::ScriptedMessages;
using lx::test::ScriptedModals;

using lx::test::S;

// Web addresses reach the browser only as http(s); e-mail addresses cannot add headers.
TEST(AddressBookLinks, OnlyWebAddressesAndEncodedMailAddressesAreHandedOn) {
    const struct {
        const char* typed;
        const char* opened;  // "" : refused
    } web[] = {
        {"www.example.hu", "http://www.example.hu"},
        {"  www.example.hu/a?b=1  ", "http://www.example.hu/a?b=1"},
        {"https://bolt.example.hu/kosár", "https://bolt.example.hu/kos%C3%A1r"},
        {"HTTP://Example.hu", "http://example.hu"},
        {"example.hu:8080/x", "http://example.hu:8080/x"},
        {"", ""},
        {"/etc/passwd", ""},
        {"file:///etc/passwd", ""},
        {"FILE:/etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.hu", ""},
        {"mailto:x@example.hu", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"http://", ""},
    };
    for (const auto& c : web) EXPECT_EQ(lx::records::webAddress(S(c.typed)), S(c.opened)) << c.typed;

    const struct {
        const char* typed;
        const char* opened;
    } mail[] = {
        {" kiss.anna@example.hu ", "mailto:kiss.anna@example.hu"},
        {"", "mailto:"},
        {"a@example.hu?attach=/etc/passwd", "mailto:a@example.hu%3Fattach%3D%2Fetc%2Fpasswd"},
        {"a@example.hu&cc=b@example.hu", "mailto:a@example.hu%26cc%3Db@example.hu"},
        {"Árvíz Ő <a@b.hu>", "mailto:%C3%81rv%C3%ADz%20%C5%90%20%3Ca@b.hu%3E"},
    };
    for (const auto& c : mail) EXPECT_EQ(lx::records::mailToAddress(S(c.typed)), S(c.opened)) << c.typed;

    EXPECT_EQ(lx::records::areaCodePrefix(QStringLiteral("1")), QStringLiteral("(1) - "));
    EXPECT_EQ(lx::records::areaCodePrefix(QStringLiteral(" 62 ")), QStringLiteral("(62) - "));
    EXPECT_EQ(lx::records::areaCodePrefix(QString()), QString());
}

// A look-up puts the area-code prefix only where no number has been typed.
TEST(AddressBookLinks, AreaCodePrefixGoesOnlyWhereNoNumberIsTyped) {
    const struct {
        const char *number, *areaCode, *after;
    } cases[] = {
        {"", "36", "(36) - "},
        {"   ", "36", "(36) - "},
        {"(1) - ", "36", "(36) - "},
        {"(62) -", "36", "(36) - "},
        {" ( 1 )", "36", "(36) - "},
        {"123-4567", "36", "123-4567"},
        {"(1) - 234 567", "36", "(1) - 234 567"},
        {"06 30 123 4567", "1", "06 30 123 4567"},
        {"(1) - x", "36", "(1) - x"},
        // A settlement without an area code leaves the entry as it is.
        {"", "", ""},
        {"(1) - ", "", "(1) - "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lx::records::numberWithAreaCode(S(c.number), S(c.areaCode)), S(c.after)) << c.number;
}

class AddressBookTest : public lx::test::CatalogTest {
protected:
    void TearDown() override {
        lx::shell::setOpenHandler({});
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    template <class W>
    W* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        auto* w = qobject_cast<W*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void showActive(QWidget* w) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types `text` into `entry` and leaves it for `next`, as a user does.
    static void typeAndLeave(QLineEdit* entry, const QString& text, QWidget* next) {
        lx::test::typeInto(entry, text);
        next->setFocus();
    }
    lx::Table& book() { return *data().tbl_Cimtar; }
    static QString text(QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }
};

// Every window opens by name with its caption, its labels and buttons shown whole.
TEST_F(AddressBookTest, WindowsOpenByNameWithTheirCaptionsAndWholeLabels) {
    addRows(QStringLiteral("T_Ctip"), {{{"CIMTTIP", "Üzleti"}}});
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Árvíztűrő Tükörfúrógép Kft."},
                                        {"TIP", "Üzleti"},
                                        {"IRSZ", "6720"},
                                        {"TELEP", "Szeged"},
                                        {"UTCA", "Őszirózsa utca"},
                                        {"HAZSZ", "12/b"},
                                        {"TEL", "(62) - 123 456"},
                                        {"EMAIL", "info@example.hu"},
                                        {"WWW", "www.example.hu"},
                                        {"LEIRAS", "Nyitva: hétfőtől péntekig.\r\n"}}});
    book().first();
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    const struct {
        const char* name;
        const char* caption;
    } windows[] = {{"TForm74", " Címtár megjelenítés:"},
                   {"TForm185", "Címtár adatok felvétele:"},
                   {"TForm186", "Címtár típusok karbantartása:"},
                   {"TForm187", "Címtár adatok módosítása:"},
                   {"TForm188", " Név módosítása:"},
                   {"TForm189", " Címtár adatok törlése:"}};
    for (const auto& n : windows) {
        QWidget* w = window<QWidget>(n.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), S(n.caption));
        w->show();
        QApplication::processEvents();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->text().isEmpty() || !l->isVisible()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << n.name << " " << l->objectName().toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << n.name << " " << b->objectName().toStdString();
        }
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QString::fromLatin1(n.name) + QStringLiteral(".png")));
        w->close();
    }
    // The table view's "Normál" and the search's "Megtekint" open the record view by this name.
    EXPECT_TRUE(lx::forms::WindowRegistry::instance().contains(QStringLiteral("TForm76")));
    EXPECT_TRUE(lx::forms::WindowRegistry::instance().contains(QStringLiteral("TForm77")));
}

// Leaving the postal-code and the settlement entries looks them up in the shipped postal codes.
TEST_F(AddressBookTest, AddWindowLooksUpPostalCodesAndSettlements) {
    auto* w = window<lx::records::TForm185>("TForm185");
    showActive(w);
    lx::Table& irsz = *data().tbl_Irsz;
    struct Step {
        QLineEdit* entry;
        const char* typed;
        const char *postalCode, *settlement, *telephone, *fax;
    };
    w->Edit6->setText(QStringLiteral("123-4567"));
    const Step steps[] = {
        // Budapest: the empty fax entry gets the six characters "(1) - "; the typed telephone number stays.
        {w->Edit2, "1011", "1011", "Budapest", "123-4567", "(1) - "},
        // A code that is not shipped changes nothing.
        {w->Edit2, "0999", "0999", "Budapest", "123-4567", "(1) - "},
        // A settlement gives its first code in settlement order when the code typed is another
        // settlement's or empty; one of its own codes, or one the table does not know, is kept.
        // The prefix of another settlement gives way to the new one.
        {w->Edit3, "Szeged", "0999", "Szeged", "123-4567", "(62) - "},
        {w->Edit2, "1011", "1011", "Budapest", "123-4567", "(1) - "},
        {w->Edit3, "Szeged", "6700", "Szeged", "123-4567", "(62) - "},
        {w->Edit2, "6720", "6720", "Szeged", "123-4567", "(62) - "},
        {w->Edit3, "Szeged", "6720", "Szeged", "123-4567", "(62) - "},
        {w->Edit2, "", "", "Szeged", "123-4567", "(62) - "},
        {w->Edit3, "Szeged", "6700", "Szeged", "123-4567", "(62) - "},
        // A code two villages share stays with the second one, and the second one, typed before
        // the code, stays with it; a settlement that is not the code's gives way to its first one.
        {w->Edit2, "2066", "2066", "Szár", "123-4567", "(62) - "},
        {w->Edit3, "Újbarok", "2066", "Újbarok", "123-4567", "(62) - "},
        {w->Edit2, "2066", "2066", "Újbarok", "123-4567", "(62) - "},
        {w->Edit3, "Eger", "3300", "Eger", "123-4567", "(36) - "},
        {w->Edit2, "2066", "2066", "Szár", "123-4567", "(36) - "},
        // The settlement typed is matched against the code's own without regard to letter case,
        // accented letters too, and takes the code's spelling; the seek of the settlement itself
        // follows the case-sensitive index and finds nothing.
        {w->Edit3, "újbarok", "2066", "újbarok", "123-4567", "(36) - "},
        {w->Edit2, "2066", "2066", "Újbarok", "123-4567", "(36) - "},
        // A code without an area code leaves the numbers alone.
        {w->Edit2, "2011", "2011", "Budakalász", "123-4567", "(36) - "},
        {w->Edit3, "Nincsilyen", "2011", "Nincsilyen", "123-4567", "(36) - "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        typeAndLeave(s.entry, S(s.typed), w->Edit4);
        EXPECT_EQ(w->Edit2->text(), S(s.postalCode));
        EXPECT_EQ(w->Edit3->text(), S(s.settlement));
        EXPECT_EQ(w->Edit6->text(), S(s.telephone));
        EXPECT_EQ(w->Edit7->text(), S(s.fax));
    }
    EXPECT_EQ(irsz.indexName(), QStringLiteral("TELEP"));  // the tag of the last look-up

    // A database error of the look-up is reported and changes nothing.
    irsz.close();
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Hiba történt !!!"));
        typeAndLeave(w->Edit2, QStringLiteral("1011"), w->Edit4);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, S("Irányítószám keresés:"));
    }
    EXPECT_EQ(w->Edit3->text(), S("Nincsilyen"));
    irsz.open();
    w->close();
}

// The name is stored as typed: trailing blanks make the same name, a leading blank another one; a
// name that the filter hides is still taken; a name that cannot be looked up is not stored.
TEST_F(AddressBookTest, AddStoresTheEntriesAndRefusesTakenNames) {
    addRows(QStringLiteral("T_Ctip"), {{{"CIMTTIP", "Barát"}}, {{"CIMTTIP", "Üzleti"}}});
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}}, {{"NEV", "Rejtett"}}});
    book().setFilter(QStringLiteral("NEV <> 'Rejtett'"));
    book().setFiltered(true);
    auto* w = window<lx::records::TForm185>("TForm185");
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
    const QStringList before = fileValues(QStringLiteral("Cimtar"), QStringLiteral("NEV"));

    struct Refusal {
        const char* name;
        const char* message;
        const char* caption;
    };
    const Refusal refusals[] = {
        {"   ", "Név megadása kötelező !!!", "Címtár adatok felvétele:"},
        {"Kiss Anna  ", "Már szerepel ilyen nevű címtár adat az adatbázisban !!!", "Címtár adatok felvétele:"},
        {"Rejtett", "Már szerepel ilyen nevű címtár adat az adatbázisban !!!", "Címtár adatok felvétele:"},
    };
    w->Edit4->setText(QStringLiteral("Fő utca"));
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        w->Edit1->setText(S(r.name));
        ScriptedMessages boxes;
        boxes.expect(S(r.message));
        EXPECT_FALSE(w->store());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, S(r.caption));
        EXPECT_EQ(w->Edit1->text(), S(r.name));  // the entries keep their text
        EXPECT_EQ(w->Edit4->text(), S("Fő utca"));
    }
    // The book cannot be searched: the store stops.
    book().close();
    {
        w->Edit1->setText(QStringLiteral("Új Név"));
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("Hiba történt !!!"));
        EXPECT_FALSE(w->store());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, S("Címtár adatok keresése:"));
    }
    book().open();
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("NEV")), before);

    // A leading blank makes another name; every entry is stored as typed.
    w->Edit1->setText(QStringLiteral(" Kiss Anna"));
    w->ComboBox1->setKeyValue(S("Üzleti"));
    const char* typed[] = {"1011",      "Budapest",        " Fő utca",       "12/b", "(1) - 234",
                           "(1) - 235", "anna@example.hu", "www.example.hu", "A",    "B",
                           "C"};
    QLineEdit* entries[] = {w->Edit2, w->Edit3, w->Edit4,  w->Edit5,  w->Edit6, w->Edit7,
                            w->Edit8, w->Edit9, w->Edit10, w->Edit11, w->Edit12};
    for (int i = 0; i < 11; ++i) entries[i]->setText(S(typed[i]));
    w->Memo1->setPlainText(S("első sor\nmásodik sor"));
    EXPECT_TRUE(w->store());
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("NEV")), before + QStringList{S(" Kiss Anna")});
    const char* fields[] = {"IRSZ", "TELEP", "UTCA", "HAZSZ", "TEL", "FAX", "EMAIL", "WWW", "EA", "EB", "EC"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QString::fromLatin1(fields[i])).last(), S(typed[i]))
            << fields[i];
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("TIP")).last(), S("Üzleti"));
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("LEIRAS")).last(), S("első sor\r\nmásodik sor\r\n"));
    // Emptied for the next entry, with the new count through the filter.
    for (QLineEdit* e : entries) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(w->ComboBox1->keyValue().isEmpty());
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    w->close();
}

// Another program appends a person while the modify window is open: back in the program, the count
// says as many records as the navigator walks over.
TEST_F(AddressBookTest, TheModifyWindowsCountFollowsAPersonAnotherProgramAppended) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}},
                                       {{"NEV", "Nagy Béla"}},
                                       {{"NEV", "Szabó Cecília"}},
                                       {{"NEV", "Tóth Dénes"}},
                                       {{"NEV", "Varga Emese"}}});
    auto* m = window<lx::records::TForm187>("TForm187");
    showActive(m);
    EXPECT_EQ(m->Label2->text(), QStringLiteral("5"));
    {
        lx::dbase::Table other;
        other.open(tableFile(QStringLiteral("Cimtar")));
        other.append();
        other.setString(QStringLiteral("NEV"), QStringLiteral("Zöld Ferenc"));
        other.post();
    }
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m->Label2->text(), QStringLiteral("6"));
    int walked = 0;
    for (book().first(); !book().eof(); book().next()) ++walked;
    EXPECT_EQ(walked, 6);
    // Nothing changed since: the count stays.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m->Label2->text(), QStringLiteral("6"));
    m->close();
}

// In the modify window a look-up puts the record into edit state with the new postal code and
// settlement only; the file changes by Post, and the window does not close over the pending edit.
TEST_F(AddressBookTest, ModifyLookUpChangesPostalCodeAndSettlementOnlyAndIsStoredByPost) {
    addRows(QStringLiteral("Cimtar"),
            {{{"NEV", "Kiss Anna"}, {"IRSZ", "6725"}, {"TELEP", "Szeged"}, {"TEL", "555-111"}, {"FAX", "555-112"}},
             {{"NEV", "Nagy Béla"}}});
    book().first();
    auto* m = window<lx::records::TForm187>("TForm187");
    showActive(m);
    EXPECT_EQ(m->Label2->text(), QStringLiteral("2"));
    EXPECT_TRUE(m->edit("NEV")->isReadOnly());
    // Passing through the postal code without a change leaves the record alone.
    m->edit("IRSZ")->setFocus();
    m->edit("UTCA")->setFocus();
    EXPECT_FALSE(book().editing());

    typeAndLeave(m->edit("IRSZ"), QStringLiteral("1011"), m->edit("UTCA"));
    ASSERT_TRUE(book().editing());
    EXPECT_EQ(book().fieldByName(QStringLiteral("IRSZ")).asString(), QStringLiteral("1011"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("TELEP")).asString(), QStringLiteral("Budapest"));
    EXPECT_EQ(m->edit("TEL")->text(), QStringLiteral("555-111"));
    EXPECT_EQ(m->edit("FAX")->text(), QStringLiteral("555-112"));
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("IRSZ")).first(), QStringLiteral("6725"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, S("Az adatrekord szerkesztés alatt áll"));
        m->close();
    }
    EXPECT_TRUE(m->isVisible());
    m->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("IRSZ")).first(), QStringLiteral("1011"));
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("TELEP")).first(), QStringLiteral("Budapest"));
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("TEL")).first(), QStringLiteral("555-111"));

    // The settlement look-up: the first code of the settlement; a move to another record stores it.
    typeAndLeave(m->edit("TELEP"), QStringLiteral("Szeged"), m->edit("UTCA"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("IRSZ")).asString(), QStringLiteral("6700"));
    // One of the settlement's own codes, typed before it, is kept.
    typeAndLeave(m->edit("IRSZ"), QStringLiteral("6720"), m->edit("TELEP"));
    typeAndLeave(m->edit("TELEP"), QStringLiteral("Szeged"), m->edit("UTCA"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("IRSZ")).asString(), QStringLiteral("6720"));
    m->DBNavigator1->btnClick(lx::NavButton::Next);
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("IRSZ")).first(), QStringLiteral("6720"));
    // An unknown code changes nothing but the typed entry.
    typeAndLeave(m->edit("IRSZ"), QStringLiteral("0999"), m->edit("UTCA"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("TELEP")).asString(), QString());
    // A settlement that shares its code with another, typed before the code, is kept.
    typeAndLeave(m->edit("TELEP"), S("Újbarok"), m->edit("IRSZ"));
    typeAndLeave(m->edit("IRSZ"), QStringLiteral("2066"), m->edit("UTCA"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("TELEP")).asString(), S("Újbarok"));
    // In any letter case, stored in the code's spelling.
    typeAndLeave(m->edit("TELEP"), S("ÚJBAROK"), m->edit("IRSZ"));
    typeAndLeave(m->edit("IRSZ"), QStringLiteral("2066"), m->edit("UTCA"));
    EXPECT_EQ(book().fieldByName(QStringLiteral("TELEP")).asString(), S("Újbarok"));
    m->DBNavigator1->btnClick(lx::NavButton::Cancel);
    m->close();
    EXPECT_FALSE(m->isVisible());
}

// A spreadsheet saves the address book anew while the modify window shows it: the store of what
// was typed is refused, the box says that the table was read again, the window shows the record as
// the other program left it, and what is typed again is stored in the new file. A window opened
// after the next save shows that one's records.
TEST_F(AddressBookTest, AStoreRefusedOverAReplacedAddressBookReadsItAgainAndSaysSo) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}, {"TEL", "555-111"}}, {{"NEV", "Nagy Béla"}}});
    book().first();
    const QString file = tableFile(QStringLiteral("Cimtar"));
    const auto saveAnew = [&](const QString& from, const QString& to) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(lx::test::replaceByAnotherProcess(file, lx::test::dbfWithText(f.readAll(), from, to)));
    };
    auto* m = window<lx::records::TForm187>("TForm187");
    showActive(m);
    saveAnew(QStringLiteral("555-111"), QStringLiteral("555-999"));
    typeAndLeave(m->edit("TEL"), QStringLiteral("555-222"), m->edit("UTCA"));
    ASSERT_TRUE(book().editing());
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, lx::readAgainText());
        m->DBNavigator1->btnClick(lx::NavButton::Post);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].text.contains(S("a táblát egy másik program lecserélte")));
    }
    EXPECT_FALSE(book().editing());
    EXPECT_EQ(m->edit("NEV")->text(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(m->edit("TEL")->text(), QStringLiteral("555-999"));
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("TEL")).first(), QStringLiteral("555-999"));
    typeAndLeave(m->edit("TEL"), QStringLiteral("555-222"), m->edit("UTCA"));
    m->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("TEL")).first(), QStringLiteral("555-222"));
    m->close();

    saveAnew(QStringLiteral("Nagy Béla "), QStringLiteral("Nagy Bella"));
    showActive(m);
    m->DBNavigator1->btnClick(lx::NavButton::Last);
    EXPECT_EQ(m->edit("NEV")->text(), QStringLiteral("Nagy Bella"));
    m->close();
}

// Another program changes the record being modified while the user types: a change of another
// field is kept beside the typed one; a change of the typed field refuses the store with the other
// program's value named, the typed value stays in its entry, the other fields show the file's, and
// a second store writes the typed value.
TEST_F(AddressBookTest, AStoreOverAnotherProgramsChangeKeepsItOrRefusesTheSameFieldKeepingTheTypedValue) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}, {"TEL", "555-111"}}, {{"NEV", "Nagy Béla"}}});
    book().first();
    const QString file = tableFile(QStringLiteral("Cimtar"));
    const auto otherProgramSets = [&](const char* field, const char* value) {
        const int width = book().engine().field(QString::fromLatin1(field)).width;
        lx::test::writeFieldInPlace(file, 1, QString::fromLatin1(field), QByteArray(value).leftJustified(width, ' '));
    };
    const auto inFile = [&](const char* field) { return fileValues(QStringLiteral("Cimtar"), S(field)).first(); };
    auto* m = window<lx::records::TForm187>("TForm187");
    showActive(m);

    typeAndLeave(m->edit("EMAIL"), QStringLiteral("anna@example.hu"), m->edit("UTCA"));
    ASSERT_TRUE(book().editing());
    otherProgramSets("TEL", "555-1234");
    m->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_FALSE(book().editing());
    EXPECT_EQ(inFile("EMAIL"), QStringLiteral("anna@example.hu"));
    EXPECT_EQ(inFile("TEL"), QStringLiteral("555-1234"));
    EXPECT_EQ(m->edit("TEL")->text(), QStringLiteral("555-1234"));

    typeAndLeave(m->edit("TEL"), QStringLiteral("555-2222"), m->edit("UTCA"));
    ASSERT_TRUE(book().editing());
    otherProgramSets("TEL", "555-3333");
    otherProgramSets("FAX", "555-4444");
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error,
                     S("Cimtar: A rekordot időközben egy másik program módosította (TEL: 555-3333), "
                       "a változás nem íródott ki !!!"));
        m->DBNavigator1->btnClick(lx::NavButton::Post);
    }
    EXPECT_TRUE(book().editing());
    EXPECT_EQ(m->edit("TEL")->text(), QStringLiteral("555-2222"));
    EXPECT_EQ(m->edit("FAX")->text(), QStringLiteral("555-4444"));
    EXPECT_EQ(inFile("TEL"), QStringLiteral("555-3333"));
    m->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_FALSE(book().editing());
    EXPECT_EQ(inFile("TEL"), QStringLiteral("555-2222"));
    EXPECT_EQ(inFile("FAX"), QStringLiteral("555-4444"));
    EXPECT_EQ(inFile("EMAIL"), QStringLiteral("anna@example.hu"));

    // Dropped instead, the window shows the other program's record.
    typeAndLeave(m->edit("TEL"), QStringLiteral("555-5555"), m->edit("UTCA"));
    otherProgramSets("TEL", "555-6666");
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, S("(TEL: 555-6666)"));
        m->DBNavigator1->btnClick(lx::NavButton::Post);
    }
    m->DBNavigator1->btnClick(lx::NavButton::Cancel);
    EXPECT_FALSE(book().editing());
    EXPECT_EQ(m->edit("TEL")->text(), QStringLiteral("555-6666"));
    EXPECT_EQ(inFile("TEL"), QStringLiteral("555-6666"));
    m->close();
}

// The rename stores the new name as typed, refuses the address's own name and a taken one, and
// "Alaphelyzet" gives back the last name stored.
TEST_F(AddressBookTest, RenameRefusesTakenNamesAndRemembersTheNewName) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}}, {{"NEV", "Nagy Béla"}}});
    ASSERT_TRUE(book().locate(QStringLiteral("NEV"), QStringLiteral("Nagy Béla")));
    const lx::Bookmark renamed = book().bookmark();
    auto* w = window<lx::records::TForm188>("TForm188");
    showActive(w);
    EXPECT_EQ(w->Edit1->text(), S("Nagy Béla"));
    EXPECT_EQ(w->BitBtn3->text(), S("Alaphelyzet"));
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"Nagy Béla", "Már szerepel ilyen nevű adat az adatbázisban !!!"},
                   {"Kiss Anna ", "Már szerepel ilyen nevű adat az adatbázisban !!!"},
                   {"  ", "Név megadása kötelező !!!"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        w->Edit1->setText(S(r.typed));
        ScriptedMessages boxes;
        boxes.expect(S(r.message));
        w->BitBtn2->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, S("Tárolási hiba:"));
        EXPECT_EQ(book().bookmark(), renamed);
    }
    w->Edit1->setText(S(" Nagy Béla Péter"));
    w->BitBtn2->click();
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("NEV")),
              (QStringList{S("Kiss Anna"), S(" Nagy Béla Péter")}));
    w->Edit1->setText(QStringLiteral("valami"));
    w->BitBtn3->click();
    EXPECT_EQ(w->Edit1->text(), S(" Nagy Béla Péter"));
    w->close();
}

// The address types: the count follows posts and deletes made in the window, and a delete asks.
TEST_F(AddressBookTest, AddressTypesCountTheirRowsAndDeleteOnlyWhenConfirmed) {
    addRows(QStringLiteral("T_Ctip"), {{{"CIMTTIP", "Barát"}}, {{"CIMTTIP", "Üzleti"}}});
    auto* w = window<lx::records::TForm186>("TForm186");
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    EXPECT_EQ(w->BitBtn1, nullptr);  // closed through the title bar only
    lx::Table& types = *data().tbl_T_Ctip;
    w->DBNavigator1->btnClick(lx::NavButton::Insert);
    {
        // No type without its name, as in every code table.
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, S("Címtár típus megadása kötelező !!!"));
        w->DBNavigator1->btnClick(lx::NavButton::Post);
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    types.fieldByName(QStringLiteral("CIMTTIP")).setAsString(S("Család"));
    w->DBNavigator1->btnClick(lx::NavButton::Post);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation, S("Biztosan törölhető ?"), lx::MsgAnswer::No);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
        EXPECT_EQ(boxes.shown().at(0).caption, S("Törlés jóváhagyás:"));
    }
    EXPECT_EQ(fileValues(QStringLiteral("T_Ctip"), QStringLiteral("CIMTTIP")).size(), 3);
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation, S("Biztosan törölhető ?"), lx::MsgAnswer::Yes);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
    }
    EXPECT_EQ(fileValues(QStringLiteral("T_Ctip"), QStringLiteral("CIMTTIP")).size(), 2);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    w->close();
}

// The delete window: the data module asks, and writes the new count into the showing window.
TEST_F(AddressBookTest, DeleteWindowDeletesAfterTheDataModulesQuestion) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"}, {"EC", "harmadik"}}, {{"NEV", "Nagy Béla"}}});
    book().first();
    auto* w = window<lx::records::TForm189>("TForm189");
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));
    EXPECT_EQ(text(w->entry(QStringLiteral("EC"))), S("harmadik"));
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Confirmation, S("Biztosan törölhető ?"), lx::MsgAnswer::Yes);
        w->DBNavigator1->btnClick(lx::NavButton::Delete);
    }
    EXPECT_EQ(fileValues(QStringLiteral("Cimtar"), QStringLiteral("NEV")), QStringList{S("Nagy Béla")});
    EXPECT_EQ(w->Label2->text(), QStringLiteral("1"));
    w->close();
}

// The print fills the buffer with the shown address, previews the one sheet and empties the buffer
// again, also after a failed report; the book's cursor and filter stay as they were.
TEST_F(AddressBookTest, PrintGoesThroughTheBufferAndLeavesItEmpty) {
    addRows(QStringLiteral("Cimtar"), {{{"NEV", "Kiss Anna"},
                                        {"TIP", "Barát"},
                                        {"IRSZ", "1011"},
                                        {"TELEP", "Budapest"},
                                        {"UTCA", "Fő utca"},
                                        {"HAZSZ", "12"},
                                        {"TEL", "(1) - 234"},
                                        {"EMAIL", "anna@example.hu"},
                                        {"WWW", "www.example.hu"},
                                        {"EC", "harmadik"},
                                        {"LEIRAS", "Első sor\r\nMásodik sor\r\n"}},
                                       {{"NEV", "Nagy Béla"}, {"TELEP", "Szeged"}},
                                       {{"NEV", "Zárt"}}});
    // A record left behind in the buffer is not printed with the next address.
    addRows(QStringLiteral("Cimtar_Tmp"), {{{"NEV", "Régi"}}});
    lx::Table& buffer = *data().tbl_Cimtar_Tmp;
    book().setFilter(QStringLiteral("NEV <> 'Zárt'"));
    book().setFiltered(true);
    ASSERT_TRUE(book().locate(QStringLiteral("NEV"), QStringLiteral("Kiss Anna")));
    const lx::Bookmark current = book().bookmark();
    auto* w = window<lx::records::TForm74>("TForm74");
    showActive(w);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2"));

    auto printAndLook = [&](const QString& name, const QString& pdf) {
        ScriptedModals modals;
        int pages = -1;
        QStringList buffered;
        QStringList texts;
        modals.then([&](QDialog* d) {
            auto* preview = qobject_cast<lx::report::ReportPreview*>(d);
            pages = preview ? preview->pageCount() : -1;
            if (preview) texts = preview->document().pages.at(0).texts();
            buffered = fileValues(QStringLiteral("Cimtar_Tmp"), QStringLiteral("NEV"));
            if (!pdf.isEmpty() && QuickReport73) {
                EXPECT_TRUE(QuickReport73->exportPdf(pdf));
            }
            return int(QDialog::Accepted);
        });
        w->SpeedButton2->click();
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(buffered, QStringList{name});
        EXPECT_TRUE(texts.contains(S("Tárolt címtár adat")));
        EXPECT_TRUE(texts.contains(name));
        return texts;
    };
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    const QStringList texts = printAndLook(S("Kiss Anna"), shots.isEmpty() ? QString() : shots + "/cimtar73.pdf");
    for (const char* s : {"Név:", "Ir. szám:", "Település:", "Ház szám:", "Egyéb - C:", "Leírás:", "Budapest",
                          "anna@example.hu", "harmadik"})
        EXPECT_TRUE(texts.contains(S(s))) << s;
    EXPECT_EQ(buffer.physicalRecordCount(), 0);
    EXPECT_TRUE(fileValues(QStringLiteral("Cimtar_Tmp"), QStringLiteral("NEV")).isEmpty());
    EXPECT_EQ(book().bookmark(), current);
    EXPECT_EQ(book().filter(), S("NEV <> 'Zárt'"));
    EXPECT_TRUE(book().filtered());

    // A second print shows only the address now shown.
    w->DBNavigator1->btnClick(lx::NavButton::Next);
    const lx::Bookmark second = book().bookmark();
    printAndLook(S("Nagy Béla"), {});
    EXPECT_EQ(buffer.physicalRecordCount(), 0);

    // A report that fails: the error is reported, the buffer is empty, the book as it was.
    ASSERT_NE(QuickReport73, nullptr);
    QuickReport73->detail()->setBeforePrint([](lx::report::Band&) { throw std::runtime_error("nyomtatási hiba"); });
    {
        ScriptedModals modals;  // no preview may open
        ScriptedMessages boxes;
        boxes.expect(S("nyomtatási hiba"));
        w->SpeedButton2->click();
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    QuickReport73->detail()->setBeforePrint({});
    EXPECT_EQ(buffer.physicalRecordCount(), 0);
    EXPECT_TRUE(buffer.active());
    EXPECT_FALSE(buffer.exclusive());
    EXPECT_EQ(book().bookmark(), second);
    EXPECT_EQ(book().filter(), S("NEV <> 'Zárt'"));
    EXPECT_TRUE(book().filtered());
    w->close();
}

// Double clicks on the e-mail and web entries hand the address to the desktop.
TEST_F(AddressBookTest, RecordViewOpensMailAndWebAddressesThroughTheShell) {
    addRows(QStringLiteral("Cimtar"),
            {{{"NEV", "Kiss Anna"}, {"EMAIL", "anna@example.hu?bcc=x@y.hu"}, {"WWW", "www.example.hu"}},
             {{"NEV", "Nagy Béla"}, {"WWW", "file:///etc/passwd"}}});
    book().first();
    QStringList opened;
    lx::shell::setOpenHandler([&](const QString& a) {
        opened << a;
        return true;
    });
    auto* w = window<lx::records::TForm74>("TForm74");
    showActive(w);
    QTest::mouseDClick(w->edit("EMAIL"), Qt::LeftButton);
    QTest::mouseDClick(w->edit("WWW"), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{S("mailto:anna@example.hu%3Fbcc%3Dx@y.hu"), S("http://www.example.hu")}));
    opened.clear();
    w->DBNavigator1->btnClick(lx::NavButton::Next);
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Warning, S("Hibás internet cím !!!"));
        QTest::mouseDClick(w->edit("WWW"), Qt::LeftButton);
    }
    QTest::mouseDClick(w->edit("EMAIL"), Qt::LeftButton);  // an empty address still opens "mailto:"
    EXPECT_EQ(opened, QStringList{S("mailto:")});
    // No program takes them: each is said.
    w->DBNavigator1->btnClick(lx::NavButton::Prior);
    lx::shell::setOpenHandler([](const QString&) { return false; });
    {
        ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error,
                     S("Az e-mail küldéséhez nem található vagy nem indítható levelező program !!!"));
        boxes.expect(lx::MsgKind::Error,
                     S("Az internet cím megnyitásához nem található vagy nem indítható böngésző program !!!"));
        QTest::mouseDClick(w->edit("EMAIL"), Qt::LeftButton);
        QTest::mouseDClick(w->edit("WWW"), Qt::LeftButton);
    }
    w->close();
}

}  // namespace
