#pragma once
// Small text helpers for numeric entries and identifiers.

#include <QString>

// True when `text` is acceptable as the content of a numeric entry: an integer field (decimal false)
// takes digits only or nothing; a decimal field takes digits and commas, at least two characters, or a
// lone comma (an untouched decimal mask). Leading and trailing characters up to code 32 are ignored.
bool CheckNumberText(bool decimal, const QString& text);

// The trimmed text left-padded with '0' to `width`; never shortened.
QString PadWithZeros(const QString& text, int width);

// The 1-based position of the first character of `text` equal to the one-character `ch`, 0 when none
// (also when `ch` is not exactly one character).
int CharPosition(const QString& text, const QString& ch);

namespace lx {
// Removes leading and trailing characters whose code is 32 or below (blanks and control
// characters). The one trim of that kind: entries, number text, EXIF texts and Slidora's folder
// argument all use it.
QString trimControl(const QString& text);
}  // namespace lx
