/*
 * Takes the program from its entry point to the message loop and back. runLumidex() makes the
 * Application, then builds a Program inside guardedStart(), shows the main window and enters the
 * loop. The Program constructor settles an interrupted restore first, then makes the data module,
 * the main window and the reports and fills the window registry, which is given the first two.
 * Teardown leaves the data module for last, because the others refer to it.
 */
#include "app/startup.h"

#include <QDir>

#include <optional>
#include <stdexcept>

#include "app/about.h"
#include "app/application.h"
#include "app/exceptionhandler.h"
#include "app/mainwindow.h"
#include "browse/mapweb.h"
#include "browse/windows.h"
#include "catalog/windows.h"
#include "common/ui/msgbox.h"
#include "common/ui/qthungarian.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/windowregistry.h"
#include "maintenance/restoreswap.h"
#include "maintenance/windows.h"
#include "platform/dataset/errors.h"
#include "platform/dbase/dberror.h"
#include "recording/windows.h"
#include "records/windows.h"
#include "reports/fillreports.h"
#include "reports/listreports.h"
#include "reports/photoreports.h"
#include "stats/windows.h"

namespace lx::app {

const QStringList& creationOrder() {
    static const QStringList order = [] {
        QStringList names;
        for (const char* name : lx::names::kCreationOrder) names << QString::fromLatin1(name);
        return names;
    }();
    return order;
}

void registerWindows(lx::forms::WindowRegistry& registry) { registry.add<TForm177>(); }

void registerAllWindows(lx::forms::WindowRegistry& registry) {
    lx::app::registerWindows(registry);
    lx::catalog::registerWindows(registry);
    lx::recording::registerWindows(registry);
    lx::browse::registerWindows(registry);
    lx::records::registerWindows(registry);
    lx::maintenance::registerWindows(registry);
    lx::stats::registerWindows(registry);
}

Program::Program(const QString& dataDir) {
    // A restore cut short in its swap is finished or undone before any table is opened; while it is
    // neither (its files out of place, or another program swapping them now), no table is opened.
    const lx::maintenance::SwapRecovery swap = lx::maintenance::recoverInterruptedSwap(dataDir);
    // Thrown before any member is made, so there is nothing to take down; under runLumidex(),
    // guardedStart() shows the text and returns 1.
    if (swap == lx::maintenance::SwapRecovery::Unsettled)
        throw std::runtime_error(
            "A megszakadt visszaállítás lezárásáig a program nem dolgozik az adatállományokkal, ezért most nem "
            "indul el !!!");
    if (swap == lx::maintenance::SwapRecovery::Busy)
        throw std::runtime_error(
            "Egy másik program éppen visszaállítást végez az adatkönyvtárban, ezért a program most nem indul el: "
            "próbálja újra később !!!");
    // If a later step throws, ~Program() does not run. The members then go in reverse order of
    // declaration, main window, reports, data module, which is the order the destructor uses too.
    data_ = std::make_unique<lx::data::TDataModule2>(dataDir);
    form1_ = std::make_unique<TForm1>(*data_);
    lx::MessageService::setParentWindow(form1_.get());

    // The report layouts live for the whole run, each as its global instance.
    reports_.push_back(std::make_unique<TQuickReport73>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport89>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport91>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport95>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport99>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport103>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport107>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport111>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport115>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport119>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport124>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport125>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport126>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport127>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport128>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport129>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport132>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport133>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport134>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport135>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport136>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport137>(data_.get()));
    reports_.push_back(std::make_unique<TQuickReport246>());

    auto& registry = lx::forms::WindowRegistry::instance();
    registerAllWindows(registry);
    registry.setContext(data_.get(), form1_.get());
}

Program::~Program() {
    auto& registry = lx::forms::WindowRegistry::instance();
    registry.reset();  // the windows go before the main window and the tables they show
    // ~TForm1() still calls the data module, and the reports were given its pointer, so data_ must
    // go last.
    form1_.reset();
    reports_.clear();
    data_.reset();
}

int guardedStart(const std::function<int()>& body) {
    try {
        // When a catch block runs, everything local to the body, a Program included, has already
        // been destroyed. The message box therefore depends on the Application living outside the
        // body.
        return body();
    } catch (const lx::dbase::DbError& e) {
        // This handler stays ahead of the general one, so a database error is shown with its own
        // message().
        lx::msg::error(e.message());
    } catch (const std::exception& e) {
        lx::msg::error(messageOf(e));
    } catch (...) {
        lx::msg::error(lx::unknownErrorText());
    }
    return 1;
}

int runLumidex(int argc, char** argv, const std::function<void(Program&)>& started) {
    lx::browse::prepareMapEngine();
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumidex"));
    lx::installQtHungarian();
    return guardedStart([&app, &started] {
        // The optional lets the Program be built inside the scope of the start action and still
        // live until the loop ends.
        std::optional<Program> program;
        {
            // The start is one action: it waits for another program's lock once.
            const lx::UserAction start;
            // The current directory becomes the data directory. show() belongs in this scope too:
            // the window's show event reads there whether the start has already waited for a lock,
            // and carries that over to FormShow().
            program.emplace(QDir::currentPath());
            program->mainWindow().show();
        }
        // FormShow() is still queued here and runs once events are processed, so `started` first
        // meets the window before its state is filled.
        if (started) started(*program);
        return app.exec();
    });
}

}  // namespace lx::app
