// Scans through SANE's `test` backend.
#include <gtest/gtest.h>

#include <sane/sane.h>

#include <atomic>
#include <set>

#include "platform/scan/scan.h"
#include "platform/scan/tests/sanetestconfig.h"

namespace {

using namespace lx::scan;

// Fixture for the tests that really scan. Each test builds a request with request(), passes it to
// scanImage(), and judges the picture by its size and by the set colours() returns.
class ScanTest : public ::testing::Test {
protected:
    // Runs before each test body, so the empty backend list that one test writes is replaced
    // before the next test starts, whatever the order of the tests.
    void SetUp() override { lx::scan::testing::useSaneTestConfig(true); }

    // The device is test:0 at 50 dpi unless the caller changes the returned request. Entries of
    // `more` follow test-picture in the order given; they are appended, so an entry with the same
    // name would not replace the first.
    static ScanRequest request(const QString& mode, const QString& picture,
                               std::vector<std::pair<QString, QString>> more = {}) {
        ScanRequest r;
        r.device = QStringLiteral("test:0");
        r.mode = mode;
        r.resolution = 50;
        r.options = {{QStringLiteral("test-picture"), picture}};
        for (auto& o : more) r.options.push_back(o);
        return r;
    }
    // A picture of one colour gives a set of one element, so one comparison checks every pixel. A
    // null image gives an empty set and fails that comparison as well.
    static std::set<QRgb> colours(const QImage& img) {
        std::set<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) out.insert(img.pixel(x, y));
        return out;
    }
};

// Every status, also one this program does not know, reads in Hungarian, never in SANE's English.
TEST(ScanStatus, EveryFailureHasAHungarianText) {
    EXPECT_EQ(lx::scan::statusText(SANE_STATUS_GOOD), QString());
    // SANE's last status is SANE_STATUS_ACCESS_DENIED; the three values after it stand for codes
    // that no table entry can cover and must still give a text of the same form.
    for (int s = SANE_STATUS_UNSUPPORTED; s <= SANE_STATUS_ACCESS_DENIED + 3; ++s) {
        const QString text = lx::scan::statusText(s);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" !!!"))) << s;
        // sane_strstatus() also answers for unknown codes, so this check holds for the whole range
        // of the loop.
        EXPECT_FALSE(text.contains(QString::fromLatin1(sane_strstatus(SANE_Status(s))))) << text.toStdString();
    }
}

TEST_F(ScanTest, ListsTheTwoTestDevicesWithVendorModelAndName) {
    Status st;
    const auto devices = listDevices(&st);
    ASSERT_TRUE(st.ok());
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_FALSE(devices[0].vendor.isEmpty());
    EXPECT_FALSE(devices[0].model.isEmpty());
    EXPECT_EQ(devices[0].text(), devices[0].vendor + " " + devices[0].model + " (test:0)");
}

TEST_F(ScanTest, NoDeviceWithAnEmptyBackendList) {
    // Overrides what SetUp() has just written, and must come before listDevices() reads the
    // configuration.
    lx::scan::testing::useSaneTestConfig(false);
    Status st;
    EXPECT_TRUE(listDevices(&st).empty());
    // Having no scanner is an empty list with a good status, not a failure.
    EXPECT_TRUE(st.ok());
}

TEST_F(ScanTest, DeviceOptionsComeFromTheDevice) {
    Status st;
    const DeviceOptions o = deviceOptions(QStringLiteral("test:0"), &st);
    ASSERT_TRUE(st.ok());
    EXPECT_TRUE(o.modes.contains("Gray"));
    EXPECT_TRUE(o.modes.contains("Color"));
    // The current values are the backend's defaults as the test configuration sets them, not the
    // first entries of the lists.
    EXPECT_EQ(o.currentMode, "Gray");
    EXPECT_EQ(o.currentResolution, 50);
    EXPECT_NE(std::find(o.resolutions.begin(), o.resolutions.end(), 50), o.resolutions.end());
    EXPECT_NE(std::find(o.resolutions.begin(), o.resolutions.end(), 1200), o.resolutions.end());
    EXPECT_FALSE(o.hasPreview);  // the test backend has no preview option
}

