#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbcontrols.h"
#include "records/recordviews.h"
#include "records/windows.h"
#include "tests/support/catalogfixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using lx::records::RecordViewWindow;

class RecordViewTest : public lx::test::CatalogTest {
protected:
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        CatalogTest::TearDown();
    }
    RecordViewWindow* window(const char* name) {
        data();
        lx::records::registerWindows(lx::forms::WindowRegistry::instance());
        return qobject_cast<RecordViewWindow*>(lx::forms::WindowRegistry::instance().window(QString::fromLatin1(name)));
    }
};

TEST_F(RecordViewTest, EveryViewOpensByNameWithItsCaption) {
    for (const auto& k : lx::records::recordViewKinds()) {
        auto* w = window(k.window);
        ASSERT_NE(w, nullptr) << k.window;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(w->DBImage1 != nullptr, k.equipment >= 0);
    }
    EXPECT_EQ(window("TForm106")->windowTitle(), QString::fromUtf8("Stúdióvaku adatok áttekintése"));
}

// Two makers share a type name: the print shows both, the user's filter comes back and the printed
// camera is current again, under either index.
TEST_F(RecordViewTest, CameraPrintKeepsTheFilterAndThePrintedRecord) {
    addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Alfa"}, {"NEV", "X1"}, {"GYARTOPNEV", "AlfaX1"}},
                                         {{"GYARTO", "Beta"}, {"NEV", "X1"}, {"GYARTOPNEV", "BetaX1"}},
                                         {{"GYARTO", "Gamma"}, {"NEV", "O'Neil"}, {"GYARTOPNEV", "GammaO'Neil"}},
                                         {{"GYARTO", "Delta"}, {"NEV", "Z"}, {"GYARTOPNEV", "DeltaZ"}}});
    lx::Table& t = *data().tbl_T_Kamera;
    t.setFilter(QStringLiteral("GYARTO <> 'Delta'"));
    t.setFiltered(true);
    auto* w = window("TForm94");
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    for (const QString& tag : {QStringLiteral("GYARTOPNEV"), QStringLiteral("NEV")}) {
        SCOPED_TRACE(tag.toStdString());
        for (auto [key, expected] : {std::pair{"BetaX1", 2}, {"GammaO'Neil", 1}}) {
            t.setIndexName(tag);
            ASSERT_TRUE(t.locate(QStringLiteral("GYARTOPNEV"), QString::fromLatin1(key)));
            lx::test::ScriptedModals modals;
            modals.then([&](QDialog*) {
                EXPECT_EQ(t.recordCount(), expected) << key;
                return 0;
            });
            w->SpeedButton2->click();
            EXPECT_EQ(t.fieldByName(QStringLiteral("GYARTOPNEV")).asString(), QString::fromLatin1(key));
            EXPECT_EQ(t.filter(), QStringLiteral("GYARTO <> 'Delta'"));
            EXPECT_TRUE(t.filtered());
            EXPECT_EQ(t.indexName(), tag);
        }
    }
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    w->close();
}

}  // namespace
