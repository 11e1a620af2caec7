// Loading "regras_sped.xml": the elements read and ignored, every attribute rule, the value-list keys,
// the discard rule, and the failures (missing attribute, malformed XML, DTD and entities).
#include "validacaotestutil.h"

#include "app/conferencia/leiaute.h"

namespace {

using valtest::grava;

// The table lives as long as the test, across several loads, so each CarregaRegras call must empty
// it itself.
class CarregaRegrasTest : public valtest::PastaTemporaria
{
protected:
    // Loads `xml`; the result and the error text are kept.
    bool carrega(const QByteArray &xml)
    {
        grava(arquivo(), xml);
        // The error text is cleared first, so text left by an earlier case can't satisfy a later
        // check.
        erro.clear();
        return CarregaRegras(arquivo(), tabela, &erro);
    }
    QString arquivo() const { return caminho(QStringLiteral("regras_sped.xml")); }

    // "NRREGISTRO/IDCAMPO" of every row, in table order.
    QStringList ids() const
    {
        QStringList l;
        for (qsizetype i = 0; i < tabela.size(); ++i)
            l << tabela.at(i).campo.NRREGISTRO + u'/' + tabela.at(i).campo.IDCAMPO;
        return l;
    }

    TabelaErros tabela;
    QString erro;
};

// These are the four attributes every field needs. The default obrigatorio="1" makes the field
// required, which keeps it safe from the discard rule.
QByteArray campo(const char *id, const char *extra = R"(obrigatorio="1")")
{
    return QByteArray(R"(<campo id=")") + id + R"(" n="2" descricao="d" rotulo="r" )" + extra + "/>";
}

TEST_F(CarregaRegrasTest, WithoutTheFileTheTableIsEmptyAndThatIsNoFailure)
{
    // A stale row shows that a missing file still empties the table.
    tabela.append(RegraCampo{});
    EXPECT_TRUE(CarregaRegras(caminho(QStringLiteral("nao_existe.xml")), tabela, &erro));
    EXPECT_TRUE(tabela.isEmpty());
    EXPECT_TRUE(erro.isEmpty());
}

TEST_F(CarregaRegrasTest, ReadsRegistersOfBlocksAndNestedRegistersInFileOrder)
{
    // Only lower-case "bloco" and "registro" elements count, under any root. These are skipped:
    // 9999 directly under the root, 9998 under "Bloco", X inside "outro", Y in a bloco outside any
    // register, and the capitalised "Campo" V. After the nested 0001 closes, C belongs to 0000
    // again.
    ASSERT_TRUE(carrega("<?xml version=\"1.0\"?><qualquer>"
                        "<bloco><registro id=\"0000\">" + campo("A") +
                        "<registro id=\"0001\">" + campo("B") + "<outro>" + campo("X") + "</outro></registro>" +
                        campo("C") + "</registro>" + campo("Y") + "</bloco>"
                        "<registro id=\"9999\">" + campo("Z") + "</registro>"
                        "<Bloco><registro id=\"9998\">" + campo("W") + "</registro></Bloco>"
                        "<bloco><registro id=\"C100\">" + campo("D") + "<Campo id=\"V\" n=\"3\" descricao=\"d\" rotulo=\"r\" obrigatorio=\"1\"/>"
                        "</registro><registro id=\"C100\">" + campo("E") + "</registro></bloco></qualquer>"));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("0000/A"), QStringLiteral("0001/B"), QStringLiteral("0000/C"),
                                  QStringLiteral("C100/D"), QStringLiteral("C100/E")}));
    // regrasDoRegistro gives row indexes in table order. The two C100 elements share one list. The
    // code must match exactly, so "C10" finds nothing.
    ASSERT_EQ(tabela.regrasDoRegistro("C100").size(), 2);
    EXPECT_EQ(tabela.at(tabela.regrasDoRegistro("C100").at(1)).campo.IDCAMPO, u"E");
    EXPECT_TRUE(tabela.regrasDoRegistro("C10").isEmpty());
}

struct CasoAtributos
{
    const char *atributos;   // after id="F"
    int nrCampo;
    int nrTamanho;
    const char *tipo;
    const char *obrigatorio;
};

