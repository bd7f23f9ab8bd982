/*
 * Puts a photo's place on a map inside a Qt widget. showMap lets map_ check the connection, write
 * the page and word the labels, then creates the browser view at the first page written and points
 * it at that file. Later calls reuse view_, which stays null while no engine could be started, so
 * the code tests it before use. The event filter serves the link label, the view and the view's
 * direct children.
 */
#include "browse/maparea.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "browse/mapweb.h"
#include "forms/catalogdialog.h"

namespace lx::browse {

MapArea::MapArea(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    Label20 = lx::forms::makeLabel(this, QStringLiteral("Label20"), QStringLiteral("Térkép - Klikk ide."), true);
    Label20->setCursor(Qt::PointingHandCursor);
    Label20->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    // A QLabel has no click signal, so clicks on the link are read in eventFilter.
    Label20->installEventFilter(this);
    Label70 = lx::forms::makeLabel(this, QStringLiteral("Label70"));
    Label70->hide();
    Label61 = lx::forms::makeLabel(this, QStringLiteral("Label61"));
    row->addWidget(Label20);
    row->addWidget(Label70);
    row->addStretch();
    row->addWidget(Label61);
    layout->addLayout(row);
    WebBrowser1 = new QWidget(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Holds the page's map of 465 x 220 pixels with 5 to spare in width and 6 in height.
    WebBrowser1->setFixedSize(470, 226);
    new QVBoxLayout(WebBrowser1);
    WebBrowser1->layout()->setContentsMargins(0, 0, 0, 0);
    noEngine_ =
        lx::forms::makeLabel(WebBrowser1, QStringLiteral("NoMap"), QStringLiteral("Térkép nem jeleníthető meg !!!"));
    noEngine_->setStyleSheet(QStringLiteral("color: #c00; font-weight: bold;"));
    noEngine_->setAlignment(Qt::AlignCenter);
    noEngine_->hide();
    WebBrowser1->layout()->addWidget(noEngine_);
    layout->addWidget(WebBrowser1);
}

bool MapArea::eventFilter(QObject* o, QEvent* e) {
    if (o == Label20 && e->type() == QEvent::MouseButtonRelease) emit linkClicked();
    if (view_ && o == view_ && e->type() == QEvent::ChildAdded) {
        // The browser's page widget, which takes the keyboard after a click into the map.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
    }
    if (view_ && o->parent() == view_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // The browser keeps Escape to itself: the window gets it, as from any other control.
            QCoreApplication::sendEvent(window(), key);
            // Stops the key here, or the page widget would handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void MapArea::blank() {
    // The view is known here only as a QWidget, so its address is set by property name.
    if (view_) view_->setProperty("url", QUrl(QStringLiteral("about:blank")));
    noEngine_->hide();
}

void MapArea::reset(const QString& dataDir) {
    Q_UNUSED(dataDir);
    blank();
    Label70->clear();
    Label70->hide();
    Label61->setText(MapPage::connectionText(map_.connected && map_.connected()));
}

// The view is sent away from the page before GPS.html is deleted.
void MapArea::clear(const QString& dataDir) {
    blank();
    Label70->clear();
    Label70->hide();
    MapPage::clear(dataDir);
}

MapOutcome MapArea::showMap(const MapInputs& in, const QString& dataDir) {
    const MapOutcome out = map_.show(in, dataDir);
    Label61->setText(out.label61);
    // No page was written: the engine is not loaded for it, and the view and Label70 stay as they
    // were.
    if (out.pagePath.isEmpty()) return out;
    Label70->setText(out.label70);
    Label70->show();
    if (!view_) {
        view_ = createMapWebView(WebBrowser1);
        if (!view_) {
            noEngine_->show();
            return out;
        }
        view_->setObjectName(QStringLiteral("WebView"));
        view_->installEventFilter(this);
        // Children made while the view was being created came before this filter was in place, so
        // they are taken up here; later ones are caught in eventFilter.
        for (QWidget* child : view_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->installEventFilter(this);
        // The page itself tells when it could not load the map (the view's title follows the
        // page's): the label follows it.
        connect(view_, &QWidget::windowTitleChanged, this, [this](const QString& title) {
            if (title == offlinePageTitle()) Label61->setText(MapPage::connectionText(false));
        });
        WebBrowser1->layout()->addWidget(view_);
    }
    view_->setProperty("url", QUrl::fromLocalFile(out.pagePath));
    return out;
}

}  // namespace lx::browse
