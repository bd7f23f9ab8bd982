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
#include "data/names.h"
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
// TForm60..TForm72 and the like.
void addRange(QStringList& names, const char* prefix, int from, int to) {
    for (int i = from; i <= to; ++i) names << QString::fromLatin1(prefix) + QString::number(i);
}

QStringList makeCreationOrder() {
    QStringList n;
    const auto add = [&n](std::initializer_list<const char*> names) {
        for (const char* s : names) n << QString::fromLatin1(s);
    };
    add({lx::names::TForm1,       lx::names::TForm3,   lx::names::TForm4,   lx::names::TForm5,   lx::names::TForm6,
         lx::names::TForm7,       lx::names::TForm8,   lx::names::TForm9,   lx::names::TForm10,  lx::names::TForm12,
         lx::names::TForm15,      lx::names::TForm30,  lx::names::TForm25,  lx::names::TForm20,  lx::names::TForm35,
         lx::names::TForm40,      lx::names::TForm45,  lx::names::TForm46,  lx::names::TForm55,  lx::names::TForm58,
         lx::names::TDataModule2, lx::names::TForm11,  lx::names::TForm13,  lx::names::TForm14,  lx::names::TForm16,
         lx::names::TForm900,     lx::names::TForm17,  lx::names::TForm18,  lx::names::TForm19,  lx::names::TForm21,
         lx::names::TForm22,      lx::names::TForm23,  lx::names::TForm24,  lx::names::TForm26,  lx::names::TForm27,
         lx::names::TForm28,      lx::names::TForm29,  lx::names::TForm31,  lx::names::TForm32,  lx::names::TForm33,
         lx::names::TForm34,      lx::names::TForm36,  lx::names::TForm37,  lx::names::TForm38,  lx::names::TForm39,
         lx::names::TForm41,      lx::names::TForm42,  lx::names::TForm43,  lx::names::TForm44,  lx::names::TForm47,
         lx::names::TForm48,      lx::names::TForm49,  lx::names::TForm50,  lx::names::TForm51,  lx::names::TForm52,
         lx::names::TForm53,      lx::names::TForm54,  lx::names::TForm56,  lx::names::TForm57,  lx::names::TForm59,
         lx::names::TForm185,     lx::names::TForm186, lx::names::TForm187, lx::names::TForm188, lx::names::TForm189});
    addRange(n, "TForm", 60, 72);
    add({lx::names::TQuickReport73, lx::names::TForm77, lx::names::TForm74, lx::names::TForm75, lx::names::TForm76});
    addRange(n, "TForm", 78, 88);
    add({lx::names::TQuickReport89, lx::names::TForm90,  lx::names::TQuickReport91,  lx::names::TForm92,
         lx::names::TForm93,        lx::names::TForm94,  lx::names::TQuickReport95,  lx::names::TForm96,
         lx::names::TForm97,        lx::names::TForm98,  lx::names::TQuickReport99,  lx::names::TForm100,
         lx::names::TForm101,       lx::names::TForm102, lx::names::TQuickReport103, lx::names::TForm104,
         lx::names::TForm105,       lx::names::TForm106, lx::names::TQuickReport107, lx::names::TForm108,
         lx::names::TForm109,       lx::names::TForm110, lx::names::TQuickReport111, lx::names::TForm112,
         lx::names::TForm113,       lx::names::TForm114, lx::names::TQuickReport115, lx::names::TForm116,
         lx::names::TForm117,       lx::names::TForm118, lx::names::TQuickReport119, lx::names::TForm120,
         lx::names::TForm121,       lx::names::TForm122, lx::names::TForm123});
    addRange(n, "TQuickReport", 124, 129);
    add({lx::names::TForm130, lx::names::TForm131});
    addRange(n, "TQuickReport", 132, 137);
    add({lx::names::TForm138, lx::names::TForm139, lx::names::TForm140, lx::names::TForm141, lx::names::TForm143,
         lx::names::TForm144, lx::names::TForm145, lx::names::TQuickReport168, lx::names::TForm142, lx::names::TForm146,
         lx::names::TForm147, lx::names::TForm148});
    addRange(n, "TForm", 149, 155);
    add({lx::names::TQuickReport246});
    addRange(n, "TForm", 156, 167);
    addRange(n, "TForm", 169, 176);
    add({lx::names::TForm244, lx::names::TForm242, lx::names::TForm243, lx::names::TForm177, lx::names::TForm192,
         lx::names::TForm193, lx::names::TForm194, lx::names::TForm195});
    return n;
}
}  // namespace

const QStringList& creationOrder() {
    static const QStringList order = makeCreationOrder();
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
