/*
 * Checks that a list of errno values and one failed file open give Hungarian texts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cerrno>

#include "common/syserror.h"

namespace {

// Every error a table or report write can meet reads in Hungarian; nothing falls through to the
// system's English text.
TEST(SystemErrorText, CommonErrorsReadInHungarian) {
    const QRegularExpression english(QStringLiteral("\\b(No|such|file|directory|Permission|denied|space|error)\\b"));
    for (int err : {ENOENT, EACCES, EPERM,   ENOSPC, EDQUOT,       EROFS,  EIO,    EEXIST, EBUSY,  EMFILE,
                    EAGAIN, EISDIR, ENOTDIR, EFBIG,  ENAMETOOLONG, EINVAL, ENOMEM, ENODEV, ESTALE, EXDEV}) {
        const QString text = lx::systemErrorText(err);
        // This prefix marks the default branch, so the check catches a listed errno that has lost
        // its own case.
        EXPECT_FALSE(text.startsWith(QStringLiteral("rendszerhiba"))) << err;
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    }
    EXPECT_EQ(lx::systemErrorText(ENOENT), QStringLiteral("nincs ilyen fájl vagy könyvtár"));
    EXPECT_EQ(lx::systemErrorText(123456), QStringLiteral("rendszerhiba (123456)"));
}

TEST(SystemErrorText, AFileThatCannotBeOpenedSaysSoInHungarian) {
    QFile f(QStringLiteral("/nonexistent-folder/x.dbf"));
    // The failed open is what sets the file's error to OpenError; without it the state would be
    // NoError, whose text is "ismeretlen hiba".
    ASSERT_FALSE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(lx::fileErrorText(f), QStringLiteral("a fájl nem nyitható meg"));
}

}  // namespace
