// The case files of the cross-register check (casos/*.casos, described in casos/README.md): each case
// edits the sound month (casos/mes-sadio.txt) and lists the findings the check must give on it.
#pragma once

#include "app/conferencia/ocorrencia.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace casos {

// One change of the sound month, on line `linha` (from 0) of the sound month.
struct Edicao
{
    enum Tipo { Campo, Antes, Depois, Troca, Remove };
    Tipo tipo = Campo;
    int linha = 0;
    int campo = 0;     // Campo: the field's number in the line (1 = REG)
    QString texto;     // Campo: the value; Antes, Depois, Troca: the whole line
};

// A finding as a case file writes it: `registro`#`ordem` counts the lines of that register in the edited
// file; `campo` is "-" for the whole line; an empty `regra` is not compared.
struct Achado
{
    bool aviso = false;
    QString regra;
    QString registro;
    int ordem = 0;
    QString campo;
    QString mensagem;
    QString conteudo;
    int linhaCasos = 0;   // line in the case file; 0 for a finding of the check

    // Whether `achado`, a finding of the check, is this expected one.
    bool confere(const Achado &achado) const;
};

struct Caso
{
    QString nome;
    int linhaCasos = 0;
    QList<Edicao> edicoes;
    QList<Achado> achados;
};

// The sound month as the cases address it: its lines (without Block 9's counts) and its layout version.
class MesSadio
{
public:
    explicit MesSadio(QStringList linhas);

    const QStringList &linhas() const { return m_linhas; }
    int versao() const { return m_versao; }
    // Line (from 0) of "REG#n" in the sound month; -1 when it has no such line.
    int linhaDe(const QString &registro, int n) const;
    // Number of field `nome` in register `registro` of the month's version; 0 when unknown.
    int numeroCampo(const QString &registro, const QString &nome) const;

private:
    QStringList m_linhas;
    int m_versao = 0;
};

// The cases of one case file (`texto`, named `arquivo` in errors). A line that cannot be read adds
// "arquivo:line: what is wrong" to `erros`.
QList<Caso> LeCasos(const QString &texto, const QString &arquivo, const MesSadio &mes, QStringList *erros);

// The sound month's lines after the case's edits (without Block 9's counts).
QStringList Edita(const MesSadio &mes, const QList<Edicao> &edicoes);

// A finding in the syntax of the case files ("achado [RULE] REG#k FIELD | message | value").
QString TextoDoAchado(const Achado &a);

// Runs one case through the cross-register check: empty when the findings are the expected ones, else
// what was expected and what was found, both in the syntax of the case files.
QString ConfereCaso(const MesSadio &mes, const Caso &caso);

} // namespace casos
