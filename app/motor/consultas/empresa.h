// The company data the window and the command line share: the user under whom options are stored, the company
// list, the per-company settings of SPED_CONFIG, the coupon-printer stations and the accountant's name.
// Every value is bound; database failures raise EDatabaseError with the layer's message.
#pragma once

#include <QString>
#include <QStringList>

class ArqLocal;
class TTIDatabase;

// The per-company settings kept in SPED_CONFIG.
struct ConfigEmpresa
{
    QString contador;      // CONTADOR: the accountant's participant code
    QString indProcesso;   // IND_PROCESSO: "1", "3" or "9"
    QString processo;      // PROCESSO
};

// CODIGO of the first ACESSO_USUARIOS row named "TI"; "0000" when there is none.
QString LeUsuarioTI(TTIDatabase &db);

// "EMP_PAT - EMP_NOME" of every company, in EMP_PAT order.
QStringList LeEmpresas(TTIDatabase &db);

// Whether EMPRESA has the company `empPat` (read without any of the company's own tables).
bool ExisteEmpresa(TTIDatabase &db, const QString &empPat);

// The SPED_CONFIG row of the company `empPat`; empty values when it has none.
ConfigEmpresa LeConfigEmpresa(TTIDatabase &db, const QString &empPat);

// Replaces the company's SPED_CONFIG row in one transaction, committed keeping the transaction open.
// When a statement fails the transaction is rolled back, so the previous row stays, and the error is
// raised.
void GravaConfigEmpresa(TTIDatabase &db, const QString &empPat, const ConfigEmpresa &config);

// ESTCODIGO of every coupon-printer station (table ECFESTACAO, name resolved), in order.
QStringList LeEstacoes(TTIDatabase &db, const ArqLocal &local);

// NOME of the participant `codigo` (table ENTIDADE, name resolved); empty when there is none, also for
// a code longer than the column.
QString LeNomeContador(TTIDatabase &db, const ArqLocal &local, const QString &codigo);
