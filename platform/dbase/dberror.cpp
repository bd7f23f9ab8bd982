/*
 * Builds the message and its UTF-8 bytes at construction, so that what() only returns a stored
 * pointer.
 */
#include "platform/dbase/dberror.h"

namespace lx::dbase {

DbError::DbError(QString table, QString problem, DbCode code)
    : table_(std::move(table)), problem_(std::move(problem)), code_(code) {
    message_ = table_.isEmpty() ? problem_ : table_ + QStringLiteral(": ") + problem_;
    utf8_ = message_.toUtf8();
}

}  // namespace lx::dbase
