/*
 * Builds the statistics dialogs in code and ties their buttons to the counting functions. The
 * constructors create the widgets, FormShow resets them for a new showing, and a button handler
 * runs the count under a wait cursor and writes the outcome into labels and grids.
 * DistributionWindow keeps its rows in a model of its own, whereas RangeWindow and DetailWindow
 * work through the shared table Stat_tmp. A range run is displayed by TForm172, which empties that
 * table on closing, as DetailWindow does for its own results.
 */
#include "stats/statwindows.h"

#include "reports/fillreports.h"

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/maskedit.h"
#include "platform/dataset/table.h"
#include "stats/datafileinfo.h"
#include "stats/summary.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace lx::stats {

using lx::forms::makeLabel;

namespace {

// Sets two palette roles because labels draw with WindowText while edit fields and item views draw
// with Text; one helper then serves all of them.
void setColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace

// ---- field distributions ---------------------------------------------------------------------------

DistributionWindow::DistributionWindow(lx::data::TDataModule2& data, QWidget* parent, const DistributionKind& kind)
    : CatalogDialog(data, parent, QString::fromLatin1(kind.name), QString::fromUtf8(kind.caption)), kind_(kind) {
    // One class serves all the distribution kinds: the caption, object name and list of choices
    // come from the kind, and the widgets are the same for each.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    SpeedButton1 = lx::forms::makeToolButton(panel, QStringLiteral("SpeedButton1"), QStringLiteral("system-run"),
                                             QStringLiteral("Elkészít|Statisztika elkészítése !"));
    SpeedButton1->setFixedSize(25, 25);
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The box accepts typed text, so SpeedButton1Click has to look the text up and cannot rely on
    // the index. NoInsert keeps Enter from adding typed text to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(160);
    setColor(ComboBox1, Qt::blue);
    for (const DistributionChoice& c : kind_.choices) ComboBox1->addItem(QString::fromUtf8(c.caption));
    lx::forms::onKeyPress(ComboBox1, [this](QKeyEvent* e) { return lx::forms::EnterMovesFocus(ComboBox1, e); });
    Label1 = makeLabel(panel, QStringLiteral("Label1"));
    Label2 = makeLabel(panel, QStringLiteral("Label2"), QStringLiteral("0"));
    setColor(Label1, QColor(0, 0, 128));
    setColor(Label2, Qt::blue);
    for (QLabel* l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(240);
    }
    BitBtn1 = lx::forms::makeButton(panel, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* counts = new QVBoxLayout;
    counts->setSpacing(0);
    counts->addWidget(Label1);
    counts->addWidget(Label2);
    auto* top = new QHBoxLayout(panel);
    top->addWidget(SpeedButton1);
    top->addWidget(ComboBox1);
    top->addLayout(counts, 1);
    top->addWidget(BitBtn1);

    // A model owned by the window holds the rows as plain texts, so this grid has no link to a
    // table and leaves Stat_tmp alone.
    model_ = new QStandardItemModel(0, 2, this);
    // The first heading stands until a count is made; SpeedButton1Click replaces it with the title
    // of the choice.
    model_->setHorizontalHeaderLabels({QStringLiteral("Gyártó"), QStringLiteral("Tárolva")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setColumnWidth(0, 323);
    DBGrid1->setColumnWidth(1, 89);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    QFont hf = DBGrid1->horizontalHeader()->font();
    hf.setBold(true);
    DBGrid1->horizontalHeader()->setFont(hf);
    setColor(DBGrid1, Qt::blue);
    DBGrid1->setMinimumSize(462, 260);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DBGrid1, 1);
    fixSize();

    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Puts the window back to its state before a count: the labels are hidden until there is a number
// to show, and the button that a count turned off works again. The rows were already dropped by
// FormClose.
void DistributionWindow::FormShow() {
    Label1->hide();
    Label2->hide();
    // In an editable box this also puts the first entry's text back over anything typed earlier.
    ComboBox1->setCurrentIndex(0);
    SpeedButton1->setEnabled(true);
}

// The window object can be shown again, so the rows are dropped here and the next showing starts
// with an empty grid.
void DistributionWindow::FormClose() { model_->removeRows(0, model_->rowCount()); }

void DistributionWindow::BitBtn1Click() { close(); }

// Looks up the choice, counts its field in the table's file and refills the grid. The lookup comes
// first, so an unknown text ends with a warning while the grid and labels keep what they showed
// and the button stays enabled.
void DistributionWindow::SpeedButton1Click() {
    const DistributionChoice* choice = findDistributionChoice(kind_, ComboBox1->currentText());
    if (!choice) {
        lx::MessageService::show(lx::MsgKind::Warning, lx::MessageService::captionFor(lx::MsgKind::Warning),
                                 QStringLiteral("Nincs ilyen lehetőség !!!"), lx::MsgButtons::Ok);
        return;
    }
    model_->removeRows(0, model_->rowCount());
    model_->setHorizontalHeaderLabels({QString::fromUtf8(choice->title), QStringLiteral("Tárolva")});
    // Lives to the end of the method, so the wait cursor covers both the reading of the file and
    // the filling of the grid.
    lx::WaitCursor wait;
    const QList<lx::dbase::GroupCount> rows =
        fieldDistribution(distributionSourceFile(data_, kind_), QString::fromLatin1(choice->field));
    // The row count is set once, before the items, so the model does not grow row by row. The
    // model takes ownership of the items it is given.
    model_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        model_->setItem(i, 0, new QStandardItem(rows[i].value));
        auto* count = new QStandardItem(QString::number(rows[i].count));
        count->setTextAlignment(Qt::AlignCenter);
        model_->setItem(i, 1, count);
    }
    DBGrid1->setColumnWidth(0, 323);
    DBGrid1->setColumnWidth(1, 89);
    Label1->setText(QString::fromUtf8(choice->countLabel));
    // This is the number of distinct values, not of records: 200 records with three different
    // makers show 3 here, and the grid splits the 200 among three rows.
    Label2->setText(QString::number(rows.size()));
    Label1->show();
    Label2->show();
    // Stays off until FormShow enables it again, so one showing of the window makes one
    // distribution.
    SpeedButton1->setEnabled(false);
}

// ---- album photo summary ------------------------------------------------------------------------------

TForm176::TForm176(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm176, QStringLiteral("Fotó adatok összesített információi:")) {
    // The top panel holds the photo count and the buttons, the group box shows the progress, and
    // the table below takes the name and value pairs returned by albumSummary.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    Label1 = makeLabel(panel, QStringLiteral("Label1"), QStringLiteral("Albumban tárolt fotók száma"));
    Label2 = makeLabel(panel, QStringLiteral("Label2"), QStringLiteral("0"));
    for (QLabel* l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    BitBtn2 = lx::forms::makeButton(panel, QStringLiteral("BitBtn2"), QStringLiteral("Adatgyűjtés"),
                                    QStringLiteral("Adatgyűjtés|Adatok összegyűjtése és elemzése !"));
    BitBtn1 = lx::forms::makeButton(panel, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* count = new QVBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2);
    auto* top = new QHBoxLayout(panel);
    top->addLayout(count, 1);
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn1);

    GroupBox1 = new QGroupBox(QStringLiteral(" Eljárás "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label3 = makeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Elkészült:"));
    Label4 = makeLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("0%"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest text is reserved from the start, so the bar beside the label does not
    // shift as the text grows from "0%" to "100%".
    Label4->setMinimumWidth(Label4->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8);
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar's own text is off because Label4 shows the percentage.
    ProgressBar1->setTextVisible(false);
    auto* progress = new QHBoxLayout(GroupBox1);
    progress->addWidget(Label3);
    progress->addWidget(Label4);
    progress->addWidget(ProgressBar1, 1);

    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Eredmények:"));
    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName(QStringLiteral("ValueListEditor1"));
    ValueListEditor1->setHorizontalHeaderLabels({QStringLiteral("Azonosító"), QStringLiteral("Érték")});
    ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setColumnWidth(0, 284);
    ValueListEditor1->setColumnWidth(1, 263);
    // Both columns, 284 and 263, plus 24 pixels to spare give a minimum width of 571.
    ValueListEditor1->setMinimumSize(284 + 263 + 24, 360);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(GroupBox1);
    layout->addWidget(Label5);
    layout->addWidget(ValueListEditor1, 1);
    fixSize();

    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Shows the number of photos at once but leaves the summary to the button. A closed photo table
// counts as 0 records. Results and progress of an earlier showing are wiped, and the button that
// BitBtn2Click turned off is enabled again.
void TForm176::FormShow() {
    const qint64 n = data_.tbl_Foto->active() ? data_.tbl_Foto->recordCount() : 0;
    Label2->setText(QString::number(n));
    Label4->setText(QStringLiteral("0%"));
    // The range is set before the value because the bar counts in records, not in percents; the
    // callback in BitBtn2Click passes records too.
    lx::forms::setProgressRange(ProgressBar1, n);
    ProgressBar1->setValue(0);
    ValueListEditor1->setRowCount(0);
    BitBtn2->setEnabled(true);
}

void TForm176::BitBtn1Click() { close(); }

// Runs the summary synchronously and follows it through a progress callback. The button is turned
// off first and stays off until the next FormShow, so a showing collects the data once.
void TForm176::BitBtn2Click() {
    lx::WaitCursor wait;
    BitBtn2->setEnabled(false);
    // Counts the repaints of this run; the callback raises it once per displayed percentage.
    repaints_ = 0;
    // No percentage equals -1, so the first report is painted even when it is 0.
    int shown = -1;
    const auto rows = albumSummary(data_, [&](qint64 done, qint64 total) {
        // Rounds to the nearest whole percent: 1 of 200 is 0.5 and shows 1, 199 of 200 is 99.5 and
        // shows 100. A total of 0 counts as finished, which also avoids dividing by zero.
        const int percent = total > 0 ? static_cast<int>(std::lround(double(done) * 100.0 / double(total))) : 100;
        if (percent == shown) return;  // repaint only when the shown value changes
        shown = percent;
        ++repaints_;
        Label4->setText(QString::number(percent) + QLatin1Char('%'));
        // QProgressBar takes an int, so a larger record number is held at INT_MAX before the cast.
        ProgressBar1->setValue(static_cast<int>(std::min<qint64>(done, INT_MAX)));
        // repaint() draws immediately. update() would wait for the event loop, which does not run
        // while this handler is working.
        Label4->repaint();
        ProgressBar1->repaint();
    });
    // Fills the bar whatever the last progress report was, for instance when its percentage had
    // not changed and the callback returned early.
    ProgressBar1->setValue(ProgressBar1->maximum());
    // The rows must exist before setItem is called, since QTableWidget does not store an item
    // outside its row count. The table then owns the items.
    ValueListEditor1->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        ValueListEditor1->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        ValueListEditor1->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

// ---- data-file information ------------------------------------------------------------------------------

TForm155::TForm155(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm155, QStringLiteral(" Információk az adatállományokról:")) {
    // The window has three tabs: one data file at a time, totals over the files, and photo file
    // sizes. FormShow fills the first two, while the third waits for its own button.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Makes a label for a value that is filled in later. The object name matters beyond layout:
    // printing finds the label by it through kPrintCopies.
    auto valueLabel = [](QWidget* parent, const QString& name) {
        QLabel* l = makeLabel(parent, name, QStringLiteral("0"));
        setColor(l, Qt::blue);
        l->setMinimumWidth(260);
        return l;
    };

    // tab "Adatállományok"
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("TabSheet1"));
    ComboBox1 = new QComboBox(tab1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Entries are added in list order, so index 0 is the first entry. FormShow relies on that when
    // it selects index 0 and fills the tab from first().
    for (const DataFileEntry& e : dataFileEntries()) ComboBox1->addItem(QString::fromUtf8(e.entry));
    lx::forms::setHint(ComboBox1, QStringLiteral("Adatállomány kiválasztása !"));
    BitBtn3 = lx::forms::makeButton(tab1, QStringLiteral("BitBtn3"), QStringLiteral("Választ"),
                                    QStringLiteral("Választ|Választott adatállomány információinak megjelenítése !"));
    Label1 = makeLabel(tab1, QStringLiteral("Label1"), QStringLiteral("Nincs választott adatállomány !"));
    // This copy of the label's font, made bold, is used again for the group headings on the second
    // tab.
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto* choose = new QHBoxLayout;
    choose->addWidget(ComboBox1, 1);
    choose->addWidget(BitBtn3);
    auto* form1 = new QFormLayout;
    // Adds a caption and value pair to a form and returns the value label, so it can be stored in
    // its member. The caption is fixed text and gets no object name.
    auto row = [&](QFormLayout* f, QWidget* parent, const QString& caption, const QString& name) {
        QLabel* v = valueLabel(parent, name);
        f->addRow(new QLabel(caption, parent), v);
        return v;
    };
    Label6 = row(form1, tab1, QStringLiteral("Adatállomány:"), QStringLiteral("Label6"));
    Label7 = row(form1, tab1, QStringLiteral("File méret [bájt]:"), QStringLiteral("Label7"));
    Label8 = row(form1, tab1, QStringLiteral("Utolsó módosítás dátuma:"), QStringLiteral("Label8"));
    Label12 = row(form1, tab1, QStringLiteral("Index állomány:"), QStringLiteral("Label12"));
    Label13 = row(form1, tab1, QStringLiteral("File méret [bájt]:"), QStringLiteral("Label13"));
    Label17 = row(form1, tab1, QStringLiteral("MEMO állomány:"), QStringLiteral("Label17"));
    Label18 = row(form1, tab1, QStringLiteral("File méret [bájt]:"), QStringLiteral("Label18"));
    Label23 = row(form1, tab1, QStringLiteral("Tárolt rekordok száma:"), QStringLiteral("Label23"));
    Label24 = row(form1, tab1, QStringLiteral("Törölt rekordok száma:"), QStringLiteral("Label24"));
    Label25 = row(form1, tab1, QStringLiteral("Elérhető rekordok száma:"), QStringLiteral("Label25"));
    auto* l1 = new QVBoxLayout(tab1);
    l1->addLayout(choose);
    l1->addWidget(Label1);
    l1->addLayout(form1);
    l1->addStretch(1);
    PageControl1->addTab(tab1, QStringLiteral("Adatállományok"));

    // tab "Összesítő"
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("TabSheet2"));
    auto* l2 = new QVBoxLayout(tab2);
    // Starts a group on the totals tab: a bold, wrapping heading with an indented form below. Both
    // are returned, because the heading text comes later from fillTotals and the rows are added by
    // the caller.
    auto group = [&](const QString& name) {
        QLabel* h = makeLabel(tab2, name);
        h->setFont(bold);
        h->setWordWrap(true);
        l2->addWidget(h);
        auto* f = new QFormLayout;
        f->setContentsMargins(16, 0, 0, 0);
        l2->addLayout(f);
        return std::make_pair(h, f);
    };
    // Unlike row, both sides are named labels stored through the pointers passed in, because
    // fillTotals writes the file pattern on the left as well as the size on the right, and both
    // are printed.
    auto pair = [&](QFormLayout* f, const QString& patternName, const QString& valueName, QLabel** pattern,
                    QLabel** value) {
        *pattern = makeLabel(tab2, patternName);
        *value = valueLabel(tab2, valueName);
        f->addRow(*pattern, *value);
    };
    auto [h26, f26] = group(QStringLiteral("Label26"));
    Label26 = h26;
    pair(f26, QStringLiteral("Label29"), QStringLiteral("Label30"), &Label29, &Label30);
    auto [h31, f31] = group(QStringLiteral("Label31"));
    Label31 = h31;
    pair(f31, QStringLiteral("Label34"), QStringLiteral("Label35"), &Label34, &Label35);
    auto [h36, f36] = group(QStringLiteral("Label36"));
    Label36 = h36;
    pair(f36, QStringLiteral("Label39"), QStringLiteral("Label40"), &Label39, &Label40);
    auto [h41, f41] = group(QStringLiteral("Label41"));
    Label41 = h41;
    // The record group has fixed captions, so these three value labels are created directly and
    // not through pair.
    Label45 = valueLabel(tab2, QStringLiteral("Label45"));
    Label46 = valueLabel(tab2, QStringLiteral("Label46"));
    Label47 = valueLabel(tab2, QStringLiteral("Label47"));
    f41->addRow(new QLabel(QStringLiteral("Tárolt rekordok száma:"), tab2), Label45);
    f41->addRow(new QLabel(QStringLiteral("Törölt rekordok száma:"), tab2), Label46);
    f41->addRow(new QLabel(QStringLiteral("Elérhető rekordok száma:"), tab2), Label47);
    l2->addStretch(1);
    PageControl1->addTab(tab2, QStringLiteral("Összesítő"));

    // tab "Fotó fájlok"
    auto* tab3 = new QWidget;
    tab3->setObjectName(QStringLiteral("TabSheet3"));
    BitBtn4 = lx::forms::makeButton(tab3, QStringLiteral("BitBtn4"), QStringLiteral("Adatgyűjtés"),
                                    QStringLiteral("Adatgyűjtés|Fotó fájlok adatainak összegyűjtése !"));
    auto* form3 = new QFormLayout;
    Label51 = row(form3, tab3, QStringLiteral("Albumokban tárolt fotók száma:"), QStringLiteral("Label51"));
    Label52 = row(form3, tab3, QStringLiteral("Eredeti fotók mérete összesen:"), QStringLiteral("Label52"));
    Label53 = row(form3, tab3, QStringLiteral("Kis nézőképek mérete összesen:"), QStringLiteral("Label53"));
    Label56 = row(form3, tab3, QStringLiteral("Nagy nézőképek mérete összesen:"), QStringLiteral("Label56"));
    Label57 = row(form3, tab3, QStringLiteral("Nézőképek mérete összesen:"), QStringLiteral("Label57"));
    Label61 = row(form3, tab3, QStringLiteral("Fix lemezen (HDD) tárolt fotók száma:"), QStringLiteral("Label61"));
    Label62 = row(form3, tab3, QStringLiteral("Eltávolítható  lemezen (FD, CD, DVD) tárolt képek száma:"),
                  QStringLiteral("Label62"));
    Label63 = row(form3, tab3, QStringLiteral("Hálózati meghajtón tárolt képek száma:"), QStringLiteral("Label63"));
    auto* l3 = new QVBoxLayout(tab3);
    auto* b4 = new QHBoxLayout;
    b4->addWidget(BitBtn4);
    b4->addStretch(1);
    l3->addLayout(b4);
    l3->addLayout(form3);
    l3->addStretch(1);
    PageControl1->addTab(tab3, QStringLiteral("Fotó fájlok"));

    // Here BitBtn1 prints and BitBtn2 closes, whereas in the other dialogs of this file BitBtn1 is
    // the closing button. Keep this in mind when copying handlers between them.
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Nyomtatás"),
                                    QStringLiteral("Nyomtatás|Információk nyomtatása !"));
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    PageControl1->setMinimumWidth(640);
    fixSize();

    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
}

// Resets the photo totals to 0, since they are gathered on request, then finds the program
// directory and fills the first two tabs from it.
void TForm155::FormShow() {
    PageControl1->setCurrentIndex(0);
    for (QLabel* l : {Label51, Label52, Label53, Label56, Label57, Label61, Label62, Label63})
        l->setText(QStringLiteral("0"));
    ComboBox1->setCurrentIndex(0);
    // A provisional heading: fillTable replaces it with the title of the file, so it remains only
    // when the directory cannot be determined.
    Label1->setText(QStringLiteral("Album adatok"));
    // Kept in a member because BitBtn3Click needs it later. When it is empty the two tabs are not
    // filled, and BitBtn3Click does nothing either.
    dir_ = lx::data::programDirectory(data_);
    if (dir_.isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Hiba történt:"),
                                 QStringLiteral("Program könyvtár nem olvasható be !!!"), lx::MsgButtons::Ok);
        return;
    }
    // Matches the entry selected in the box above, so the box and the labels agree when the window
    // opens.
    fillTable(dataFileEntries().first());
    fillTotals();
}

// Copies the texts prepared by tableFileInfo into the labels of the first tab. It is called with
// the first entry when the window opens and with the chosen one from BitBtn3Click; dir_ must be
// set by then.
void TForm155::fillTable(const DataFileEntry& entry) {
    const TableFileInfo info = tableFileInfo(data_, dir_, entry);
    Label1->setText(info.title);
    Label6->setText(info.dataFile);
    Label7->setText(info.dataSize);
    Label8->setText(info.modified);
    Label12->setText(info.indexFile);
    Label13->setText(info.indexSize);
    Label17->setText(info.memoFile);
    Label18->setText(info.memoSize);
    Label23->setText(info.stored);
    Label24->setText(info.deleted);
    Label25->setText(info.available);
    // The messages come after all labels are set, so the values belonging to the new file are in
    // place before the first message box opens.
    for (const QString& e : info.errors) lx::msg::error(e);
}

// Fills the second tab from one call of fileTotals. The headings arrive as finished texts, while
// the sizes and record counts are numbers converted here.
void TForm155::fillTotals() {
    const FileTotals t = fileTotals(data_, dir_);
    Label26->setText(t.dataHeading);
    Label31->setText(t.indexHeading);
    Label36->setText(t.memoHeading);
    Label41->setText(t.recordHeading);
    Label29->setText(QStringLiteral("*.dbf"));
    Label30->setText(QString::number(t.dataSize));
    Label34->setText(QStringLiteral("*.mdx"));
    Label35->setText(QString::number(t.indexSize));
    Label39->setText(QStringLiteral("*.dbt"));
    Label40->setText(QString::number(t.memoSize));
    Label45->setText(QString::number(t.stored));
    // Deleted records are derived and not counted separately: 120 stored and 113 available give 7.
    Label46->setText(QString::number(t.stored - t.available));
    Label47->setText(QString::number(t.available));
    for (const QString& e : t.errors) lx::msg::error(e);
}

// Choosing an entry in the box changes nothing by itself; this button loads it. A text without an
// entry leaves the labels as they are.
void TForm155::BitBtn3Click() {
    if (dir_.isEmpty()) return;
    if (const DataFileEntry* e = findDataFileEntry(ComboBox1->currentText())) fillTable(*e);
}

// Gathers the totals of the photo files on request. Without an album it warns and returns before
// anything is counted, so the labels keep their earlier values.
void TForm155::BitBtn4Click() {
    if (data_.tbl_Album->isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Warning, lx::MessageService::captionFor(lx::MsgKind::Warning),
                                 QStringLiteral("Nincs létrehozott album !!!"), lx::MsgButtons::Ok);
        return;
    }
    lx::WaitCursor wait;
    const PhotoFileTotals t = photoFileTotals(data_);
    Label51->setText(QString::number(t.photos));
    Label52->setText(QString::number(t.sourceSize));
    Label53->setText(QString::number(t.thumbnailSize));
    Label56->setText(QString::number(t.previewSize));
    // The combined size is not delivered by photoFileTotals but added up here from the small and
    // the large preview images.
    Label57->setText(QString::number(t.thumbnailSize + t.previewSize));
    Label61->setText(QString::number(t.fixed));
    Label62->setText(QString::number(t.removable));
    Label63->setText(QString::number(t.remote));
}

namespace {
// "Nyomtatás": the window's value labels and the report labels that print their texts.
struct PrintCopy {
    // Object name of the label in this window, as given in the constructor.
    const char* window;
    // A list, because one text can go to several places: Label1 is printed in both QRLabel2 and
    // QRLabel5.
    QList<const char*> report;
};
// The names are matched as strings at run time, so the compiler does not notice a renamed label. A
// new value label in the window needs an entry here to appear in print.
const PrintCopy kPrintCopies[] = {
    {"Label1", {"QRLabel2", "QRLabel5"}},
    {"Label6", {"QRLabel20"}},
    {"Label7", {"QRLabel21"}},
    {"Label8", {"QRLabel22"}},
    {"Label12", {"QRLabel23"}},
    {"Label13", {"QRLabel24"}},
    {"Label17", {"QRLabel25"}},
    {"Label18", {"QRLabel26"}},
    {"Label23", {"QRLabel27"}},
    {"Label24", {"QRLabel28"}},
    {"Label25", {"QRLabel29"}},
    {"Label26", {"QRLabel32"}},
    {"Label29", {"QRLabel45"}},
    {"Label30", {"QRLabel46"}},
    {"Label31", {"QRLabel35"}},
    {"Label34", {"QRLabel47"}},
    {"Label35", {"QRLabel48"}},
    {"Label36", {"QRLabel38"}},
    {"Label39", {"QRLabel49"}},
    {"Label40", {"QRLabel50"}},
    {"Label41", {"QRLabel41"}},
    {"Label45", {"QRLabel51"}},
    {"Label46", {"QRLabel52"}},
    {"Label47", {"QRLabel53"}},
    {"Label51", {"QRLabel65"}},
    {"Label52", {"QRLabel66"}},
    {"Label53", {"QRLabel67"}},
    {"Label56", {"QRLabel68"}},
    {"Label57", {"QRLabel69"}},
    {"Label61", {"QRLabel70"}},
    {"Label62", {"QRLabel71"}},
    {"Label63", {"QRLabel72"}},
};
}  // namespace

// Prints what the window shows at this moment by copying label texts into the report; nothing is
// read from the files again. Photo totals that were not gathered in this showing are therefore
// printed as 0.
void TForm155::BitBtn1Click() {
    // Reuses the global report when there is one and creates it otherwise, so its labels may still
    // hold the texts of an earlier print.
    TQuickReport246* report = QuickReport246 ? QuickReport246 : new TQuickReport246(this);
    for (const PrintCopy& c : kPrintCopies) {
        // findChild searches the whole widget tree, so labels on tabs that are not in front are
        // found too.
        const auto* from = findChild<QLabel*>(QString::fromLatin1(c.window));
        // A name unknown to the report is skipped. When the window label is missing, the report
        // label is set to an empty text, so no text from an earlier print stays in it.
        for (const char* to : c.report)
            if (lx::report::Label* l = report->label(QString::fromLatin1(to)))
                l->setCaption(from ? from->text() : QString());
    }
    report->preview(this);
}

void TForm155::BitBtn2Click() { close(); }

// ---- range categories ----------------------------------------------------------------------------------

RangeWindow::RangeWindow(lx::data::TDataModule2& data, QWidget* parent, const RangeKind& kind)
    : CatalogDialog(data, parent, QString::fromLatin1(kind.name), QString::fromUtf8(kind.caption)), kind_(kind) {
    // The grid has four columns: row number, lower bound, dash, upper bound. The mask of the entry
    // fields comes from the kind, so one class serves dates and numbers.
    auto* grid = new QGridLayout;
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(new QLabel(QString::number(r + 1) + QLatin1Char('.'), this), r, 0);
        // Lower bound first, then upper, row by row: the entry for row r and this side has list
        // index 2 * r + side. The upper bound of the third row is index 5 and is named MaskEdit6.
        // checkRanges reads the texts in this same order, so the loops must not be swapped.
        for (int side = 0; side < 2; ++side) {
            auto* e = new lx::MaskEdit(QString::fromLatin1(kind_.mask), this);
            e->setObjectName(QStringLiteral("MaskEdit") + QString::number(2 * r + side + 1));
            // The width is measured from a full date in every kind, so the number windows get
            // fields of the same size.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 24);
            lx::forms::onKeyPress(e, [e](QKeyEvent* k) { return lx::forms::EnterMovesFocus(e, k); });
            MaskEdits << e;
            grid->addWidget(e, r, side == 0 ? 1 : 3);
        }
        grid->addWidget(new QLabel(QStringLiteral("-"), this), r, 2);
    }
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Elkészít"),
                                    QStringLiteral("Elkészít|Megadott kategóriák szerinti statisztika elkészítése !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    fixSize();

    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Each showing starts with ten empty bounds; nothing is carried over from the previous one.
void RangeWindow::FormShow() {
    for (lx::MaskEdit* e : MaskEdits) e->clear();
}

void RangeWindow::BitBtn1Click() { close(); }

// Checks the bounds, counts into Stat_tmp and then opens the shared result window. Each step
// returns early on failure, so the result window opens only after a complete run.
void RangeWindow::BitBtn2Click() {
    QStringList entries;
    for (lx::MaskEdit* e : MaskEdits) entries << e->text();
    QList<RangeRow> rows;
    // Problems with the given bounds come back as a text, but a number that cannot be converted
    // leaves this method as an exception. In both cases Stat_tmp has not been touched yet.
    const QString problem = checkRanges(kind_, entries, &rows);
    if (!problem.isEmpty()) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Hiba:"), problem, lx::MsgButtons::Ok);
        return;
    }
    {
        // The block around this ends the wait cursor before the result window is opened below, so
        // the user does not work in it under a busy cursor.
        lx::WaitCursor wait;
        // No message is needed here, because ClearStatTmp has already shown the reason.
        if (!runRanges(data_, kind_, rows)) return;
    }
    auto& registry = lx::forms::WindowRegistry::instance();
    // The registry returns a plain QWidget, so the method is called by name through Qt's
    // meta-object system. Its name and its three QString parameters must match TForm172, or the
    // call fails at run time and not at compile time. Both objects live in the same thread, so the
    // texts are set before exec begins.
    if (QWidget* result = registry.window(lx::names::TForm172))
        QMetaObject::invokeMethod(result, "setResultTexts", Q_ARG(QString, QString::fromUtf8(kind_.resultCaption)),
                                  Q_ARG(QString, QString::fromUtf8(kind_.resultLabel)),
                                  Q_ARG(QString, QString::fromUtf8(kind_.resultTitle)));
    registry.exec(lx::names::TForm172);
}

TForm172::TForm172(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm172, QStringLiteral("Fotók fájl adatok szerinti megoszlása:")) {
    // The one result window for all range kinds. The texts given here are general ones that
    // setResultTexts replaces before a result is shown.
    Label1 = makeLabel(this, QStringLiteral("Label1"));
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("0"));
    setColor(Label1, QColor(0, 0, 128));
    setColor(Label2, Qt::blue);
    for (QLabel* l : {Label1, Label2}) l->setAlignment(Qt::AlignCenter);
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is bound to Stat_tmp itself, so the rows appended by runRanges appear without being
    // copied.
    DBGrid1->setDataSource(data.dsr_Stat_tmp);
    DBGrid1->setColumns({lx::GridColumn(QStringLiteral("SZOV"), QStringLiteral("Kategória"), 323),
                         lx::GridColumn(QStringLiteral("TAR"), QStringLiteral("Tárolva"), 89, Qt::AlignCenter)});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMinimumSize(462, 220);
    auto* top = new QHBoxLayout;
    auto* counts = new QVBoxLayout;
    counts->addWidget(Label1);
    counts->addWidget(Label2);
    top->addLayout(counts, 1);
    top->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    fixSize();
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Must be called before the window is shown for a new result, since the window is shared by the
// range kinds and would otherwise keep the texts of the previous one.
void TForm172::setResultTexts(const QString& caption, const QString& headline, const QString& title) {
    setWindowTitle(caption);
    Label1->setText(headline);
    // setColumns takes the full column list, so the unchanged count column has to be given again
    // along with the new title.
    DBGrid1->setColumns({lx::GridColumn(QStringLiteral("SZOV"), title, 323),
                         lx::GridColumn(QStringLiteral("TAR"), QStringLiteral("Tárolva"), 89, Qt::AlignCenter)});
}

// The number shown is the count of rows, thus of ranges and not of photos: the ranges 0 - 100 and
// 101 - 500 show 2, however many photos they hold. A closed table shows 0.
void TForm172::FormShow() {
    lx::Table& t = *data_.tbl_Stat_tmp;
    Label2->setText(QString::number(t.active() ? t.recordCount() : 0));
    if (t.active()) t.first();
}

void TForm172::FormClose() {
    lx::WaitCursor wait;
    // Empties the shared table so that the next user of Stat_tmp does not find these rows. The
    // return value can be ignored, because a failure has already been reported by the call.
    ClearStatTmp(data_);
}

void TForm172::BitBtn1Click() { close(); }

// ---- detail-data distributions ---------------------------------------------------------------------------

DetailWindow::DetailWindow(lx::data::TDataModule2& data, QWidget* parent, const DetailKind& kind)
    : CatalogDialog(data, parent, QString::fromLatin1(kind.name), QString::fromUtf8(kind.caption)), kind_(kind) {
    // Similar in layout to DistributionWindow, but with a progress bar in place of the choice list
    // and a grid bound to Stat_tmp: the kind alone determines what is counted.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    SpeedButton1 = lx::forms::makeToolButton(panel, QStringLiteral("SpeedButton1"), QStringLiteral("system-run"),
                                             QStringLiteral("Elkészít|Statisztika elkészítése !"));
    SpeedButton1->setFixedSize(25, 25);
    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedWidth(177);
    // The text is fixed by the kind and so is set here once; FormShow hides the label until a
    // count has been made.
    Label1 = makeLabel(panel, QStringLiteral("Label1"), QString::fromUtf8(kind_.countLabel));
    Label2 = makeLabel(panel, QStringLiteral("Label2"), QStringLiteral("0"));
    setColor(Label1, QColor(0, 0, 128));
    setColor(Label2, Qt::blue);
    for (QLabel* l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(150);
    }
    BitBtn1 = lx::forms::makeButton(panel, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* counts = new QVBoxLayout;
    counts->setSpacing(0);
    counts->addWidget(Label1);
    counts->addWidget(Label2);
    auto* top = new QHBoxLayout(panel);
    top->addWidget(SpeedButton1);
    top->addWidget(ProgressBar1);
    top->addLayout(counts, 1);
    top->addWidget(BitBtn1);

    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(data.dsr_Stat_tmp);
    // This grid takes its numbers from the field NA, while the range result window reads TAR of
    // the same table. The code that fills Stat_tmp must write the field its window displays.
    DBGrid1->setColumns({lx::GridColumn(QStringLiteral("SZOV"), QStringLiteral("Kategória"), 323),
                         lx::GridColumn(QStringLiteral("NA"), QStringLiteral("Tárolva"), 89, Qt::AlignCenter)});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMinimumSize(462, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DBGrid1, 1);
    fixSize();

    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

// Hides the count, enables the button and scales the bar to the photo table's record count, taken
// as 0 when that table is closed. The range is set before the value is reset.
void DetailWindow::FormShow() {
    Label1->hide();
    Label2->hide();
    SpeedButton1->setEnabled(true);
    const qint64 n = data_.tbl_Foto->active() ? data_.tbl_Foto->recordCount() : 0;
    lx::forms::setProgressRange(ProgressBar1, n);
    ProgressBar1->setValue(0);
}

// The results live in the shared table and not in the window, so they are removed on closing, just
// as TForm172 does.
void DetailWindow::FormClose() {
    lx::WaitCursor wait;
    ClearStatTmp(data_);
}

void DetailWindow::BitBtn1Click() { close(); }

// Runs the count for this kind and reports progress in records. The labels are shown and the
// button turned off only after success.
void DetailWindow::SpeedButton1Click() {
    lx::WaitCursor wait;
    // Read back from the bar, so the percentages below use the same scale that FormShow gave it.
    const qint64 max = ProgressBar1->maximum();
    int shownPercent = -1;
    // The percentage is cut down to a whole number, unlike the rounding in TForm176: 199 of 200
    // gives 99. It is held at 100 if more records are reported than the maximum, and a maximum of
    // 0 is taken as 1 to avoid dividing by zero.
    const bool ran = CountDetailValues(data_, kind_, [&](qint64 done) {
        // The bar is repainted only when what it shows changes (whole percents of the maximum).
        const int percent = static_cast<int>(std::min<qint64>(done * 100 / std::max<qint64>(max, 1), 100));
        if (percent == shownPercent) return;
        shownPercent = percent;
        ProgressBar1->setValue(static_cast<int>(std::min<qint64>(done, INT_MAX)));
        ProgressBar1->repaint();
    });
    // After a failed run the count labels stay hidden and the button stays enabled, so the user
    // can try again.
    if (!ran) return;
    // Moves the bar to its final position even if the last reports were skipped as unchanged.
    // Limiting to max, which came from an int, keeps the cast in range.
    ProgressBar1->setValue(static_cast<int>(std::min<qint64>(data_.tbl_Foto->recordCount(), max)));
    Label1->show();
    // Counts the rows of Stat_tmp, so it gives the number of categories listed in the grid and not
    // the number of photos examined.
    Label2->setText(QString::number(data_.tbl_Stat_tmp->recordCount()));
    Label2->show();
    // As in DistributionWindow, the next FormShow enables it again.
    SpeedButton1->setEnabled(false);
}

}  // namespace lx::stats
