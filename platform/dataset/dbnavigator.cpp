/*
 * Builds a row of tool buttons that drive the table behind a data source. A click goes through
 * btnClick, which asks the hook, asks the data source when the action would store a pending edit,
 * and then lets run call the table. In the other direction the link answers changes of the table
 * with updateButtons, which works out the enabled buttons afresh. Glyphs, hints, buttons and
 * NavButton values share one index, so their order must stay the same.
 */
#include "platform/dataset/dbnavigator.h"
#include "platform/dataset/useraction.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace lx {
namespace {
const char* const kGlyphs[DBNavigator::kButtonCount] = {"|\u25C0", "\u25C0", "\u25B6", "\u25B6|", "+",
                                                        "\u2212",  "\u25B2", "\u2714", "\u2716",  "\u21BB"};
}

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), link_(this) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kGlyphs[i]));
        // The buttons do not take the focus: the entry being edited keeps it while a button posts,
        // cancels or moves.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setMinimumSize(25, 25);
        layout->addWidget(b);
        buttons_[i] = b;
        const auto which = static_cast<NavButton>(i);
        connect(b, &QToolButton::clicked, this, [this, which] { btnClick(which); });
    }
    updateButtons();
}

// The link is the first member and so is destroyed last, after buttons_ and the hook. Detaching
// here, while they still exist, keeps a late notification from reaching updateButtons without
// them.
DBNavigator::~DBNavigator() { link_.detach(); }

void DBNavigator::setDataSource(DataSource* ds) {
    link_.setDataSource(ds);
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<NavButton>& list) {
    for (int i = 0; i < kButtonCount; ++i) buttons_[i]->setVisible(list.contains(static_cast<NavButton>(i)));
}

// A hint "Next|Go to the next record" gives the tooltip "Next" and the status text "Go to the next
// record"; without a bar both get the whole text. value(i) yields an empty string past the end of
// a short list.
void DBNavigator::setHints(const QStringList& hints) {
    for (int i = 0; i < kButtonCount; ++i) {
        const QString h = hints.value(i);
        const int bar = h.indexOf(u'|');
        buttons_[i]->setToolTip(bar < 0 ? h : h.left(bar));
        buttons_[i]->setStatusTip(bar < 0 ? h : h.mid(bar + 1));
    }
}

// An open table without records has bof and eof both set, so the four moves and Delete are off
// while Insert, Edit and Refresh stay on.
void DBNavigator::updateButtons() {
    Table* t = link_.dataSet();
    const bool active = t && t->active();
    const bool editing = active && t->editing();
    const bool browsing = active && !editing;
    const bool up = active && !t->bof();
    const bool down = active && !t->eof();
    const bool any = active && !t->isEmpty();
    auto set = [this](NavButton b, bool on) { button(b)->setEnabled(on); };
    set(NavButton::First, up);
    set(NavButton::Prior, up);
    set(NavButton::Next, down);
    set(NavButton::Last, down);
    set(NavButton::Insert, active);
    set(NavButton::Delete, any);
    set(NavButton::Edit, browsing);
    set(NavButton::Post, editing);
    set(NavButton::Cancel, editing);
    set(NavButton::Refresh, active);
}

namespace {
// The actions that store a record being edited before they do their own.
bool storesPendingRecord(NavButton b) {
    switch (b) {
    case NavButton::First:
    case NavButton::Prior:
    case NavButton::Next:
    case NavButton::Last:
    case NavButton::Insert:
    case NavButton::Post:
    case NavButton::Refresh: return true;
    case NavButton::Delete:
    case NavButton::Edit:
    case NavButton::Cancel: return false;
    }
    return false;
}
}  // namespace

void DBNavigator::btnClick(NavButton b) {
    Table* t = link_.dataSet();
    if (!t) return;
    const UserAction action;  // one wait for another program's lock
    try {
        if (beforeAction_ && !beforeAction_(b)) return;
        // mayStore gets true for the Post button alone, which tells an asked-for post from one
        // that a move or refresh brings with it. A refusal ends here without the clicked signal.
        if (storesPendingRecord(b) && !link_.dataSource()->mayStore(b == NavButton::Post)) {
            updateButtons();
            return;
        }
        run(b);
    } catch (const std::exception& e) {
        // The action may have changed the table before it threw, and the report can keep a message
        // box open, so the buttons are set right first.
        updateButtons();
        reportControlError(this, e);
        return;
    }
    updateButtons();
    emit clicked(b);
}

void DBNavigator::run(NavButton b) {
    // Fetched again and tested again, because the hook and mayStore ran since btnClick looked and
    // may have changed the data source.
    Table* t = link_.dataSet();
    if (!t) return;
    switch (b) {
    case NavButton::First: t->first(); break;
    case NavButton::Prior: t->prior(); break;
    case NavButton::Next: t->next(); break;
    case NavButton::Last: t->last(); break;
    case NavButton::Insert: t->insert(); break;
    case NavButton::Delete: t->deleteRecord(); break;
    case NavButton::Edit: link_.dataSource()->edit(); break;
    case NavButton::Post: t->post(); break;
    case NavButton::Cancel: t->cancel(); break;
    case NavButton::Refresh: t->refresh(); break;
    }
}

}  // namespace lx
