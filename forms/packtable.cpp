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

QString engineErrorName(const lx::dbase::DbError& error) {
    using lx::dbase::DbCode;
    switch (error.code()) {
    case DbCode::InvalidParam: return QStringLiteral("DBIERR_INVALIDPARAM");
    case DbCode::InvalidHandle: return QStringLiteral("DBIERR_INVALIDHNDL");
    case DbCode::NoSuchTable: return QStringLiteral("DBIERR_NOSUCHTABLE");
    case DbCode::UnknownTableType: return QStringLiteral("DBIERR_UNKNOWNTBLTYPE");
    case DbCode::NeedExclusiveAccess: return QStringLiteral("DBIERR_NEEDEXCLACCESS");
    case DbCode::TableReadOnly: return QStringLiteral("DBIERR_TABLEREADONLY");
    case DbCode::Locked: return QStringLiteral("DBIERR_FILELOCKED");
    default: return {};
    }
}

QString packFailureText(const lx::dbase::DbError& error) {
    // Exclusive use refused: the pack needs it, whoever holds the table.
    if (error.code() == lx::dbase::DbCode::Locked) return QStringLiteral("Hiba: DBIERR_NEEDEXCLACCESS !!!");
    const QString name = engineErrorName(error);
    return QStringLiteral("Hiba: ") + (name.isEmpty() ? error.message() : name) + QStringLiteral(" !!!");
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
