/*
 * Scans a picture through SANE, lets the user try effects on a small copy and hands the result to
 * target_. ScanDialog chooses device, mode and resolution and runs the scan on a worker thread;
 * its result goes through BitBtn1Click to Twain1PostScan, which keeps the full scan in scan_ and
 * the reduced picture in work_. The handlers of the effects panel go through effect(), which puts
 * work_ back into ArtImg1 before it applies one effect, so effects do not add up. BitBtn2Click
 * passes on what ArtImg1 holds.
 */
#include "records/scannerwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ui/modal.h"
#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/names.h"
#include "forms/windowregistry.h"
#include "records/scannerlogic.h"
#include "records/tartimg.h"
#include "records/windows.h"

namespace lx::records {

namespace ai = lx::artimg;
using lx::forms::handle;

namespace {

// The item index of ComboBox2 and ComboBox3 goes to the effects as the shape number, and
// resetControls selects an item by ai::gsRoundRect. The order must stay that of the gs constants;
// a name moved or inserted here would draw another shape than the list shows.
const char* const kShapeNames[] = {"gsRect",    "gsRoundRect",   "gsEllipse", "gsHorizCenter", "gsVertCenter",
                                   "gsLeft",    "gsRight",       "gsUp",      "gsDown",        "gsRadUpLeft",
                                   "gsRadUp",   "gsRadUpRight",  "gsRadLeft", "gsRadRight",    "gsRadDownLeft",
                                   "gsRadDown", "gsRadDownRight"};
// The item index of ComboBox4 goes to ai_AddArtisticFrame as the texture number, so the position
// of a name matters as it does for the shapes. resetControls also counts on "ftAsphalt" being at
// position 1.
const char* const kTextureNames[] = {"ftForest",     "ftAsphalt", "ftFrost",      "ftRedChaos",   "ftDarkChaos",
                                     "ftLightChaos", "ftPaper",   "ftWall",       "ftOrangeSkin", "ftRugged",
                                     "ftSnow",       "ftRain",    "ftColdPoints", "ftHotPoints",  "ftRock"};
// The direction list in its order, with the direction each item means.
const std::pair<const char*, int> kDirections[] = {{"UpLeft", ai::UpLeft},   {"Up", ai::Up},
                                                   {"UpRight", ai::UpRight}, {"Left", ai::Left},
                                                   {"Right", ai::Right},     {"DownLeft", ai::DownLeft},
                                                   {"Down", ai::Down},       {"ownRight", ai::DownRight}};
// The position of a caption is the index SpeedButton1Click switches on, and the object name is one
// higher: "Invert" at position 3 is SpeedButton4 and runs case 3. Names, switch and the loop over
// 12 in buildEffects change together.
const char* const kCommonEffects[] = {"Antialias", "Grayscale",  "Laplace",   "Invert",      "HiPass",        "Sharpen",
                                      "Soften",    "SoftenLess", "FindEdges", "EdgeEnhance", "DraftOutlines", "Chalk"};

const QString kNoManager = QStringLiteral("SANE meghajtó nem elérhető!!!");

// A scroll bar of the effects panel: its group, caption, "ScrollBar<number>", range, default and the
// handler its moves run.
struct EffectBar {
    // Must equal the title of a group box in buildEffects, since addBars picks its rows by
    // comparing the two. A name that matches no box leaves the bar unmade and its member unset,
    // while the handlers still read it.
    const char* group;
    const char* caption;
    // The member that receives the bar, so the handlers can read the value by name although the
    // bars are made in a loop.
    QScrollBar* TForm900::*bar;
    int number;
    int min, max, value;
    // Bars whose values are arguments of one effect share a handler: Red, Green and Blue all run
    // ScrollBar1Change, which reads the three together.
    void (TForm900::*change)();
};

// The lowest byte is red, the next green, the third blue. For 0xC08000 this gives red 0, green
// 0x80 = 128 and blue 0xC0 = 192; bits above the third byte are ignored.
QColor toQColor(ai::Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// ---- ScanDialog ---------------------------------------------------------------------------------------

ScanDialog::ScanDialog(const std::vector<lx::scan::Device>& devices, int chosen, QWidget* parent,
                       const ScanChoice& last)
    : QDialog(parent), devices_(devices), last_(last) {
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(QStringLiteral("Szkennelés:"));
    auto* form = new QFormLayout;
    ComboDevice = new QComboBox(this);
    ComboDevice->setObjectName(QStringLiteral("ComboDevice"));
    for (const auto& d : devices_) ComboDevice->addItem(d.text());
    ComboMode = new QComboBox(this);
    ComboMode->setObjectName(QStringLiteral("ComboMode"));
    ComboResolution = new QComboBox(this);
    ComboResolution->setObjectName(QStringLiteral("ComboResolution"));
    form->addRow(QStringLiteral("Szkenner:"), ComboDevice);
    form->addRow(QStringLiteral("Színmód:"), ComboMode);
    form->addRow(QStringLiteral("Felbontás (dpi):"), ComboResolution);
    PreviewImage = new QLabel(this);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setFixedSize(200, 200);
    PreviewImage->setAlignment(Qt::AlignCenter);
    PreviewImage->setFrameShape(QFrame::Box);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    ButtonPreview = lx::forms::makeButton(this, QStringLiteral("ButtonPreview"), QStringLiteral("Előnézet"),
                                          QStringLiteral("Előnézet|Gyors beolvasás kis felbontással !"));
    ButtonScan = lx::forms::makeButton(this, QStringLiteral("ButtonScan"), QStringLiteral("Beolvas"),
                                       QStringLiteral("Beolvas|Szkennelés indítása !"));
    ButtonCancel = lx::forms::makeButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("Mégse"),
                                         QStringLiteral("Mégse|Szkennelés megszakítása !"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonPreview);
    buttons->addStretch();
    buttons->addWidget(ButtonScan);
    buttons->addWidget(ButtonCancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(PreviewImage, 0, Qt::AlignHCenter);
    top->addWidget(Progress);
    top->addLayout(buttons);
    setLayout(top);
    // The dialog keeps to the size its layout asks for, so it cannot be resized by hand and
    // follows the combo boxes when another device brings longer texts.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the list is filled: the first addItem moves the index from -1 to 0 and would
    // otherwise ask the device for its options too early, before the other set-up is done.
    connect(ComboDevice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { lx::forms::safely(ComboDevice, [this] { deviceChanged(); }); });
    handle(ButtonScan, &QPushButton::clicked, [this] { scanClicked(); });
    handle(ButtonPreview, &QPushButton::clicked, [this] { previewClicked(); });
    handle(ButtonCancel, &QPushButton::clicked, [this] { cancelClicked(); });
    // An index outside the list falls back to the first device. The direct deviceChanged() below
    // is needed because setCurrentIndex emits nothing when the index stays the same, as with
    // chosen 0, and the mode and resolution lists would then stay empty.
    ComboDevice->setCurrentIndex(chosen >= 0 && chosen < int(devices_.size()) ? chosen : 0);
    deviceChanged();
}

// Refills modes and resolutions for the selected device. Everything of the previous device is
// cleared first, so that a bad index or a failed query leaves empty lists and not choices that
// belong to another scanner.
void ScanDialog::deviceChanged() {
    ComboMode->clear();
    ComboResolution->clear();
    resolutions_.clear();
    hasPreview_ = false;
    const int i = ComboDevice->currentIndex();
    if (i < 0 || i >= int(devices_.size())) return;
    lx::scan::Status st;
    const lx::scan::DeviceOptions o = lx::scan::deviceOptions(devices_[size_t(i)].name, &st);
    if (!st.ok()) {
        lx::msg::error(st.message);
        return;
    }
    ComboMode->addItems(o.modes);
    // indexOf gives -1 when the current mode is not among the listed ones; max turns that into the
    // first item.
    ComboMode->setCurrentIndex(std::max(0, int(o.modes.indexOf(o.currentMode))));
    resolutions_ = o.resolutions;
    currentResolution_ = o.currentResolution;
    hasPreview_ = o.hasPreview;
    int current = 0;
    for (size_t n = 0; n < resolutions_.size(); ++n) {
        // The number is stored as item data as well as text; choice(), runScan and the search for
        // the last resolution below work with the data.
        ComboResolution->addItem(QString::number(resolutions_[n]), resolutions_[n]);
        if (resolutions_[n] == o.currentResolution) current = int(n);
    }
    ComboResolution->setCurrentIndex(current);
    // The choice of the session's last scan on this device, where the device takes it.
    if (last_.device != devices_[size_t(i)].name) return;
    if (const int mode = int(o.modes.indexOf(last_.mode)); mode >= 0) ComboMode->setCurrentIndex(mode);
    if (const int res = ComboResolution->findData(last_.resolution); res >= 0) ComboResolution->setCurrentIndex(res);
}

// What the controls show now, in the form deviceChanged can restore in a later dialog. Without a
// valid device it is an empty choice; without a resolution item the number is 0.
ScanChoice ScanDialog::choice() const {
    const int i = ComboDevice->currentIndex();
    if (i < 0 || i >= int(devices_.size())) return {};
    return {devices_[size_t(i)].name, ComboMode->currentText(), ComboResolution->currentData().toInt()};
}

// Runs one scan on a worker thread and returns only when it has ended, while a local event loop
// keeps the dialog responsive. A preview takes the lowest listed resolution, for example 75 out of
// 75, 150 and 300, or the current one when the list is empty. The preview flag is set only for a
// device that has the feature; on others the preview is an ordinary scan at that low resolution.
lx::scan::ScanResult ScanDialog::runScan(bool preview) {
    const int i = ComboDevice->currentIndex();
    lx::scan::ScanRequest req;
    if (i >= 0 && i < int(devices_.size())) req.device = devices_[size_t(i)].name;
    req.mode = ComboMode->currentText();
    req.resolution =
        preview ? previewResolution(resolutions_, currentResolution_) : ComboResolution->currentData().toInt();
    req.preview = preview && hasPreview_;

    // A cancelled preview leaves this flag true, so it must be cleared before the worker starts or
    // the next scan would be told to stop at once.
    cancel_ = false;
    running_ = true;
    // The event loop below still delivers clicks. With these buttons enabled, a second click would
    // start another runScan inside this one, sharing the same cancel_ and running_.
    ButtonScan->setEnabled(false);
    ButtonPreview->setEnabled(false);
    Progress->setValue(0);
    lx::scan::ScanResult result;
    // A queued progress update can still be waiting when the dialog is gone. The guarded pointer
    // becomes null then, and the update does nothing.
    QPointer<QProgressBar> bar = Progress;
    QEventLoop loop;
    int shown = -1;  // the worker tells the window only when the percentage changes
    // The worker captures the locals of this call by reference, among them result, req and shown.
    // That holds only because the call does not return before worker->wait(); leaving earlier
    // would let the thread write to dead variables.
    QThread* worker = QThread::create([&] {
        result = lx::scan::scanImage(req, &cancel_, [bar, &shown](qint64 done, qint64 total) {
            // Multiplied before dividing, in 64 bits, so that small steps survive: 50 of 200 gives
            // 5000 / 200 = 25. An unknown or zero total counts as 0, and more data than announced
            // stops at 100.
            const int pct = total > 0 ? int(std::min<qint64>(100, done * 100 / total)) : 0;
            if (pct == shown) return;
            shown = pct;
            // Widgets may be touched only from the main thread, so the worker posts the new value
            // to qApp, which lives there, and does not wait for it to be shown.
            QMetaObject::invokeMethod(
                qApp,
                [bar, pct] {
                    if (bar) bar->setValue(pct);
                },
                Qt::QueuedConnection);
        });
    });
    // The signal comes from the worker thread and the loop belongs to this one, so quit is queued.
    // A scan that ends before loop.exec() starts therefore still ends the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();  // the window keeps answering (Cancel) while the scan runs
    // finished is emitted shortly before the thread has really stopped, and deleting a QThread
    // that is still running is fatal. The wait also makes result complete before it is read.
    worker->wait();
    delete worker;
    // Must be false again before the return: scanClicked calls reject() next, and reject() does
    // not close the dialog while running_ is true.
    running_ = false;
    ButtonScan->setEnabled(true);
    ButtonPreview->setEnabled(true);
    Progress->setValue(result.status.ok() ? 100 : 0);
    return result;
}

// The preview is only shown and never stored in result_, so scanResult() cannot hand it out as the
// scan. A failure is told here because the dialog stays open; after a cancel without an image the
// earlier preview remains visible.
void ScanDialog::previewClicked() {
    const lx::scan::ScanResult r = runScan(true);
    if (r.status.kind == lx::scan::Status::Failed) {
        lx::msg::error(r.status.message);
        return;
    }
    if (!r.image.isNull())
        PreviewImage->setPixmap(
            QPixmap::fromImage(r.image.scaled(PreviewImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The full scan closes the dialog whatever its outcome; result_ carries the status and the message
// to the owner, which is why the failure is not shown here as it is for a preview.
void ScanDialog::scanClicked() {
    result_ = runScan(false);
    if (result_.status.ok())
        accept();
    else
        reject();  // the caller tells a failure; a cancel tells nothing
}

// Escape and the window's close button also arrive here. During a scan the dialog must not go away
// under runScan, so the request only raises cancel_; the dialog stays until the worker has ended.
// After a cancelled full scan scanClicked closes it, after a cancelled preview it remains open.
void ScanDialog::reject() {
    if (running_) {
        cancel_ = true;
        return;
    }
    QDialog::reject();
}

void ScanDialog::cancelClicked() {
    if (running_) {
        cancel_ = true;
        return;
    }
    // With no scan running, the status is set to Cancelled explicitly, so that Twain1PostScan
    // receives neither a picture nor a failure and shows no message.
    result_ = lx::scan::ScanResult{};
    result_.status.kind = lx::scan::Status::Cancelled;
    reject();
}

// ---- TForm900 -----------------------------------------------------------------------------------------

TForm900::TForm900(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm900, QStringLiteral("Beolvasás szkennerről:")) {
    // Loaded before buildEffects runs, because the Image2 label takes its pixmap from bmpFrame_
    // there; ai_AddBitmapFrame uses the same image later.
    bmpFrame_ = ai::bmpFrameTile();

    auto* left = new QVBoxLayout;
    auto* srcRow = new QHBoxLayout;
    auto* srcLabel = new QLabel(QStringLiteral("SANE"), this);
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->setMinimumWidth(260);
    lx::forms::setHint(ComboBox5, QStringLiteral("SANE meghajtó kiválasztása !|SANE meghajtó kiválasztása !"));
    srcRow->addWidget(srcLabel);
    srcRow->addWidget(ComboBox5, 1);
    left->addLayout(srcRow);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(352, 352);
    ArtImg1 = new TArtImg(frame);
    ArtImg1->setObjectName(QStringLiteral("ArtImg1"));
    ArtImg1->setGeometry(1, 1, 350, 350);
    ArtImg1->setCenter(true);
    left->addWidget(frame);

    BitBtn1 = lx::forms::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Beolvas"),
                                    QStringLiteral("Beolvas|Szkennelés indítása !"));
    BitBtn2 = lx::forms::makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Tárol"),
                                    QStringLiteral("Tárol|Fotó tárolása !"));
    BitBtn3 = lx::forms::makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Új"),
                                    QStringLiteral("Új|Fotó elvetése (új beolvasás) !"));
    BitBtn5 = lx::forms::makeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("Elvet"),
                                    QStringLiteral("Elvet|Eddigi szerkesztések elvetése !"));
    BitBtn4 = lx::forms::makeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("Befejezés"),
                                    QStringLiteral("Befejezés|Befejezés !"));
    auto* buttons = new QGridLayout;
    buttons->addWidget(BitBtn1, 0, 0);
    buttons->addWidget(BitBtn2, 0, 1);
    buttons->addWidget(BitBtn3, 0, 2);
    buttons->addWidget(BitBtn5, 1, 0);
    buttons->addWidget(BitBtn4, 1, 2);
    left->addLayout(buttons);
    left->addStretch();

    Panel = new QScrollArea(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The widget comes back with its layout already set, which QScrollArea needs at the moment of
    // setWidget. The area takes ownership, so buildEffects can create it without a parent.
    Panel->setWidget(buildEffects());
    Panel->setWidgetResizable(true);
    Panel->setFixedSize(430, 560);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(Panel);
    setLayout(top);

    handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(BitBtn5, &QPushButton::clicked, [this] { BitBtn5Click(); });
    handle(BitBtn4, &QPushButton::clicked, [this] { close(); });

    // creation: the kernel grid's centre "1", lists on their first choices, the picture in 24-bit colour
    ArtImg1->ai_ChangeRgb(0, 0, 0);
    // Comes after buildEffects because it writes to the bars, lists and colour buttons made there.
    // No picture exists yet, so it sets values and enabled states without running an effect.
    resetControls();
    fixSize();
}

// Makes a bar and its value label and records the pair in valueLabels_, through which
// refreshLabels and resetControls reach the bars. The caller places both widgets in the layout and
// connects the bar, so setting the range and value here runs no handler.
QScrollBar* TForm900::bar(QWidget* parent, const QString& name, int min, int max, int value) {
    auto* b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(name);
    b->setRange(min, max);
    b->setValue(value);
    // resetControls reads this property back; the starting value is stored nowhere else on the
    // bar.
    b->setProperty("default", value);
    b->setMinimumWidth(170);
    auto* label = new QLabel(parent);
    label->setObjectName(name + QStringLiteral("Value"));
    label->setMinimumWidth(44);
    valueLabels_.push_back({b, label});
    return b;
}

QWidget* TForm900::buildEffects() {
    // The scroll bars of the effects, group by group in their order on the panel.
    static const EffectBar kBars[] = {
        {"Adjustments", "Red", &TForm900::ScrollBar1, 1, -255, 255, 0, &TForm900::ScrollBar1Change},
        {"Adjustments", "Green", &TForm900::ScrollBar2, 2, -255, 255, 0, &TForm900::ScrollBar1Change},
        {"Adjustments", "Blue", &TForm900::ScrollBar3, 3, -255, 255, 0, &TForm900::ScrollBar1Change},
        {"Adjustments", "Contrast", &TForm900::ScrollBar4, 4, -255, 255, 0, &TForm900::ScrollBar4Change},
        {"Adjustments", "Brightness", &TForm900::ScrollBar5, 5, -255, 255, 0, &TForm900::ScrollBar5Change},
        {"Adjustments", "Saturation", &TForm900::ScrollBar6, 6, -128, 128, 0, &TForm900::ScrollBar6Change},
        {"Adjustments", "Posterize", &TForm900::ScrollBar14, 14, 0, 255, 0, &TForm900::ScrollBar14Change},
        {"Adjustments", "Solarize", &TForm900::ScrollBar15, 15, 0, 255, 0, &TForm900::ScrollBar15Change},
        {"Blur", "Gaussian blur", &TForm900::ScrollBar7, 7, 1, 50, 1, &TForm900::ScrollBar7Change},
        {"Blur", "Split blur", &TForm900::ScrollBar8, 8, 1, 50, 1, &TForm900::ScrollBar8Change},
        {"Emboss", "Amount", &TForm900::ScrollBar9, 9, 1, 10, 1, &TForm900::ScrollBar9Change},
        {"Emboss", "Roughness", &TForm900::ScrollBar10, 10, 1, 50, 50, &TForm900::ScrollBar9Change},
        {"Emboss", "Precision", &TForm900::ScrollBar11, 11, 1, 100, 50, &TForm900::ScrollBar9Change},
        {"Add Noise", "Mono Noise", &TForm900::ScrollBar12, 12, 0, 255, 0, &TForm900::ScrollBar12Change},
        {"Add Noise", "Color Noise", &TForm900::ScrollBar13, 13, 0, 255, 0, &TForm900::ScrollBar13Change},
        {"Transformations", "Mosaic", &TForm900::ScrollBar16, 16, 0, 30, 0, &TForm900::ScrollBar16Change},
        {"Transformations", "Spray", &TForm900::ScrollBar17, 17, 0, 100, 0, &TForm900::ScrollBar17Change},
        {"Pencil Drawing", "Density", &TForm900::ScrollBar18, 18, 0, 255, 255, &TForm900::ScrollBar18Change},
        {"Pencil Drawing", "Inaccuracy", &TForm900::ScrollBar19, 19, 0, 255, 150, &TForm900::ScrollBar18Change},
        {"Mono Brush Drawing", "Brush Width", &TForm900::ScrollBar20, 20, 1, 20, 1, &TForm900::ScrollBar20Change},
        {"Mono Brush Drawing", "Density", &TForm900::ScrollBar21, 21, 0, 255, 255, &TForm900::ScrollBar20Change},
        {"Mono Brush Drawing", "Noise", &TForm900::ScrollBar22, 22, 0, 255, 255, &TForm900::ScrollBar20Change},
        {"Add Alpha Gradient", "Alpha", &TForm900::ScrollBar23, 23, 0, 100, 50, &TForm900::ScrollBar23Change},
        {"Interlaced", "Line Width", &TForm900::ScrollBar24, 24, 1, 255, 1, &TForm900::ScrollBar24Change},
        {"Interlaced", "Space Width", &TForm900::ScrollBar25, 25, 1, 255, 1, &TForm900::ScrollBar24Change},
        {"Interlaced", "Alpha", &TForm900::ScrollBar26, 26, 0, 100, 50, &TForm900::ScrollBar24Change},
        {"Add Frame", "Width", &TForm900::ScrollBar27, 27, 1, 50, 20, &TForm900::RadioButton4Click},
        {"Add Frame", "Alpha", &TForm900::ScrollBar28, 28, 0, 100, 50, &TForm900::RadioButton4Click},
    };
    // Builds the panel from top to bottom, one group box per block. Hand-made rows and
    // table-driven bars share a grid, so in most blocks the fixed rows are filled first and
    // addBars continues below them.
    auto* host = new QWidget;
    auto* v = new QVBoxLayout(host);
    auto group = [&](const QString& caption) {
        auto* box = new QGroupBox(caption, host);
        auto* g = new QGridLayout(box);
        v->addWidget(box);
        return std::pair{box, g};
    };
    // The group's scroll bars, each a row "caption, bar, [value]" of its grid.
    auto addBars = [this](QGroupBox* box, QGridLayout* g) {
        for (const EffectBar& e : kBars) {
            // The whole table is walked for each box and only the rows of that box are taken, in
            // table order. That order, not the number in the object name, decides the position:
            // ScrollBar14 follows ScrollBar6.
            if (box->title() != QLatin1String(e.group)) continue;
            QScrollBar* b = bar(box, QStringLiteral("ScrollBar%1").arg(e.number), e.min, e.max, e.value);
            this->*e.bar = b;
            // Read once before anything is added, because the first addWidget makes the grid grow.
            // In the Blur group the button fills row 0, so Gaussian blur gets row 1 and Split blur
            // row 2.
            const int row = g->rowCount();
            g->addWidget(new QLabel(QString::fromLatin1(e.caption), box), row, 0);
            g->addWidget(b, row, 1);
            // The label bar() has just appended belongs to this bar; another call of bar() in
            // between would put the wrong label into the row.
            g->addWidget(valueLabels_.back().second, row, 2);
            handle(b, &QScrollBar::valueChanged, [this, change = e.change] { (this->*change)(); });
        }
    };
    // Makes a button that shows a colour and opens the colour dialog. It has no colour until
    // resetControls calls setColour; reapply is the handler of the effect that uses the colour.
    auto colourPanel = [this](QWidget* parent, const QString& name, void (TForm900::*reapply)()) {
        auto* p = new QPushButton(parent);
        p->setObjectName(name);
        p->setFixedSize(60, 20);
        p->setFlat(false);
        handle(p, &QPushButton::clicked, [this, p, reapply] { pickColour(p, reapply); });
        return p;
    };

    {  // Adjustments
        auto [box, g] = group(QStringLiteral("Adjustments"));
        addBars(box, g);
    }
    {  // Common effects
        auto [box, g] = group(QStringLiteral("Common Effects"));
        for (int i = 0; i < 12; ++i) {
            auto* b = new QToolButton(box);
            b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
            b->setText(QString::fromLatin1(kCommonEffects[i]));
            b->setMinimumWidth(120);
            // Three buttons to a row: button 7 goes to row 2, column 1. The twelve fill rows 0 to
            // 3, which is why the custom filter box below starts at row 4 and spans three columns.
            g->addWidget(b, i / 3, i % 3);
            SpeedButtons.push_back(b);
            handle(b, &QToolButton::clicked, [this, i] { SpeedButton1Click(i); });
        }
        auto* custom = new QGroupBox(QStringLiteral("Custom Convolution Filter"), box);
        auto* cg = new QHBoxLayout(custom);
        StringGrid1 = new QTableWidget(3, 3, custom);
        StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
        StringGrid1->horizontalHeader()->hide();
        StringGrid1->verticalHeader()->hide();
        for (int c = 0; c < 3; ++c) {
            StringGrid1->setColumnWidth(c, 40);
            StringGrid1->setRowHeight(c, 24);
        }
        StringGrid1->setFixedSize(3 * 40 + 4, 3 * 24 + 4);
        Edit1 = new QLineEdit(custom);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setFixedWidth(50);
        SpeedButton13 = new QToolButton(custom);
        SpeedButton13->setObjectName(QStringLiteral("SpeedButton13"));
        SpeedButton13->setText(QStringLiteral("Apply"));
        cg->addWidget(StringGrid1);
        cg->addWidget(Edit1);
        cg->addWidget(SpeedButton13);
        g->addWidget(custom, 4, 0, 1, 3);
        handle(SpeedButton13, &QToolButton::clicked, [this] { SpeedButton13Click(); });
    }
    {  // Blur
        auto [box, g] = group(QStringLiteral("Blur"));
        SpeedButton14 = new QToolButton(box);
        SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
        SpeedButton14->setText(QStringLiteral("Simple blur"));
        g->addWidget(SpeedButton14, 0, 0, 1, 3);
        addBars(box, g);
        handle(SpeedButton14, &QToolButton::clicked, [this] { SpeedButton14Click(); });
    }
    {  // Emboss
        auto [box, g] = group(QStringLiteral("Emboss"));
        RadioButton1 = new QRadioButton(QStringLiteral("Simple Emboss"), box);
        RadioButton2 = new QRadioButton(QStringLiteral("RuggedRusty Emboss"), box);
        RadioButton3 = new QRadioButton(QStringLiteral("Topographical Emboss"), box);
        RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
        RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
        RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
        g->addWidget(RadioButton1, 0, 0, 1, 3);
        g->addWidget(RadioButton2, 1, 0, 1, 3);
        g->addWidget(RadioButton3, 2, 0, 1, 3);
        ComboBox1 = new QComboBox(box);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        // The direction constant travels as item data, so the order of this list is free of the
        // engine's numbering. Only the preset in resetControls goes by position.
        for (const auto& [text, dir] : kDirections) ComboBox1->addItem(QString::fromLatin1(text), dir);
        g->addWidget(new QLabel(QStringLiteral("Direction"), box), 3, 0);
        g->addWidget(ComboBox1, 3, 1);
        addBars(box, g);
        CheckBox1 = new QCheckBox(QStringLiteral("IsColor"), box);
        CheckBox2 = new QCheckBox(QStringLiteral("IsRusty"), box);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
        // Both check boxes share this row, so it is taken once. Three radio buttons and the
        // direction fill rows 0 to 3, the three bars rows 4 to 6, and this gives 7.
        const int row = g->rowCount();
        g->addWidget(CheckBox1, row, 0);
        g->addWidget(CheckBox2, row, 1);
        // clicked on buttons and activated on lists answer to the user only, not to setChecked or
        // setCurrentIndex. resetControls can therefore preset them without starting effects; the
        // scroll bars, whose valueChanged also fires from code, need the resetting_ flag.
        for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
            handle(r, &QRadioButton::clicked, [this] { ScrollBar9Change(); });
        for (QCheckBox* c : {CheckBox1, CheckBox2}) handle(c, &QCheckBox::clicked, [this] { ScrollBar9Change(); });
        handle(ComboBox1, qOverload<int>(&QComboBox::activated), [this] { ScrollBar9Change(); });
    }
    {  // Add noise
        auto [box, g] = group(QStringLiteral("Add Noise"));
        addBars(box, g);
    }
    {  // Transformations
        auto [box, g] = group(QStringLiteral("Transformations"));
        addBars(box, g);
        g->addWidget(new QLabel(QStringLiteral("Mirror (Flip)"), box), g->rowCount(), 0);
        CheckBox3 = new QCheckBox(QStringLiteral("Horizontal"), box);
        CheckBox4 = new QCheckBox(QStringLiteral("Vertical"), box);
        CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
        CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
        // The caption above has just added a row, so the last row is its own and the two check
        // boxes land beside it.
        const int row = g->rowCount() - 1;
        g->addWidget(CheckBox3, row, 1);
        g->addWidget(CheckBox4, row, 2);
        for (QCheckBox* c : {CheckBox3, CheckBox4}) handle(c, &QCheckBox::clicked, [this] { CheckBox3Click(); });
    }
    {  // Pencil drawing
        auto [box, g] = group(QStringLiteral("Pencil Drawing"));
        addBars(box, g);
    }
    {  // Mono brush drawing
        auto [box, g] = group(QStringLiteral("Mono Brush Drawing"));
        Panel6 = colourPanel(box, QStringLiteral("Panel6"), &TForm900::ScrollBar20Change);
        Panel7 = colourPanel(box, QStringLiteral("Panel7"), &TForm900::ScrollBar20Change);
        g->addWidget(new QLabel(QStringLiteral("Brush Color"), box), 0, 0);
        g->addWidget(Panel6, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Background Color"), box), 1, 0);
        g->addWidget(Panel7, 1, 1);
        addBars(box, g);
    }
    {  // Alpha gradient
        auto [box, g] = group(QStringLiteral("Add Alpha Gradient"));
        ComboBox2 = new QComboBox(box);
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        for (const char* s : kShapeNames) ComboBox2->addItem(QString::fromLatin1(s));
        Panel9 = colourPanel(box, QStringLiteral("Panel9"), &TForm900::ScrollBar23Change);
        Panel8 = colourPanel(box, QStringLiteral("Panel8"), &TForm900::ScrollBar23Change);
        g->addWidget(new QLabel(QStringLiteral("Type"), box), 0, 0);
        g->addWidget(ComboBox2, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Source Color"), box), 1, 0);
        g->addWidget(Panel9, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Destination Color"), box), 2, 0);
        g->addWidget(Panel8, 2, 1);
        addBars(box, g);
        handle(ComboBox2, qOverload<int>(&QComboBox::activated), [this] { ScrollBar23Change(); });
    }
    {  // Interlaced
        auto [box, g] = group(QStringLiteral("Interlaced"));
        Panel10 = colourPanel(box, QStringLiteral("Panel10"), &TForm900::ScrollBar24Change);
        g->addWidget(new QLabel(QStringLiteral("Spurce Color"), box), 0, 0);
        g->addWidget(Panel10, 0, 1);
        addBars(box, g);
    }
    {  // Frame
        auto [box, g] = group(QStringLiteral("Add Frame"));
        RadioButton4 = new QRadioButton(QStringLiteral("Simple"), box);
        RadioButton5 = new QRadioButton(QStringLiteral("Gradient"), box);
        RadioButton6 = new QRadioButton(QStringLiteral("Artistic"), box);
        RadioButton7 = new QRadioButton(QStringLiteral("Bitmap"), box);
        int n = 4;
        // The post-increment numbers the four in list order, RadioButton4 to RadioButton7. Having
        // another parent than the emboss buttons, they form an exclusive group of their own.
        for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6, RadioButton7})
            r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
        g->addWidget(RadioButton4, 0, 0);
        g->addWidget(RadioButton5, 0, 1);
        g->addWidget(RadioButton6, 1, 0);
        g->addWidget(RadioButton7, 1, 1);
        ComboBox3 = new QComboBox(box);
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        for (const char* s : kShapeNames) ComboBox3->addItem(QString::fromLatin1(s));
        ComboBox4 = new QComboBox(box);
        ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
        for (const char* s : kTextureNames) ComboBox4->addItem(QString::fromLatin1(s));
        Panel11 = colourPanel(box, QStringLiteral("Panel11"), &TForm900::RadioButton4Click);
        Panel12 = colourPanel(box, QStringLiteral("Panel12"), &TForm900::RadioButton4Click);
        CheckBox5 = new QCheckBox(QStringLiteral("Feathering"), box);
        CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
        g->addWidget(new QLabel(QStringLiteral("FrameShape"), box), 2, 0);
        g->addWidget(ComboBox3, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("FrameType"), box), 3, 0);
        g->addWidget(ComboBox4, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Spurce Color"), box), 4, 0);
        g->addWidget(Panel11, 4, 1);
        g->addWidget(new QLabel(QStringLiteral("Destination Color"), box), 5, 0);
        g->addWidget(Panel12, 5, 1);
        g->addWidget(CheckBox5, 6, 0);
        addBars(box, g);
        Image2 = new QLabel(box);
        Image2->setObjectName(QStringLiteral("Image2"));
        Image2->setPixmap(QPixmap::fromImage(bmpFrame_));
        g->addWidget(new QLabel(QStringLiteral("BMP Frame"), box), g->rowCount(), 0);
        g->addWidget(Image2, g->rowCount() - 1, 1);
        for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6, RadioButton7})
            handle(r, &QRadioButton::clicked, [this] { RadioButton4Click(); });
        handle(CheckBox5, &QCheckBox::clicked, [this] { RadioButton4Click(); });
        handle(ComboBox3, qOverload<int>(&QComboBox::activated), [this] { RadioButton4Click(); });
        handle(ComboBox4, qOverload<int>(&QComboBox::activated), [this] { RadioButton4Click(); });
    }
    v->addStretch();
    return host;
}

// Keeps the colour in two places at once: the property is what the effects read through colourOf,
// the style sheet is what the user sees. Changing only one of them would make the button show a
// colour that is not applied.
void TForm900::setColour(QPushButton* panel, ai::Color c) {
    panel->setProperty("colour", uint(c));
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(toQColor(c).name()));
}

ai::Color TForm900::colourOf(QPushButton* panel) const { return ai::Color(panel->property("colour").toUInt()); }

// The effect is applied again after the dialog whether or not a colour was accepted. A click on a
// colour button thus also selects its effect: after a cancel the picture shows that effect with
// the old colour.
void TForm900::pickColour(QPushButton* panel, void (TForm900::*reapply)()) {
    QColorDialog dialog(toQColor(colourOf(panel)), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    if (lx::ModalRunner::exec(&dialog) == QDialog::Accepted) {
        const QColor c = dialog.selectedColor();
        if (c.isValid()) setColour(panel, ai::rgbColor(c.red(), c.green(), c.blue()));
    }
    (this->*reapply)();
}

void TForm900::refreshLabels() {
    for (auto& [b, label] : valueLabels_) label->setText(QStringLiteral("[%1]").arg(b->value()));
}

// The common path of the effect handlers. It starts from the untouched work picture each time, so
// moving a bar from 10 to 20 gives the effect of 20 and not of 10 followed by 20, and choosing
// another effect replaces the previous one. f runs before the return, so callers may capture
// locals by reference.
template <class F>
void TForm900::effect(F&& f) {
    // Before the test below, so the numbers follow the bars even when there is no picture or a
    // reset is under way.
    refreshLabels();
    // Setting a bar from resetControls fires its handler; without the flag a reset would compute
    // one effect after another on an existing picture.
    if (resetting_ || work_.isNull()) return;
    lx::WaitCursor wait;
    RestoreWorkImage();
    f();
}

// Shows the work picture without effects. The conversion makes a separate image and leaves work_
// unchanged; it also gives grey or palette scans full colour pixels, so colour effects have
// channels to work on.
void TForm900::RestoreWorkImage() {
    ArtImg1->setPicture(work_.convertToFormat(QImage::Format_RGB32));
    ArtImg1->ai_ChangeRgb(0, 0, 0);
}

// index is the position in kCommonEffects; the last one, 11, is taken by the default branch.
void TForm900::SpeedButton1Click(int index) {
    effect([this, index] {
        switch (index) {
        case 0: ArtImg1->ai_AntiAlias(); break;
        case 1: ArtImg1->ai_GrayScale(); break;
        case 2: ArtImg1->ai_Laplace(); break;
        case 3: ArtImg1->ai_Invert(); break;
        case 4: ArtImg1->ai_HiPass(); break;
        case 5: ArtImg1->ai_Sharpen(); break;
        case 6: ArtImg1->ai_Soften(); break;
        case 7: ArtImg1->ai_SoftenLess(); break;
        case 8: ArtImg1->ai_FindEdges(ai::Up); break;
        case 9: ArtImg1->ai_EdgeEnhance(); break;
        case 10: ArtImg1->ai_DraftOutlines(); break;
        default: ArtImg1->ai_Chalk(); break;
        }
    });
}

void TForm900::SpeedButton14Click() {
    effect([this] { ArtImg1->ai_Blur(); });
}

// The three bars are applied in one call. As effect() starts from the plain picture, passing only
// the bar that moved would lose the other two.
void TForm900::ScrollBar1Change() {
    effect([this] { ArtImg1->ai_ChangeRgb(ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value()); });
}
void TForm900::ScrollBar4Change() {
    effect([this] { ArtImg1->ai_Contrast(ScrollBar4->value()); });
}
void TForm900::ScrollBar5Change() {
    effect([this] { ArtImg1->ai_Brightness(ScrollBar5->value()); });
}
void TForm900::ScrollBar6Change() {
    effect([this] { ArtImg1->ai_Saturation(ScrollBar6->value()); });
}
void TForm900::ScrollBar14Change() {
    effect([this] { ArtImg1->ai_Posterize(ScrollBar14->value()); });
}
void TForm900::ScrollBar15Change() {
    effect([this] { ArtImg1->ai_Solarize(ScrollBar15->value()); });
}
void TForm900::ScrollBar7Change() {
    effect([this] { ArtImg1->ai_GaussianBlur(ScrollBar7->value()); });
}
void TForm900::ScrollBar8Change() {
    effect([this] { ArtImg1->ai_SplitBlur(ScrollBar8->value()); });
}
void TForm900::ScrollBar12Change() {
    effect([this] { ArtImg1->ai_AddMonoNoise(ScrollBar12->value()); });
}
void TForm900::ScrollBar13Change() {
    effect([this] { ArtImg1->ai_AddColorNoise(ScrollBar13->value()); });
}
void TForm900::ScrollBar16Change() {
    effect([this] { ArtImg1->ai_Mosaic(ScrollBar16->value()); });
}
void TForm900::ScrollBar17Change() {
    effect([this] { ArtImg1->ai_Spray(ScrollBar17->value()); });
}

// Runs for each emboss control and serves all three kinds. The enabled states are set outside
// effect(), which returns early without a picture, so they are right even before the first scan.
// They match the arguments below: colour for simple and topographical, roughness and rusty for
// rugged, precision for topographical only.
void TForm900::ScrollBar9Change() {
    const bool simple = RadioButton1->isChecked(), rugged = RadioButton2->isChecked();
    CheckBox1->setEnabled(!rugged);
    ScrollBar10->setEnabled(rugged);
    CheckBox2->setEnabled(rugged);
    ScrollBar11->setEnabled(!simple && !rugged);
    // The three calls take direction and amount in different positions, so arguments cannot be
    // copied from one branch to another. Neither simple nor rugged means the topographical button.
    effect([this, simple, rugged] {
        const int dir = ComboBox1->currentData().toInt();
        if (simple)
            ArtImg1->ai_Emboss(ScrollBar9->value(), dir, CheckBox1->isChecked());
        else if (rugged)
            ArtImg1->ai_RuggedRustyEmboss(dir, ScrollBar9->value(), ScrollBar10->value(), CheckBox2->isChecked());
        else
            ArtImg1->ai_TopographicalEmboss(dir, CheckBox1->isChecked(), ScrollBar9->value(), ScrollBar11->value());
    });
}

// Each check box adds its mirror to the plain picture. With both on, the picture ends up turned by
// 180 degrees; with both off, the restore inside effect() is the whole result, which is how
// unticking undoes a mirror.
void TForm900::CheckBox3Click() {
    effect([this] {
        if (CheckBox3->isChecked()) ArtImg1->ai_HorizontalMirror();
        if (CheckBox4->isChecked()) ArtImg1->ai_VerticalMirror();
    });
}

void TForm900::ScrollBar18Change() {
    effect([this] { ArtImg1->ai_PencilDrawing(ScrollBar18->value(), ScrollBar19->value()); });
}

// Also the reapply handler of Panel6 and Panel7, so a new brush or background colour shows at once
// with the current bar values.
void TForm900::ScrollBar20Change() {
    effect([this] {
        ArtImg1->ai_MonoBrushDrawing(colourOf(Panel6), colourOf(Panel7), ScrollBar20->value(), ScrollBar21->value(),
                                     ScrollBar22->value());
    });
}

// The source colour comes from Panel9 and the destination from Panel8, against the order of their
// numbers; the shape is the plain item index of ComboBox2.
void TForm900::ScrollBar23Change() {
    effect([this] {
        ArtImg1->ai_AddAlphaGradient(colourOf(Panel9), colourOf(Panel8), ScrollBar23->value(),
                                     ComboBox2->currentIndex());
    });
}

void TForm900::ScrollBar24Change() {
    effect([this] {
        ArtImg1->ai_Interlaced(colourOf(Panel10), ScrollBar24->value(), ScrollBar25->value(), ScrollBar26->value());
    });
}

// The single handler of the frame group: kind, shape, texture, colours, feathering, width and
// opacity bars all end here. The enabled states follow the arguments each kind takes: the first
// colour for simple and gradient, the second for gradient, the texture for artistic, feathering
// for all but simple.
void TForm900::RadioButton4Click() {
    const bool simple = RadioButton4->isChecked(), gradient = RadioButton5->isChecked(),
               artistic = RadioButton6->isChecked();
    ComboBox4->setEnabled(artistic);
    Panel11->setEnabled(simple || gradient);
    Panel12->setEnabled(gradient);
    CheckBox5->setEnabled(!simple);
    // The local flags are copied into the lambda, the controls are read when it runs. With none of
    // the three kinds checked the bitmap frame applies, drawn from the tile loaded in the
    // constructor.
    effect([=, this] {
        const int width = ScrollBar27->value(), alpha = ScrollBar28->value(), shape = ComboBox3->currentIndex();
        const bool feather = CheckBox5->isChecked();
        if (simple)
            ArtImg1->ai_AddSimpleFrame(width, alpha, colourOf(Panel11), shape);
        else if (gradient)
            ArtImg1->ai_AddGradientFrame(width, alpha, colourOf(Panel11), colourOf(Panel12), shape, feather);
        else if (artistic)
            ArtImg1->ai_AddArtisticFrame(width, alpha, shape, ComboBox4->currentIndex(), feather);
        else
            ArtImg1->ai_AddBitmapFrame(bmpFrame_, width, alpha, shape, feather);
    });
}

// Puts the panel back to its starting values without touching scan_ or work_. With a picture
// loaded, the two handler calls near the end still draw an emboss and then a frame into ArtImg1,
// so a caller that wants the plain picture must restore it afterwards.
void TForm900::resetControls() {
    resetting_ = true;
    for (auto& [b, label] : valueLabels_) b->setValue(b->property("default").toInt());
    RadioButton1->setChecked(true);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
    ComboBox1->setCurrentIndex(3);  // "Left"
    CheckBox3->setChecked(false);
    CheckBox4->setChecked(false);
    // The colour buttons have no stored default as the bars do; their starting colours exist only
    // here.
    setColour(Panel6, ai::rgbColor(0, 128, 192));
    setColour(Panel7, ai::kWhite);
    setColour(Panel9, ai::kBlack);
    setColour(Panel8, ai::kWhite);
    setColour(Panel10, ai::kBlack);
    setColour(Panel11, ai::kBlack);
    setColour(Panel12, ai::kWhite);
    ComboBox2->setCurrentIndex(ai::gsRoundRect);
    ComboBox3->setCurrentIndex(ai::gsRoundRect);
    ComboBox4->setCurrentIndex(1);  // ftAsphalt
    RadioButton4->setChecked(true);
    CheckBox5->setChecked(false);
    // Centre 1, the rest 0 and a divisor of 1 is the filter that keeps each pixel as it is.
    // setItem deletes the item it replaces, so repeated resets do not pile up items.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(r, c,
                                 new QTableWidgetItem(r == 1 && c == 1 ? QStringLiteral("1") : QStringLiteral("0")));
    Edit1->setText(QStringLiteral("1"));
    // Cleared before the two handlers are called directly. They are needed because setChecked
    // emits no clicked signal, and without them the enabled states would still belong to the kind
    // chosen before the reset.
    resetting_ = false;
    // the enabled states of the emboss and frame controls follow their radio buttons
    ScrollBar9Change();
    RadioButton4Click();
    refreshLabels();
}

void TForm900::emptyPictures() {
    scan_ = QImage();
    work_ = QImage();
    ArtImg1->clear();
}

// Scanning and editing exclude each other: with a picture loaded the scan button is off until
// BitBtn3Click discards it, and storing and effects are on. Without a picture, scanning also needs
// the manager to have answered at the last listing.
void TForm900::setState(bool haveScan) {
    BitBtn1->setEnabled(!haveScan && managerAvailable_);
    BitBtn2->setEnabled(haveScan);
    Panel->setEnabled(haveScan);
}

// Starts each showing from nothing: devices are listed again, controls reset and pictures of an
// earlier showing dropped. The panel stays disabled until Twain1PostScan has a picture.
void TForm900::FormShow() {
    Panel->setEnabled(false);
    lx::scan::Status st;
    devices_ = lx::scan::listDevices(&st);
    ComboBox5->clear();
    managerAvailable_ = st.ok();
    if (managerAvailable_) {
        // Items are added in the order of devices_, so the index of ComboBox5 can be used directly
        // as the index of the device.
        for (size_t i = 0; i < devices_.size(); ++i) ComboBox5->addItem(devices_[i].text(), int(i));
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(false);
    } else {
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
        lx::msg::error(kNoManager);
    }
    resetControls();
    emptyPictures();
}

// Nothing is released on closing; the pictures go when FormShow calls emptyPictures.
void TForm900::FormClose() {}

// Scanning is enabled as soon as the manager answers, even with no device listed, so an empty
// selection has to be caught here before a dialog opens.
void TForm900::BitBtn1Click() {
    if (ComboBox5->currentText().isEmpty()) {
        lx::msg::error(QStringLiteral("Nincs kiválasztva SANE meghajtó !!!"));
        return;
    }
    ScanDialog dialog(devices_, ComboBox5->currentIndex(), this, lastChoice_);
    lx::ModalRunner::exec(&dialog);
    // Taken however the dialog ended, so settings tried before a cancel are offered again next
    // time. It is read while the dialog still exists, since the choice comes straight from its
    // controls.
    lastChoice_ = dialog.choice();
    Twain1PostScan(dialog.scanResult());
}

// Receives each outcome of the dialog. Only a good status with an image replaces scan_; a failure
// is reported, and a cancel passes silently. An existing scan_ survives both, and the work picture
// is then made again from it.
void TForm900::Twain1PostScan(const lx::scan::ScanResult& result) {
    if (result.status.ok() && !result.image.isNull())
        scan_ = result.image;
    else if (result.status.kind == lx::scan::Status::Failed)
        lx::msg::error(result.status.message);
    if (scan_.isNull()) {
        setState(false);
        return;
    }
    // The effects and the stored picture come from this reduced copy, not from the full scan. The
    // plain picture is shown before setState opens the panel, so the first effect finds work_
    // ready.
    work_ = MakeWorkImage(scan_);
    RestoreWorkImage();
    setState(true);
}

// Hands over the picture as displayed, with the effect applied last. Without a receiver or a
// picture the click does nothing; the window stays open, so another effect can be stored
// afterwards.
void TForm900::BitBtn2Click() {
    if (!target_ || ArtImg1->isEmpty()) return;
    target_->takeScannedPicture(ArtImg1->picture());
}

// Discards the picture and makes room for another scan. The devices are listed only to learn
// whether the manager still answers; devices_ and ComboBox5 keep what FormShow put there.
void TForm900::BitBtn3Click() {
    Panel->setEnabled(false);
    lx::scan::Status st;
    lx::scan::listDevices(&st);
    managerAvailable_ = st.ok();
    BitBtn1->setEnabled(managerAvailable_);
    BitBtn2->setEnabled(false);
    if (!managerAvailable_) lx::msg::error(kNoManager);
    resetControls();
    emptyPictures();
}

// Undoes the editing but keeps the scan, in contrast to BitBtn3Click.
void TForm900::BitBtn5Click() {
    if (work_.isNull()) return;
    // This order matters: with work_ present, resetControls leaves an emboss and frame result in
    // ArtImg1, and only the restore after it brings the plain picture back.
    resetControls();
    RestoreWorkImage();
}

// Reads the grid row by row, as readCustomKernel expects it. A bad text in any cell or in the
// divisor ends with the message, before effect() is reached, so the picture and its present effect
// stay as they are.
void TForm900::SpeedButton13Click() {
    QStringList cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A cell without an item counts as empty text, which is not an integer and so leads to
            // the message below.
            const QTableWidgetItem* item = StringGrid1->item(r, c);
            cells << (item ? item->text() : QString());
        }
    const auto k = readCustomKernel(cells, Edit1->text());
    if (!k) {
        lx::MessageService::show(lx::MsgKind::Warning, QString(), QStringLiteral("Please use only integers!"),
                                 lx::MsgButtons::Ok);
        return;
    }
    // The filter runs with 1 in place of a typed 0; the field is changed to show the divisor
    // really used.
    if (k->divisorReplaced) Edit1->setText(QStringLiteral("1"));
    effect([this, &k] { ArtImg1->ai_CustomFilter(k->kernel, k->divisor); });
}

void registerScannerWindow(lx::forms::WindowRegistry& registry) { registry.add<TForm900>(); }

}  // namespace lx::records
