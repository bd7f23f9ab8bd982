/*
 * Takes photos into the album one at a time: a chosen file is loaded, analysed into the entries,
 * corrected by the user, then stored or discarded. The work in progress is spread over the entries
 * in pages_, the pictures and path in state_, and the recorder's staging tables.
 * ResetRecordingWindow does not touch the staging tables, so its callers empty them separately.
 * workingRecord and showRecord carry values between the entries and a WorkingRecord, the form in
 * which the recorder takes them.
 */
#include "recording/form53.h"

#include "common/sourcetext.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "forms/photopages.h"
#include "forms/windowregistry.h"
#include "photos/picture/pictureholder.h"
#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/table.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using lx::S;
using lx::forms::handle;
using lx::recording::WorkingRecord;

TForm53::TForm53(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm53, S("Fotók albumba felvétele:")), recorder_(data) {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("document-open"),
                                             S("Fotó fájl kiválasztása|Fotó fájl kiválasztása és elemzése !"));
    SpeedButton4 =
        lx::forms::makeToolButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("document-properties"),
                                  S("Törzsadatok karbantartása|Törzsadatok karbantartása !"));
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton4);
    auto* countBox = new QVBoxLayout;
    countBox->addWidget(new QLabel(S("Az albumban tárolt fotók száma"), this));
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    countBox->addWidget(Label2);
    top->addLayout(countBox);
    top->addStretch(1);
    BitBtn2 =
        lx::forms::makeButton(this, QStringLiteral("BitBtn2"), S("Tárol"), S("Tárol|Fotó felvétele az albumba !"));
    BitBtn3 = lx::forms::makeButton(this, QStringLiteral("BitBtn3"), S("Elvet"), S("Elvet|Adatok elvetése !"));
    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), S("Befejezés"), S("Befejezés|Befejezés !"));
    top->addWidget(BitBtn2);
    top->addWidget(BitBtn3);
    top->addWidget(BitBtn1);
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pages_ = new lx::forms::PhotoPageSet(PageControl1, data, QStringLiteral("_tmp"));
    root->addWidget(PageControl1, 1);

    // The thumbnail on the page "Fájl adatok".
    const lx::forms::PhotoThumbnail thumbnail = lx::forms::addPhotoThumbnail(*pages_, false);
    Image1 = thumbnail.Image1;
    PopupMenu1 = thumbnail.PopupMenu1;

    // The working parts the user does not see.
    hiddenPage_ = new QWidget(this);
    hiddenPage_->setObjectName(QStringLiteral("TabSheet7"));
    hiddenPage_->hide();
    Image3 = new lx::picture::PictureHolder(hiddenPage_);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new lx::picture::PictureHolder(hiddenPage_);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setAutoSize(true);
    Memo5 = new QPlainTextEdit(hiddenPage_);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Memo5->setReadOnly(true);
    Memo6 = new QPlainTextEdit(hiddenPage_);
    Memo6->setObjectName(QStringLiteral("Memo6"));
    Memo6->setReadOnly(true);
    ProgressBar1 = new QProgressBar(hiddenPage_);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

    OpenDialog1 = lx::picture::createPhotoOpenDialog(this, data.dataDir());
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    handle(SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn1, &QPushButton::clicked, [this] { close(); });
    resize(937, 640);
    setFixedSize(937, 640);
}

TForm53::~TForm53() = default;

void TForm53::FormShow() {
    ResetRecordingWindow();
    recorder_.readItemNames();
    // Rows left behind by a run that broke off belong to no photo.
    recorder_.EmptyStagingTables();
}

// Drops the staging rows of a photo that was analysed but not stored. The entries and pictures
// remain until FormShow resets them.
void TForm53::FormClose() {
    lx::WaitCursor wait;
    recorder_.EmptyStagingTables();
}

// Puts the window back to the state without a photo. ChosenPath is left alone on purpose of order:
// startOver runs this after a file has been chosen, and analyse still reads the path afterwards.
void TForm53::ResetRecordingWindow() {
    Label2->setText(QString::number(data_.tbl_Foto->active() ? data_.tbl_Foto->recordCount() : 0));
    PageControl1->setCurrentIndex(0);
    PopupMenu1->reset();
    pages_->clear();
    Memo5->clear();
    Memo6->clear();
    Image1->clear();
    Image3->clear();
    Image4->clear();
    state_.pictures.clear();
    state_.PhotoMake.clear();
    state_.PhotoModel.clear();
    // The entries stay locked until analyse unlocks them for a loaded photo.
    pages_->setEditable(false);
}

// Reads the values back from the entries, so changes the user made after analyse are included. The
// metadata lines kept in Memo5 and Memo6 are not part of this record.
WorkingRecord TForm53::workingRecord() const {
    WorkingRecord r;
    r.values = pages_->values();
    r.pictures = state_.pictures;
    r.ChosenPath = state_.ChosenPath;
    return r;
}

void TForm53::showRecord(const WorkingRecord& r) {
    pages_->setValues(r.values);
    // The program box is set by its key, and only when the record has a SZPROGRAM value; a record
    // without one leaves the present choice alone.
    if (r.values.contains(QStringLiteral("SZPROGRAM")))
        if (auto* box = findChild<lx::DBLookupComboBox*>(QStringLiteral("DBLookupComboBox4")))
            box->setKeyValue(r.value(QStringLiteral("SZPROGRAM")));
}

// The old photo must be cleared exactly once per chosen file, but the moment differs: RAW facts
// can arrive during loading, while other files are cleared after it. resetForFile_ lets startOver
// be called at both places and act only the first time.
void TForm53::SpeedButton1Click() {
    resetForFile_ = false;
    auto startOver = [this] {
        // A new file starts from the empty working record, as after "Elvet".
        if (resetForFile_) return;
        resetForFile_ = true;
        // After loading, state_ already holds the new pictures, and ResetRecordingWindow would
        // clear them, so they are set aside and put back.
        const lx::picture::PhotoPictures keep = state_.pictures;
        ResetRecordingWindow();
        state_.pictures = keep;
        recorder_.EmptyStagingTables();
        recorder_.forgetPhotoIds();
    };
    auto rawFacts = [&](const lx::picture::RawShootingFacts& f) {
        // Clearing has to come before the facts are shown; otherwise the later startOver call
        // would wipe them from the entries.
        startOver();
        WorkingRecord r;
        recorder_.takeRawFacts(r, f);
        showRecord(r);
    };
    // A path that would be stored wrong is refused before the file is read.
    auto storable = [](const QString& path) {
        if (lx::recording::storablePath(path)) return true;
        lx::msg::warning(lx::recording::unstorablePathText(path));
        return false;
    };
    const lx::picture::LoadPhotoOutcome outcome =
        lx::picture::LoadPhotoFile(*OpenDialog1, loader_, state_, rawFacts, storable);
    // Returning before startOver keeps the entries of the photo in work when the user cancels the
    // choice.
    if (outcome == lx::picture::LoadPhotoOutcome::Cancelled) return;
    // Does nothing if rawFacts has already cleared the window. A failed load gets here too, so the
    // previous photo's entries are gone in that case as well.
    startOver();
    if (outcome == lx::picture::LoadPhotoOutcome::Failed) return;
    if (state_.pictures.isEmpty()) {
        lx::msg::error(S("A fotó állomány nem tölthető be !!!"));
        return;
    }
    analyse();
}

// Builds a fresh record in layers, file facts first, then the title, then the metadata, and shows
// it in one go at the end. mapMetadata has to come after the title is set, so that a title from
// the metadata can replace it.
void TForm53::analyse() {
    lx::WaitCursor wait;
    Image1->setPicture(state_.pictures.thumbnail);
    Image3->setPicture(state_.pictures.preview);
    Image4->setPicture(state_.pictures.full);
    pages_->setEditable(true);
    WorkingRecord r;
    r.pictures = state_.pictures;
    recorder_.takeFileFacts(r, state_.ChosenPath);
    // The title of the entries, when a RAW step put one there, stays unless the metadata gives one.
    r.set(QStringLiteral("CIM"), pages_->values().value(QStringLiteral("CIM")));
    const lx::recording::MetadataLines lines = lx::recording::readMetadataLines(state_.ChosenPath);
    recorder_.mapMetadata(r, lines);
    Memo5->setPlainText(r.exifLines.join(QLatin1Char('\n')));
    Memo6->setPlainText(r.iptcLines.join(QLatin1Char('\n')));
    showRecord(r);
}

// A refusal returns before anything is stored or cleared, so the user can correct the entries and
// try again.
void TForm53::BitBtn2Click() {
    const WorkingRecord r = workingRecord();
    if (const std::optional<QString> refused = recorder_.check(r, lx::recording::CheckSet::Single)) {
        lx::msg::warning(*refused);
        return;
    }
    lx::WaitCursor wait;
    // Resetting comes after storing: if store throws, the lines below are skipped and the entries
    // are still there.
    recorder_.store(r);
    ResetRecordingWindow();
    recorder_.EmptyStagingTables();
}

// The same clearing as after storing, but without the call to store.
void TForm53::BitBtn3Click() {
    lx::WaitCursor wait;
    ResetRecordingWindow();
    recorder_.EmptyStagingTables();
}

void TForm53::SpeedButton4Click() {
    lx::forms::WindowRegistry::instance().exec(lx::names::TForm195);
    // The lists are reloaded after the window has returned, so that items changed there appear in
    // every lookup box of this window.
    for (auto* box : findChildren<lx::DBLookupComboBox*>()) box->reloadList();
}
