#pragma once
// Windows-1250 (Central European) text, the code page of every table, export and text file of the
// catalogue. In memory text is Unicode; a character the code page lacks is written as '?'. The five
// bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) are read as the C1 controls
// U+0081 ... U+0098, which the code page lacks: they are written as '?' too.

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

}  // namespace lx
