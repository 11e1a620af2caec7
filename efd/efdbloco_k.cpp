// Block K writer: the quantity rules, the registers the simplified layout leaves out, and the checks
// that stop the writing.
#include "efdbloco_k.h"

namespace {

using efd::LineScope;
using efd::RenderContext;

// A Block K quantity: six decimals from layout 013 on, three before.
constexpr efd::Rule qtd()
{
    return efd::rules::decimal(6).decimalsUntil(vlVersao111, 3);
}

// A correction of K270 and K275: a quantity at or below zero is an empty field.
template <auto Campo, class R>
void correcao(LineScope &line, const R &r)
{
    const Quantidade q = r.*Campo;
    line.field(q > Quantidade() ? q : Quantidade(), qtd().blankWhenZero());
}

// A correction of K280: three decimals in every layout version, empty at or below zero.
template <auto Campo, class R>
void correcaoDoEstoque(LineScope &line, const R &r)
{
    const Quantidade q = r.*Campo;
    line.field(q > Quantidade() ? q : Quantidade(), efd::rules::decimal(3).blankWhenZero());
}

// Data means a period: the K010 alone is no data.
bool comPeriodo(const RenderContext &, const TRegistroK001 &r)
{
    return !r.RegistroK100.isEmpty();
}

// Whether the block's layout kind has every register: before layout 017 it always has.
bool leiauteCompleto(const TEfdSPED &w)
{
    return w.context().versao < vlVersao116 || static_cast<const TBloco_K &>(w).tipoLeiaute() == itlCompleto;
}

bool escritoNoLeiaute(TEfdSPED &w, const TRegistro &)
{
    return leiauteCompleto(w);
}

QString dataBr(QDate d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("vazia");
}

// A date is informed when it is a date; a text when the file will carry it.
bool informado(QDate d)
{
    return d.isValid();
}
bool informado(const QString &s)
{
    return !s.trimmed().isEmpty();
}

bool dentro(QDate d, QDate ini, QDate fin)
{
    return d >= ini && d <= fin;
}

// A failed check stops the writing: its message, then the register and the values that broke it.
[[noreturn]] void falha(const char *registro, const QString &mensagem, const QString &valores)
{
    throw EEfdLivranoException(QStringLiteral("%1 (registro %2: %3)").arg(mensagem, QLatin1StringView(registro), valores));
}

QString campo(const char *nome, QDate d)
{
    return QLatin1StringView(nome) + u' ' + dataBr(d);
}
QString campo(const char *nome, const QString &s)
{
    return QLatin1StringView(nome) + u' ' + (informado(s) ? s.trimmed() : QStringLiteral("vazio"));
}
QString campo(const char *nome, Quantidade q)
{
    return QLatin1StringView(nome) + u' ' + q.toString(6);
}
QString juntos(std::initializer_list<QString> partes)
{
    QStringList l;
    for (const QString &p : partes)
        if (!p.isEmpty())
            l << p;
    return l.join(QStringLiteral(", "));
}

void conferePeriodo(const TEfdSPED &w, const TRegistroK100 &k100)
{
    const QDate ini = w.context().dtIni, fin = w.context().dtFin;
    if (!dentro(k100.DT_INI, ini, fin))
        falha("K100", QStringLiteral("A data inicial está fora do periodo do EFD!"), campo("DT_INI", k100.DT_INI));
    if (!dentro(k100.DT_FIN, ini, fin))
        falha("K100", QStringLiteral("A data final está fora do periodo do EFD!"), campo("DT_FIN", k100.DT_FIN));
}

void confere(const TRegistroK100 &k100, const TRegistroK200 &r)
{
    if (r.DT_EST != k100.DT_FIN)
        falha("K200",
              QStringLiteral("A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do Registro K100"),
              juntos({campo("COD_ITEM", r.COD_ITEM), campo("DT_EST", r.DT_EST), campo("DT_FIN do K100", k100.DT_FIN)}));
    if ((r.IND_EST == estPropInformanteTerceiros || r.IND_EST == estPropTerceirosInformante) && !informado(r.COD_PART))
        falha("K200", QStringLiteral("O campo COD_PART será obrigatório conforme informação do campo IND_EST"),
              juntos({campo("COD_ITEM", r.COD_ITEM), QStringLiteral("IND_EST %1").arg(int(r.IND_EST))}));
}

void confere(const TRegistroK100 &k100, const TRegistroK210 &r)
{
    const QString os = juntos({campo("COD_DOC_OS", r.COD_DOC_OS), campo("DT_INI_OS", r.DT_INI_OS), campo("DT_FIN_OS", r.DT_FIN_OS)});
    if (!informado(r.DT_INI_OS) && (informado(r.COD_DOC_OS) || informado(r.DT_FIN_OS)))
        falha("K210", QStringLiteral("O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS"), os);
    if (informado(r.DT_INI_OS) && !informado(r.COD_DOC_OS))
        falha("K210", QStringLiteral("O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."), os);
    if (informado(r.COD_DOC_OS) && r.DT_INI_OS > k100.DT_FIN)
        falha("K210", QStringLiteral("O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."),
              juntos({os, campo("DT_FIN do K100", k100.DT_FIN)}));
    if (informado(r.COD_DOC_OS) && !dentro(r.DT_FIN_OS, k100.DT_INI, k100.DT_FIN))
        falha("K210", QStringLiteral("O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"),
              juntos({os, campo("DT_INI do K100", k100.DT_INI), campo("DT_FIN do K100", k100.DT_FIN)}));
    if (r.DT_FIN_OS < r.DT_INI_OS)
        falha("K210", QStringLiteral("O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"), os);
}

// K220, K250 and K300: a movement or a production inside the period.
void confereData(const char *registro, const TRegistroK100 &k100, const char *nome, QDate d, const QString &item)
{
    if (!dentro(d, k100.DT_INI, k100.DT_FIN))
        falha(registro, QStringLiteral("A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100"),
              juntos({item, campo(nome, d), campo("DT_INI do K100", k100.DT_INI), campo("DT_FIN do K100", k100.DT_FIN)}));
}

// K230 and K290: a production order needs its start and its code.
void confereOrdem(const char *registro, QDate ini, QDate fin, const QString &doc)
{
    const QString op = juntos({campo("COD_DOC_OP", doc), campo("DT_INI_OP", ini), campo("DT_FIN_OP", fin)});
    if (!informado(ini) && (informado(doc) || informado(fin)))
        falha(registro, QStringLiteral("O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"), op);
    if ((informado(ini) || informado(fin)) && !informado(doc))
        falha(registro, QStringLiteral("O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP"), op);
}

// K291, K292, K301 and K302.
template <class R>
void confereQuantidade(const R &r)
{
    if (r.QTD <= Quantidade())
        falha(R::Code,
              QStringLiteral("Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do Registro %1")
                  .arg(QLatin1StringView(R::Code)),
              juntos({campo("COD_ITEM", r.COD_ITEM), campo("QTD", r.QTD)}));
}

// The checks of a period and of every register written under it, in the order they are written; the
// first one that fails stops the writing (nothing of the file is kept).
bool confereK100(TEfdSPED &w, const TRegistroK100 &k100)
{
    const bool completo = leiauteCompleto(w);
    conferePeriodo(w, k100);
    for (const TRegistroK200 *r : k100.RegistroK200)
        confere(k100, *r);
    if (completo)
        for (const TRegistroK210 *r : k100.RegistroK210)
            confere(k100, *r);
    for (const TRegistroK220 *r : k100.RegistroK220)
        confereData("K220", k100, "DT_MOV", r->DT_MOV, campo("COD_ITEM_ORI", r->COD_ITEM_ORI));
    for (const TRegistroK230 *r : k100.RegistroK230) {
        confereOrdem("K230", r->DT_INI_OP, r->DT_FIN_OP, r->COD_DOC_OP);
        if (completo)
            for (const TRegistroK235 *c : r->RegistroK235)
                if (c->DT_SAIDA < r->DT_INI_OP)
                    falha("K235",
                          QStringLiteral("A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP do Registro K230"),
                          juntos({campo("COD_ITEM", c->COD_ITEM), campo("DT_SAIDA", c->DT_SAIDA), campo("DT_INI_OP do K230", r->DT_INI_OP)}));
    }
    for (const TRegistroK250 *r : k100.RegistroK250)
        confereData("K250", k100, "DT_PROD", r->DT_PROD, campo("COD_ITEM", r->COD_ITEM));
    if (completo)
        for (const TRegistroK260 *r : k100.RegistroK260)
            if (r->DT_SAIDA > k100.DT_FIN)
                falha("K260", QStringLiteral("A data de saída deve ser menor ou igual a DT_FIN do Registro K100"),
                      juntos({campo("COD_ITEM", r->COD_ITEM), campo("DT_SAIDA", r->DT_SAIDA), campo("DT_FIN do K100", k100.DT_FIN)}));
    for (const TRegistroK280 *r : k100.RegistroK280)
        if (r->DT_EST >= k100.DT_INI)
            falha("K280",
                  QStringLiteral("A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI do Registro K100"),
                  juntos({campo("COD_ITEM", r->COD_ITEM), campo("DT_EST", r->DT_EST), campo("DT_INI do K100", k100.DT_INI)}));
    if (w.context().versao >= vlVersao112) {
        for (const TRegistroK290 *r : k100.RegistroK290) {
            confereOrdem("K290", r->DT_INI_OP, r->DT_FIN_OP, r->COD_DOC_OP);
            for (const TRegistroK291 *c : r->RegistroK291)
                confereQuantidade(*c);
            if (completo)
                for (const TRegistroK292 *c : r->RegistroK292)
                    confereQuantidade(*c);
        }
    }
    for (const TRegistroK300 *r : k100.RegistroK300) {
        confereData("K300", k100, "DT_PROD", r->DT_PROD, QString());
        for (const TRegistroK301 *c : r->RegistroK301)
            confereQuantidade(*c);
        if (completo)
            for (const TRegistroK302 *c : r->RegistroK302)
                confereQuantidade(*c);
    }
    return true;
}

} // namespace

#define EFD_BLOCK_CLASS TBloco_K
#define EFD_BLOCK_DEF "bloco_k.def"
#include "efdblockimpl.h"
