// Registration of participants, units, items, conversion factors, natures and observations: each
// Block 0 reference register is created the first time its code is met in a run.
#include "cadastros.h"

#include "consultas/itens.h"

#include "data/arqlocal.h"
#include "data/untfuncao.h"

namespace {

// The named column of the query's current row, as text.
QString col(const TTIQuery &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome)).asString();
}

} // namespace

QString RemovePontuacao(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    // Only the listed characters are dropped, so "12.345-6" becomes "123456" while letters and
    // other signs stay.
    for (QChar c : texto)
        if (!QStringView(u" (),-./").contains(c))
            out.append(c);
    return out;
}

QString inscricaoEstadual(const QString &texto)
{
    const QString limpo = RemovePontuacao(texto);
    // Case and surrounding whitespace are ignored, so "Isento" also gives an empty IE.
    return limpo.trimmed().toUpper() == u"ISENTO" ? QString() : limpo;
}

TEfdTipoItem TipoItem(const QString &sCodigo, const QString &sTipFat)
{
    // A "T" billing type overrides the given code with "04".
    const QString codigo = sTipFat.trimmed() == u"T" ? QStringLiteral("04") : sCodigo;
    static const QStringList codigos = QStringLiteral("00,01,02,03,04,05,06,07,08,09,10").split(u',');
    const qsizetype i = codigos.indexOf(codigo);
    // The position in the list is cast to the item kind: "05" gives 5, while "5", "11" or an empty
    // code give tiOutras.
    return i < 0 ? tiOutras : TEfdTipoItem(i);
}

CadastrosBloco0::CadastrosBloco0(TTIDatabase &db, const ArqLocal &local, TBloco_0 &bloco, const TTIQuery &qryNota)
    : m_db(db), m_local(local), m_bloco(bloco), m_qryNota(qryNota), m_qsProduto(&db)
{
}

bool CadastrosBloco0::Locate2(const QString &tag, const QString &valor, bool grava)
{
    // The value exactly as given before, found or kept then: found, without writing its key again (every
    // document row asks for its participant, item, unit and CFOP).
    QSet<QString> *vistos = nullptr;
    // A linear search over tags; the first use of a tag adds its set below, and the pointer is
    // taken only after that insertion.
    for (auto &[t, valores] : m_valoresVistos)
        if (t == tag)
            vistos = &valores;
    if (!vistos)
        vistos = &m_valoresVistos.emplace_back(tag, QSet<QString>()).second;
    // The raw value was seen before, so the upper-cased key need not be built again.
    if (vistos->contains(valor))
        return true;
    // Codes are compared as the file will carry them: "KG" and "KG " are one unit there.
    const QString chave = (tag + efdTextoEscrito(valor)).toUpper();
    if (m_locate2.contains(chave)) {
        vistos->insert(valor);
        return true;
    }
    // With grava false a miss records nothing, so a caller can ask without reserving the key.
    if (grava) {
        m_locate2.insert(chave);
        vistos->insert(valor);
    }
    return false;
}

TRegistro0200 *CadastrosBloco0::novoItem(const QString &codigo)
{
    TRegistro0200 *r = m_bloco.Registro0200New();
    r->COD_ITEM = codigo;
    // The first item of a code is the one its conversion factors go under.
    const QString chave = efdTextoEscrito(codigo);
    // A later item whose code is written the same does not replace the first one.
    if (!m_itens.contains(chave))
        m_itens.insert(chave, r);
    return r;
}

void CadastrosBloco0::Grava0150(const QString &sCodCli, const QString &sNome, const QString &sCod_Pais, const QString &sCNPJ,
                             const QString &sInscricao, const QString &sSuframa, const QString &sEndereco,
                             const QString &sNum_End, const QString &sComplemento, const QString &sBairro,
                             const QString &sTipo_Cli, const QString &sCodMun)
{
    // Only the first call for a code creates the 0150; later calls with other names or addresses
    // change nothing.
    if (Locate2(QStringLiteral("0150"), sCodCli))
        return;
    TRegistro0150 *r = m_bloco.Registro0150New();
    r->COD_PART = sCodCli;
    r->NOME = sNome;
    r->COD_PAIS = sCod_Pais;
    (sTipo_Cli == u"2" ? r->CNPJ : r->CPF) = RemovePontuacao(sCNPJ);
    r->IE = inscricaoEstadual(sInscricao);
    // Text that is not a number gives 0.
    r->COD_MUN = sCodMun.trimmed().toInt();
    r->SUFRAMA = RemovePontuacao(sSuframa);
    r->ENDERECO = sEndereco;
    r->NUM = sNum_End;
    r->COMPL = sComplemento;
    r->BAIRRO = sBairro;
}

