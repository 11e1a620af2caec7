// Coupon printers.
#include "cupomfiscal.h"

#include "campos.h"
#include "cartoes.h"

#include "app/motor/consultas/cupomfiscal.h"
#include "app/motor/contexto.h"
#include "data/inifile.h"
#include "data/tifield.h"
#include "data/tiquery.h"
#include "data/untfuncao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <tuple>

using campos::texto;
using campos::valor;

// An empty code is rejected; only ASCII letters and digits, '-' and '_' pass: "CX-01" is accepted
// and "CX 01" or "CAIXA/1" are not.
bool codigoEstacaoSimples(const QString &codigo)
{
    if (codigo.isEmpty())
        return false;
    for (QChar c : codigo)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'_')
            return false;
    return true;
}

void ExtracaoCupomFiscal::GeraCupomFiscal()
{
    const ConfiguracaoGeracao &cfg = m_ctx.cfg;
    // The profile chooses the path. Profile 0 writes C460/C470, profile 1 aggregates C425, and
    // profile 2 takes the day's summary from its own query.
    m_perfil = cfg.rgPerfil;
    m_ctx.LogSis(1, QStringLiteral("Carregando os registros Bloco do C400 e filhos"));
    // With Cb1600 set, ExtracaoOperacoesCartao writes the 1600 from the receivables, so the coupon
    // printers' card totals are read only without it.
    if (!cfg.Cb1600)
        cartoes();
    m_ctx.SPED.Bloco_C.RegistroC001().IND_MOV = imComDados;
    // m_lojaPropria is compared with each coupon's PESCODIGO to leave the buyer out of the store's
    // own coupons.
    BuscaEmpParam(m_ctx.db, m_ctx.GetEmpPat(), QStringLiteral("LOJ"), 100, m_lojaPropria);

    TTIQuery est(&m_ctx.db);
    const bool uma = !cfg.CbCaixa.isEmpty() && cfg.CbCaixa != u"Todos";
    est.SQL = sqlEstacoes(m_ctx.local, uma);
    if (uma)
        est.ParamByName(QStringLiteral("ESTCODIGO")) = cfg.CbCaixa;
    est.Open();
    est.carregaRestante();
    // The codes are collected and the query closed before any station is processed, since each
    // station opens its own queries.
    QStringList estacoes;
    for (; !est.eof(); est.next())
        estacoes << texto(est, "ESTCODIGO");
    est.Close();
    for (const QString &s : estacoes) {
        // Cancellation is checked before each station.
        m_ctx.verificaCancelamento();
        // The code names a file: a code that is not plain is reported and its station left out.
        if (!codigoEstacaoSimples(s)) {
            m_ctx.registraErros({QStringLiteral("Estação de ECF \"%1\" ignorada: o código tem caracteres que não podem formar o "
                                                "nome do arquivo ECF_<estação>.ini.")
                                     .arg(s)});
            continue;
        }
        estacao(s);
    }
    m_ctx.LogSis(2, QStringLiteral("Carregou os registros Bloco do C400 e filhos"));
}

void ExtracaoCupomFiscal::cartoes()
{
    m_ctx.LogSis(1, QStringLiteral("Carregando os dados do Cartão (ECF)"));
    // Any std::exception while reading or writing the card totals is caught here; the 1600 already
    // written stay in place.
    try {
        TTIQuery q(&m_ctx.db);
        q.SQL = sqlCartoesEcf(m_ctx.local);
        q.ParamByName(QStringLiteral("DT_INI")) = m_ctx.cfg.dtEntIni;
        q.ParamByName(QStringLiteral("DT_FIM")) = m_ctx.cfg.dtEntFim;
        q.Open();
        q.carregaRestante();
        m_ctx.LogSis(1, QStringLiteral("Carregou os dados do Cartão (ECF)"));
        gravaTotaisCartao(m_ctx, q);
    } catch (const std::exception &e) {
        // The card totals that could not be read are said, not swallowed; the coupons go on.
        m_ctx.registraErros({QStringLiteral("Totais de cartão das reduções Z (ECF) não gerados:"), QString::fromUtf8(e.what())});
    }
}

