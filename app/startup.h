#pragma once
// The program's start-up: the creation order of its windows, report layouts and data module, the
// registration of every folder's windows, and the objects that live for the whole run.
//
// Windows are made on first use through the start-up registry, not all at start; the creation
// order below is the one list of the program's window names, which every folder's registrations
// are checked against.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lx::data {
class TDataModule2;
}
namespace lx::forms {
class WindowRegistry;
}
namespace lx::report {
class Report;
}

namespace lx::app {

class TForm1;

// The names of LX_CREATION_ORDER (data/names.h) in creation order: TForm1 first, TDataModule2 21st.
const QStringList& creationOrder();

// The windows of app/ (the about window).
void registerWindows(lx::forms::WindowRegistry& registry);
// The windows of every folder of the program.
void registerAllWindows(lx::forms::WindowRegistry& registry);

// What lives for the whole run: the data module on `dataDir` (its fixed tables open), the main
// window holding the main-window state, the report layouts and the registry with every
// folder's windows, made on first use. A restore whose swap was cut short is settled first, before
// any table opens, and the user is told how; when it cannot be settled now (files out of place) or
// another program is swapping files in, nothing is opened: it throws std::runtime_error saying the
// program does not start. Throws the error of a table that cannot be opened.
class Program {
public:
    explicit Program(const QString& dataDir);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    lx::data::TDataModule2& data() { return *data_; }
    TForm1& mainWindow() { return *form1_; }

private:
    std::unique_ptr<lx::data::TDataModule2> data_;
    std::vector<std::unique_ptr<lx::report::Report>> reports_;
    std::unique_ptr<TForm1> form1_;
};

// Runs `body` and returns its result; any error it raises is shown in a message box (a database
// error with the table layer's text) and gives exit code 1, never a silent end.
int guardedStart(const std::function<int()>& body);

// main(): the application, the program in the current directory, the message loop. `started`, when
// given, runs once the main window is shown, before the loop (a test drives the program from there).
int runLumidex(int argc, char** argv, const std::function<void(Program&)>& started = {});

}  // namespace lx::app
