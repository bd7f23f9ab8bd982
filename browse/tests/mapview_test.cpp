// The map page in the browser engine, with every network request refused: the marker stands at the
// photo's position (negative for "S" and "W"), the city page survives a city holding quotes and a
// closing script tag, and navigating and closing delete GPS.html. A program of its own, linking the
// browser view's library: the engine needs shared GL contexts set before the application, and no
// sandbox when run as root.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "browse/maparea.h"
#include "common/ui/msgbox.h"
#include "tests/support/owncache.h"

namespace {

// Lets local files through and refuses everything else (the map tiles).
class BlockNetwork : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!info.requestUrl().isLocalFile() && info.requestUrl().scheme() != QLatin1String("about")) {
            info.block(true);
        }
    }
};

QString js(QWebEngineView* view, const QString& script) {
    QString result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        result = v.toString();
        done = true;
    });
    for (int i = 0; i < 200 && !done; ++i) QTest::qWait(25);
    return result;
}

QWebEngineView* web(const lx::browse::MapArea& area) { return qobject_cast<QWebEngineView*>(area.view()); }

bool load(lx::browse::MapArea& area, const lx::browse::MapInputs& in, const QString& dir) {
    const lx::browse::MapOutcome out = area.showMap(in, dir);
    if (!web(area)) return false;
    QSignalSpy spy(web(area), &QWebEngineView::loadFinished);
    return spy.wait(20000) && spy.first().first().toBool() && !out.pagePath.isEmpty();
}

TEST(MapView, GpsMarkerAtThePositionAndNegativeForSouthAndWest) {
    QTemporaryDir dir;
    lx::browse::MapArea area;
    area.map().connected = [] { return true; };
    area.show();
    ASSERT_TRUE(
        load(area, {"47 Degrees 30 Minutes 15 Seconds", "N", "19 Degrees 2 Minutes 30 Seconds", "E", ""}, dir.path()));
    EXPECT_EQ(js(web(area), "marker.getLatLng().lat + ',' + marker.getLatLng().lng"),
              "47.5041666666667,19.0416666666667");
    EXPECT_EQ(js(web(area), "marker.dragging.enabled()"), "true");
    EXPECT_EQ(js(web(area), "map.getZoom()"), "13");
    EXPECT_EQ(js(web(area), "document.getElementById('map_canvas').offsetWidth + 'x' + "
                            "document.getElementById('map_canvas').offsetHeight"),
              "465x220");
    EXPECT_EQ(area.Label70->text(), "GPS pozíció");
    // The tiles are asked for and refused: the offline notice shows over the map.
    QString notice;
    for (int i = 0; i < 100 && notice != "block"; ++i) {
        QTest::qWait(50);
        notice = js(web(area), "document.getElementById('offline').style.display");
    }
    EXPECT_EQ(notice, "block");
    EXPECT_EQ(js(web(area), "document.getElementById('offline').textContent"),
              QStringLiteral("Nincs Internet kapcsolat !  Térkép nem jeleníthető meg !!!"));

    ASSERT_TRUE(
        load(area, {"47 Degrees 30 Minutes 15 Seconds", "S", "19 Degrees 2 Minutes 30 Seconds", "W", ""}, dir.path()));
    EXPECT_EQ(js(web(area), "marker.getLatLng().lat + ',' + marker.getLatLng().lng"),
              "-47.5041666666667,-19.0416666666667");

    area.clear(dir.path());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("GPS.html")));
    EXPECT_FALSE(area.Label70->isVisibleTo(&area));
}

TEST(MapView, CityWithQuotesAndAScriptTagLeavesThePageIntact) {
    QTemporaryDir dir;
    lx::browse::MapArea area;
    area.map().connected = [] { return true; };
    const QString city = QStringLiteral("O'Brien \"</script><script>document.title='x'</script>");
    area.map().geocode = [&](const QString& c) -> std::optional<QPointF> {
        EXPECT_EQ(c, city);
        return QPointF(47.4979, 19.0402);
    };
    area.show();
    ASSERT_TRUE(load(area, {"", "", "", "", city}, dir.path()));
    EXPECT_EQ(js(web(area), "marker.getLatLng().lat + ',' + marker.getLatLng().lng"), "47.4979,19.0402");
    EXPECT_EQ(js(web(area), "marker.options.title"), city);
    // The injected script did not run (the page's own title may say that the tiles were refused).
    EXPECT_TRUE(QStringList({"Lumidex", lx::browse::offlinePageTitle()}).contains(js(web(area), "document.title")));
    EXPECT_EQ(js(web(area), "marker.dragging.enabled()"), "false");
    EXPECT_EQ(area.Label70->text(), "Település");
}

// The connection label says what the page shows: no connection once a map tile cannot be loaded
// (the page's own notice), a connection while the tiles load.
TEST(MapView, TheConnectionLabelFollowsThePage) {
    struct Case {
        const char* name;
        QString tiles;
        QString label;
    };
    const Case cases[] = {
        {"tiles refused", lx::browse::osmTiles(), QStringLiteral("Internet kapcsolat: NINCS.")},
        {"tiles loaded", QUrl::fromLocalFile(lx::browse::leafletDir() + "/images/layers.png").toString(),
         QStringLiteral("Internet kapcsolat: RENDBEN.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        lx::browse::MapArea area;
        area.map().connected = [] { return true; };
        area.map().tiles = c.tiles;
        area.show();
        ASSERT_TRUE(load(area, {"47 Degrees 30 Minutes 15 Seconds", "N", "19 Degrees 2 Minutes 30 Seconds", "E", ""},
                         dir.path()));
        // Every tile has either loaded or failed.
        const QString settled =
            QStringLiteral("document.querySelectorAll('img.leaflet-tile').length > 0 && "
                           "document.querySelectorAll('img.leaflet-tile:not(.leaflet-tile-loaded)').length == 0 || "
                           "document.getElementById('offline').style.display == 'block'");
        ASSERT_TRUE(QTest::qWaitFor([&] { return js(web(area), settled) == "true"; }, 20000));
        const bool labelled = QTest::qWaitFor([&] { return area.Label61->text() == c.label; }, 5000);
        EXPECT_TRUE(labelled) << area.Label61->text().toStdString();
        EXPECT_EQ(js(web(area), "document.getElementById('offline').style.display") == "block",
                  c.label.endsWith("NINCS."));
    }
}

// A key typed while the map has the keyboard reaches the window as anywhere else in it: Escape
// closes the window, also after a click into the map.
TEST(MapView, EscapeInTheMapClosesItsWindow) {
    QTemporaryDir dir;
    QDialog window;
    auto* area = new lx::browse::MapArea(&window);
    (new QVBoxLayout(&window))->addWidget(area);
    area->map().connected = [] { return true; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(
        load(*area, {"47 Degrees 30 Minutes 15 Seconds", "N", "19 Degrees 2 Minutes 30 Seconds", "E", ""}, dir.path()));
    QWidget* page = area->view()->focusProxy();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 150));
    js(web(*area), "document.getElementById('map_canvas').focus(); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasFocus(); }, 5000));
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
}

}  // namespace

// The browser view's library, linked here (the program loads it at the first map instead).
extern "C" QWidget* lumidex_map_web_view(QWidget* parent);

int main(int argc, char** argv) {
    static QWidget* (*volatile const linked)(QWidget*) = &lumidex_map_web_view;
    (void)linked;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const lx::test::OwnCacheFolder cache;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    lx::MessageService::setHandler([](const lx::MsgRecord& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return lx::MsgAnswer::Ok;
    });
    BlockNetwork block;
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&block);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
