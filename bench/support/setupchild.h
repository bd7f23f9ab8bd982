#pragma once
// A benchmark makes its data in a child process of its own program, so that the peak memory it
// prints (VmHWM, lx::bench::peakMb) is that of the work it measures, not of making the data:
//
//   if (lx::bench::isSetUpChild(argc, argv)) { make(argv[2], argv[3]...); return 0; }
//   ...
//   if (!lx::bench::setUpInChild({records, dir})) return 1;

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstring>

namespace lx::bench {

// Whether this process is the child that makes the data ("--set-up" and the arguments given).
inline bool isSetUpChild(int argc, char** argv) { return argc > 1 && std::strcmp(argv[1], "--set-up") == 0; }

// Runs the program again with "--set-up" and the arguments; true when the child succeeded.
inline bool setUpInChild(const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--set-up")} + args);
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace lx::bench
