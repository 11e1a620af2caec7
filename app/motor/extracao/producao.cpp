// Production and stock extraction.
#include "producao.h"

#include "campos.h"
#include "app/motor/consultas/inventario.h"
#include "app/motor/consultas/producao.h"
#include "app/motor/contexto.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "data/untfuncao.h"
#include "efd/efderros.h"
#include "efd/efdtipos.h"

namespace {

using campos::texto;

// A null column reads as the default Quantidade(), the same value the code elsewhere compares
// against as zero.
Quantidade quantidade(const TTIQuery &q, const char *coluna)
{
    const TTIField f = q.fieldByName(QString::fromLatin1(coluna));
    return f.isNull() ? Quantidade() : Quantidade::fromAmount(f.asCurrency());
}

// A null column gives an invalid QDate, which the records then carry as it is.
QDate data(const TTIQuery &q, const char *coluna)
{
    const TTIField f = q.fieldByName(QString::fromLatin1(coluna));
    return f.isNull() ? QDate() : f.asDate();
}

// A unit's factor: none when the unit is not among the units or has no positive QTDE.
std::optional<Quantidade> fator(const TTIQuery &q, const char *coluna)
{
    // A null column reads as Quantidade(). That value, or any zero or negative QTDE, is not above
    // Quantidade(), so it yields nullopt.
    const Quantidade f = quantidade(q, coluna);
    return f > Quantidade() ? std::optional(f) : std::nullopt;
}

// The replaced input of a consumption: empty when none or when it is the consumed item itself.
QString substituido(const TTIQuery &q, const QString &consumido)
{
    // A blank or whitespace-only code counts as no replacement. The comparison with the consumed
    // item is exact and untrimmed.
    const QString s = texto(q, "COD_INS_SUBST");
    return s.trimmed().isEmpty() || s == consumido ? QString() : s;
}

// These are the first letters the switch in passesProducao accepts, listed for the error message.
const QString kModulos = QStringLiteral("C, L, M, Q, R, T");

} // namespace

QuantidadeDestinoK220 quantidadeDestinoK220(Quantidade qtd, const QString &unidOri, std::optional<Quantidade> fatorOri,
                                            const QString &unidDest, std::optional<Quantidade> fatorDest)
{
    // The checks run in a fixed order: a non-positive quantity first, then a shared unit, then
    // missing factors, then the two base units. So the same unit keeps the quantity even when
    // neither unit has a factor.
    if (qtd <= Quantidade())
        return {std::nullopt, QStringLiteral("a quantidade de origem não é maior que zero")};
    if (unidOri.trimmed().compare(unidDest.trimmed(), Qt::CaseInsensitive) == 0)
        return {qtd, {}};
    // The origin is checked before the destination, so when both lack a factor the origin's unit
    // is the one named.
    for (const auto &[unidade, fator] : {std::pair{unidOri, fatorOri}, std::pair{unidDest, fatorDest}})
        if (!fator)
            return {std::nullopt, QStringLiteral("a unidade %1 não tem fator de conversão (QTDE) no cadastro de unidades")
                                      .arg(unidade.trimmed().isEmpty() ? QStringLiteral("em branco") : unidade.trimmed())};
    // Both factors equal to 1 means two base units with nothing relating them, for instance KG
    // against UN.
    if (*fatorOri == Quantidade(1) && *fatorDest == Quantidade(1))
        return {std::nullopt, QStringLiteral("as unidades %1 e %2 não têm conversão entre si no cadastro de unidades")
                                  .arg(unidOri.trimmed(), unidDest.trimmed())};
    // The code multiplies before it divides. For example, 3 of a box with factor 12 into a pack
    // with factor 6 gives 3 * 12 / 6 = 6. Two units with factor 1 into a box of 12 gives 2 / 12.
    const Quantidade destino = qtd * *fatorOri / *fatorDest;
    // A small quantity against a large destination factor can round to zero at Quantidade's
    // precision.
    if (destino <= Quantidade())
        return {std::nullopt, QStringLiteral("a quantidade convertida para %1 arredonda a zero").arg(unidDest.trimmed())};
    return {destino, {}};
}

