/*
 * Lets the user pick a folder by mount, by tree or by a call to moveTo, and keeps the views in
 * step. Each way ends in showFolder, which sets folder_, the mount box, the file list and the
 * target entry together. Only moveTo also moves the tree, since a click there has already selected
 * the row. The mount list is read once, in the constructor.
 */
#include "recording/folderchooser.h"

#include "platform/shell/drive.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QVBoxLayout>

namespace lx::recording {

// The root is entered before the table is read, so the list is never empty, even when the table
// cannot be opened. showFolder relies on it being item 0.
QStringList userMountPoints() {
    static const QStringList pseudo{"proc",        "sysfs",      "cgroup",   "cgroup2",   "devpts",
                                    "mqueue",      "securityfs", "pstore",   "debugfs",   "tracefs",
                                    "bpf",         "configfs",   "fusectl",  "hugetlbfs", "autofs",
                                    "binfmt_misc", "devtmpfs",   "efivarfs", "nsfs",      "overlay"};
    QStringList out{QStringLiteral("/")};
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const lx::shell::MountEntry& m : lx::shell::parseMountInfo(f.readAll())) {
        if (pseudo.contains(m.fsType) || out.contains(m.mountPoint)) continue;
        // Catches by path what the type list lets through: a tmpfs on /dev/shm or /run/user/1000
        // is dropped, while a disk under /run/media stays.
        if (m.mountPoint.startsWith(QLatin1String("/proc")) || m.mountPoint.startsWith(QLatin1String("/sys"))
            || m.mountPoint.startsWith(QLatin1String("/dev")) || m.mountPoint.startsWith(QLatin1String("/run/")))
            if (!m.mountPoint.startsWith(QLatin1String("/run/media"))) continue;
        out << m.mountPoint;
    }
    return out;
}

FolderChooser::FolderChooser(QLineEdit* target, QWidget* parent) : QWidget(parent), target_(target) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->addItems(userMountPoints());
    root->addWidget(DriveComboBox1);
    auto* lists = new QHBoxLayout;
    dirs_ = new QFileSystemModel(this);
    dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    dirs_->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(dirs_);
    for (int c = 1; c < dirs_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    // A second model is needed because the filter belongs to the model: the tree shows folders
    // only, this list files only.
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    FileListBox1 = new QListView(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setModel(files_);
    lists->addWidget(DirectoryListBox1, 3);
    lists->addWidget(FileListBox1, 2);
    root->addLayout(lists, 1);

    // activated fires only on a choice by the user, so the setCurrentIndex call in showFolder does
    // not lead back into moveTo.
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) { moveTo(DriveComboBox1->itemText(i)); });
    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { showFolder(dirs_->filePath(index)); });
}

bool FolderChooser::moveTo(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.trimmed().isEmpty() || !info.isDir()) return false;
    // The absolute path is needed for the comparison with mount points. This call also sets
    // folder_, which the next line reads.
    showFolder(info.absoluteFilePath());
    const QModelIndex index = dirs_->index(folder_);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
    return true;
}

void FolderChooser::showFolder(const QString& folder) {
    folder_ = QDir::cleanPath(folder);
    // The mount box names the mount that holds the folder.
    int best = 0;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString m = DriveComboBox1->itemText(i);
        // The longest matching mount point wins. With "/", "/home" and "/home/data", the folder
        // "/home/data/pics" matches all three and gets the last. The added slash keeps "/homework"
        // from matching "/home".
        if ((folder_ == m || folder_.startsWith(m.endsWith(QLatin1Char('/')) ? m : m + QLatin1Char('/')))
            && m.size() > DriveComboBox1->itemText(best).size())
            best = i;
    }
    DriveComboBox1->setCurrentIndex(best);
    // setRootPath returns the folder's index in files_; an index from dirs_ would not be valid for
    // this view.
    FileListBox1->setRootIndex(files_->setRootPath(folder_));
    target_->setText(folder_);
}

}  // namespace lx::recording
