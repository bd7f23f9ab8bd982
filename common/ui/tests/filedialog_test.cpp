/*
 * Checks the dialogs built by makeFileDialog against real files in temporary folders. The first
 * test runs one dialog twice through ModalRunner, with scripted handlers in place of a user, and
 * compares the folder each run opens in; a second dialog that is never run serves as the control.
 * The other test shows a dialog without a modal loop and reads the cells of its file list through
 * the proxy model, as the view does.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>

#include <memory>

#include "common/ui/filedialog.h"
#include "common/ui/modal.h"
#include "tests/support/testsupport.h"

TEST(FileDialogs, OpenInTheDataDirectoryThenWhereTheUserLastWas) {
    lx::test::TempDir data, other;
    QFile photo(other.file(QStringLiteral("kép.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();

    std::unique_ptr<QFileDialog> used(lx::makeFileDialog(nullptr, QStringLiteral("Fotó beolvasása:"), data.path()));
    std::unique_ptr<QFileDialog> unused(lx::makeFileDialog(nullptr, QStringLiteral("Mentés:"), data.path()));
    EXPECT_TRUE(used->testOption(QFileDialog::DontUseNativeDialog));  // Qt's own, in Hungarian
    EXPECT_EQ(used->windowTitle(), QStringLiteral("Fotó beolvasása:"));

    QString shownFirst, shownAgain;
    {
        // The handlers answer the exec calls in the order they were added: the first accepts a
        // file in the other folder, the second only looks where the dialog reopened.
        lx::test::ScriptedModals modals;
        modals
            .then([&](QDialog* d) {
                auto* fd = static_cast<QFileDialog*>(d);
                shownFirst = fd->directory().absolutePath();
                fd->selectFile(other.file(QStringLiteral("kép.jpg")));
                return int(QDialog::Accepted);
            })
            .then([&](QDialog* d) {
                shownAgain = static_cast<QFileDialog*>(d)->directory().absolutePath();
                return int(QDialog::Rejected);
            });
        lx::ModalRunner::exec(used.get());
        lx::ModalRunner::exec(used.get());
    }
    EXPECT_EQ(shownFirst, QDir(data.path()).absolutePath());
    EXPECT_EQ(shownAgain, QDir(other.path()).absolutePath());
    // Another window's dialog stays where it was.
    EXPECT_EQ(unused->directory().absolutePath(), QDir(data.path()).absolutePath());
}

// The file list writes dates and sizes as the rest of the program does, not in the machine's format.
TEST(FileDialogs, ListDatesAndSizesInHungarian) {
    lx::test::TempDir data;
    QFile photo(data.file(QStringLiteral("kép.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(QByteArray(1536, 'x'));
    photo.close();
    // setFileTime needs an open file, and the time is set only after the writing is closed,
    // because bytes flushed later would give the file a new modification time.
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(photo.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    photo.close();

    std::unique_ptr<QFileDialog> dialog(lx::makeFileDialog(nullptr, QStringLiteral("Fotó beolvasása:"), data.path()));
    dialog->show();
    QAbstractProxyModel* list = dialog->proxyModel();
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
    ASSERT_NE(files, nullptr);
    const auto cell = [&](int column) {
        const QModelIndex file = files->index(photo.fileName());
        return list->mapFromSource(file.siblingAtColumn(column)).data().toString();
    };
    // QFileSystemModel gathers file details in the background, so the cells may be empty at first;
    // the wait keeps events running until both are filled or ten seconds pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cell(3).isEmpty() && !cell(1).isEmpty(); }, 10000));
    EXPECT_EQ(cell(3), QStringLiteral("2024. 03. 05. 14:07"));
    // 1536 / 1024 = 1.5, written with two decimals and a decimal comma.
    EXPECT_EQ(cell(1), QStringLiteral("1,50 KiB"));
}