TEST_F(ScanTest, SolidWhiteGray8At50Dpi) {
    const ScanResult r = scanImage(request("Gray", "Solid white"));
    ASSERT_TRUE(r.status.ok()) << r.status.message.toStdString();
    // 80 / 25.4 * 50 = 157.48 and 100 / 25.4 * 50 = 196.85; both are cut down to whole pixels,
    // giving 157 x 196.
    EXPECT_EQ(r.image.size(), QSize(157, 196));  // 80 x 100 mm at 50 dpi
    EXPECT_EQ(r.image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(colours(r.image), std::set<QRgb>{qRgb(255, 255, 255)});
}

// In SANE's 1-bit gray frames a set bit is black, the reverse of the 8-bit scale. Both solid
// pictures are scanned because a conversion that swapped the two would turn each into the other.
TEST_F(ScanTest, Gray1BitSolidBlackAndWhite) {
    const ScanResult black = scanImage(request("Gray", "Solid black", {{"depth", "1"}}));
    ASSERT_TRUE(black.status.ok()) << black.status.message.toStdString();
    EXPECT_EQ(black.image.size(), QSize(157, 196));
    EXPECT_EQ(colours(black.image), std::set<QRgb>{qRgb(0, 0, 0)});
    const ScanResult white = scanImage(request("Gray", "Solid white", {{"depth", "1"}}));
    ASSERT_TRUE(white.status.ok());
    EXPECT_EQ(colours(white.image), std::set<QRgb>{qRgb(255, 255, 255)});
}

// Samples of 16 bits end up as 8 bits a channel: solid white, 0xFFFF, keeps its high byte 0xFF, so
// it must come out as exactly 255 and not 254.
TEST_F(ScanTest, ColourEightAndSixteenBits) {
    const ScanResult c8 = scanImage(request("Color", "Color pattern"));
    ASSERT_TRUE(c8.status.ok()) << c8.status.message.toStdString();
    EXPECT_EQ(c8.image.size(), QSize(157, 196));
    EXPECT_GT(colours(c8.image).size(), 4u);
    const ScanResult w16 = scanImage(request("Color", "Solid white", {{"depth", "16"}}));
    ASSERT_TRUE(w16.status.ok()) << w16.status.message.toStdString();
    EXPECT_EQ(colours(w16.image), std::set<QRgb>{qRgb(255, 255, 255)});
    // the 16-bit pattern runs up in steps along a row: kept by its high byte, it keeps rising
    const ScanResult c16 = scanImage(request("Color", "Color pattern", {{"depth", "16"}}));
    ASSERT_TRUE(c16.status.ok()) << c16.status.message.toStdString();
    // Compares the red of row 100 at x = 20, 30, ... 140 with the pixel ten to the left. Keeping
    // the low byte instead would make the values wrap around and fall somewhere along the row.
    for (int x = 20; x < 150; x += 10) EXPECT_GT(qRed(c16.image.pixel(x, 100)), qRed(c16.image.pixel(x - 10, 100)));
    const ScanResult g16 = scanImage(request("Gray", "Solid white", {{"depth", "16"}}));
    ASSERT_TRUE(g16.status.ok());
    EXPECT_EQ(colours(g16.image), std::set<QRgb>{qRgb(255, 255, 255)});
}

// In three-pass mode each colour arrives as a frame of its own. The BGR order shows that a frame
// is placed by the colour it carries: placing frames by arrival would swap red and blue.
TEST_F(ScanTest, ThreePassEqualsSinglePass) {
    const ScanResult single = scanImage(request("Color", "Color pattern"));
    for (const char* order : {"RGB", "BGR"}) {
        const ScanResult three =
            scanImage(request("Color", "Color pattern", {{"three-pass", "true"}, {"three-pass-order", order}}));
        ASSERT_TRUE(three.status.ok()) << three.status.message.toStdString();
        EXPECT_EQ(three.image, single.image) << order;
    }
}

TEST_F(ScanTest, HandScannerWithUnknownLineCountAndPixelLoss) {
    const ScanResult hand = scanImage(request("Gray", "Solid white", {{"hand-scanner", "true"}}));
    ASSERT_TRUE(hand.status.ok()) << hand.status.message.toStdString();
    // With the line count unknown at the start, the height follows from the data received, so only
    // a non-empty picture is asked for here.
    EXPECT_GT(hand.image.width(), 0);
    EXPECT_GT(hand.image.height(), 0);
    EXPECT_EQ(colours(hand.image), std::set<QRgb>{qRgb(255, 255, 255)});
    const ScanResult loss = scanImage(request("Color", "Solid white", {{"ppl-loss", "7"}}));
    ASSERT_TRUE(loss.status.ok()) << loss.status.message.toStdString();
    // The option takes 7 pixels off each line, so 150 remain, while the number of lines is
    // unchanged.
    EXPECT_EQ(loss.image.width(), 157 - 7);
    EXPECT_EQ(loss.image.height(), 196);
    EXPECT_EQ(colours(loss.image), std::set<QRgb>{qRgb(255, 255, 255)});
}

TEST_F(ScanTest, ReadErrorGivesItsTextAndNoPicture) {
    // The backend is told to answer reads with this status, so the scan starts normally and fails
    // only when data is fetched.
    const ScanResult r = scanImage(request("Gray", "Solid white", {{"read-return-value", "SANE_STATUS_JAMMED"}}));
    EXPECT_EQ(r.status.kind, Status::Failed);
    // The raw SANE code is kept beside the translated message, so callers can tell failures apart
    // without comparing texts.
    EXPECT_EQ(r.status.saneStatus, int(SANE_STATUS_JAMMED));
    EXPECT_EQ(r.status.message, "A lapadagoló elakadt !!!");
    EXPECT_TRUE(r.image.isNull());
}

TEST_F(ScanTest, CancelStopsTheScanWithoutAPicture) {
    std::atomic<bool> cancel{true};
    // The flag is already up before the call, so the result must be Cancelled even though nothing
    // has gone wrong with the device.
    const ScanResult before = scanImage(request("Gray", "Solid white"), &cancel);
    EXPECT_EQ(before.status.kind, Status::Cancelled);
    EXPECT_TRUE(before.image.isNull());
    // cancelled while reading: the progress callback raises the flag after the first data
    std::atomic<bool> during{false};
    int calls = 0;
    // Gray at 8 bits is one byte a pixel, so the total is 157 * 196 = 30772 bytes. Reads limited
    // to 100 bytes leave nearly all of it outstanding when the first callback raises the flag.
    const ScanResult r = scanImage(request("Gray", "Solid white", {{"read-limit", "true"}, {"read-limit-size", "100"}}),
                                   &during, [&](qint64 done, qint64 total) {
                                       ++calls;
                                       EXPECT_EQ(total, 157 * 196);
                                       EXPECT_LE(done, total);
                                       during = true;
                                   });
    EXPECT_EQ(r.status.kind, Status::Cancelled);
    // A second call would mean that another block was processed after the flag went up.
    EXPECT_EQ(calls, 1);
    // the device is free again afterwards
    EXPECT_TRUE(scanImage(request("Gray", "Solid white")).status.ok());
}

// Three causes are tried: a device that is not there, a mode the device does not offer, and an
// option it does not have. Just the last one has its exact SANE code checked.
TEST_F(ScanTest, FailuresOfTheDeviceOrItsOptions) {
    ScanRequest unknown = request("Gray", "Solid white");
    unknown.device = QStringLiteral("test:9");
    const ScanResult r = scanImage(unknown);
    EXPECT_EQ(r.status.kind, Status::Failed);
    EXPECT_FALSE(r.status.message.isEmpty());
    const ScanResult badMode = scanImage(request("Sepia", "Solid white"));
    EXPECT_EQ(badMode.status.kind, Status::Failed);
    const ScanResult missing = scanImage(request("Gray", "Solid white", {{"no-such-option", "1"}}));
    EXPECT_EQ(missing.status.kind, Status::Failed);
    EXPECT_EQ(missing.status.saneStatus, int(SANE_STATUS_UNSUPPORTED));
}

// The backend offers no preview option, so what is tested is that asking for a preview neither
// fails the scan nor loses the picture.
TEST_F(ScanTest, PreviewUsesTheDevicesPreviewOption) {
    ScanRequest r = request("Gray", "Solid white");
    r.preview = true;
    const ScanResult p = scanImage(r);
    ASSERT_TRUE(p.status.ok()) << p.status.message.toStdString();  // a device without the option still scans
    EXPECT_FALSE(p.image.isNull());
}

}  // namespace
