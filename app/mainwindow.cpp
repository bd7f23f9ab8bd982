/*
 * Builds the main window around one command table: menu items and toolbar buttons keep a pointer
 * to their table row, and a click passes it to runCommand(), which lets the data module follow
 * other programs' changes, checks the guards and then opens a window, previews a report or calls a
 * function. The window owns the catalogue state that the data module points to, so the constructor
 * attaches it and the destructor detaches it. The first showing queues FormShow(), which fills
 * that state and the panels. Closing by the user goes through FormClose(), while terminate_ ends
 * the program without a question.
 */
#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/commands.h"
#include "app/exceptionhandler.h"
#include "app/settings.h"
#include "app/slideshow.h"
#include "app/update.h"
#include "app/wholetable.h"
#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "forms/guards.h"
#include "forms/windowregistry.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"
#include "records/addressbook.h"
#include "records/diaryperiods.h"
#include "reports/listreports.h"
#include "reports/photoreports.h"

namespace lx::app {

QString clockText(const QDateTime& t) {
    return lx::huDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss"));
}

namespace {
const QString kKey = QStringLiteral("PRDIR");

// Blanks around the stored value are ignored but letter case is not: " PRDIR " matches, "prdir"
// does not.
bool isProgramDirRow(lx::Table& config) { return config.fieldByName(QStringLiteral("A")).asString().trimmed() == kKey; }

// Positions `config` on its first "PRDIR" row by a walk over every record; false when none.
bool walkToProgramDir(lx::Table& config) {
    // On a match the loop returns at once and leaves the cursor on that row, which the caller then
    // bookmarks.
    for (config.first(); !config.eof(); config.next())
        if (isProgramDirRow(config)) return true;
    return false;
}

// The report layouts the menu previews, by name; null while a layout is not part of the program.
lx::report::Report* reportByName(const QString& name) {
    // Each lambda reads its global pointer only when called, so the result is the layout as it
    // stands at that moment. The cast to the common base gives the entries one function type.
    const std::pair<const char*, lx::report::Report* (*)()> layouts[] = {
        {"QuickReport89", [] { return static_cast<lx::report::Report*>(QuickReport89); }},
        {"QuickReport91", [] { return static_cast<lx::report::Report*>(QuickReport91); }},
        {"QuickReport95", [] { return static_cast<lx::report::Report*>(QuickReport95); }},
        {"QuickReport99", [] { return static_cast<lx::report::Report*>(QuickReport99); }},
        {"QuickReport103", [] { return static_cast<lx::report::Report*>(QuickReport103); }},
        {"QuickReport107", [] { return static_cast<lx::report::Report*>(QuickReport107); }},
        {"QuickReport111", [] { return static_cast<lx::report::Report*>(QuickReport111); }},
        {"QuickReport115", [] { return static_cast<lx::report::Report*>(QuickReport115); }},
        {"QuickReport119", [] { return static_cast<lx::report::Report*>(QuickReport119); }},
        {"QuickReport132", [] { return static_cast<lx::report::Report*>(QuickReport132); }},
        {"QuickReport133", [] { return static_cast<lx::report::Report*>(QuickReport133); }},
        {"QuickReport134", [] { return static_cast<lx::report::Report*>(QuickReport134); }},
        {"QuickReport135", [] { return static_cast<lx::report::Report*>(QuickReport135); }},
        {"QuickReport136", [] { return static_cast<lx::report::Report*>(QuickReport136); }},
        {"QuickReport137", [] { return static_cast<lx::report::Report*>(QuickReport137); }},
    };
    for (const auto& [n, get] : layouts)
        if (name == QLatin1String(n)) return get();
    // A name missing from the table ends here with null, the same result as a listed layout that
    // is still null; previewReport() answers both with one message.
    return nullptr;
}

// The pictures of the toolbar buttons.
QStyle::StandardPixmap buttonPicture(const QString& name) {
    static const QHash<QString, QStyle::StandardPixmap> pictures{
        {"SpeedButton1", QStyle::SP_FileDialogNewFolder},
        {"SpeedButton2", QStyle::SP_DirOpenIcon},
        {"SpeedButton3", QStyle::SP_FileIcon},
        {"SpeedButton4", QStyle::SP_DirIcon},
        {"SpeedButton5", QStyle::SP_FileDialogDetailedView},
        {"SpeedButton6", QStyle::SP_TrashIcon},
        {"SpeedButton7", QStyle::SP_DialogResetButton},
        {"SpeedButton8", QStyle::SP_DialogDiscardButton},
        {"SpeedButton9", QStyle::SP_FileDialogContentsView},
        {"SpeedButton10", QStyle::SP_FileDialogContentsView},
        {"SpeedButton11", QStyle::SP_FileDialogContentsView},
        {"SpeedButton12", QStyle::SP_FileDialogContentsView},
        {"SpeedButton20", QStyle::SP_FileDialogInfoView},
        {"SpeedButton21", QStyle::SP_FileDialogListView},
        {"SpeedButton13", QStyle::SP_FileDialogInfoView},
        {"SpeedButton14", QStyle::SP_FileDialogDetailedView},
        {"SpeedButton15", QStyle::SP_FileDialogListView},
        {"SpeedButton16", QStyle::SP_DesktopIcon},
        {"SpeedButton17", QStyle::SP_MediaPlay},
        {"SpeedButton18", QStyle::SP_ArrowDown},
        {"SpeedButton19", QStyle::SP_ArrowDown},
        {"SpeedButton22", QStyle::SP_DialogSaveButton},
        {"SpeedButton23", QStyle::SP_DialogOpenButton},
        {"SpeedButton24", QStyle::SP_MessageBoxQuestion},
        {"SpeedButton25", QStyle::SP_DialogCloseButton},
    };
    // A button missing from the table still gets a picture, the plain file icon.
    return pictures.value(name, QStyle::SP_FileIcon);
}

QString parentPath(const QString& path) {
    // Cuts at the last separator: "Listázás>Fotó>Slidora" gives "Listázás>Fotó". A top-level path
    // has no separator and gives an empty string, which buildMenu() takes to mean the menu bar.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('>'));
    return cut < 0 ? QString() : path.left(cut);
}
}  // namespace

void recordProgramDir(lx::Table& config, const QString& dir) {
    bool found = false;
    // An empty table skips the search, so `found` stays false and a row is appended.
    if (!config.isEmpty()) {
        config.first();
        try {
            // The key search goes through index A. A DbError from selecting the index or from the
            // search is reported, and the walk over the rows decides instead.
            config.setIndexName(QStringLiteral("A"));
            found = config.findKey(kKey);
        } catch (const lx::dbase::DbError&) {
            lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Config állomány:"),
                                     QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
            found = walkToProgramDir(config);
        }
    }
    if (found) {
        // This row is kept and overwritten. The duplicates are gathered before any is deleted,
        // because deleting during the walk would disturb the cursor the loop runs on. With "PRDIR"
        // in rows 3, 7 and 9 and the search landing on 3, `extra` holds 7 and 9.
        const lx::Bookmark kept = config.bookmark();
        // Rows of the same key that an earlier fault left behind.
        QList<lx::Bookmark> extra;
        for (config.first(); !config.eof(); config.next())
            if (config.bookmark() != kept && isProgramDirRow(config)) extra << config.bookmark();
        for (lx::Bookmark b : extra)
            if (config.gotoBookmark(b)) config.deleteRecord();
        // The walk and the deletions moved the cursor, so it must return to the kept row before
        // edit(), or another row would be overwritten.
        config.gotoBookmark(kept);
        config.edit();
    } else {
        config.append();
    }
    // Both branches arrive here with a row open for writing. When a write fails, the pending
    // change is cancelled so that the table is not left in the middle of an edit, and the error
    // goes on to the caller.
    try {
        config.fieldByName(QStringLiteral("A")).setAsString(kKey);
        config.fieldByName(QStringLiteral("B")).setAsString(dir);
        config.post();
    } catch (...) {
        if (config.editing()) config.cancel();
        throw;
    }
}

// `data` is kept by reference and used again in the destructor, so it must outlive the window. The
// order of the steps matters: the toolbar must exist before its width is measured, and the status
// bar before the timer and the album callback that write to it.
TForm1::TForm1(lx::data::TDataModule2& data, QWidget* parent)
    : QMainWindow(parent),
      data_(data),
      clock_([] { return QDateTime::currentDateTime(); }),
      programDir_(QCoreApplication::applicationDirPath()) {
    setObjectName(lx::names::TForm1);
    setWindowTitle(QStringLiteral("Lumidex"));
    resize(1024, 700);
    // exitConfirmed_ is set before close(), because closeEvent() runs inside that call and would
    // otherwise ask the exit question again.
    terminate_ = [this] {
        exitConfirmed_ = true;
        close();
        QCoreApplication::quit();
    };
    // A data directory taken away leaves the program nothing to work on; the box said so.
    // It ends once the running action has returned.
    connect(&data_, &lx::data::TDataModule2::withdrawn, this, [this] {
        QTimer::singleShot(0, this, [this] {
            lx::safely(this, [this] {
                // Looked up when the timer fires, so a function set later by setTerminate() is the
                // one that runs. The test is needed because calling an empty std::function throws.
                if (terminate_) terminate_();
            });
        });
    });

    buildMenu();
    buildToolBar();
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->addStretch(1);
    Label2 = new QLabel(centre);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::RichText);
    // The link target is a dummy: the handler ignores it and Label2Click() opens the address from
    // settings(). The text is fixed here, so a later change of the setting alters what a click
    // opens but not the label.
    Label2->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(settings().webAddress.toHtmlEscaped()));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setToolTip(QStringLiteral("Cím behívása Internet programba !"));
    Label2->setStatusTip(QStringLiteral("Cím behívása Internet programba !"));
    connect(Label2, &QLabel::linkActivated, this, [this] {
        // Qt does not support exceptions passing out of a slot into its event loop, so they are
        // caught and reported here; the timer's slot does the same.
        try {
            Label2Click();
        } catch (...) {
            lx::reportCurrentException(Label2);
        }
    });
    layout->addWidget(Label2, 0, Qt::AlignRight | Qt::AlignBottom);
    setCentralWidget(centre);
    // Wide enough for every toolbar button.
    resize(std::max(width(), ToolBar1->sizeHint().width() + 16), height());

    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        try {
            Timer1Timer();
        } catch (...) {
            lx::reportCurrentException(Timer1);
        }
    });
    Timer1->start();

    // FormCreate: the main window's state and the program's error handler.
    data_.setCatalogState(&state_);
    state_.setAlbumPanel = [this](const QString& text) { StatusBar1->setPanelText(1, text); };
    previousHandler_ =
        lx::setControlErrorHandler([this](QObject* sender, const std::exception& e) { MyExceptionHandler(sender, e); });
}

