/*
 * Records a chosen list of photo files into the album and shows how far the work has got.
 * ChooseGroupFiles fills SelectedFiles and enables the start button, RunGroupRecording hands the
 * list to run_, and from then on run_ drives the window through its signals until runEnded. The
 * window and run_ share recorder_ and with it the staging tables, so these are emptied on showing,
 * reset and closing, but not while a run is going. SelectedFiles has to stay unchanged during a
 * run because the percentage is taken from its size.
 */
#include "recording/form54.h"

#include "common/sourcetext.h"
#include "common/ui/modal.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "photos/picture/loadphotofile.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

using lx::S;
using lx::forms::handle;

namespace {
QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(60);
    return l;
}
}  // namespace

// run_ is constructed on recorder_, so recorder_ has to stay declared before it in the class:
// members are built in declaration order, whatever the order written here.
TForm54::TForm54(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm54, S("Fotók csoportos felvétele az albumba:")),
      recorder_(data),
      run_(recorder_) {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("document-open"),
                                             S("Fotó fájlok kiválasztása|Fotó fájlok kiválasztása és elemzése !"));
    top->addWidget(SpeedButton1);
    auto* countBox = new QVBoxLayout;
    countBox->addWidget(new QLabel(S("Az albumban tárolt fotók száma"), this));
    Label2 = valueLabel(this, "Label2");
    countBox->addWidget(Label2);
    top->addLayout(countBox);
    top->addStretch(1);
    BitBtn2 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Indul"), S("Indul|Fotók felvétele az albumba !"));
    BitBtn3 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn3"), S("Alaphelyzet"), S("Alaphelyzet|Adatok elvetése !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), S("Befejezés|Befejezés !"));
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn3);
    top->addWidget(BitBtn1);
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet8"));
    PageControl1->addTab(page, S("Csoportos felvétel"));
    root->addWidget(PageControl1, 1);
    auto* pl = new QGridLayout(page);

    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(S("Felvenni kívánt (kiválasztott) fotók száma:"), page));
    Label62 = valueLabel(page, "Label62");
    chosen->addWidget(Label62);
    chosen->addStretch(1);
    pl->addLayout(chosen, 0, 0, 1, 2);

    auto* progress = new QGroupBox(S(" Eljárás "), page);
    auto* gl = new QGridLayout(progress);
    gl->addWidget(new QLabel(S("Feldolgozva:"), progress), 0, 0);
    Label22 = valueLabel(progress, "Label22");
    gl->addWidget(Label22, 0, 1);
    gl->addWidget(new QLabel(S("Elkészült:"), progress), 1, 0);
    Label61 = valueLabel(progress, "Label61");
    gl->addWidget(Label61, 1, 1);
    ProgressBar2 = new QProgressBar(progress);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setTextVisible(false);
    gl->addWidget(ProgressBar2, 2, 0, 1, 2);
    pl->addWidget(progress, 1, 0);

    auto* results = new QGroupBox(S(" Eljárás eredmények "), page);
    auto* rl = new QGridLayout(results);
    const char* captions[] = {"Tárolva:",
                              "Fellépett hiba:",
                              "BMP képek száma:",
                              "JPEG képek száma:",
                              "TIFF képek száma:",
                              "RAW képek száma:",
                              "EXIF adatokat tartalmazott:",
                              "IPTC adatokat tartalmazott:"};
    // Addresses of the members are kept because the labels do not exist yet; the loop below
    // creates them. Captions, labels and names are matched by index, and showCounters lists its
    // values in the same order, so a new counter has to go into the same place in all of them.
    QLabel** labels[] = {&Label71, &Label81, &Label89, &Label90, &Label91, &Label92, &Label95, &Label96};
    const char* names[] = {"Label71", "Label81", "Label89", "Label90", "Label91", "Label92", "Label95", "Label96"};
    for (int i = 0; i < 8; ++i) {
        // Four rows, filled column by column: i = 5 puts the caption in row 1, column 2 and its
        // value in column 3.
        rl->addWidget(new QLabel(S(captions[i]), results), i % 4, (i / 4) * 2);
        *labels[i] = valueLabel(results, names[i]);
        rl->addWidget(*labels[i], i % 4, (i / 4) * 2 + 1);
    }
    pl->addWidget(results, 1, 1);

    pl->addWidget(new QLabel(S("Fájlok, melyek (adatai sem) tárolhatók:"), page), 2, 0, 1, 2);
    Memo7 = new QPlainTextEdit(page);
    Memo7->setObjectName(QStringLiteral("Memo7"));
    Memo7->setReadOnly(true);
    Memo7->setLineWrapMode(QPlainTextEdit::NoWrap);
    pl->addWidget(Memo7, 3, 0, 1, 2);
    pl->setRowStretch(3, 1);

    OpenDialog1 = lx::picture::createPhotoOpenDialog(this, data.dataDir());
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setWindowTitle(S("Fotók beolvasása:"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);

    handle(SpeedButton1, &QToolButton::clicked, [this] { ChooseGroupFiles(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { RunGroupRecording(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { ResetGroupWindow(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    connect(&run_, &lx::recording::GroupRecording::errorLine, Memo7, &QPlainTextEdit::appendPlainText);
    connect(&run_, &lx::recording::GroupRecording::fileDone, this,
            [this](int n) { lx::forms::safely(this, [&] { fileDone(n); }); });
    connect(&run_, &lx::recording::GroupRecording::finished, this,
            [this](const QString& e) { lx::forms::safely(this, [&] { runEnded(e); }); });
    setFixedSize(937, 488);
}

TForm54::~TForm54() = default;

// Resets only what is displayed. The callers drop SelectedFiles and empty the staging tables
// themselves; start stays disabled until that list is filled again.
void TForm54::clearFace() {
    PageControl1->setCurrentIndex(0);
    Label2->setText(QString::number(data_.tbl_Foto->active() ? data_.tbl_Foto->recordCount() : 0));
    for (QLabel* l : {Label62, Label22, Label71, Label81, Label89, Label90, Label91, Label92, Label95, Label96})
        l->setText(QStringLiteral("0"));
    Label61->setText(QStringLiteral("0%"));
    Memo7->clear();
    lx::forms::setProgressRange(ProgressBar2, 0);
    ProgressBar2->setValue(0);
    BitBtn2->setEnabled(false);
    SpeedButton1->setEnabled(true);
}

void TForm54::FormShow() {
    clearFace();
    SelectedFiles.clear();
    // Rows left behind by a run that broke off belong to no photo.
    recorder_.EmptyStagingTables();
}

void TForm54::FormClose() {
    lx::WaitCursor wait;
    recorder_.EmptyStagingTables();
}

// Closing would empty the staging tables under the recorder that run_ is using, so it is refused
// until the run has ended.
bool TForm54::FormCloseQuery() { return !run_.running(); }

// Does not ask whether a run is going; it relies on setRunning having disabled BitBtn3 for that
// time. Calling it from elsewhere needs the same care.
void TForm54::ResetGroupWindow() {
    lx::WaitCursor wait;
    clearFace();
    SelectedFiles.clear();
    recorder_.EmptyStagingTables();
}

// A cancelled dialog leaves the earlier state as it was. An accepted one replaces the list as a
// whole, and SpeedButton1 then stays off until a reset or a completed run, so a second choice
// cannot silently replace the first.
void TForm54::ChooseGroupFiles() {
    if (lx::ModalRunner::exec(OpenDialog1) != QDialog::Accepted) return;
    const QStringList files = OpenDialog1->selectedFiles();
    if (files.isEmpty()) return;
    SelectedFiles = files;
    BitBtn2->setEnabled(true);
    SpeedButton1->setEnabled(false);
    Label62->setText(QString::number(files.size()));
    for (QLabel* l : {Label22, Label71, Label81, Label89, Label90, Label91, Label92, Label95, Label96})
        l->setText(QStringLiteral("0"));
    Label61->setText(QStringLiteral("0%"));
    Memo7->clear();
    lx::forms::setProgressRange(ProgressBar2, files.size());
    ProgressBar2->setValue(0);
}

// Switching off enables all four buttons alike, so runEnded has to call this first and then set
// the ones that depend on the outcome. busy_ keeps the wait cursor alive across the event loop,
// which a local object could not do.
void TForm54::setRunning(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, BitBtn1, BitBtn2, BitBtn3}) w->setEnabled(!on);
    if (on)
        busy_.emplace();
    else
        busy_.reset();
}

void TForm54::RunGroupRecording() {
    if (SelectedFiles.isEmpty() || run_.running()) return;
    lx::forms::setProgressRange(ProgressBar2, SelectedFiles.size());
    ProgressBar2->setValue(0);
    // The buttons are locked before start: if run_ finished within that call, locking afterwards
    // would leave the window locked for good.
    setRunning(true);
    run_.start(SelectedFiles);
}

void TForm54::fileDone(int processed) {
    const int n = int(SelectedFiles.size());
    ProgressBar2->setValue(processed);
    Label22->setText(QString::number(processed));
    // The percentage is worked out in floating point and rounded: 2 of 3 files give 66.67 and show
    // 67%, while 1 of 8 gives 12.5, which the default rounding mode takes to the even 12%.
    // RunGroupRecording refuses an empty list, which keeps n above zero.
    Label61->setText(QString::number(std::lrint(processed * 100.0 / n)) + QStringLiteral("%"));
    showCounters();
    Label2->setText(QString::number(data_.tbl_Foto->recordCount()));
    repaint();
}

void TForm54::showCounters() {
    const lx::recording::GroupCounters& c = run_.counters();
    const int values[] = {c.StoredCount, c.FailedCount, c.BmpCount,  c.JpegCount,
                          c.TiffCount,   c.RawCount,    c.ExifCount, c.IptcCount};
    QLabel* labels[] = {Label71, Label81, Label89, Label90, Label91, Label92, Label95, Label96};
    for (int i = 0; i < 8; ++i) labels[i]->setText(QString::number(values[i]));
}

// An empty error means the run went through. After a failure SelectedFiles is kept and BitBtn2
// stays enabled by setRunning, so the same list can be started again; after success the list is
// emptied, BitBtn2 goes off, and the results remain on view until the next choice or reset.
void TForm54::runEnded(const QString& error) {
    setRunning(false);
    if (!error.isEmpty()) {
        // The run stopped at a failed write, which counts as the failed file's error: "Indul"
        // starts it over with the first file.
        showCounters();
        SpeedButton1->setEnabled(false);
        lx::reportControlError(BitBtn2, std::runtime_error(error.toStdString()));
        return;
    }
    BitBtn2->setEnabled(false);
    SpeedButton1->setEnabled(true);
    SelectedFiles.clear();
}
