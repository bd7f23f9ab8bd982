#include "app/mainwindow.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QStatusTipEvent>
#include <QTimer>

#include "app/exceptionhandler.h"
#include "common/hufmt.h"
#include "common/ui/msgbox.h"
#include "platform/dataset/errors.h"
#include "platform/dataset/table.h"
#include "records/diaryperiods.h"

namespace lx::app {

QString clockText(const QDateTime& t) {
    return lx::huDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss"));
}

namespace {
const QString kKey = QStringLiteral("PRDIR");

bool isProgramDirRow(lx::Table& config) {
    return config.fieldByName(QStringLiteral("A")).asString().trimmed() == kKey;
}

// Positions `config` on its first "PRDIR" row by a walk over every record; false when none.
bool walkToProgramDir(lx::Table& config) {
    for (config.first(); !config.eof(); config.next())
        if (isProgramDirRow(config)) return true;
    return false;
}
}  // namespace

void recordProgramDir(lx::Table& config, const QString& dir) {
    bool found = false;
    if (!config.isEmpty()) {
        config.first();
        try {
            config.setIndexName(QStringLiteral("A"));
            found = config.findKey(kKey);
        } catch (const lx::dbase::DbError&) {
            lx::MessageService::show(lx::MsgKind::Error, QStringLiteral("Config állomány:"),
                                     QStringLiteral("Hiba történt !!!"), lx::MsgButtons::Ok);
            found = walkToProgramDir(config);
        }
    }
    if (found) {
        const lx::Bookmark kept = config.bookmark();
        // Rows of the same key that an earlier fault left behind.
        QList<lx::Bookmark> extra;
        for (config.first(); !config.eof(); config.next())
            if (config.bookmark() != kept && isProgramDirRow(config)) extra << config.bookmark();
        for (lx::Bookmark b : extra)
            if (config.gotoBookmark(b)) config.deleteRecord();
        config.gotoBookmark(kept);
        config.edit();
    } else {
        config.append();
    }
    try {
        config.fieldByName(QStringLiteral("A")).setAsString(kKey);
        config.fieldByName(QStringLiteral("B")).setAsString(dir);
        config.post();
    } catch (...) {
        if (config.editing()) config.cancel();
        throw;
    }
}

TForm1::TForm1(lx::data::TDataModule2& data, QWidget* parent)
    : QMainWindow(parent), data_(data), clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Lumidex"));
    resize(1024, 700);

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
    previousHandler_ = lx::setControlErrorHandler([this](QObject* sender, const std::exception& e) { MyExceptionHandler(sender, e); });
}

TForm1::~TForm1() {
    lx::setControlErrorHandler(std::move(previousHandler_));
    state_.setAlbumPanel = nullptr;
    if (&data_.state() == &state_) data_.setCatalogState(nullptr);
}

void TForm1::MyExceptionHandler(QObject* sender, const std::exception& e) { lx::app::MyExceptionHandler(sender, e); }

void TForm1::Timer1Timer() { StatusBar1->setPanelText(2, clockText(clock_())); }

void TForm1::FormShow() {
    state_.CurrentAlbumId.clear();
    state_.CurrentAlbumName.clear();
    StatusBar1->setPanelText(1, lx::data::noAlbumPanelText());
    const QDateTime now = clock_();
    StatusBar1->setPanelText(2, clockText(now));
    state_.DataDir = data_.dataDir();
    recordProgramDir(*data_.tbl_Config, state_.DataDir);
    lx::records::ShowDiaryPeriod(data_, lx::records::DiaryPeriod::Today, now.date());
}

bool TForm1::FormClose() {
    StatusBar1->setPanelText(0, QStringLiteral("Program használatának befejezése !"));
    const bool yes = lx::msg::ask(QStringLiteral("Program vége"),
                                  QStringLiteral("Biztosan be kívánja fejezni a program használatát ?"));
    StatusBar1->setPanelText(0, QString());
    return yes;
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_ || e->spontaneous()) return;
    shown_ = true;
    // After the window has painted: the due-task list or message opens over it.
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (...) {
            lx::reportCurrentException(this);
        }
    });
}

void TForm1::closeEvent(QCloseEvent* e) {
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
        StatusBar1->setPanelText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

}  // namespace lx::app
