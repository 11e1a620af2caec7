// The generation engine on the demo ERP database, once per server: the header from the company row,
// the written file checked against the layout, per-row errors in the error file, bad settings, and
// several runs in one process.
#include "app/conferencia/validadorsped.h"
#include "app/motor/consultas/consultanota.h"
#include "app/motor/motorgeracao.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/efd/efdtestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

QStringList linhas(const QString &arquivo)
{
    return efdtest::linesOf(efdtest::readBytes(arquivo));
}

// A copy of the engine's demo database (fixed seed and reference day) on one server ("FB" or "PG") for
// `dir`, with `db` connected to it through the INI file written there; `*base` receives the copy's name.
bool criaBaseDemo(const QString &servidor, const QTemporaryDir &dir, TTIDatabase &db, QString *base = nullptr)
{
    garanteAplicacaoNucleo();
    QString erro;
    try {
        if (!ConectaBanco(db, &erro, demoteste::copiaModelo(demoteste::kModeloMotor, servidor, dir.path(), base)))
            ADD_FAILURE() << erro.toStdString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
        return false;
    }
    return erro.isEmpty();
}

// The settings of the tests: February 2026 (the month before the reference day), output in dir/SPED, with
// the ICMS assessment that the validator requires of every file.
ConfiguracaoGeracao configuracao(const QTemporaryDir &dir)
{
    QDir(dir.path()).mkpath(QStringLiteral("SPED"));
    ConfiguracaoGeracao cfg = ConfiguracaoGeracao::padrao(QDate(2026, 3, 18));
    cfg.CbE100 = true;
    cfg.CbEmpresa = QStringLiteral("0001 - DEMO");
    cfg.EdtArq = cfg.nomeArquivoPadrao();
    cfg.EdtLocal = dir.filePath(QStringLiteral("SPED"));
    return cfg;
}

class MotorGeracaoTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        if (GetParam() == u"PG" && qEnvironmentVariable("LIVRANO_PG_HOST").isEmpty())
            GTEST_SKIP() << "no PostgreSQL server: run the tests through scripts/test.sh";
        ASSERT_TRUE(criaBaseDemo(GetParam(), dir, db, &base));
        local.CarregaArqLocal(db);
        local.setEmpresa(QStringLiteral("0001 - DEMO"));
        cfg = configuracao(dir);
    }

    void TearDown() override
    {
        db.SetConnected(false);
        demoteste::apagaCopia(GetParam(), base);
    }

    QString logs() const { return dir.filePath(QStringLiteral("Logs")); }

    QTemporaryDir dir;
    TTIDatabase db;
    QString base;
    ArqLocal local;
    ConfiguracaoGeracao cfg;
};

TEST_P(MotorGeracaoTest, WritesACheckedFileWithTheCompanyHeader)
{
    ValidadorSped validador;
    MotorGeracao motor(db, local, logs());
    motor.validador = &validador;
    QStringList textos;
    motor.onProgresso = [&textos](const ProgressoGeracao &p) { textos << p.texto; };
    const ResultadoGeracao res = motor.Gera(cfg);

    EXPECT_EQ(res.arquivo, QDir(cfg.EdtLocal).filePath(u"Livrano_0226.txt"_qs));
    const QStringList l = linhas(res.arquivo);
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(l[0].startsWith(u"|0000|020|0|01022026|28022026|"_qs)) << l[0].toStdString();
    EXPECT_EQ(l.size(), res.linhasArquivo);
    EXPECT_EQ(l.last(), QStringLiteral("|9999|%1|").arg(l.size()));
    EXPECT_GT(res.linhasDocumentos, 0);
    EXPECT_EQ(res.errosPorLinha, 0);
    EXPECT_EQ(res.ocorrenciasValidacao, 0) << linhas(res.arquivoErros).join(u'\n').toStdString();
    // The two warnings the demo month deserves: its complementary invoice carries VL_DOC 0,00 where its
    // summary line has the operation's value; and a February file without the inventory of 31/12 of the
    // year before (the inventory is not among the groups generated).
    EXPECT_EQ(res.avisosValidacao, 2) << linhas(res.arquivoErros).join(u'\n').toStdString();
    EXPECT_TRUE(linhas(res.arquivoErros).contains(
        u"Advertência : VL_DOC informado (0,00) difere da soma de VL_OPR dos registros C190 do documento (100,00) [regra C100_VL_DOC]"_qs));
    EXPECT_TRUE(linhas(res.arquivoErros).contains(u"Advertência : Arquivo de fevereiro sem o inventário de 31/12/2025 com MOT_INV 01 (H005) [regra H005_FEVEREIRO]"_qs));
    EXPECT_TRUE(l.contains(u"|0001|0|"_qs));
    EXPECT_TRUE(l.contains(u"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"_qs));
    EXPECT_TRUE(textos.contains(u"Carregou os registros do Bloco 0000"_qs));
    EXPECT_TRUE(QFile::exists(QDir(logs()).filePath(u"Log_0226.txt"_qs)));

    // The header comes from the company row: its CNPJ without punctuation and a real municipality.
    const QStringList f = l[0].split(u'|');
    EXPECT_EQ(f[7].size(), 14) << l[0].toStdString();
    EXPECT_EQ(f[11].size(), 7);
}

// The progress log is written as the run goes: at each step the file already holds every line before it,
// so that a run that is killed or hangs leaves a log that says how far it got. An earlier run's log of
// the period is replaced as soon as the run goes on.
TEST_P(MotorGeracaoTest, TheLogHoldsEveryStepBeforeTheOneRunning)
{
    const QString log = QDir(logs()).filePath(u"Log_0226.txt"_qs);
    ASSERT_TRUE(QDir().mkpath(logs()));
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha de uma execucao anterior\r\n");
    }
    const QString passo = u"Carregando os registros Bloco do C400 e filhos"_qs;
    MotorGeracao motor(db, local, logs());
    std::optional<QStringList> durante;   // the log when the coupon printers' step begins
    motor.onProgresso = [&](const ProgressoGeracao &p) {
        if (!durante && p.texto == passo)
            durante = linhas(log);
    };
    motor.Gera(cfg);
    ASSERT_TRUE(durante.has_value());
    const auto indice = [](const QStringList &l, const QString &texto) {
        for (qsizetype i = 0; i < l.size(); ++i)
            if (l[i].endsWith(u' ' + texto))
                return i;
        return qsizetype(-1);
    };
    const QStringList &ate = *durante;
    ASSERT_FALSE(ate.isEmpty());
    EXPECT_EQ(indice(ate, passo), ate.size() - 1) << ate.join(u'\n').toStdString();
    const qsizetype bloco0 = indice(ate, u"Carregou os registros do Bloco 0000"_qs);
    ASSERT_GE(bloco0, 1) << ate.join(u'\n').toStdString();
    EXPECT_EQ(indice(ate, u"Buscando informações do banco de dados"_qs), 0) << ate.join(u'\n').toStdString();
    EXPECT_EQ(ate.value(bloco0 + 1), u"----------------------"_qs);
    EXPECT_EQ(indice(ate, u"Carregando os registros do Bloco 1001"_qs), -1) << ate.join(u'\n').toStdString();
    // The whole run's log goes on from there.
    const QStringList fim = linhas(log);
    EXPECT_EQ(fim.mid(0, ate.size()), ate);
    EXPECT_GE(indice(fim, u"Carregando os registros do Bloco 1001"_qs), ate.size()) << fim.join(u'\n').toStdString();
}

// Without the ICMS assessment the file has an empty Block E, which the validator rejects: E001 must say
// it has data and hold at least one E100 with its E110.
TEST_P(MotorGeracaoTest, WithoutTheIcmsAssessmentBlockEIsReported)
{
    ValidadorSped validador;
    MotorGeracao motor(db, local, logs());
    motor.validador = &validador;
    cfg.CbE100 = false;
    const ResultadoGeracao res = motor.Gera(cfg);
    EXPECT_EQ(res.ocorrenciasValidacao, 2);
    const QStringList erros = linhas(res.arquivoErros).filter(QRegularExpression(u"^Erro : "_qs));
    EXPECT_EQ(erros, (QStringList{u"Erro : O bloco E é obrigatório: IND_MOV deve ser 0 [regra E001_OBRIGATORIO]"_qs,
                                  u"Erro : O bloco E deve ter ao menos um registro E100 (com seu E110) [regra E100_OBRIGATORIO]"_qs}));
}