void CadastrosBloco0::Grava0190(const QString &sUnidade, const QString &sDescricao)
{
    if (Locate2(QStringLiteral("0190"), sUnidade))
        return;
    TRegistro0190 *r = m_bloco.Registro0190New();
    r->UNID = sUnidade.trimmed();
    const QString descr = sDescricao.trimmed();
    // The standard asks for a description different from the unit.
    r->DESCR = !descr.isEmpty() && descr != r->UNID ? descr : (QStringLiteral("Descricao ") + r->UNID).trimmed();
}

void CadastrosBloco0::Grava0200(const QString &sProduto, const QString &sBarra)
{
    if (Locate2(QStringLiteral("0200"), sProduto))
        return;
    // Every column is read from the walk's current row, so the walk must stand on this item's row
    // when this is called.
    const TTIQuery &q = m_qryNota;
    TRegistro0200 *r = novoItem(sProduto);
    r->DESCR_ITEM = col(q, "DESCRICAO").trimmed();

    const QString tipo = col(q, "TIPO_IT");
    // The kind picks the column suffix: "M" reads UNIDADE_MAT, "S" UNIDADE_SERV, anything else
    // UNIDADE_PROD.
    const QString x = tipo == u"M" ? QStringLiteral("MAT") : tipo == u"S" ? QStringLiteral("SERV") : QStringLiteral("PROD");
    const bool tipFatT = col(q, "TIPFAT") == u"T";
    auto porTipo = [&q, &x](const char *prefixo) { return q.fieldByName(QString::fromLatin1(prefixo) + x).asString(); };

    QString unidade = porTipo("UNIDADE_");
    // The unit falls back from the kind's column to UNIDADE (for "T" invoices only) and then to
    // "KG".
    if (tipFatT && unidade.trimmed().isEmpty())
        unidade = col(q, "UNIDADE");
    if (unidade.trimmed().isEmpty())
        unidade = QStringLiteral("KG");
    r->UNID_INV = unidade;

    const QString codSped = porTipo("CODSPED_");
    // An empty kind-specific CODSPED falls back to the CODSPED column.
    r->TIPO_ITEM = TipoItem(codSped.isEmpty() ? col(q, "CODSPED") : codSped, col(q, "TIPFAT"));

    // Services get no NCM; COD_GEN is the first two characters of the cleaned NCM.
    if (x != u"SERV") {
        r->COD_NCM = RemovePontuacao(porTipo("NCM_"));
        r->COD_GEN = r->COD_NCM.left(2);
    }
    // For "T" invoices the NCM column replaces COD_NCM, services included.
    if (tipFatT)
        r->COD_NCM = RemovePontuacao(col(q, "NCM"));
    r->ALIQ_ICMS = QVariant::fromValue(q.fieldByName(QStringLiteral("ICMS_ITEM_") + x).asCurrency());
    // A barcode is kept only for products and only at 13 characters.
    if (x == u"PROD" && sBarra.size() == 13)
        r->COD_BARRA = sBarra;

    // The item's unit is registered after it; Grava0190 skips a unit already known.
    Grava0190(unidade, porTipo("DESC_UNIDADE_"));
}

void CadastrosBloco0::Grava0220(const QString &sCodigo, const QString &sUnidadeComercial, const QString &sUnidadeM,
                             const QString &sUnidadeP, const QString &sUnidadeS, const QString &sTipo, Quantidade vFator)
{
    const QString tipo = sTipo.toUpper();
    // Kind "M" compares with sUnidadeM, "S" with sUnidadeS, any other with sUnidadeP, with case
    // ignored.
    const QString &unidadeItem = tipo == u"M" ? sUnidadeM : tipo == u"S" ? sUnidadeS : sUnidadeP;
    // A commercial unit equal to the item's own unit, as the file would write them, needs no
    // conversion factor.
    if (efdTextoEscrito(sUnidadeComercial) == efdTextoEscrito(unidadeItem))
        return;
    // The key pairs code and unit, such as "A1;CX", so each unit gets one factor per item.
    if (Locate2(QStringLiteral("0220"), efdTextoEscrito(sCodigo) + u';' + efdTextoEscrito(sUnidadeComercial)))
        return;
    TRegistro0200 *item = m_itens.value(efdTextoEscrito(sCodigo));
    // With no 0200 registered under that code, the factor goes through m_bloco's own
    // Registro0220New.
    TRegistro0220 *r = item ? item->Registro0220.New() : m_bloco.Registro0220New();
    r->UNID_CONV = sUnidadeComercial.trimmed();
    r->FAT_CONV = vFator;
}

void CadastrosBloco0::Grava0400(const QString &sCFOP)
{
    if (Locate2(QStringLiteral("0400"), sCFOP))
        return;
    TRegistro0400 *r = m_bloco.Registro0400New();
    r->COD_NAT = sCFOP;
    // The description comes from the walk's current row, so the walk must stand on a row of this
    // CFOP.
    r->DESCR_NAT = col(m_qryNota, "DESC_NAT").trimmed();
}