PassesProducao passesProducao(const QString &codigo)
{
    // Only the first character picks the base pass, so "C1" runs the C pass alone, with valida
    // set. A code starting with Q gets the Q pass only when it is exactly "Q": "Q2" runs the M
    // pass.
    const QString c = codigo.isEmpty() ? QStringLiteral("C") : codigo;
    PassesProducao p;
    switch (c.at(0).unicode()) {
    case u'C': p.k230 = {u'C'}; break;
    case u'L': p.k230 = {u'L'}; break;
    case u'M':
    case u'Q': p.k230 = {c == u"Q" ? u'Q' : u'M'}; break;
    case u'R': p.k230 = {u'R'}; break;
    case u'T': p.k230 = {u'T'}; break;
    // An unknown first letter returns with valida false, and GravaBloco_K then throws with the
    // module's name.
    default: return p;
    }
    p.valida = true;
    // Only the exact codes run the further passes.
    if (c == u"C") {
        p.k230 << u'E';
        p.k250 = {u'W', u'D'};
    } else if (c == u"R") {
        p.k230 << u'E';
        p.k250 = {u'W'};
    } else if (c == u"T") {
        p.k230 << u'K';
    }
    return p;
}

QString mensagemModuloDesconhecido(const QString &codigo)
{
    return QStringLiteral("Módulo de produção \"%1\" desconhecido (parâmetro 200 do grupo PRO da empresa); os módulos "
                          "conhecidos são %2. Corrija o parâmetro ou desmarque \"Produção - Completo\".")
        .arg(codigo, kModulos);
}

void ExtracaoProducao::GravaBloco_K()
{
    ContextoGeracao &ctx = m_ctx;
    ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco K e filhos"));
    // The module is known before anything is created: an unknown one stops the run with its name.
    PassesProducao passes;
    // Only the complete layout reads the module and the FAC parameter. Otherwise m_fac stays empty
    // and the passes stay empty.
    if (ctx.cfg.cbK100C) {
        QString modulo;
        BuscaEmpParam(ctx.db, ctx.GetEmpPat(), QStringLiteral("PRO"), 200, modulo);
        passes = passesProducao(modulo);
        if (!passes.valida)
            throw EEfdLivranoException(mensagemModuloDesconhecido(modulo));
        BuscaEmpParam(ctx.db, ctx.GetEmpPat(), QStringLiteral("FAC"), 80, m_fac);
    }

    TBloco_K &k = ctx.SPED.Bloco_K;
    k.RegistroK001().IND_MOV = imComDados;
    // Without the complete option the file uses the restricted stock-balance layout and carries
    // the K200s alone.
    k.RegistroK010New()->IND_TIPO_LEIAUTE = ctx.cfg.cbK100C ? itlSimplificado : itlRestritoSaldoEstoque;
    // From layout 017 on the simplified layout leaves the consumption (K235, K255) out of the file: an item
    // only consumed would be a 0200 that nothing uses, which the validator rejects.
    m_consumoNoArquivo = versaoLeiauteDoPeriodo(ctx.cfg.dtEntFim) < vlVersao116;
    TRegistroK100 *k100 = k.RegistroK100New();
    k100->DT_INI = ctx.cfg.dtEntIni;
    k100->DT_FIN = ctx.cfg.dtEntFim;

    // The K200s are written in both layouts. K220, K230 and K250 are written only under the
    // complete option.
    GravaK200();
    if (ctx.cfg.cbK100C) {
        GravaK220();
        for (QChar i : passes.k230)
            GravaK230(i);
        for (QChar i : passes.k250)
            GravaK250(i);
    }
    ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco K e filhos"));
}

