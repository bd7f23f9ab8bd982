#pragma once
// TForm1, the main window. It owns the main-window state every other window reads (DataDir, the
// current album, FileReportOn, OtherFilterOn) and hands it to the data module; it shows the status
// bar with the hint, album and clock panels, runs the one-second clock, records the program
// directory and lists today's due diary tasks when it is first shown, installs the program's error
// handler, and asks before the program ends. When the data module's data directory is taken away (a
// restore that could not be settled) it ends the program without asking, once the running action
// returns. Its menu bar and toolbar are built from the command
// table (app/commands.h); every menu item and toolbar button runs its row through runCommand().

#include <QDateTime>
#include <QHash>
#include <QMainWindow>

#include <exception>
#include <functional>

#include "app/statusbar.h"
#include "data/datamodule.h"
#include "platform/dataset/errors.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace lx {
class Table;
}

namespace lx::app {

struct Command;

// The clock text of status-bar panel 2: short date and long time ("2026.12.17 08:05:09").
QString clockText(const QDateTime& t);

// Records `dir` as the program directory in the configuration table: the "PRDIR" row is updated
// when there is one, a row is inserted only when there is none, and further "PRDIR" rows left by an
// earlier fault are removed. A failing key search shows "Hiba történt !!!" (caption "Config
// állomány:") and the rows are then looked at one by one.
void recordProgramDir(lx::Table& config, const QString& dir);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(lx::data::TDataModule2& data, QWidget* parent = nullptr);
    ~TForm1() override;

    lx::data::CatalogState& state() { return state_; }

    StatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* Label2 = nullptr;  // the program's web address

    // The menu item of a command path ("Listázás>Fotó>Slidora"); a submenu's own item for a
    // submenu path. Null when there is none.
    QAction* menuAction(const QString& path) const;
    // A toolbar button by its name ("SpeedButton17").
    QToolButton* toolButton(const QString& name) const;

    // Runs one command of the table: its guards, then its window, report or function. Errors are
    // handed to the program's error handler.
    void runCommand(const Command& command);
    // "Befejezés": the exit question; on Yes the program ends without asking again.
    void ExitCommand();
    void Label2Click();

    // The start-up steps of the first showing: no album, panel texts, DataDir, the "PRDIR" row,
    // today's due diary tasks.
    void FormShow();
    // The exit question; true when the user answers Yes.
    bool FormClose();
    void Timer1Timer();
    void MyExceptionHandler(QObject* sender, const std::exception& e);

    // The clock the window reads (tests set a fixed one).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // What ends the program after the exit question, the update launcher or the data directory taken
    // away (tests record it).
    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }
    // The folder the slide-show program is started from (the executable's folder by default).
    void setProgramDir(const QString& dir) { programDir_ = dir; }
    QString programDir() const { return programDir_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void buildMenu();
    void buildToolBar();
    void runFunction(const Command& command);
    void previewReport(const QString& name);

    lx::data::TDataModule2& data_;
    lx::data::CatalogState state_;
    std::function<QDateTime()> clock_;
    bool shown_ = false;
    bool exitConfirmed_ = false;
    std::function<void()> terminate_;
    QString programDir_;
    QHash<QString, QAction*> actions_;
    lx::ControlErrorHandler previousHandler_;
};

}  // namespace lx::app
