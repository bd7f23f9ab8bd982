/*
 * Builds a table filter from rows of field, operator, value and connective and applies it on
 * request. Focus changes on the row controls lead through eventFilter to BuildFilterExpression,
 * which writes the rows as lines into Memo1; BitBtn2Click joins those lines into one expression
 * and hands it to the table. Memo1 links the two halves: what is applied is its text, edited or
 * not, and not the rows themselves. After applying, the count labels of other visible windows are
 * refreshed.
 */
#include "forms/filterbuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/datasource.h"
#include "platform/dbase/dberror.h"
#include "platform/dbase/filterexpr.h"

namespace lx::forms {

namespace {

const QStringList kOperators = {QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("="),
                                QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
// Offered in the lists and also used by buildConditionLines to recognise a connective; the match
// is case-sensitive, so a typed "and" becomes a quoted constant.
const QStringList kConnectives = {QStringLiteral("And"), QStringLiteral("Or"), QStringLiteral("Xor")};

}  // namespace

// Writes each row as field, operator, value and connective with one blank between them. With the
// caption "Fotók száma" mapped to the unquoted field FOTOKSZ, the row "Fotók száma", ">", "5",
// "And" gives "FOTOKSZ > 5 And"; a row without a connective ends in a blank, which
// joinConditionText trims.
QStringList buildConditionLines(const QVector<FilterRowText>& rows, const QVector<FilterField>& fields) {
    QStringList lines;
    for (const FilterRowText& row : rows) {
        const QString fieldText = row.field.trimmed();
        const QString opText = row.op.trimmed();
        const QString valueText = row.value.trimmed();
        const QString connectiveText = row.connective.trimmed();

        // Field part: the field of the caption, else the typed text as a constant.
        QString fieldPart;
        bool unquoted = false;
        bool known = false;
        for (const FilterField& f : fields) {
            // The first entry wins when two share a caption, and the text must match exactly, case
            // included.
            if (f.caption == fieldText) {
                fieldPart = f.field;
                unquoted = f.unquoted;
                known = true;
                break;
            }
        }
        if (!known && !fieldText.isEmpty()) fieldPart = lx::dbase::filterConstant(fieldText);

        const QString opPart = opText;

        // A number field's value is written bare; a blank one leaves nothing to compare with.
        QString valuePart;
        // For a field that is not unquoted, an empty value is written as '' only when the row has
        // both a field and an operator; a row holding just a connective must not gain a constant.
        if (unquoted)
            valuePart = valueText;
        else if (!valueText.isEmpty())
            valuePart = lx::dbase::filterConstant(valueText);
        else if (!fieldText.isEmpty() && !opText.isEmpty())
            valuePart = QStringLiteral("''");
        else
            valuePart = row.value;

        QString connectivePart;
        if (kConnectives.contains(connectiveText))
            connectivePart = connectiveText;
        else if (!connectiveText.isEmpty())
            connectivePart = lx::dbase::filterConstant(connectiveText);

        // Tested on the parts alone, since the finished line holds three blanks even when they are
        // all empty.
        if ((fieldPart + opPart + valuePart + connectivePart).isEmpty()) continue;
        lines << fieldPart + QLatin1Char(' ') + opPart + QLatin1Char(' ') + valuePart + QLatin1Char(' ')
                     + connectivePart;
    }
    return lines;
}

// Makes one line of the memo's text: "FOTOKSZ > 5 And" and "NEV = 'A'" on two lines become
// "FOTOKSZ > 5 And NEV = 'A'". Without the blank after each line the connective would run into the
// next field name.
QString joinConditionText(const QString& conditionText) {
    if (conditionText.isEmpty()) return {};
    QString out;
    for (const QString& line : conditionText.split(QLatin1Char('\n'))) out += line.trimmed() + QLatin1Char(' ');
    return out.trimmed();
}

// The base is initialised before params_, so it reads the name and caption while params still
// holds them; only then is params moved.
FilterBuilderWindow::FilterBuilderWindow(lx::data::TDataModule2& data, QWidget* parent, FilterBuilderParams params)
    : CatalogDialog(data, parent, params.name, params.caption), params_(std::move(params)) {
    source_ = data.dataSource(params_.source);
    if (!source_) throw std::logic_error("filter window without its data source");
    const int rows = qBound(1, params_.rows, 5);

    Label1 = new QLabel(QStringLiteral("Szűrés"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Kikapcsolva"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Beállít"),
                         QStringLiteral("Beállít|Szűrési feltétel beállítása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"),
                         QStringLiteral("Alaphelyzet|Szűrési feltételek törlése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                         QStringLiteral("Befejezés|Befejezés !"));

    QStringList captions;
    for (const FilterField& f : params_.fields) captions << f.caption;
    auto combo = [this](int number, const QStringList& items, int width) {
        return lx::forms::makeListCombo(this, QStringLiteral("ComboBox%1").arg(number), items, width);
    };
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Mező"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Reláció"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Érték"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Kapcsolat"), this), 0, 4);
    for (int k = 0; k < rows; ++k) {
        auto* number = new QLabel(QStringLiteral("%1.").arg(k + 1), this);
        // Object names count on across the rows: for k = 1 they are ComboBox4, ComboBox5, Edit2
        // and ComboBox6.
        QComboBox* field = combo(3 * k + 1, captions, 190);
        QComboBox* op = combo(3 * k + 2, kOperators, 70);
        auto* value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        value->setMinimumWidth(200);
        QComboBox* connective = combo(3 * k + 3, kConnectives, 80);
        fieldCombos_ << field;
        operatorCombos_ << op;
        valueEdits_ << value;
        connectiveCombos_ << connective;
        grid->addWidget(number, k + 1, 0);
        grid->addWidget(field, k + 1, 1);
        grid->addWidget(op, k + 1, 2);
        grid->addWidget(value, k + 1, 3);
        grid->addWidget(connective, k + 1, 4);
        // Kept in reading order, because the tab order is taken from this list; eventFilter also
        // uses it to tell row controls from other widgets.
        rowControls_ << field << op << value << connective;
    }
    grid->setColumnStretch(3, 1);

