#pragma once
// The browser view of the map page lives in a library of its own (lumidex_mapweb, beside the
// program), loaded when the first map is shown: the browser engine, once loaded, makes a shared
// OpenGL context, which costs about half a second on a machine without a GPU, and so must not be
// loaded with the program. Before loading it the contexts are made to share, as the engine needs.

class QWidget;

namespace lx::browse {

// A new browser view (a QWebEngineView: navigate it through its "url" property) under `parent`, which
// opens no window and grants no permission; null when the library cannot be loaded. A program that
// links the library itself gets the view without loading anything.
QWidget* createMapWebView(QWidget* parent);

}  // namespace lx::browse
