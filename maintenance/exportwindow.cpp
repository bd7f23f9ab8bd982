/*
 * Builds an export dialog from one row of layout data and runs the export that row describes.
 * FormShow goes through BitBtn3Click, which puts the window back to its start and locks the start
 * button. SpeedButton1Click stores a file name and type and unlocks it, then BitBtn2Click hands
 * both to writeExport. Between these steps the choice lives in the labels themselves, the path in
 * Label6 and the type in Label8, so changing those texts changes what gets exported.
 */
#include "maintenance/exportwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "common/ui/filedialog.h"
#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "maintenance/exportwriters.h"
#include "platform/dataset/table.h"

namespace lx::maintenance {

using lx::forms::makeLabel;

namespace {

const QString kCsvFilter = QStringLiteral("CSV állomány (*.csv)");
const QString kTextFilter = QStringLiteral("TEXT állomány (*.txt)");

// The extension of a file name: from the last "." of its last path part, the "." included, blanks
// trimmed; empty when there is none.
QString extensionOf(const QString& name) {
    // Cutting at the last "/" first keeps a dot in a folder name out of the result: "/a.b/lista"
    // has no extension. Without a "/" lastIndexOf gives -1, and the whole name is taken.
    const QString last = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : last.mid(dot).trimmed();
}

}  // namespace

// A blank answer keeps the shown name. A name without an extension gets the filter's one: "lista"
// with filter 2 becomes "lista.txt", while "lista.csv" with filter 2 stays as it is and is typed
// CSV.
ExportFileChoice exportFileChoice(const QString& shown, const QString& chosen, int filter) {
    ExportFileChoice c;
    c.name = shown;
    if (!chosen.trimmed().isEmpty()) {
        if (!extensionOf(chosen).isEmpty())
            c.name = chosen;
        else
            c.name = chosen + (filter == 2 ? QStringLiteral(".txt") : QStringLiteral(".csv"));
    }
    // The type is read from the final name, so an extension added above counts too. Any other
    // extension, such as ".dat", stays in the name and leaves the type to the filter.
    const QString ext = extensionOf(c.name).toUpper();
    if (ext == QLatin1String(".CSV"))
        c.type = kCsvType;
    else if (ext == QLatin1String(".TXT"))
        c.type = kTextType;
    else
        c.type = filter == 2 ? kTextType : kCsvType;
    return c;
}

ExportWindow::ExportWindow(lx::data::TDataModule2& data, QWidget* parent, const ExportLayout& layout)
    : CatalogDialog(data, parent, layout.window, layout.caption), layout_(layout) {
    GroupBox1 = new QGroupBox(QStringLiteral(" Végrehajthatóság "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2 = makeLabel(GroupBox1, QStringLiteral("Label2"), kNotGiven, true);
    Label4 = makeLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("0"), true);
    {
        auto* g = new QGridLayout(GroupBox1);
        g->addWidget(makeLabel(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Szűrő állapot:")), 0, 0);
        g->addWidget(Label2, 0, 1);
        g->addWidget(makeLabel(GroupBox1, QStringLiteral("Label3"), QStringLiteral("Exportálható rekordok száma:")), 1,
                     0);
        g->addWidget(Label4, 1, 1);
        g->setColumnStretch(1, 1);
    }

    GroupBox2 = new QGroupBox(QStringLiteral(" Létrehozandó állomány "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    SpeedButton1 = lx::forms::makeToolButton(
        GroupBox2, QStringLiteral("SpeedButton1"), QStringLiteral("document-save-as"),
        QStringLiteral("Létrehozandó állomány nevének és típusának megadása|Létrehozandó állomány nevének és "
                       "típusának megadása !"));
    Label6 = makeLabel(GroupBox2, QStringLiteral("Label6"), kNotGiven, true);
    // The Ignored policy keeps the text's width out of the layout, so a long path cannot demand
    // more room than the fixed window has. The tooltip set in SpeedButton1Click shows the name in
    // full.
    Label6->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label8 = makeLabel(GroupBox2, QStringLiteral("Label8"), kNotGiven, true);
    {
        auto* g = new QGridLayout(GroupBox2);
        g->addWidget(SpeedButton1, 0, 0, 2, 1);
        g->addWidget(makeLabel(GroupBox2, QStringLiteral("Label5"), QStringLiteral("Név:")), 0, 1);
        g->addWidget(Label6, 0, 2);
        g->addWidget(makeLabel(GroupBox2, QStringLiteral("Label7"), QStringLiteral("Típus:")), 1, 1);
        g->addWidget(Label8, 1, 2);
        g->setColumnStretch(2, 1);
    }

    GroupBox3 = new QGroupBox(QStringLiteral(" Eljárás "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    Label10 = makeLabel(GroupBox3, QStringLiteral("Label10"), QStringLiteral("0"), true);
    Label12 = makeLabel(GroupBox3, QStringLiteral("Label12"), QStringLiteral("0 %"), true);
    Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for the widest text, so the row does not shift as the percentage gains digits.
    Label12->setMinimumWidth(Label12->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 4);
    ProgressBar1 = new QProgressBar(GroupBox3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    lx::forms::setProgressRange(ProgressBar1, 0);
    {
        auto* g = new QGridLayout(GroupBox3);
        g->addWidget(makeLabel(GroupBox3, QStringLiteral("Label9"), QStringLiteral("Exportált rekordok száma:")), 0, 0);
        g->addWidget(Label10, 0, 1);
        g->addWidget(makeLabel(GroupBox3, QStringLiteral("Label11"), QStringLiteral("Elkészült:")), 0, 2);
        g->addWidget(Label12, 0, 3);
        g->addWidget(ProgressBar1, 1, 0, 1, 4);
        g->setColumnStretch(1, 1);
    }

    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Indul"),
                                    QStringLiteral("Indul|Exportálási eljárás indítása !"));
    BitBtn3 = lx::forms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"),
                                    QStringLiteral("Alaphelyzet|Adatok és értékek alaphelyzetbe állítása !"));
    BitBtn1 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), lx::forms::kCloseHint);

    SaveDialog1 = lx::makeFileDialog(this, QString(), data.dataDir());
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // BitBtn2Click asks about overwriting when the export starts; without this option the user
    // would be asked twice.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog1->setNameFilters({kCsvFilter, kTextFilter});

    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(GroupBox2);
    v->addWidget(GroupBox3);
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    v->addLayout(buttons);

    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    // A fixed window of 480 x 330 pixels, larger only when its texts need it.
    setFixedSize(QSize(480, 330).expandedTo(sizeHint()));
}

// Looks the table up by its layout name on each call and throws when the data module has none, so
// callers get a valid reference.
lx::Table& ExportWindow::table() const {
    lx::Table* t = data_.table(layout_.table);
    if (!t) throw std::runtime_error(QStringLiteral("Ismeretlen tábla: %1 !!!").arg(layout_.table).toStdString());
    return *t;
}

// Both the reset button and FormShow end here. It reads the filter state and count anew and
// forgets the chosen file.
void ExportWindow::BitBtn3Click() {
    lx::Table& t = table();
    Label2->setText(t.filtered() ? QStringLiteral("Bekapcsolva.") : QStringLiteral("Kikapcsolva."));
    const qint64 count = t.recordCount();
    Label4->setText(QString::number(count));
    Label6->setText(kNotGiven);
    Label6->setToolTip({});
    Label8->setText(kNotGiven);
    Label10->setText(QStringLiteral("0"));
    Label12->setText(QStringLiteral("0 %"));
    lx::forms::setProgressRange(ProgressBar1, count);
    ProgressBar1->setValue(0);
    // Starting stays locked until a file is chosen. With no records the file button is locked as
    // well, so an empty table cannot reach the start through the window.
    BitBtn2->setEnabled(false);
    SpeedButton1->setEnabled(count != 0);
    BitBtn3->setEnabled(count != 0);
}

void ExportWindow::SpeedButton1Click() {
    SaveDialog1->selectFile(QString());
    QString chosen;
    if (lx::ModalRunner::exec(SaveDialog1) == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        chosen = SaveDialog1->selectedFiles().first();
    // The filter is read after a cancelled dialog too. The name then stays as shown, but the type
    // can still follow the filter if the name's extension does not decide it.
    const int filter = SaveDialog1->selectedNameFilter() == kTextFilter ? 2 : 1;
    const ExportFileChoice c = exportFileChoice(Label6->text(), chosen, filter);
    Label6->setText(c.name);
    Label6->setToolTip(c.name == kNotGiven ? QString() : c.name);
    Label8->setText(c.type);
    // Tests the name and not the type, because a first dialog that was cancelled already fills the
    // type label.
    if (Label6->text() != kNotGiven) BitBtn2->setEnabled(true);
}

void ExportWindow::showProgress(qint64 written, qint64 total) {
    Label10->setText(QString::number(written));
    Label12->setText(QString::number(percentOf(written, total)) + QStringLiteral(" %"));
    ProgressBar1->setValue(static_cast<int>(written));
    // Paints at once; an ordinary update would wait for the event loop, which the running export
    // holds up.
    GroupBox3->repaint();
}

void ExportWindow::BitBtn2Click() {
    // The type comes back from the label text, so kCsvType and kTextType must stay the very
    // strings exportFileChoice returns. Any other text, such as kNotGiven, ends the click without
    // an export.
    ExportType type;
    if (Label8->text() == kCsvType)
        type = ExportType::Csv;
    else if (Label8->text() == kTextType)
        type = ExportType::Text;
    else
        return;
    const QString path = Label6->text();
    if (QFileInfo::exists(path)
        && !lx::msg::ask(QStringLiteral("Felülírás"),
                         QStringLiteral("A megadott állománynév már létezik !  Felülírható?")))
        return;
    // Counted again here, since the table may have changed after the window last showed its count.
    const qint64 total = table().recordCount();
    lx::forms::setProgressRange(ProgressBar1, total);
    qint64 written = 0;
    // No percentage equals -1, so the first record is drawn even when it rounds to 0 %.
    int shownPercent = -1;
    ExportRunView view;
    view.step = [&](qint64 n) {
        written = n;
        const int pc = percentOf(n, total);
        if (pc == shownPercent) return;
        shownPercent = pc;
        showProgress(n, total);
    };
    try {
        writeExport(data_, layout_, type, path, view);
    } catch (...) {
        // Shows how many records were reached before the failure, then passes the exception on.
        showProgress(written, total);
        throw;
    }
    // Brings the count up to the end, since the last percentage change can come earlier: with 1000
    // records 100 % appears at record 995, and Label10 would stop there.
    showProgress(written, total);
}

void registerExportWindows(lx::forms::WindowRegistry& registry) {
    for (const ExportLayout& layout : exportLayouts()) {
        // The lambda refers to the element inside exportLayouts(), not to a loop copy, so that
        // list must outlive the registered factories. Each window then keeps its own copy of the
        // layout.
        registry.add(layout.window, [&layout](const lx::forms::WindowContext& c) -> QWidget* {
            return new ExportWindow(c.data, c.mainWindow, layout);
        });
    }
}

}  // namespace lx::maintenance
