/*
 * Runs the include checker on the real source tree and on small trees written into a temporary
 * folder, where the right findings are known beforehand. The planted tests write their files, call
 * checkIncludeDirections, shorten the findings to "file:line include" and compare them with a
 * fixed list, so both a missed include and a false report fail. The last test takes only the list
 * of source files from the checker and searches their text itself.
 */
#include "tests/layering/layering.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString qtHeaders() { return QLibraryInfo::path(QLibraryInfo::HeadersPath); }

// Makes the parent folders first, because opening a QFile does not create them. A failed
// ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test goes on. The
// file is closed when f goes out of scope, so the checker can read the whole text afterwards.
void write(const QString& root, const QString& rel, const QByteArray& text) {
    const QString path = root + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

// Goes into the assertion messages, so that a failing run shows each finding together with the
// rule it breaks.
std::string listed(const QList<lx::test::IncludeViolation>& list) {
    std::string s;
    for (const auto& v : list) s += lx::test::describe(v).toStdString() + "\n";
    return s;
}

// file:line include, one for each finding.
QStringList places(const QList<lx::test::IncludeViolation>& list) {
    // The rule text is left out so that the expected lists do not depend on its wording.
    QStringList out;
    for (const auto& v : list) out << QStringLiteral("%1:%2 %3").arg(v.file).arg(v.line).arg(v.include);
    return out;
}

}  // namespace

TEST(IncludeDirections, SourceTreeKeepsThem) {
    // Stops the test at once when the folder is wrong, since it is the only place the checker is
    // given for Qt's modules.
    ASSERT_TRUE(QFileInfo::exists(qtHeaders() + "/QtWidgets/QWidget"))
        << "Qt headers not found in " << qtHeaders().toStdString();
    const auto found = lx::test::checkIncludeDirections(QStringLiteral(LUMIDEX_SOURCE_DIR), qtHeaders());
    EXPECT_TRUE(found.isEmpty()) << listed(found);
}