// Puts back the handler that was active before this window. The state is detached only while the
// data module still points to this window's own, so one installed later by other code stays in
// place. This body runs before state_ is destroyed, so the data module is not left with a dangling
// pointer to it.
TForm1::~TForm1() {
    lx::setControlErrorHandler(std::move(previousHandler_));
    state_.setAlbumPanel = nullptr;
    if (&data_.state() == &state_) data_.setCatalogState(nullptr);
}

// The qualified name is needed: an unqualified call would find this member itself and recurse
// without end.
void TForm1::MyExceptionHandler(QObject* sender, const std::exception& e) { lx::app::MyExceptionHandler(sender, e); }

void TForm1::Timer1Timer() { StatusBar1->setPanelText(2, clockText(clock_())); }

void TForm1::FormShow() {
    state_.CurrentAlbumId.clear();
    state_.CurrentAlbumName.clear();
    StatusBar1->setPanelText(1, lx::data::noAlbumPanelText());
    // Read once, so the clock panel and the diary date come from the same moment even around
    // midnight.
    const QDateTime now = clock_();
    StatusBar1->setPanelText(2, clockText(now));
    // LaunchSlideShow() takes the directory from this state, and it is also the value stored in
    // the "PRDIR" row; programDir_ plays no part there.
    state_.DataDir = data_.dataDir();
    // The program directory is the start's own note for the updater: a catalogue that cannot be
    // written (a folder without write permission, read-only media) opens without it, silently.
    try {
        recordProgramDir(*data_.tbl_Config, state_.DataDir);
    } catch (const lx::dbase::DbError& e) {
        // Any other database error leaves FormShow() here, before the diary tasks are listed.
        if (e.code() != lx::dbase::DbCode::TableReadOnly) throw;
    }
    lx::records::ShowDiaryPeriod(data_, lx::records::DiaryPeriod::Today, now.date());
}

