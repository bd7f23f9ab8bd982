// Slidora: the slide-show program the catalogue starts with a folder of pictures and the launch token.
#include <QApplication>

#include "common/ui/msgbox.h"
#include "common/ui/qthungarian.h"
#include "slideshow/app/form950.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lx::installQtHungarian();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();  // the program itself
    slidora::TForm950 form(args);
    if (form.Ended()) return 0;
    lx::MessageService::setParentWindow(&form);
    form.show();
    return app.exec();
}
