/*
 * Puts the two count labels on a record window and rewrites the second one from the derived
 * window's table or from counts the data module sends.
 */
#include "forms/countedwindow.h"

#include <QLabel>

#include "data/datamodule.h"
#include "platform/dataset/table.h"

namespace lx::forms {

CountedWindow::CountedWindow(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption)
    : CatalogDialog(data, parent, name, caption) {
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Tárolt rekordok száma"), true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"), true);
    Label1->setAlignment(Qt::AlignCenter);
    Label2->setAlignment(Qt::AlignCenter);
    // table() is pure virtual here and must not be called directly in this constructor, so it is
    // passed wrapped in a lambda.
    followRecordCount(Label2, [this]() -> lx::Table& { return table(); });
}

void CountedWindow::showCount() { Label2->setText(QString::number(table().recordCount())); }

void CountedWindow::followCountChanges() {
    // Registration uses objectName(), the same name the handler below compares, so the name must
    // not change afterwards.
    dataModule().registerWindow(objectName(), this);
    connect(&dataModule(), &lx::data::TDataModule2::recordCountChanged, this,
            guarded(this, [this](const QString& window, qint64 count) {
                if (window == objectName()) Label2->setText(QString::number(count));
            }));
}

}  // namespace lx::forms