TEST_F(CarregaRegrasTest, ReadsEveryAttributeRule)
{
    // n is read as an integer after a leading blank: " 7" gives 7, "-3" gives -3, and "x" or ""
    // gives 0. tamanho keeps only its digits: "008*" gives 8, " 1a2 " gives 12, "abc" gives 0.
    // Only obrigatorio exactly "1" gives "S". tipo is copied as written, and is empty when absent.
    const CasoAtributos casos[] = {
        {R"(n="7" descricao="d" rotulo="r" tamanho="008*" tipo="N" obrigatorio="1")", 7, 8, "N", "S"},
        {R"(n=" 7" descricao="d" rotulo="r" tamanho=" 1a2 " tipo="N")", 7, 12, "N", "N"},
        {R"(n="x" descricao="d" rotulo="r" tamanho="abc" tipo="N" obrigatorio="S")", 0, 0, "N", "N"},
        {R"(n="" descricao="d" rotulo="r" tipo="N" obrigatorio=" 1")", 0, 0, "N", "N"},
        {R"(n="-3" descricao="d" rotulo="r" obrigatorio="1")", -3, 0, "", "S"},
        {R"(n="2" descricao="d" rotulo="r" tipo="X" obrigatorio="1")", 2, 0, "X", "S"},
    };
    for (const CasoAtributos &c : casos) {
        ASSERT_TRUE(carrega(QByteArray("<r><bloco><registro id=\"0150\"><campo id=\"F\" ") + c.atributos + "/></registro></bloco></r>"))
            << c.atributos << erro.toStdString();
        ASSERT_EQ(tabela.size(), 1) << c.atributos;
        const RegraCampo &r = tabela.at(0).campo;
        EXPECT_EQ(r.NRREGISTRO, u"0150");
        EXPECT_EQ(r.IDCAMPO, u"F");
        EXPECT_EQ(r.NRCAMPO, c.nrCampo) << c.atributos;
        EXPECT_EQ(r.NRTAMANHO, c.nrTamanho) << c.atributos;
        EXPECT_EQ(r.DSTIPO, QLatin1StringView(c.tipo)) << c.atributos;
        EXPECT_EQ(r.IDOBRIGATORIO, QLatin1StringView(c.obrigatorio)) << c.atributos;
        // Without a list or validator child there is no validation value at all, not an empty one.
        EXPECT_FALSE(r.DSVALIDACAO.has_value());
    }
}

TEST_F(CarregaRegrasTest, CutsTheDescriptionAndTheLabelButNotTheFieldName)
{
    // descricao fills NMCAMPO and is cut to 254 characters. rotulo fills DSROTULO and is cut to
    // 30. The 38-character id stays whole.
    const QByteArray longo(300, 'd');
    const QByteArray nome = "VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV_SAIDA";   // 38 characters, a name of the standard
    ASSERT_TRUE(carrega("<r><bloco><registro id=\"C181\"><campo id=\"" + nome + "\" n=\"15\" descricao=\"" + longo +
                        "\" rotulo=\"" + longo + "\" obrigatorio=\"1\"/></registro></bloco></r>"));
    const RegraCampo &r = tabela.at(0).campo;
    EXPECT_EQ(r.NMCAMPO.size(), 254);
    EXPECT_EQ(r.DSROTULO.size(), 30);
    EXPECT_EQ(r.IDCAMPO, QString::fromLatin1(nome));
}

struct CasoValidacao
{
    const char *filhos;
    const char *dsValidacao;   // nullptr: no value
};

TEST_F(CarregaRegrasTest, KeepsTheKeysOfTheValueListOrTheAboveZeroRuleTheLastChildWinning)
{
    // Each item of "A=x;B=y" keeps its key and a ';', giving "A;B;". A list without '=' is kept
    // trimmed, so " A;B;C " gives "A;B;C". Only the REGRA_MAIOR_ZERO validator counts. A later
    // valid child replaces an earlier one, and an ignored child leaves it alone. Element names are
    // case-sensitive.
    const CasoValidacao casos[] = {
        {R"(<valores-validos valores="A=x;B=y"/>)", "A;B;"},
        {R"(<valores-validos valores=" A;B;C "/>)", "A;B;C"},
        {R"(<validador id="REGRA_MAIOR_ZERO"/>)", "REGRA_MAIOR_ZERO"},
        {R"(<validador id="OUTRA"/>)", nullptr},
        {R"(<validador/>)", nullptr},
        {R"(<valores-validos/>)", nullptr},
        {R"(<valores-validos valores="0;1"/><validador id="REGRA_MAIOR_ZERO"/>)", "REGRA_MAIOR_ZERO"},
        {R"(<validador id="REGRA_MAIOR_ZERO"/><valores-validos valores="0=a;1=b"/>)", "0;1;"},
        {R"(<valores-validos valores="0;1"/><validador id="OUTRA"/>)", "0;1"},
        {R"(<Valores-Validos valores="0;1"/><outro valores="2"/>)", nullptr},
    };
    for (const CasoValidacao &c : casos) {
        // tipo="N" keeps the field from being discarded, so each case yields exactly one row.
        ASSERT_TRUE(carrega(QByteArray(R"(<r><bloco><registro id="0000"><campo id="F" n="2" descricao="d" rotulo="r" tipo="N">)") +
                            c.filhos + "</campo></registro></bloco></r>"));
        ASSERT_EQ(tabela.size(), 1) << c.filhos;
        const std::optional<QString> &v = tabela.at(0).campo.DSVALIDACAO;
        if (c.dsValidacao)
            EXPECT_EQ(v.value_or(QStringLiteral("<none>")), QLatin1StringView(c.dsValidacao)) << c.filhos;
        else
            EXPECT_FALSE(v.has_value()) << c.filhos;
    }
}

