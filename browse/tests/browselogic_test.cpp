#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "browse/gallerypages.h"
#include "browse/mappage.h"
#include "common/ui/msgbox.h"
#include "platform/dataset/errors.h"

namespace {

using lx::browse::GalleryButtons;
using lx::browse::GalleryPages;

GalleryPages galleryOf(int n) {
    GalleryPages g;
    for (int i = 1; i <= n; ++i) g.add({QString::number(i), {"Cím", "Típus", "2024.01.01", "Én"}});
    return g;
}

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
        const GalleryPages g = galleryOf(c.photos);
        EXPECT_EQ(g.count(), c.photos);
        EXPECT_EQ(g.pageCount(), c.pages);
        for (int p = 1; p <= c.pages; ++p) EXPECT_EQ(g.rangeText(p), c.ranges[p - 1]);
        EXPECT_EQ(g.buttons(1), c.atFirst);
        EXPECT_EQ(g.buttons(c.pages), c.atLast);
    }
    const GalleryPages g = galleryOf(19);
    EXPECT_EQ(g.buttons(2), (GalleryButtons{true, true, true, true}));
    ASSERT_EQ(g.page(3).size(), 3);
    EXPECT_EQ(g.page(3)[0].id, "17");
    EXPECT_TRUE(g.page(4).isEmpty());
}

// Every photo comes back with its own identifier and captions, empty and missing captions included,
// on either side of a page boundary.
TEST(GalleryPages, PhotosComeBackAsTheyWereAdded) {
    GalleryPages g;
    for (int i = 1; i <= 10; ++i)
        g.add({QString::number(i), i == 9 ? QStringList{"", QString::fromUtf8("Tájkép")}
                                          : QStringList{QString("Kép %1").arg(i), "", "2024.05.01 10:00", "Én"}});
    const auto second = g.page(2);
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0].id, "9");
    EXPECT_EQ(second[0].captions, (QStringList{"", QString::fromUtf8("Tájkép"), "", ""}));
    EXPECT_EQ(second[1].id, "10");
    EXPECT_EQ(second[1].captions, (QStringList{"Kép 10", "", "2024.05.01 10:00", "Én"}));
    EXPECT_EQ(g.page(1)[7].captions.value(0), "Kép 8");
    g.clear();
    EXPECT_EQ(g.count(), 0);
    EXPECT_TRUE(g.page(1).isEmpty());
}

// More than 4,000 photos all find a page.
TEST(GalleryPages, GrowsPastFourThousand) {
    const GalleryPages g = galleryOf(4003);
    EXPECT_EQ(g.pageCount(), 501);
    EXPECT_EQ(g.rangeText(501), "4001 - 4003");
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
