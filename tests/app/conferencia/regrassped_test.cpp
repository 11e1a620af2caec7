// The shipped rules file: a rule for every field of the layout in force, the writer's codes in its lists,
// demonstration files of 2018 to 2026 without findings, and injected faults giving exactly theirs.
#include "validacaotestutil.h"

#include "app/conferencia/leiaute.h"
#include "app/conferencia/validaregras.h"

#include <QXmlStreamReader>

namespace {

using valtest::grava;
using valtest::resumo;

// The rules file as shipped, at the path the build gives in LIVRANO_REGRAS_SPED.
const QString kRegrasSped = QStringLiteral(LIVRANO_REGRAS_SPED);

class RegrasSpedTest : public valtest::PastaTemporaria
{
protected:
    void SetUp() override
    {
        PastaTemporaria::SetUp();
        // The shipped rules and the layout on the demonstration company's Block 0: the registers one by
        // one (the cross-register check has its own cases).
        validador.setConferenciaCruzada(false);
        QString erro;
        // This runs before every test, so each test starts from a freshly loaded table; a load
        // that fails or gives an empty table stops the test.
        ASSERT_TRUE(validador.CarregaRegrasDoArquivo(kRegrasSped, &erro)) << erro.toStdString();
        ASSERT_FALSE(validador.CDSTabErros().isEmpty());
    }

    // Writes the lines as an EFD file in the test's folder with valtest::arquivoEfd and validates
    // it with an empty second argument. It returns each occurrence as resumo writes it, in the
    // order the validator reports them, and puts the run's totals in resultado when one is given.
    QStringList achados(const QStringList &linhas, ValidadorSped::Resultado *resultado = nullptr)
    {
        const QString arquivo = caminho(QStringLiteral("efd.txt"));
        grava(arquivo, valtest::arquivoEfd(linhas));
        QStringList out;
        const ValidadorSped::Resultado r = validador.ValidaArquivo(arquivo, QString(), [&](const Ocorrencia &o) { out << resumo(o); });
        if (resultado)
            *resultado = r;
        return out;
    }

    // The rule of one field, or nullptr.
    const TabelaErros::Regra *regra(const char *registro, const char *campo) const
    {
        // Only the rules indexed for the register are searched, and the first whose IDCAMPO equals
        // the name is returned.
        const TabelaErros &t = validador.CDSTabErros();
        for (const qsizetype i : t.regrasDoRegistro(registro))
            if (t.at(i).campo.IDCAMPO == QLatin1StringView(campo))
                return &t.at(i);
        return nullptr;
    }

