/*
 * Tests the search windows that move a table's current record while text is typed into Edit1.
 * Descriptions are first held against the schemas, then the one-key windows are driven through the
 * fixture's helper. The two-key windows are fetched from the registry directly, because the helper
 * casts to the one-key class; they switch between a name and a code index and give the table its
 * former index back on closing. The last test changes the table's file from another process
 * between two openings. The table's index and current record are the state the window and the test
 * share.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/datamodule.h"
#include "data/schema.h"
#include "forms/windowregistry.h"
#include "records/recordsearches.h"
#include "records/twokeysearch.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::records::RecordSearchKind;
using lx::records::recordSearchKinds;

TEST(RecordSearchKinds, ColumnsAndLengthsFollowTheSchema) {
    ASSERT_EQ(recordSearchKinds().size(), 8);
    for (const RecordSearchKind& k : recordSearchKinds()) {
        SCOPED_TRACE(k.window);
        // The window titles begin with a blank, which a tidy-up of the texts could easily drop.
        EXPECT_TRUE(QString::fromUtf8(k.caption).startsWith(u' '));
        const lx::data::TableSchema* schema =
            lx::data::findTable(QStringLiteral("tbl_") + QString::fromLatin1(k.source).mid(4));
        ASSERT_NE(schema, nullptr);
        // Field name to width. An unknown name yields 0, so a tag that is no column of the table
        // fails the length check below.
        QHash<QString, int> widths;
        for (const auto& f : schema->fields) widths.insert(f.name, f.width);
        // The entry takes no more than the searched field holds.
        EXPECT_LE(k.length, widths.value(QString::fromLatin1(k.tag)));
        // The searched field has to be the first column shown.
        EXPECT_STREQ(k.columns.first().first, k.tag);
        for (const auto& [field, title] : k.columns) EXPECT_TRUE(widths.contains(QString::fromLatin1(field))) << field;
    }
}

class RecordSearchTest : public lx::test::CatalogTest {
protected:
    // Resets the shared registry so that no window, with its typed text, reaches the next test;
    // the base teardown follows.
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    // Gives null for a two-key window too, since the cast is to the one-key class.
    lx::forms::IncrementalSearchWindow* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return qobject_cast<lx::forms::IncrementalSearchWindow*>(
            lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(RecordSearchTest, CameraSearchMovesToTheNearestTypeNameAndStaysOnItsIndex) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Nikon"}, {"NEV", "D700"}, {"GYARTOPNEV", "NikonD700"}},
                                         {{"GYARTO", "Canon"}, {"NEV", "EOS 5D"}, {"GYARTOPNEV", "CanonEOS 5D"}},
                                         {{"GYARTO", "Canon"}, {"NEV", "EOS 1D"}, {"GYARTOPNEV", "CanonEOS 1D"}},
                                         {{"GYARTO", "Sony"}, {"NEV", "A7"}, {"GYARTOPNEV", "SonyA7"}}});
    lx::Table& t = *data().tbl_T_Kamera;
    // A different index is set on purpose, so that the switch to NEV can be seen. In this order
    // the first record would be CanonEOS 1D, while by NEV it is A7.
    t.setIndexName(QStringLiteral("GYARTOPNEV"));
    auto* w = window("TForm79");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(" Kamera adat keresés:"));
    EXPECT_EQ(w->Edit1->maxLength(), 20);
    w->show();
    auto current = [&] { return t.fieldByName(QStringLiteral("NEV")).asString(); };
    // By NEV the order is A7, D700, EOS 1D, EOS 5D. "EO" stops at the first name not below it, EOS
    // 1D; the empty text goes to the first record; "Z" lies past the end and gives the last, EOS
    // 5D. The empty text comes after "EOS 5", so that it is a real change of the entry.
    const struct {
        const char* text;
        const char* found;
    } steps[] = {{"EO", "EOS 1D"}, {"EOS 5", "EOS 5D"}, {"", "A7"}, {"Z", "EOS 5D"}, {"D", "D700"}};
    for (const auto& s : steps) {
        w->Edit1->setText(QString::fromLatin1(s.text));
        EXPECT_EQ(current(), QString::fromLatin1(s.found)) << s.text;
    }
    w->close();
    // A one-key search leaves its own index and the found record in force, unlike the two-key
    // windows further down.
    EXPECT_EQ(t.indexName(), QStringLiteral("NEV"));
    EXPECT_EQ(current(), QStringLiteral("D700"));
}

// A database error of the seek is reported under the window's own caption; the entry keeps its text.
TEST_F(RecordSearchTest, ADatabaseErrorIsReportedUnderTheWindowsOwnCaption) {
    for (const RecordSearchKind& k : recordSearchKinds()) {
        SCOPED_TRACE(k.window);
        auto* w = window(k.window);
        ASSERT_NE(w, nullptr);
        lx::Table& t = *data().dataSource(QString::fromLatin1(k.source))->dataSet();
        w->show();
        // Closed after the window is shown, so that the opening works and the typed letter is what
        // meets the closed table.
        t.close();
        {
            lx::test::ScriptedMessages boxes;
            boxes.expect(lx::MsgKind::Error, QString::fromUtf8("Hiba történt !!!"));
            w->Edit1->setText(QStringLiteral("A"));
            // Fatal, because the first box is read by index on the next line.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].caption, QString::fromUtf8(k.errorCaption));
        }
        EXPECT_EQ(w->Edit1->text(), QStringLiteral("A"));
        // The table is open again before the window closes, so the closing and the next pass don't
        // run into the same error.
        t.open();
        w->close();
    }
}

TEST_F(RecordSearchTest, EveryOneKeySearchOpensByName) {
    for (const RecordSearchKind& k : recordSearchKinds()) {
        auto* w = window(k.window);
        ASSERT_NE(w, nullptr) << k.window;
        EXPECT_EQ(w->Edit1->maxLength(), k.length);
        EXPECT_EQ(w->params().viewWindow, QString::fromLatin1(k.view));
    }
}

}  // namespace

#include "records/twokeysearch.h"
#include <QRadioButton>

namespace {

// The fixture from above can be used here because all unnamed namespaces of one source file are
// the same namespace.
TEST_F(RecordSearchTest, SettlementSearchOpensOnNamesAndGivesBackTheIndexOnClose) {
    // The shipped settlement table.
    lx::Table& t = *data().tbl_Irsz;
    // The index the window has to give back. It differs from the TELEP index the window opens on,
    // so the check after closing means something.
    t.setIndexName(QStringLiteral("IRSZ"));
    lx::records::registerWindows(lx::forms::WindowRegistry::instance());
    auto* w = qobject_cast<lx::records::TwoKeySearchWindow*>(
        lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm86")));
    ASSERT_NE(w, nullptr);
    // The first round closes on postal codes. The second shows that this choice is not kept: the
    // window opens on names again, with an empty entry of 38 characters.
    for (int round = 0; round < 2; ++round) {
        w->show();
        EXPECT_TRUE(w->RadioButton1->isChecked());
        EXPECT_EQ(t.indexName(), QStringLiteral("TELEP"));
        EXPECT_EQ(w->Edit1->maxLength(), 38);
        EXPECT_TRUE(w->Edit1->text().isEmpty());
        w->Edit1->setText(QStringLiteral("Szege"));
        EXPECT_EQ(t.fieldByName(QStringLiteral("TELEP")).asString(), QStringLiteral("Szeged"));
        w->Edit1->setText(QString());  // empty: the first record
        const QString first = t.fieldByName(QStringLiteral("TELEP")).asString();
        w->Edit1->setText(QStringLiteral("Zszzz"));  // past the end: the last record
        const QString found = t.fieldByName(QStringLiteral("TELEP")).asString();
        // The outermost records are fetched while the TELEP index is still in force, so last and
        // first mean by name. This must stay ahead of the click on RadioButton2, which changes the
        // search key.
        t.last();
        EXPECT_EQ(found, t.fieldByName(QStringLiteral("TELEP")).asString());
        t.first();
        EXPECT_EQ(first, t.fieldByName(QStringLiteral("TELEP")).asString());
        // Changing the key empties the entry and cuts its length from 38 to 4, the postal code's.
        w->RadioButton2->click();
        EXPECT_EQ(w->Edit1->maxLength(), 4);
        EXPECT_TRUE(w->Edit1->text().isEmpty());
        EXPECT_EQ(w->Label3->text(), QString::fromUtf8("Keresendő irányítószám"));
        w->Edit1->setText(QStringLiteral("672"));
        EXPECT_TRUE(t.fieldByName(QStringLiteral("IRSZ")).asString().startsWith(QStringLiteral("672")));
        w->close();
        EXPECT_EQ(t.indexName(), QStringLiteral("IRSZ"));  // closed on postal codes, back to what it was
    }
    auto* c = qobject_cast<lx::records::TwoKeySearchWindow*>(
        lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm87")));
    ASSERT_NE(c, nullptr);
    c->show();
    EXPECT_EQ(c->Edit1->maxLength(), 31);
    c->RadioButton2->click();
    EXPECT_EQ(c->Edit1->maxLength(), 3);
    c->close();
}

}  // namespace

namespace {

// Another program works on the country table while the program runs; each time "Keresés > Ország"
// opens again, its search answers from the table as the other program left it: a country renamed
// in place, one deleted and the file packed in place, the table saved anew, a change in place
// under a lock the other program keeps.
TEST_F(RecordSearchTest, TheCountrySearchAnswersFromWhatAnotherProgramLeft) {
    lx::Table& t = *data().tbl_Orsz;
    const QString file = t.tableName();
    // Reads the file afresh on each call, so every change below builds on what the step before
    // left on disk.
    const auto bytes = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    lx::records::registerWindows(lx::forms::WindowRegistry::instance());
    auto* w = qobject_cast<lx::records::TwoKeySearchWindow*>(
        lx::forms::WindowRegistry::instance().window(QStringLiteral("TForm87")));
    ASSERT_NE(w, nullptr);
    // Empty until the last step fills it. It is declared outside the loop so that the lock is
    // still held while the window is shown and searched.
    std::optional<lx::test::ForeignLock> lock;
    const struct {
        const char* what;
        std::function<bool()> act;
        std::vector<std::pair<const char*, const char*>> found;  // text typed, country found
    } steps[] = {
        {"as shipped", [] { return true; }, {{"Alb", "Albánia"}, {"Ang", "Angola"}}},
        {"renamed in place, then deleted and packed in place",
         [&] {
             // The old text includes a padding blank, so both names have eight characters and the
             // record layout stays put. && runs the rename first, and bytes() for the packing is
             // read after it. "Alb" then finds Algéria, the next name in order, and "Ang" finds
             // Anguilla.
             return lx::test::rewriteInPlaceByAnotherProcess(
                        file, lx::test::dbfWithText(bytes(), QStringLiteral("Albánia "), QStringLiteral("Zalbánia")))
                    && lx::test::rewriteInPlaceByAnotherProcess(
                        file, lx::test::dbfPacked(bytes(), {QStringLiteral("Angola")}));
         },
         {{"Alb", "Algéria"}, {"Zalb", "Zalbánia"}, {"Ang", "Anguilla"}}},
        {"saved anew",
         [&] {
             // "Zalb" is looked up again in this step to show that the earlier rename survives in
             // the newly saved file.
             return lx::test::replaceByAnotherProcess(
                 file, lx::test::dbfWithText(bytes(), QStringLiteral("Aruba "), QStringLiteral("Zaruba")));
         },
         {{"Aru", "Ausztrália"}, {"Zar", "Zaruba"}, {"Zalb", "Zalbánia"}}},
        {"changed in place and kept locked",
         [&] {
             // The write comes before the lock is taken, and its result is kept aside so that both
             // are judged together.
             const bool done = lx::test::rewriteInPlaceByAnotherProcess(
                 file, lx::test::dbfWithText(bytes(), QStringLiteral("Algéria"), QStringLiteral("Algír")));
             lock.emplace(file);
             return done && lock->held();
         },
         {{"Alb", "Algír"}, {"Zar", "Zaruba"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Fatal, since the searches say nothing if the other process failed to change the file.
        ASSERT_TRUE(step.act());
        // The change was made while the window was closed; by the time text is typed after this
        // show, the search has to answer from the new file.
        w->show();
        for (const auto& [text, country] : step.found) {
            w->Edit1->setText(QString::fromUtf8(text));
            EXPECT_EQ(t.fieldByName(QStringLiteral("MEGNEV")).asString(), QString::fromUtf8(country)) << text;
        }
        w->close();
    }
}

}  // namespace
