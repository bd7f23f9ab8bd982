// Event handlers of a window: those whose line ends in "found" can throw without the guard.
#include <functional>

class PlantedTable {
public:
    int count() const;
    int size() const noexcept;
};

class PlantedWindow : public lx::forms::CatalogDialog {
public:
    PlantedWindow();
    void BitBtn1Click();
    void Label1Click() noexcept;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override { Label2->setNum(table_.count()); }  // found
    void mousePressEvent(QMouseEvent* e) override { Label1Click(); }
    void timerEvent(QTimerEvent* e) override { Label2->setNum(table_.size()); }

private:
    PlantedTable table_;
    std::function<void()> onLeave_;
};
