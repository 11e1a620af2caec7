// The statements of the participants a run reads by code: the company's own participant (the emitter,
// as a 0150 row) and the accountant of 0100. Every code is bound.
#pragma once

#include <QString>
#include <QStringList>

class ArqLocal;
class TTIDatabase;
class TTIQuery;

// The participant :CODCLI with the municipality of its postal code: CODCLI, NOME, COD_PAIS, CNPJ,
// INSCRICAO, SUFRAMA, ENDERECO, NUM_END, COMPLEMENTO, BAIRRO, TIPO_CLI, CODMUN.
QStringList sqlParticipante(const ArqLocal &local);
void abreParticipante(TTIQuery &q, const ArqLocal &local, const QString &codigo);

// The accountant :CODCLI, every column of ENTIDADE with its postal code's. A code longer than the column
// finds nothing (on Firebird too).
QStringList sqlContador(const TTIDatabase &db, const ArqLocal &local);
void abreContador(TTIQuery &q, const ArqLocal &local, const QString &codigo);
