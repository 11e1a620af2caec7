// Text from outside the program made safe for a terminal.
#include "textoseguro.h"

QString textoSeguro(QStringView texto)
{
    static constexpr char kHexa[] = "0123456789ABCDEF";
    QString seguro;
    // The result grows by three characters for each escaped one; the input size is only a lower
    // bound.
    seguro.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Example: ESC (U+001B) becomes "\x1B", because 0x1B >> 4 = 1 and 0x1B & 0xF = 0xB.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            seguro += QLatin1StringView("\\x");
            seguro += QLatin1Char(kHexa[u >> 4]);
            seguro += QLatin1Char(kHexa[u & 0xF]);
        } else {
            seguro += c;
        }
    }
    return seguro;
}

void escreveLinha(std::FILE *saida, QStringView texto)
{
    const QByteArray utf8 = textoSeguro(texto).toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), saida);
    std::fputc('\n', saida);
}

void escreveLinhas(std::FILE *saida, QStringView texto)
{
    // Example: "a\nb\n" gives the lines "a" and "b". Without the chop, a third, empty line would
    // follow. Empty parts in between are kept.
    if (texto.endsWith(u'\n'))
        texto.chop(1);
    for (const QStringView linha : texto.tokenize(u'\n'))
        escreveLinha(saida, linha);
}
