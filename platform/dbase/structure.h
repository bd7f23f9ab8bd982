#pragma once
// Table structure descriptions, table creation and whole-table file operations.

#include "platform/dbase/dberror.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lx::dbase {

enum class FieldType : char {
    Char = 'C',     // fixed-width text, at most 254
    Numeric = 'N',  // number stored as text; decimals 0 = integer
    Float = 'F',    // number stored as text, F(20,4) in the catalogue
    Logical = 'L',  // 'T' / 'F', blank for no value
    Memo = 'M',     // text in the .DBT
    Picture = 'B',  // BMP image bytes in the .DBT
};

struct FieldDef {
    QString name;  // up to 10 characters, stored upper-case
    FieldType type = FieldType::Char;
    int width = 0;  // Char: 1..254; Numeric: 1..20; Float: 1..20; Logical 1; Memo/Picture 10
    int decimals = 0;

    static FieldDef text(const QString& name, int width) { return {name, FieldType::Char, width, 0}; }
    static FieldDef integer(const QString& name, int digits = 11) { return {name, FieldType::Numeric, digits, 0}; }
    static FieldDef number(const QString& name, int width = 20, int decimals = 4) {
        return {name, FieldType::Float, width, decimals};
    }
    static FieldDef logical(const QString& name) { return {name, FieldType::Logical, 1, 0}; }
    static FieldDef memo(const QString& name) { return {name, FieldType::Memo, 10, 0}; }
    static FieldDef picture(const QString& name) { return {name, FieldType::Picture, 10, 0}; }

    bool isNumber() const { return type == FieldType::Numeric || type == FieldType::Float; }
    bool isBlob() const { return type == FieldType::Memo || type == FieldType::Picture; }
};

// An index tag: its name and its key expression, a field name or field names joined by '+'
// ("GYARTO+TIP"). An empty expression stands for the field of the tag's name, or else for the
// expression that the table's index file gives the name.
struct TagDef {
    TagDef() = default;
    TagDef(const QString& tagName, const QString& keyExpression = {}) : name(tagName), expression(keyExpression) {}
    TagDef(const char* tagName) : name(QString::fromUtf8(tagName)) {}

    QString name;
    QString expression;
};

struct TableStructure {
    QList<FieldDef> fields;
};

// A check of the fields a table file declares, asked when the table opens: it answers why the
// table is refused, or nothing when it is taken (see Table::setFieldsCheck).
using FieldsCheck = std::function<QString(const QList<FieldDef>&)>;

// The three files of a table, found without regard to letter case. dbf is always set (it may not
// exist yet); dbt and mdx are empty when no such file exists.
struct TableFiles {
    QString dbf;
    QString dbt;
    QString mdx;
};

// Creates an empty table (DBF, plus DBT when a memo or picture field is present) at an absolute
// path. An existing table of that name is replaced only when `replace` is true; otherwise a
// DbError is raised. Invalid structures (bad names, widths, duplicate names) raise a DbError.
void createTable(const QString& dbfPath, const TableStructure& structure, bool replace = false);

// Resolves the files of the table whose .DBF is `dbfPath` (extension may be omitted), matching
// file names without regard to letter case.
TableFiles resolveTableFiles(const QString& dbfPath);
bool tableExists(const QString& dbfPath);

// Whole-table file operations; the table must not be open in this process when renamed or deleted.
// The .DBT and .MDX follow the .DBF and take the new base name with their own extensions.
void renameTable(const QString& fromDbf, const QString& toDbf);
void copyTable(const QString& fromDbf, const QString& toDbf, bool overwrite = false);
void deleteTable(const QString& dbfPath);
// The change log the engine keeps beside a table it writes (changelog.h): whoever removes a
// table's files one by one removes it with them (deleteTable does).
QString changeLogPath(const QString& dbfPath);

}  // namespace lx::dbase
