#pragma once
// The program's file dialogs. Each is Qt's own dialog rather than the desktop's, so it looks the same
// and speaks Hungarian (through Qt's translation) on every desktop. A window makes its dialog once
// and keeps it: the dialog opens in the folder given here (the data directory) the first time, and
// afterwards in the folder last used in it, whatever other windows' dialogs did meanwhile.

class QFileDialog;
class QString;
class QWidget;

namespace lx {

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption, const QString& folder);

}  // namespace lx
