// The rules check: the checks of a filled value by type, the mandatory check with its exemptions, the
// selection of a register's rules line by line, and a failure that ends the check.
#include "validacaotestutil.h"

#include "app/conferencia/validaregras.h"

namespace {

using valtest::grava;
using valtest::resumo;

class ValidaRegrasTest : public valtest::PastaTemporaria
{
protected:
    // Findings of one line under the rules of register 0150 given as XML "campo" elements.
    QStringList achados(const QByteArray &campos, const QByteArray &linha)
    {
        tabela = regras("<r><bloco><registro id=\"0150\">" + campos + "</registro></bloco></r>");
        const QByteArray bytes = efd::toCp1252(QString::fromUtf8(linha));   // the file's code page
        LinhaEfd l;
        l.define(bytes);
        QStringList out;
        ConfereLinha(tabela, tabela.regrasDoRegistro("0150"), l, 1, [&](const Ocorrencia &o) {
            out << QStringLiteral("%1|%2|%3|%4").arg(o.nrCampo).arg(o.idCampo, o.mensagem, o.conteudo);
        });
        return out;
    }

    // Findings of a whole file.
    QStringList achadosDoArquivo(const QByteArray &conteudo, ResultadoConferencia *resultado = nullptr)
    {
        grava(caminho(QStringLiteral("efd.txt")), conteudo);
        QStringList out;
        const ResultadoConferencia r = ValidaRegras(tabela, caminho(QStringLiteral("efd.txt")),
                                                    [&](const Ocorrencia &o) { out << resumo(o); });
        if (resultado)
            *resultado = r;
        return out;
    }

