#pragma once
// Windows-1250 (Central European) text, the code page of every table, export and text file of the
// catalogue. In memory text is Unicode; a character the code page lacks is written as '?'. Every byte
// maps to one character and back: the five bytes the code page leaves undefined (0x81, 0x83, 0x88,
// 0x90, 0x98) are read as the C1 controls U+0081 ... U+0098 and written back as themselves, so that
// what a file holds survives keys, seeks, filters and re-posts unchanged.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace lx {

char16_t cp1250ToUnicode(unsigned char byte);
QString fromCp1250(std::string_view bytes);
QString fromCp1250(const QByteArray& bytes);
inline QString fromCp1250(const char* bytes) { return fromCp1250(std::string_view(bytes)); }
inline QString fromCp1250(const std::string& bytes) { return fromCp1250(std::string_view(bytes)); }
std::string toCp1250(const QString& text);
QByteArray toCp1250Bytes(const QString& text);
// True when every character of `text` has a byte of its own, so that it is written and read back
// unchanged; false when one would be written as "?".
bool cp1250Holds(const QString& text);

// A control character: U+0000 ... U+001F and U+007F ... U+009F (the C0 and C1 controls and DEL).
bool isControl(QChar c);

// Text that enters the catalogue from outside (EXIF and IPTC texts, file and folder names, typed or
// pasted text) with each control character (isControl) replaced by '?',
// so that the catalogue never writes the five undefined bytes, nor other control bytes, itself. A
// multi-line text (a memo) keeps its line breaks and tabs.
QString enteredText(const QString& text, bool multiLine = false);

}  // namespace lx
