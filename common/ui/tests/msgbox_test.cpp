/*
 * Tests the message functions and ModalRunner without a user. Scripts queued beforehand answer the
 * messages and dialogs in order, and the recorded messages or the count of pending handlers are
 * checked afterwards. The last test installs no script, so a real modal loop runs and a timer has
 * to end it.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "tests/support/testsupport.h"

TEST(MessageService, CaptionsFollowTheKind) {
    lx::test::ScriptedMessages script;
    // A part of the message is enough as the expected text: "Hiba" matches "Hiba a fájl
    // olvasásakor !!!".
    script.expect(lx::MsgKind::Warning, "Nincs kiválasztott album !!!")
        .expect(lx::MsgKind::Error, "Hiba")
        .expect(lx::MsgKind::Information, "kész")
        .expect(lx::MsgKind::Confirmation, "törölni", lx::MsgAnswer::No)
        .expect(lx::MsgKind::Confirmation, "törölni", lx::MsgAnswer::Yes);
    lx::msg::warning("Nincs kiválasztott album !!!");
    lx::msg::error("Hiba a fájl olvasásakor !!!");
    lx::msg::info("A mentés kész !!!");
    // One caption is passed without a colon and the next with one; both must be shown with a
    // single colon.
    EXPECT_FALSE(lx::msg::ask("Album törlése", "Biztosan törölni kívánja ?"));
    EXPECT_TRUE(lx::msg::ask("Album törlése:", "Biztosan törölni kívánja ?"));

    ASSERT_EQ(script.shown().size(), 5u);
    EXPECT_EQ(script.shown()[0].caption, "Figyelem:");
    EXPECT_EQ(script.shown()[1].caption, "Hiba történt:");
    EXPECT_EQ(script.shown()[2].caption, "Információ:");
    EXPECT_EQ(script.shown()[3].caption, "Album törlése:");
    EXPECT_EQ(script.shown()[4].caption, "Album törlése:");
    EXPECT_EQ(script.shown()[3].buttons, lx::MsgButtons::YesNo);
    EXPECT_EQ(script.shown()[0].buttons, lx::MsgButtons::Ok);
}

TEST(ModalRunner, TestsDriveModalWindows) {
    QDialog dialog;
    dialog.setObjectName("TForm1");
    lx::test::ScriptedModals modals;
    modals.then([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "TForm1");
        d->show();
        d->done(7);
        return d->result();
    });
    EXPECT_EQ(lx::ModalRunner::exec(&dialog), 7);
    EXPECT_EQ(modals.pending(), 0);
}

TEST(ModalRunner, RunsARealModalLoopWithoutAHandler) {
    QDialog dialog;
    // A zero timer fires only from a running event loop, so accept() comes while exec() is already
    // waiting.
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(lx::ModalRunner::exec(&dialog), QDialog::Accepted);
}