    TabelaErros tabela;
};

QByteArray campo(const char *atributos, const char *filhos = nullptr)
{
    QByteArray c = QByteArray(R"(<campo id="F" n="3" descricao="d" rotulo="r" )") + atributos;
    return filhos ? c + ">" + filhos + "</campo>" : c + "/>";
}

struct CasoValor
{
    const char *atributos;
    const char *filhos;
    const char *valor;
    const char *mensagem;   // "" when the value passes
};

TEST_F(ValidaRegrasTest, ChecksAFilledValueByType)
{
    QString listaLonga;
    for (int i = 0; i < 300; ++i)
        listaLonga += QStringLiteral("C%1=item %1;").arg(i, 3, 10, QLatin1Char('0'));
    const QByteArray filhosLonga = "<valores-validos valores=\"" + listaLonga.toUtf8() + "\"/>";
    const char *zero = R"(<validador id="REGRA_MAIOR_ZERO"/>)";
    const CasoValor casos[] = {
        // numbers: length, then sign, then the list or the above-zero rule
        {R"(tipo="N" tamanho="5")", nullptr, "12345", ""},
        {R"(tipo="N" tamanho="5")", nullptr, "123456", "Tamanho do campo maior que o permitido"},
        {R"(tipo="N" tamanho="5")", nullptr, "-1,50", "Valor não pode ser negativo"},
        {R"(tipo="N" tamanho="3")", nullptr, "-1,50", "Tamanho do campo maior que o permitido"},
        {R"(tipo="N")", nullptr, "-0,00", ""},
        {R"(tipo="N")", nullptr, "abc", ""},
        {R"(tipo="N")", nullptr, "1.5", ""},
        {R"(tipo="N")", zero, "0,00", "Valor deve maior que zero para o Campo"},
        {R"(tipo="N")", zero, "abc", "Valor deve maior que zero para o Campo"},
        {R"(tipo="N")", zero, "1.234,56", "Valor deve maior que zero para o Campo"},
        {R"(tipo="N")", zero, "0,01", ""},
        {R"(tipo="N")", zero, "-1", "Valor não pode ser negativo"},
        {R"(tipo="N")", R"(<valores-validos valores="01=a;02=b"/>)", "01", ""},
        {R"(tipo="N")", R"(<valores-validos valores="01=a;02=b"/>)", "1", "Valor inválido para o Campo"},
        {R"(tipo="N")", R"(<valores-validos valores="0#1;2"/>)", "01", "Valor inválido para o Campo"},
        {R"(tipo="N")", R"(<valores-validos valores="0 = a;1 = b"/>)", "1", ""},
        // texts: length, then the list with "#" taken out of its entries
        {R"(tipo="C" tamanho="2")", R"(<valores-validos valores="SP;RJ"/>)", "SP", ""},
        {R"(tipo="C" tamanho="2")", R"(<valores-validos valores="SP;RJ"/>)", "MG", "Valor inválido para o Campo"},
        {R"(tipo="C" tamanho="2")", R"(<valores-validos valores="SP;RJ"/>)", "SPX", "Tamanho do campo maior que o permitido"},
        {R"(tipo="C")", R"(<valores-validos valores="A#B;C"/>)", "AB", ""},
        {R"(tipo="C")", R"(<valores-validos valores="A#B;C"/>)", "A#B", "Valor inválido para o Campo"},
        {R"(tipo="C")", R"(<valores-validos valores="Sim;Não"/>)", "Não", ""},
        {R"(tipo="C")", zero, "0", "Valor inválido para o Campo"},
        {R"(tipo="C")", zero, "REGRA_MAIOR_ZERO", ""},
        {R"(tipo="C" tamanho="5" obrigatorio="1")", nullptr, "ABCDEF", "Tamanho do campo maior que o permitido"},
        {R"(tipo="C" tamanho="5")", nullptr, "ABCDEF", ""},   // optional, no list: never checked
        {R"(tipo="C")", filhosLonga.constData(), "C299", ""},
        {R"(tipo="C")", filhosLonga.constData(), "C300", "Valor inválido para o Campo"},
        {R"(tipo="N")", filhosLonga.constData(), "C299", ""},
        // any other type: no check of a filled value
        {R"(tipo="X" tamanho="1" obrigatorio="1")", R"(<valores-validos valores="A"/>)", "whatever", ""},
        {R"(obrigatorio="1" tamanho="1")", nullptr, "whatever", ""},
        // the value is trimmed of blanks and control characters first
        {R"(tipo="N" tamanho="2")", R"(<valores-validos valores="01;02"/>)", " 01\t", ""},
    };
    for (const CasoValor &c : casos) {
        const QStringList a = achados(campo(c.atributos, c.filhos), QByteArray("|0150|P1|") + c.valor + "|fim|");
        const QString esperado = QString::fromUtf8(c.mensagem);
        if (esperado.isEmpty())
            EXPECT_EQ(a, QStringList()) << c.atributos << " " << c.valor;
        else
            EXPECT_EQ(a, QStringList{QStringLiteral("3|F|") + esperado + u'|' + QString::fromUtf8(c.valor).trimmed()})
                << c.atributos << " " << c.valor;
    }
}

TEST_F(ValidaRegrasTest, AnEmptyMandatoryFieldIsReportedWhateverItsType)
{
    for (const char *tipo : {R"(tipo="N")", R"(tipo="C")", R"(tipo="X")", ""}) {
        const QByteArray atributos = QByteArray(tipo) + R"( obrigatorio="1")";
        EXPECT_EQ(achados(campo(atributos), "|0150|P1||fim|"), QStringList{QStringLiteral("3|F|Campo obrigatório|")}) << tipo;
        EXPECT_EQ(achados(campo(atributos), "|0150|P1| \t |fim|"), QStringList{QStringLiteral("3|F|Campo obrigatório|")}) << tipo;
        // beyond the line's last field the value is empty: only the mandatory check applies
        EXPECT_EQ(achados(campo(atributos), "|0150|P1|"), QStringList{QStringLiteral("3|F|Campo obrigatório|")}) << tipo;
    }
    EXPECT_EQ(achados(campo(R"(tipo="N" tamanho="1")"), "|0150|P1|"), QStringList());
    EXPECT_EQ(achados(campo(R"(tipo="N" obrigatorio="0")"), "|0150|P1||"), QStringList());
}

TEST_F(ValidaRegrasTest, GivesAtMostOneFindingPerRuleAndLineInTableOrder)
{
    const QByteArray campos = R"(<campo id="B" n="3" descricao="d" rotulo="r" tipo="N" tamanho="2" obrigatorio="1"/>)"
                              R"(<campo id="A" n="2" descricao="d" rotulo="r" tipo="C" obrigatorio="1"/>)"
                              R"(<campo id="C" n="3" descricao="d" rotulo="r" tipo="N"><validador id="REGRA_MAIOR_ZERO"/></campo>)";
    EXPECT_EQ(achados(campos, "|0150||-100|"),
              (QStringList{QStringLiteral("3|B|Tamanho do campo maior que o permitido|-100"), QStringLiteral("2|A|Campo obrigatório|"),
                           QStringLiteral("3|C|Valor não pode ser negativo|-100")}));
}

struct CasoIsencao
{
    const char *registro;
    const char *idCampo;
    const char *linha;
    bool reportado;
};

TEST(ExigeObrigatorio, ExemptsTheFieldsTheGuideLeavesEmpty)
{
    const CasoIsencao casos[] = {
        // C100: a void document (COD_SIT, field 6, "02" to "05") keeps its identification and key only
        {"C100", "COD_PART", "|C100|0|1||55|02|1|123|", false},
        {"C100", "cod_part", "|C100|0|1||55|02|1|123|", false},
        {"C100", "DT_DOC", "|C100|0|1||55|03|1|123|", false},
        {"C100", "VL_DOC", "|C100|0|1||55|04|1|123|", false},
        {"C100", "IND_PGTO", "|C100|0|1||55|05|1|123|", false},
        {"C100", "IND_FRT", "|C100|0|1||55|02|1|123|", false},
        {"C100", "VL_MERC", "|C100|0|1||55|02|1|123|", false},
        {"C100", "NUM_DOC", "|C100|0|1||55|02|1||", true},
        {"C100", "CHV_NFE", "|C100|0|1||55|02|1|123|", true},
        {"C100", "CHV_NFE", "|C100|0|1||55|05|1|123|", false},   // a void-numbered one has no key
        {"C100", "PART", "|C100|0|1||55|02|1|123|", true},   // whole names, not parts of them
        {"C100", "COD_PART", "|C100|0|1||55|00|1|123|", true},
        {"C100", "COD_PART", "|C100|0|1||55|06|1|123|", true},
        {"C100", "COD_PART", "|C100|0|1||55| 02|1|123|", true},
        // C100: a complementary or special-regime document (06, 07, 08) needs its identification and date alone
        {"C100", "DT_E_S", "|C100|1|0||55|06|1|123|", false},
        {"C100", "VL_DOC", "|C100|1|0||55|07|1|123|", false},
        {"C100", "IND_PGTO", "|C100|1|0||55|08|1|123|", false},
        {"C100", "DT_DOC", "|C100|1|0||55|06|1|123|", true},
        {"C100", "CHV_NFE", "|C100|1|0||55|06|1|123|", true},
        // C100: an NFC-e (COD_MOD, field 5, "65") has no participant and no ST, IPI, PIS or COFINS amounts
        {"C100", "COD_PART", "|C100|1|0||65|00|001|123|", false},
        {"C100", "VL_ICMS_ST", "|C100|1|0||65|00|001|123|", false},
        {"C100", "VL_COFINS_ST", "|C100|1|0||65|00|001|123|", false},
        {"C100", "VL_DOC", "|C100|1|0||65|00|001|123|", true},
        {"C100", "COD_PART", "|C100|1|0||55|00|001|123|", true},
        // C500: only an outgoing electricity bill, never COD_GRUPO_TENSAO; a void bill only its identification and date
        {"C500", "COD_PART", "|C500|0|1||06|00|", false},
        {"C500", "COD_PART", "|C500|1|0||28|00|", false},
        {"C500", "COD_PART", "|C500|1|0||06|00|", true},
        {"C500", "COD_GRUPO_TENSAO", "|C500|1|0||06|00|", false},
        {"C500", "COD_PART", "|C500|1|0||06|02|", false},
        {"C500", "DT_DOC", "|C500|1|0||06|03|", true},
        {"C500", "VL_DOC", "|C500|1|0||06|03|", false},
        {"C500", "NUM_DOC", "|C500|1|0||06|02|", true},
        {"C500", "SER", "|C500|1|0||06|02|", true},
        // C460: a cancelled coupon keeps only its model, situation and number
        {"C460", "VL_DOC", "|C460|2D|02|123||||", false},
        {"C460", "DT_DOC", "|C460|2D|02|123||||", false},
        {"C460", "NUM_DOC", "|C460|2D|02|||||", true},
        {"C460", "VL_DOC", "|C460|2D|00|123||||", true},
        {"C460", "VL_DOC", "|C460|2D|03|123||||", true},
        // D100: a void transport document, as C100 (with SUB, and CHV_CTE for its key)
        {"D100", "COD_PART", "|D100|0|1||57|02|", false},
        {"D100", "VL_DOC", "|D100|0|1||57|04|", false},
        {"D100", "SUB", "|D100|0|1||57|02|", true},
        {"D100", "CHV_CTE", "|D100|0|1||57|03|", true},
        {"D100", "CHV_CTE", "|D100|0|1||57|05|", false},
        {"D100", "COD_PART", "|D100|0|1||57|00|", true},
        // D500: a void telecom document, as a void bill: its identification and date
        {"D500", "COD_PART", "|D500|1|0||22|02|", false},
        {"D500", "VL_DOC", "|D500|1|0||22|03|", false},
        {"D500", "VL_SERV", "|D500|1|0||22|05|", false},
        {"D500", "DT_DOC", "|D500|1|0||22|02|", true},
        {"D500", "NUM_DOC", "|D500|1|0||22|02|", true},
        {"D500", "COD_PART", "|D500|1|0||22|00|", true},
        // every other register
        {"C170", "COD_PART", "|C170|1|||||||02|", true},
    };
    for (const CasoIsencao &c : casos) {
        TabelaErros tabela;
        RegraCampo r;
        r.NRREGISTRO = QString::fromLatin1(c.registro);
        r.IDCAMPO = QString::fromLatin1(c.idCampo);
        r.IDOBRIGATORIO = QStringLiteral("S");
        tabela.append(r);
        LinhaEfd linha;
        linha.define(c.linha);
        EXPECT_EQ(ExigeObrigatorio(tabela.at(0), linha), c.reportado) << c.registro << " " << c.idCampo << " " << c.linha;
    }
}

const QByteArray kRegrasArquivo = R"(<r><bloco>
  <registro id="0000"><campo id="COD_VER" n="2" descricao="d" rotulo="r" tipo="N" tamanho="3" obrigatorio="1"/></registro>
  <registro id="0150">
    <campo id="COD_PART" n="2" descricao="d" rotulo="r" tipo="C" obrigatorio="1"/>
    <campo id="NOME" n="4" descricao="d" rotulo="r" tipo="C" tamanho="5"/>
    <campo id="UF" n="4" descricao="d" rotulo="r" tipo="C" tamanho="2" obrigatorio="1"/>
  </registro>
  <registro id="9999"><campo id="QTD_LIN" n="2" descricao="d" rotulo="r" tipo="N"><validador id="REGRA_MAIOR_ZERO"/></campo></registro>
</bloco></r>)";

TEST_F(ValidaRegrasTest, ChecksEveryLineWithTheRulesOfItsRegister)
{
    tabela = regras(kRegrasArquivo);
    const QByteArray longo(300, 'x');
    ResultadoConferencia r;
    const QStringList a = achadosDoArquivo("|0000|1234|\r\n"
                                           "|0190|UN|\r\n"                      // no rules: no finding
                                           "|0150||" + longo + "|SP|\r\n"       // a long field keeps the fields behind it in place
                                           "||\r\n"                             // no code: the 0150 rules stay selected
                                           "|0150|P2|x|SPX|\r\n"
                                           "|9999|0|",                          // the last line, without a line end
                                           &r);
    EXPECT_EQ(a, (QStringList{
                     QStringLiteral("1|0000|2|COD_VER|Tamanho do campo maior que o permitido|1234"),
                     QStringLiteral("3|0150|2|COD_PART|Campo obrigatório|"),
                     QStringLiteral("4|0150|2|COD_PART|Campo obrigatório|"),
                     QStringLiteral("4|0150|4|UF|Campo obrigatório|"),
                     QStringLiteral("5|0150|4|UF|Tamanho do campo maior que o permitido|SPX"),
                     QStringLiteral("6|9999|2|QTD_LIN|Valor deve maior que zero para o Campo|0"),
                 }));
    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.linhas, 6);
    EXPECT_EQ(r.ocorrencias, 6);
}

TEST_F(ValidaRegrasTest, DoesNothingWithoutRulesOrWithoutTheFile)
{
    EXPECT_EQ(achadosDoArquivo("|0150||x|\r\n"), QStringList());
    tabela = regras(kRegrasArquivo);
    int chamadas = 0;
    const ResultadoConferencia r = ValidaRegras(tabela, caminho(QStringLiteral("nao_existe.txt")), [&](const Ocorrencia &) { ++chamadas; });
    EXPECT_EQ(chamadas, 0);
    EXPECT_EQ(r.linhas, 0);
    EXPECT_TRUE(r.concluida);
}

TEST_F(ValidaRegrasTest, AFailureEndsTheCheckWithAFindingThatSaysSo)
{
    tabela = regras(kRegrasArquivo);
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.txt"));   // exists, but cannot be read as a file
    QStringList a;
    const ResultadoConferencia r = ValidaRegras(tabela, caminho(QStringLiteral("pasta.txt")), [&](const Ocorrencia &o) { a << o.mensagem; });
    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a.at(0).startsWith(QStringLiteral("Conferência das regras interrompida: não foi possível abrir"))) << a.at(0).toStdString();

    // A failure raised while a finding is reported ends the check the same way.
    grava(caminho(QStringLiteral("efd.txt")), "|0150|||\r\n|0150|||\r\n");
    QStringList b;
    const ResultadoConferencia r2 = ValidaRegras(tabela, caminho(QStringLiteral("efd.txt")), [&](const Ocorrencia &o) {
        b << o.mensagem;
        if (b.size() == 1)
            throw std::runtime_error("disco cheio");
    });
    EXPECT_FALSE(r2.concluida);
    EXPECT_EQ(b, (QStringList{QStringLiteral("Campo obrigatório"), QStringLiteral("Conferência das regras interrompida: disco cheio")}));
}

} // namespace
