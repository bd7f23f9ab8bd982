// Lumidex: the photo catalogue. The data directory is the current directory at start.
#include <QApplication>
#include <QMainWindow>

#include "common/msgbox.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumidex"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Lumidex"));
    window.resize(1024, 700);
    lx::MessageService::setParentWindow(&window);
    window.show();
    return app.exec();
}