// Each wrong include planted in a small tree is found with its file and line; the allowed ones
// beside it are not.
TEST(IncludeDirections, PlantedWrongIncludesAreFoundWithFileAndLine) {
    lx::test::TempDir tmp;
    const QString root = tmp.path();
    // Headers the planted files include.
    write(root, "data/schema.h", "#pragma once\n");
    write(root, "data/datamodule.h", "#pragma once\n");
    write(root, "photos/picture/thumbnail.h", "#pragma once\n");
    write(root, "common/hufmt.h", "#pragma once\n");
    write(root, "common/ui/msgbox.h", "#pragma once\n");
    write(root, "platform/jpeg/jpeg.h", "#pragma once\n");
    write(root, "platform/dbase/table.h", "#pragma once\n");
    // One platform folder may include another, so this include must not appear among the findings.
    write(root, "platform/dataset/table.h", "#pragma once\n#include \"platform/dbase/table.h\"\n");
    write(root, "tests/support/testsupport.h", "#pragma once\n");
    // The class definition makes this the header of window TForm12, which the files below include
    // rightly or wrongly.
    write(root, "catalog/form12.h", "#pragma once\n#include <QDialog>\nclass TForm12 : public QDialog {\n};\n");
    // The forward declaration names another window without including its header; no finding is
    // expected here.
    write(root, "records/form30.h", "#pragma once\nclass TForm12;\nclass TForm30 : public QDialog {\n};\n");
    write(root, "catalog/form12.cpp",
          "#include \"catalog/form12.h\"\n#include \"data/datamodule.h\"\n"
          "void TForm12::FormShow() {}\n");
    // Includes windows of two folders, which a test source may do; app/startup.cpp below does the
    // same as the place where windows are assembled.
    write(root, "catalog/tests/form12_test.cpp", "#include \"catalog/form12.h\"\n#include \"records/form30.h\"\n");
    write(root, "app/startup.cpp", "#include \"catalog/form12.h\"\n#include \"records/form30.h\"\n");
    write(root, "forms/guards.h", "#pragma once\n");
    write(root, "stats/ranges.h", "#pragma once\n");
    write(root, "browse/gallery.h", "#pragma once\n");
    write(root, "slideshow/app/main.cpp", "#include \"common/ui/msgbox.h\"\n#include \"platform/jpeg/jpeg.h\"\n");
    write(root, "slideshow/core/tests/x_test.cpp", "#include \"tests/support/testsupport.h\"\n");
    // The same include is reported for platform/dbase/table.cpp, so this file would add a finding
    // if build folders were read.
    write(root, "build-x/platform/dbase/gen.cpp", "#include \"data/schema.h\"\n");  // build output: not read

    // The wrong ones.
    write(root, "platform/dbase/table.cpp", "#include \"platform/dbase/table.h\"\n\n#include \"data/schema.h\"\n");
    write(root, "platform/dataset/grid.cpp", "#include <QWidget>\n#include \"../../photos/picture/thumbnail.h\"\n");
    write(root, "data/datamodule.cpp", "#include \"data/datamodule.h\"\n#include \"catalog/form12.h\"\n");
    write(root, "slideshow/app/form950.cpp", "#include \"common/hufmt.h\"\n#include \"data/schema.h\"\n");
    write(root, "common/hufmt.cpp",
          "#include \"common/hufmt.h\"\n#include <QImage>\n#include <QtWidgets/QLabel>\n"
          "#include \"common/ui/msgbox.h\"\n#include <QString>\n");
    write(root, "records/form30.cpp",
          "#include \"records/form30.h\"\n#include \"catalog/form12.h\"\n"
          "void TForm30::FormShow() {}\n");
    write(root, "catalog/albums.cpp", "#include \"forms/guards.h\"\n#include \"stats/ranges.h\"\n");
    write(root, "reports/listreports.cpp",
          "#include \"forms/guards.h\"\n#include \"data/datamodule.h\"\n#include \"browse/gallery.h\"\n");

    const auto found = lx::test::checkIncludeDirections(root, qtHeaders());
    const QStringList where = places(found);
    // The order matters in this comparison: files sorted by path, then lines in rising order
    // within a file.
    EXPECT_EQ(where, (QStringList{
                         "catalog/albums.cpp:2 \"stats/ranges.h\"",
                         "common/hufmt.cpp:2 <QImage>",
                         "common/hufmt.cpp:3 <QtWidgets/QLabel>",
                         "common/hufmt.cpp:4 \"common/ui/msgbox.h\"",
                         "data/datamodule.cpp:2 \"catalog/form12.h\"",
                         "platform/dataset/grid.cpp:2 \"../../photos/picture/thumbnail.h\"",
                         "platform/dbase/table.cpp:3 \"data/schema.h\"",
                         "records/form30.cpp:2 \"catalog/form12.h\"",
                         "reports/listreports.cpp:3 \"browse/gallery.h\"",
                         "slideshow/app/form950.cpp:2 \"data/schema.h\"",
                     }))
        << listed(found);
    for (const auto& v : found) {
        EXPECT_FALSE(v.rule.isEmpty());
        EXPECT_TRUE(lx::test::describe(v).startsWith(v.file + ":" + QString::number(v.line) + ": "));
    }

    // The same tree named relative to the current folder gives the same findings.
    const auto relative = lx::test::checkIncludeDirections(QDir::current().relativeFilePath(root), qtHeaders());
    EXPECT_EQ(listed(relative), listed(found));
}

