#include "common/ui/modal.h"

namespace lx {
namespace {
ModalRunner::Handler& handler() {
    static ModalRunner::Handler h;
    return h;
}
}  // namespace

int ModalRunner::exec(QDialog* dialog) {
    if (!dialog) return QDialog::Rejected;
    if (handler()) {
        Handler h = handler();  // the action may itself open a nested modal window
        return h(dialog);
    }
    return dialog->exec();
}

ModalRunner::Handler ModalRunner::setHandler(Handler h) {
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace lx
