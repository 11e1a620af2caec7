// Windows-1252, the single-byte code page of the file: encoding from UTF-16 and decoding back.
// A character the code page lacks becomes "?" (never the converter's control substitute).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace efd {

// The Windows-1252 byte of one UTF-16 unit; '?' when the code page has no such character
// (surrogates included: the caller writes one '?' per surrogate pair).
char toCp1252(char16_t c);

void appendCp1252(QByteArray &out, QStringView text);
// Writes `text` at `dst` (room for text.size() bytes) as appendCp1252 does and returns the end of what
// it wrote; nullptr when `text` holds a control character (CR and LF among them) or the unit `stop` (the
// caller must treat the text first).
char *encodeCp1252Checked(char *dst, QStringView text, char16_t stop);
QByteArray toCp1252(QStringView text);
QString fromCp1252(QByteArrayView bytes);

} // namespace efd
