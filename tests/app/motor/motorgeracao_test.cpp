// The generation engine on the demo ERP database, once per server: the header from the company row,
// the written file checked against the layout, per-row errors in the error file, bad settings, and
// several runs in one process.
#include "app/motor/motorgeracao.h"
#include "app/conferencia/validadorsped.h"

#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "tests/aplicacaonucleo.h"
#include "tests/efd/efdtestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList linhas(const QString &arquivo)
{
    return efdtest::linesOf(efdtest::readBytes(arquivo));
}

// Creates the demo database (fixed seed and reference day) on one server ("FB" or "PG") in `dir` and
// connects `db` to it through the INI file the command writes.
bool criaBaseDemo(const QString &servidor, const QTemporaryDir &dir, TTIDatabase &db)
{
    garanteAplicacaoNucleo();
    static int contador = 0;
    QStringList args{QStringLiteral("demo-db"), QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--date"),
                     QStringLiteral("2026-03-18"), QStringLiteral("--ini"), dir.filePath(QStringLiteral("TI.ini"))};
    if (servidor == u"PG") {
        const QString base = QStringLiteral("motor_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
        args << QStringLiteral("--pg")
             << qEnvironmentVariable("LIVRANO_PG_HOST") + u':' + qEnvironmentVariable("LIVRANO_PG_PORT") + u'/' + base
             << QStringLiteral("--user") << qEnvironmentVariable("LIVRANO_PG_USER", QStringLiteral("postgres"));
    } else {
        args << QStringLiteral("--fb") << dir.filePath(QStringLiteral("demo.fdb"));
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LIVRANO_CLI), args);
    if (!p.waitForFinished(240000) || p.exitCode() != 0) {
        ADD_FAILURE() << "demo-db failed: " << p.readAll().toStdString();
        return false;
    }
    QString erro;
    if (!ConectaBanco(db, &erro, dir.filePath(QStringLiteral("TI.ini")))) {
        ADD_FAILURE() << erro.toStdString();
        return false;
    }
    return true;
}

// The settings of the tests: February 2026 (the month before the reference day), output in dir/SPED.
ConfiguracaoGeracao configuracao(const QTemporaryDir &dir)
{
    QDir(dir.path()).mkpath(QStringLiteral("SPED"));
    ConfiguracaoGeracao cfg = ConfiguracaoGeracao::padrao(QDate(2026, 3, 18));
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
        ASSERT_TRUE(criaBaseDemo(GetParam(), dir, db));
        local.CarregaArqLocal(db);
        local.setEmpresa(QStringLiteral("0001 - DEMO"));
        cfg = configuracao(dir);
    }

    QString logs() const { return dir.filePath(QStringLiteral("Logs")); }

    QTemporaryDir dir;
    TTIDatabase db;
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
    EXPECT_TRUE(l.contains(u"|0001|0|"_qs));
    EXPECT_TRUE(l.contains(u"|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|"_qs));
    EXPECT_TRUE(textos.contains(u"Carregou os registros do Bloco 0000"_qs));
    EXPECT_TRUE(QFile::exists(QDir(logs()).filePath(u"Log_0226.txt"_qs)));

    // The header comes from the company row: its CNPJ without punctuation and a real municipality.
    const QStringList f = l[0].split(u'|');
    EXPECT_EQ(f[7].size(), 14) << l[0].toStdString();
    EXPECT_EQ(f[11].size(), 7);
}

// A document extraction that fails on every row of one document.
class MotorComFalha : public MotorGeracao
{
public:
    using MotorGeracao::MotorGeracao;
    QString notaComFalha;

protected:
    void GravaNotaFiscal() override
    {
        if (notaComFalha.isEmpty())
            notaComFalha = NotaAtual;
        if (NotaAtual == notaComFalha)
            throw EEfdLivranoException(u"O registro C170 deve ser filho do registro C100, e não existe nenhum C100 pai!"_qs);
    }
};

