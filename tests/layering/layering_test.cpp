#include "tests/layering/layering.h"

#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace {

QString qtHeaders() { return QLibraryInfo::path(QLibraryInfo::HeadersPath); }

void write(const QString& root, const QString& rel, const QByteArray& text) {
    const QString path = root + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

std::string listed(const QList<lx::test::IncludeViolation>& list) {
    std::string s;
    for (const auto& v : list) s += lx::test::describe(v).toStdString() + "\n";
    return s;
}

}  // namespace

TEST(IncludeDirections, SourceTreeKeepsThem) {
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
    write(root, "platform/dataset/table.h", "#pragma once\n#include \"platform/dbase/table.h\"\n");
    write(root, "tests/support/testsupport.h", "#pragma once\n");
    write(root, "catalog/form12.h", "#pragma once\n#include <QDialog>\nclass TForm12 : public QDialog {\n};\n");
    write(root, "records/form30.h", "#pragma once\nclass TForm12;\nclass TForm30 : public QDialog {\n};\n");
    write(root, "catalog/form12.cpp",
          "#include \"catalog/form12.h\"\n#include \"data/datamodule.h\"\n"
          "void TForm12::FormShow() {}\n");
    write(root, "catalog/tests/form12_test.cpp", "#include \"catalog/form12.h\"\n#include \"records/form30.h\"\n");
    write(root, "app/startup.cpp", "#include \"catalog/form12.h\"\n#include \"records/form30.h\"\n");
    write(root, "slideshow/app/main.cpp", "#include \"common/ui/msgbox.h\"\n#include \"platform/jpeg/jpeg.h\"\n");
    write(root, "slideshow/core/tests/x_test.cpp", "#include \"tests/support/testsupport.h\"\n");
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

    const auto found = lx::test::checkIncludeDirections(root, qtHeaders());
    QStringList where;
    for (const auto& v : found) where << QStringLiteral("%1:%2 %3").arg(v.file).arg(v.line).arg(v.include);
    EXPECT_EQ(where, (QStringList{
                         "common/hufmt.cpp:2 <QImage>",
                         "common/hufmt.cpp:3 <QtWidgets/QLabel>",
                         "common/hufmt.cpp:4 \"common/ui/msgbox.h\"",
                         "data/datamodule.cpp:2 \"catalog/form12.h\"",
                         "platform/dataset/grid.cpp:2 \"../../photos/picture/thumbnail.h\"",
                         "platform/dbase/table.cpp:3 \"data/schema.h\"",
                         "records/form30.cpp:2 \"catalog/form12.h\"",
                         "slideshow/app/form950.cpp:2 \"data/schema.h\"",
                     }))
        << listed(found);
    for (const auto& v : found) {
        EXPECT_FALSE(v.rule.isEmpty());
        EXPECT_TRUE(lx::test::describe(v).startsWith(v.file + ":" + QString::number(v.line) + ": "));
    }
}
