// The user guide as built: a PDF with pages whose text reads back with its accents, and a source
// whose menu paths are the program's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "app/commands.h"
#include "tests/support/testsupport.h"

namespace {

// Runs pdfinfo and pdftotext on the built PDF and searches what they print, then takes the bold
// menu paths out of the Markdown source and looks them up with commandByPath. The helpers report
// failure as empty text or an empty list, so a tool that cannot run or a source that cannot be
// opened surfaces as a failed check in the test that uses it.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not be started, not only after 60
    // seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString guideSource() {
    QFile f(QStringLiteral(LUMIDEX_GUIDE_SOURCE));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The menu paths the guide names: bold texts with " > " in them, as "A>B>C".
QStringList menuPaths(const QString& guide) {
    QStringList paths;
    // The bold text may run over a line break, since [^*] matches one too; simplified() then joins
    // it, so "**Archiválás >", newline, "Mentés**" gives "Archiválás>Mentés".
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    for (const QRegularExpressionMatch& m : bold.globalMatch(guide)) {
        const QString text = m.captured(1).simplified();
        if (text.contains(QLatin1String(" > ")))
            paths << QString(text).replace(QLatin1String(" > "), QLatin1String(">"));
    }
    return paths;
}

TEST(Manual, ThePdfBesideTheProgramHasPagesAndReadableHungarianText) {
    const QString pdf = lx::test::builtFile(LUMIDEX_GUIDE_PDF);
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 2);
    EXPECT_TRUE(info.contains(QStringLiteral("Lumidex – Felhasználói leírás"))) << info.toStdString();
    // The "-" sends the text to standard output; simplified() lets a phrase match even where the
    // page layout broke its line.
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const char* words : {"Első lépések", "Album létrehozása", "Biztonsági mentés", "Fotók csoportos felvétele"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
}

TEST(Manual, EveryMenuPathItNamesIsAMenuItemAndTheFirstStepsAreCovered) {
    const QStringList paths = menuPaths(guideSource());
    ASSERT_FALSE(paths.isEmpty());
    for (const QString& p : paths) EXPECT_NE(lx::app::commandByPath(p), nullptr) << p.toStdString();
    // The reverse check: a path can be valid and still be missing from the guide.
    for (const char* needed :
         {"Adatbázis karbantartás>Album adatok>Létrehozás", "Adatbázis karbantartás>Album adatok>Választás",
          "Adatbázis karbantartás>Fotó adatok>Felvétel", "Adatbázis karbantartás>Fotó adatok>Csoportos felvétel",
          "Listázás>Fotó>Áttekintés - Normál", "Beállítások>Szűrés>Általános adatok", "Listázás>Fotó>Listázás",
          "Archiválás>Mentés", "Archiválás>Visszaállítás", "Információ>Segítség"})
        EXPECT_TRUE(paths.contains(QString::fromUtf8(needed))) << needed;
}

}  // namespace