// A goods-invoice extraction that fails on every row of the first document it is given.
class GrupoComFalha : public GrupoDoPercurso
{
public:
    using GrupoDoPercurso::GrupoDoPercurso;
    QStringList modelos() const override { return {u"01"_qs, u"1B"_qs, u"04"_qs, u"65"_qs, u"55"_qs}; }
    void linha() override
    {
        if (notaComFalha.isEmpty())
            notaComFalha = m_ctx.NotaAtual;
        if (m_ctx.NotaAtual == notaComFalha)
            throw EEfdLivranoException(u"O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!"_qs);
    }
    QString notaComFalha;
};

TEST_P(MotorGeracaoTest, ARowThatFailsIsReportedAndTheWalkGoesOn)
{
    MotorGeracao motor(db, local, logs());
    motor.fabricaGrupos = [](ContextoGeracao &ctx) {
        GruposExtracao g;
        g.percurso.push_back(std::make_unique<GrupoComFalha>(ctx));
        return g;
    };
    const ResultadoGeracao res = motor.Gera(cfg);
    ASSERT_GT(res.errosPorLinha, 0);
    EXPECT_TRUE(QFile::exists(res.arquivo));
    EXPECT_EQ(res.arquivoErros, QDir(logs()).filePath(u"SPED_0226_Erros.txt"_qs));
    const QStringList erros = linhas(res.arquivoErros);
    ASSERT_GE(erros.size(), 2);
    EXPECT_TRUE(erros[0].startsWith(u"Inconsistência encontrada na Nota: "_qs)) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(u" Produto: "_qs));
    EXPECT_EQ(erros[1], u"O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!");
}

// What a recording group saw (the group itself ends with the run).
struct Anotacoes
{
    QString aberto;
    QStringList terminados, falhas;
    int linhas = 0;
    std::function<void(int)> onRow;
};

// A group that records, for each row it takes, its document and whether it came before that document's end.
class GrupoQueAnota : public GrupoDoPercurso
{
public:
    GrupoQueAnota(ContextoGeracao &ctx, Anotacoes &a) : GrupoDoPercurso(ctx), m_a(a) {}
    QStringList modelos() const override { return {u"55"_qs}; }
    void linha() override
    {
        const TTIQuery &q = m_ctx.QryNota;
        const QString chave = QStringList{q.fieldByName(u"TP_EMI"_qs).asString(), q.fieldByName(u"NOTA"_qs).asString(),
                                          q.fieldByName(u"CREDOR"_qs).asString(), q.fieldByName(u"SERIE"_qs).asString()}
                                  .join(u'|');
        if (!m_a.aberto.isEmpty() && m_a.aberto != chave)
            m_a.falhas << u"%1 began before %2 ended"_qs.arg(chave, m_a.aberto);
        m_a.aberto = chave;
        ++m_a.linhas;
        if (m_a.onRow)
            m_a.onRow(m_a.linhas);
    }
    void fimDocumento() override
    {
        if (m_a.aberto.isEmpty())
            m_a.falhas << u"an end without rows"_qs;
        if (m_a.terminados.contains(m_a.aberto))
            m_a.falhas << u"%1 ended twice"_qs.arg(m_a.aberto);
        m_a.terminados << m_a.aberto;
        m_a.aberto.clear();
    }

private:
    Anotacoes &m_a;
};

// Groups of one recording group.
std::function<GruposExtracao(ContextoGeracao &)> anotando(Anotacoes &a)
{
    return [&a](ContextoGeracao &ctx) {
        GruposExtracao g;
        g.percurso.push_back(std::make_unique<GrupoQueAnota>(ctx, a));
        return g;
    };
}

