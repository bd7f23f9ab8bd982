// The shared window pieces of forms/catalogdialog.h.
#include "forms/catalogdialog.h"

#include <QIcon>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

// Every icon name the windows use looks different from every other, also where the desktop's
// theme has none of them (the recording window's two top-left buttons, among others).
TEST(ToolButtons, EveryIconNameHasItsOwnPicture) {
    QWidget parent;
    const QStringList names{"document-open", "document-properties", "document-print", "document-save-as",
                            "edit-rename",   "system-run",          "view-filter"};
    QList<QImage> pictures;
    for (const QString& name : names) {
        QToolButton* b = lx::forms::makeToolButton(&parent, name, name, QStringLiteral("Súgó|Súgó !"));
        ASSERT_FALSE(b->icon().isNull()) << name.toStdString();
        pictures << b->icon().pixmap(24, 24).toImage();
    }
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << names[i].toStdString() << " and " << names[j].toStdString();
}
