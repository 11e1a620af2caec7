// The line reader: how each line ended, a line longer than the limit cut to its start, the byte order
// mark, and the end of the reading at a closing 9999 line followed by a signature; every case read with
// blocks of several sizes, so that line ends and cuts fall across refills.
#include "validacaotestutil.h"

#include "app/conferencia/leitorlinhas.h"

namespace {

using valtest::grava;

// One line as the reader returns it: the bytes kept, how it ended, and in tamanho the length of
// the whole line without its end. A cut line therefore still tells its full size.
struct Lida
{
    QByteArray texto;
    FimDeLinha fim;
    qint64 tamanho;

    bool operator==(const Lida &o) const { return texto == o.texto && fim == o.fim && tamanho == o.tamanho; }
};

// Lets gtest print a Lida in failure messages.
void PrintTo(const Lida &l, std::ostream *os)
{
    *os << '"' << l.texto.toStdString() << "\" fim " << int(l.fim) << " tamanho " << l.tamanho;
}

struct CasoLeitura
{
    const char *nome;
    QByteArray conteudo;
    std::vector<Lida> linhas;
    // The bytes the reader counts after the closing line; 0 when the reading ends at the end of
    // the file.
    qint64 depoisDoFim;
};

class LeitorLinhasTest : public valtest::PastaTemporaria
{
};

TEST_F(LeitorLinhasTest, TellsHowEachLineEndedAndCutsTheLongOnes)
{
    const FimDeLinha crlf = FimDeLinha::CrLf, lf = FimDeLinha::SoLf, nenhum = FimDeLinha::Nenhum;
    // The length is given explicitly because the bytes hold a zero, where a C string would stop.
    const QByteArray assinatura = QByteArray("SBRCAAEPDR\x00\x81\n|9999|3|\r\n\x30", 24);
    const CasoLeitura casos[] = {
        {"line ends", "a\r\nb\nc", {{"a", crlf, 1}, {"b", lf, 1}, {"c", nenhum, 1}}, 0},
        {"a CR alone at the end", "a\r\nb\r", {{"a", crlf, 1}, {"b", nenhum, 1}}, 0},
        {"a CR inside", "a\rb\r\n", {{"a\rb", crlf, 3}}, 0},
        {"empty lines", "\r\n\n", {{"", crlf, 0}, {"", lf, 0}}, 0},
        {"the longest line kept", "01234567\r\n", {{"01234567", crlf, 8}}, 0},
        {"one byte longer", "012345678\n", {{"01234567", lf, 9}}, 0},
        {"a long line", "0123456789ABCDEFGHIJ\r\nxy\r\n", {{"01234567", crlf, 20}, {"xy", crlf, 2}}, 0},
        {"a long line to the end", "0123456789ABCDEFGHIJ\r", {{"01234567", nenhum, 20}}, 0},
        {"byte order mark", "\xEF\xBB\xBF|0000|\r\n\xEF\xBB\xBFx\n", {{"|0000|", crlf, 6}, {"\xEF\xBB\xBFx", lf, 4}}, 0},
        {"signature", "|0000|\r\n|9999|2|\r\n" + assinatura, {{"|0000|", crlf, 6}, {"|9999|2|", crlf, 8}}, assinatura.size()},
        {"signature of another start", "|0000|\r\n|9999|2|\r\n\x30\x82|x|\r\n", {{"|0000|", crlf, 6}, {"|9999|2|", crlf, 8}}, 7},
        {"a count that is not the line's", "|9999|2|\r\nxy", {{"|9999|2|", crlf, 8}, {"xy", nenhum, 2}}, 0},
        {"lines after the closing one", "|9999|1|\r\n|9001|\r\n", {{"|9999|1|", crlf, 8}, {"|9001|", crlf, 6}}, 0},
        {"an empty line after it", "|9999|1|\r\n\r\n", {{"|9999|1|", crlf, 8}, {"", crlf, 0}}, 0},
        {"nothing after it", "|9999|1|", {{"|9999|1|", nenhum, 8}}, 0},
    };
    const QString arquivo = caminho(QStringLiteral("linhas.txt"));
    for (const CasoLeitura &c : casos) {
        grava(arquivo, c.conteudo);
        // Blocks from 1 byte to 64 make CR-LF pairs, cuts and the closing line fall across
        // refills; the result must be the same for each size.
        for (const qsizetype bloco : {1, 2, 3, 5, 8, 64}) {
            // The third argument is the longest line kept, 8 here.
            LeitorLinhas leitor(arquivo, bloco, 8);
            leitor.abre();
            std::vector<Lida> lidas;
            QByteArrayView texto;
            while (leitor.proxima(texto))
                lidas.push_back({texto.toByteArray(), leitor.leitura().fim, leitor.leitura().tamanho});
            EXPECT_EQ(lidas, c.linhas) << c.nome << ", blocks of " << bloco;
            EXPECT_EQ(leitor.bytesDepoisDoFim(), c.depoisDoFim) << c.nome << ", blocks of " << bloco;
            // numero counts only the lines returned, not the bytes after the end.
            EXPECT_EQ(leitor.numero(), qint64(c.linhas.size())) << c.nome;
        }
    }
}

// Blocks of 4 bytes are shorter than a line, so the last line is assembled across refills. Its
// view must still hold "|9999|2|" after proxima has returned false. The ten bytes after its CR-LF
// are counted, not read.
TEST_F(LeitorLinhasTest, TheLastLineStaysValidAfterTheEnd)
{
    const QString arquivo = caminho(QStringLiteral("linhas.txt"));
    grava(arquivo, "|0000|\r\n|9999|2|\r\nSBRCAAEPDR");
    LeitorLinhas leitor(arquivo, 4, 8);
    leitor.abre();
    QByteArrayView texto, ultima;
    while (leitor.proxima(texto))
        ultima = texto;
    EXPECT_EQ(ultima, "|9999|2|");
    EXPECT_EQ(leitor.bytesDepoisDoFim(), 10);
}

} // namespace
