// The error file: the twelve-line report block byte for byte (Windows-1252, CR LF), appending after
// what the file already holds, single lines, and a file that cannot be written.
#include "validacaotestutil.h"

#include "app/conferencia/arquivoerros.h"

namespace {

using valtest::le;

// Tests build every file path with caminho() from valtest::PastaTemporaria.
class ArquivoErrosTest : public valtest::PastaTemporaria
{
protected:
    // The line text and the content hold non-ASCII characters, so the Windows-1252 encoding shows
    // in the bytes. kBloco is what this finding must produce.
    static Ocorrencia exemplo()
    {
        Ocorrencia o;
        o.registro = QStringLiteral("C100");
        o.linha = 12;
        o.textoLinha = QStringLiteral("|C100|0|1||55|00|1|123||01022024|01022024|1500,00|São|");
        o.nrCampo = 13;
        o.idCampo = QStringLiteral("IND_PGTO");
        o.mensagem = QStringLiteral("Valor inválido para o Campo");
        o.conteudo = QStringLiteral("São");
        return o;
    }
    QString arqLog() const { return caminho(QStringLiteral("SPED_0224_Erros.txt")); }
};

// There are twelve lines, each ended by CR LF. They are the header with register and line, the
// line text, field number and name, the message, the current content, and a separator, with blank
// lines between. Each non-ASCII character is one byte.
const QByteArray kBloco = "Registro : C100  (Linha : 12)\r\n"
                          "\r\n"
                          "|C100|0|1||55|00|1|123||01022024|01022024|1500,00|S\xE3o|\r\n"
                          "\r\n"
                          "N\xFAmero do Campo : 13 Campo :IND_PGTO\r\n"
                          "\r\n"
                          "Erro : Valor inv\xE1lido para o Campo\r\n"
                          "Conte\xFA" "do Atual :S\xE3o\r\n"
                          "\r\n"
                          "\r\n"
                          "=============================================================================\r\n"
                          "\r\n";

TEST_F(ArquivoErrosTest, AppendsTheTwelveLineBlockInWindows1252WithCrLf)
{
    // The static writer fills the file before any ArquivoErros opens it, so the blocks must be
    // appended after this line rather than replace it.
    ASSERT_TRUE(ArquivoErros::acrescentaLinhas(arqLog(), {QStringLiteral("Inconsistência encontrada na Nota: 1 Produto: 2")}));
    {
        ArquivoErros log(arqLog());
        log.GravaErro(exemplo());
        Ocorrencia obrigatorio = exemplo();
        obrigatorio.mensagem = QStringLiteral("Campo obrigatório");
        // With an empty content the block still has its content line, ending right after the
        // colon.
        obrigatorio.conteudo.clear();
        log.GravaErro(obrigatorio);
        EXPECT_TRUE(log.fecha());
    }
    const QByteArray segundo = QByteArray(kBloco).replace("Erro : Valor inv\xE1lido para o Campo", "Erro : Campo obrigat\xF3rio")
                                   .replace("Conte\xFA" "do Atual :S\xE3o", "Conte\xFA" "do Atual :");
    EXPECT_EQ(le(arqLog()), "Inconsist\xEAncia encontrada na Nota: 1 Produto: 2\r\n" + kBloco + segundo);
    // Counting from zero, the lines are header, blank, line text, blank, field, blank, and then
    // the "Erro :" line at index 6.
    EXPECT_EQ(BlocoDoErro(exemplo()).size(), 12);
    // A finding of the cross-register check names its rule after the message.
    Ocorrencia cruzada = exemplo();
    cruzada.regra = QStringLiteral("C100_VL_DOC");
    EXPECT_EQ(BlocoDoErro(cruzada).at(6), QStringLiteral("Erro : Valor inválido para o Campo [regra C100_VL_DOC]"));
}

TEST_F(ArquivoErrosTest, WritesManyBlocksInBatchesAndNothingWithoutAName)
{
    {
        ArquivoErros log(arqLog());
        // The file must be exactly 3000 blocks long, so no block is lost or split between the
        // writes. The destructor writes whatever was still held.
        for (int i = 0; i < 3000; ++i)
            log.GravaErro(exemplo());
    }   // the destructor writes the rest
    EXPECT_EQ(le(arqLog()).size(), 3000 * kBloco.size());

    // With an empty name, recording is accepted and fecha() reports success, while nothing is
    // written.
    ArquivoErros semNome{QString()};
    semNome.GravaErro(exemplo());
    EXPECT_TRUE(semNome.fecha());
}

TEST_F(ArquivoErrosTest, ReportsAFileThatCannotBeWritten)
{
    // The parent folders don't exist, so the failure appears at fecha(), and erro() names the
    // path.
    const QString impossivel = caminho(QStringLiteral("nao/existe/SPED_0224_Erros.txt"));
    ArquivoErros log(impossivel);
    log.GravaErro(exemplo());
    EXPECT_FALSE(log.fecha());
    EXPECT_TRUE(log.erro().contains(impossivel));
    QString erro;
    // The optional third argument receives the failure text.
    EXPECT_FALSE(ArquivoErros::acrescentaLinhas(impossivel, {QStringLiteral("x")}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace
