// Qt's own dialogs and menus speak Hungarian once the program has loaded Qt's translation (the test
// programs load it at start as the programs do).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include "common/ui/filedialog.h"
#include "common/ui/qthungarian.h"

namespace {

struct QtText {
    QString context;
    QString source;
    QString disambiguation;
    bool operator==(const QtText&) const = default;
};
size_t qHash(const QtText& t, size_t seed = 0) { return qHashMulti(seed, t.context, t.source, t.disambiguation); }

// Notes every text that Qt asks the translators for while it is installed; answers none itself.
class RecordingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override {
        if (!answering_ && context && source)
            asked_.insert({QString::fromUtf8(context), QString::fromUtf8(source), QString::fromUtf8(disambiguation)});
        return {};
    }
    bool isEmpty() const override { return false; }

    // The texts asked for that no translator turns into something else.
    QStringList untranslated() const {
        if (asked_.isEmpty()) return {QStringLiteral("(no text was asked for)")};
        QStringList out;
        answering_ = true;
        for (const QtText& t : asked_) {
            const QByteArray c = t.context.toUtf8(), s = t.source.toUtf8(), d = t.disambiguation.toUtf8();
            const QString shown = QCoreApplication::translate(c, s, d.isEmpty() ? nullptr : d.constData());
            if (shown == t.source && !sameInHungarian(t)) out << QStringLiteral("[%1] %2").arg(t.context, t.source);
        }
        answering_ = false;
        out.sort();
        return out;
    }

private:
    // Paper sizes, key and unit names, and texts without a word of three letters ("OK", "%1%", "mm",
    // "2 (2x1)").
    static bool sameInHungarian(const QtText& t) {
        static const QRegularExpression word(QStringLiteral("[A-Za-z][a-z]{2}"));
        static const QStringList names{QStringLiteral("Pica (P̸)"), QStringLiteral("Didot (DD)")};
        return t.context == QLatin1String("QPageSize") || t.context == QLatin1String("QShortcut")
               || !word.match(t.source).hasMatch() || names.contains(t.source);
    }

    mutable QSet<QtText> asked_;
    mutable bool answering_ = false;
};

// Builds windows while recording the texts they ask for.
QStringList untranslatedTextsOf(const std::function<void()>& build) {
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    build();
    QCoreApplication::removeTranslator(&recorder);
    return recorder.untranslated();
}

void screenshot(QWidget* w, const QString& name) {
    const QString shots = qEnvironmentVariable("LX_SCREENSHOTS");
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

}  // namespace

TEST(QtHungarian, FileDialogsSpeakHungarian) {
    // A folder of every kind of entry the file list names: a folder, a picture, a file without an
    // extension, a named pipe and a link to nothing (the last two are of "Unknown" type).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("Képek"));
    for (const char* name : {"kép.jpg", "olvass_el"}) {
        QFile f(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("cső"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nincs")), folder.filePath(QStringLiteral("hivatkozás"))));
    const QStringList english = untranslatedTextsOf([&] {
        for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
            std::unique_ptr<QFileDialog> dialog(
                lx::makeFileDialog(nullptr, QStringLiteral("Fotó beolvasása:"), folder.path()));
            dialog->setAcceptMode(mode);
            dialog->setNameFilters({QStringLiteral("Minden kép (*.jpg *.tif)"), QStringLiteral("Minden fájl (*)")});
            dialog->show();
            QTest::qWait(200);  // the file list fills in the background
            screenshot(dialog.get(), mode == QFileDialog::AcceptOpen ? QStringLiteral("qt_filedialog_open")
                                                                     : QStringLiteral("qt_filedialog_save"));
        }
        // Asked for only when the user chooses a file that exists or does not.
        (void)QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
        (void)QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.");
    });
    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
}

TEST(QtHungarian, PrintDialogSpeaksHungarian) {
    const QStringList english = untranslatedTextsOf([] {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        // With its options open ("Options >>").
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text().endsWith(QStringLiteral(">>"))) b->click();
        QApplication::processEvents();
        screenshot(&dialog, QStringLiteral("qt_printdialog"));
        // The printer's properties window ("Tulajdonságok"), with each of its tabs.
        auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            shown = window && window != &dialog;
            if (!shown) return;
            if (auto* tabs = window->findChild<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                    screenshot(window, QStringLiteral("qt_printproperties_%1").arg(i + 1));
                }
            window->reject();
        });
        properties->click();
        EXPECT_TRUE(shown);
    });
    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
}

TEST(QtHungarian, EditMenusSpeakHungarian) {
    QLineEdit edit(QStringLiteral("Szeged"));
    edit.show();
    std::unique_ptr<QMenu> menu;
    const QStringList english = untranslatedTextsOf([&] { menu.reset(edit.createStandardContextMenu()); });
    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section(u'\t', 0, 0);
    EXPECT_EQ(items.size(), 7);
    EXPECT_TRUE(items.contains(QStringLiteral("Összes kijelölése"))) << items.join(u'|').toStdString();
    menu->popup(edit.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    screenshot(menu.get(), QStringLiteral("qt_lineedit_menu"));
}