void ExtracaoCupomFiscal::estacao(const QString &codigo)
{
    const QDate ini = m_ctx.cfg.dtEntIni, fim = m_ctx.cfg.dtEntFim;
    TTIQuery imp(&m_ctx.db);
    imp.SQL = sqlImpressoras(m_ctx.local);
    imp.ParamByName(QStringLiteral("ECFCODIGO")) = codigo;
    imp.ParamByName(QStringLiteral("DATAI")) = ini;
    imp.ParamByName(QStringLiteral("DATAF")) = fim;
    imp.Open();
    imp.carregaRestante();
    QStringList series;
    for (; !imp.eof(); imp.next())
        series << texto(imp, "REDNUMSERIE");
    imp.Close();
    // The printers' model and user number, from the station's file; a station without printers in the
    // period needs none.
    const SecaoIni ini_ = series.isEmpty() ? SecaoIni() : arquivoEstacao(codigo);
    // Progress advances once per printer series of the station.
    int feitas = 0;
    for (const QString &serie : series) {
        // One C400 per printer series; all the station's printers share the model and user number
        // of its one file.
        TRegistroC400 *c400 = m_ctx.SPED.Bloco_C.RegistroC400New();
        c400->COD_MOD = QStringLiteral("2D");
        c400->ECF_MOD = ini_.valor(QStringLiteral("ECFMODELO"));
        c400->ECF_CX = ini_.valor(QStringLiteral("ECFNUMEROUSUARIO"));
        c400->ECF_FAB = serie;
        TTIQuery red(&m_ctx.db);
        red.SQL = sqlReducoes(m_ctx.local);
        red.ParamByName(QStringLiteral("ECFCODIGO")) = codigo;
        red.ParamByName(QStringLiteral("DATAI")) = ini;
        red.ParamByName(QStringLiteral("DATAF")) = fim;
        red.ParamByName(QStringLiteral("REDNUMSERIE")) = serie;
        red.Open();
        red.carregaRestante();
        for (; !red.eof(); red.next()) {
            m_ctx.verificaCancelamento();
            // Cancellation is checked before each reduction Z.
            reducao(red, codigo);
        }
        m_ctx.progresso(++feitas, int(series.size()));
    }
}

SecaoIni ExtracaoCupomFiscal::arquivoEstacao(const QString &codigo)
{
    // The station's file beside the INI file in use, else beside the program. Whatever stands under the
    // name in the first folder is the station's file, even a broken link: it is reported, not passed over.
    const QString nome = QStringLiteral("ECF_") + codigo + QStringLiteral(".ini");
    // Both folders are made absolute so that the same folder, named two ways, is not searched
    // twice.
    const QString pasta = QDir(m_ctx.pastaEstacoes).absolutePath();
    const QString programa = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    QString arquivo = QDir(pasta).filePath(nome);
    const QFileInfo naPasta(arquivo);
    // A name counts as absent only when nothing exists there and it is not a link, so a broken
    // link stops the fallback.
    const bool ausente = !naPasta.exists() && !naPasta.isSymLink();
    // The program's folder is tried only when it differs from the first folder.
    if (ausente && programa != pasta)
        arquivo = QDir(programa).filePath(nome);
    const TextoIni lido = leArquivoIni(arquivo);
    // A file read without error is parsed with the station code.
    if (lido.erro.isEmpty())
        return SecaoIni::lerTexto(lido.texto, codigo);
    // Never read as empty without a word: the C400 of the station go out without model and user number.
    const QString onde = ausente && programa != pasta
        ? QStringLiteral("%1 não existe em %2 nem em %3")
              .arg(nome, QDir::toNativeSeparators(pasta), QDir::toNativeSeparators(programa))
        : QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(arquivo), lido.erro);
    const QString mensagem = QStringLiteral("Arquivo da estação de ECF \"%1\" não lido: %2; o modelo e o número de usuário "
                                            "do ECF (C400 ECF_MOD e ECF_CX) ficaram em branco.")
                                 .arg(codigo, onde);
    // The same text goes to the error file and to the run's messages.
    m_ctx.registraErros({mensagem});
    m_ctx.mensagens << mensagem;
    return SecaoIni();
}

