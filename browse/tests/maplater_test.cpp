// The map page as the program shows it: this program, like Lumidex, links no browser engine and
// prepares the application for it as Lumidex does. The first map shown loads the browser view's
// library from the program's folder, and the page loads in it. Every host name fails to resolve:
// the map tiles stay off the network.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "browse/maparea.h"
#include "browse/mappage.h"
#include "browse/mapweb.h"
#include "common/ui/msgbox.h"
#include "tests/support/owncache.h"

#include <dlfcn.h>

namespace {

bool engineLoaded() {
    void* engine = ::dlopen("libQt6WebEngineCore.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (engine) ::dlclose(engine);
    return engine != nullptr;
}

TEST(MapViewLoadedLater, TheFirstMapLoadsTheBrowserAndItsPage) {
    EXPECT_FALSE(engineLoaded());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    QTemporaryDir dir;
    lx::browse::MapArea area;
    area.map().connected = [] { return true; };
    area.show();
    const lx::browse::MapOutcome out =
        area.showMap({"47 Degrees 30 Minutes 15 Seconds", "N", "19 Degrees 2 Minutes 30 Seconds", "E", ""}, dir.path());
    ASSERT_FALSE(out.pagePath.isEmpty());
    ASSERT_NE(area.view(), nullptr);
    EXPECT_STREQ(area.view()->metaObject()->className(), "QWebEngineView");
    EXPECT_TRUE(engineLoaded());
    // The shared context, put in place before the application, is made for the screen of the views.
    EXPECT_EQ(QOpenGLContext::globalShareContext()->screen(), QGuiApplication::primaryScreen());
    QSignalSpy loaded(area.view(), SIGNAL(loadFinished(bool)));
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(area.Label70->text(), "GPS pozíció");
    // No tile can load here: the page says so in its title, and the label follows the page through
    // the loaded library's view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.Label61->text() == "Internet kapcsolat: NINCS."; }, 20000))
        << area.Label61->text().toStdString();
    EXPECT_EQ(area.view()->property("title").toString(), lx::browse::offlinePageTitle());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const lx::test::OwnCacheFolder cache;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--host-resolver-rules=\"MAP * ~NOTFOUND\"");
    lx::browse::prepareMapEngine();
    QApplication app(argc, argv);
    lx::MessageService::setHandler([](const lx::MsgRecord& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return lx::MsgAnswer::Ok;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
