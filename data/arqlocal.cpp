// The ARQLOCAL table-name map and the per-company table names.
// Names read from ARQLOCAL are checked before they can reach SQL.
#include "arqlocal.h"

#include "dberro.h"
#include "registralog.h"
#include "tidatabase.h"
#include "tiquery.h"

namespace {

bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool ArqLocal::identificadorSimples(const QString &nome)
{
    if (nome.isEmpty())
        return false;
    for (qsizetype i = 0; i < nome.size(); ++i) {
        const QChar c = nome[i];
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit passes only after the first character, so "A1" is accepted and "1A" is not. Any
        // letter outside A–Z and a–z is also rejected, which keeps the name fit to splice into SQL
        // unquoted.
        if (!letra && !(i > 0 && ehDigito(c)))
            return false;
    }
    return true;
}

QString ArqLocal::chave(const QString &nome)
{
    const QString n = nome.toUpper();
    // The suffix must be "_" followed by exactly three digits: "ECFESTACAO_001" gives
    // "ECFESTACAO", while "NOTA_01" and "NOTA001" stay whole.
    if (n.size() >= 4 && n[n.size() - 4] == u'_' && ehDigito(n[n.size() - 3]) && ehDigito(n[n.size() - 2])
        && ehDigito(n[n.size() - 1]))
        return n.left(n.size() - 4);
    return n;
}

void ArqLocal::CarregaArqLocal(TTIDatabase &db)
{
    // Clearing first means a read that raises leaves the map empty rather than holding the
    // previous load.
    LimpaLstaArqLocal();
    TTIQuery q(&db);
    q.SQL << QStringLiteral("SELECT ARQUIVO FROM ARQLOCAL ORDER BY ARQUIVO");
    q.Open();
    for (; !q.eof(); q.next()) {
        const QString nome = q.field(0).asString().trimmed();
        if (!identificadorSimples(nome)) {
            RegistraLog(db.pastaLog(), nomeMaquina(), enderecoRede(), db.NmUsuario,
                        QStringLiteral("ARQLOCAL: nome de tabela ignorado, não é um identificador simples: \"%1\"")
                            .arg(nome));
            continue;
        }
        m_lista.append({chave(nome), nome});
    }
}

QString ArqLocal::DBLocalECF(const QString &tab) const
{
    // The lookup is only upper-cased, not stripped, so "ecfestacao" matches the entry read from
    // "ECFESTACAO_001". Entries are scanned in ARQUIVO order, so the first matching key wins.
    const QString chaveTab = tab.toUpper();
    for (const auto &[k, nome] : m_lista)
        if (k == chaveTab)
            return nome;
    // Example: tab "NOTA" with company key "0001" gives "NOTA0001". A key holding a blank inside
    // or a hyphen fails the check below and throws.
    const QString r = tab + m_empPat.trimmed();
    if (!identificadorSimples(r))
        throw EDatabaseError(QStringLiteral("Nome de tabela inválido: \"%1\".").arg(r));
    return r;
}
