/*
 * Checks that the registry makes a window at first use, returns the same one afterwards and
 * answers an unknown name with a message. A small dialog class counts how often it is constructed,
 * which tells a reused window from a second one.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include "forms/windowregistry.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::forms::WindowRegistry;

// A window as every catalogue window is made: the data module by reference, the main window as parent.
class TFormTest : public QDialog {
public:
    // Shared by all tests in the program run, so a test that counts sets it back to 0 first.
    static int made;
    TFormTest(lx::data::TDataModule2& data, QWidget* parent) : QDialog(parent), data_(data) {
        ++made;
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1"));
    }
    lx::data::TDataModule2& data_;
};
int TFormTest::made = 0;

class WindowRegistryTest : public lx::test::CatalogTest {};

TEST_F(WindowRegistryTest, AWindowIsMadeOnceOnFirstUseAndFoundByName) {
    auto& reg = WindowRegistry::instance();
    // Called for its effect, not its result: the registry makes no window without a context, so
    // the catalogue has to stand first.
    data();
    TFormTest::made = 0;
    reg.add<TFormTest>(QStringLiteral("TForm144"));
    EXPECT_EQ(reg.existing(QStringLiteral("TForm144")), nullptr);
    QWidget* w = reg.window(QStringLiteral("TForm144"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("TForm144"));
    EXPECT_EQ(reg.window(QStringLiteral("TForm144")), w);
    EXPECT_EQ(TFormTest::made, 1);
    // Compares addresses, to prove that the window got the catalogue itself and not a copy.
    EXPECT_EQ(&static_cast<TFormTest*>(w)->data_, &data());

    auto* label = reg.control<QLabel>(QStringLiteral("TForm144"), QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);

    lx::test::ScriptedModals modals;
    modals.then([&](QDialog* d) {
        EXPECT_EQ(d, w);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(reg.exec(QStringLiteral("TForm144")), int(QDialog::Accepted));
    EXPECT_EQ(TFormTest::made, 1);
}

TEST_F(WindowRegistryTest, ANameNotRegisteredTellsTheUserInsteadOfFailing) {
    auto& reg = WindowRegistry::instance();
    data();
    lx::test::ScriptedMessages boxes;
    // One box for exec() and one for show(). The window() call at the end only returns null and
    // raises none.
    boxes.expect(lx::MsgKind::Information, QStringLiteral("Ez a funkció még nem érhető el !!!"))
        .expect(lx::MsgKind::Information, QStringLiteral("Ez a funkció még nem érhető el !!!"));
    EXPECT_EQ(reg.exec(QStringLiteral("TForm999")), int(QDialog::Rejected));
    reg.show(QStringLiteral("TForm999"));
    EXPECT_EQ(reg.window(QStringLiteral("TForm999")), nullptr);
}

TEST_F(WindowRegistryTest, CreateAllMakesTheRegisteredWindowsInOrderAndSkipsTheRest) {
    auto& reg = WindowRegistry::instance();
    data();
    TFormTest::made = 0;
    reg.add<TFormTest>(QStringLiteral("TForm3"));
    reg.add<TFormTest>(QStringLiteral("TForm4"));
    // TForm77 has no factory and is passed over, so three names make two windows.
    reg.createAll({QStringLiteral("TForm4"), QStringLiteral("TForm77"), QStringLiteral("TForm3")});
    EXPECT_EQ(TFormTest::made, 2);
    EXPECT_NE(reg.existing(QStringLiteral("TForm3")), nullptr);
    // The names come in the order of registration, although TForm4 was made first. Exact equality
    // also needs a registry that held no names before this test.
    EXPECT_EQ(reg.names(), (QStringList{QStringLiteral("TForm3"), QStringLiteral("TForm4")}));
}

}  // namespace
