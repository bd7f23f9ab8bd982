#pragma once
// The map area of the photo views: the link label "Térkép - Klikk ide." (Label20), the connection
// label (Label61), the basis label (Label70) and the web view (WebBrowser1). The web view's browser
// engine is loaded and started only at the first page shown (browse/mapweb.h); it refuses pop-ups
// and permission requests. When the engine cannot be started, the area says that the map cannot be
// shown in the view's place. Escape typed while the map has the keyboard goes to the window, which
// the browser would keep to itself.

#include <QWidget>

#include "browse/mappage.h"

class QLabel;

namespace lx::browse {

class MapArea : public QWidget {
    Q_OBJECT
public:
    explicit MapArea(QWidget* parent = nullptr);

    QLabel* Label20 = nullptr;
    QLabel* Label61 = nullptr;
    QLabel* Label70 = nullptr;
    QWidget* WebBrowser1 = nullptr;  // holds the browser once a page was shown

    MapPage& map() { return map_; }
    // At showing: a blank view, Label70 emptied and hidden, Label61 from the connection check.
    void reset(const QString& dataDir);
    // Before a navigation and at closing: a blank view, Label70 hidden, GPS.html deleted.
    void clear(const QString& dataDir);
    // ShowMapPage for `in`; the browser navigates to the page written. When the page then cannot load
    // its map tiles, Label61 says there is no connection, as the page does.
    MapOutcome showMap(const MapInputs& in, const QString& dataDir);
    // The browser (a QWebEngineView); null until a page was shown.
    QWidget* view() const { return view_; }

signals:
    void linkClicked();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void blank();
    MapPage map_;
    QWidget* view_ = nullptr;
    QLabel* noEngine_ = nullptr;  // in the view's place when the browser engine cannot be started
};

}  // namespace lx::browse
