// Inventory extraction.
#include "inventario.h"

#include "app/motor/cadastros.h"
#include "app/motor/consultas/inventario.h"
#include "app/motor/contexto.h"
#include "data/tifield.h"
#include "data/tiquery.h"

#include <QHash>

// Reads the inventory rows for the configured inventory date, builds Block H from them and
// registers each row's item, unit and holder in Block 0. BuscaInventario loads every row into
// memory first, so the H005 total is known before any H010 is written, and TipoPosse maps each
// row's ownership code. A statement with no rows writes no record; a zero total writes H001 and
// H005 but no H010. Item data is filled only when the shared cadastros hands back a 0200 for the
// code.
TEfdIndProp TipoPosse(const QString &codigo)
{
    const QString c = codigo.trimmed();
    // Only the first character counts after trimming, so "12" is read as "1" and "20" as "2".
    if (c.startsWith(u'1'))
        return piInformanteNoTerceiro;
    if (c.startsWith(u'2'))
        return piTerceiroNoInformante;
    return piInformante;
}

void ExtracaoInventario::BuscaInventario()
{
    ContextoGeracao &ctx = m_ctx;
    ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco H e filhos"));
    TTIQuery q(&ctx.db);
    q.SQL = sqlInventario(ctx.local);
    q.ParamByName(QStringLiteral("DT_INV")) = ctx.cfg.DtInv;
    q.Open();
    q.carregaRestante();

    // The rows are read once; the file carries every value with two decimals, so the total is the sum of
    // the values as written and H005 equals the sum of its H010s.
    struct Linha
    {
        QHash<QString, QString> colunas;
        Amount valor;          // as read
        Amount escrito;        // with two decimals
        Quantidade qtde;
        QDate data;
        QString col(const char *nome) const { return colunas.value(QString::fromLatin1(nome)); }
    };
    QList<Linha> linhas;
    Amount total;
    for (; !q.eof(); q.next()) {
        Linha l;
        // Every column is kept under its upper-cased name, which is how col() looks it up; a
        // column the statement lacks reads as an empty string.
        for (int c = 0; c < q.fieldCount(); ++c)
            l.colunas.insert(q.fieldName(c).toUpper(), q.field(c).asString());
        l.valor = q.fieldByName(QStringLiteral("VALOR")).asCurrency();
        // The total adds these two-decimal values, not the raw ones, so H005's VL_INV equals the
        // sum of the H010 VL_ITEMs.
        l.escrito = round2(l.valor);
        l.qtde = Quantidade::fromAmount(q.fieldByName(QStringLiteral("QTDE")).asCurrency());
        l.data = q.fieldByName(QStringLiteral("DT_MES")).asDate();
        total += l.escrito;
        linhas << l;
    }
    q.Close();
    if (linhas.isEmpty()) {
        ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco H e filhos"));
        return;
    }
    TBloco_H &h = ctx.SPED.Bloco_H;
    h.RegistroH001().IND_MOV = imComDados;
    TRegistroH005 *h005 = h.RegistroH005New();
    // The inventory date is the DT_MES of whichever row the statement returns last.
    h005->DT_INV = linhas.last().data;
    h005->VL_INV = total;
    h005->MOT_INV = miFinalPeriodo;
    // A zero total keeps H001 and H005 but writes no H010 and no Block 0 entries.
    if (total == Amount()) {
        ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco H e filhos"));
        return;
    }

    int i = 0;
    for (const Linha &l : linhas) {
        ctx.verificaCancelamento();
        ctx.progresso(i++, int(linhas.size()));
        const QString codSped = l.col("CODSPED_FLX").trimmed();
        // The test uses the trimmed sector code, the concatenation the code as read: CODIGO "123"
        // with CODSPED_FLX "A1" gives "123-A1".
        const QString codigo = codSped.isEmpty() ? l.col("CODIGO") : l.col("CODIGO") + u'-' + l.col("CODSPED_FLX");
        const QString unidade = l.col("UNIDADE");

        TRegistroH010 *r = h.RegistroH010New();
        r->COD_ITEM = codigo;
        r->UNID = unidade;
        r->QTD = l.qtde;
        // The unit value divides the unrounded value by the quantity; a zero quantity gives a zero
        // unit value rather than a division.
        r->VL_UNIT = l.qtde == Quantidade() ? Quantidade() : Quantidade::fromAmount(l.valor) / l.qtde;
        r->VL_ITEM = l.escrito;
        r->VL_ITEM_IR = l.escrito;
        r->IND_PROP = TipoPosse(l.col("IND_PROP"));
        // A holder is registered and linked only when the row carries a non-blank CODCLI.
        if (!l.col("CODCLI").trimmed().isEmpty()) {
            ctx.cadastros.Grava0150(l.col("CODCLI"), l.col("NOME"), l.col("COD_PAIS"), l.col("CNPJ"), l.col("INSCRICAO"),
                                    l.col("SUFRAMA"), l.col("ENDERECO"), l.col("NUM_END"), l.col("COMPLEMENTO"),
                                    l.col("BAIRRO"), l.col("TIPO_CLI"), l.col("CODMUN"));
            r->COD_PART = l.col("CODCLI");
        }
        r->TXT_COMPL = l.col("DESCRICAO").trimmed();
        const QString conta = l.col("CONTA");
        // A blank account is written as "0".
        r->COD_CTA = conta.trimmed().isEmpty() ? QStringLiteral("0") : conta;

        // The item, registered once per code in the run.
        QString descricao = l.col("DESCRICAO").trimmed();
        if (!codSped.isEmpty())
            descricao += u'-' + l.col("DESC_SPED").trimmed();
        if (TRegistro0200 *item = ctx.cadastros.Registra0200(codigo)) {
            item->DESCR_ITEM = descricao.trimmed();
            item->UNID_INV = unidade;
            const QString tipo = l.col("TIPO");
            // COD_NCM has the punctuation removed, while COD_GEN takes the first two characters of
            // the NCM as read.
            auto comNcm = [&](const char *codsped, const char *ncm, const QVariant &icms) {
                item->TIPO_ITEM = TipoItem(l.col(codsped), QString());
                item->COD_NCM = RemovePontuacao(l.col(ncm));
                item->COD_GEN = l.col(ncm).left(2);
                item->ALIQ_ICMS = icms;
            };
            // Products take the row's ICMS rate (zero when it does not parse), materials a fixed
            // 17 and services no NCM and a zero rate; any other type gets only description and
            // unit.
            if (tipo == u"P")
                comNcm("CODSPED", "NCM", QVariant::fromValue(Amount::parse(l.col("ICMS")).value_or(Amount())));
            else if (tipo == u"M")
                comNcm("CODSPED_MAT", "NCM_MAT", QVariant::fromValue(Amount(17)));
            else if (tipo == u"S") {
                item->TIPO_ITEM = TipoItem(l.col("CODSPED_SERV"), QString());
                item->ALIQ_ICMS = QVariant::fromValue(Amount());
            }
            // The unit's 0190 is registered only for the three known item types.
            if (tipo == u"P" || tipo == u"M" || tipo == u"S")
                ctx.cadastros.Grava0190(unidade, l.col("DESC_UNIDADE"));
        }
    }
    // Reports completion after the loop, whose last call stopped one short of the row count.
    ctx.progresso(int(linhas.size()), int(linhas.size()));
    ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco H e filhos"));
}
