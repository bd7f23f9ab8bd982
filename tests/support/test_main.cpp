// main() of every test program: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/ui/msgbox.h"
#include "common/ui/qthungarian.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What a run keeps in the user's cache folder (index files of tables that cannot be written)
    // goes to a folder of its own, removed at the end.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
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
