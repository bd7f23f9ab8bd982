#include "forms/packtable.h"

#include "common/ui/msgbox.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"

namespace lx::forms {

namespace {

void report(const QString& caption, const QString& text) {
    lx::MessageService::show(lx::MsgKind::Error, caption, text, lx::MsgButtons::Ok);
}

}  // namespace

QString packFailureText(const lx::dbase::DbError& error) {
    using lx::dbase::DbCode;
    switch (error.code()) {
    case DbCode::InvalidParam: return QStringLiteral("Hiba: DBIERR_INVALIDPARAM !!!");
    case DbCode::InvalidHandle: return QStringLiteral("Hiba: DBIERR_INVALIDHNDL !!!");
    case DbCode::NoSuchTable: return QStringLiteral("Hiba: DBIERR_NOSUCHTABLE !!!");
    case DbCode::UnknownTableType: return QStringLiteral("Hiba: DBIERR_UNKNOWNTBLTYPE !!!");
    // Exclusive use refused: the pack needs it, whoever holds the table.
    case DbCode::NeedExclusiveAccess:
    case DbCode::Locked: return QStringLiteral("Hiba: DBIERR_NEEDEXCLACCESS !!!");
    default: return QStringLiteral("Hiba: ") + error.message() + QStringLiteral(" !!!");
    }
}

bool PackTableExclusive(lx::Table& table, const QString& caption) {
    bool packed = false;
    // Step 1 and 2: exclusive open and pack. A failure of either is reported and the table goes
    // back to shared use below.
    try {
        table.close();
        table.setExclusive(true);
        table.open();
        table.pack();
        packed = true;
    } catch (const lx::dbase::DbError& e) {
        report(caption, packFailureText(e));
    }
    // Back to shared use, at the first record with the tag and filter as before.
    try {
        table.close();
        table.setExclusive(false);
        table.open();
    } catch (const lx::dbase::DbError& e) {
        report(caption, packFailureText(e));
        return false;
    }
    return packed;
}

}  // namespace lx::forms