void ExtracaoCupomFiscal::reducao(TTIQuery &red, const QString &estacao)
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    const QDate dia = red.fieldByName(QStringLiteral("REDDATAMOVIMENTO")).asDate();
    TRegistroC405 *z = C.RegistroC405New();
    z->DT_DOC = dia;
    z->CRO = red.fieldByName(QStringLiteral("REDCRO")).asInteger();
    z->CRZ = red.fieldByName(QStringLiteral("REDCRZ")).asInteger();
    z->NUM_COO_FIN = red.fieldByName(QStringLiteral("REDCOO")).asInteger();
    z->GT_FIN = valor(red, "REDVLRGRANDETOTAL");
    z->VL_BRT = valor(red, "REDVLRVENDABRUTA");
    // A day without gross sales gets its C405 alone: no totals, coupons or C410.
    const bool comVenda = z->VL_BRT > Amount();
    // The day's PIS, COFINS and C410 flag restart here, before cupons accumulates them through
    // itens.
    m_temC410 = false;
    m_pisDia = m_cofinsDia = Amount();
    // Profile 1 writes its totals after the coupons, below, because its C425 come from the TbC425
    // that itens fills; the other profiles write them first.
    if (comVenda && m_perfil != 1)
        totaisParciais(red, estacao, dia, false);
    if (comVenda) {
        cupons(estacao, dia);
        resumoDia(estacao, dia);
    }
    // The day's PIS and COFINS when an item had a rate (the writer puts the C410 first under its C405).
    if (m_temC410) {
        TRegistroC410 *c410 = C.RegistroC410New();
        c410->VL_PIS = m_pisDia.rounded(2);
        c410->VL_COFINS = m_cofinsDia.rounded(2);
    }
    if (comVenda && m_perfil == 1)
        totaisParciais(red, estacao, dia, true);
    // TbC425 holds one reduction's day and is emptied after it.
    TbC425.clear();
}

void ExtracaoCupomFiscal::cupons(const QString &estacao, QDate dia)
{
    m_ctx.LogSis(1, QStringLiteral("Carregando os Cupons fiscais (ECF) 1"));
    TTIQuery cf(&m_ctx.db);
    cf.SQL = sqlCupons(m_ctx.local);
    cf.ParamByName(QStringLiteral("ECFCODIGO")) = estacao;
    cf.ParamByName(QStringLiteral("DATA")) = dia;
    cf.Open();
    cf.carregaRestante();
    m_ctx.LogSis(1, QStringLiteral("Carregou os Cupons fiscais (ECF) 1"));
    // The day's items in one statement, in the coupons' order.
    m_ctx.LogSis(1, QStringLiteral("Carregando os Cupons fiscais (ECF) 2"));
    TTIQuery it(&m_ctx.db);
    // The profile 1 statement carries the extra columns itens reads for C425.
    it.SQL = sqlItensDia(m_ctx.local, m_perfil == 1);
    it.ParamByName(QStringLiteral("ECFCODIGO")) = estacao;
    it.ParamByName(QStringLiteral("DATA")) = dia;
    it.Open();
    it.carregaRestante();
    m_ctx.LogSis(1, QStringLiteral("Carregou os Cupons fiscais (ECF) 2"));
    for (; !cf.eof(); cf.next()) {
        // Only CUPSITUACAO 1 counts as a valid coupon.
        const bool valido = cf.fieldByName(QStringLiteral("CUPSITUACAO")).asInteger() == 1;
        // C460 is written only in profile 0, valid or cancelled.
        if (m_perfil == 0) {
            TRegistroC460 *c = m_ctx.SPED.Bloco_C.RegistroC460New();
            c->COD_MOD = QStringLiteral("2D");
            c->NUM_DOC = texto(cf, "CUPCODIGO");
            if (valido) {
                c->COD_SIT = sdRegular;
                c->DT_DOC = cf.fieldByName(QStringLiteral("CUPDTEMIS")).asDate();
                c->VL_DOC = valor(cf, "CUPVLRTOTAL");
                // The buyer's document and name are left out of the store's own coupons.
                if (texto(cf, "PESCODIGO") != m_lojaPropria) {
                    c->CPF_CNPJ = RemovePontuacao(texto(cf, "CNPJ"));
                    c->NOM_ADQ = texto(cf, "NOME");
                }
            } else {
                c->COD_SIT = sdCancelado;
            }
        }
        // The coupon's rows of the day's items; those of a cancelled coupon are passed over.
        const auto chave = [](const TTIQuery &q) {
            // The pair is compared lexicographically, coupon code first and company second.
            return std::pair{q.fieldByName(QStringLiteral("CUPCODIGO")).asLargeInt(), q.fieldByName(QStringLiteral("EMPCODIGO")).asLargeInt()};
        };
        const auto cupom = chave(cf);
        // A merge of two ordered lists: item rows with a smaller key than the coupon, those of
        // cancelled coupons included, are skipped. It needs both statements in the same ascending
        // order.
        while (!it.eof() && chave(it) < cupom)
            it.next();
        if (valido)
            itens(it, [&] { return !it.eof() && chave(it) == cupom; });
    }
}