TEST_P(MotorGeracaoTest, ARowThatFailsIsReportedAndTheWalkGoesOn)
{
    MotorComFalha motor(db, local, logs());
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
    // Longer than the code column: Firebird must find nothing rather than refuse the parameter.
    for (const QString &codigo : {u"999999"_qs, u"12345678901234567890123456789012345678901234567890"_qs}) {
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
        TTIDatabase db;
        ASSERT_TRUE(criaBaseDemo(servidor, dir, db));
        ArqLocal local;
        local.CarregaArqLocal(db);
        local.setEmpresa(u"0001"_qs);
        ConfiguracaoGeracao cfg = configuracao(dir);
        MotorGeracao motor(db, local, dir.filePath(u"Logs"_qs));
        QFile f(motor.Gera(cfg).arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        arquivos[servidor] = f.readAll();
    }
    EXPECT_FALSE(arquivos[u"FB"_qs].isEmpty());
    EXPECT_EQ(arquivos[u"FB"_qs], arquivos[u"PG"_qs]);
}

// livrano-cli gerar on the demo database: the summary and the file on success, status 2 with the reason
// on standard error and nothing written when the input, the INI file or the period is bad.
TEST(MotorGeracaoCli, GerarWritesTheFileOrSaysWhyNot)
{
    QTemporaryDir dir;
    TTIDatabase db;
    ASSERT_TRUE(criaBaseDemo(u"FB"_qs, dir, db));
    db.SetConnected(false);
    const QString sped = dir.filePath(u"SPED"_qs);
    QDir(dir.path()).mkpath(u"SPED"_qs);
    struct Saida { int status; QString out, err; };
    auto gerar = [&](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(LIVRANO_CLI), QStringList{u"gerar"_qs, u"--logs"_qs, dir.filePath(u"Logs"_qs)} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return Saida{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError())};
    };
    const QStringList base{u"--ini"_qs, dir.filePath(u"TI.ini"_qs), u"--local"_qs, sped, u"--periodo"_qs, u"02/2026"_qs};

    const Saida ok = gerar(base);
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    const QString arquivo = QDir::toNativeSeparators(QDir(sped).filePath(u"Livrano_0226.txt"_qs));
    EXPECT_TRUE(ok.out.startsWith(u"Arquivo Gerado.\nArquivo: %1 ("_qs.arg(arquivo))) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Linhas por bloco: 0: "_qs)) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Erros por linha de documento: 0\n"_qs)) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Log do processamento: %1\n"_qs.arg(QDir::toNativeSeparators(dir.filePath(u"Logs/Log_0226.txt"_qs)))))
        << ok.out.toStdString();
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(linhas(arquivo).value(0).startsWith(u"|0000|020|0|01022026|28022026|"_qs));

    struct Caso { QStringList args; QString motivo; };
    const Caso casos[] = {
        {base + QStringList{u"--arquivo"_qs, u"../fora.txt"_qs}, u"Arquivo Inválido."_qs},
        {base + QStringList{u"--local"_qs, dir.filePath(u"nao-existe"_qs)}, u"Local Inválido."_qs},
        {base + QStringList{u"--periodo"_qs, u"13/2026"_qs}, u"Período inválido"_qs},
        {base + QStringList{u"--marcar"_qs, u"CbNaoExiste"_qs}, u"Caixa desconhecida: CbNaoExiste"_qs},
        {{u"--ini"_qs, dir.filePath(u"nao-existe.ini"_qs), u"--local"_qs, sped}, u"nao-existe.ini"_qs},
    };
    for (const Caso &c : casos) {
        const Saida r = gerar(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.motivo)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(u"Arquivo Gerado."_qs));
    }
    EXPECT_EQ(QDir(sped).entryList(QDir::Files), QStringList{u"Livrano_0226.txt"_qs});
    EXPECT_FALSE(QFile::exists(dir.filePath(u"fora.txt"_qs)));
}