struct CasoDescarte
{
    const char *atributos;
    bool fica;
};

TEST_F(CarregaRegrasTest, DiscardsAnOptionalNonNumericFieldWithoutAList)
{
    // A field stays if it is required, has tipo exactly "N", has a non-empty list, or has the
    // above-zero validator. A lower-case "n", a missing tipo, a tamanho or an empty valores don't
    // save it.
    const CasoDescarte casos[] = {
        {R"(tipo="C")", false},
        {R"(tipo="C" tamanho="10")", false},
        {"", false},
        {R"(tipo="n")", false},
        {R"(tipo="N")", true},
        {R"(tipo="C" obrigatorio="1")", true},
        {R"(tipo="C"><valores-validos valores="A;B"/></campo)", true},
        {R"(tipo="C"><valores-validos valores=""/></campo)", false},
        {R"(><validador id="REGRA_MAIOR_ZERO"/></campo)", true},
    };
    for (const CasoDescarte &c : casos) {
        QByteArray xml = QByteArray(R"(<r><bloco><registro id="0000"><campo id="F" n="2" descricao="d" rotulo="r" )") + c.atributos;
        // Rows ending in "</campo" already opened and closed the element, so they need only ">".
        // The others close a self-closing tag.
        xml += xml.endsWith("</campo") ? ">" : "/>";
        ASSERT_TRUE(carrega(xml + "</registro></bloco></r>")) << c.atributos;
        EXPECT_EQ(tabela.size(), c.fica ? 1 : 0) << c.atributos;
    }
}

TEST_F(CarregaRegrasTest, AMissingAttributeEndsTheLoadingKeepingTheRulesReadBefore)
{
    // Each element lacks one of id, n, descricao or rotulo, or is a registro without id. Loading
    // stops there with a message about the attribute. A, read before, stays. B and register 0001
    // are never read.
    const char *semAtributo[] = {
        R"(<campo n="2" descricao="d" rotulo="r" obrigatorio="1"/>)",
        R"(<campo id="X" descricao="d" rotulo="r" obrigatorio="1"/>)",
        R"(<campo id="X" n="2" rotulo="r" obrigatorio="1"/>)",
        R"(<campo id="X" n="2" descricao="d" obrigatorio="1"/>)",
        R"(<registro>)" R"(<campo id="X" n="2" descricao="d" rotulo="r" obrigatorio="1"/></registro>)",
    };
    for (const char *falho : semAtributo) {
        EXPECT_FALSE(carrega("<r><bloco><registro id=\"0000\">" + campo("A") + falho + campo("B") +
                             "</registro><registro id=\"0001\">" + campo("C") + "</registro></bloco></r>"))
            << falho;
        EXPECT_EQ(ids(), QStringList{QStringLiteral("0000/A")}) << falho;
        EXPECT_TRUE(erro.contains(QStringLiteral("atributo"))) << erro.toStdString();
    }
    // A field directly in a bloco is no rule, so nothing was read before the registro without id
    // fails.
    EXPECT_FALSE(carrega("<r><bloco>" + campo("A") + "<registro>" + campo("B") + "</registro></bloco></r>"));
    EXPECT_TRUE(tabela.isEmpty());
}

TEST_F(CarregaRegrasTest, AFileThatIsNotWellFormedLoadsNothing)
{
    // The cases are an unclosed root, a mismatched end tag, a stray '<', an empty file and plain
    // text. Each returns false with a message and an empty table. In the third, the malformation
    // found later outweighs the keep-what-was-read rule of a missing attribute.
    const char *falhos[] = {
        "<r><bloco><registro id=\"0000\"><campo id=\"A\" n=\"2\" descricao=\"d\" rotulo=\"r\" obrigatorio=\"1\"/></registro></bloco>",
        "<r><bloco><registro id=\"0000\"><campo id=\"A\" n=\"2\" descricao=\"d\" rotulo=\"r\" obrigatorio=\"1\"/></registro></bloco></x></r>",
        // a missing attribute first, then the malformation: still nothing stays
        "<r><bloco><registro id=\"0000\"><campo id=\"A\" n=\"2\" descricao=\"d\" rotulo=\"r\" obrigatorio=\"1\"/><campo id=\"B\"/></registro></bloco><</r>",
        "",
        "texto",
    };
    for (const char *xml : falhos) {
        EXPECT_FALSE(carrega(xml)) << xml;
        EXPECT_TRUE(tabela.isEmpty()) << xml;
        EXPECT_FALSE(erro.isEmpty());
    }
}

