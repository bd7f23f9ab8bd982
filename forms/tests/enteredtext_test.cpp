// What the user types, pastes or drops into an entry has its control characters replaced by "?"
// as it enters; what the program shows in an entry (a record's own text) stays as it is.

#include "forms/enteredtext.h"

#include "platform/dataset/dbcontrols.h"
#include "platform/dataset/table.h"
#include "platform/dbase/structure.h"
#include "platform/dbase/table.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// A text the user brings in from elsewhere: a C1 control, a tab, a line break and a C0 control.
const QString kOutside = QStringLiteral("x\u0081\ty\nz\u0001");
// A record's title as another program wrote it ("Ř" in UTF-8 is C5 98).
const QString kTitle = QStringLiteral("\u0139\u0098\u00EDm");

void settle() { QCoreApplication::processEvents(); }

void drop(QWidget* target, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPointF at(target->width() - 2, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent d(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &d);
}

TEST(EnteredText, ALineEntryTakesWhatIsPastedDroppedOrComposedWithQuestionMarks) {
    QDialog w;
    auto* entry = new QLineEdit(&w);
    lx::forms::guardEntry(entry);
    lx::forms::guardEntry(entry);  // once is enough
    w.show();
    entry->setText(kTitle);  // the program's text stays
    settle();
    EXPECT_EQ(entry->text(), kTitle);

    entry->end(false);
    QGuiApplication::clipboard()->setText(kOutside);
    entry->paste();
    settle();
    EXPECT_EQ(entry->text(), kTitle + "x??y?z?");

    entry->setText(kTitle);
    entry->setCursorPosition(1);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u0088"));
    QApplication::sendEvent(entry, &composed);
    settle();
    EXPECT_EQ(entry->text(), kTitle.left(1) + "?" + kTitle.mid(1));

    entry->setText(kTitle);
    drop(entry, kOutside);
    settle();
    EXPECT_EQ(entry->text(), kTitle + "x??y?z?");
}

TEST(EnteredText, AMultiLineEntryKeepsItsLineBreaksAndTabs) {
    QDialog w;
    auto* memo = new QPlainTextEdit(&w);
    lx::forms::guardEntry(memo);
    w.show();
    const QString shown = kTitle + "\n\u0090sor";
    memo->setPlainText(shown);
    settle();
    EXPECT_EQ(memo->toPlainText(), shown);

    memo->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(kOutside);
    memo->paste();
    settle();
    EXPECT_EQ(memo->toPlainText(), shown + "x?\ty\nz?");
    // A read-only memo shows what the program appends, though that is an undo step too.
    memo->setReadOnly(true);
    memo->appendPlainText(kTitle);
    settle();
    EXPECT_EQ(memo->toPlainText(), shown + "x?\ty\nz?\n" + kTitle);
    memo->setReadOnly(false);
    memo->setPlainText(shown);
    settle();
    EXPECT_EQ(memo->toPlainText(), shown);
}

// A record window's entries bound to a title: what the user adds reaches the file as "?", the
// title's own bytes stay.
TEST(EnteredText, ABoundEntryPostsTheRecordsOwnBytesAndWhatWasAddedAsQuestionMarks) {
    lx::test::TempDir dir;
    const QString path = dir.file("Foto.dbf");
    lx::dbase::createTable(path, {{lx::dbase::FieldDef::text("CIM", 60), lx::dbase::FieldDef::memo("LEIR")}});
    {
        lx::dbase::Table t;
        t.open(path);
        t.append();
        t.setString("CIM", kTitle);
        t.setMemo("LEIR", kTitle);
        t.post();
    }
    lx::Table table;
    table.setTableName(path);
    table.open();
    lx::DataSource source(&table);
    QDialog w;
    auto* entry = new lx::DBEdit(&w);
    entry->setDataSource(&source);
    entry->setDataField("CIM");
    auto* memo = new lx::DBMemo(&w);
    memo->setDataSource(&source);
    memo->setDataField("LEIR");
    QObject* every = lx::forms::guardEveryEntry(QCoreApplication::instance());
    w.show();
    delete every;

    entry->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("\u0098"));
    entry->paste();
    memo->moveCursor(QTextCursor::End);
    memo->paste();
    settle();
    entry->updateRecord();
    memo->updateRecord();
    ASSERT_TRUE(table.post());
    lx::dbase::Table file;
    file.open(path);
    EXPECT_EQ(file.asString("CIM"), kTitle + "?");
    EXPECT_EQ(file.memo("LEIR"), kTitle + "?");

    // An entry made after the guarding stopped is left alone.
    auto* later = new QLineEdit(&w);
    later->show();
    later->paste();
    settle();
    EXPECT_EQ(later->text(), QStringLiteral("\u0098"));
}

}  // namespace
