// livrano-cli gerar end to end on a copy of the engine's demo database (embedded Firebird): the summary
// and the exit status, the company's saved settings and the user's options, the checks of every option,
// the names a file may not take, report files that cannot be written, and the help.
#include "app/motor/consultas/empresa.h"
#include "app/motor/consultas/opcoesusuario.h"
#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "efd/base/cp1252.h"
#include "tests/aplicacaonucleo.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/qstringprint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QStringList linhas(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = efd::fromCp1252(f.readAll()).split(u"\r\n"_s);
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QByteArray bytesDe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Saida
{
    int status;
    QString out, err;
};

Saida executa(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(LIVRANO_CLI), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return Saida{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                 QString::fromUtf8(p.readAllStandardError())};
}

class CliGerar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        garanteAplicacaoNucleo();
        ini = demoteste::copiaModelo(demoteste::kModeloMotor, u"FB"_s, dir.path());
        sped = dir.filePath(u"SPED"_s);
        logs = dir.filePath(u"Logs"_s);
        QDir(dir.path()).mkpath(u"SPED"_s);
        // With the ICMS assessment, which the validator requires of every file, and no credit balance carried
        // in (the demo's first file): the demo month is then clean.
        semSaldo = {u"--ini"_s, ini, u"--local"_s, sped, u"--periodo"_s, u"02/2026"_s, u"--marcar"_s, u"CbE100"_s};
        base = semSaldo + QStringList{u"--saldo-credor-anterior"_s, u"0"_s};
    }

    Saida gerar(const QStringList &args, const QString &pastaLogs = QString())
    {
        return executa(QStringList{u"gerar"_s, u"--logs"_s, pastaLogs.isEmpty() ? logs : pastaLogs} + args);
    }

    // Runs statements on the copy, committed.
    void executaSql(const QStringList &comandos)
    {
        TTIDatabase db;
        QString erro;
        ASSERT_TRUE(ConectaBanco(db, &erro, ini)) << erro.toStdString();
        for (const QString &sql : comandos) {
            TTIQuery q(&db);
            q.SQL = QStringList{sql};
            q.ExecSQL();
        }
        db.transaction().Commit();
    }

    QString arquivo(const QString &nome = u"Livrano_0226.txt"_s) const { return QDir(sped).filePath(nome); }

    QTemporaryDir dir;
    QString ini, sped, logs;
    QStringList semSaldo, base;
};

// The summary and the file on success, status 2 with the reason on standard error and nothing written
// when the input, the INI file or the period is bad.
TEST_F(CliGerar, GerarWritesTheFileOrSaysWhyNot)
{
    const Saida ok = gerar(base);
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    const QString arq = QDir::toNativeSeparators(arquivo());
    EXPECT_TRUE(ok.out.startsWith(u"Arquivo Gerado.\nArquivo: %1 ("_s.arg(arq))) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Linhas por bloco: 0: "_s)) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Erros por linha de documento: 0\n"_s)) << ok.out.toStdString();
    EXPECT_TRUE(ok.out.contains(u"Log do processamento: %1\n"_s.arg(QDir::toNativeSeparators(dir.filePath(u"Logs/Log_0226.txt"_s)))))
        << ok.out.toStdString();
    ASSERT_TRUE(QFile::exists(arq));
    EXPECT_TRUE(linhas(arq).value(0).startsWith(u"|0000|020|0|01022026|28022026|"_s));

    struct Caso { QStringList args; QString motivo; };
    const Caso casos[] = {
        {base + QStringList{u"--arquivo"_s, u"../fora.txt"_s}, u"Arquivo Inválido."_s},
        {base + QStringList{u"--local"_s, dir.filePath(u"nao-existe"_s)}, u"Local Inválido."_s},
        {base + QStringList{u"--periodo"_s, u"13/2026"_s}, u"Período inválido"_s},
        {base + QStringList{u"--marcar"_s, u"CbNaoExiste"_s}, u"Caixa desconhecida: CbNaoExiste"_s},
        {{u"--ini"_s, dir.filePath(u"nao-existe.ini"_s), u"--local"_s, sped}, u"nao-existe.ini"_s},
    };
    for (const Caso &c : casos) {
        const Saida r = gerar(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.motivo)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(u"Arquivo Gerado."_s));
    }
    EXPECT_EQ(QDir(sped).entryList(QDir::Files), QStringList{u"Livrano_0226.txt"_s});
    EXPECT_FALSE(QFile::exists(dir.filePath(u"fora.txt"_s)));
}

