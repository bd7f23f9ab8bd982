#pragma once

// A desktop launcher of our own for as long as it lives: an `xdg-open` put first on the search path
// that notes each target it is given and ends with a chosen exit status (3 is the real launcher's
// "no program for this type", 4 its "the program started ended with an error").

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lx::test {

class FakeLauncher {
public:
    explicit FakeLauncher(int exitCode = 0);
    ~FakeLauncher();
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    void setExitCode(int exitCode);
    // The targets handed over so far, in order; a target is noted before the launcher ends.
    QStringList targets() const;

private:
    QTemporaryDir dir_;
    QByteArray previousPath_;
};

}  // namespace lx::test
