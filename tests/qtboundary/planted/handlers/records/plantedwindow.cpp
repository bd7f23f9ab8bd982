/*
 * Gives a window event handlers that differ in what stands between throwing code and Qt: a
 * safely() call, a catch-all block, a narrower catch or nothing. Most of them reach the exception
 * through BitBtn1Click, which calls the throwing count().
 */
#include "records/plantedwindow.h"

int PlantedTable::count() const { throw lx::dbase::DbError(QStringLiteral("T"), QStringLiteral("closed")); }

void PlantedWindow::BitBtn1Click() { Label2->setText(QString::number(table_.count())); }

void PlantedWindow::keyPressEvent(QKeyEvent* e) {  // found
    if (e->key() == Qt::Key_F2) BitBtn1Click();
    QDialog::keyPressEvent(e);
}

void PlantedWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lx::forms::safely(this, [this] { BitBtn1Click(); });
}

void PlantedWindow::closeEvent(QCloseEvent* e) {
    try {
        BitBtn1Click();
    } catch (...) {
        lx::reportCurrentException(this);
    }
    QDialog::closeEvent(e);
}

void PlantedWindow::hideEvent(QHideEvent* e) {  // found
    // Only bad_alloc is caught below, so the DbError from count() still leaves the handler.
    try {
        BitBtn1Click();
    } catch (const std::bad_alloc&) {
        lx::msg::error(QStringLiteral("Nincs elég memória !!!"));
    }
}

bool PlantedWindow::eventFilter(QObject* watched, QEvent* e) {  // found
    if (e->type() == QEvent::FocusOut) onLeave_();
    return QDialog::eventFilter(watched, e);
}

void PlantedWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawLine(0, 0, width(), height());
    update();
}
