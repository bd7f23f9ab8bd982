// main() of every test program: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "common/ui/msgbox.h"
#include "common/ui/qthungarian.h"
#include "tests/support/owncache.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const lx::test::OwnCacheFolder cache;
    QApplication app(argc, argv);
    lx::installQtHungarian();  // as the programs do: Qt's own dialogs and menus in Hungarian
    // No real message box may ever block a test run: outside a ScriptedMessages scope every box fails.
    lx::MessageService::setHandler([](const lx::MsgRecord& r) {
        ADD_FAILURE() << "unexpected message box: [" << r.caption.toStdString() << "] " << r.text.toStdString();
        return r.buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Ok;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
