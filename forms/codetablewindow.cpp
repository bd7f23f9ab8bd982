#include "forms/codetablewindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "data/datamodule.h"
#include "data/names.h"
#include "forms/requiredkey.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/dbnavigator.h"

namespace lx::catalog {

using lx::forms::kNavigatorHints;
namespace {

lx::GridColumn col(const char* field, const char* title, int width) {
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

}  // namespace

const QVector<CodeTableKind>& codeTableKinds() {
    static const QVector<CodeTableKind> kinds = [] {
        QVector<CodeTableKind> k;
        auto one = [&](const char* name, const char* caption, int width, const char* source,
                       QVector<lx::GridColumn> columns) {
            CodeTableKind kind;
            kind.name = QString::fromLatin1(name);
            kind.caption = QString::fromUtf8(caption);
            kind.clientWidth = width;
            kind.source = QString::fromLatin1(source);
            kind.columns = std::move(columns);
            k << kind;
        };
        one(lx::names::TForm3, "Típus törzs karbantartása:", 497, lx::names::dsr_T_Tip, {col("TIP", "Típus", 447)});
        one(lx::names::TForm4, "Téma törzs karbantartása:", 497, lx::names::dsr_T_Tema, {col("TEMA", "Téma", 447)});
        one(lx::names::TForm5, "Szűrő törzs karbantartása:", 632, lx::names::dsr_T_Szuro,
            {col("GYARTO", "Gyártó", 256), col("TIP", "Típus", 250), col("ATMERO", "Átmérő", 75)});
        k.last().key = QStringLiteral("TIP");  // the filter type is what photos refer to
        one(lx::names::TForm6, "Vakuzási mód törzs karbantartása:", 497, lx::names::dsr_T_Vakuzmod,
            {col("VAKUZMOD", "Vakuzási mód", 447)});
        one(lx::names::TForm7, "Színtér törzs karbantartása:", 497, lx::names::dsr_T_Szinter,
            {col("SZINTER", "Színtér", 447)});
        one(lx::names::TForm8, "Fényképezési mód törzs karbantartása:", 497, lx::names::dsr_T_Fenykepmod,
            {col("FENYKEPMOD", "Fényképezési mód", 447)});
        one(lx::names::TForm9, "Fénymérési mód törzs karbantartása:", 497, lx::names::dsr_T_Fenymermod,
            {col("FENYMERMOD", "Fénymérési mód", 447)});
        one(lx::names::TForm10, "Fókusz mód törzs karbantartása:", 497, lx::names::dsr_T_Fokuszmod,
            {col("FOKUSZMOD", "Fókuszmód", 446)});
        one(lx::names::TForm12, "Esemény típus törzs karbantartása:", 497, lx::names::dsr_T_Esem_tip,
            {col("ESEMTIP", "Esemény típus", 446)});
        one(lx::names::TForm46, "Szerkesztő program törzs karbantartása:", 785, lx::names::dsr_T_Szprogr,
            {col("GYARTO", "Gyártó", 300), col("NEV", "Név", 300), col("VERZIO", "Verzió", 133)});
        k.last().key = QStringLiteral("NEV");  // the program name is what photos refer to
        k.last().closeButton = true;
        k.last().guardEdits = true;
        return k;
    }();
    return kinds;
}

const CodeTableKind* codeTableKind(const QString& name) {
    for (const CodeTableKind& k : codeTableKinds())
        if (k.name == name) return &k;
    return nullptr;
}

CodeTableWindow::CodeTableWindow(lx::data::TDataModule2& data, QWidget* parent, const CodeTableKind& kind)
    : CatalogDialog(data, parent, kind.name, kind.caption), kind_(kind) {
    lx::DataSource* source = data.dataSource(kind_.source);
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
    top->addStretch(1);
    top->addLayout(count);
    top->addStretch(1);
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
    layout->addWidget(Panel2, 1);

    // The data module tells the window its new count after posts, deletes and moves.
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this,
            lx::forms::guarded(this, [this](const QString& window, qint64 n) {
                if (window == objectName()) Label2->setText(QString::number(n));
            }));
    lx::forms::requireGridKey(DBNavigator1, DBGrid1, kind_.key.isEmpty() ? kind_.columns.first().field : kind_.key);
    if (kind_.guardEdits) {
        guard_.setTables({{source->dataSet(), lx::forms::editStateMessage()}});
        guard_.attach(DBNavigator1);
        guard_.attach(this);
    }

    // Fixed size: the client area of the kind, or what the panel needs when the font is larger.
    const int width = qMax(kind_.clientWidth, layout->sizeHint().width());
    setFixedSize(width, qMax(kClientHeight, layout->sizeHint().height()));
}

lx::Table& CodeTableWindow::table() const { return *data_.dataSource(kind_.source)->dataSet(); }

void CodeTableWindow::FormShow() {
    Label2->setText(QString::number(table().recordCount()));
    DBGrid1->setFocus();
}

void CodeTableWindow::BitBtn1Click() { close(); }

#define LX_CODE_TABLE_WINDOW(N)                                                                                        \
    TForm##N::TForm##N(lx::data::TDataModule2& data, QWidget* parent)                                                  \
        : CodeTableWindow(data, parent, *codeTableKind(QStringLiteral("TForm" #N))) {}
LX_CODE_TABLE_WINDOW(3)
LX_CODE_TABLE_WINDOW(4)
LX_CODE_TABLE_WINDOW(5)
LX_CODE_TABLE_WINDOW(6)
LX_CODE_TABLE_WINDOW(7)
LX_CODE_TABLE_WINDOW(8)
LX_CODE_TABLE_WINDOW(9)
LX_CODE_TABLE_WINDOW(10)
LX_CODE_TABLE_WINDOW(12)
LX_CODE_TABLE_WINDOW(46)
#undef LX_CODE_TABLE_WINDOW

}  // namespace lx::catalog