void CadastrosBloco0::Grava0450(const QString &TipoNatureza)
{
    if (Locate2(QStringLiteral("0450"), TipoNatureza))
        return;
    static const QHash<QString, QString> textos = {
        {QStringLiteral("V"), QStringLiteral("VENDA/COMPRA")},
        {QStringLiteral("D"), QStringLiteral("DEVOLUÇÃO DE MERCADORIA")},
        {QStringLiteral("R"), QStringLiteral("RETORNO/REMESSA")},
        {QStringLiteral("C"), QStringLiteral("CONSIGNAÇÃO")},
        {QStringLiteral("A"), QStringLiteral("ANTECIPAÇÃO")},
        {QStringLiteral("S"), QStringLiteral("SERVIÇO")},
        {QStringLiteral("B"), QStringLiteral("BONIFICAÇÃO/BRINDES")},
        {QStringLiteral("I"), QStringLiteral("IMPOSTO COMPLEMENTAR")},
    };
    TRegistro0450 *r = m_bloco.Registro0450New();
    r->COD_INF = TipoNatureza;
    // A letter outside the table gives an empty TXT.
    r->TXT = textos.value(TipoNatureza);
}

void CadastrosBloco0::Grava0460(const QString &sOBS)
{
    if (Locate2(QStringLiteral("0460"), sOBS))
        return;
    TRegistro0460 *r = m_bloco.Registro0460New();
    r->COD_OBS = sOBS;
    // Every observation code gets the same text.
    r->TXT = QStringLiteral("Observação Ajuste de ICMS");
}

void CadastrosBloco0::Grava0200Producao(const QString &sCodigo, const QString &sTipo)
{
    // Only the first character of the kind is used; an empty kind passes a null character.
    const QChar tipo = sTipo.isEmpty() ? QChar() : sTipo.at(0);
    abreItemProducao(m_qsProduto, m_local, sCodigo, tipo);
    // No matching row: neither the 0200 nor its 0190 is written.
    if (m_qsProduto.eof())
        return;
    TRegistro0200 *r = novoItem(sCodigo);
    r->DESCR_ITEM = col(m_qsProduto, "DESCRICAO").trimmed();
    if (tipo == u'P') {
        QVariant barra;
        // The barcode is looked up by the code with empty colour and size.
        BuscaCampo(m_db, QStringLiteral("PA_ITEN"), QStringLiteral("CODIGO;COR;TAM"), QStringLiteral("BARRA"), barra, true,
                   QVariantList{sCodigo, QString(), QString()}, &m_local);
        if (barra.toString().size() == 13)
            r->COD_BARRA = barra.toString();
    }
    const QString unidade = col(m_qsProduto, "UNIDADE");
    r->UNID_INV = unidade;
    // Only the first two characters of CODSPED are read as the item kind.
    r->TIPO_ITEM = TipoItem(col(m_qsProduto, "CODSPED").left(2), QString());
    r->COD_NCM = RemovePontuacao(col(m_qsProduto, "NCM"));
    r->COD_GEN = r->COD_NCM.left(2);
    r->ALIQ_ICMS = QVariant::fromValue(m_qsProduto.fieldByName(QStringLiteral("ICMS")).asCurrency());
    // DESC_UND is read before Close, which ends access to the row.
    const QString descUnd = col(m_qsProduto, "DESC_UND");
    m_qsProduto.Close();
    Grava0190(unidade, descUnd);
}

void CadastrosBloco0::Grava0200Estoque(const TTIQuery &q)
{
    const QString codSped = col(q, "CODSPED").trimmed();
    QString codigo = col(q, "CODIGO");
    QString descricao = col(q, "DES_ITEM").trimmed();
    if (!codSped.isEmpty()) {
        // A CODSPED makes a separate item: code "A1" with CODSPED "04" is registered as "A1-04",
        // and its description gets the same "-" suffix.
        codigo += u'-' + codSped;
        descricao += u'-' + col(q, "DESC_SPED").trimmed();
    }
    if (Locate2(QStringLiteral("0200"), codigo))
        return;
    TRegistro0200 *r = novoItem(codigo);
    r->DESCR_ITEM = descricao;
    r->UNID_INV = col(q, "UNIDADE");
    const bool material = col(q, "TIPO") == u"M";
    r->TIPO_ITEM = TipoItem(!codSped.isEmpty() ? codSped : col(q, material ? "CODSPED_MAT" : "CODSPED_PRD"), QString());
    r->COD_NCM = RemovePontuacao(col(q, material ? "NCM_MAT" : "NCM_PRD"));
    r->COD_GEN = r->COD_NCM.left(2);
    // Materials always carry 17; products take ICMS_PRD.
    r->ALIQ_ICMS = material ? QVariant::fromValue(Amount(17)) : QVariant::fromValue(q.fieldByName(QStringLiteral("ICMS_PRD")).asCurrency());
    Grava0190(r->UNID_INV, col(q, "DESC_UND"));
}
