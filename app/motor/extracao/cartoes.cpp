// Card and electronic payment operations.
#include "cartoes.h"

#include "campos.h"
#include "app/motor/consultas/cartoes.h"
#include "app/motor/contexto.h"
#include "data/tifield.h"
#include "data/tiquery.h"

using campos::texto;
using campos::valor;

// The layout version comes from the end date of the entry range, so a range that crosses versions
// follows its last day.
bool periodoTem1600(const ContextoGeracao &ctx)
{
    return versaoLeiauteDoPeriodo(ctx.cfg.dtEntFim) <= vlVersao114;
}

// Reads the version from dtEntFim, as periodoTem1600 does, but tests it against vlVersao115 from
// below.
bool periodoTem1601(const ContextoGeracao &ctx)
{
    return versaoLeiauteDoPeriodo(ctx.cfg.dtEntFim) >= vlVersao115;
}

// Text handed to informaUmaVez by gravaTotaisCartao when the period's layout has no 1600.
QString mensagemSem1600()
{
    return QStringLiteral("O registro 1600 não existe no leiaute do período: os totais de operações com cartão não foram gerados.");
}

// Text handed to informaUmaVez by Grava1601 when the period's layout has no 1601.
QString mensagemSem1601()
{
    return QStringLiteral("O registro 1601 não existe no leiaute do período: os totais de pagamentos eletrônicos não foram "
                          "gerados.");
}

// Only the ends are trimmed: " 007 " gives "REP-007".
QString codigoParticipanteRepresentante(const QString &codrep)
{
    return QStringLiteral("REP-") + codrep.trimmed();
}

void gravaTotaisCartao(ContextoGeracao &ctx, TTIQuery &q)
{
    // Decided once before the loop, since the version depends on the run's period and not on the
    // row.
    const bool noLeiaute = periodoTem1600(ctx);
    // The walk starts wherever `q` stands, so the caller must have opened it and loaded its rows
    // (abre, or ExtracaoCupomFiscal::cartoes).
    for (; !q.eof(); q.next()) {
        const Amount credito = valor(q, "VALOR_CREDITO"), debito = valor(q, "VALOR_DEBITO");
        // Rows with neither total above zero are skipped before the layout test, so a period
        // without 1600 whose rows are all zero says nothing.
        if (credito <= Amount() && debito <= Amount())
            continue;
        // The first row with a positive total in a period without 1600 ends the whole walk: no
        // 0150 and no 1600 for any operator, and the message once.
        if (!noLeiaute) {
            ctx.informaUmaVez(mensagemSem1600());
            return;
        }
        const QString operadora = texto(q, "OPERADORA").trimmed();
        // An operator blank after trimming is reported with its amounts and only that row is
        // dropped; the rows after it go on.
        if (operadora.isEmpty()) {
            ctx.registraErros({QStringLiteral("Operações com cartão de meios de pagamento sem operadora (crédito %1, débito %2): "
                                              "registro 1600 não gerado.")
                                   .arg(credito.toString(), debito.toString())});
            continue;
        }
        // The participant is registered only for a row that does produce a 1600, so no 0150 is
        // left unreferenced.
        ctx.cadastros.Grava0150(operadora, texto(q, "NOME"), texto(q, "COD_PAIS"), texto(q, "CNPJ"), texto(q, "INSCRICAO"),
                                texto(q, "SUFRAMA"), texto(q, "ENDERECO"), texto(q, "NUM_END"), texto(q, "COMPLEMENTO"),
                                texto(q, "BAIRRO"), texto(q, "TIPO_CLI"), texto(q, "CODMUN"));
        ctx.operacoesCartao = true;
        // One 1600 per row that passes the tests above, with the operator code as its participant.
        TRegistro1600 *r = ctx.SPED.Bloco_1.Registro1600New();
        r->COD_PART = operadora;
        r->TOT_CREDITO = credito;
        r->TOT_DEBITO = debito;
    }
}

void ExtracaoOperacoesCartao::executa()
{
    // The two check boxes are independent; each runs its own query.
    if (m_ctx.cfg.Cb1600)
        Grava1600();
    if (m_ctx.cfg.Cb1601)
        Grava1601();
}

