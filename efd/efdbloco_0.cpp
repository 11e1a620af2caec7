// Block 0 writer: the named rules and consistency checks of its registers.
#include "efdbloco_0.h"

#include "validadores.h"

namespace {

using efd::LineScope;
using efd::RenderContext;

// Two-digit day and month and a four-digit year, slash-separated; used for the period bounds in
// the 0175 message.
QString dataBr(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// 0002 exists for industrial establishments (from 2020 on, as its table says).
bool industrial(const RenderContext &c, const TRegistro0002 &)
{
    // Decided by the file's activity indicator alone; the 0002 record itself is not read.
    return c.indAtiv == atIndustrial;
}

// 0305 is written from July 2010 on, when the cost centre and the function are both given.
bool utilizacaoInformada0305(const RenderContext &c, const TRegistro0305 &r)
{
    // Both fields are trimmed first, so one holding only blanks counts as not given; the period's
    // first day, not its last, is compared with the cutoff.
    return c.dtIni >= QDate(2010, 7, 1) && !r.COD_CCUS.trimmed().isEmpty() && !r.FUNC.trimmed().isEmpty();
}

// A foreign participant has the fixed municipality code 9999999.
void municipio0150(LineScope &line, const TRegistro0150 &r)
{
    // Only the two spellings of COD_PAIS, with and without the leading zero, count as domestic;
    // any other value, an empty one included, gets the fixed code.
    if (r.COD_PAIS != QLatin1StringView("01058") && r.COD_PAIS != QLatin1StringView("1058"))
        line.codeField("9999999");
    else
        line.writeInteger(r.COD_MUN, 7);
}

QString documento(const QString &cnpj, const QString &cpf)
{
    // The CNPJ wins when both are filled; the CPF is used only when the CNPJ is empty, and the
    // result is empty when both are.
    return cnpj.isEmpty() ? cpf : cnpj;
}

// The layout ends 0210 with layout 015: the 0210s of a later file are left out, and the run says so once.
void aviso0210(TEfdSPED &w, const TRegistro0001 &r)
{
    // Layouts up to vlVersao114 still carry 0210, and a block without data has nothing to drop, so
    // neither case is counted or reported.
    if (w.context().versao <= vlVersao114 || r.IND_MOV != imComDados)
        return;
    int n = 0;
    // Sums the 0210 children of every 0200 item: items with 2, 0 and 1 of them give n = 3.
    for (const TRegistro0200 *item : r.Registro0200)
        n += item->Registro0210.Count();
    // Check reports when its condition is false and fills each %s in order from the list, so this
    // gives one report with the total rather than one per 0210.
    w.Check(n == 0,
            QStringLiteral("(0-0210) CONSUMO ESPECÍFICO PADRONIZADO: O leiaute %s não tem o registro 0210 (extinto desde o leiaute "
                           "016); %s registro(s) 0210 não foram gravados!"),
            {QString::fromLatin1(efdCode(w.context().versao)), QString::number(n)});
}

void check0000(TEfdSPED &w, const TRegistro0000 &r)
{
    // CNPJ and CPF are each optional: an empty one passes and only a filled one is validated; UF,
    // IE and COD_MUN have no such exemption, and the IE is validated against the record's own UF.
    w.Check(r.CNPJ.isEmpty() || efd::isValidCnpj(r.CNPJ), QStringLiteral("(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!"), {r.CNPJ});
    w.Check(r.CPF.isEmpty() || efd::isValidCpf(r.CPF), QStringLiteral("(0-0000) ENTIDADE: O CPF \"%s\" digitado é inválido!"), {r.CPF});
    w.Check(efd::isValidUf(r.UF), QStringLiteral("(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!"), {r.UF});
    w.Check(efd::isValidIe(r.IE, r.UF), QStringLiteral("(0-0000) ENTIDADE: A inscrição estadual \"%s\" digitada é inválida!"), {r.IE});
    w.Check(efd::isValidCodMun(r.COD_MUN), QStringLiteral("(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!"),
            {QString::number(r.COD_MUN)});
}

void check0002(TEfdSPED &w, const TRegistro0002 &r)
{
    w.Check(!r.CLAS_ESTAB_IND.trimmed().isEmpty(),
            QStringLiteral("(0-0002) Contribuinte Industrial ou equiparado a industrial deve ser informada a classificação do estabelecimento conforme tabela 4.5.5!"));
}

void check0005(TEfdSPED &w, const TRegistro0005 &r)
{
    // The CEP is judged against the file's UF from the render context, not against a UF held by
    // 0005; FANTASIA names the record in the message.
    const QString &uf = w.context().uf;
    w.Check(efd::isValidCep(r.CEP, uf),
            QStringLiteral("(0-0005) COMPLEMENTO DA ENTIDADE \"%s\": O CEP \"%s\" digitada é inválido para a unidade de federação \"%s\"!"),
            {r.FANTASIA, r.CEP, uf});
}

void check0015(TEfdSPED &w, const TRegistro0015 &r)
{
    w.Check(efd::isValidUf(r.UF_ST), QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"%s\" digitada é inválido!"), {r.UF_ST});
    // Unlike CNPJ and CPF here and in 0000, an empty IE_ST gets no exemption; it is validated
    // against UF_ST.
    w.Check(efd::isValidIe(r.IE_ST, r.UF_ST), QStringLiteral("(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"%s\" digitada é inválida!"), {r.IE_ST});
}

void check0100(TEfdSPED &w, const TRegistro0100 &r)
{
    w.Check(r.CPF.isEmpty() || efd::isValidCpf(r.CPF), QStringLiteral("(0-0100) CONTADOR: %s, o CPF \"%s\" digitado é inválido!"), {r.NOME, r.CPF});
    w.Check(r.CNPJ.isEmpty() || efd::isValidCnpj(r.CNPJ), QStringLiteral("(0-0100) CONTADOR: %s, o CNPJ \"%s\" digitado é inválido!"), {r.NOME, r.CNPJ});
    w.Check(efd::isValidCodMun(r.COD_MUN), QStringLiteral("(0-0100) CONTADOR: %s, o código do município \"%s\" digitado é inválido!"),
            {r.NOME, QString::number(r.COD_MUN)});
    // The name is required, and it also heads the other three messages, so a blank name shows
    // there as an empty label.
    w.Check(!r.NOME.trimmed().isEmpty(), QStringLiteral("(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!"));
}

void check0150(TEfdSPED &w, const TRegistro0150 &r)
{
    w.Check(r.CNPJ.isEmpty() || efd::isValidCnpj(r.CNPJ), QStringLiteral("(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!"), {r.COD_PART, r.NOME, r.CNPJ});
    w.Check(r.CPF.isEmpty() || efd::isValidCpf(r.CPF), QStringLiteral("(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!"), {r.COD_PART, r.NOME, r.CPF});
    // The name message identifies the participant by CNPJ, else CPF, since a missing name cannot
    // identify it.
    const QString doc = documento(r.CNPJ, r.CPF);
    w.Check(!r.NOME.trimmed().isEmpty(), QStringLiteral("(0-0150) O nome do participante com CPF/CNPJ %s é obrigatório!"), {doc});
    w.Check(!r.ENDERECO.trimmed().isEmpty(), QStringLiteral("(0-150) O Endereço do participante \"%s - %s - CPF/CNPJ %s\" é obrigatório!"),
            {r.COD_PART, r.NOME, doc});
}

void check0175(TEfdSPED &w, const TRegistro0175 &r)
{
    const RenderContext &c = w.context();
    // Both bounds are inclusive: a change on the period's first or last day passes.
    w.Check(r.DT_ALT >= c.dtIni && r.DT_ALT <= c.dtFin,
            QStringLiteral("(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no intervalo de: %s a %s!"),
            {dataBr(c.dtIni), dataBr(c.dtFin)});
}

void check0200(TEfdSPED &w, const TRegistro0200 &r)
{
    // Only a filled COD_GEN is validated; an empty one passes.
    w.Check(r.COD_GEN.isEmpty() || efd::isValidCodGen(r.COD_GEN), QStringLiteral("(0-0200) O código do gênero \"%s\" digitado é inválido! Produto %s %s"),
            {r.COD_GEN, r.COD_ITEM, r.DESCR_ITEM});
}

void check0500(TEfdSPED &w, const TRegistro0500 &r)
{
    // Built once, on the first call; COD_NAT_CC must equal one of the eight codes exactly, so "1"
    // or " 01" fails.
    static const QStringList naturezas = QStringLiteral("01,02,03,04,05,09,10,99").split(u',');
    w.Check(naturezas.contains(r.COD_NAT_CC), QStringLiteral("(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!"), {r.COD_NAT_CC});
    // Compared untrimmed and case-sensitive: only "S" or "A" passes, while "s" or " S" does not.
    w.Check(r.IND_CTA == u"S" || r.IND_CTA == u"A", QStringLiteral("(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!"), {r.IND_CTA});
}

} // namespace

// Both macros are set right before efdblockimpl.h, which reads them for TBloco_0 and bloco_0.def.
#define EFD_BLOCK_CLASS TBloco_0
#define EFD_BLOCK_DEF "bloco_0.def"
#include "efdblockimpl.h"
