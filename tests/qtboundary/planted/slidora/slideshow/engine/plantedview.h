// A control whose event handlers run the callbacks its window hands it: those whose line ends in
// "found" can throw without the guard.
#include <functional>

namespace slidora {

class PlantedView : public QWidget {
public:
    using TNotifyEvent = std::function<void(PlantedView* Sender)>;
    TNotifyEvent OnDblClick, OnMouseEnter, OnStop;

    void StopTransition();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    void FinishTransition();
    bool busy_ = false;
};

}  // namespace slidora
