// The map page through the program's own start-up, in a process of its own: whoever runs the
// program (root too, as the README allows) and whatever the environment says of the browser
// engine, showing a map neither ends the program nor warns about the order of its set-up.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/catalogfixture.h"

namespace {

using lx::test::S;

class MapStartTest : public lx::test::CatalogTest {};

TEST_F(MapStartTest, TheMapOfAPhotoWithGpsLeavesTheProgramRunning) {
    makeAlbum("0042", S("Nyár"),
              {{{"CIM", S("Alma")},
                {"FOTOAZ", "0000001"},
                {"GPSSZ", "47 Degrees 30 Minutes 15 Seconds"},
                {"GPSSZELR", "N"},
                {"GPSH", "19 Degrees 2 Minutes 30 Seconds"},
                {"GPSHR", "E"}}});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith("QTWEBENGINE")) env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir);
    child.start(lx::test::builtFile(MAPSTART_PROGRAM), {"0042", S("Nyár")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(180000);
    if (!ended) child.kill(), child.waitForFinished();
    const std::string out = child.readAllStandardOutput().toStdString();
    const std::string err = child.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << out << err;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out << err;
    EXPECT_EQ(child.exitCode(), 0) << out << err;
    EXPECT_NE(out.find("basis: GPS pozíció\npage loaded: yes\nalive\n"), std::string::npos) << out << err;
    EXPECT_EQ(err.find("must be set before QCoreApplication is created"), std::string::npos) << err;
}

}  // namespace
