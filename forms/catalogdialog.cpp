/*
 * Gives the catalogue's windows a common life cycle and a set of small builders for their
 * controls. Showing a window centres it, has the data module look at what other programs changed,
 * then runs FormShow(). Closing goes through done(), which asks the added checks and
 * FormCloseQuery() before FormClose() runs. These hooks run under safely() one by one, so an error
 * in one is reported and does not skip the next. The row builders return layouts that the caller
 * still has to place.
 */
#include "forms/catalogdialog.h"

#include "data/datamodule.h"
#include "platform/dataset/table.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace lx::forms {

CatalogDialog::CatalogDialog(lx::data::TDataModule2& data, QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent), data_(data) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

// The table is asked for anew at each signal and recognised by its address. A hidden window skips
// the update, since FormShow() reads the count at the next showing. The label is held as a plain
// pointer and must live as long as the window.
void CatalogDialog::followRecordCount(QLabel* label, std::function<lx::Table&()> table) {
    connect(&data_, &lx::data::TDataModule2::tableFollowed, this,
            guarded(this, [this, label, table = std::move(table)](lx::Table* changed) {
                lx::Table& t = table();
                if (changed != &t || !isVisible() || !t.active()) return;
                label->setText(QString::number(t.recordCount()));
            }));
}

// Call it once the layout is complete. adjustSize() keeps a window within two thirds of the
// screen, so the hint is applied again: a hint of 900 by 400 with an adjusted size of 800 by 400
// gives 900 by 400.
void CatalogDialog::fixSize() {
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
}

void CatalogDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, as when a minimised window is restored; it
    // must not move the window or run FormShow() again.
    if (e->spontaneous()) return;
    // Centred on the screen.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // A window opens on what the tables hold now, also what other programs did to them meanwhile;
    // both are one action, which waits for another program's lock once.
    const lx::UserAction opening;
    safely(this, [this] { data_.followOtherPrograms(); });
    safely(this, [this] { FormShow(); });
}

void CatalogDialog::done(int result) {
    bool mayClose = true;
    for (const auto& check : closeChecks_) {
        // mayClose is still true when a check starts, so a check that throws counts as consent:
        // the error is reported and closing goes on.
        safely(this, [&] { mayClose = check(); });
        if (!mayClose) return;
    }
    safely(this, [&] { mayClose = FormCloseQuery(); });
    if (!mayClose) return;
    safely(this, [this] { FormClose(); });
    QDialog::done(result);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an entry could
    // then click one.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!hint.isEmpty()) setHint(b, hint);
    return b;
}

namespace {
// Icons drawn in a few strokes, for desktops whose icon theme lacks them: a printer
// ("document-print"), a funnel ("view-filter") and a pencil over a text line ("edit-rename").
// Null for other names.
QIcon drawnIcon(const QString& iconName) {
    const bool printer = iconName == QLatin1String("document-print");
    const bool filter = iconName == QLatin1String("view-filter");
    const bool rename = iconName == QLatin1String("edit-rename");
    if (!printer && !filter && !rename) return {};
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    if (filter) {
        p.setBrush(QColor(90, 140, 210));
        p.drawPolygon(QPolygonF({QPointF(3.5, 4.5), QPointF(20.5, 4.5), QPointF(13.5, 12.5), QPointF(13.5, 19.5),
                                 QPointF(10.5, 21.5), QPointF(10.5, 12.5)}));
        return QIcon(pm);
    }
    if (rename) {
        p.drawLine(QPointF(3, 19.5), QPointF(21, 19.5));
        p.setBrush(QColor(230, 180, 60));
        p.drawPolygon(QPolygonF({QPointF(6, 16), QPointF(16, 6), QPointF(19, 9), QPointF(9, 19), QPointF(5.5, 19.5)}));
        p.setBrush(QColor(200, 90, 90));
        p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(17.5, 4.5), QPointF(20.5, 7.5), QPointF(19, 9)}));
        return QIcon(pm);
    }
    // Painted from back to front: the body starts at 8.5 and covers the end of the paper at 9.5,
    // then the printed page covers the body's lower part.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));  // paper going in
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));  // printed page
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19), QPointF(13.5, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 170, 60));
    p.drawEllipse(QPointF(18.5, 11.5), 1, 1);
    return QIcon(pm);
}

