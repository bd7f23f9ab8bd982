/*
 * Builds the bar from labels in a fixed order and hands them out by index. panel() makes the range
 * check that panelText() and setPanelText() rely on, so an index below 0 or above 2 reads as an
 * empty string and writes nothing.
 */
#include "app/statusbar.h"

#include <QLabel>

namespace lx::app {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    struct PanelLayout {
        int width;  // 0: takes the rest of the bar
        Qt::Alignment align;
    };
    const PanelLayout layouts[kPanelCount] = {
        {500, Qt::AlignLeft | Qt::AlignVCenter}, {300, Qt::AlignCenter}, {0, Qt::AlignCenter}};
    for (int i = 0; i < kPanelCount; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(layouts[i].align);
        l->setTextFormat(Qt::PlainText);
        // Stretch factor 1 gives the label without a fixed width the leftover space; 50 pixels is
        // its floor.
        if (layouts[i].width > 0) {
            l->setFixedWidth(layouts[i].width);
            addWidget(l, 0);
        } else {
            l->setMinimumWidth(50);
            addWidget(l, 1);
        }
        panels_[i] = l;
    }
}

QLabel* StatusBar::panel(int i) const { return i >= 0 && i < kPanelCount ? panels_[i] : nullptr; }

QString StatusBar::panelText(int i) const {
    const QLabel* l = panel(i);
    return l ? l->text() : QString();
}

void StatusBar::setPanelText(int i, const QString& text) {
    if (QLabel* l = panel(i)) l->setText(text);
}

}  // namespace lx::app
