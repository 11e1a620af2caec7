// The creation steps, the same on every server; what differs is behind ServidorDemo. DDL runs in one
// transaction per step, so Firebird commits (and writes its pages) once per step, not per table.
#include "criabanco.h"

#include <QSqlError>

#include <stdexcept>

namespace demo {

namespace {

// Commits a step's DDL. Firebird checks a new key against the loaded rows only at the commit: a failed
// commit (duplicated rows of a key) must stop the creation, not leave the tables without keys and indices.
void confirma(QSqlDatabase &db, const QString &etapa)
{
    if (!db.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(etapa, db.lastError().text()).toStdString());
}

} // namespace

ResultadoCriacao criaBancoDemo(ServidorDemo &servidor, const OpcoesGerador &opcoes, bool recria,
                               const Progresso &progresso)
{
    const auto avisa = [&progresso](const QString &texto) {
        if (progresso)
            progresso(texto);
    };
    ResultadoCriacao r;
    QElapsedTimer total;
    total.start();

    const ServidorDemo::Estado estado = servidor.estado();
    if (estado == ServidorDemo::Estado::Completo && !recria)
        return r;
    if (estado == ServidorDemo::Estado::Incompleto && !recria)
        throw std::runtime_error(QStringLiteral("%1 tem uma criação interrompida da base de demonstração; "
                                                "use --force para recriá-la.")
                                     .arg(servidor.descricao()).toStdString());
    if (estado != ServidorDemo::Estado::Ausente) {
        avisa(QStringLiteral("Removendo a base de demonstração anterior..."));
        servidor.remove();
    }

    QElapsedTimer etapa;
    etapa.start();
    avisa(QStringLiteral("Criando as tabelas em %1...").arg(servidor.descricao()));
    servidor.prepara();
    {
        QSqlDatabase db = servidor.conexao();
        db.transaction();
        for (const Tabela &t : esquema())
            executaSql(db, ddlCriaTabela(t, servidor.tipo()));
        confirma(db, QStringLiteral("Criando as tabelas"));
    }
    r.segundosTabelas = etapa.restart() / 1000.0;

    GeradorDemo gerador(opcoes);
    avisa(QStringLiteral("Gerando e carregando os dados (escala %1, semente %2)...").arg(opcoes.escala).arg(opcoes.semente));
    {
        std::unique_ptr<Carga> carga = servidor.novaCarga();
        gerador.geraDados(*carga);
        carga->conclui();
        r.linhas += carga->totalGravado();
        r.linhasItensSaida = carga->linhasGravadas(tab::NOTAITEN);
    }
    r.segundosCarga = etapa.restart() / 1000.0;

    avisa(QStringLiteral("Criando chaves e índices..."));
    {
        QSqlDatabase db = servidor.conexao();
        db.transaction();
        for (const Tabela &t : esquema()) {
            for (const QString &ddl : ddlIndices(t, servidor.tipo()))
                executaSql(db, ddl);
        }
        confirma(db, QStringLiteral("Criando chaves e índices"));
    }
    {
        std::unique_ptr<Carga> carga = servidor.novaCarga();
        gerador.geraEmpresa(*carga);
        carga->conclui();
        r.linhas += carga->totalGravado();
    }
    servidor.conclui();
    r.segundosIndices = etapa.restart() / 1000.0;
    r.segundosTotal = total.elapsed() / 1000.0;
    r.criado = true;
    return r;
}

} // namespace demo
