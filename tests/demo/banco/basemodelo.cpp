// The demo databases the tests copy.
#include "basemodelo.h"

#include "demotestutil.h"

#include "demo/banco/criabanco.h"
#include "demo/banco/inidemo.h"
#include "demo/banco/servidordemo.h"
#include "tests/aplicacaonucleo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <atomic>
#include <stdexcept>

namespace demoteste {

namespace {

// Builds each demo model once per server and gives every test its own copy of it. garanteModelo
// holds a lock file beside the model's path while criaBancoDemo builds the model, so a second
// process waits and then finds it ready. copiaModelo calls garanteModelo first, then clones the
// model: on Firebird it copies the file into the test's folder, on PostgreSQL it runs CREATE
// DATABASE ... TEMPLATE. It then writes an INI file that points at the clone, and apagaCopia drops
// PostgreSQL clones.
QString arquivoModelo(const ModeloDemo &m)
{
    // For a model named "motor" this gives demo_motor.fdb inside LIVRANO_PASTA_MODELOS; the
    // PostgreSQL lock file is named after this path too.
    return QDir(QStringLiteral(LIVRANO_PASTA_MODELOS)).filePath(QStringLiteral("demo_%1.fdb").arg(QLatin1StringView(m.nome)));
}

QString baseModeloPostgres(const ModeloDemo &m)
{
    return QStringLiteral("livrano_modelo_%1").arg(QLatin1StringView(m.nome));
}

demo::OpcoesGerador opcoes(const ModeloDemo &m)
{
    demo::OpcoesGerador o;
    o.semente = m.semente;
    // Every model uses the small scale; only the seed and the reference day differ between models.
    o.escala = demo::kEscalaPequena;
    o.referencia = m.referencia;
    return o;
}

} // namespace

void garanteModelo(const ModeloDemo &m, const QString &servidor, bool recria)
{
    garanteAplicacaoNucleo();
    QDir().mkpath(QStringLiteral(LIVRANO_PASTA_MODELOS));
    // One process at a time creates a model; the others wait and find it done.
    QLockFile trava(arquivoModelo(m) + (servidor == u"PG" ? QStringLiteral(".pg.lock") : QStringLiteral(".lock")));
    // lock() waits until the lock is free, and the QLockFile releases it when it leaves scope at
    // the function's end, so the lock covers the whole creation.
    if (!trava.lock())
        throw std::runtime_error("the demo model's lock cannot be taken");
    std::unique_ptr<demo::ServidorDemo> s = servidor == u"PG" ? demo::servidorPostgres(configPostgres(baseModeloPostgres(m)))
                                                              : demo::servidorFirebird(arquivoModelo(m));
    demo::criaBancoDemo(*s, opcoes(m), recria);
}

QString copiaModelo(const ModeloDemo &m, const QString &servidor, const QString &pasta, QString *base)
{
    // Never forces recreation, so an existing model is reused as it is.
    garanteModelo(m, servidor, false);
    // Shared by all calls in the process and atomic; together with the process id it keeps clone
    // names distinct across calls and processes, e.g. livrano_motor_4242_3.
    static std::atomic<int> contador = 0;
    demo::IniBanco ini;
    if (servidor == u"PG") {
        const QString copia = QStringLiteral("livrano_%1_%2_%3")
                                  .arg(QLatin1StringView(m.nome))
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++contador);
        comandoPostgres(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, baseModeloPostgres(m)));
        const demo::ConexaoPostgres c = configPostgres(copia);
        ini.banco = QStringLiteral("POSTGRES");
        ini.versao = QStringLiteral("15");
        ini.servidor = c.host + u':' + QString::number(c.porta);
        ini.base = copia;
        ini.usuario = c.usuario;
        ini.senha = c.senha;
    } else {
        const QString copia = QDir(pasta).filePath(QStringLiteral("demo.fdb"));
        // QFile::copy refuses to overwrite, so a copy left in this folder by an earlier call is
        // removed first.
        QFile::remove(copia);
        if (!QFile::copy(arquivoModelo(m), copia))
            throw std::runtime_error(("cannot copy the demo model to " + copia).toStdString());
        QFile(copia).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ini.banco = QStringLiteral("FIREBIRD");
        ini.versao = QStringLiteral("3.0");
        ini.base = copia;
        ini.usuario = QStringLiteral("SYSDBA");
    }
    if (base)
        *base = ini.base;
    const QString arquivoIni = QDir(pasta).filePath(QStringLiteral("TI.ini"));
    demo::gravaIniBanco(arquivoIni, ini);
    // The stations' printer files beside it, as demo-db writes them.
    demo::gravaIniEstacoes(pasta);
    return arquivoIni;
}

void apagaCopia(const QString &servidor, const QString &base)
{
    // Only PostgreSQL copies with a name are dropped; FORCE ends any sessions still connected to
    // the copy.
    if (servidor == u"PG" && !base.isEmpty())
        comandoPostgres(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base));
}

} // namespace demoteste