void ExtracaoCupomFiscal::itens(TTIQuery &it, const std::function<bool()> &doCupom)
{
    // The columns' positions, looked up once per statement.
    if (m_colunas.statement != &it) {
        const auto c = [&it](const char *nome) { return it.fieldIndex(QString::fromLatin1(nome)); };
        m_colunas = {&it,          c("PROCODIGO"),  c("UNIDADE"),     c("DESC_UNIDADE"), c("CFOCODIGO"),
                     c("CODTRIB"), c("CPRTXICMS"),  c("CPRVLRVENDA"), c("CPVLRACRESDESC"), c("CPRQTDE"),
                     c("CUPVLRACRES"), c("CUPVLRDESC"), c("DESCRICAO"), c("CODSPED"),    c("ICMS"),
                     c("NCM"),     m_perfil == 1 ? c("CPRINDTOTAL") : -1, m_perfil == 1 ? c("OPERACAO") : -1};
    }
    const Colunas &k = m_colunas;
    const auto txt = [&it](int i) { return it.field(i).asString(); };
    struct Item
    {
        QString produto, unidade, cfop, codTrib, indTotal, operacao;
        Amount taxa, venda, acresDesc;
        Quantidade qtd;
    };
    std::vector<Item> linhas;
    Amount acres, desc, somaAcresDesc;
    for (; doCupom(); it.next()) {
        Item i;
        i.produto = txt(k.produto);
        i.unidade = txt(k.unidade);
        i.cfop = txt(k.cfop);
        i.codTrib = txt(k.codTrib);
        i.taxa = it.field(k.taxa).asCurrency();
        i.venda = it.field(k.venda).asCurrency();
        i.acresDesc = it.field(k.acresDesc).asCurrency();
        i.qtd = Quantidade::parse(txt(k.qtd)).value_or(Quantidade());
        if (m_perfil == 1) {
            i.indTotal = txt(k.indTotal);
            i.operacao = txt(k.operacao);
        }
        // The coupon's surcharge and discount are kept from its last row read.
        acres = it.field(k.acres).asCurrency();
        desc = it.field(k.desc).asCurrency();
        somaAcresDesc += i.acresDesc;
        // The product's first item registers it, with its unit.
        if (TRegistro0200 *p = m_ctx.cadastros.Registra0200(i.produto)) {
            const QString ncm = txt(k.ncm);
            p->DESCR_ITEM = txt(k.descricao).trimmed();
            p->UNID_INV = i.unidade;
            p->TIPO_ITEM = TipoItem(txt(k.codSped), QString());
            p->COD_NCM = RemovePontuacao(ncm);
            // The genus is the first two characters of the NCM before punctuation is removed:
            // "8471.30.12" gives "84".
            p->COD_GEN = ncm.left(2);
            p->ALIQ_ICMS = QVariant::fromValue(Amount::parse(txt(k.icms)).value_or(Amount()));
            m_ctx.cadastros.Grava0190(i.unidade, txt(k.descUnidade));
        }
        linhas.push_back(std::move(i));
    }
    // What the truncated shares leave of the coupon's surcharge less discount goes to its last item.
    const Amount resto = (acres + desc).isZero() ? Amount() : acres - desc - somaAcresDesc;

    for (std::size_t j = 0; j < linhas.size(); ++j) {
        const Item &i = linhas[j];
        const bool ultimo = j + 1 == linhas.size();
        // The item's PIS and COFINS rates from the first nature of its CFOP, read once per CFOP.
        const NaturezaEcf &n = natureza(i.cfop);
        // The item's base is its sale value plus its own share of surcharge or discount.
        const Amount b = i.venda + i.acresDesc;
        const Amount aliqPis = n.aliqPis, aliqCofins = n.aliqCofins;
        // With b 100 and an ICMS rate of 18, the exclusion is 18, the base 82, and a PIS rate of 2
        // gives 1.64.
        const Amount exclusao = n.excluiIcms ? b * i.taxa / Amount(100) : Amount();
        const Amount base = b - exclusao;
        const Amount pis = aliqPis > Amount() ? base * aliqPis / Amount(100) : Amount();
        const Amount cofins = aliqCofins > Amount() ? base * aliqCofins / Amount(100) : Amount();
        m_pisDia += pis;
        m_cofinsDia += cofins;
        // A C410 is owed once any item of the day has a positive PIS or COFINS rate.
        m_temC410 = m_temC410 || aliqPis > Amount() || aliqCofins > Amount();
        // Only the last item takes the remainder, so the items' values add up to the coupon's.
        const Amount valorItem = ultimo ? b + resto : b;
        if (m_perfil == 0) {
            TRegistroC470 *r = m_ctx.SPED.Bloco_C.RegistroC470New();
            r->COD_ITEM = i.produto;
            r->QTD = i.qtd;
            r->UNID = i.unidade;
            r->VL_ITEM = valorItem;
            r->CST_ICMS = i.codTrib;
            r->CFOP = i.cfop;
            r->ALIQ_ICMS = i.taxa;
            r->VL_PIS = pis.rounded(2);
            r->VL_COFINS = cofins.rounded(2);
        } else if (m_perfil == 1) {
            const QString cod = i.produto.trimmed();
            LinhaC425 *l = nullptr;
            // C425 lines add up by trimmed product code across all of the day's coupons.
            for (LinhaC425 &x : TbC425)
                if (x.COD_ITEM == cod) {
                    l = &x;
                    break;
                }
            if (!l) {
                TbC425.push_back(LinhaC425{cod, i.unidade, i.indTotal, Quantidade(), Amount(), Amount(), Amount(), i.taxa});
                l = &TbC425.back();
            }
            l->QTD = l->QTD + i.qtd;
            l->VL_ITEM += valorItem;
            // Each addition is rounded to two places as it accumulates.
            l->VL_PIS = (l->VL_PIS + (valorItem - exclusao) * aliqPis / Amount(100)).rounded(2);
            l->VL_COFINS = (l->VL_COFINS + (valorItem - exclusao) * aliqCofins / Amount(100)).rounded(2);
        }
        // Profile 2 builds no summary lines here; resumoDia reads its own query instead.
        if (m_perfil != 2) {
            // The day's summary sums the item values as written, so that it equals its coupons' items.
            LinhaC490 *g = nullptr;
            // Summary groups are keyed by CST, CFOP and rate, across the day's coupons.
            for (LinhaC490 &x : TbC490)
                if (x.TRIB == i.codTrib && x.CFOP == i.cfop && x.ICMS == i.taxa) {
                    g = &x;
                    break;
                }
            if (!g) {
                TbC490.push_back(LinhaC490{i.codTrib, i.cfop, i.operacao, i.taxa, Amount()});
                g = &TbC490.back();
            }
            g->VL_BC += valorItem;
        }
    }
}

