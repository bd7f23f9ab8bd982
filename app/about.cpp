/*
 * Builds the about dialog in code and refills its machine values on each real showing. The
 * constructor lays out three panels and leaves the five value labels empty; showEvent then calls
 * FormShow, which takes one AboutFacts from facts_ and enables BitBtn2 if systemInfoProgram finds
 * something to start. The two link labels are plain QLabels, so their clicks arrive through
 * eventFilter. Both event overrides hand exceptions to lx::reportCurrentException.
 */
#include "app/about.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "app/settings.h"
#include "platform/dataset/errors.h"

namespace lx::app {

QString systemInfoProgram() {
    const QString tool = settings().systemInfoTool.trimmed();
    if (tool.isEmpty()) return {};
    // A slash marks a path, resolved against the current directory if relative; a bare name is
    // searched for on PATH below.
    if (tool.contains(QLatin1Char('/'))) {
        const QFileInfo fi(tool);
        // A directory can carry the execute permission too, so isFile() is tested as well.
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(tool);
}

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return f;
}

// Only the look of a link. QLabel has no clicked signal here, so the caller must also install the
// event filter and add the label to eventFilter.
QLabel* link(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    QLabel* l = label(parent, name, text);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(hint);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 160));
    l->setPalette(p);
    return l;
}
}  // namespace

TForm177::TForm177(lx::data::TDataModule2& /*data*/, QWidget* parent) : QDialog(parent), facts_(&currentAboutFacts) {
    setObjectName(QStringLiteral("TForm177"));
    setWindowTitle(QStringLiteral(" Bemutatkozás:"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Panel1 = panel(this, "Panel1");
    Image1 = label(Panel1, "Image1");
    Image1->setFixedSize(64, 64);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(true);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(64, 64));
    Label1 = label(Panel1, "Label1", QStringLiteral("Lumidex"));
    QFont title = Label1->font();
    title.setPointSizeF(title.pointSizeF() * 1.8);
    title.setBold(true);
    Label1->setFont(title);
    Label2 = label(Panel1, "Label2", QStringLiteral("Fotókatalógus program"));
    Label5 = label(Panel1, "Label5", QStringLiteral("E-mail:"));
    Label6 = link(Panel1, "Label6", settings().makerEmail, QStringLiteral("E-mail küldése a készítőnek !"));
    Label17 = label(Panel1, "Label17", QStringLiteral("Honlap:"));
    Label18 = link(Panel1, "Label18", settings().webAddress, QStringLiteral("Cím behívása böngésző programba !"));
    Label19 = label(Panel1, "Label19", QStringLiteral("V2.0.0.0"));
    // Without these two calls eventFilter would not see the labels' mouse events.
    Label6->installEventFilter(this);
    Label18->installEventFilter(this);
    {
        auto* g = new QGridLayout(Panel1);
        g->addWidget(Image1, 0, 0, 2, 1);
        g->addWidget(Label1, 0, 1, 1, 2);
        g->addWidget(Label2, 1, 1, 1, 2);
        g->addWidget(Label5, 2, 1);
        g->addWidget(Label6, 2, 2);
        g->addWidget(Label17, 3, 1);
        g->addWidget(Label18, 3, 2);
        g->addWidget(Label19, 4, 2, Qt::AlignRight);
        g->setColumnStretch(2, 1);
    }

    Panel3 = panel(this, "Panel3");
    Label7 = label(Panel3, "Label7", QStringLiteral("Operációs rendszer:"));
    Label8 = label(Panel3, "Label8", QStringLiteral("Processzor típusa:"));
    Label9 = label(Panel3, "Label9", QStringLiteral("Processzor sebessége:"));
    Label10 = label(Panel3, "Label10", QStringLiteral("Fizikai memória:"));
    Label11 = label(Panel3, "Label11", QStringLiteral("Memória használatban:"));
    Label12 = label(Panel3, "Label12");
    Label13 = label(Panel3, "Label13");
    Label14 = label(Panel3, "Label14");
    Label15 = label(Panel3, "Label15");
    Label16 = label(Panel3, "Label16");
    {
        auto* g = new QGridLayout(Panel3);
        // Caption and value are paired by index, so both arrays must keep the same order: row 2 is
        // Label9 with Label14, the clock.
        QLabel* captions[] = {Label7, Label8, Label9, Label10, Label11};
        QLabel* values[] = {Label12, Label13, Label14, Label15, Label16};
        for (int i = 0; i < 5; ++i) {
            g->addWidget(captions[i], i, 0);
            values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(values[i], i, 1);
        }
        g->setColumnStretch(1, 1);
        g->setColumnMinimumWidth(1, 360);
    }

    Panel2 = panel(this, "Panel2");
    BitBtn1 = new QPushButton(QStringLiteral("Befejezés"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Befejezés !"));
    BitBtn2 = new QPushButton(QStringLiteral("MS Infó"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Rendszerinformáció megjelenítése !"));
    {
        auto* h = new QHBoxLayout(Panel2);
        h->addWidget(BitBtn2);
        h->addStretch(1);
        h->addWidget(BitBtn1);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel1);
    v->addWidget(Panel3);
    v->addWidget(Panel2);
    // Ties the dialog to the layout's size hint, so it follows when FormShow puts longer texts in
    // the labels.
    v->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm177::FormShow() {
    // With the default source this call blocks for about half a second, as the clock measurement
    // sleeps on the calling thread.
    const AboutFacts f = facts_();
    Label12->setText(f.os);
    Label15->setText(f.memory);
    Label16->setText(f.load);
    Label14->setText(f.clock);
    Label13->setText(f.processor);
    BitBtn2->setEnabled(!systemInfoProgram().isEmpty());
}

void TForm177::BitBtn1Click() { close(); }

void TForm177::BitBtn2Click() {
    // Looked up again, since the program or the setting may have changed after FormShow enabled
    // the button. The started process is detached and can outlive the dialog.
    const QString program = systemInfoProgram();
    if (!program.isEmpty()) QProcess::startDetached(program, {});
}

void TForm177::Label6Click() { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + settings().makerEmail)); }

// fromUserInput also accepts an address without a scheme, which a plain QUrl would take for a
// relative one.
void TForm177::Label18Click() { QDesktopServices::openUrl(QUrl::fromUserInput(settings().webAddress)); }

void TForm177::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; skipping them avoids a new measurement.
    if (e->spontaneous()) return;
    try {
        FormShow();
    } catch (...) {
        lx::reportCurrentException(this);
    }
}

bool TForm177::eventFilter(QObject* watched, QEvent* e) {
    // The type test must come first: only then is the cast to QMouseEvent valid.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        try {
            if (watched == Label6) Label6Click();
            if (watched == Label18) Label18Click();
        } catch (...) {
            lx::reportCurrentException(watched);
        }
    }
    // The click is not swallowed; the base class decides, so the label still handles the event
    // itself.
    return QDialog::eventFilter(watched, e);
}

}  // namespace lx::app
