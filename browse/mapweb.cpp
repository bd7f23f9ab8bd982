#include "browse/mapweb.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <dlfcn.h>

// Qt's own setter of the context every other shares with; the browser engine calls it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace lx::browse {

namespace {

using Factory = QWidget* (*)(QWidget*);
constexpr char kFactory[] = "lumidex_map_web_view";

QOpenGLContext* sharedContext = nullptr;  // made here, for the rest of the run

void dropSharedContext() {
    if (QOpenGLContext::globalShareContext() == sharedContext) qt_gl_set_global_share_context(nullptr);
    delete sharedContext;
    sharedContext = nullptr;
}

// What Qt does at the start of an application told to share OpenGL contexts, done now: one context
// that every later one shares with, and the switch the engine's views read. Where no OpenGL is to
// be had the context stays invalid and the engine draws in software.
void shareGlContexts() {
    if (!QOpenGLContext::globalShareContext()) {
        sharedContext = new QOpenGLContext;
        sharedContext->setFormat(QSurfaceFormat::defaultFormat());
        sharedContext->create();
        qt_gl_set_global_share_context(sharedContext);
        qAddPostRoutine(dropSharedContext);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

Factory factory() {
    static const Factory found = []() -> Factory {
        if (void* linked = ::dlsym(RTLD_DEFAULT, kFactory)) return reinterpret_cast<Factory>(linked);
        shareGlContexts();
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/lumidex_mapweb"));
        return reinterpret_cast<Factory>(library.resolve(kFactory));
    }();
    return found;
}

}  // namespace

QWidget* createMapWebView(QWidget* parent) {
    const Factory make = factory();
    return make ? make(parent) : nullptr;
}

}  // namespace lx::browse
