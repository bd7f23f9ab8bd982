/*
 * Describes the code-table windows as data and defines their constructors. A constructor looks up
 * its window's description by name and passes it to the CodeTableWindow base, so the windows
 * differ only in that data. The descriptions live in one list, built on the first call and kept
 * until the program ends, which keeps the references handed out valid.
 */
#include "catalog/codetablewindows.h"

#include "data/names.h"

#include <stdexcept>

namespace lx::catalog {

using lx::forms::CodeTableKind;

namespace {

lx::GridColumn col(const char* field, const char* title, int width) {
    // Titles hold Hungarian letters such as ű and ő, which Latin-1 lacks, so they are read as
    // UTF-8; field names are plain ASCII.
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

}  // namespace

const QVector<CodeTableKind>& codeTableKinds() {
    static const QVector<CodeTableKind> kinds = [] {
        QVector<CodeTableKind> k;
        // Appends one kind; whatever it does not set keeps the default of CodeTableKind and is
        // adjusted through k.last() afterwards.
        auto one = [&](const char* name, const char* caption, int width, const char* source,
                       QVector<lx::GridColumn> columns) {
            CodeTableKind kind;
            kind.name = QString::fromLatin1(name);
            kind.caption = QString::fromUtf8(caption);
            kind.clientWidth = width;
            kind.source = QString::fromLatin1(source);
            kind.columns = std::move(columns);
            k << kind;
        };
        one(lx::names::TForm3, "Típus törzs karbantartása:", 497, lx::names::dsr_T_Tip, {col("TIP", "Típus", 447)});
        one(lx::names::TForm4, "Téma törzs karbantartása:", 497, lx::names::dsr_T_Tema, {col("TEMA", "Téma", 447)});
        one(lx::names::TForm5, "Szűrő törzs karbantartása:", 632, lx::names::dsr_T_Szuro,
            {col("GYARTO", "Gyártó", 256), col("TIP", "Típus", 250), col("ATMERO", "Átmérő", 75)});
        // This must stay right behind its one() call: last() is the kind appended most recently,
        // so an entry put in between would get the key instead. GYARTO is the first column here,
        // so the key is named explicitly.
        k.last().key = QStringLiteral("TIP");  // the filter type is what photos refer to
        one(lx::names::TForm6, "Vakuzási mód törzs karbantartása:", 497, lx::names::dsr_T_Vakuzmod,
            {col("VAKUZMOD", "Vakuzási mód", 447)});
        one(lx::names::TForm7, "Színtér törzs karbantartása:", 497, lx::names::dsr_T_Szinter,
            {col("SZINTER", "Színtér", 447)});
        one(lx::names::TForm8, "Fényképezési mód törzs karbantartása:", 497, lx::names::dsr_T_Fenykepmod,
            {col("FENYKEPMOD", "Fényképezési mód", 447)});
        one(lx::names::TForm9, "Fénymérési mód törzs karbantartása:", 497, lx::names::dsr_T_Fenymermod,
            {col("FENYMERMOD", "Fénymérési mód", 447)});
        one(lx::names::TForm10, "Fókusz mód törzs karbantartása:", 497, lx::names::dsr_T_Fokuszmod,
            {col("FOKUSZMOD", "Fókuszmód", 446)});
        one(lx::names::TForm12, "Esemény típus törzs karbantartása:", 497, lx::names::dsr_T_Esem_tip,
            {col("ESEMTIP", "Esemény típus", 446)});
        one(lx::names::TForm46, "Szerkesztő program törzs karbantartása:", 785, lx::names::dsr_T_Szprogr,
            {col("GYARTO", "Gyártó", 300), col("NEV", "Név", 300), col("VERZIO", "Verzió", 133)});
        k.last().key = QStringLiteral("NEV");  // the program name is what photos refer to
        k.last().closeButton = true;
        k.last().guardEdits = true;
        return k;
    }();
    return kinds;
}

const CodeTableKind& codeTableKind(const QString& name) {
    for (const CodeTableKind& k : codeTableKinds())
        if (k.name == name) return k;
    // Reached from a window's constructor, so a window without an entry in the list compiles but
    // throws when it is created.
    throw std::logic_error("no code table window named " + name.toStdString());
}

// N is pasted into both the class and the constant: 3 gives TForm3::TForm3 with lx::names::TForm3.
// The lx::names:: prefix is needed, because a bare TForm3 would mean the class.
#define LX_CODE_TABLE_WINDOW(N)                                                                                        \
    TForm##N::TForm##N(lx::data::TDataModule2& data, QWidget* parent)                                                  \
        : CodeTableWindow(data, parent, codeTableKind(lx::names::TForm##N)) {}
// These numbers must match the header's list; one declared there but left out here has no
// constructor to link.
LX_CODE_TABLE_WINDOW(3)
LX_CODE_TABLE_WINDOW(4)
LX_CODE_TABLE_WINDOW(5)
LX_CODE_TABLE_WINDOW(6)
LX_CODE_TABLE_WINDOW(7)
LX_CODE_TABLE_WINDOW(8)
LX_CODE_TABLE_WINDOW(9)
LX_CODE_TABLE_WINDOW(10)
LX_CODE_TABLE_WINDOW(12)
LX_CODE_TABLE_WINDOW(46)
#undef LX_CODE_TABLE_WINDOW

}  // namespace lx::catalog