// The registrations of participants, units, items, factors, natures and observations: one register per
// code (codes compared without regard to case), with the values of the first call.
class MotorGeracaoCadastros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(criaBaseDemo(u"FB"_qs, dir, db));
        local.CarregaArqLocal(db);
        local.setEmpresa(u"0001"_qs);
        motor = std::make_unique<MotorGeracao>(db, local, dir.filePath(u"Logs"_qs));
    }

    // Puts the invoice query on one row holding `colunas` (name -> SQL literal).
    void linhaDaNota(const QList<std::pair<QString, QString>> &colunas)
    {
        QStringList campos;
        for (const auto &[nome, valor] : colunas)
            campos << valor + u" AS "_qs + nome;
        motor->QryNota.SQL = QStringList{u"SELECT "_qs + campos.join(u", "_qs) + u" FROM RDB$DATABASE"_qs};
        motor->QryNota.Open();
    }

    TRegistro0001 &bloco0() { return motor->SPED.Bloco_0.Registro0001(); }

    QTemporaryDir dir;
    TTIDatabase db;
    ArqLocal local;
    std::unique_ptr<MotorGeracao> motor;
};

TEST_F(MotorGeracaoCadastros, ParticipantsUnitsNaturesAndObservations)
{
    MotorGeracao &m = *motor;
    m.Grava0150(u"F1"_qs, u"Fornecedor Ltda"_qs, u"01058"_qs, u"11.444.777/0001-61"_qs, u"110.042.490.114"_qs, u"12.345"_qs,
                u"Rua A"_qs, u"10"_qs, u"Sala 2"_qs, u"Centro"_qs, u"2"_qs, u"3550308"_qs);
    m.Grava0150(u"f1"_qs, u"Outro nome"_qs, u"01058"_qs, u"1"_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs, u"2"_qs, u"1"_qs);
    m.Grava0150(u"C1"_qs, u"José"_qs, u"01058"_qs, u"11444777000161"_qs, u" isento "_qs, u""_qs, u"Rua B"_qs, u""_qs, u""_qs,
                u""_qs, u"1"_qs, u"abc"_qs);
    const auto &p = bloco0().Registro0150;
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Items(0)->NOME, u"Fornecedor Ltda");
    EXPECT_EQ(p.Items(0)->CNPJ, u"11444777000161");
    EXPECT_EQ(p.Items(0)->IE, u"110042490114");
    EXPECT_EQ(p.Items(0)->SUFRAMA, u"12345");
    EXPECT_EQ(p.Items(0)->COD_MUN, 3550308);
    EXPECT_EQ(p.Items(0)->COMPL, u"Sala 2");
    EXPECT_EQ(p.Items(1)->CPF, u"11444777000161");   // a kind other than "2" is a person, whatever the length
    EXPECT_TRUE(p.Items(1)->CNPJ.isEmpty());
    EXPECT_TRUE(p.Items(1)->IE.isEmpty());
    EXPECT_EQ(p.Items(1)->COD_MUN, 0);

    m.Grava0190(u"UN"_qs, u"UN"_qs);
    m.Grava0190(u"CX"_qs, QString());
    m.Grava0190(u" KG "_qs, u" Quilograma "_qs);
    m.Grava0190(u"un"_qs, u"Unidade"_qs);
    const auto &u = bloco0().Registro0190;
    ASSERT_EQ(u.Count(), 3);
    EXPECT_EQ(u.Items(0)->DESCR, u"Descricao UN");
    EXPECT_EQ(u.Items(1)->DESCR, u"Descricao CX");
    EXPECT_EQ(u.Items(2)->UNID, u"KG");
    EXPECT_EQ(u.Items(2)->DESCR, u"Quilograma");

    for (const QString &c : {u"V"_qs, u"X"_qs, u"v"_qs, u"I"_qs})
        m.Grava0450(c);
    const auto &i = bloco0().Registro0450;
    ASSERT_EQ(i.Count(), 3);
    EXPECT_EQ(i.Items(0)->TXT, u"VENDA/COMPRA");
    EXPECT_TRUE(i.Items(1)->TXT.isEmpty());
    EXPECT_EQ(i.Items(2)->TXT, u"IMPOSTO COMPLEMENTAR");

    m.Grava0460(u"001"_qs);
    m.Grava0460(u"001"_qs);
    ASSERT_EQ(bloco0().Registro0460.Count(), 1);
    EXPECT_EQ(bloco0().Registro0460.Items(0)->TXT, u"Observação Ajuste de ICMS");

    linhaDaNota({{u"DESC_NAT"_qs, u"' Venda de mercadoria '"_qs}});
    m.Grava0400(u"5102"_qs);
    m.Grava0400(u"5102"_qs);
    ASSERT_EQ(bloco0().Registro0400.Count(), 1);
    EXPECT_EQ(bloco0().Registro0400.Items(0)->DESCR_NAT, u"Venda de mercadoria");
}