// Exit status 1 whenever the summary has something to look at, with its counts; 0 for a clean run.
TEST_F(CliGerar, SomethingToLookAtIsStatusOne)
{
    const Saida limpo = gerar(base);
    EXPECT_EQ(limpo.status, 0) << limpo.out.toStdString();
    EXPECT_TRUE(limpo.out.contains(u"Resultado: arquivo gerado sem pendências."_s)) << limpo.out.toStdString();
    // An accountant that is not registered.
    const Saida c = gerar(base + QStringList{u"--contador"_s, u"999999"_s});
    EXPECT_EQ(c.status, 1) << c.err.toStdString();
    EXPECT_TRUE(c.out.contains(u"Aviso: Contador não cadastrado"_s)) << c.out.toStdString();
    // An invalid state registration: a consistency report of the writer.
    executaSql({u"UPDATE EMPRESA SET EMP_INSCRICAO = '123' WHERE EMP_PAT = '0001'"_s});
    const Saida r = gerar(base);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Avisos de consistência: 1\n"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Arquivo de erros: "_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Resultado: arquivo gerado com pendências"_s)) << r.out.toStdString();
}

// A station's file that is a FIFO is never opened (the run would wait for a writer forever): the summary
// names it, the status is 1, and the run ends at once.
TEST_F(CliGerar, AStationFileThatIsAFifoIsNamedWithStatusOne)
{
    const QString estacao = QDir(QFileInfo(ini).absolutePath()).filePath(u"ECF_001.ini"_s);
    ASSERT_TRUE(QFile::remove(estacao));
    ASSERT_EQ(::mkfifo(QFile::encodeName(estacao).constData(), 0600), 0);
    QElapsedTimer relogio;
    relogio.start();
    const Saida r = gerar(base);
    EXPECT_LT(relogio.elapsed(), 60000);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Aviso: Arquivo da estação de ECF \"001\" não lido: "_s + QDir::toNativeSeparators(estacao)
                               + u" não é um arquivo comum"_s))
        << r.out.toStdString();
}

// gerar checks the file it wrote as verificar checks it: the same rules file (the output folder's own,
// else the one shipped with the program), the same findings, and a broken rules file is a warning of both.
TEST_F(CliGerar, GerarAndVerificarCheckAFileTheSameWay)
{
    auto grava = [](const QString &arquivo, const QByteArray &conteudo) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    const QString regras = QDir(sped).filePath(u"regras_sped.xml"_s);
    // The demo month's two warnings are among the findings each time: its complementary invoice's VL_DOC,
    // and a February file without the inventory of 31/12 of the year before.
    struct Caso { const char *nome; QByteArray regras; int status; QString resumo, conferencia; qsizetype achados; };
    const Caso casos[] = {
        {"the shipped rules", {}, 0, u"Ocorrências na conferência do arquivo: 0\n"_s, u"Nenhum erro em "_s, 2},
        {"the folder's own rules: a company name of at most 5 characters",
         R"(<r><bloco><registro id="0000"><campo id="NOME" n="6" descricao="d" rotulo="r" tipo="C" tamanho="5" obrigatorio="1"/></registro></bloco></r>)",
         1, u"Ocorrências na conferência do arquivo: 1\n"_s, u"1 ocorrência(s) em "_s, 3},
        {"a broken rules file", "<regras><bloco>", 1, u"Aviso: Arquivo de regras inválido"_s, u"Nenhum erro em "_s, 2},
    };
    for (const Caso &c : casos) {
        if (!c.regras.isEmpty())
            grava(regras, c.regras);
        const Saida g = gerar(base);
        EXPECT_EQ(g.status, c.status) << c.nome << "\n" << g.out.toStdString();
        EXPECT_TRUE(g.out.contains(c.resumo)) << c.nome << "\n" << g.out.toStdString();
        const Saida v = executa({u"verificar"_s, arquivo()});
        EXPECT_EQ(v.status, c.status) << c.nome << "\n" << v.out.toStdString() << v.err.toStdString();
        EXPECT_TRUE(v.out.contains(c.conferencia)) << c.nome << "\n" << v.out.toStdString();
        // The same findings, in the same words, in the run's error file.
        const QStringList doVerificar = v.out.split(u'\n').filter(u"Linha "_s);
        const QString erros = efd::fromCp1252(bytesDe(QDir(logs).filePath(u"SPED_0226_Erros.txt"_s)));
        for (const QString &achado : doVerificar) {
            QString mensagem = achado.section(u": "_s, 1, -1).section(u" (conteúdo"_s, 0, 0);
            if (mensagem.startsWith(u"Advertência: "_s))
                mensagem = mensagem.mid(13);
            EXPECT_TRUE(erros.contains(mensagem)) << c.nome << ": " << achado.toStdString();
        }
        EXPECT_EQ(doVerificar.size(), c.achados) << c.nome;
        if (QByteArrayView(c.nome).startsWith("a broken")) {
            EXPECT_TRUE(v.err.contains(u"Aviso: Arquivo de regras inválido"_s)) << v.err.toStdString();
        }
    }
}

