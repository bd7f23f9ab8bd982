#pragma once
// The folder chooser of the file-folder windows: a box of the machine's mounts, the folder tree of
// the chosen mount and the files of the chosen folder. Every folder chosen in the tree is put into
// the target entry as its full path.

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QTreeView;

namespace lx::recording {

// The mount points a user may choose a folder on ("/" first), from the mount table of this process.
QStringList userMountPoints();

class FolderChooser : public QWidget {
    Q_OBJECT
public:
    FolderChooser(QLineEdit* target, QWidget* parent = nullptr);

    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QListView* FileListBox1 = nullptr;

    // Moves the mount box, the tree and the file list to `folder` and puts it into the target entry.
    // False (and nothing moved) when the folder does not exist.
    bool moveTo(const QString& folder);
    QString folder() const { return folder_; }

private:
    void showFolder(const QString& folder);

    QLineEdit* target_;
    QFileSystemModel* dirs_ = nullptr;
    QFileSystemModel* files_ = nullptr;
    QString folder_;
};

}  // namespace lx::recording
