/*
 * Checks the machine facts and the about window that shows them. The AboutFacts tests feed made-up
 * system texts to aboutFacts() and tick counts to counterMHz(), so they need no particular
 * machine. The window tests drive TForm177 through scripted dialogs and message boxes, with
 * debianPc() as the source of the values, so both levels expect the same strings. Settings and
 * shell handlers are shared by the whole process, so the window tests clear or put back what they
 * changed at their end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/about.h"
#include "app/aboutfacts.h"
#include "app/settings.h"
#include "app/startup.h"
#include "forms/windowregistry.h"
#include "platform/shell/launch.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::app::MachineTexts;

// The second processor block has another model name and stepping 11, so a result with "Rev. 10"
// shows that the first block was used. The "cpu MHz" value differs from the rates the tests pass
// in, which tells the two sources of the clock apart.
MachineTexts debianPc() {
    MachineTexts m;
    m.osRelease =
        QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                       "VERSION=\"12 (bookworm)\"\nID=debian\n");
    m.kernelName = QStringLiteral("Linux");
    m.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    m.machine = QStringLiteral("x86_64");
    m.cpuinfo = QStringLiteral(
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 142\n"
        "model name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\nstepping\t: 10\ncpu MHz\t\t: 2399.998\n"
        "flags\t\t: fpu vme de pse tsc msr pae\n\nprocessor\t: 1\nmodel name\t: Második\nstepping\t: 11\n");
    m.meminfo = QStringLiteral("MemTotal:       16314624 kB\nMemFree:         1000000 kB\n"
                               "MemAvailable:   10278213 kB\nBuffers:          200000 kB\n");
    return m;
}

// The measured rate of 1800.0 wins over the 2399.998 in cpuinfo. Numbers get a decimal comma and
// groups of three digits.
TEST(AboutFacts, FormatsTheMachineWithHungarianNumbers) {
    const lx::app::AboutFacts f = lx::app::aboutFacts(debianPc(), 1800.0);
    EXPECT_EQ(f.os, QStringLiteral("Debian GNU/Linux 12  (6.1.0-18-amd64)"));
    EXPECT_EQ(f.processor, QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz  Rev. 10"));
    EXPECT_EQ(f.clock, QStringLiteral("1800,00 MHz"));
    EXPECT_EQ(f.memory, QStringLiteral("16 314 624 KB"));
    // Counting just MemFree as available would give 94 % here, so 37 % shows that MemAvailable is
    // used.
    EXPECT_EQ(f.load, QStringLiteral("37 %"));  // 6 036 411 of 16 314 624 kB in use
}

TEST(AboutFacts, WithoutACounterTheClockIsTheOneTheSystemReports) {
    struct Case {
        const char* cpuinfo;
        const char* cpufreqKHz;
        const char* clock;
        const char* processor;
    };
    // In order: 2399.998 MHz from cpuinfo rounds to 2400,00; without it the cpufreq value is used,
    // 1800000 kHz giving 1800 MHz, with its line end tolerated and BogoMIPS ignored; with neither,
    // the clock stays empty. A missing model name falls back to the machine name, and "CPU
    // revision" serves as the stepping.
    const Case cases[] = {
        {"model name\t: AMD Ryzen 5\ncpu MHz\t\t: 2399.998\n", "", "2400,00 MHz", "AMD Ryzen 5"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU revision\t: 4\n", "1800000\n", "1800,00 MHz", "aarch64  Rev. 4"},
        {"processor\t: 0\n", "", "", "aarch64"},
    };
    for (const Case& c : cases) {
        MachineTexts m;
        m.machine = QStringLiteral("aarch64");
        m.cpuinfo = QString::fromUtf8(c.cpuinfo);
        m.cpufreqKHz = QString::fromUtf8(c.cpufreqKHz);
        const lx::app::AboutFacts f = lx::app::aboutFacts(m, std::nullopt);
        EXPECT_EQ(f.clock, QString::fromUtf8(c.clock)) << c.cpuinfo;
        EXPECT_EQ(f.processor, QString::fromUtf8(c.processor)) << c.cpuinfo;
    }
}

// With no os-release text the system name is the kernel's. Available memory is 500 + 100 + 25 =
// 625 kB, so 375 of 1000 kB are in use: 37.5 %, shown rounded up as 38.
TEST(AboutFacts, MemoryAndSystemFallbacks) {
    MachineTexts m;
    m.kernelName = QStringLiteral("Linux");
    m.kernelRelease = QStringLiteral("6.1.0");
    // No MemAvailable (older kernels): free, buffers and cache count as available.
    m.meminfo = QStringLiteral("MemTotal: 1000 kB\nMemFree: 500 kB\nBuffers: 100 kB\nCached: 25 kB\n");
    const lx::app::AboutFacts f = lx::app::aboutFacts(m, 3000.0);
    EXPECT_EQ(f.os, QStringLiteral("Linux  (6.1.0)"));
    EXPECT_EQ(f.memory, QStringLiteral("1 000 KB"));
    EXPECT_EQ(f.load, QStringLiteral("38 %"));
    EXPECT_EQ(f.clock, QStringLiteral("3000,00 MHz"));
}

// The rate is ticks divided by microseconds: 1,500,000,000 ticks in 500 ms is 3000 MHz. In the
// wrap case the start lies 100 ticks below 2^64 and the end is 1,499,999,900, so the unsigned
// difference is again 1,500,000,000.
TEST(AboutFacts, TheCounterRateUsesTheWhole64BitDifferenceOverTheMeasuredTime) {
    using std::chrono::milliseconds;
    EXPECT_DOUBLE_EQ(lx::app::counterMHz(1000, 1000 + 1'500'000'000ull, milliseconds(500)), 3000.0);
    // 2^32 ticks and more do not wrap
    EXPECT_DOUBLE_EQ(lx::app::counterMHz(0, 5'000'000'000ull, milliseconds(1000)), 5000.0);
    // the time measured, not the time asked for
    EXPECT_DOUBLE_EQ(lx::app::counterMHz(0, 1'530'000'000ull, milliseconds(510)), 3000.0);
    // a counter passing its top
    EXPECT_DOUBLE_EQ(lx::app::counterMHz(~0ull - 99, 1'499'999'900ull, milliseconds(500)), 3000.0);
    // A measured time of zero gives 0.0 instead of a division by zero.
    EXPECT_EQ(lx::app::counterMHz(5, 10, milliseconds(0)), 0.0);
}

class AboutWindowTest : public lx::test::CatalogTest {
protected:
    // The about window as the main window registers it.
    lx::app::TForm177* aboutWindow() {
        data();
        auto& registry = lx::forms::WindowRegistry::instance();
        lx::app::registerWindows(registry);
        // The cast is unchecked, so the name has to be registered with this very type. A null
        // result stays null, which the tests look for before they use the window.
        return static_cast<lx::app::TForm177*>(registry.window(QStringLiteral("TForm177")));
    }
};

TEST_F(AboutWindowTest, ShowingFillsTheValuesAndTheInfoButtonFollowsTheSetting) {
    auto* w = aboutWindow();
    ASSERT_NE(w, nullptr);
    auto& registry = lx::forms::WindowRegistry::instance();
    int measured = 0;
    // Replaces the real measurement and counts its calls, so the test can tell one measurement per
    // showing.
    w->setFactsSource([&] {
        ++measured;
        return lx::app::aboutFacts(debianPc(), 3000.0);
    });
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Bemutatkozás:"));

    lx::app::settings().systemInfoTool.clear();
    lx::test::ScriptedModals modals;
    // The handler runs in place of the modal loop, so it has to show the dialog itself.
    modals.then([&](QDialog* dlg) {
        dlg->show();
        EXPECT_EQ(w->Label12->text(), QStringLiteral("Debian GNU/Linux 12  (6.1.0-18-amd64)"));
        EXPECT_EQ(w->Label13->text(), QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz  Rev. 10"));
        EXPECT_EQ(w->Label14->text(), QStringLiteral("3000,00 MHz"));
        EXPECT_EQ(w->Label15->text(), QStringLiteral("16 314 624 KB"));
        EXPECT_EQ(w->Label16->text(), QStringLiteral("37 %"));
        EXPECT_FALSE(w->BitBtn2->isEnabled());
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible());
        return int(QDialog::Rejected);
    });
    registry.exec(QStringLiteral("TForm177"));
    EXPECT_EQ(measured, 1);

    // A tool that is configured and found enables the button; every showing measures again.
    lx::app::settings().systemInfoTool = QStringLiteral("sh");
    modals.then([&](QDialog* dlg) {
        dlg->show();
        EXPECT_TRUE(w->BitBtn2->isEnabled());
        dlg->hide();
        return int(QDialog::Rejected);
    });
    registry.exec(QStringLiteral("TForm177"));
    EXPECT_EQ(measured, 2);
    lx::app::settings().systemInfoTool = QStringLiteral("/nincs/ilyen/program");
    EXPECT_TRUE(lx::app::systemInfoProgram().isEmpty());
    lx::app::settings().systemInfoTool.clear();
}

// The maker's addresses and the system information tool go to the desktop through the shell layer,
// and each failure is said.
TEST_F(AboutWindowTest, LinksAndTheInfoToolGoThroughTheShellAndTheirFailuresAreSaid) {
    auto* w = aboutWindow();
    ASSERT_NE(w, nullptr);
    QStringList asked;
    // Both handlers note what was to be opened or started and return false, so nothing leaves the
    // test and each click takes its failure path.
    const auto prevOpen = lx::shell::setOpenHandler([&](const QString& a) {
        asked << a;
        return false;
    });
    const auto prevStart = lx::shell::setStartHandler([&](const QString& p, const QStringList&, const QString&) {
        asked << p;
        return false;
    });
    lx::app::settings().systemInfoTool = QStringLiteral("sh");
    {
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, QStringLiteral("nem található vagy nem indítható levelező program !!!"));
        boxes.expect(lx::MsgKind::Error, QStringLiteral("nem található vagy nem indítható böngésző program !!!"));
        boxes.expect(lx::MsgKind::Error, QStringLiteral("A rendszer információs program nem indítható !!!"));
        w->Label6Click();
        w->Label18Click();
        w->BitBtn2Click();
    }
    // The order follows the three clicks. This comparison has to come before the setting is
    // cleared, because systemInfoProgram() is worked out from it again here.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("mailto:") + lx::app::settings().makerEmail,
                                  lx::app::settings().webAddress, lx::app::systemInfoProgram()}));
    lx::app::settings().systemInfoTool.clear();
    lx::shell::setOpenHandler(prevOpen);
    lx::shell::setStartHandler(prevStart);
}

}  // namespace