    GroupBox1 = new QGroupBox(QStringLiteral(" Szűrési feltétel "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumHeight(4 * Memo1->fontMetrics().lineSpacing() + 12);
    Memo1->setTabChangesFocus(true);
    RadioButton1 = new QRadioButton(QStringLiteral("Bekapcsolva"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Kikapcsolva"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Betűtípus"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    setHint(CheckBox1, QStringLiteral("Betűtípus|Bejelölve a kis- és nagybetűk különbözőnek számítanak !"));
    auto* switches = new QVBoxLayout;
    switches->addWidget(RadioButton1);
    switches->addWidget(RadioButton2);
    switches->addSpacing(8);
    switches->addWidget(CheckBox1);
    switches->addStretch(1);
    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(Memo1, 1);
    group->addLayout(switches);

    auto* header = new QHBoxLayout;
    auto* state = new QVBoxLayout;
    state->addWidget(Label1);
    state->addWidget(Label2);
    header->addLayout(state);
    header->addStretch(1);
    header->addWidget(BitBtn2);
    header->addWidget(BitBtn3);
    header->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addWidget(GroupBox1, 1);

    // Focus order: the five-row windows start in the rows, the others on "Befejezés".
    QList<QWidget*> order;
    if (rows < 5) order << BitBtn1 << BitBtn2 << BitBtn3;
    order << rowControls_ << Memo1 << RadioButton1 << RadioButton2 << CheckBox1;
    if (rows >= 5) order << BitBtn2 << BitBtn3 << BitBtn1;
    // Each call puts the second widget after the first, so the pairs must run front to back.
    // EnterMovesFocus follows the same chain.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    for (QWidget* c : rowControls_) {
        // Two filters share the control, and Qt asks the one installed later first. The key filter
        // therefore sees events before this window does, and it lets focus events through because
        // it handles only key presses.
        c->installEventFilter(this);
        onKeyPress(c, [c](QKeyEvent* e) { return EnterMovesFocus(c, e); });
    }
    onKeyPress(CheckBox1, [this](QKeyEvent* e) { return EnterMovesFocus(CheckBox1, e); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    fixSize();
}

lx::Table& FilterBuilderWindow::table() const { return *source_->dataSet(); }

QVector<FilterRowText> FilterBuilderWindow::rowTexts() const {
    QVector<FilterRowText> rows;
    for (int k = 0; k < rowCount(); ++k)
        rows.push_back({fieldCombos_[k]->currentText(), operatorCombos_[k]->currentText(), valueEdits_[k]->text(),
                        connectiveCombos_[k]->currentText()});
    return rows;
}

// Losing the focus rebuilds the text in both modes, gaining it only with EnterAndLeave.
// Deactivating the window also sends FocusOut to the focused control and so rebuilds too. The
// result comes from the base filter, so a rebuild does not swallow the event.
bool FilterBuilderWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if ((in && params_.rebuild == FilterRebuild::EnterAndLeave) || out) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && rowControls_.contains(w))
            safely(w, [this] { BuildFilterExpression(); });
    }
    return CatalogDialog::eventFilter(watched, event);
}

// Replaces everything in Memo1, including what the user typed there, and clears its undo history.
// Hand edits therefore last only until a row control triggers the next rebuild.
void FilterBuilderWindow::BuildFilterExpression() {
    Memo1->setPlainText(buildConditionLines(rowTexts(), params_.fields).join(QLatin1Char('\n')));
}

void FilterBuilderWindow::FormShow() {
    Label2->setText(table().filtered() ? QStringLiteral("Bekapcsolva") : QStringLiteral("Kikapcsolva"));
}

// mayApply is asked before the table is touched. The filter is off while the expression and the
// case option change, and goes on last if RadioButton1 asks for it; otherwise the table holds the
// new expression without using it.
void FilterBuilderWindow::BitBtn2Click() {
    if (params_.mayApply && !params_.mayApply()) return;
    lx::Table& t = table();
    t.setFiltered(false);
    try {
        t.setFilter(joinConditionText(Memo1->toPlainText()));
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Szűrő beállítása:"),
                                 QStringLiteral("Hibás a szűrési feltétel !!!"), lx::MsgButtons::Ok);
    }
    // The check box means that case matters, the table's option that it does not, hence the
    // negation.
    t.setFilterCaseInsensitive(!CheckBox1->isChecked());
    if (RadioButton1->isChecked()) {
        t.setFiltered(true);
        Label2->setText(QStringLiteral("Bekapcsolva"));
    } else {
        t.setFiltered(false);
        Label2->setText(QStringLiteral("Kikapcsolva"));
    }
    // Comes after the switch is set, because the count goes through the filter.
    refreshCounts();
    if (params_.afterApply) params_.afterApply();
}

void FilterBuilderWindow::refreshCounts() {
    QString count;  // counted once, when a window shows it
    for (const QString& name : params_.countWindows) {
        QWidget* w = WindowRegistry::instance().existing(name);
        if (!w || !w->isVisible()) continue;
        QString labelName = params_.countLabel;
        for (const auto& [window, label] : params_.ownCountLabels)
            if (window == name) labelName = label;
        if (auto* label = w->findChild<QLabel*>(labelName)) {
            // A null string means not counted yet; a count of 0 gives "0", which is not null, so
            // the table is not counted again for the next window.
            if (count.isNull()) count = QString::number(table().recordCount());
            label->setText(count);
        }
    }
}

// Resets the controls only; the table keeps its filter until BitBtn2Click applies the now empty
// condition with the switch off.
void FilterBuilderWindow::BitBtn3Click() {
    for (int k = 0; k < rowCount(); ++k) {
        for (QComboBox* c : {fieldCombos_[k], operatorCombos_[k], connectiveCombos_[k]}) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        valueEdits_[k]->clear();
    }
    Memo1->clear();
    RadioButton2->setChecked(true);
    CheckBox1->setChecked(false);
}

void FilterBuilderWindow::BitBtn1Click() { close(); }

}  // namespace lx::forms
