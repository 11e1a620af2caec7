// The extraction groups of a run. A group gets the run context by reference, keeps its own per-document
// state, and opens its statements through the functions of consultas/. Groups that follow the invoice
// walk receive each row of the documents whose models they take and the end of each such document; the
// others run once, after the walk, in the order of the run's list.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ContextoGeracao;

class GrupoExtracao
{
public:
    explicit GrupoExtracao(ContextoGeracao &ctx) : m_ctx(ctx) {}
    virtual ~GrupoExtracao() = default;
    GrupoExtracao(const GrupoExtracao &) = delete;
    GrupoExtracao &operator=(const GrupoExtracao &) = delete;

protected:
    ContextoGeracao &m_ctx;
};

// A group that follows the invoice walk.
class GrupoDoPercurso : public GrupoExtracao
{
public:
    using GrupoExtracao::GrupoExtracao;

    // The document models (ABREVI of the invoice query) whose rows the group takes.
    virtual QStringList modelos() const = 0;
    // One row of a document of its models; the walk's query stands on it. An exception here is a
    // per-row error: the walk writes it to the error file and goes on.
    virtual void linha() = 0;
    // The document whose rows it took has ended (the walk stands on the next document's row, or at the
    // end); what the document's last row completes happens here.
    virtual void fimDocumento() {}
};

// A group that runs once after the walk (assessment, production, coupon printers, inventory, cards).
class GrupoAposPercurso : public GrupoExtracao
{
public:
    using GrupoExtracao::GrupoExtracao;

    virtual void executa() = 0;
};

// The groups of one run, in the order they run.
struct GruposExtracao
{
    std::vector<std::unique_ptr<GrupoDoPercurso>> percurso;
    std::vector<std::unique_ptr<GrupoAposPercurso>> aposPercurso;
};

// The groups the settings' check boxes ask for.
GruposExtracao gruposDasCaixas(ContextoGeracao &ctx);
