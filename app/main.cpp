// Lumidex: the photo catalogue. The data directory is the current directory at start; every table
// is opened from it by absolute path.
#include <QApplication>
#include <QDir>
#include <QMainWindow>

#include <memory>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "platform/dbase/dberror.h"
#include "stats/listreports.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumidex"));
    const QString dataDir = QDir::currentPath();

    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Lumidex"));
    window.resize(1024, 700);
    lx::MessageService::setParentWindow(&window);

    std::unique_ptr<lx::data::TDataModule2> dataModule;
    try {
        dataModule = std::make_unique<lx::data::TDataModule2>(dataDir);
    } catch (const lx::dbase::DbError& e) {
        lx::msg::error(e.message());
        return 1;
    }

    // The list report layouts live for the whole run, each as its global instance.
    TQuickReport89 report89(dataModule.get());
    TQuickReport91 report91(dataModule.get());
    TQuickReport95 report95(dataModule.get());
    TQuickReport99 report99(dataModule.get());
    TQuickReport103 report103(dataModule.get());
    TQuickReport107 report107(dataModule.get());
    TQuickReport111 report111(dataModule.get());
    TQuickReport115 report115(dataModule.get());
    TQuickReport119 report119(dataModule.get());

    window.show();
    return app.exec();
}
