#pragma once
// The one exception type of the table engine ("database error").

#include <QByteArray>
#include <QString>
#include <exception>

namespace lx::dbase {

// Engine result codes that callers test for. Each value is the number of the DBIERR_ name that
// messages are built from ("Hiba: DBIERR_NEEDEXCLACCESS !!!").
enum class DbCode : int {
    General = 0,
    InvalidParam = 0x2702,         // DBIERR_INVALIDPARAM
    InvalidHandle = 0x2706,        // DBIERR_INVALIDHNDL
    UnknownTableType = 0x2707,     // DBIERR_UNKNOWNTBLTYPE
    NoSuchTable = 0x2728,          // DBIERR_NOSUCHTABLE
    NeedExclusiveAccess = 0x280D,  // DBIERR_NEEDEXCLACCESS
    TableReadOnly = 0x2A0B,        // DBIERR_TABLEREADONLY: the table takes no writes
    // Further codes of our own (not tested by callers, but useful in logs).
    Corrupt = 0x3001,  // damaged or foreign file
    Locked = 0x3002,   // opened exclusively elsewhere / cannot get exclusive use / write lock held elsewhere
    IoError = 0x3003,  // read or write failed
    NoSuchField = 0x3004,
    FilterSyntax = 0x3005,  // filter text refused
    NoSuchTag = 0x3006,
    WrongState = 0x3007,  // e.g. setting a field while not editing
    Conversion = 0x3008,  // a value that does not fit the field's kind
    CodePage = 0x3009,    // a table whose text is in another code page than Windows-1250
    Replaced = 0x300A,    // a write refused: another program replaced or deleted the table file
    // A post refused: since the edit began, another program or opener changed a field the edit
    // changed too, or deleted the record, or it is gone from the file.
    EditConflict = 0x300B,
};

class DbError : public std::exception {
public:
    DbError(QString table, QString problem, DbCode code = DbCode::General);

    const char* what() const noexcept override { return utf8_.constData(); }
    // "<table>: <problem>" (the table part is left out when no table is known).
    QString message() const { return message_; }
    QString table() const { return table_; }
    QString problem() const { return problem_; }
    DbCode code() const { return code_; }

private:
    QString table_;
    QString problem_;
    QString message_;
    QByteArray utf8_;
    DbCode code_;
};

}  // namespace lx::dbase
