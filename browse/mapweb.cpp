#include "browse/mapweb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <dlfcn.h>
#include <unistd.h>

// Qt's own setter of the context every other shares with; the browser engine calls it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace lx::browse {

namespace {

using Factory = QWidget* (*)(QWidget*);
constexpr char kFactory[] = "lumidex_map_web_view";

QOpenGLContext* sharedContext = nullptr;  // put in place before the application, made at the first map

void dropSharedContext() {
    if (QOpenGLContext::globalShareContext() == sharedContext) qt_gl_set_global_share_context(nullptr);
    delete sharedContext;
    sharedContext = nullptr;
}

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
        // The shared context, before the engine's first view shares with it. Where no OpenGL is to be
        // had it stays invalid and the engine draws in software.
        if (sharedContext && !sharedContext->isValid()) {
            sharedContext->setScreen(QGuiApplication::primaryScreen());  // none yet when it was put in place
            sharedContext->setFormat(QSurfaceFormat::defaultFormat());
            sharedContext->create();
        }
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/lumidex_mapweb"));
        return reinterpret_cast<Factory>(library.resolve(kFactory));
    }();
    return found;
}

}  // namespace

void prepareMapEngine() {
    // Told to share OpenGL contexts, Qt would make the shared one with the application, which starts
    // OpenGL at every start of the program (0.15 s and more without a GPU). The context is put in
    // place unmade instead, and made at the first map.
    if (!QOpenGLContext::globalShareContext()) {
        sharedContext = new QOpenGLContext;
        qt_gl_set_global_share_context(sharedContext);
        qAddPostRoutine(dropSharedContext);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (sandboxRefused()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWidget* createMapWebView(QWidget* parent) {
    const Factory make = factory();
    return make ? make(parent) : nullptr;
}

}  // namespace lx::browse
