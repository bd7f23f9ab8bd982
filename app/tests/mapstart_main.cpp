// A helper of the app tests: Lumidex's own start-up in the current directory, then the map of the
// first photo of an album as a user opens it: "Fotó adatok áttekintése:", page "Fájl adatok", a
// click on "Térkép - Klikk ide.". It prints what the map area shows, waits a while longer with the
// map shown and ends the program with exit code 0. Message boxes are printed and answered with
// their default. Built beside Lumidex, whose browser library it loads the same way.
//
//   lumidex_mapstart ALBUM-ID ALBUM-NAME
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "app/startup.h"
#include "browse/maparea.h"
#include "browse/mappage.h"
#include "browse/recordview.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"

namespace {

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void showMap(lx::app::Program& program, const QString& albumId, const QString& albumName) {
    if (!program.data().SwitchAlbum(albumId, albumName)) {
        print(QStringLiteral("no album"));
        QCoreApplication::exit(2);
        return;
    }
    auto& registry = lx::forms::WindowRegistry::instance();
    auto* view = qobject_cast<TForm122*>(registry.window(QStringLiteral("TForm122")));
    // Offline: the check says there is a connection, the tiles come from the disk.
    view->mapArea->map().connected = [] { return true; };
    view->mapArea->map().tiles = QUrl::fromLocalFile(lx::browse::leafletDir() + "/images/layers.png").toString();
    registry.show(QStringLiteral("TForm122"));
    view->PageControl1->setCurrentIndex(view->PageControl1->count() - 1);
    QTest::mouseClick(view->mapArea->Label20, Qt::LeftButton);
    const lx::browse::MapArea& area = *view->mapArea;
    print(QStringLiteral("basis: ") + area.Label70->text());
    QWidget* web = area.view();
    bool loaded = false;
    if (web) {
        QSignalSpy spy(web, SIGNAL(loadFinished(bool)));
        loaded = spy.wait(60000) && spy.first().first().toBool();
    }
    print(QStringLiteral("page loaded: ") + (loaded ? QStringLiteral("yes") : QStringLiteral("no")));
    // The engine's helper processes run on; the program must live on with them.
    QTest::qWait(2000);
    print(QStringLiteral("alive"));
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const QString albumId = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    const QString albumName = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    lx::MessageService::setHandler([](const lx::MsgRecord& r) {
        print(QStringLiteral("message: ") + r.text);
        return r.buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Ok;
    });
    return lx::app::runLumidex(argc, argv, [&](lx::app::Program& program) {
        QTimer::singleShot(0, [&program, albumId, albumName] { showMap(program, albumId, albumName); });
    });
}