const ExtracaoCupomFiscal::NaturezaEcf &ExtracaoCupomFiscal::natureza(const QString &cfop)
{
    // A CFOP is queried at most once; the result is cached even when the query returns no row.
    auto it = m_naturezas.constFind(cfop);
    if (it != m_naturezas.cend())
        return *it;
    NaturezaEcf n;
    TTIQuery q(&m_ctx.db);
    q.SQL = sqlNaturezaPisCofins(m_ctx.local);
    // The parameter is the CFOP followed by '%', and the first row returned is used.
    q.ParamByName(QStringLiteral("CFOP")) = cfop + u'%';
    q.Open();
    if (!q.eof()) {
        // A rate of 0 in the nature means the usual rates.
        n.aliqPis = valor(q, "ALIQ_PIS");
        if (n.aliqPis.isZero())
            n.aliqPis = Amount::fromRaw(16500);
        n.aliqCofins = valor(q, "ALIQ_COFINS");
        if (n.aliqCofins.isZero())
            n.aliqCofins = Amount::fromRaw(76000);
        // The third character of COMP_BASE_PICO set to "S" takes the ICMS out of the PIS and
        // COFINS base.
        n.excluiIcms = texto(q, "COMP_BASE_PICO").mid(2, 1) == u"S";
    }
    // The reference points into the QHash, whose next insertion may move it, so callers read it
    // before calling again.
    return *m_naturezas.insert(cfop, n);
}

