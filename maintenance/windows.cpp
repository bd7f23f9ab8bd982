/*
 * Builds the maintenance dialogs for reindexing, purging or undeleting records, archive backup and
 * restore, and the backup log, and connects their buttons. The windows hold widgets and choices
 * but do none of the data work: BitBtn2Click packs the choices and a few callbacks into a struct,
 * passes it to a run function, and the callbacks write progress back into labels and bars. Purge
 * and undelete share one class, backup and restore another, with a constructor flag selecting
 * texts, widgets and run function. Widgets that exist in one mode alone are null in the other, so
 * shared code tests them first. BitBtn3Click returns a window to its starting state.
 */
#include "maintenance/windows.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/filedialog.h"
#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "maintenance/backup.h"
#include "maintenance/deletedrecords.h"
#include "maintenance/exportwindow.h"
#include "maintenance/reindex.h"
#include "platform/dataset/dbgrid.h"
#include "platform/dataset/table.h"

namespace lx::maintenance {

using lx::forms::makeLabel;

namespace {

// The parent owns the panel through Qt's object tree, so callers keep no pointer for deletion. The
// object name makes it reachable with findChild.
QFrame* makePanel(QWidget* parent, const QString& name) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// Shared by the BitBtn3 of the reindex, deleted records and archive windows, so the three stay
// worded alike.
const QString kReset = QStringLiteral("Adatok és értékek alaphelyzetbe állítása !");

}  // namespace

// Must run before a window is requested by name from this registry. A new window type needs its
// own line here, or a line in registerExportWindows, which covers the export windows.
void registerWindows(lx::forms::WindowRegistry& registry) {
    registry.add<TForm70>();
    registry.add<TForm71>();
    registry.add<TForm72>();
    registry.add<TForm242>();
    registry.add<TForm243>();
    registry.add<TForm244>();
    registerExportWindows(registry);
}

// ---- TForm70 ------------------------------------------------------------------------------------------

TForm70::TForm70(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm70, QStringLiteral(" Adatállományok újraindexelése:")) {
    auto* top = makePanel(this, QStringLiteral("Panel1"));
    BitBtn2 = lx::forms::makeButton(top, QStringLiteral("BitBtn2"), QStringLiteral("Indul"),
                                    QStringLiteral("Újraindexelés indítása !"));
    BitBtn3 = lx::forms::makeButton(top, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"), kReset);
    BitBtn1 = lx::forms::makeButton(top, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés !"));
    Label1 = makeLabel(top, QStringLiteral("Label1"), QStringLiteral("Újraindexelt táblák száma"));
    Label2 = makeLabel(top, QStringLiteral("Label2"), QStringLiteral("0"));
    Label2->setAlignment(Qt::AlignCenter);
    // Created without a parent; row->addLayout() below takes ownership of it.
    auto* counts = new QVBoxLayout;
    counts->addWidget(Label1);
    counts->addWidget(Label2);
    auto* row = new QHBoxLayout(top);
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn3);
    row->addStretch();
    row->addLayout(counts);
    row->addStretch();
    row->addWidget(BitBtn1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* v = new QVBoxLayout(this);
    v->addWidget(top);
    // The stretch factor gives spare height to the log, while the button panel keeps its own.
    v->addWidget(Memo1, 1);
    resize(505, 248);
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
}

// Clears the log and hides the counter, and is the one place here that enables BitBtn2 again after
// a run. Records and indexes are not touched.
void TForm70::BitBtn3Click() {
    Memo1->clear();
    Label1->hide();
    Label2->hide();
    Label2->setText(QStringLiteral("0"));
    BitBtn2->setEnabled(true);
}

// Runs the reindex inside the click handler. The button is disabled first and stays so afterwards,
// which makes the user reset the window before a second run; without that reset new lines would be
// appended below the old log.
void TForm70::BitBtn2Click() {
    BitBtn2->setEnabled(false);
    Label1->show();
    Label2->setText(QStringLiteral("0"));
    Label2->show();
    ReindexView view;
    view.addLine = [this](const QString& line) { Memo1->appendPlainText(line); };
    view.setDone = [this](int n) {
        Label2->setText(QString::number(n));
        // Paints at once. The run occupies the click handler, so an ordinary update would wait for
        // the event loop and the count could appear to stand still.
        Label2->repaint();
    };
    runReindex(data_, view);
}

// ---- TForm71 / TForm72 --------------------------------------------------------------------------------

DeletedRecordsWindow::DeletedRecordsWindow(lx::data::TDataModule2& data, QWidget* parent, bool undelete)
    : CatalogDialog(data, parent, undelete ? lx::names::TForm72 : lx::names::TForm71,
                    undelete ? QStringLiteral(" Törlés visszaállítás:") : QStringLiteral(" Törlés véglegesítés:")),
      undelete_(undelete) {
    auto* top = makePanel(this, QStringLiteral("Panel1"));
    BitBtn2 = lx::forms::makeButton(top, QStringLiteral("BitBtn2"), QStringLiteral("Indul"),
                                    undelete ? QStringLiteral("Törlés visszaállítás indítása !")
                                             : QStringLiteral("Törlés véglegesítés indítása !"));
    BitBtn3 = lx::forms::makeButton(top, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"), kReset);
    BitBtn1 = lx::forms::makeButton(top, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés !"));
    auto* row = new QHBoxLayout(top);
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn3);
    row->addStretch();
    row->addWidget(BitBtn1);

    auto* middle = makePanel(this, QStringLiteral("Panel2"));
    auto* bottom = makePanel(this, QStringLiteral("Panel3"));
    // The two grids are laid out in parallel: a tick box in the upper panel and its counter in the
    // lower one share the same grid row.
    auto* boxGrid = new QGridLayout(middle);
    auto* labelGrid = new QGridLayout(bottom);
    // Rows 0-2, a separator, row 3, a separator, row 4 and any after it.
    auto gridRow = [](int row) { return row < 3 ? row : row == 3 ? 4 : row + 2; };
    // These are the grid rows gridRow() leaves free: it maps 0, 1, 2, 3, 4, 5 to 0, 1, 2, 4, 6, 7.
    // Moving a separator means changing the mapping too, or boxes and lines would land in the same
    // cell.
    for (int sep : {3, 5}) {
        for (QGridLayout* g : {boxGrid, labelGrid}) {
            auto* line = new QFrame(g->parentWidget());
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            // The line spans twice as many columns in the lower grid, because each box column
            // takes two there, one for the caption and one for the count.
            g->addWidget(line, sep, 0, 1, g == boxGrid ? 5 : 10);
        }
    }
    // The list depends on the schema, so the number of boxes may differ between catalogs. Boxes
    // and count labels are appended in the same pass, which keeps index i pointing at the same
    // entry in both lists; BitBtn2Click relies on that.
    for (const DeletedBox& b : deletedBoxes(data.schema())) {
        auto* cb = new QCheckBox(b.caption, middle);
        cb->setObjectName(b.checkBox);
        boxGrid->addWidget(cb, gridRow(b.row), b.column);
        boxes << cb;
        // The counter keeps the plain name and the text beside it gets a suffix, for example
        // "Label101" and "Label101Caption", so a search for "Label101" finds the number.
        auto* caption = makeLabel(bottom, b.label + QStringLiteral("Caption"), b.labelCaption);
        auto* count = makeLabel(bottom, b.label, QStringLiteral("0"));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setMinimumWidth(48);
        // Box column 2, for instance, puts its caption in grid column 4 and its count in column 5.
        labelGrid->addWidget(caption, gridRow(b.row), b.column * 2);
        labelGrid->addWidget(count, gridRow(b.row), b.column * 2 + 1);
        countLabels << count;
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(top);
    v->addWidget(middle);
    // Undelete alone gets a progress bar. In the purge window ProgressBar1 stays null, which is
    // why the handlers test it. The block stands before the bottom panel is added so that the bar
    // appears above the counters.
    if (undelete) {
        auto* bar = makePanel(this, QStringLiteral("Panel4"));
        ProgressBar1 = new QProgressBar(bar);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setRange(0, 100);
        (new QHBoxLayout(bar))->addWidget(ProgressBar1);
        v->addWidget(bar);
    }
    v->addWidget(bottom);
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    fixSize();
}

// The two subclasses add nothing but the mode flag; they give the registry a separate type for
// each window.
TForm71::TForm71(lx::data::TDataModule2& data, QWidget* parent) : DeletedRecordsWindow(data, parent, false) {}
TForm72::TForm72(lx::data::TDataModule2& data, QWidget* parent) : DeletedRecordsWindow(data, parent, true) {}

// Ticks the boxes again, which is also how the purge window is expected to open, and zeroes the
// counters. A narrower selection made by the user is lost.
void DeletedRecordsWindow::BitBtn3Click() {
    for (QCheckBox* b : boxes) b->setChecked(true);
    for (QLabel* l : countLabels) l->setText(QStringLiteral("0"));
    if (ProgressBar1) ProgressBar1->setValue(0);
}

// Gives the run access to the window through indexes: i is the position in boxes and countLabels,
// which follow the order of deletedBoxes(). The run therefore has to number its entries in that
// same order, for the same schema.
void DeletedRecordsWindow::BitBtn2Click() {
    DeletedRunView view;
    // Reads the box at the moment it is asked, not from a copy taken at the start.
    view.ticked = [this](int i) { return boxes[i]->isChecked(); };
    view.setCount = [this](int i, const QString& text) {
        countLabels[i]->setText(text);
        // Shows the count immediately, as the run is still inside the click handler and normal
        // painting waits for the event loop.
        countLabels[i]->repaint();
    };
    view.setProgress = [this](int p) {
        // Purging has no bar, so progress reported there is dropped.
        if (ProgressBar1) ProgressBar1->setValue(p);
    };
    if (undelete_)
        runUndelete(data_, view);
    else
        runPurge(data_, view);
}

// ---- TForm242 / TForm243 ------------------------------------------------------------------------------

ArchiveWindow::ArchiveWindow(lx::data::TDataModule2& data, QWidget* parent, bool restore)
    : CatalogDialog(data, parent, restore ? lx::names::TForm243 : lx::names::TForm242,
                    restore ? QStringLiteral(" Mentett adatállományok visszaállítása:")
                            : QStringLiteral(" Mentés készítése az adatállományokról:")),
      restore_(restore) {
    auto* top = makePanel(this, QStringLiteral("Panel1"));
    BitBtn2 = lx::forms::makeButton(top, QStringLiteral("BitBtn2"), QStringLiteral("Indul"),
                                    restore ? QStringLiteral("Visszaállítás indítása !")
                                            : QStringLiteral("Mentés indítása !"));
    BitBtn3 = lx::forms::makeButton(top, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"), kReset);
    BitBtn1 = lx::forms::makeButton(top, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés !"));
    auto* row = new QHBoxLayout(top);
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn3);
    row->addStretch();
    row->addWidget(BitBtn1);

    auto* body = makePanel(this, QStringLiteral("Panel2"));
    auto* g = new QGridLayout(body);
    g->addWidget(makeLabel(body, QStringLiteral("Label1"), QStringLiteral("Név:")), 0, 0);
    // This text is more than a caption: chooseArchive() compares Label2 with it to tell whether an
    // archive has been chosen. The constructor, BitBtn3Click and that comparison must use the same
    // wording.
    Label2 = makeLabel(body, QStringLiteral("Label2"), QStringLiteral("Nem megadott."));
    Label2->setMinimumWidth(360);
    g->addWidget(Label2, 0, 1);
    SpeedButton1 = lx::forms::makeToolButton(body, QStringLiteral("SpeedButton1"), QStringLiteral("document-open"),
                                             restore ? QStringLiteral("Tömörítvény kiválasztása !")
                                                     : QStringLiteral("Létrehozandó archív állomány megadása !"));
    g->addWidget(SpeedButton1, 0, 2);
    g->addWidget(makeLabel(body, QStringLiteral("Label3"), QStringLiteral("Típus:")), 1, 0);
    Label4 = makeLabel(body, QStringLiteral("Label4"), QStringLiteral("Nem megadott."));
    g->addWidget(Label4, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Védelem"), body);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    g->addWidget(CheckBox1, 2, 0);
    // Builds a masked entry of at most 10 characters; further typing is refused and longer text
    // set by code is cut. The key handler lets Enter move the focus on instead of being handled by
    // the dialog.
    auto password = [&](const QString& name) {
        auto* e = new QLineEdit(body);
        e->setObjectName(name);
        e->setMaxLength(10);
        e->setEchoMode(QLineEdit::Password);
        lx::forms::onKeyPress(e, [e](QKeyEvent* k) { return lx::forms::EnterMovesFocus(e, k); });
        return e;
    };
    Edit1 = password(QStringLiteral("Edit1"));
    g->addWidget(makeLabel(body, QStringLiteral("Label9"), QStringLiteral("Jelszó:")), 3, 0);
    g->addWidget(Edit1, 3, 1);
    // The confirmation exists for backup alone, since a mistyped password would there be built
    // into the new archive. On restore Edit2 stays null and grid row 4 stays empty.
    if (!restore) {
        Edit2 = password(QStringLiteral("Edit2"));
        g->addWidget(makeLabel(body, QStringLiteral("Label10"), QStringLiteral("Jelszó megerősítése:")), 4, 0);
        g->addWidget(Edit2, 4, 1);
    }
    auto bar = [&](const QString& name) {
        auto* b = new QProgressBar(body);
        b->setObjectName(name);
        b->setRange(0, 100);
        // The percentage is shown by Label6 and Label8 beside the bars, so the bars' own text is
        // turned off.
        b->setTextVisible(false);
        return b;
    };
    ProgressBar1 = bar(QStringLiteral("ProgressBar1"));
    ProgressBar2 = bar(QStringLiteral("ProgressBar2"));
    Label6 = makeLabel(body, QStringLiteral("Label6"), QStringLiteral("0%"));
    Label8 = makeLabel(body, QStringLiteral("Label8"), QStringLiteral("0%"));
    g->addWidget(makeLabel(body, QStringLiteral("Label5"), QStringLiteral("Akt. állomány:")), 5, 0);
    g->addWidget(ProgressBar1, 5, 1);
    g->addWidget(Label6, 5, 2);
    g->addWidget(makeLabel(body, QStringLiteral("Label7"), QStringLiteral("Teljes eljárás:")), 6, 0);
    g->addWidget(ProgressBar2, 6, 1);
    g->addWidget(Label8, 6, 2);

    // Created once with the window and reused for each choice, so it starts in the data directory
    // and afterwards keeps the folder last used.
    FileDialog1 = lx::makeFileDialog(
        this, restore ? QStringLiteral("Tömörítvény kiválasztása:") : QStringLiteral("Létrehozandó archív állomány:"),
        data.dataDir());
    FileDialog1->setObjectName(QStringLiteral("FileDialog1"));
    FileDialog1->setNameFilter(QStringLiteral("ZIP állomány (*.zip)"));
    // Restore opens a file that must already exist, while backup names one that may still have to
    // be created; the accept mode and the file mode have to change together.
    FileDialog1->setAcceptMode(restore ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    FileDialog1->setFileMode(restore ? QFileDialog::ExistingFile : QFileDialog::AnyFile);

    auto* v = new QVBoxLayout(this);
    v->addWidget(top);
    v->addWidget(body);
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    // Uses toggled and not clicked, so a change made by code, such as the setChecked(false) in
    // BitBtn3Click, updates the password entries as well.
    lx::forms::handle(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    lx::forms::onKeyPress(CheckBox1, [this](QKeyEvent* k) { return lx::forms::EnterMovesFocus(CheckBox1, k); });
    fixSize();
}

TForm242::TForm242(lx::data::TDataModule2& data, QWidget* parent) : ArchiveWindow(data, parent, false) {}
TForm243::TForm243(lx::data::TDataModule2& data, QWidget* parent) : ArchiveWindow(data, parent, true) {}

// Restores the placeholder texts, which also makes chooseArchive() regard the window as having no
// archive, and disables the start button until a new choice is made.
void ArchiveWindow::BitBtn3Click() {
    Label2->setText(QStringLiteral("Nem megadott."));
    Label4->setText(QStringLiteral("Nem megadott."));
    CheckBox1->setChecked(false);
    // The entries are disabled here as well as through the check box, because setChecked(false)
    // sends no signal when the box was already clear. Edit2 is null in the restore window and is
    // skipped.
    for (QLineEdit* e : {Edit1, Edit2}) {
        if (!e) continue;
        e->clear();
        e->setEnabled(false);
    }
    for (QProgressBar* b : {ProgressBar1, ProgressBar2}) b->setValue(0);
    Label6->setText(QStringLiteral("0%"));
    Label8->setText(QStringLiteral("0%"));
    BitBtn2->setEnabled(false);
}

// Protection turns the password entries on and off. Their text is left alone, so ticking the box
// again brings back what was typed.
void ArchiveWindow::CheckBox1Click() {
    Edit1->setEnabled(CheckBox1->isChecked());
    if (Edit2) Edit2->setEnabled(CheckBox1->isChecked());
}

// Takes the name from the dialog, or directly from a caller, and updates the labels and the start
// button. A refused or empty name leaves an earlier choice in place.
void ArchiveWindow::chooseArchive(const QString& fileName) {
    // Restore needs an existing ordinary file; a folder or an empty name, such as a cancelled
    // dialog gives, ends in the same message. Backup skips this test because its target may not
    // exist yet.
    if (restore_ && (fileName.isEmpty() || !QFileInfo(fileName).isFile())) {
        lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Hiba történt:"),
                                 QStringLiteral("A megadott állomány nem található !!!"), lx::MsgButtons::Ok);
        return;
    }
    // The qualification is needed: the member of the same name hides the free function, and an
    // unqualified call would find the member. The returned name may differ from the one passed in,
    // as "heti" becomes "heti.zip", so the labels use the result.
    const ArchiveChoice c = lx::maintenance::chooseArchive(fileName);
    if (!c.name.isEmpty()) {
        Label2->setText(c.name);
        Label4->setText(c.type);
    }
    // Tests the label and not the new name, so cancelling a backup dialog after an earlier choice
    // keeps the button enabled, while cancelling with nothing chosen does not enable it.
    if (Label2->text() != QStringLiteral("Nem megadott.")) BitBtn2->setEnabled(true);
}

void ArchiveWindow::SpeedButton1Click() {
    FileDialog1->selectFile(QString());
    QString chosen;
    // The list is checked before first() is called, which must not be used on an empty list.
    // Without an accepted selection, chosen stays empty and is still passed on.
    if (lx::ModalRunner::exec(FileDialog1) == QDialog::Accepted && !FileDialog1->selectedFiles().isEmpty())
        chosen = FileDialog1->selectedFiles().first();
    chooseArchive(chosen);
}

// Collects the entries into RunOptions and starts the backup or the restore within the click
// handler, with progress arriving through the two callbacks.
void ArchiveWindow::BitBtn2Click() {
    RunOptions o;
    // The label is where the chosen path is kept, so its text has to remain the full file name and
    // must not be shortened for display.
    o.archive = Label2->text();
    o.protect = CheckBox1->isChecked();
    o.password = Edit1->text();
    // The restore window has no confirmation entry, so the run receives an empty string there.
    o.confirmation = Edit2 ? Edit2->text() : QString();
    o.progress.item = [this](const QString&, qint64, int pc) {
        ProgressBar1->setValue(pc);
        // Reads the value back from the bar instead of printing pc. QProgressBar ignores values
        // outside its range, so after 40 a reported 130 would leave both the bar and the label at
        // 40.
        Label6->setText(QString::number(ProgressBar1->value()) + u'%');
    };
    // Same scheme for the whole run: this pair covers the complete procedure, while the one above
    // covers the current file and may start over with each one.
    o.progress.total = [this](qint64, int pc) {
        ProgressBar2->setValue(pc);
        Label8->setText(QString::number(ProgressBar2->value()) + u'%');
    };
    if (restore_)
        runRestore(data_, o);
    else
        runBackup(data_, o);
    o.password.fill(u'\0');
    o.confirmation.fill(u'\0');
}

// ---- TForm244 -----------------------------------------------------------------------------------------

TForm244::TForm244(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm244, QStringLiteral(" Mentési napló megtekintése:")) {
    auto* top = makePanel(this, QStringLiteral("Panel1"));
    BitBtn1 = lx::forms::makeButton(top, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés !"));
    // Has no parent of its own until row->addLayout() takes it over.
    auto* counts = new QVBoxLayout;
    counts->addWidget(makeLabel(top, QStringLiteral("Label1"), QStringLiteral("Napló sorainak száma")));
    Label2 = makeLabel(top, QStringLiteral("Label2"), QStringLiteral("0"));
    Label2->setAlignment(Qt::AlignCenter);
    counts->addWidget(Label2);
    auto* row = new QHBoxLayout(top);
    row->addLayout(counts);
    row->addStretch();
    row->addWidget(BitBtn1);
    DBGrid1 = new lx::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Each entry gives field name, heading, width and, where set, alignment. The widths add up to
    // 920, which fits the 960 set for the window below; a wider column needs a wider window or the
    // grid has to scroll.
    DBGrid1->setColumns({
        {QStringLiteral("DAT"), QStringLiteral("Dátum"), 150, Qt::AlignCenter},
        {QStringLiteral("MUC"), QStringLiteral("Művelet"), 140, Qt::AlignCenter},
        {QStringLiteral("CFALL"), QStringLiteral("Cél / Forrás állomány"), 240},
        {QStringLiteral("MERET"), QStringLiteral("Méret [byte]"), 100, Qt::AlignCenter},
        {QStringLiteral("VEDELEM"), QStringLiteral("Védelem"), 70, Qt::AlignCenter},
        {QStringLiteral("EREDM"), QStringLiteral("Eredmény"), 220},
    });
    // The log is for viewing; its rows are not to be edited from this grid.
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(data.dsr_M_naplo);
    auto* v = new QVBoxLayout(this);
    v->addWidget(top);
    v->addWidget(DBGrid1, 1);
    resize(960, 400);
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
}

// Counts on showing and not in the constructor, so rows logged since the window was built are
// included. After one backup and one restore the label reads "2". The number is not refreshed
// while the window stays open.
void TForm244::FormShow() {
    lx::Table& log = *data_.tbl_M_naplo;
    // Puts the shared log table on its first record, so the view starts at the top wherever
    // earlier use left the position.
    log.first();
    Label2->setText(QString::number(log.recordCount()));
}

}  // namespace lx::maintenance
