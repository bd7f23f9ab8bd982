/*
 * Puts a scanned picture into a picture holder or into the image field of the current record, and
 * opens the scanner window with such a target. openScanner() lends the target for one modal run
 * and takes it back afterwards. The menu item leads to the same call.
 */
#include "records/scantarget.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include "forms/catalogdialog.h"

#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/table.h"

namespace lx::records {

bool PictureHolderTarget::takeScannedPicture(const QImage& picture) {
    if (!holder_) return false;
    holder_->setPicture(picture);
    return true;
}

bool DBImageTarget::takeScannedPicture(const QImage& picture) {
    // These checks come before edit(), so a refusal here leaves the table's state as it was.
    if (!image_ || !image_->dataSource()) return false;
    lx::Table* table = image_->dataSource()->dataSet();
    if (!table || !table->active()) return false;
    if (!table->editing()) {
        if (table->isEmpty()) return false;  // edit() would start a new record here
        table->edit();
    }
    return image_->setPicture(picture);
}

int openScanner(ScanTarget* target) {
    auto& registry = lx::forms::WindowRegistry::instance();
    auto* receiver = dynamic_cast<ScanTargetReceiver*>(registry.window(QStringLiteral("TForm900")));
    if (receiver) receiver->setScanTarget(target);
    const int result = registry.exec(QStringLiteral("TForm900"));
    // The window object can outlast this run, so it must not keep the borrowed pointer.
    if (receiver) receiver->setScanTarget(nullptr);
    return result;
}

QAction* addScannerItem(QMenu* popup, ScanTarget* target) {
    QAction* item = popup->addAction(QStringLiteral("Beolvasás szkennerről"));
    QObject::connect(item, &QAction::triggered, popup,
                     [item, target] { lx::forms::safely(item, [target] { openScanner(target); }); });
    return item;
}

}  // namespace lx::records