void ExtracaoOperacoesCartao::abre(TTIQuery &q)
{
    // Both parameters must be bound before Open; Grava1601 binds its CNPJ_EMP before calling here
    // for the same reason.
    q.ParamByName(QStringLiteral("DT_INI")) = m_ctx.cfg.dtEntIni;
    q.ParamByName(QStringLiteral("DT_FIM")) = m_ctx.cfg.dtEntFim;
    q.Open();
    // All rows are loaded before the walk.
    q.carregaRestante();
}

void ExtracaoOperacoesCartao::Grava1600()
{
    m_ctx.LogSis(1, QStringLiteral("Carregando as operações com cartão (1600)"));
    TTIQuery q(&m_ctx.db);
    q.SQL = sqlCartoesReceber(m_ctx.local);
    abre(q);
    gravaTotaisCartao(m_ctx, q);
    m_ctx.LogSis(2, QStringLiteral("Carregou as operações com cartão (1600)"));
}

void ExtracaoOperacoesCartao::Grava1601()
{
    m_ctx.LogSis(1, QStringLiteral("Carregando as operações de pagamentos eletrônicos (1601)"));
    TTIQuery q(&m_ctx.db);
    // The flag changes the SQL text and also requires the CNPJ_EMP parameter, so the two steps
    // must stay in agreement.
    q.SQL = sqlPagamentosEletronicos(m_ctx.local, m_ctx.cfg.cbValidaCNPJ1601);
    if (m_ctx.cfg.cbValidaCNPJ1601)
        q.ParamByName(QStringLiteral("CNPJ_EMP")) = m_ctx.QryEmpresa.fieldByName(QStringLiteral("CNPJ_EMP")).asString();
    abre(q);
    // Decided once before the loop, like gravaTotaisCartao.
    const bool noLeiaute = periodoTem1601(m_ctx);
    for (; !q.eof(); q.next()) {
        const Amount pago = valor(q, "VALOR_PAGO");
        if (pago <= Amount())
            continue;
        if (!noLeiaute) {
            m_ctx.informaUmaVez(mensagemSem1601());
            // A break rather than a return, so the closing log line is still written.
            break;
        }
        const QString instituicao = texto(q, "CODCLI").trimmed();
        // An institution blank after trimming is reported with the paid amount and only that row
        // is dropped.
        if (instituicao.isEmpty()) {
            m_ctx.registraErros({QStringLiteral("Pagamentos eletrônicos de %1 cuja instituição de pagamento não está entre os "
                                                "participantes: registro 1601 não gerado.")
                                     .arg(pago.toString())});
            continue;
        }
        m_ctx.cadastros.Grava0150(instituicao, texto(q, "NOME"), texto(q, "COD_PAIS"), texto(q, "CNPJ"), texto(q, "INSCRICAO"),
                                  texto(q, "SUFRAMA"), texto(q, "ENDERECO"), texto(q, "NUM_END"), texto(q, "COMPLEMENTO"),
                                  texto(q, "BAIRRO"), texto(q, "TIPO_CLI"), texto(q, "CODMUN"));
        m_ctx.operacoesCartao = true;
        // The intermediary is optional: a blank CODREP leaves COD_PART_IT empty and writes no
        // representative's 0150.
        const QString codrep = texto(q, "CODREP").trimmed();
        QString intermediador;
        if (!codrep.isEmpty()) {
            intermediador = codigoParticipanteRepresentante(codrep);
            // The representative's 0150 goes under its "REP-" code with a fixed country and no
            // SUFRAMA, number or complement.
            m_ctx.cadastros.Grava0150(intermediador, texto(q, "REP_NOME"), QStringLiteral("1058"), texto(q, "REP_CNPJ"),
                                      texto(q, "REP_INSCRICAO"), QString(), texto(q, "REP_ENDERECO"), QString(), QString(),
                                      texto(q, "REP_BAIRRO"), texto(q, "REP_TIPO_CLI"), texto(q, "REP_CODMUN"));
        }
        TRegistro1601 *r = m_ctx.SPED.Bloco_1.Registro1601New();
        r->COD_PART_IP = instituicao;
        r->COD_PART_IT = intermediador;
        r->TOT_VS = pago;
        // ISS and other totals are always zero; only TOT_VS carries the row's paid value.
        r->TOT_ISS = Amount();
        r->TOT_OUTROS = Amount();
    }
    m_ctx.LogSis(2, QStringLiteral("Carregou as operações de pagamentos eletrônicos (1601)"));
}