// The style's own picture for the other names, each name its own.
QStyle::StandardPixmap styleIconFor(const QString& iconName) {
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("system-run"), QStyle::SP_MediaPlay},
        {QStringLiteral("document-properties"), QStyle::SP_FileDialogDetailedView}};
    // A name not listed gets the same picture as document-properties, so a new icon name needs an
    // entry here to look different.
    return icons.value(iconName, QStyle::SP_FileDialogDetailedView);
}
}  // namespace

// Tries the desktop's theme, then drawnIcon(), and last the style of the parent, which therefore
// must not be null.
QToolButton* makeToolButton(QWidget* parent, const QString& name, const QString& iconName, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull()) icon = drawnIcon(iconName);
    if (icon.isNull()) icon = parent->style()->standardIcon(styleIconFor(iconName));
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    setHint(b, hint);
    return b;
}

// Splits at the first bar only: "Tárol|Tárol !" gives the tooltip "Tárol" and the status text
// "Tárol !". Without a bar both get the whole hint.
void setHint(QWidget* w, const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(bar < 0 ? hint : hint.left(bar));
    w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void markInfoTip(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    w->setPalette(p);
}

void setProgressRange(QProgressBar* bar, qint64 steps) {
    // Clamped in 64 bits before the cast: 0 steps become 1, and 5,000,000,000 become 2,147,483,647
    // instead of overflowing int.
    bar->setRange(0, static_cast<int>(std::clamp<qint64>(steps, 1, std::numeric_limits<int>::max())));
}

// Turns "a\nb" into "a\r\nb\r\n". Blank lines at the end are kept, each with its own break, so
// memoLines() gives the same lines back.
QString memoText(const QPlainTextEdit* memo) {
    const QString shown = memo->toPlainText();
    if (shown.isEmpty()) return {};
    QString out;
    for (const QString& line : shown.split(QLatin1Char('\n'))) out += line + QStringLiteral("\r\n");
    return out;
}

QStringList memoLines(const QString& stored) {
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
    // Tells two empty cases apart: nothing stored gives no lines, while a lone CR LF gives one
    // empty line.
    if (s.isEmpty() && stored.isEmpty()) return {};
    return s.split(QLatin1Char('\n'));
}

void setMemoText(QPlainTextEdit* memo, const QString& stored) {
    memo->setPlainText(memoLines(stored).join(QLatin1Char('\n')));
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

// Equal stretches on both sides centre the counter in the space between left and right, not in the
// window as a whole.
QHBoxLayout* headerRow(std::initializer_list<QWidget*> left, QLabel* caption, QLabel* count, QWidget* right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left) row->addWidget(w);
    row->addStretch(1);
    auto* counter = new QVBoxLayout;
    counter->addWidget(caption);
    counter->addWidget(count);
    row->addLayout(counter);
    row->addStretch(1);
    if (right) row->addWidget(right);
    return row;
}

QToolButton* makeTextToolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    setHint(b, hint);
    return b;
}

QComboBox* makeListCombo(QWidget* parent, const QString& name, const QStringList& items, int minWidth) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Filling an empty combo box selects its first item; this takes the selection away again, so
    // the box starts with no choice.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    c->setMinimumWidth(minWidth);
    return c;
}

// Moves control and button into the holder, which owns them from then on. The stretch at the end
// takes up spare width, so that the button stays beside the control.
QWidget* withButton(QWidget* parent, QWidget* control, QWidget* button) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    control->setParent(holder);
    row->addWidget(control);
    row->addWidget(button);
    row->addStretch(1);
    return holder;
}

}  // namespace lx::forms