TEST_P(MotorGeracaoTest, AGroupGetsEachDocumentsRowsAndThenItsEnd)
{
    MotorGeracao motor(db, local, logs());
    Anotacoes a;
    motor.fabricaGrupos = anotando(a);
    // The rows and documents of model 55 the invoice query gives.
    int linhas55 = 0;
    QSet<QString> documentos55;
    {
        TTIQuery q(&db);
        abreNota(q, local, false, cfg.dtEntIni, cfg.dtEntFim);
        for (; !q.eof(); q.next())
            if (q.fieldByName(u"ABREVI"_qs).asString() == u"55") {
                ++linhas55;
                documentos55 << QStringList{q.fieldByName(u"TP_EMI"_qs).asString(), q.fieldByName(u"NOTA"_qs).asString(),
                                            q.fieldByName(u"CREDOR"_qs).asString(), q.fieldByName(u"SERIE"_qs).asString()}
                                    .join(u'|');
            }
    }
    ASSERT_GT(documentos55.size(), 1);

    const ResultadoGeracao res = motor.Gera(cfg);
    EXPECT_EQ(res.errosPorLinha, 0);
    EXPECT_EQ(a.falhas, QStringList());
    EXPECT_TRUE(a.aberto.isEmpty());   // the last document ended too
    EXPECT_EQ(a.linhas, linhas55);
    EXPECT_EQ(a.terminados.size(), documentos55.size());
}

TEST_P(MotorGeracaoTest, ACancelledRunWritesNothingAndKeepsThePreviousFile)
{
    MotorGeracao motor(db, local, logs());
    const QString arquivo = motor.Gera(cfg).arquivo;
    const QByteArray anterior = efdtest::readBytes(arquivo);
    ASSERT_FALSE(anterior.isEmpty());

    Anotacoes a;
    a.onRow = [&motor](int linha) {
        if (linha == 3)
            motor.cancela();
    };
    motor.fabricaGrupos = anotando(a);
    EXPECT_THROW(motor.Gera(cfg), EGeracaoCancelada);
    EXPECT_EQ(a.linhas, 3);
    EXPECT_EQ(efdtest::readBytes(arquivo), anterior);
    EXPECT_EQ(QDir(cfg.EdtLocal).entryList(QDir::Files), QStringList{QFileInfo(arquivo).fileName()});
    // The engine runs again afterwards.
    motor.fabricaGrupos = gruposDasCaixas;
    EXPECT_EQ(efdtest::readBytes(motor.Gera(cfg).arquivo), anterior);
}