// Only asks; acting on the answer is up to ExitCommand() or closeEvent(). Panel 0 carries the
// notice while the question is open and is blank afterwards, whatever it held before.
bool TForm1::FormClose() {
    StatusBar1->setPanelText(0, QStringLiteral("Program használatának befejezése !"));
    const bool yes = lx::msg::ask(QStringLiteral("Program vége"),
                                  QStringLiteral("Biztosan be kívánja fejezni a program használatát ?"));
    StatusBar1->setPanelText(0, QString());
    return yes;
}

// Works in one pass: `menus` maps a submenu's full path to its menu, so a submenu row must come
// before the rows inside it, or those are skipped.
void TForm1::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    QHash<QString, QMenu*> menus;
    for (const Command& c : commands()) {
        const QString path = QString::fromUtf8(c.path);
        // A separator's path names the submenu it goes into, not an item of its own; with an
        // unknown path nothing is added.
        if (c.kind == CommandKind::Separator) {
            if (QMenu* m = menus.value(path)) m->addSeparator();
            continue;
        }
        const QString parent = parentPath(path);
        // For "Listázás>Fotó>Slidora" the parent has 13 characters, so the caption starts at
        // position 14, just after the separator, and is "Slidora".
        const QString caption = path.mid(parent.isEmpty() ? 0 : parent.size() + 1);
        QMenu* parentMenu = menus.value(parent);
        if (!parent.isEmpty() && !parentMenu) continue;  // a row whose submenu is missing
        QAction* action = nullptr;
        if (c.kind == CommandKind::Submenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : MainMenu1->addMenu(caption);
            menus.insert(path, menu);
            action = menu->menuAction();
        } else {
            action = parentMenu ? parentMenu->addAction(caption) : MainMenu1->addAction(caption);
            // The slot keeps the row's address rather than a copy, so the command rows must stay
            // in place as long as the window lives; the toolbar buttons rely on the same.
            const Command* row = &c;
            connect(action, &QAction::triggered, this, [this, row] { runCommand(*row); });
        }
        action->setStatusTip(QString::fromUtf8(c.hint));
        if (c.name) action->setObjectName(QString::fromLatin1(c.name));
        actions_.insert(path, action);
    }
}

