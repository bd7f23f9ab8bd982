#pragma once
// Filter expressions: parser and evaluator over raw records.
//
// Grammar (keywords in any letter case):
//   expr    := xorExpr { OR xorExpr }
//   xorExpr := andExpr { XOR andExpr }
//   andExpr := notExpr { AND notExpr }
//   notExpr := NOT notExpr | '(' expr ')' | cond
//   cond    := FIELD op constant | FIELD [NOT] LIKE 'pattern' | FIELD [NOT] IN ( constant {, constant} )
//            | FIELD IS [NOT] NULL
//   op      := = | <> | != | < | > | <= | >=
//   constant:= 'text' (a doubled quote stands for one) | bare number ("12", "-2,5", "1,5e3")
// A constant, quoted or bare, is read as the kind of its field by the rules of valuetext.h: number
// text with the decimal comma (digits only for a whole-number field), logical text (True/False,
// Igen/Nem, ...); '' is "no value". A comma between two digits belongs to the number, so numbers in
// an IN list are separated by a comma and a blank: IN (1, 5). A text constant of two or more
// characters ending in '*' makes = and <> compare only the characters before it. The case option
// makes = <> LIKE IN ignore letter case (Hungarian accented letters included).

#include "platform/dbase/dbffile.h"

#include <QString>

#include <memory>
#include <vector>

namespace lx::dbase {

// A text as a constant of a filter expression: between single quotes, each single quote in it doubled.
// The parser reads it back as exactly `text`; double quotes stand for themselves.
QString filterConstant(const QString& text);

}  // namespace lx::dbase

namespace lx::dbase::detail {

struct FilterNode;

class FilterProgram {
public:
    ~FilterProgram();
    // Raises DbError(FilterSyntax) naming the problem.
    static std::shared_ptr<const FilterProgram> compile(const QString& table, const QString& text,
                                                        const std::vector<FieldLayout>& fields);
    bool matches(const char* record, bool caseInsensitive) const;
    bool alwaysTrue() const { return !root_; }

    // Conditions "FIELD = 'text'" on text fields that every matching record must meet (they are
    // joined to the rest by AND only), so that a tag on FIELD can narrow a scan. Compared
    // case-sensitively; the caller must not use them under the case-insensitive option.
    struct Equality {
        QString field;
        QString text;
    };
    std::vector<Equality> requiredEqualities() const;

private:
    FilterProgram() = default;
    std::unique_ptr<FilterNode> root_;
};

// Case folding of one Windows-1250 byte (upper to lower case).
unsigned char foldCp1250(unsigned char b);

}  // namespace lx::dbase::detail
