#include "browse/mapweb.h"

#include <QCoreApplication>
#include <QLibrary>

#include <dlfcn.h>
#include <unistd.h>

namespace lx::browse {

namespace {

using Factory = QWidget* (*)(QWidget*);
constexpr char kFactory[] = "lumidex_map_web_view";

// The engine's sandbox ends the process at its start when the program runs as root, or with user
// ids that differ (set-user-id).
bool sandboxRefused() {
    uid_t real = 0, effective = 0, saved = 0;
    if (::getresuid(&real, &effective, &saved) != 0) return true;
    return real == 0 || real != effective || effective != saved;
}

Factory factory() {
    static const Factory found = []() -> Factory {
        if (void* linked = ::dlsym(RTLD_DEFAULT, kFactory)) return reinterpret_cast<Factory>(linked);
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/lumidex_mapweb"));
        return reinterpret_cast<Factory>(library.resolve(kFactory));
    }();
    return found;
}

}  // namespace

void prepareMapEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (sandboxRefused()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWidget* createMapWebView(QWidget* parent) {
    const Factory make = factory();
    return make ? make(parent) : nullptr;
}

}  // namespace lx::browse