TEST_F(CarregaRegrasTest, ResolvesNoDtdAndNoEntity)
{
    // The file exists, so the refusal of the external entity can't come from a missing target.
    grava(caminho(QStringLiteral("segredo.txt")), "segredo");
    const QByteArray corpo = R"(<r><bloco><registro id="0000"><campo id="A" n="2" descricao="&e;" rotulo="r" obrigatorio="1"/></registro></bloco></r>)";
    // The refused documents hold an external entity naming that file, an internal entity, and
    // nested entities where b is ten copies of ten characters and e ten copies of b. The others
    // are an external DTD and a reference to an undeclared entity.
    const QByteArray recusados[] = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + caminho(QStringLiteral("segredo.txt")).toUtf8() + "\">]>" + corpo,
        "<!DOCTYPE r [<!ENTITY e \"interna\">]>" + corpo,
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY e \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + corpo,
        "<!DOCTYPE r SYSTEM \"regras.dtd\">" + QByteArray(corpo).replace("&e;", "d"),
        corpo,   // an entity never declared
    };
    for (const QByteArray &xml : recusados) {
        EXPECT_FALSE(carrega(xml)) << xml.constData();
        EXPECT_TRUE(tabela.isEmpty()) << xml.constData();
    }
    // A document type declaration without declarations is harmless.
    EXPECT_TRUE(carrega("<!DOCTYPE r>" + QByteArray(corpo).replace("&e;", "d&amp;e")));
    ASSERT_EQ(tabela.size(), 1);
    EXPECT_EQ(tabela.at(0).campo.NMCAMPO, u"d&e");
}

TEST_F(CarregaRegrasTest, RegistersNestDownToTheLayoutsDeepestLevelAndNoFurther)
{
    // From 0000 down to the deepest level of the layout: a chain of that many elements loads.
    int nivel = 0;
    // The admitted chain length is the deepest nivel among the layout's registers plus one.
    for (int i = 0; i < Leiaute::instancia().numRegistros(); ++i)
        nivel = std::max<int>(nivel, Leiaute::instancia().registro(i).dados->nivel);
    const int admitido = nivel + 1;
    for (const int profundidade : {admitido, admitido + 1, 150000}) {
        QByteArray xml = "<r><bloco>";
        for (int i = 0; i < profundidade; ++i)
            xml += "<registro id=\"R\">";
        xml += campo("A");
        for (int i = 0; i < profundidade; ++i)
            xml += "</registro>";
        // A second bloco after the deep chain must also load in the admitted case, so reading goes
        // on correctly after the chain closes.
        xml += "</bloco><bloco><registro id=\"S\">" + campo("B") + "</registro></bloco></r>";
        if (profundidade == admitido) {
            ASSERT_TRUE(carrega(xml)) << erro.toStdString();
            EXPECT_EQ(ids(), (QStringList{QStringLiteral("R/A"), QStringLiteral("S/B")}));
            continue;
        }
        EXPECT_FALSE(carrega(xml)) << profundidade;
        EXPECT_EQ(erro, QStringLiteral("Arquivo de regras %1, linha 1: elementos \"registro\" aninhados em %2 níveis; o leiaute não passa de %3")
                            .arg(arquivo()).arg(profundidade).arg(admitido));
        EXPECT_TRUE(tabela.isEmpty());
    }
}

TEST_F(CarregaRegrasTest, ALoadEmptiesTheTableFirst)
{
    // The second load replaces the first, and the register index is rebuilt with it.
    ASSERT_TRUE(carrega("<r><bloco><registro id=\"0000\">" + campo("A") + "</registro></bloco></r>"));
    ASSERT_TRUE(carrega("<r><bloco><registro id=\"0001\">" + campo("B") + "</registro></bloco></r>"));
    EXPECT_EQ(ids(), QStringList{QStringLiteral("0001/B")});
    EXPECT_TRUE(tabela.regrasDoRegistro("0000").isEmpty());
}

} // namespace
