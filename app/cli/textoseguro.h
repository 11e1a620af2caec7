// Text from outside the program written on a terminal: the checked file's lines and values, names and
// messages from the database, paths. A control character there would reach the terminal as a command
// (ESC sequences retitle or clear it, BEL rings), so it is written as visible text instead.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdio>

// `texto` with every control character written as `\xHH`, two upper-case hex digits of its code point:
// the C0 range U+0000–U+001F (tab, line feed and carriage return included), DEL U+007F and the C1 range
// U+0080–U+009F. For the checked file these digits are the file's own byte: Windows-1252 leaves 0x00–0x7F
// as they are, and its five undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are decoded to the C1 code
// point of the same number, the only way a C1 control comes out of the file. No code point above U+009F
// is a control character, so `\xHH` is the only form. Everything else is left as it is, the backslash
// included: a `\x1B` already written in the text reads the same as an escaped ESC, but it is four
// printable characters and harmless, and the other backslashes of a value stay as the file has them.
QString textoSeguro(QStringView texto);

// Writes textoSeguro(texto) and a line feed on `saida`, in UTF-8.
void escreveLinha(std::FILE *saida, QStringView texto);

// Writes each line of `texto` (split at its line feeds; a last line feed ends the last line) as escreveLinha
// does: for messages of several lines.
void escreveLinhas(std::FILE *saida, QStringView texto);