// Every option's value is checked before anything is read: status 2 naming the option and its values.
TEST_F(CliGerar, InvalidOptionValuesAreRefused)
{
    struct Caso { QStringList args; QString motivo; };
    const Caso casos[] = {
        {{u"--perfil"_s, u"X"_s}, u"--perfil: \"X\" (valores válidos: A, B, C)"_s},
        {{u"--atividade"_s, u"5"_s}, u"--atividade: \"5\" (valores válidos: 0, 1)"_s},
        {{u"--origem"_s, u"7"_s}, u"--origem: \"7\" (valores válidos: 1, 3, 9)"_s},
        {{u"--classe-industrial"_s, u"12"_s}, u"--classe-industrial: \"12\" (valores válidos: 00, 01"_s},
        {{u"--de"_s, u"31/02/2026"_s}, u"Data inválida para --de: \"31/02/2026\""_s},
        {{u"--data-inventario"_s, u"ontem"_s}, u"Data inválida para --data-inventario"_s},
        {{u"--opcao-que-nao-existe"_s}, u"opcao-que-nao-existe"_s},
        {{u"--arquivo"_s}, u"arquivo"_s},
        {{u"sobra"_s}, u"Argumento inesperado: sobra"_s},
        {{u"--saldo-credor-anterior"_s, u"12,345"_s}, u"Valor inválido para --saldo-credor-anterior: \"12,345\" (use 1.234,56)."_s},
        {{u"--saldo-credor-anterior-ipi"_s, u"-5"_s}, u"Valor inválido para --saldo-credor-anterior-ipi: \"-5\""_s},
    };
    for (const Caso &c : casos) {
        const Saida r = gerar(base + c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.motivo)) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(sped).entryList(QDir::Files), QStringList());
}

// The company is checked before any other statement of it runs.
TEST_F(CliGerar, AnUnknownCompanyIsSaidAsSuch)
{
    const Saida r = gerar(base + QStringList{u"--empresa"_s, u"0000"_s});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(u"Empresa \"0000\" não encontrada."_s)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"Table unknown"_s)) << r.err.toStdString();
}

