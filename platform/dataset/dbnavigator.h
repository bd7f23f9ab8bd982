#pragma once
// Record navigator: buttons that move the table of a data source and start, store and discard its
// edits. The buttons shown, their hints ("short|long": the short text is the tooltip, the long one
// the status-bar text) and a hook run before each action (which may refuse it) are set by the
// window. The navigator itself asks nothing before a delete; an error raised by an action is
// handed to reportControlError with the navigator.

#include "platform/dataset/datasource.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace lx {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 10;
    // Returns false to refuse the action.
    using BeforeAction = std::function<bool(NavButton)>;

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setVisibleButtons(const QList<NavButton>& buttons);
    // Hints in button order (first .. refresh); missing entries leave a button without hint.
    void setHints(const QStringList& hints);
    void setBeforeAction(BeforeAction hook) { beforeAction_ = std::move(hook); }
    const BeforeAction& beforeAction() const { return beforeAction_; }

    QToolButton* button(NavButton b) const { return buttons_[static_cast<int>(b)]; }
    // Runs a button's action as a click does (hook first), as one user action (useraction.h); errors
    // are reported, not thrown.
    void btnClick(NavButton b);

signals:
    // After a button's action ran (not when the hook refused it).
    void clicked(lx::NavButton button);

private:
    class Link : public DataLink {
    public:
        explicit Link(DBNavigator* n) : n_(n) {}
        void activeChanged() override { n_->updateButtons(); }
        void dataSetChanged() override { n_->updateButtons(); }
        void dataSetScrolled() override { n_->updateButtons(); }
        void recordChanged(const QString&) override {}
        void editingChanged() override { n_->updateButtons(); }

    private:
        DBNavigator* n_;
    };

    void updateButtons();
    void run(NavButton b);

    Link link_;
    std::array<QToolButton*, kButtonCount> buttons_{};
    BeforeAction beforeAction_;
};

}  // namespace lx
