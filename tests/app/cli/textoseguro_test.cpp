// Text from outside the program written on a terminal: every control character as \xHH, everything else
// (the backslash included) as it is.
#include "app/cli/textoseguro.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Each row pairs an input with its exact escaped form. C0 (0x00 to 0x1F), DEL (0x7F) and C1 (0x80
// to 0x9F) become \xHH with two upper-case digits. From 0xA0 upward characters stay as they are. A
// backslash is never doubled, even right before an escaped control.
TEST(TextoSeguroTest, ControlCharactersAreWrittenAsHexadecimal)
{
    const struct
    {
        const char *nome;
        QString texto;
        QString seguro;
    } casos[] = {
        {"plain text", QStringLiteral("José Pereira, 100% à vista"), QStringLiteral("José Pereira, 100% à vista")},
        {"empty", QString(), QString()},
        {"ESC and BEL of a title sequence", QStringLiteral("\x1B]0;pwned\x07\x1B[2J"), QStringLiteral("\\x1B]0;pwned\\x07\\x1B[2J")},
        {"NUL", QString(QChar(0)) + u'a', QStringLiteral("\\x00a")},
        {"CR, LF and tab", QStringLiteral("a\rb\nc\td"), QStringLiteral("a\\x0Db\\x0Ac\\x09d")},
        {"the last C0 byte and DEL", QStringLiteral("\x1F~\x7F"), QStringLiteral("\\x1F~\\x7F")},
        {"C1: CSI and the file's undefined bytes", QString(QChar(0x9B)) + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)
                                                      + QChar(0x80),
         QStringLiteral("\\x9B\\x81\\x8D\\x8F\\x90\\x9D\\x80")},
        {"the first code points past the controls", QString(QChar(0xA0)) + QChar(0xFF) + QChar(0x20AC) + QChar(0x2026),
         QString(QChar(0xA0)) + QChar(0xFF) + QChar(0x20AC) + QChar(0x2026)},
        {"a backslash stays as it is", QStringLiteral("C:\\x1B\\dir\\"), QStringLiteral("C:\\x1B\\dir\\")},
        {"a backslash before a control", QStringLiteral("\\\x1B"), QStringLiteral("\\\\x1B")},
    };
    // The row's name is streamed into the failure message, so a failing row identifies itself.
    for (const auto &c : casos)
        EXPECT_EQ(textoSeguro(c.texto), c.seguro) << c.nome;
}

// escreveLinha escapes a line feed like any other control. escreveLinhas splits at line feeds and
// ends each piece with '\n'. "a\x07\nb\r\n" gives "a\x07" and "b\x0D", and nothing follows the
// final line feed. An empty text still writes one empty line.
TEST(TextoSeguroTest, LinesAreWrittenEscapedEachEndedByALineFeed)
{
    const struct
    {
        const char *nome;
        QString texto;
        bool variasLinhas;
        QByteArray escrito;
    } casos[] = {
        {"one line", QStringLiteral("Nome \x1B[2J"), false, "Nome \\x1B[2J\n"},
        {"a line feed inside one line", QStringLiteral("a\nb"), false, "a\\x0Ab\n"},
        {"several lines", QStringLiteral("a\x07\nb\r\n"), true, "a\\x07\nb\\x0D\n"},
        {"an empty text is an empty line", QString(), true, "\n"},
        {"UTF-8", QStringLiteral("Ocorrência"), false, "Ocorr\xC3\xAAncia\n"},
    };
    for (const auto &c : casos) {
        // tmpfile supplies a real FILE* stream, which is deleted at fclose, so the writers run
        // against the stream type they use on a terminal.
        std::FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        if (c.variasLinhas)
            escreveLinhas(f, c.texto);
        else
            escreveLinha(f, c.texto);
        // The writes leave the position at the end, so the stream is rewound before it is read
        // back.
        std::rewind(f);
        char buffer[256];
        // fread returns the byte count actually written, so extra or missing bytes show up as a
        // mismatch.
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        EXPECT_EQ(QByteArray(buffer, qsizetype(n)), c.escrito) << c.nome;
    }
}

} // namespace