// A name that is a file of the run, with the logs in the output folder, is refused before anything is
// written or deleted; so is a run refused for its company: the previous report and log stay.
TEST_F(CliGerar, TheRunsOwnFilesAreNotTakenAndARefusedRunTouchesNothing)
{
    executaSql({u"UPDATE EMPRESA SET EMP_INSCRICAO = '123' WHERE EMP_PAT = '0001'"_s});
    ASSERT_EQ(gerar(base, sped).status, 1);   // writes an error file and a log in the output folder
    const QString erros = QDir(sped).filePath(u"SPED_0226_Erros.txt"_s), log = QDir(sped).filePath(u"Log_0226.txt"_s);
    const QByteArray errosAntes = bytesDe(erros), logAntes = bytesDe(log);
    ASSERT_FALSE(errosAntes.isEmpty());
    ASSERT_FALSE(logAntes.isEmpty());
    for (const QString &nome : {u"Log_0226.txt"_s, u"SPED_0226_Erros.txt"_s, u"regras_sped.xml"_s}) {
        const Saida r = gerar(base + QStringList{u"--arquivo"_s, nome}, sped);
        EXPECT_EQ(r.status, 2) << nome.toStdString();
        EXPECT_TRUE(r.err.contains(u"Arquivo Inválido. \"%1\" é um arquivo do próprio programa"_s.arg(nome))) << r.err.toStdString();
    }
    const Saida recusada = gerar(base + QStringList{u"--empresa"_s, u"0000"_s}, sped);
    EXPECT_EQ(recusada.status, 2);
    const Saida semPasta = gerar(base + QStringList{u"--local"_s, dir.filePath(u"nao-existe"_s)}, sped);
    EXPECT_EQ(semPasta.status, 2);
    EXPECT_EQ(bytesDe(erros), errosAntes);
    EXPECT_EQ(bytesDe(log), logAntes);
}

// Report files that cannot be written (the logs path is a file) are told, and the status says so; the
// tax file is written all the same.
TEST_F(CliGerar, AReportThatCannotBeWrittenIsTold)
{
    executaSql({u"UPDATE EMPRESA SET EMP_INSCRICAO = '123' WHERE EMP_PAT = '0001'"_s});
    const QString naoPasta = dir.filePath(u"logs-e-um-arquivo"_s);
    QFile f(naoPasta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Saida r = gerar(base, naoPasta);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo()));
    EXPECT_TRUE(r.out.contains(u"Aviso: Não foi possível gravar o arquivo de erros"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Aviso: Não foi possível gravar o log do processamento"_s)) << r.out.toStdString();
}

// What the summary quotes from outside the program, as the output folder's name, reaches the terminal
// with its control characters written as text (\x1B); the file is written there all the same.
TEST_F(CliGerar, ControlCharactersOfANameReachTheTerminalAsText)
{
    const QString pasta = dir.filePath(u"SPED\x1B]0;pwned\x07\x1B[2J"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const Saida r = gerar(base + QStringList{u"--local"_s, pasta});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(u"Livrano_0226.txt"_s)));
    const QString escrito = QDir::toNativeSeparators(dir.filePath(u"SPED\\x1B]0;pwned\\x07\\x1B[2J/Livrano_0226.txt"_s));
    EXPECT_TRUE(r.out.contains(u"Arquivo: %1 ("_s.arg(escrito))) << r.out.toStdString();
    for (const QString &texto : {r.out, r.err}) {
        const auto controle = std::find_if(texto.cbegin(), texto.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != u'\n') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
        });
        EXPECT_EQ(controle, texto.cend()) << "control character at " << (controle - texto.cbegin());
    }
}

// While another run writes the output file (its lock held), a run on that file is refused with status 2
// naming the file and writes nothing; a run on another file proceeds.
TEST_F(CliGerar, ARunOnAFileAnotherRunIsWritingIsRefused)
{
    const QString nome = arquivo(u"Livrano_0226.txt"_s);
    QLockFile trava(nome + u".lock"_s);
    ASSERT_TRUE(trava.tryLock(0));
    const Saida r = gerar(base);
    EXPECT_EQ(r.status, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u"O arquivo \"%1\" está sendo gerado por outra execução"_s.arg(QDir::toNativeSeparators(nome))))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(nome));
    const Saida outro = gerar(base + QStringList{u"--arquivo"_s, u"outro.txt"_s});
    EXPECT_EQ(outro.status, 0) << outro.err.toStdString();
    const QStringList l = linhas(arquivo(u"outro.txt"_s));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.last(), u"|9999|%1|"_s.arg(l.size()));
    EXPECT_EQ(QDir(sped).entryList(QDir::Files | QDir::Hidden), (QStringList{u"Livrano_0226.txt.lock"_s, u"outro.txt"_s}));
}