// Windows declared through a macro, one class for each use, are windows like the others: in the file
// that defines the macro and in a file that uses a macro of a header it includes.
TEST(IncludeDirections, WindowsDeclaredThroughMacrosAreSeen) {
    lx::test::TempDir tmp;
    const QString root = tmp.path();
    // Only defines the macro and uses it nowhere, so no window is declared in this header itself.
    write(root, "forms/windowfamily.h",
          "#pragma once\n#define LX_FAMILY_WINDOW(N, Base, index, ...) \\\n    class TForm##N : public Base { \\\n"
          "    };\n");
    // Two uses of the macro declare TForm3 and TForm4 in one header. The #undef lets the .cpp file
    // below give the same macro name another body.
    write(root, "catalog/codetables.h",
          "#pragma once\n#define LX_TABLE_WINDOW(N) \\\n    class TForm##N : public QDialog { \\\n    };\n"
          "LX_TABLE_WINDOW(3)   // types\nLX_TABLE_WINDOW(4)\n#undef LX_TABLE_WINDOW\n");
    // Here the macro expands to constructors, which makes this file the source of TForm3 and
    // TForm4, so including their own header is right.
    write(root, "catalog/codetables.cpp",
          "#include \"catalog/codetables.h\"\n#define LX_TABLE_WINDOW(N) TForm##N::TForm##N() {}\n"
          "LX_TABLE_WINDOW(3)\nLX_TABLE_WINDOW(4)\n");
    write(root, "catalog/albums.h",
          "#pragma once\n#include \"catalog/codetables.h\"\nclass TForm2 : public QDialog {\n};\n");
    // The macro comes from the included header, and the second use passes one more argument
    // through the "..." parameter.
    write(root, "records/equipment.h",
          "#pragma once\n#include \"forms/windowfamily.h\"\nLX_FAMILY_WINDOW(16, QDialog, 0)\n"
          "LX_FAMILY_WINDOW(18, QDialog, 0, Part::Maker)\n");
    // The window number is the second argument here: LX_DEFINE(0, 16) defines TForm16.
    write(root, "records/equipment.cpp",
          "#include \"records/equipment.h\"\n#define LX_DEFINE(index, N) TForm##N::TForm##N() {}\n"
          "LX_DEFINE(0, 16)\nLX_DEFINE(0, 18)\n");
    write(root, "records/diary.cpp", "#include \"records/equipment.h\"\nvoid TForm70::FormShow() {}\n");
    write(root, "records/diarylogic.cpp", "#include \"records/equipment.h\"\n");
    write(root, "app/startup.cpp", "#include \"catalog/codetables.h\"\n#include \"records/equipment.h\"\n");

    const auto found = lx::test::checkIncludeDirections(root, qtHeaders());
    const QStringList where = places(found);
    // A fatal check, because the lines below index found[0] and found[1].
    ASSERT_EQ(where, (QStringList{"catalog/albums.h:2 \"catalog/codetables.h\"",
                                  "records/diary.cpp:1 \"records/equipment.h\""}))
        << listed(found);
    // Each header declares two windows, and the rule text has to name the first one: TForm3 before
    // TForm4, TForm16 before TForm18.
    EXPECT_TRUE(found[0].rule.contains("(TForm3)")) << listed(found);
    EXPECT_TRUE(found[1].rule.contains("(TForm16)")) << listed(found);
}

// The hourglass is shown only through lx::WaitCursor, which takes it away also when the work ends
// with an error; a pair of calls made by hand leaves it on for good when something between them
// throws.
TEST(SourceTree, HourglassOnlyThroughWaitCursor) {
    const QDir root(QStringLiteral(LUMIDEX_SOURCE_DIR));
    const QString owner = QStringLiteral("common/ui/waitcursor.h");
    // The search goes by plain text, so a call spelled out in a comment counts too. This line does
    // not match itself, because in the pattern a bracket stands before the common part of the
    // names and a backslash after it.
    static const QRegularExpression byHand(QStringLiteral("\\b(set|restore|change)OverrideCursor\\s*\\("));
    QStringList found;
    for (const QString& rel : lx::test::sourceFiles(root.path())) {
        if (rel == owner) continue;
        QFile f(root.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (byHand.match(lines[i]).hasMatch()) found << QStringLiteral("%1:%2").arg(rel).arg(i + 1);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
