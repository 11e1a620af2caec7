// The ICMS assessment (E100, E110, E115, E116) and the IPI assessment (E500, E510, E520).
#include "apuracao.h"

#include "app/motor/consultas/apuracao.h"
#include "app/motor/contexto.h"

#include "data/untfuncao.h"

namespace {

// Who collects the ICMS of the own operations, and its revenue code.
constexpr auto kCodigoObrigacao = u"000";
constexpr auto kCodigoReceita = u"144910014";

// The balance carried into the period for `imposto`, said with the summary: the file it came from, or, when
// unknown, a warning that it was written as 0,00 (a typed one only in the progress log).
Amount saldoDoPeriodoAnterior(ContextoGeracao &ctx, Imposto imposto)
{
    const bool digitado = !(imposto == Imposto::ICMS ? ctx.cfg.EdtSaldoCredorAnt : ctx.cfg.EdtSaldoCredorAntIPI).trimmed().isEmpty();
    const SaldoAnterior s = saldoAnterior(imposto, ctx.cfg, digitado ? QList<ArquivoAnterior>() : ctx.arquivosAnteriores());
    if (!s.aviso.isEmpty()) {
        ctx.mensagens << s.aviso;
        ctx.LogSis(1, s.aviso);
    }
    if (s.digitado)
        ctx.LogSis(1, s.informacao);
    else if (!s.informacao.isEmpty())
        ctx.informaUmaVez(s.informacao);
    return s.valor;
}

} // namespace

void ExtracaoApuracaoICMS::preencheE110(TRegistroE110 &r, const TotaisApuracao &t, Amount saldoCredorAnterior)
{
    r.VL_TOT_DEBITOS = t.VL_TOT_DEBITOS;
    r.VL_AJ_DEBITOS = t.VL_AJ_DEBITOS;
    r.VL_TOT_CREDITOS = t.VL_TOT_CREDITOS;
    r.VL_AJ_CREDITOS = t.VL_AJ_CREDITOS;
    r.VL_TOT_AJ_DEBITOS = r.VL_ESTORNOS_CRED = r.VL_TOT_AJ_CREDITOS = r.VL_ESTORNOS_DEB = Amount();
    r.VL_TOT_DED = r.DEB_ESP = Amount();
    r.VL_SLD_CREDOR_ANT = saldoCredorAnterior;
    // No deductions: the debits less the credits and the balance carried in are to pay, or a credit
    // carried to the next period.
    const Amount saldo = (t.VL_TOT_DEBITOS + t.VL_AJ_DEBITOS) - (t.VL_TOT_CREDITOS + t.VL_AJ_CREDITOS + saldoCredorAnterior);
    const bool devedor = saldo > Amount();
    r.VL_SLD_APURADO = r.VL_ICMS_RECOLHER = devedor ? saldo : Amount();
    r.VL_SLD_CREDOR_TRANSPORTAR = devedor ? Amount() : -saldo;
}

void ExtracaoApuracaoIPI::preencheE520(TRegistroE520 &r, const TotaisApuracao &t, Amount saldoCredorAnterior)
{
    r.VL_SD_ANT_IPI = saldoCredorAnterior;
    r.VL_OD_IPI = r.VL_OC_IPI = Amount();
    r.VL_DEB_IPI = t.VL_DEB_IPI;
    r.VL_CRED_IPI = t.VL_CRED_IPI;
    // The debits less the credits and the balance carried in: to pay, or a credit carried on.
    const Amount saldo = t.VL_DEB_IPI - (t.VL_CRED_IPI + saldoCredorAnterior);
    const bool devedor = saldo > Amount();
    r.VL_SC_IPI = devedor ? Amount() : -saldo;
    r.VL_SD_IPI = devedor ? saldo : Amount();
}

QDate ExtracaoApuracaoICMS::vencimento(const QDate &dtFin)
{
    return DiaUtil(10, true, true, dtFin);
}

void ExtracaoApuracaoICMS::executa()
{
    ContextoGeracao &ctx = m_ctx;
    TBloco_E &e = ctx.SPED.Bloco_E;
    ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco E100 e filhos"));
    e.RegistroE001New()->IND_MOV = imComDados;

    TRegistroE100 *e100 = e.RegistroE100New();
    e100->DT_INI = ctx.cfg.dtEntIni;
    e100->DT_FIN = ctx.cfg.dtEntFim;
    TRegistroE110 &e110 = *e.RegistroE110New();
    preencheE110(e110, ctx.totais, saldoDoPeriodoAnterior(ctx, Imposto::ICMS));

    TTIQuery q(&ctx.db);
    abreE115(q, ctx.local, ctx.QryEmpresa.fieldByName(QStringLiteral("ESTADO")).asString(), ctx.cfg.dtEntIni,
             ctx.cfg.dtEntFim);
    for (; !q.eof(); q.next()) {
        TRegistroE115 *r = e.RegistroE115New();
        r->COD_INF_ADIC = q.fieldByName(QStringLiteral("COD_INF_ADIC")).asString();
        r->VL_INF_ADIC = q.fieldByName(QStringLiteral("VL_INF_ADIC")).asCurrency();
    }
    q.Close();

    if (e110.VL_ICMS_RECOLHER > Amount()) {
        TRegistroE116 *r = e.RegistroE116New();
        r->COD_OR = QString::fromUtf16(kCodigoObrigacao);
        r->VL_OR = e110.VL_ICMS_RECOLHER;
        r->DT_VCTO = vencimento(ctx.cfg.dtEntFim);
        r->COD_REC = QString::fromUtf16(kCodigoReceita);
        r->IND_PROC = opNenhum;
        r->MES_REF = ctx.cfg.dtEntFim.toString(QStringLiteral("MMyyyy"));
    }
    ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco E100 e filhos"));
}

void ExtracaoApuracaoIPI::executa()
{
    ContextoGeracao &ctx = m_ctx;
    TBloco_E &e = ctx.SPED.Bloco_E;
    ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco E500"));
    e.RegistroE001New()->IND_MOV = imComDados;

    TRegistroE500 *e500 = e.RegistroE500New();
    e500->DT_INI = ctx.cfg.dtEntIni;
    e500->DT_FIN = ctx.cfg.dtEntFim;
    e500->IND_APUR = iaMensal;

    for (const LinhaE510 &l : ctx.TbE510()) {
        TRegistroE510 *r = e.RegistroE510New();
        r->CFOP = l.CFOP;
        r->CST_IPI = l.CST_IPI;
        r->VL_CONT_IPI = l.VL_CONT_IPI;
        r->VL_BC_IPI = l.VL_BC_IPI;
        r->VL_IPI = l.VL_IPI;
    }

    preencheE520(*e.RegistroE520New(), ctx.totais, saldoDoPeriodoAnterior(ctx, Imposto::IPI));
    ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco E500"));
}