// A file name that the system takes is written, however long; the temporary name fits too.
TEST_F(CliGerar, LongNamesThatFitAreWritten)
{
    for (int n : {251, 252, 255}) {
        const QString nome = QString(n - 4, u'a') + u".txt"_s;
        const Saida r = gerar(base + QStringList{u"--arquivo"_s, nome});
        EXPECT_EQ(r.status, 0) << n << ": " << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(arquivo(nome))) << n;
    }
    for (const QString &f : QDir(sped).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith(u".tmp"_s)) << f.toStdString();
}

// The run starts from the settings the window would show for the company and the user, with the window's
// rules between controls; the options override them.
TEST_F(CliGerar, StartsFromTheCompanysSavedSettingsAndTheUsersOptions)
{
    {
        TTIDatabase db;
        QString erro;
        ASSERT_TRUE(ConectaBanco(db, &erro, ini)) << erro.toStdString();
        ArqLocal local;
        local.CarregaArqLocal(db);
        local.setEmpresa(u"0001"_s);
        ConfigEmpresa config;
        config.contador = u"999999"_s;   // not registered: the summary says so
        config.indProcesso = u"1"_s;
        GravaConfigEmpresa(db, u"0001"_s, config);
        // The IPI assessment ticked: the window makes the company industrial.
        GravaOpcoes(db, local.DBLocalECF(u"OPCOES_USUARIO"_s), LeUsuarioTI(db), QString::fromUtf16(kTelaOpcoes),
                    {{u"CbE500"_s, u"S"_s}, {u"rgPerfil"_s, u"1"_s}});
    }
    const Saida r = gerar(base);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"Aviso: Contador não cadastrado"_s)) << r.out.toStdString();
    const QStringList l = linhas(arquivo());
    ASSERT_FALSE(l.isEmpty());
    const QStringList f0000 = l[0].split(u'|');
    EXPECT_EQ(f0000.value(14), u"B") << l[0].toStdString();   // IND_PERFIL from the options
    EXPECT_EQ(f0000.value(15), u"0") << l[0].toStdString();   // IND_ATIV: industrial by the rule

    const Saida outra = gerar(base + QStringList{u"--atividade"_s, u"1"_s, u"--perfil"_s, u"A"_s, u"--contador"_s, QString()});
    const QStringList f = linhas(arquivo()).value(0).split(u'|');
    EXPECT_EQ(f.value(14), u"A");
    EXPECT_EQ(f.value(15), u"1");
    EXPECT_FALSE(outra.out.contains(u"Contador não cadastrado"_s)) << outra.out.toStdString();
}