// A file another run is writing (its lock held) refuses the run before any work, naming the file; a run on
// another file proceeds; once the lock is free, or held by a run that is no longer running, the file is
// written whole and no lock or temporary file stays.
TEST_P(MotorGeracaoTest, AFileAnotherRunIsWritingIsRefusedAndOtherFilesProceed)
{
    MotorGeracao motor(db, local, logs());
    const QString arquivo = QDir(cfg.EdtLocal).filePath(cfg.EdtArq);
    const QString nomeTrava = arquivo + u".lock"_qs;
    const auto inteiro = [](const QString &nome) {
        const QStringList l = linhas(nome);
        return !l.isEmpty() && l.first().startsWith(u"|0000|"_qs) && l.last() == u"|9999|%1|"_qs.arg(l.size());
    };
    {
        QLockFile trava(nomeTrava);
        ASSERT_TRUE(trava.tryLock(0));
        try {
            motor.Gera(cfg);
            ADD_FAILURE() << "written while another run holds the file";
        } catch (const EfdError &e) {
            EXPECT_EQ(e.message(), u"O arquivo \"%1\" está sendo gerado por outra execução; aguarde o fim dela ou escolha outro nome."_qs.arg(arquivo));
        }
        EXPECT_EQ(QDir(cfg.EdtLocal).entryList(QDir::Files), QStringList{QFileInfo(nomeTrava).fileName()});

        ConfiguracaoGeracao outro = cfg;
        outro.EdtArq = u"outro.txt"_qs;
        EXPECT_TRUE(inteiro(motor.Gera(outro).arquivo));
    }
    EXPECT_TRUE(inteiro(motor.Gera(cfg).arquivo));
    const QByteArray escrito = efdtest::readBytes(arquivo);

    // The lock a killed run left (its process gone) and its temporary file.
    QProcess morto;
    morto.start(u"true"_qs, {});
    ASSERT_TRUE(morto.waitForStarted());
    const qint64 pid = morto.processId();
    ASSERT_TRUE(morto.waitForFinished());
    for (const auto &[nome, conteudo] : {std::pair{nomeTrava, QByteArray::number(pid) + "\nlivrano-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
                                         std::pair{arquivo + u".a1b2c3.tmp"_qs, QByteArray("|0000|parte|\r\n")}}) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    EXPECT_EQ(efdtest::readBytes(motor.Gera(cfg).arquivo), escrito);
    EXPECT_EQ(QDir(cfg.EdtLocal).entryList(QDir::Files | QDir::Hidden), (QStringList{QFileInfo(arquivo).fileName(), u"outro.txt"_qs}));
}

TEST_P(MotorGeracaoTest, BadSettingsStopBeforeAnythingIsWritten)
{
    MotorGeracao motor(db, local, logs());
    struct Caso { QString arq, pasta, mensagem, campo; };
    const Caso casos[] = {
        {u" "_qs, cfg.EdtLocal, u"Arquivo Inválido."_qs, u"EdtArq"_qs},
        {u"../x.txt"_qs, cfg.EdtLocal, u"Arquivo Inválido. Informe só o nome do arquivo; a pasta vai em \"Local\"."_qs, u"EdtArq"_qs},
        {u"x.txt"_qs, QString(), u"Local Inválido."_qs, u"EdtLocal"_qs},
        {u"x.txt"_qs, dir.filePath(u"nao-existe"_qs), QString(), u"EdtLocal"_qs},
    };
    for (const Caso &c : casos) {
        ConfiguracaoGeracao errada = cfg;
        errada.EdtArq = c.arq;
        errada.EdtLocal = c.pasta;
        try {
            motor.Gera(errada);
            ADD_FAILURE() << "accepted " << c.arq.toStdString();
        } catch (const EEntradaInvalida &e) {
            if (!c.mensagem.isEmpty()) {
                EXPECT_EQ(e.mensagem(), c.mensagem);
            }
            EXPECT_EQ(e.campo(), c.campo);
        }
    }
    EXPECT_EQ(QDir(cfg.EdtLocal).entryList(QDir::Files), QStringList());
}

// The file exists from January 2009: an earlier period is refused before anything is read or written.
TEST_P(MotorGeracaoTest, APeriodBefore2009IsRefused)
{
    MotorGeracao motor(db, local, logs());
    ConfiguracaoGeracao c = cfg;
    c.dtEntIni = QDate(2008, 12, 1);
    c.dtEntFim = QDate(2008, 12, 31);
    c.EdtArq = c.nomeArquivoPadrao();
    try {
        motor.Gera(c);
        ADD_FAILURE() << "accepted";
    } catch (const EEntradaInvalida &e) {
        EXPECT_EQ(e.mensagem(), u"Período Inválido. A EFD ICMS/IPI começa em 01/2009: informe um período a partir de 01/01/2009.");
        EXPECT_EQ(e.campo(), u"dtEntIni");
    }
    EXPECT_EQ(QDir(cfg.EdtLocal).entryList(QDir::Files), QStringList());
}

// A period written with the layout of its own year, and the summary's warnings that keep a wrong period
// from reading as success: no document at all in the ticked groups, a period not ended yet.
TEST_P(MotorGeracaoTest, APeriodsVersionAndWhatTheSummarySaysOfIt)
{
    const QString semDocumentos = u"Nenhum documento no período de %1 a %2 nos grupos marcados: confira a empresa e o período."_qs;
    const QString naoTerminou = u"O período ainda não terminou (vai até %1): os documentos que ainda faltam não estão no arquivo."_qs;
    struct Caso { QDate inicio; const char *versao; bool vazio, aberto; };
    const Caso casos[] = {
        {QDate(2026, 2, 1), "020", false, false},   // the demo month, before the run's day
        {QDate(2009, 1, 1), "002", true, false},
        {QDate(2012, 7, 1), "006", true, false},
        {QDate(2018, 3, 1), "012", true, false},
        {QDate(2026, 3, 1), "020", false, true},    // the month of the run's day
        {QDate(2026, 4, 1), "020", true, true},     // a month to come
    };
    for (const Caso &c : casos) {
        ConfiguracaoGeracao p = cfg;
        p.dtEntIni = c.inicio;
        p.dtEntFim = c.inicio.addMonths(1).addDays(-1);
        p.EdtArq = p.nomeArquivoPadrao();
        MotorGeracao motor(db, local, logs());
        motor.hoje = QDate(2026, 3, 18);
        const ResultadoGeracao r = motor.Gera(p);
        const QString ini = p.dtEntIni.toString(u"dd/MM/yyyy"_qs), fim = p.dtEntFim.toString(u"dd/MM/yyyy"_qs);
        EXPECT_TRUE(linhas(r.arquivo).value(0).startsWith(u"|0000|%1|"_qs.arg(QLatin1StringView(c.versao)))) << c.versao;
        EXPECT_EQ(r.mensagens.contains(semDocumentos.arg(ini, fim)), c.vazio) << ini.toStdString() << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(r.mensagens.contains(naoTerminou.arg(fim)), c.aberto) << ini.toStdString() << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(r.documentos == 0, c.vazio) << ini.toStdString();
    }
    // Without a document group ticked, an empty period is no news.
    ConfiguracaoGeracao so0 = cfg;
    so0.CbC100 = so0.CbC400 = so0.CbC500 = so0.CbD100 = so0.CbD500 = so0.CbE100 = false;
    so0.dtEntIni = QDate(2018, 3, 1);
    so0.dtEntFim = QDate(2018, 3, 31);
    so0.EdtArq = so0.nomeArquivoPadrao();
    MotorGeracao motor(db, local, logs());
    EXPECT_EQ(motor.Gera(so0).mensagens, QStringList());
}

// The check after the run finds its rules as a file checked alone does: the output folder's own first,
// else the program's; without any, or with a broken one, the summary says so (no rule of it is kept).
TEST_P(MotorGeracaoTest, TheCheckFindsItsRulesInTheOutputFolderElseTheProgramsFolder)
{
    auto grava = [](const QString &arquivo, const QByteArray &conteudo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    QTemporaryDir programa;
    const QString doPrograma = QDir(programa.path()).filePath(u"regras_sped.xml"_qs);
    const QString daPasta = QDir(cfg.EdtLocal).filePath(u"regras_sped.xml"_qs);
    auto gera = [&] {
        MotorGeracao motor(db, local, logs());
        motor.localizaRegras = true;
        motor.pastaPrograma = programa.path();
        motor.pastaEstacoes = dir.path();   // the stations' printer files beside the INI file
        return motor.Gera(cfg);
    };
    const QString semRegras = u"o arquivo foi conferido só pelo leiaute e pelo cruzamento dos registros."_qs;
    // The summary's warnings about the rules (others, such as the credit carried over, are not looked at).
    auto avisos = [&semRegras](const ResultadoGeracao &r) { return r.mensagens.filter(semRegras); };

    ResultadoGeracao r = gera();
    EXPECT_EQ(avisos(r), QStringList{u"Arquivo de regras \"regras_sped.xml\" não encontrado na pasta do arquivo (%1) nem na do programa (%2): "_qs
                                           .arg(QDir::toNativeSeparators(QFileInfo(r.arquivo).absolutePath()),
                                                QDir::toNativeSeparators(programa.path()))
                                       + semRegras});
    EXPECT_EQ(r.ocorrenciasValidacao, 0);

    ASSERT_TRUE(QFile::copy(QStringLiteral(LIVRANO_REGRAS_SPED), doPrograma));
    r = gera();
    EXPECT_EQ(avisos(r), QStringList());
    EXPECT_EQ(r.ocorrenciasValidacao, 0) << linhas(r.arquivoErros).join(u'\n').toStdString();

    // The clerk's own rules beside the file win: a company name of at most 5 characters.
    grava(daPasta, R"(<r><bloco><registro id="0000"><campo id="NOME" n="6" descricao="d" rotulo="r" tipo="C" tamanho="5" obrigatorio="1"/></registro></bloco></r>)");
    r = gera();
    EXPECT_EQ(avisos(r), QStringList());
    EXPECT_EQ(r.ocorrenciasValidacao, 1) << linhas(r.arquivoErros).join(u'\n').toStdString();

    grava(daPasta, "<regras><bloco>");
    r = gera();
    ASSERT_EQ(avisos(r).size(), 1);
    EXPECT_TRUE(avisos(r)[0].endsWith(u"(%1): "_qs.arg(QDir::toNativeSeparators(daPasta)) + semRegras)) << avisos(r)[0].toStdString();
    EXPECT_EQ(r.ocorrenciasValidacao, 0);
}

TEST_P(MotorGeracaoTest, ADocumentNumberLongerThanAnyIsRefusedOnEveryServer)
{
    MotorGeracao motor(db, local, logs());
    ConfiguracaoGeracao c = cfg;
    c.EdtNota = QString(101, u'1');
    try {
        motor.Gera(c);
        ADD_FAILURE() << "accepted";
    } catch (const EEntradaInvalida &e) {
        EXPECT_EQ(e.mensagem(), u"Número do documento inválido: mais de 100 caracteres.");
        EXPECT_EQ(e.campo(), u"EdtNota");
    }
    c.EdtNota = u" "_qs + QString(100, u'1') + u" "_qs;   // the longest number: found nothing, written
    EXPECT_TRUE(QFile::exists(motor.Gera(c).arquivo));
}

TEST_P(MotorGeracaoTest, AnUnknownCompanyIsCheckedBeforeItsTablesAreRead)
{
    MotorGeracao motor(db, local, logs());
    ConfiguracaoGeracao c = cfg;
    c.CbEmpresa = u"0000"_qs;
    try {
        motor.Gera(c);
        ADD_FAILURE() << "accepted";
    } catch (const EEntradaInvalida &e) {
        EXPECT_EQ(e.mensagem(), u"Empresa \"0000\" não encontrada.");
    }
}

TEST_P(MotorGeracaoTest, SeveralRunsInOneProcessStartClean)
{
    MotorGeracao motor(db, local, logs());
    const QByteArray primeiro = [&] {
        const ResultadoGeracao r = motor.Gera(cfg);
        QFile f(r.arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    cfg.EdtArq = u"segundo.txt"_qs;
    const ResultadoGeracao r2 = motor.Gera(cfg);
    QFile f(r2.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), primeiro);
}

TEST_P(MotorGeracaoTest, HeaderLinesForEachKindOfCompany)
{
    auto valor = [this](const QString &sql) {
        TTIQuery q(&db);
        q.SQL = QStringList{sql};
        q.Open();
        return q.eof() ? QString() : q.field(0).asString();
    };
    const QString nome = valor(u"SELECT EMP_NOME FROM EMPRESA WHERE EMP_PAT = '0001'"_qs);
    const QString uf = valor(u"SELECT EMP_ESTADO FROM EMPRESA WHERE EMP_PAT = '0001'"_qs);
    const QString mun = valor(u"SELECT C.COD_CID FROM EMPRESA E JOIN CADCEP0001 C ON (E.EMP_CEP = C.CEP) WHERE E.EMP_PAT = '0001'"_qs);
    ASSERT_FALSE(nome.isEmpty());

    struct Caso { const char *doc, *ie; int atividade, ano; const char *cnpj, *cpf, *ieEscrita, *versao; };
    const Caso casos[] = {
        {"11.222.333/0001-81", "110.042.490.114", 1, 2024, "11222333000181", "", "110042490114", "018"},
        {"11222333000181", "110042490114", 1, 2024, "11222333000181", "", "110042490114", "018"},   // no punctuation: still a CNPJ
        {"529.982.247-25", "Isento", 1, 2024, "", "52998224725", "", "018"},
        {"11.222.333/0001-81", "ISENTO", 0, 2021, "11222333000181", "", "", "015"},
    };
    for (const Caso &c : casos) {
        TTIQuery upd(&db);
        upd.SQL = QStringList{u"UPDATE EMPRESA SET EMP_CNPJ = :DOC, EMP_INSCRICAO = :IE WHERE EMP_PAT = '0001'"_qs};
        upd.ParamByName(u"DOC"_qs) = QString::fromLatin1(c.doc);
        upd.ParamByName(u"IE"_qs) = QString::fromLatin1(c.ie);
        upd.ExecSQL();
        db.transaction().CommitRetaining();

        ConfiguracaoGeracao so0 = cfg;
        so0.CbC100 = so0.CbC400 = so0.CbC500 = so0.CbD100 = so0.CbD500 = false;
        so0.dtEntIni = QDate(c.ano, 6, 1);
        so0.dtEntFim = QDate(c.ano, 6, 30);
        so0.CbAtividade = c.atividade;
        so0.cbCla_Industrial = u"05 - Equiparado a industrial - Por opção"_qs;
        MotorGeracao motor(db, local, logs());
        const QStringList l = linhas(motor.Gera(so0).arquivo);
        ASSERT_GE(l.size(), 4);
        EXPECT_EQ(l[0], QStringLiteral("|0000|%1|0|0106%2|3006%2|%3|%4|%5|%6|%7|%8|||A|%9|")
                            .arg(QString::fromLatin1(c.versao), QString::number(c.ano), nome, QString::fromLatin1(c.cnpj),
                                 QString::fromLatin1(c.cpf), uf, QString::fromLatin1(c.ieEscrita), mun)
                            .arg(c.atividade))
            << c.doc;
        EXPECT_EQ(l[1], u"|0001|0|");
        if (c.atividade == 0) {
            EXPECT_EQ(l[2], u"|0002|05|");
        } else {
            EXPECT_TRUE(l[2].startsWith(u"|0005|"_qs)) << l[2].toStdString();
        }
        EXPECT_EQ(l.filter(QRegularExpression(u"^\\|0100\\|"_qs)).size(), 1);
    }
}

TEST_P(MotorGeracaoTest, AnUnknownAccountantIsReportedNotFailed)
{
    // Longer than the code column: Firebird must find nothing rather than refuse the parameter; also
    // longer than any text a statement compares.
    for (const QString &codigo : {u"999999"_qs, u"12345678901234567890123456789012345678901234567890"_qs, QString(9000, u'9')}) {
        ConfiguracaoGeracao c = cfg;
        c.EdtContador = codigo;
        MotorGeracao motor(db, local, logs());
        const ResultadoGeracao r = motor.Gera(c);
        EXPECT_TRUE(r.mensagens.contains(u"Contador não cadastrado, verifique o parametro 270 do Faturamento."_qs))
            << codigo.toStdString() << ": " << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(QFile::exists(r.arquivo));
    }
}

TEST(MotorGeracaoServidores, TheSameGenerationOnBothServersGivesTheSameBytes)
{
    if (qEnvironmentVariable("LIVRANO_PG_HOST").isEmpty())
        GTEST_SKIP() << "no PostgreSQL server: run the tests through scripts/test.sh";
    QMap<QString, QByteArray> arquivos;
    for (const QString &servidor : {u"FB"_qs, u"PG"_qs}) {
        QTemporaryDir dir;
        QString base;
        {
            TTIDatabase db;
            ASSERT_TRUE(criaBaseDemo(servidor, dir, db, &base));
            ArqLocal local;
            local.CarregaArqLocal(db);
            local.setEmpresa(u"0001"_qs);
            ConfiguracaoGeracao cfg = configuracao(dir);
            MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
            QFile f(motor.Gera(cfg).arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            arquivos[servidor] = f.readAll();
        }
        demoteste::apagaCopia(servidor, base);
    }
    EXPECT_FALSE(arquivos[u"FB"_qs].isEmpty());
    EXPECT_EQ(arquivos[u"FB"_qs], arquivos[u"PG"_qs]);
}

INSTANTIATE_TEST_SUITE_P(Servidores, MotorGeracaoTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
