#pragma once
// TForm177, the about window: the program and its maker, and the machine it runs on (operating
// system, processor, clock, physical memory and memory load), measured each time it is shown.
// "MS Infó" starts the system-information program of the settings; without one it is disabled.

#include <QDialog>

#include <functional>

#include "app/aboutfacts.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lx::data {
class TDataModule2;
}

namespace lx::app {

class TForm177 : public QDialog {
    Q_OBJECT
public:
    TForm177(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;  // the program's title
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;  // e-mail address
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;  // web address
    QLabel* Label19 = nullptr;  // version
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;       // operating system
    QLabel* Label13 = nullptr;       // processor
    QLabel* Label14 = nullptr;       // clock
    QLabel* Label15 = nullptr;       // physical memory
    QLabel* Label16 = nullptr;       // memory load
    QPushButton* BitBtn1 = nullptr;  // "Befejezés"
    QPushButton* BitBtn2 = nullptr;  // "MS Infó"

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void Label6Click();
    void Label18Click();

    // Where the machine facts come from (tests give fixed ones).
    void setFactsSource(std::function<AboutFacts()> source) { facts_ = std::move(source); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::function<AboutFacts()> facts_;
};

// The system-information program of the settings when it can be started: a full path to an
// executable file, or a name found on PATH; empty otherwise.
QString systemInfoProgram();

}  // namespace lx::app
