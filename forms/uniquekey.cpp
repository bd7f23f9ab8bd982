/*
 * Turns the table's key search into a three-way answer, so that a caller can tell a free key from
 * a search that failed.
 */
#include "forms/uniquekey.h"

#include "common/ui/msgbox.h"
#include "platform/dataset/table.h"
#include "platform/dbase/dberror.h"

namespace lx::forms {

KeyProbe probeKey(lx::Table& table, const QString& tag, const QString& key, const QString& errorCaption,
                  const QString& errorMessage) {
    try {
        // Exceptions other than DbError pass through to the caller.
        return table.keyExists(tag, key) ? KeyProbe::Taken : KeyProbe::Free;
    } catch (const lx::dbase::DbError&) {
        lx::MessageService::show(lx::MsgKind::Error, errorCaption, errorMessage, lx::MsgButtons::Ok);
        return KeyProbe::Failed;
    }
}

}  // namespace lx::forms
