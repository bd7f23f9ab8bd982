#include "common/ui/filedialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QSortFilterProxyModel>

namespace lx {
namespace {

// Qt's file list writes sizes and dates in the machine's regional format ("17 Dec 2026"); the
// program's dialogs write them in the Hungarian one, as every other date the program shows.
class HungarianFileList : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && (index.column() == kSize || index.column() == kModified)) {
            const QModelIndex file = mapToSource(index);
            const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
            if (index.column() == kModified) return hungarian.toString(files->lastModified(file), QLocale::ShortFormat);
            if (!files->isDir(file)) return hungarian.formattedDataSize(files->size(file));
        }
        return QSortFilterProxyModel::data(index, role);
    }
    // The file model keeps its own order (folders first, sizes as numbers); the list follows it.
    void sort(int column, Qt::SortOrder order) override {
        if (sourceModel()) sourceModel()->sort(column, order);
    }

private:
    static constexpr int kSize = 1;  // the columns of QFileSystemModel
    static constexpr int kModified = 3;
};

}  // namespace

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption, const QString& folder) {
    auto* dialog = new QFileDialog(parent, caption, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setProxyModel(new HungarianFileList(dialog));
    return dialog;
}

}  // namespace lx
