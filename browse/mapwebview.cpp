// The browser view of the map page, built as a library of its own: the program loads it at the first
// map it shows (see browse/mapweb.h).
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// A page that opens no window and grants no permission.
class QuietPage : public QWebEnginePage {
public:
    explicit QuietPage(QObject* parent) : QWebEnginePage(parent) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature f) {
                    setFeaturePermission(origin, f, QWebEnginePage::PermissionDeniedByUser);
                });
    }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* lumidex_map_web_view(QWidget* parent) {
    auto* view = new QWebEngineView(parent);
    view->setPage(new QuietPage(view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // The program sees the page's title as the view's: it has no link to this library's classes.
    QObject::connect(view, &QWebEngineView::titleChanged, view, &QWidget::setWindowTitle);
    return view;
}