    ValidadorSped validador;
};

// Reads the rules file's XML directly: each campo element is filed under the last registro element
// before it, and each valores-validos must have a non-empty valores. Each register of the latest
// layout version must then list exactly its fields of that version, in order, and the file must
// hold those registers and no others.
TEST_F(RegrasSpedTest, HasARuleForEveryFieldOfEveryRegisterOfTheLayoutInForce)
{
    QFile f(kRegrasSped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QHash<QString, QStringList> campos;
    QStringList registros;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"registro") {
            registros << a.value(QLatin1StringView("id")).toString();
        } else if (xml.name() == u"campo") {
            campos[registros.last()] << a.value(QLatin1StringView("id")).toString();
        } else if (xml.name() == u"valores-validos") {
            EXPECT_FALSE(a.value(QLatin1StringView("valores")).isEmpty());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    const Leiaute &l = Leiaute::instancia();
    QStringList esperados;
    for (int i = 0; i < l.numRegistros(); ++i) {
        const Leiaute::Registro &r = l.registro(i);
        // Registers absent from the latest version are left out of the expected list, so a rules
        // file still holding them fails the final comparison.
        if (!r.naVersao(leiaute::kUltimaVersao))
            continue;
        const QString codigo = QString::fromLatin1(r.dados->codigo);
        esperados << codigo;
        QStringList nomes;
        for (const leiaute::CampoDados *c : r.camposDaVersao(leiaute::kUltimaVersao))
            nomes << QString::fromLatin1(c->nome);
        EXPECT_EQ(campos.value(codigo), nomes) << r.dados->codigo;
    }
    // Sorting leaves the order of registers in the file free, while a register written twice still
    // fails.
    registros.sort();
    esperados.sort();
    EXPECT_EQ(registros, esperados);
}

TEST_F(RegrasSpedTest, MarksMandatoryOnlyWhatEveryDocumentOfEveryVersionNeeds)
{
    struct Caso
    {
        const char *registro, *campo;
        bool obrigatorio;
    };
    const Caso casos[] = {
        {"0000", "NOME", true},
        {"0000", "CNPJ", false},            // OC
        {"C100", "COD_PART", true},         // O/O
        {"C100", "DT_E_S", false},          // O/OC: not on exits
        {"C460", "REG", false},             // N/O
        {"1010", "IND_EXP", true},
        {"1010", "IND_REST_RESSARC_COMPL_ICMS", false},   // not in 013
        {"G140", "QTDE", false},            // not in 013
        {"B990", "QTD_LIN_B", true},        // O/O/O
    };
    // A field expected to be mandatory must have a rule; a field without one counts as not
    // mandatory.
    for (const Caso &c : casos) {
        const TabelaErros::Regra *r = regra(c.registro, c.campo);
        ASSERT_TRUE(r || !c.obrigatorio) << c.registro << " " << c.campo;
        EXPECT_EQ(r && r->obrigatorio, c.obrigatorio) << c.registro << " " << c.campo;
    }
    ASSERT_TRUE(regra("C100", "VL_DOC"));
    EXPECT_EQ(regra("C100", "VL_DOC")->campo.NRTAMANHO, 0);
    ASSERT_TRUE(regra("0200", "ALIQ_ICMS"));
    EXPECT_EQ(regra("0200", "ALIQ_ICMS")->campo.NRTAMANHO, 7);   // six digits and the comma
}

// Each list runs from the first to the last value of the writer's enumeration, so every code in
// between is turned into its text as the writer does. Each rule must have a value list, accept all
// of those codes and refuse "X".
TEST_F(RegrasSpedTest, AcceptsEveryCodeTheWriterWrites)
{
    struct Codigos
    {
        const char *registro, *campo;
        QList<const char *> codigos;
    };
    QList<const char *> indOper, indEmit, codSit, tipoItem, frete, carga, tensao;
    for (int v = tpEntradaAquisicao; v <= tpSaidaPrestacao; ++v)
        indOper << efdCode(TEfdIndOper(v));
    for (int v = edEmissaoPropria; v <= edTerceiros; ++v)
        indEmit << efdCode(TEfdIndEmit(v));
    for (int v = sdRegular; v <= sdRegimeEspecNEsp; ++v)
        codSit << efdCode(TEfdCodSit(v));
    for (int v = tiMercadoriaRevenda; v <= tiOutras; ++v)
        tipoItem << efdCode(TEfdTipoItem(v));
    // The "<" leaves tfNenhum out, and the freight code is taken for January 2024.
    for (int v = tfPorContaEmitente; v < tfNenhum; ++v)
        frete << indFrtC100(v, QDate(2024, 1, 1));
    for (int v = ttRodoviario; v <= ttOutros; ++v)
        carga << efdCode(TEfdTipoTransporte(v));
    for (int v = gtA1; v <= gtB4b; ++v)
        tensao << efdCode(TEfdGrupoTensao(v));
    const Codigos tabelas[] = {
        {"C100", "IND_OPER", indOper}, {"C500", "IND_OPER", indOper}, {"D100", "IND_OPER", indOper},
        {"C100", "IND_EMIT", indEmit}, {"C140", "IND_EMIT", indEmit}, {"D100", "IND_EMIT", indEmit},
        {"C100", "COD_SIT", codSit}, {"C460", "COD_SIT", codSit}, {"D500", "COD_SIT", codSit},
        {"0200", "TIPO_ITEM", tipoItem}, {"C100", "IND_FRT", frete}, {"C115", "IND_CARGA", carga},
        {"C500", "COD_GRUPO_TENSAO", tensao}, {"1500", "COD_GRUPO_TENSAO", tensao},
        {"0000", "COD_FIN", {efdCode(raOriginal), efdCode(raSubstituto)}},
        // profile D is no profile of the standard's table
        {"0000", "IND_PERFIL", {efdCode(pfPerfilA), efdCode(pfPerfilB), efdCode(pfPerfilC)}},
        {"0000", "IND_ATIV", {efdCode(atIndustrial), efdCode(atOutros)}},
        {"C001", "IND_MOV", {efdCode(imComDados), efdCode(imSemDados)}},
        {"C510", "IND_REC", {efdCode(trPropria), efdCode(trTerceiro)}},
        {"C170", "IND_APUR", {apuracaoIpiC170(iaMensal, {}), apuracaoIpiC170(iaDecendial, {})}},
        {"1500", "TP_LIGACAO", {tpLigacao1500(1, {}), tpLigacao1500(2, {}), tpLigacao1500(3, {})}},
    };
    for (const Codigos &t : tabelas) {
        const TabelaErros::Regra *r = regra(t.registro, t.campo);
        ASSERT_TRUE(r && r->temValores()) << t.registro << " " << t.campo;
        for (const char *codigo : t.codigos)
            EXPECT_TRUE(r->aceita(codigo)) << t.registro << " " << t.campo << " " << codigo;
        EXPECT_FALSE(r->aceita("X")) << t.registro << " " << t.campo;
    }
}

TEST_F(RegrasSpedTest, LinesTheGuideAllowsPassTheRules)
{
    const struct
    {
        const char *linha;
        QStringList achados;
    } casos[] = {
        // an NFC-e: no participant, no ST, IPI, PIS or COFINS amounts
        {"|C100|1|0||65|00|001|123|35200211222333000181650010000001231000001234|03022020||100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00||||||||", {}},
        // the same written as an NF-e still needs its participant
        {"|C100|1|0||55|00|001|123|35200211222333000181550010000001231000001234|03022020|03022020|100,00|0|0,00|0,00|100,00|9|0,00|0,00|0,00|100,00|18,00||||||||",
         {QStringLiteral("4|COD_PART|Campo obrigatório|")}},
        // a cancelled NFC-e keeps its identification and key only
        {"|C100|1|0||65|02|001|124|35200211222333000181650010000001241000001235|||||||||||||||||||||", {}},
        // the ICMS base of an inventory item is an amount
        {"|H020|000|1234,56|222,22|", {}},
    };
    // The NF-e row differs from the NFC-e row in model 55, the exit date and the key, and it alone
    // gives a finding: the empty COD_PART, field 4.
    const TabelaErros &t = validador.CDSTabErros();
    for (const auto &c : casos) {
        LinhaEfd linha;
        linha.define(c.linha);
        QStringList a;
        // The register code, field 1 of the line, picks the rules.
        ConfereLinha(t, t.regrasDoRegistro(CampoDaLinha(c.linha, 1)), linha, 1,
                     [&](const Ocorrencia &o) { a << QStringLiteral("%1|%2|%3|%4").arg(o.nrCampo).arg(o.idCampo, o.mensagem, o.conteudo); });
        EXPECT_EQ(a, c.achados) << c.linha;
    }
}

// Checks four months of each year from 2018 to 2026, 36 files in all, each built by arquivoDemo
// for the first day of its month.
TEST_F(RegrasSpedTest, EveryDemonstrationFileFrom2018To2026HasNoFinding)
{
    for (int ano = 2018; ano <= 2026; ++ano)
        for (int mes : {1, 2, 7, 12}) {
            ValidadorSped::Resultado r;
            EXPECT_EQ(achados(arquivoDemo(QDate(ano, mes, 1)), &r), QStringList()) << ano << "/" << mes;
            // Requiring more than 60 lines read keeps a barely written file from passing as one
            // without findings.
            EXPECT_GT(r.linhas, 60);
        }
}

// One demonstration month with five faults; the findings come out ordered by line, the first
// number of each being the line of the file.
TEST_F(RegrasSpedTest, InjectedFaultsGiveExactlyTheirFindings)
{
    QStringList l = arquivoDemo(QDate(2024, 2, 1));
    // Holds the index of the last 0200 line, the one swapped below.
    int linha0200 = -1;
    for (int i = 0; i < l.size(); ++i) {
        QString &s = l[i];
        if (s.startsWith(QStringLiteral("|0990|")))
            s = QStringLiteral("|0990|14|");                                                   // a wrong count
        else if (s.startsWith(QStringLiteral("|0190|UN|")))
            s = QStringLiteral("|0190|UN|Unidade|X|");                                         // a field too many
        else if (s.startsWith(QStringLiteral("|0000|")))
            s.replace(QStringLiteral("|01022024|"), QStringLiteral("|31022024|"));             // a bad date
        else if (s.startsWith(QStringLiteral("|0200|")))
            s.replace(QStringLiteral("|18,00|"), QStringLiteral("|18.00|")), linha0200 = i;    // a number with a point
    }
    l.swapItemsAt(linha0200, linha0200 + 1);                                                   // a child before its parent
    ValidadorSped::Resultado r;
    // The 0990 line states 14 lines while block 0 has 13, the 0190 line has four fields against
    // the layout's three, and the 31st of February is no valid date.
    EXPECT_EQ(achados(l, &r), (QStringList{
                                  QStringLiteral("1|0000|4|DT_INI|Data inválida (formato DDMMAAAA)|31022024"),
                                  QStringLiteral("7|0190|0||Quantidade de campos (4) diferente da do leiaute 018 (3)|"),
                                  QStringLiteral("9|0220|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0200|0220"),
                                  QStringLiteral("10|0200|12|ALIQ_ICMS|Número com ponto: o separador decimal é a vírgula e não há separador de milhar|18.00"),
                                  QStringLiteral("13|0990|2|QTD_LIN_0|Quantidade de linhas do bloco 0 informada (14) difere da do arquivo (13)|14"),
                              }));
    // All five findings are counted as structure findings and none as rule findings.
    EXPECT_EQ(r.ocorrenciasRegras, 0);
    EXPECT_EQ(r.ocorrenciasEstrutura, 5);
}

} // namespace