void ExtracaoCupomFiscal::totaisParciais(TTIQuery &red, const QString &estacao, QDate dia, bool comC425)
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    // Each call writes one C420; NR_TOT is 0 unless an index is passed.
    auto total = [&](const QString &codigo, Amount v, int nr = 0) {
        TRegistroC420 *r = C.RegistroC420New();
        r->COD_TOT_PAR = codigo;
        r->VLR_ACUM_TOT = v;
        r->NR_TOT = nr;
        return r;
    };
    // The surcharge, discount and cancellation totals are written only when nonzero.
    if (const Amount v = valor(red, "REDVLRACRESCIMOS"); !v.isZero())
        total(QStringLiteral("AT"), v);
    if (const Amount v = valor(red, "REDVLRDESCONTOS"); !v.isZero())
        total(QStringLiteral("DT"), v);
    if (const Amount v = valor(red, "REDVLRCANCELAMENTOS"); !v.isZero())
        total(QStringLiteral("Can-T"), v);

    TTIQuery q(&m_ctx.db);
    q.SQL = sqlTotaisParciais(m_ctx.local);
    q.ParamByName(QStringLiteral("ECFCODIGO")) = estacao;
    q.ParamByName(QStringLiteral("DATA")) = dia;
    q.Open();
    q.carregaRestante();
    for (; !q.eof(); q.next()) {
        const int indice = q.fieldByName(QStringLiteral("RALINDICE")).asInteger();
        // Indices of 90 and above are not written.
        if (indice >= 90)
            continue;
        // The rate is an integer padded to four digits, 700 giving "0700", and is appended to
        // RALTIPO.
        const QString aliquota = QStringLiteral("%1").arg(q.fieldByName(QStringLiteral("RALALIQUOTA")).asInteger(), 4, 10, QLatin1Char('0'));
        total(texto(q, "RALTIPO") + aliquota, valor(q, "RALVLRTOTAL"), indice);
        if (!comC425)
            continue;
        const QString i = QString::number(indice);
        // Index 3 tries "03", then "T03", then "T3"; index 12 tries "12", then "T12" twice. The
        // first filter that matches any line wins.
        const QStringList filtros = {i.size() == 1 ? u'0' + i : i, i.size() == 1 ? QStringLiteral("T0") + i : u'T' + i, u'T' + i};
        std::vector<const LinhaC425 *> escolhidas;
        for (const QString &f : filtros) {
            for (const LinhaC425 &l : TbC425)
                if (l.CPRINDTOTAL == f)
                    escolhidas.push_back(&l);
            if (!escolhidas.empty())
                break;
        }
        // Without a match, lines are chosen by rate, from the padded rate's first two digits:
        // "1800" is 18 and "0700" is 7. Only positive rates are taken.
        if (escolhidas.empty()) {
            const Amount taxa = Amount(aliquota.left(2).toInt());
            for (const LinhaC425 &l : TbC425)
                if (l.TAXAICMS > Amount() && l.TAXAICMS == taxa)
                    escolhidas.push_back(&l);
        }
        c425(escolhidas);
    }
    // The other totals come from the reduction's columns and are written only when above zero.
    const std::pair<const char *, const char *> outros[] = {{"F1", "REDVLRSUBSTTRIBUTARIA"}, {"I1", "REDVLRISENTOS"}, {"N1", "REDVLRNAOTRIBUTADO"}};
    for (const auto &[codigo, coluna] : outros) {
        const Amount v = valor(red, coluna);
        if (v <= Amount())
            continue;
        total(QString::fromLatin1(codigo), v);
        if (!comC425)
            continue;
        std::vector<const LinhaC425 *> escolhidas;
        // Their C425 are the lines whose CPRINDTOTAL is the code's first letter alone.
        for (const LinhaC425 &l : TbC425)
            if (l.CPRINDTOTAL == QString(QLatin1Char(codigo[0])))
                escolhidas.push_back(&l);
        c425(escolhidas);
    }
}