void ExtracaoProducao::GravaK200()
{
    ContextoGeracao &ctx = m_ctx;
    TTIQuery q(&ctx.db);
    q.SQL = sqlEstoque(ctx.local);
    q.ParamByName(QStringLiteral("DT_INVENTARIO")) = ctx.cfg.DtInvK;
    q.Open();
    q.carregaRestante();
    for (; !q.eof(); q.next()) {
        ctx.verificaCancelamento();
        ctx.cadastros.Grava0200Estoque(q);
        const QString part = texto(q, "COD_PART");
        // Every stock row registers its item in 0200. A holder becomes a 0150 only when COD_PART
        // is not blank.
        if (!part.trimmed().isEmpty())
            ctx.cadastros.Grava0150(part, texto(q, "NOME"), texto(q, "COD_PAIS"), texto(q, "CNPJ"), texto(q, "INSCRICAO"),
                                    texto(q, "SUFRAMA"), texto(q, "ENDERECO"), texto(q, "NUM_END"), texto(q, "COMPLEMENTO"),
                                    texto(q, "BAIRRO"), texto(q, "TIPO_CLI"), texto(q, "CODMUN"));
        TRegistroK200 *r = ctx.SPED.Bloco_K.RegistroK200New();
        r->DT_EST = ctx.cfg.dtEntFim;
        const QString codSped = texto(q, "CODSPED");
        // For example, item "100" with CODSPED "A" becomes "100-A". A blank CODSPED keeps the item
        // code alone.
        r->COD_ITEM = codSped.trimmed().isEmpty() ? texto(q, "COD_ITEM") : texto(q, "COD_ITEM") + u'-' + codSped;
        r->QTD = quantidade(q, "QTD");
        const int ind = texto(q, "IND_EST").trimmed().toInt();
        // IND_EST 1 and 2 map to the two third-party cases. Any other value, including blank or
        // non-numeric text (toInt gives 0), means the informant's own stock in its possession.
        r->IND_EST = ind == 1 ? estPropInformanteTerceiros : ind == 2 ? estPropTerceirosInformante : estPropInformantePoder;
        r->COD_PART = part;
    }
}

void ExtracaoProducao::registraItem(const QString &codigo, const QString &tipo)
{
    // An item is registered only once: when a later row carries another type, the first
    // registration stays.
    if (!m_ctx.cadastros.Locate2(QStringLiteral("0200"), codigo))
        m_ctx.cadastros.Grava0200Producao(codigo, tipo);
}

void ExtracaoProducao::GravaK220()
{
    ContextoGeracao &ctx = m_ctx;
    TTIQuery q(&ctx.db);
    q.SQL = sqlMovimentosK220(ctx.local);
    q.ParamByName(QStringLiteral("DTINICIAL")) = ctx.cfg.dtEntIni;
    q.ParamByName(QStringLiteral("DTFINAL")) = ctx.cfg.dtEntFim;
    q.Open();
    q.carregaRestante();
    // The file carries the destination quantity from 2018 on; the validator wants it above zero.
    const bool comDestino = ctx.cfg.dtEntIni >= QDate(2018, 1, 1);
    int deixados = 0;
    for (; !q.eof(); q.next()) {
        ctx.verificaCancelamento();
        const QString origem = texto(q, "COD_ITEM_ORI"), destino = texto(q, "COD_ITEM_DEST");
        const QString unidOri = texto(q, "UNID_ORI").trimmed(), unidDest = texto(q, "UNID_DEST").trimmed();
        const Quantidade qtd = quantidade(q, "QTD");
        const QuantidadeDestinoK220 conv =
            quantidadeDestinoK220(qtd, unidOri, fator(q, "FATOR_ORI"), unidDest, fator(q, "FATOR_DEST"));
        // A skipped movement is counted, and the error names its date, its quantity to six
        // decimals and both units.
        if (comDestino && !conv.qtd) {
            ++deixados;
            const auto nome = [](const QString &u) { return u.isEmpty() ? QStringLiteral("(sem unidade)") : u; };
            ctx.registraErros({QStringLiteral("Movimento entre itens (K220) de %1 não gerado: %2 %3 do item %4 para o item %5 "
                                              "(%6): %7. Corrija o movimento ou o cadastro das unidades.")
                                   .arg(data(q, "DT_MOV").toString(QStringLiteral("dd/MM/yyyy")), qtd.toString(6), nome(unidOri),
                                        origem, destino, nome(unidDest), conv.motivo)});
            continue;
        }
        TRegistroK220 *r = ctx.SPED.Bloco_K.RegistroK220New();
        r->DT_MOV = data(q, "DT_MOV");
        r->COD_ITEM_ORI = origem;
        r->COD_ITEM_DEST = destino;
        r->QTD = qtd;
        r->QTD_DEST = conv.qtd.value_or(Quantidade());
        // Both sides of the movement are registered with the same TP_ITEN of the row.
        registraItem(r->COD_ITEM_ORI, texto(q, "TP_ITEN"));
        registraItem(r->COD_ITEM_DEST, texto(q, "TP_ITEN"));
    }
    if (deixados > 0)
        ctx.mensagens << QStringLiteral("%1 movimento(s) entre itens (K220) sem quantidade de destino não gerado(s); veja o "
                                        "arquivo de erros.")
                             .arg(deixados);
}

