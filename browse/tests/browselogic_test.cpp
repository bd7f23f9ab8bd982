#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "browse/gallerypages.h"
#include "browse/maparea.h"
#include "browse/mappage.h"
#include "common/ui/msgbox.h"
#include "platform/dataset/errors.h"

namespace {

using lx::browse::GalleryButtons;
using lx::browse::GalleryPages;

// A table of `n` photos shown as records 101, 102, ...: the fetch counts the records it hands over.
struct Shown {
    int n = 0;
    qint64 handed = 0;
    GalleryPages::Fetch fetch() {
        return [this](lx::dbase::Bookmark after, qint64 max) {
            QVector<lx::dbase::Bookmark> out;
            for (qint64 r = after == 0 ? 101 : after + 1; r <= 100 + n && out.size() < max; ++r) out << r;
            handed += out.size();
            return out;
        };
    }
};

// Pages, range texts and button states for 0, 8, 16 and 19 photos.
TEST(GalleryPages, PagesTextsAndButtons) {
    struct Case {
        int photos, pages;
        QStringList ranges;
        GalleryButtons atFirst, atLast;
    };
    const Case cases[] = {
        {0, 1, {"1 - 0"}, {false, false, false, false}, {false, false, false, false}},
        {8, 1, {"1 - 8"}, {false, false, false, false}, {false, false, false, false}},
        {16, 2, {"1 - 8", "9 - 16"}, {false, false, true, true}, {true, true, false, false}},
        {19, 3, {"1 - 8", "9 - 16", "17 - 19"}, {false, false, true, true}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photos);
        Shown shown{c.photos};
        GalleryPages g;
        g.reset(c.photos);
        EXPECT_EQ(g.count(), c.photos);
        EXPECT_EQ(g.pageCount(), c.pages);
        for (int p = 1; p <= c.pages; ++p)
            EXPECT_EQ(g.rangeText(p, int(g.page(p, shown.fetch()).size())), c.ranges[p - 1]);
        EXPECT_EQ(g.buttons(1), c.atFirst);
        EXPECT_EQ(g.buttons(c.pages), c.atLast);
    }
    Shown shown{19};
    GalleryPages g;
    g.reset(19);
    EXPECT_EQ(g.buttons(2), (GalleryButtons{true, true, true, true}));
    EXPECT_EQ(g.page(3, shown.fetch()), (QVector<lx::dbase::Bookmark>{117, 118, 119}));
    EXPECT_TRUE(g.page(4, shown.fetch()).isEmpty());
    EXPECT_TRUE(g.page(0, shown.fetch()).isEmpty());
}

// The first page, steps either way and a jump back from the last page read the records of the
// pages shown, not the album; the jump to the last page reads past those before it only once.
TEST(GalleryPages, PagesReadOnlyWhatTheyShow) {
    Shown shown{100003};
    GalleryPages g;
    g.reset(shown.n);
    ASSERT_EQ(g.pageCount(), 12501);
    EXPECT_EQ(g.page(1, shown.fetch()).front(), 101u);
    EXPECT_EQ(shown.handed, 8);
    EXPECT_EQ(g.page(2, shown.fetch()).front(), 109u);
    EXPECT_EQ(g.page(1, shown.fetch()).back(), 108u);
    EXPECT_EQ(shown.handed, 8 * 3);
    EXPECT_EQ(g.page(12501, shown.fetch()), (QVector<lx::dbase::Bookmark>{100101, 100102, 100103}));
    shown.handed = 0;
    EXPECT_EQ(g.page(12500, shown.fetch()).front(), 100093u);
    EXPECT_EQ(g.page(12499, shown.fetch()).front(), 100085u);
    EXPECT_EQ(g.page(2, shown.fetch()).back(), 116u);
    EXPECT_EQ(shown.handed, 8 * 3);
    g.reset(shown.n);  // a new showing forgets the pages read before
    shown.handed = 0;
    EXPECT_EQ(g.page(3, shown.fetch()).front(), 117u);
    EXPECT_EQ(shown.handed, 8 * 3);
}

TEST(GpsTextToDegrees, ReadsTheRecordedFormAndTheReference) {
    using lx::browse::degreesText;
    using lx::browse::GpsTextToDegrees;
    EXPECT_EQ(degreesText(GpsTextToDegrees("47 Degrees 30 Minutes 15 Seconds")), "47.5041666666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("19 Degrees 2 Minutes 30 Seconds", "E")), "19.0416666666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("120 Degrees 30 Minutes 15 Seconds")), "120.504166666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("47 Degrees 30 Minutes 15 Seconds", " S ")), "-47.5041666666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("19 Degrees 2 Minutes 30 Seconds", "West")), "-19.0416666666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("19 Degrees 2 Minutes 30 Seconds", "N")), "19.0416666666667");
    EXPECT_EQ(degreesText(GpsTextToDegrees("0 Degrees 0 Minutes 0 Seconds")), "0");
    // A decimal number typed by hand has no digit in the minutes' window.
    EXPECT_THROW(GpsTextToDegrees("47.5041"), lx::ConversionError);
    EXPECT_THROW(GpsTextToDegrees(""), lx::ConversionError);
}

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = lx::MessageService::setHandler([this](const lx::MsgRecord& r) {
            messages.append(r.caption + "|" + r.text);
            return lx::MsgAnswer::Ok;
        });
    }
    void TearDown() override { lx::MessageService::setHandler(previous_); }
    QString page() const {
        QFile f(lx::browse::MapPage::pageFile(dir.path()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    QStringList messages;
    lx::MessageService::Handler previous_;
};

// Offline, GPS, city found, city not found and nothing to show: labels, messages and the page file.
TEST_F(MapPageTest, BranchesWithTheConnectionCheckAndGeocoderInjected) {
    using lx::browse::MapOutcome;
    lx::browse::MapPage map;
    bool online = false;
    int geocoded = 0;
    map.connected = [&] { return online; };
    map.geocode = [&](const QString& city) -> std::optional<QPointF> {
        ++geocoded;
        if (city.startsWith("Buda")) return QPointF(47.4979, 19.0402);
        return std::nullopt;
    };
    const lx::browse::MapInputs gps{"47 Degrees 30 Minutes 15 Seconds", "S", "19 Degrees 2 Minutes 30 Seconds", "W",
                                    "Budapest"};

    MapOutcome out = map.show(gps, dir.path());
    EXPECT_EQ(out.kind, MapOutcome::Offline);
    EXPECT_EQ(out.label61, "Internet kapcsolat: NINCS.");
    EXPECT_EQ(messages, QStringList{"Figyelem:|Nincs Internet kapcsolat !  Térkép nem jeleníthető meg !!!"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    online = true;
    messages.clear();
    out = map.show(gps, dir.path());
    EXPECT_EQ(out.kind, MapOutcome::GpsPage);
    EXPECT_EQ(out.label61, "Internet kapcsolat: RENDBEN.");
    EXPECT_EQ(out.label70, "GPS pozíció");
    EXPECT_TRUE(page().contains("var position = [-47.5041666666667, -19.0416666666667];"));
    EXPECT_TRUE(page().contains("charset=utf-8"));
    EXPECT_TRUE(page().contains("draggable: true"));
    EXPECT_TRUE(page().contains("Térkép nem jeleníthető meg"));  // UTF-8 letters whole
    EXPECT_EQ(geocoded, 0);

    out = map.show({"47 Degrees 30 Minutes 15 Seconds", "", "", "", " Budapest "}, dir.path());
    EXPECT_EQ(out.kind, MapOutcome::CityPage);
    EXPECT_EQ(out.label70, "Település");
    EXPECT_TRUE(page().contains("var position = [47.4979, 19.0402];"));
    EXPECT_EQ(geocoded, 1);

    lx::browse::MapPage::clear(dir.path());
    out = map.show({"", "", "", "", "Sehol"}, dir.path());
    EXPECT_EQ(out.kind, MapOutcome::CityNotFound);
    EXPECT_EQ(messages, QStringList{"Figyelem:|Sehol not found"});
    EXPECT_FALSE(QFile::exists(lx::browse::MapPage::pageFile(dir.path())));

    messages.clear();
    out = map.show({"", "", "  ", "", "  "}, dir.path());
    EXPECT_EQ(out.kind, MapOutcome::NoPlace);
    EXPECT_EQ(messages, QStringList{"Figyelem:|Térkép nem jeleníthető meg !!!"});
    EXPECT_EQ(geocoded, 2);
}

// Offline with a working interface: the check says there is a connection, but the geocoder cannot
// reach its service. The place was never looked up: the box says in Hungarian that the service
// cannot be reached, and the connection label says what the geocoder found. Only a service that
// answers without a place gives the page's own "not found", and leaves the label as it was.
TEST_F(MapPageTest, TheConnectionLabelAndTheBoxFollowTheGeocoder) {
    using lx::browse::GeocodeResult;
    using lx::browse::MapOutcome;
    struct Case {
        const char* name;
        GeocodeResult answer;
        MapOutcome::Kind kind;
        QString label;
        QStringList messages;
    };
    const Case cases[] = {
        {"service not reached",
         {std::nullopt, false},
         MapOutcome::ServiceUnreachable,
         "Internet kapcsolat: NINCS.",
         {"Figyelem:|A településkereső szolgáltatás nem érhető el: Eger helye nem kereshető meg !!!"}},
        {"city unknown to the service",
         {std::nullopt, true},
         MapOutcome::CityNotFound,
         "Internet kapcsolat: RENDBEN.",
         {"Figyelem:|Eger not found"}},
        {"city found", {QPointF(47.9, 20.4), true}, MapOutcome::CityPage, "Internet kapcsolat: RENDBEN.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        lx::browse::MapPage map;
        map.connected = [] { return true; };
        map.geocode = [&](const QString&) { return c.answer; };
        const MapOutcome out = map.show({"", "", "", "", "Eger"}, dir.path());
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.label61, c.label);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(QFile::exists(lx::browse::MapPage::pageFile(dir.path())), c.kind == MapOutcome::CityPage);
        lx::browse::MapPage::clear(dir.path());
        messages.clear();

        lx::browse::MapArea area;
        area.map() = map;
        area.reset(dir.path());
        EXPECT_EQ(area.Label61->text(), "Internet kapcsolat: RENDBEN.");
        area.showMap({"", "", "", "", "Eger"}, dir.path());
        EXPECT_EQ(area.Label61->text(), c.label);
        EXPECT_EQ(messages, c.messages);
    }
}

// The geocoder against a service on this machine: a refused connection is a service not reached;
// an answer without a hit, or an error status of a service that answered, is a city not found.
TEST(NominatimGeocode, AServiceNotReachedIsToldApartFromACityNotFound) {
    struct Case {
        const char* name;
        const char* status;  // null: nothing listens
        QByteArray body;
        bool reached;
        std::optional<QPointF> place;
    };
    const Case cases[] = {
        {"refused", nullptr, "", false, std::nullopt},
        {"no hit", "200 OK", "[]", true, std::nullopt},
        {"hit", "200 OK", R"([{"lat":"47.9025","lon":"20.3772"}])", true, QPointF(47.9025, 20.3772)},
        {"refused by the service", "403 Forbidden", "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        const QByteArray reply = QByteArray("HTTP/1.1 ") + c.status + "\r\nContent-Type: application/json\r\n"
                                 + "Content-Length: " + QByteArray::number(c.body.size()) + "\r\n\r\n" + c.body;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, reply] {
                socket->readAll();
                socket->write(reply);
                socket->disconnectFromHost();
            });
        });
        if (!c.status) server.close();
        const lx::browse::GeocodeResult r =
            lx::browse::nominatimGeocode("Eger", QUrl(QString("http://127.0.0.1:%1/search").arg(port)));
        EXPECT_EQ(r.reached, c.reached);
        EXPECT_EQ(r.place, c.place);
    }
}

// This program has no browser library beside it, as a program whose library is missing or cannot be
// loaded: the map area says that the map cannot be shown, until the next clearing.
TEST_F(MapPageTest, WithoutTheBrowserTheAreaSaysTheMapCannotBeShown) {
    lx::browse::MapArea area;
    area.map().connected = [] { return true; };
    area.show();
    area.reset(dir.path());
    const auto notice = [&] {
        const QList<QLabel*> shown = area.WebBrowser1->findChildren<QLabel*>();
        for (QLabel* l : shown)
            if (l->isVisible()) return l->text();
        return QString();
    };
    EXPECT_EQ(notice(), "");
    area.showMap({"47 Degrees 30 Minutes 15 Seconds", "N", "19 Degrees 2 Minutes 30 Seconds", "E", ""}, dir.path());
    EXPECT_EQ(area.view(), nullptr);
    EXPECT_EQ(notice(), QString("Térkép nem jeleníthető meg !!!"));
    EXPECT_EQ(area.Label61->text(), "Internet kapcsolat: RENDBEN.");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    area.clear(dir.path());
    EXPECT_EQ(notice(), "");
    area.showMap({"", "", "", "", ""}, dir.path());  // nothing to show: the message box only
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(messages, QStringList{"Figyelem:|Térkép nem jeleníthető meg !!!"});
}

// A city holding quotes and a closing script tag stays inside its string literal.
TEST_F(MapPageTest, CityTextCannotEndTheLiteralOrTheScript) {
    lx::browse::MapPage map;
    map.connected = [] { return true; };
    map.geocode = [](const QString&) { return std::optional<QPointF>(QPointF(1, 2)); };
    map.show({"", "", "", "", "O'Brien \"</script><script>alert(1)</script>"}, dir.path());
    const QString html = page();
    EXPECT_EQ(html.count("</script>"), 2);  // the two of the page itself
    EXPECT_TRUE(html.contains(R"(title: "O\u0027Brien \"\u003c/script\u003e)"));
    EXPECT_FALSE(html.contains("O'Brien"));
}

}  // namespace
