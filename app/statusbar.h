#pragma once
// The main window's status bar: three panels side by side, each a label with a findable object
// name ("Panel0" to "Panel2"). Panel 0 (500 pixels, left) shows hints and running operations,
// panel 1 (300, centred) the current album, panel 2 (the rest, centred) the clock.

#include <QStatusBar>

class QLabel;

namespace lx::app {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;
    explicit StatusBar(QWidget* parent = nullptr);

    QString panelText(int i) const;
    void setPanelText(int i, const QString& text);
    QLabel* panel(int i) const;

private:
    QLabel* panels_[kPanelCount] = {};
};

}  // namespace lx::app
