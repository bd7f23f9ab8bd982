#include "app/startup.h"

#include <QDir>

#include "app/about.h"
#include "app/application.h"
#include "app/exceptionhandler.h"
#include "app/mainwindow.h"
#include "browse/windows.h"
#include "catalog/windows.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "maintenance/windows.h"
#include "platform/dataset/errors.h"
#include "platform/dbase/dberror.h"
#include "recording/windows.h"
#include "records/windows.h"
#include "stats/fillreports.h"
#include "stats/listreports.h"
#include "stats/photoreports.h"
#include "stats/windows.h"

namespace lx::app {

namespace {
// "TForm60".."TForm72" and the like.
void addRange(QStringList& names, const char* prefix, int from, int to) {
    for (int i = from; i <= to; ++i) names << QString::fromLatin1(prefix) + QString::number(i);
}

QStringList makeCreationOrder() {
    QStringList n;
    const auto add = [&n](std::initializer_list<const char*> names) {
        for (const char* s : names) n << QString::fromLatin1(s);
    };
    add({"TForm1",   "TForm3",  "TForm4",       "TForm5",  "TForm6",  "TForm7",  "TForm8",   "TForm9",   "TForm10",
         "TForm12",  "TForm15", "TForm30",      "TForm25", "TForm20", "TForm35", "TForm40",  "TForm45",  "TForm46",
         "TForm55",  "TForm58", "TDataModule2", "TForm11", "TForm13", "TForm14", "TForm16",  "TForm900", "TForm17",
         "TForm18",  "TForm19", "TForm21",      "TForm22", "TForm23", "TForm24", "TForm26",  "TForm27",  "TForm28",
         "TForm29",  "TForm31", "TForm32",      "TForm33", "TForm34", "TForm36", "TForm37",  "TForm38",  "TForm39",
         "TForm41",  "TForm42", "TForm43",      "TForm44", "TForm47", "TForm48", "TForm49",  "TForm50",  "TForm51",
         "TForm52",  "TForm53", "TForm54",      "TForm56", "TForm57", "TForm59", "TForm185", "TForm186", "TForm187",
         "TForm188", "TForm189"});
    addRange(n, "TForm", 60, 72);
    add({"TQuickReport73", "TForm77", "TForm74", "TForm75", "TForm76"});
    addRange(n, "TForm", 78, 88);
    add({"TQuickReport89",  "TForm90",  "TQuickReport91",  "TForm92",  "TForm93",         "TForm94",
         "TQuickReport95",  "TForm96",  "TForm97",         "TForm98",  "TQuickReport99",  "TForm100",
         "TForm101",        "TForm102", "TQuickReport103", "TForm104", "TForm105",        "TForm106",
         "TQuickReport107", "TForm108", "TForm109",        "TForm110", "TQuickReport111", "TForm112",
         "TForm113",        "TForm114", "TQuickReport115", "TForm116", "TForm117",        "TForm118",
         "TQuickReport119", "TForm120", "TForm121",        "TForm122", "TForm123"});
    addRange(n, "TQuickReport", 124, 129);
    add({"TForm130", "TForm131"});
    addRange(n, "TQuickReport", 132, 137);
    add({"TForm138", "TForm139", "TForm140", "TForm141", "TForm143", "TForm144", "TForm145", "TQuickReport168",
         "TForm142", "TForm146", "TForm147", "TForm148"});
    addRange(n, "TForm", 149, 155);
    add({"TQuickReport246"});
    addRange(n, "TForm", 156, 167);
    addRange(n, "TForm", 169, 176);
    add({"TForm244", "TForm242", "TForm243", "TForm177", "TForm192", "TForm193", "TForm194", "TForm195"});
    return n;
}
}  // namespace

const QStringList& creationOrder() {
    static const QStringList order = makeCreationOrder();
    return order;
}

void registerWindows(lx::forms::WindowRegistry& registry) { registry.add<TForm177>(QStringLiteral("TForm177")); }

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
    form1_.reset();
    reports_.clear();
    data_.reset();
}

int guardedStart(const std::function<int()>& body) {
    try {
        return body();
    } catch (const lx::dbase::DbError& e) {
        lx::msg::error(e.message());
    } catch (const std::exception& e) {
        lx::msg::error(messageOf(e));
    } catch (...) {
        lx::msg::error(lx::unknownErrorText());
    }
    return 1;
}

int runLumidex(int argc, char** argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumidex"));
    return guardedStart([&app] {
        Program program(QDir::currentPath());
        program.mainWindow().show();
        return app.exec();
    });
}

}  // namespace lx::app
