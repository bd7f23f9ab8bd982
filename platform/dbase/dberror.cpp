#include "platform/dbase/dberror.h"

namespace lx::dbase {

DbError::DbError(QString table, QString problem, DbCode code)
    : m_table(std::move(table)), m_problem(std::move(problem)), m_code(code)
{
    m_message = m_table.isEmpty() ? m_problem : m_table + QStringLiteral(": ") + m_problem;
    m_utf8 = m_message.toUtf8();
}

}  // namespace lx::dbase
