/*
 * Builds a table-editing window whose look and behaviour come from the kind it is given. The
 * constructor finds the data source by the kind's source name, binds both the navigator and the
 * grid to it, then adds the close button and the edit guard only if the kind asks for them. The
 * count in Label2 is written when the window is shown and when the data module's signal names this
 * window; followRecordCount is handed the same label and table.
 */
#include "forms/codetablewindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "data/datamodule.h"
#include "forms/requiredkey.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbnavigator.h"

namespace lx::forms {

// kind_ is a copy, so the kind passed in need not outlive the window.
CodeTableWindow::CodeTableWindow(lx::data::TDataModule2& data, QWidget* parent, const CodeTableKind& kind)
    : CatalogDialog(data, parent, kind.name, kind.caption), kind_(kind) {
    lx::DataSource* source = data.dataSource(kind_.source);
    // Stops before any widget is made, because everything below, and table() later, uses the
    // source without testing it again.
    if (!source) throw std::logic_error("code-table window without its data source");

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    DBNavigator1 = new lx::DBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    DBNavigator1->setHints(kNavigatorHints);
    Label1 = new QLabel(QStringLiteral("Tárolt rekordok száma"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("0"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    auto* count = new QVBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2);
    auto* top = new QHBoxLayout(Panel1);
    top->addWidget(DBNavigator1);
    // This stretch and the equal one after the count share the spare width, which keeps the count
    // midway between the navigator and the button or right edge.
    top->addStretch(1);
    top->addLayout(count);
    top->addStretch(1);
    // For other kinds BitBtn1 stays null, so code using it must test it first.
    if (kind_.closeButton) {
        BitBtn1 = lx::forms::makeButton(Panel1, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                        QStringLiteral("Befejezés|Befejezés !"));
        top->addWidget(BitBtn1);
        lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    }

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBGrid1 = new lx::DBGrid(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    DBGrid1->setColumns(kind_.columns);
    auto* grid = new QVBoxLayout(Panel2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(DBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Stretch 1 gives the grid panel the height that Panel1 does not need.
    layout->addWidget(Panel2, 1);

    // The data module tells the window its new count after posts, deletes and moves.
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this,
            lx::forms::guarded(this, [this](const QString& window, qint64 n) {
                // The signal carries a window name, so a count meant for another window leaves
                // this label alone.
                if (window == objectName()) Label2->setText(QString::number(n));
            }));
    followRecordCount(Label2, [this]() -> lx::Table& { return table(); });
    // A kind with an empty key must list at least one column, since first() needs a non-empty
    // vector.
    lx::forms::requireGridKey(DBNavigator1, DBGrid1, kind_.key.isEmpty() ? kind_.columns.first().field : kind_.key);
    if (kind_.guardEdits) {
        guard_.setTables({{source->dataSet(), lx::forms::editStateMessage()}});
        guard_.attach(DBNavigator1);
        guard_.attach(this);
    }

    // Fixed size: the client area of the kind, or what the panel needs when the font is larger.
    const int width = qMax(kind_.clientWidth, layout->sizeHint().width());
    // With the default width 497, a layout hint of 530 gives 530 and a hint of 400 leaves 497; the
    // height is chosen the same way against 456. This comes last because the hint must count the
    // optional button too.
    setFixedSize(width, qMax(kClientHeight, layout->sizeHint().height()));
}

// Looks the source up by name at each call and relies on the constructor's test, so the source
// must stay registered and keep a table.
lx::Table& CodeTableWindow::table() const { return *data_.dataSource(kind_.source)->dataSet(); }

void CodeTableWindow::FormShow() {
    Label2->setText(QString::number(table().recordCount()));
    DBGrid1->setFocus();
}

void CodeTableWindow::BitBtn1Click() { close(); }

}  // namespace lx::forms