void TForm1::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    for (const QString& name : toolbarLayout()) {
        if (name == QLatin1String("-")) {
            ToolBar1->addSeparator();
            continue;
        }
        const Command* row = commandByButton(name);
        if (!row) continue;
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(buttonPicture(name)));
        const QString caption = QString::fromUtf8(row->buttonCaption ? row->buttonCaption : "");
        b->setText(caption);
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        // The hint holds two texts split at the first bar: "Exit|Ends the program" gives the
        // tooltip "Exit" and the status tip "Ends the program". Without a bar the status tip is
        // empty.
        const QString hint = QString::fromUtf8(row->buttonHint ? row->buttonHint : "");
        b->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        b->setStatusTip(hint.section(QLatin1Char('|'), 1));
        connect(b, &QToolButton::clicked, this, [this, row] { runCommand(*row); });
        ToolBar1->addWidget(b);
    }
}

QAction* TForm1::menuAction(const QString& path) const { return actions_.value(path); }

QToolButton* TForm1::toolButton(const QString& name) const {
    return ToolBar1 ? ToolBar1->findChild<QToolButton*>(name) : nullptr;
}

void TForm1::runCommand(const Command& c) {
    if (c.kind == CommandKind::Submenu || c.kind == CommandKind::Separator) return;
    // The guards and what follows see what other programs did to the tables meanwhile; both are one
    // action, which waits for another program's lock once.
    const lx::UserAction action;
    lx::safely(this, [this] { data_.followOtherPrograms(); });
    lx::safely(this, [&] {
        // A refused guard returns from the lambda only, which ends the command with nothing run. A
        // row without guards goes straight to the switch.
        if (c.guards && !lx::forms::passGuards(data_, c.guards, QString::fromLatin1(c.table ? c.table : ""), c.use))
            return;
        switch (c.kind) {
        case CommandKind::Open: lx::forms::WindowRegistry::instance().exec(QString::fromLatin1(c.target)); break;
        case CommandKind::Preview: previewReport(QString::fromLatin1(c.target)); break;
        case CommandKind::Run: runFunction(c); break;
        default: break;
        }
    });
}

