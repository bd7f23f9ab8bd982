#pragma once
// The browser view of the map page lives in a library of its own (lumidex_mapweb, beside the
// program), loaded when the first map is shown: the browser engine's libraries are large, and a
// program that linked them would load and relocate them at every start.

class QWidget;

namespace lx::browse {

// What the browser engine needs of a program before its application object exists, as Qt documents
// it: OpenGL contexts that share (the shared one is made at the first map, so that the program's start
// does not wait for OpenGL), and, where the engine's sandbox would refuse to start and end the whole
// program (run as root), no sandbox.
void prepareMapEngine();

// A new browser view (a QWebEngineView: navigate it through its "url" property) under `parent`, which
// opens no window and grants no permission; null when the library cannot be loaded. A program that
// links the library itself gets the view without loading anything.
QWidget* createMapWebView(QWidget* parent);

}  // namespace lx::browse
