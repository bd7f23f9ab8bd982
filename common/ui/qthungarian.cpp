/*
 * Makes Hungarian the default locale and installs two translators on the running application: Qt's
 * own qtbase catalogue and a small table of extra texts. Qt asks the latest translator first and
 * goes on to the next when one has no text, so the table answers for its own entries and qtbase
 * for the rest. The application object must exist before the call.
 */
#include "common/ui/qthungarian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace lx {
namespace {

// Texts of Qt's dialogs that Qt's own Hungarian translation leaves in English.
struct Supplement {
    // Context and source are the lookup key and must equal Qt's own strings byte for byte; a
    // differing character leaves that text untranslated.
    const char* context;
    const char* source;
    const char* hungarian;
};
constexpr Supplement kSupplement[] = {
    {"QAbstractFileIconProvider", "Drive", "Meghajtó"},
    {"QAbstractFileIconProvider", "Folder", "Mappa"},
    {"QAbstractFileIconProvider", "Shortcut", "Hivatkozás"},
    {"QAbstractFileIconProvider", "Unknown", "Ismeretlen"},
    {"QPrintSettingsOutput", "Pages", "Oldalak"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Oldalak vagy oldaltartományok vesszővel elválasztva. Egy tartomány két, kötőjellel elválasztott szám. "
     "Például a 3,5-7,9 a 3., 5., 6., 7. és 9. oldalt nyomtatja."},
    {"QPrintSettingsOutput", "Double Sided Printing", "Kétoldalas nyomtatás"},
    {"QPrintSettingsOutput", "Off", "Ki"},
    {"QPrintSettingsOutput", "Long side binding", "Kötés a hosszabb oldalon"},
    {"QPrintSettingsOutput", "Short side binding", "Kötés a rövidebb oldalon"},
    {"QPrintPropertiesWidget", "Advanced", "Speciális"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Néhány beállítás ütközik egymással. Kérjük, javítsa ki őket."},
};

class SupplementTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (!context || !source) return {};
        for (const Supplement& s : kSupplement)
            if (std::strcmp(s.context, context) == 0 && std::strcmp(s.source, source) == 0)
                return QString::fromUtf8(s.hungarian);
        // A null string, unlike an empty one, tells Qt to ask the next translator.
        return {};
    }
    // The base class would report empty, as no file is loaded, and Qt would then send no
    // LanguageChange event on installing.
    bool isEmpty() const override { return false; }
};

}  // namespace

bool installQtHungarian() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    // Set before the catalogue is loaded, so dates and numbers follow the Hungarian locale even
    // when the function returns false.
    QLocale::setDefault(hungarian);
    // The application owns both translators and deletes them at its end; one that fails to load is
    // deleted at once.
    auto* qtbase = new QTranslator(app);
    if (!qtbase->load(hungarian, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtbase;
        return false;
    }
    QCoreApplication::installTranslator(qtbase);
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new SupplementTranslator(app));
    return true;
}

}  // namespace lx