void ExtracaoProducao::abre(TTIQuery &q, QChar instrucao)
{
    q.ParamByName(QStringLiteral("DTINICIAL")) = m_ctx.cfg.dtEntIni;
    q.ParamByName(QStringLiteral("DTFINAL")) = m_ctx.cfg.dtEntFim;
    // FAC is bound only for instructions whose statement has that parameter.
    if (producaoUsaFac(instrucao))
        q.ParamByName(QStringLiteral("FAC")) = m_fac;
    q.Open();
    q.carregaRestante();
}

void ExtracaoProducao::GravaK230(QChar instrucao)
{
    ContextoGeracao &ctx = m_ctx;
    TTIQuery q(&ctx.db);
    q.SQL = sqlProducaoK230(ctx.local, instrucao);
    abre(q, instrucao);
    // The sentinels make the first row open a K230. After that, a K230 opens at each change of the
    // (item, order) pair, so the statement must keep each order's rows together, or a repeated
    // pair opens a second K230. Each K235 attaches to the K230 created last.
    QString itemAnterior = QStringLiteral("zzzzzzzzz"), ordemAnterior = QStringLiteral("zzzzzzzzz");
    for (; !q.eof(); q.next()) {
        ctx.verificaCancelamento();
        const QString item = texto(q, "COD_ITEM"), ordem = texto(q, "COD_DOC_OP");
        if (item != itemAnterior || ordem != ordemAnterior) {
            TRegistroK230 *r = ctx.SPED.Bloco_K.RegistroK230New();
            r->DT_INI_OP = data(q, "DT_INI_OP");
            r->DT_FIN_OP = data(q, "DT_FIN_OP");
            r->COD_DOC_OP = ordem;
            r->COD_ITEM = item;
            r->QTD_ENC = quantidade(q, "QTD_ENC");
            itemAnterior = item;
            ordemAnterior = ordem;
            registraItem(item, texto(q, "TIPO"));
        }
        // A null COD_ITEM_K235 means the row carries no consumption, only the order's header data.
        if (!q.fieldByName(QStringLiteral("COD_ITEM_K235")).isNull()) {
            const QString consumido = texto(q, "COD_ITEM_K235");
            TRegistroK235 *r = ctx.SPED.Bloco_K.RegistroK235New();
            r->DT_SAIDA = data(q, "DT_SAIDA");
            r->COD_ITEM = consumido;
            r->QTD = quantidade(q, "QTD");
            r->COD_INS_SUBST = substituido(q, consumido);
            // The K235 is created either way; its item becomes a 0200 only while consumption goes
            // into the file.
            if (m_consumoNoArquivo)
                registraItem(consumido, texto(q, "TP_INSUMO"));
        }
    }
}

void ExtracaoProducao::GravaK250(QChar instrucao)
{
    ContextoGeracao &ctx = m_ctx;
    TTIQuery q(&ctx.db);
    q.SQL = sqlProducaoK250(ctx.local, instrucao);
    abre(q, instrucao);
    QString itemAnterior = QStringLiteral("zzzzzzzzz");
    // With the item sentinel the first row always differs, so this date never decides the first
    // K250. Rows then group by (item, production date), like the K230 grouping.
    QDate dataAnterior(2000, 1, 1);
    for (; !q.eof(); q.next()) {
        ctx.verificaCancelamento();
        const QString item = texto(q, "COD_ITEM");
        const QDate dia = data(q, "DT_PROD");
        if (item != itemAnterior || dia != dataAnterior) {
            TRegistroK250 *r = ctx.SPED.Bloco_K.RegistroK250New();
            r->DT_PROD = dia;
            r->COD_ITEM = item;
            r->QTD = quantidade(q, "QTD");
            itemAnterior = item;
            dataAnterior = dia;
            registraItem(item, texto(q, "TIPO"));
        }
        if (!q.fieldByName(QStringLiteral("COD_ITEM_K255")).isNull()) {
            const QString consumido = texto(q, "COD_ITEM_K255");
            TRegistroK255 *r = ctx.SPED.Bloco_K.RegistroK255New();
            r->DT_CONS = data(q, "DT_CONS");
            r->COD_ITEM = consumido;
            // The consumption's quantity comes from its own column, QTD_K255, while the K250 takes
            // QTD.
            r->QTD = quantidade(q, "QTD_K255");
            r->COD_INS_SUBST = substituido(q, consumido);
            if (m_consumoNoArquivo)
                registraItem(consumido, texto(q, "TP_INSUMO"));
        }
    }
}
