#pragma once
// Number and logical values as text: the one rule by which the entries, Table::setString, filter
// constants, tag searches and the grouped counts read a value that a user or a caller wrote, and
// the one form in which a stored value is shown.
//
// Number text: characters up to code 32 around it are ignored; then an optional sign and digits,
// and for a field with decimals also the decimal comma and an exponent ("12", "-3", "12,5", ",5",
// "5,", "1,5e3"). The decimal point, blanks inside, thousands separators, "nan", "inf" and
// anything else are refused. A whole-number field (numeric with no decimals) takes digits only.
// Logical text, in any letter case: true from "True", "T", "Igen", "I", "Yes", "Y", "1"; false
// from "False", "F", "Nem", "H", "Hamis", "No", "N", "0".
// Text that is empty once trimmed is "no value" for both kinds.

#include "platform/dbase/structure.h"

#include <QString>

#include <string>

namespace lx::dbase {

enum class TextRead { Blank, Value, Refused };

// True for a numeric field without decimals: its number text is digits only.
inline bool isWholeNumberField(const FieldDef& f) { return f.type == FieldType::Numeric && f.decimals == 0; }

// Reads number text. On Value, `value` is the number (always finite) and, when asked, `plain` its
// ASCII form with a decimal point ("-12.5e3"; a whole number as sign and digits).
TextRead readNumberText(const QString& text, bool wholeNumber, double& value, std::string* plain = nullptr);
inline TextRead readNumberText(const QString& text, const FieldDef& f, double& value, std::string* plain = nullptr) {
    return readNumberText(text, isWholeNumberField(f), value, plain);
}

TextRead readLogicalText(const QString& text, bool& value);

// The text a text field `width` characters wide holds of `text` once Table::setString wrote it and
// asString reads it back: Windows-1250 (a character it lacks becomes "?"), cut to the width,
// trailing blanks dropped. A search for what a store would write looks for this text.
QString storedText(const QString& text, int width);

// A stored number as shown: a whole-number field as digits, otherwise the shortest general form
// with at most 15 significant digits and the decimal comma.
QString numberText(double v, const FieldDef& f);
// A stored logical value as shown: "True" / "False".
QString logicalText(bool v);

}  // namespace lx::dbase
