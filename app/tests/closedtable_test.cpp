// A table another program saved in a form the catalogue refuses, while the program runs: the table is
// closed, every command and window that needs it says so and why (not that it is empty, not that it
// is "nincs megnyitva"), and once the good file is back the next look opens it again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

#include <cstdio>
#include <memory>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/datamodule.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/catalogfixture.h"

namespace {

using lx::dbase::FieldDef;
using lx::dbase::FieldType;

const QString kRefusal = QStringLiteral("a tábla szerkezete nem megfelelő: a(z) FOTO mező típusa szám (kép helyett)");
const QString kClosed = QStringLiteral("T_Kamera: a tábla le van zárva, mert ") + kRefusal
                        + QStringLiteral(". A tábla újra megnyílik, amint a fájlja ismét megfelelő lesz !!!");

class ClosedTableTest : public lx::test::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        addRows(QStringLiteral("T_Kamera"), {{{"GYARTO", "Nikon"}, {"NEV", "D70"}},
                                             {{"GYARTO", "Canon"}, {"NEV", "EOS 5"}},
                                             {{"GYARTO", "Pentax"}, {"NEV", "K1"}}});
        auto& registry = lx::forms::WindowRegistry::instance();
        registry.reset();
        lx::app::registerAllWindows(registry);
        form = std::make_unique<lx::app::TForm1>(data());
        registry.setContext(&data(), form.get());
    }
    void TearDown() override {
        lx::forms::WindowRegistry::instance().reset();
        form.reset();
        CatalogTest::TearDown();
    }

    // Saves the camera table as a spreadsheet does: a new file renamed over the old one, every
    // float a N(19,4) and the picture field a N(1,0), with the same cameras.
    void saveAsASpreadsheetDoes() {
        const QString path = tableFile(QStringLiteral("T_Kamera"));
        QList<FieldDef> fields;
        QList<QStringList> rows;
        {
            lx::dbase::Table t;
            t.open(path);
            fields = t.fields();
            for (t.first(); !t.eof(); t.next()) rows << QStringList{t.asString("GYARTO"), t.asString("NEV")};
        }
        for (FieldDef& f : fields) {
            if (f.type == FieldType::Float) f = FieldDef{f.name, FieldType::Numeric, 19, 4};
            if (f.type == FieldType::Picture) f = FieldDef{f.name, FieldType::Numeric, 1, 0};
        }
        const QString saved = aside.file(QStringLiteral("T_Kamera.DBF"));
        lx::dbase::createTable(saved, {fields}, true);
        {
            lx::dbase::Table t;
            t.open(saved);
            for (const QStringList& r : rows) {
                t.append();
                t.setString(QStringLiteral("GYARTO"), r[0]);
                t.setString(QStringLiteral("NEV"), r[1]);
                t.post();
            }
        }
        for (const QString& name : QDir(aside.path()).entryList(QDir::Files)) {
            const QString to = QFileInfo(path).absoluteDir().filePath(QFileInfo(path).completeBaseName() + "."
                                                                      + QFileInfo(name).suffix());
            ASSERT_EQ(std::rename(QFile::encodeName(aside.file(name)).constData(), QFile::encodeName(to).constData()),
                      0);
        }
    }

    // The menu command of `path`, run as the user runs it.
    static void run(lx::app::TForm1& f, const char* path) {
        QAction* item = f.menuAction(QString::fromUtf8(path));
        ASSERT_NE(item, nullptr) << path;
        item->trigger();
    }

    static void backFromAnotherProgram() { emit qApp->applicationStateChanged(Qt::ApplicationActive); }

    lx::test::TempDir aside;
    std::unique_ptr<lx::app::TForm1> form;
};

}  // namespace

TEST_F(ClosedTableTest, ACameraTableSavedByASpreadsheetIsClosedUntilItsGoodFileIsBack) {
    lx::Table& kamera = *data().tbl_T_Kamera;
    const QString path = tableFile(QStringLiteral("T_Kamera"));
    const QByteArray good = lx::test::readAll(path);
    const QString memo = QFileInfo(path).absoluteDir().filePath(QStringLiteral("T_Kamera.DBT"));
    const QByteArray goodMemo = lx::test::readAll(memo);
    ASSERT_FALSE(good.isEmpty());

    saveAsASpreadsheetDoes();
    {
        // Back in the program: the refusal says the table is closed and why.
        lx::test::ScriptedMessages boxes;
        boxes.expect(lx::MsgKind::Error, kClosed);
        backFromAnotherProgram();
    }
    EXPECT_FALSE(kamera.active());
    EXPECT_EQ(kamera.closedBecause(), QStringLiteral("T_Kamera: ") + kRefusal);

    // The search, the modify and the listing commands, the add window and the emptying of the table
    // each say that it is closed and why, without another word of the refusal at the look before.
    for (const char* command : {"Keresés>Törzsadatok>Kamera", "Adatbázis karbantartás>Törzsadatok>Kamera>Módosítás",
                                "Listázás>Törzsadatok>Kamera>Áttekintés - Normál",
                                "Adatbázis karbantartás>Törzsadatok>Kamera>Összes adat törlése"}) {
        SCOPED_TRACE(command);
        lx::test::ScriptedMessages boxes;
        lx::test::ScriptedModals windows;
        boxes.expect(lx::MsgKind::Error, kClosed);
        run(*form, command);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    {
        lx::test::ScriptedMessages boxes;
        lx::test::ScriptedModals windows;
        boxes.expect(lx::MsgKind::Error, kClosed);
        windows.then([](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("TForm16"));
            d->show();
            d->close();
            return int(QDialog::Rejected);
        });
        run(*form, "Adatbázis karbantartás>Törzsadatok>Kamera>Felvétel");
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    EXPECT_FALSE(kamera.active());

    // The good file copied back (as a file manager copies: the same name written over): the next
    // look opens the table, and the commands work on its three cameras.
    lx::test::writeFile(path, good);
    lx::test::writeFile(memo, goodMemo);
    {
        lx::test::ScriptedMessages none;
        backFromAnotherProgram();
    }
    ASSERT_TRUE(kamera.active());
    EXPECT_TRUE(kamera.closedBecause().isEmpty());
    EXPECT_EQ(kamera.recordCount(), 3);
    {
        lx::test::ScriptedMessages none;
        lx::test::ScriptedModals windows;
        QString opened;
        windows.then([&](QDialog* d) {
            opened = d->objectName();
            return int(QDialog::Rejected);
        });
        run(*form, "Keresés>Törzsadatok>Kamera");
        EXPECT_EQ(opened, QStringLiteral("TForm79"));
    }
    {
        lx::test::ScriptedMessages none;
        lx::test::ScriptedModals windows;
        QString count;
        windows.then([&](QDialog* d) {
            d->show();
            if (auto* l = d->findChild<QLabel*>(QStringLiteral("Label2"))) count = l->text();
            d->close();
            return int(QDialog::Rejected);
        });
        run(*form, "Adatbázis karbantartás>Törzsadatok>Kamera>Felvétel");
        EXPECT_EQ(count, QStringLiteral("3"));
    }
}
