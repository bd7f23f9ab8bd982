#pragma once
// Every modal window is shown through ModalRunner::exec, so that a test can take the place of the
// user: it installs a handler that receives the dialog, works it, and returns its result.

#include <QDialog>

#include <functional>

namespace lx {

class ModalRunner {
public:
    using Handler = std::function<int(QDialog*)>;
    // Shows the dialog modally and returns its result code (QDialog::Accepted/Rejected or done()'s value).
    static int exec(QDialog* dialog);
    static Handler setHandler(Handler h);
};

}  // namespace lx