TEST_F(MotorGeracaoCadastros, ItemsFromTheInvoiceRowAndTheirConversionFactors)
{
    MotorGeracao &m = *motor;
    // The columns of an invoice row the item registration reads; `mudancas` replaces some of them.
    auto linha = [this](const QList<std::pair<QString, QString>> &mudancas) {
        QList<std::pair<QString, QString>> c = {
            {u"DESCRICAO"_qs, u"' Garrafa térmica '"_qs}, {u"TIPO_IT"_qs, u"'P'"_qs}, {u"TIPFAT"_qs, u"''"_qs},
            {u"UNIDADE"_qs, u"'PC'"_qs}, {u"UNIDADE_MAT"_qs, u"'KG'"_qs}, {u"UNIDADE_PROD"_qs, u"'UN'"_qs},
            {u"UNIDADE_SERV"_qs, u"'HR'"_qs}, {u"CODSPED"_qs, u"'07'"_qs}, {u"CODSPED_MAT"_qs, u"'01'"_qs},
            {u"CODSPED_PROD"_qs, u"'00'"_qs}, {u"CODSPED_SERV"_qs, u"'09'"_qs}, {u"NCM"_qs, u"'1234.56.78'"_qs},
            {u"NCM_MAT"_qs, u"'3923.30.00'"_qs}, {u"NCM_PROD"_qs, u"'9617.00.10'"_qs},
            {u"ICMS_ITEM_MAT"_qs, u"CAST(12 AS NUMERIC(9,2))"_qs}, {u"ICMS_ITEM_PROD"_qs, u"CAST(18 AS NUMERIC(9,2))"_qs},
            {u"ICMS_ITEM_SERV"_qs, u"CAST(0 AS NUMERIC(9,2))"_qs}, {u"DESC_UNIDADE_MAT"_qs, u"'Quilograma'"_qs},
            {u"DESC_UNIDADE_PROD"_qs, u"'Unidade'"_qs}, {u"DESC_UNIDADE_SERV"_qs, u"'Hora'"_qs}};
        for (const auto &[nome, valor] : mudancas)
            for (auto &col : c)
                if (col.first == nome)
                    col.second = valor;
        linhaDaNota(c);
    };
    linha({});
    m.Grava0200(u"P1"_qs, u"7891234567895"_qs);
    m.Grava0200(u"p1"_qs, u"7891234567895"_qs);
    m.Grava0200(u"P2"_qs, u"789123456789"_qs);                          // 12 characters: no bar code
    linha({{u"TIPO_IT"_qs, u"'M'"_qs}});
    m.Grava0200(u"M1"_qs, u"7891234567895"_qs);                         // bar codes are for products only
    linha({{u"TIPO_IT"_qs, u"'S'"_qs}, {u"CODSPED_SERV"_qs, u"''"_qs}});
    m.Grava0200(u"S1"_qs, QString());
    linha({{u"TIPO_IT"_qs, u"'M'"_qs}, {u"TIPFAT"_qs, u"'T'"_qs}, {u"UNIDADE_MAT"_qs, u"' '"_qs}});
    m.Grava0200(u"T1"_qs, QString());
    linha({{u"UNIDADE_PROD"_qs, u"''"_qs}});
    m.Grava0200(u"K1"_qs, QString());

    const auto &itens = bloco0().Registro0200;
    ASSERT_EQ(itens.Count(), 6);
    struct Esperado { const char *cod, *unid, *ncm, *gen, *barra; TEfdTipoItem tipo; Amount icms; };
    const Esperado esperados[] = {
        {"P1", "UN", "96170010", "96", "7891234567895", tiMercadoriaRevenda, Amount(18)},
        {"P2", "UN", "96170010", "96", "", tiMercadoriaRevenda, Amount(18)},
        {"M1", "KG", "39233000", "39", "", tiMateriaPrima, Amount(12)},
        {"S1", "HR", "", "", "", tiMaterialConsumo, Amount(0)},         // no CODSPED of its own: the row's "07"
        {"T1", "PC", "12345678", "39", "", tiProdutoAcabado, Amount(12)}, // "T": the row's unit and NCM, type "04"
        {"K1", "KG", "96170010", "96", "", tiMercadoriaRevenda, Amount(18)},
    };
    for (qsizetype k = 0; k < itens.Count(); ++k) {
        const TRegistro0200 *r = itens.Items(k);
        const Esperado &e = esperados[k];
        SCOPED_TRACE(e.cod);
        EXPECT_EQ(r->COD_ITEM, QString::fromLatin1(e.cod));
        EXPECT_EQ(r->DESCR_ITEM, u"Garrafa térmica");
        EXPECT_EQ(r->UNID_INV, QString::fromLatin1(e.unid));
        EXPECT_EQ(r->COD_NCM, QString::fromLatin1(e.ncm));
        EXPECT_EQ(r->COD_GEN, QString::fromLatin1(e.gen));
        EXPECT_EQ(r->COD_BARRA, QString::fromLatin1(e.barra));
        EXPECT_EQ(r->ALIQ_ICMS.value<Amount>(), e.icms);
        EXPECT_EQ(r->TIPO_ITEM, e.tipo);
    }
    // Each item's unit is registered once.
    QStringList unidades;
    for (qsizetype k = 0; k < bloco0().Registro0190.Count(); ++k)
        unidades << bloco0().Registro0190.Items(k)->UNID;
    EXPECT_EQ(unidades, (QStringList{u"UN"_qs, u"KG"_qs, u"HR"_qs, u"PC"_qs}));

    // Conversion factors: none for the item's own unit; once per item and unit; an unknown item's goes
    // under the last item.
    m.Grava0220(u"P1"_qs, u"UN"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"p"_qs, 1);
    m.Grava0220(u"P1"_qs, u"CX"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 12);
    m.Grava0220(u"P1"_qs, u"cx"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 24);
    m.Grava0220(u"M1"_qs, u"UN"_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"m"_qs, 0.5);
    m.Grava0220(u"ZZ"_qs, u" FD "_qs, u"KG"_qs, u"UN"_qs, u"HR"_qs, u"P"_qs, 6);
    EXPECT_EQ(itens.Items(0)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(0)->Registro0220.Items(0)->UNID_CONV, u"CX");
    EXPECT_EQ(itens.Items(0)->Registro0220.Items(0)->FAT_CONV, 12);
    ASSERT_EQ(itens.Items(2)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(2)->Registro0220.Items(0)->FAT_CONV, Quantidade(0.5));
    ASSERT_EQ(itens.Items(5)->Registro0220.Count(), 1);
    EXPECT_EQ(itens.Items(5)->Registro0220.Items(0)->UNID_CONV, u"FD");
}