void TForm1::previewReport(const QString& name) {
    lx::report::Report* layout = reportByName(name);
    if (!layout) {
        lx::msg::info(lx::forms::notAvailableText());
        return;
    }
    layout->preview(this);
}

void TForm1::runFunction(const Command& c) {
    using lx::records::DiaryPeriod;
    // Takes the date from clock_, so a clock set by setClock() decides the diary period too.
    const auto period = [this](DiaryPeriod p) { lx::records::ShowDiaryPeriod(data_, p, clock_().date()); };
    switch (c.fn) {
    case CommandFn::EmptyTable:
        EmptyMasterTable(data_, QString::fromLatin1(c.target),
                         [this](const QString& text) { StatusBar1->setPanelText(0, text); });
        break;
    case CommandFn::DeleteAllPhotos: DeleteAllPhotos(data_); break;
    case CommandFn::ClearPhotoFilter: lx::data::ClearPhotoFilter(data_); break;
    case CommandFn::DiaryToday: period(DiaryPeriod::Today); break;
    case CommandFn::DiaryWeek: period(DiaryPeriod::Week); break;
    case CommandFn::DiaryMonth: period(DiaryPeriod::Month); break;
    case CommandFn::DiaryYear: period(DiaryPeriod::Year); break;
    case CommandFn::DiaryOverdue: period(DiaryPeriod::Overdue); break;
    case CommandFn::FileDataListing:
        // The preview is handed over as a callback, so FileDataListing() decides whether and when
        // it opens.
        FileDataListing(data_, [this] { previewReport(QStringLiteral("QuickReport136")); });
        break;
    case CommandFn::SlideShow: LaunchSlideShow(data_, programDir_); break;
    case CommandFn::Manual: OpenManual(programDir_); break;
    // The launcher is given terminate_, whose default form closes the window without the exit
    // question.
    case CommandFn::Update: UpdateLauncher(data_, programDir_, terminate_); break;
    case CommandFn::Exit: ExitCommand(); break;
    case CommandFn::None: break;
    }
}

void TForm1::ExitCommand() {
    if (FormClose() && terminate_) terminate_();
}

void TForm1::Label2Click() { lx::records::openWebAddress(settings().webAddress); }

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Neither they nor a repeated show() may run FormShow() again, since it clears the
    // current album.
    if (shown_ || e->spontaneous()) return;
    shown_ = true;
    // After the window has painted: the due-task list or message opens over it. This is still the
    // start, which waits for another program's lock once.
    const bool waitSpent = lx::UserAction::waitSpent();
    QTimer::singleShot(0, this, [this, waitSpent] {
        const lx::UserAction rest;
        if (waitSpent) lx::UserAction::spendWait();
        lx::safely(this, [this] { FormShow(); });
    });
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (exitConfirmed_) {  // the exit command or the update launcher has decided already
        e->accept();
        return;
    }
    // Starts as No, so an error while asking is reported and the window stays open.
    bool yes = false;
    try {
        yes = FormClose();
    } catch (...) {
        lx::reportCurrentException(this);
    }
    if (yes)
        e->accept();
    else
        e->ignore();
}

bool TForm1::event(QEvent* e) {
    // Hints go to the first panel, the other panels stay.
    if (e->type() == QEvent::StatusTip) {
        // Returning true keeps QMainWindow from showing the tip as a temporary message across the
        // status bar. An empty tip, which Qt sends when the pointer leaves an item, clears panel
        // 0.
        StatusBar1->setPanelText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

}  // namespace lx::app
