// Physical names of the ERP's per-company tables: the ARQLOCAL map ("ECFESTACAO_001" answers for
// ECFESTACAO) and, for tables without an entry, the logical name followed by the company key ("0001").
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TTIDatabase;

class ArqLocal
{
public:
    // Reads "SELECT ARQUIVO FROM ARQLOCAL ORDER BY ARQUIVO" into the map (replacing what it held). A name
    // that is not a plain identifier (letters, digits, "_") is ignored and the fact is logged in the
    // connection's failure log. Raises EDatabaseError when the table cannot be read.
    void CarregaArqLocal(TTIDatabase &db);
    void LimpaLstaArqLocal() { m_lista.clear(); }

    // (key, stored name) in the order read; the key is the upper-cased name without a trailing "_" and
    // three digits.
    const QList<QPair<QString, QString>> &LstArqLocal() const { return m_lista; }

    // The company key: the first four characters of the company box text ("0001 - EMPRESA" -> "0001").
    void setEmpresa(const QString &textoDaCaixa) { m_empPat = textoDaCaixa.left(4); }
    QString GetEmpPat() const { return m_empPat; }

    // The physical name of the logical table `tab`: its ARQLOCAL entry, else `tab` followed by the trimmed
    // company key. Raises EDatabaseError when the result is not a plain identifier (a company key with
    // other characters never reaches SQL).
    QString DBLocalECF(const QString &tab) const;

    // "ECFESTACAO_001" -> "ECFESTACAO"; other names upper-cased whole.
    static QString chave(const QString &nome);
    // Letters, digits and "_", starting with a letter or "_".
    static bool identificadorSimples(const QString &nome);

private:
    QList<QPair<QString, QString>> m_lista;
    QString m_empPat;
};