// The credit balances carried in: typed (--saldo-credor-anterior, --saldo-credor-anterior-ipi), else read from
// the company's file of the previous month in the folder (said with the summary); without either, 0,00
// and a warning, status 1.
TEST_F(CliGerar, TheCreditBalanceCarriedInIsTypedReadOrMissing)
{
    auto campo = [this](const QString &nome, const QString &registro, int n) {
        for (const QString &l : linhas(arquivo(nome)))
            if (l.startsWith(u'|' + registro + u'|'))
                return l.split(u'|').value(n);
        return u"(sem "_s + registro + u')';
    };
    const QStringList janeiro = {u"--ini"_s, ini, u"--local"_s, sped, u"--periodo"_s, u"01/2026"_s, u"--marcar"_s, u"CbE100,CbE500"_s};
    const Saida nenhum = gerar(janeiro);
    EXPECT_EQ(nenhum.status, 1) << nenhum.err.toStdString();
    EXPECT_TRUE(nenhum.out.contains(u"Aviso: Saldo credor do período anterior não encontrado: nenhum arquivo EFD de 12/2025 desta empresa"_s))
        << nenhum.out.toStdString();
    EXPECT_TRUE(nenhum.out.contains(u"ou gere antes o arquivo de 12/2025 na mesma pasta."_s)) << nenhum.out.toStdString();
    EXPECT_TRUE(nenhum.out.contains(u"Aviso: Saldo credor do IPI do período anterior não encontrado"_s)) << nenhum.out.toStdString();
    EXPECT_EQ(campo(u"Livrano_0126.txt"_s, u"E110"_s, 10), u"0,00"_s);

    const Saida digitado =
        gerar(janeiro + QStringList{u"--saldo-credor-anterior"_s, u"900.000,00"_s, u"--saldo-credor-anterior-ipi"_s, u"2,5"_s});
    EXPECT_FALSE(digitado.out.contains(u"Aviso: Saldo credor"_s)) << digitado.out.toStdString();
    EXPECT_FALSE(digitado.out.contains(u"Observação: Saldo credor"_s)) << digitado.out.toStdString();
    EXPECT_EQ(campo(u"Livrano_0126.txt"_s, u"E110"_s, 10), u"900000,00"_s);
    EXPECT_EQ(campo(u"Livrano_0126.txt"_s, u"E520"_s, 2), u"2,50"_s);
    const QString transportado = campo(u"Livrano_0126.txt"_s, u"E110"_s, 14);
    EXPECT_NE(transportado, u"0,00"_s);

    // February from January's file: clean, and the summary says where the balance came from.
    const Saida lido = gerar(semSaldo);
    EXPECT_EQ(lido.status, 0) << lido.out.toStdString();
    EXPECT_EQ(campo(u"Livrano_0226.txt"_s, u"E110"_s, 10), transportado);
    EXPECT_TRUE(lido.out.contains(u"Observação: Saldo credor anterior de "_s)) << lido.out.toStdString();
    EXPECT_TRUE(lido.out.contains(u" lido de Livrano_0126.txt (E110 VL_SLD_CREDOR_ANT).\n"_s)) << lido.out.toStdString();
}

TEST(CliAjuda, EachCommandOnItsLineAndEachSubcommandItsOwnOptions)
{
    const Saida geral = executa({u"--help"_s});
    EXPECT_EQ(geral.status, 0);
    EXPECT_TRUE(geral.out.startsWith(u"Uso: livrano-cli COMANDO [opções]\n"_s)) << geral.out.toStdString();
    for (const char *comando : {"gerar", "verificar", "demo-db", "demo"})
        EXPECT_TRUE(geral.out.contains(u"\n  "_s + QLatin1StringView(comando) + u' ')) << comando;
    EXPECT_FALSE(geral.out.contains(u"--periodo"_s));
    const Saida semComando = executa({});
    EXPECT_EQ(semComando.status, 2);
    EXPECT_TRUE(semComando.err.startsWith(u"Uso: livrano-cli"_s));

    const Saida gerar = executa({u"gerar"_s, u"--help"_s});
    EXPECT_EQ(gerar.status, 0);
    EXPECT_TRUE(gerar.out.startsWith(u"Uso: livrano-cli gerar [opções]\n"_s)) << gerar.out.toStdString();
    EXPECT_TRUE(gerar.out.contains(u"--periodo <MM/AAAA>"_s));
    EXPECT_TRUE(gerar.out.contains(u"--saldo-credor-anterior <valor>"_s));
    EXPECT_TRUE(gerar.out.contains(u"--saldo-credor-anterior-ipi <valor>"_s));
    EXPECT_TRUE(gerar.out.contains(u"Saída: 0 arquivo gerado sem pendências; 1 arquivo gerado com pendências"_s));

    const Saida verificar = executa({u"verificar"_s, u"--help"_s});
    EXPECT_EQ(verificar.status, 0);
    EXPECT_TRUE(verificar.out.startsWith(u"Uso: livrano-cli verificar ARQUIVO [opções]\n"_s)) << verificar.out.toStdString();
    // An unknown option is a bad argument: status 2, not Qt's own 1.
    for (const char *comando : {"gerar", "verificar", "demo", "demo-db"}) {
        const Saida r = executa({QString::fromLatin1(comando), u"--opcao-que-nao-existe"_s});
        EXPECT_EQ(r.status, 2) << comando;
    }
}

} // namespace