void ExtracaoCupomFiscal::c425(const std::vector<const LinhaC425 *> &linhas)
{
    for (const LinhaC425 *l : linhas) {
        TRegistroC425 *r = m_ctx.SPED.Bloco_C.RegistroC425New();
        r->COD_ITEM = l->COD_ITEM;
        r->QTD = l->QTD;
        r->UNID = l->UNID;
        // Values and both contributions are rounded to two places as written.
        r->VL_ITEM = l->VL_ITEM.rounded(2);
        r->VL_PIS = l->VL_PIS.rounded(2);
        r->VL_COFINS = l->VL_COFINS.rounded(2);
    }
}

void ExtracaoCupomFiscal::resumoDia(const QString &estacao, QDate dia)
{
    TBloco_C &C = m_ctx.SPED.Bloco_C;
    m_ctx.LogSis(1, QStringLiteral("Carregando Totais (ECF)"));
    if (m_perfil != 2) {
        // Profile A: by tax situation, CFOP and rate, as the day's summary statement would give them.
        if (m_perfil == 0)
            std::sort(TbC490.begin(), TbC490.end(), [](const LinhaC490 &a, const LinhaC490 &b) {
                return std::tie(a.TRIB, a.CFOP, a.ICMS) < std::tie(b.TRIB, b.CFOP, b.ICMS);
            });
        for (const LinhaC490 &g : TbC490) {
            if (m_perfil == 1 && g.ICMS > Amount() && (g.OPERACAO == u"F" || g.OPERACAO == u"I" || g.OPERACAO == u"N"))
                continue;
            TRegistroC490 *r = C.RegistroC490New();
            r->CST_ICMS = g.TRIB;
            r->CFOP = g.CFOP;
            r->ALIQ_ICMS = g.ICMS;
            r->VL_OPR = g.VL_BC;
            if (g.ICMS > Amount()) {
                r->VL_BC_ICMS = g.VL_BC;
                // The ICMS is the base times the rate: 250.00 at 18 gives 45.00 after rounding.
                r->VL_ICMS = (g.VL_BC * g.ICMS / Amount(100)).rounded(2);
                m_ctx.ApuracaoICMS_E100(r->VL_ICMS, Amount(), Amount(), Amount());   // an output's ICMS: a debit
            }
        }
        // The groups belong to one day and are emptied after it.
        TbC490.clear();
        return;
    }
    TTIQuery q(&m_ctx.db);
    q.SQL = sqlResumoDiaEcf(m_ctx.local);
    q.ParamByName(QStringLiteral("ECFCODIGO")) = estacao;
    q.ParamByName(QStringLiteral("DATA")) = dia;
    q.Open();
    q.carregaRestante();
    m_ctx.LogSis(1, QStringLiteral("Carregou Totais (ECF)"));
    // Profile 2 writes one C490 per row of the day's summary query, with the rows' own base and
    // ICMS.
    for (; !q.eof(); q.next()) {
        TRegistroC490 *r = C.RegistroC490New();
        r->CST_ICMS = texto(q, "CODTRIB");
        r->CFOP = texto(q, "CFOCODIGO");
        r->ALIQ_ICMS = valor(q, "CPRTXICMS");
        r->VL_OPR = valor(q, "CUPVLRBASEICMS");
        if (r->ALIQ_ICMS > Amount()) {
            r->VL_BC_ICMS = valor(q, "CUPVLRBASEICMS");
            r->VL_ICMS = valor(q, "CUPVLRICMS").rounded(2);
            m_ctx.ApuracaoICMS_E100(r->VL_ICMS, Amount(), Amount(), Amount());   // an output's ICMS: a debit
        }
    }
}