TEST_F(MotorGeracaoCadastros, ProductionAndStockItems)
{
    TTIQuery q(&db);
    for (const QString &sql :
         {u"INSERT INTO TABFIS0001 (CODIGO, DESCRICAO) VALUES ('TST', '9617.00.10')"_qs,
          u"INSERT INTO UNIDADE0001 (UNIDADE, ABREVIACAO, DESCRICAO, QTDE) VALUES ('UNI', 'UN', 'Unidade', 1)"_qs,
          u"INSERT INTO PRODUTO0001 (CODIGO, DESCRICAO, UNIDADE, CODSPED, CODFIS, ICMS) VALUES ('TST1', ' Produto ', 'UNI', '04', 'TST', 7)"_qs,
          u"INSERT INTO PA_ITEN0001 (CODIGO, COR, TAM, BARRA) VALUES ('TST1', '', '', '7891234567895')"_qs,
          u"INSERT INTO CADCORTIN0001 (CODIGO, DESCRICAO) VALUES ('TIN - V1', 'Tinturaria')"_qs}) {
        q.SQL = QStringList{sql};
        q.ExecSQL();
    }
    db.transaction().CommitRetaining();

    MotorGeracao &m = *motor;
    m.Grava0200Producao(u"TST1 - V2"_qs, u"P"_qs);     // the part before " - V" is looked up
    m.Grava0200Producao(u"TIN - V1"_qs, u"E"_qs);      // kind "E": the whole code
    m.Grava0200Producao(u"NAOEXISTE"_qs, u"M"_qs);     // no row: nothing
    const auto &itens = bloco0().Registro0200;
    ASSERT_EQ(itens.Count(), 2);
    EXPECT_EQ(itens.Items(0)->COD_ITEM, u"TST1 - V2");
    EXPECT_EQ(itens.Items(0)->DESCR_ITEM, u"Produto");
    EXPECT_EQ(itens.Items(0)->UNID_INV, u"UN");
    EXPECT_EQ(itens.Items(0)->COD_NCM, u"96170010");
    EXPECT_EQ(itens.Items(0)->COD_GEN, u"96");
    EXPECT_EQ(itens.Items(0)->TIPO_ITEM, tiProdutoAcabado);
    EXPECT_EQ(itens.Items(0)->ALIQ_ICMS.value<Amount>(), Amount(7));
    EXPECT_TRUE(itens.Items(0)->COD_BARRA.isEmpty());   // the bar code is looked up by the code as passed
    EXPECT_EQ(itens.Items(1)->UNID_INV, u"UNID");
    EXPECT_EQ(itens.Items(1)->ALIQ_ICMS.value<Amount>(), Amount(17));
    m.Grava0200Producao(u"TST1"_qs, u"P"_qs);
    ASSERT_EQ(itens.Count(), 3);
    EXPECT_EQ(itens.Items(2)->COD_BARRA, u"7891234567895");

    q.SQL = QStringList{u"SELECT 'E1' AS CODIGO, ' Estoque ' AS DES_ITEM, ' 07 ' AS CODSPED, ' Uso ' AS DESC_SPED, 'KG' AS UNIDADE, "
                        "'M' AS TIPO, '01' AS CODSPED_MAT, '00' AS CODSPED_PRD, '3923.30.00' AS NCM_MAT, '' AS NCM_PRD, "
                        "CAST(4 AS NUMERIC(9,2)) AS ICMS_PRD, 'Quilograma' AS DESC_UND FROM RDB$DATABASE"_qs};
    q.Open();
    m.Grava0200Estoque(q);
    m.Grava0200Estoque(q);
    ASSERT_EQ(itens.Count(), 4);
    EXPECT_EQ(itens.Items(3)->COD_ITEM, u"E1-07");
    EXPECT_EQ(itens.Items(3)->DESCR_ITEM, u"Estoque-Uso");
    EXPECT_EQ(itens.Items(3)->TIPO_ITEM, tiMaterialConsumo);
    EXPECT_EQ(itens.Items(3)->COD_NCM, u"39233000");
    EXPECT_EQ(itens.Items(3)->ALIQ_ICMS.value<Amount>(), Amount(17));
}

TEST(MotorGeracaoRotinas, Locate2AndPunctuation)
{
    EXPECT_EQ(MotorGeracao::RemovePontuacao(u"12.345.678/0001-95"_qs), u"12345678000195");
    EXPECT_EQ(MotorGeracao::RemovePontuacao(u"(11) 3333-4444, r. 2"_qs), u"1133334444r2");
    EXPECT_EQ(MotorGeracao::inscricaoEstadual(u" isento "_qs), QString());
    EXPECT_EQ(MotorGeracao::inscricaoEstadual(u"110.042.490.114"_qs), u"110042490114");
    EXPECT_EQ(MotorGeracao::TipoItem(u"03"_qs, u"T"_qs), tiProdutoAcabado);
    EXPECT_EQ(MotorGeracao::TipoItem(u"12"_qs, QString()), tiOutras);
    EXPECT_EQ(MotorGeracao::TipoItem(u"10"_qs, QString()), tiOutrosInsumos);
    EXPECT_EQ(MotorGeracao::TipoItem(u"99"_qs, QString()), tiOutras);
}

INSTANTIATE_TEST_SUITE_P(Servidores, MotorGeracaoTest, ::testing::Values(u"FB"_qs, u"PG"_qs),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

} // namespace
