// The structural check of an EFD ICMS/IPI file against the layout of its version: format, registers,
// field counts, hierarchy and order, X990/9900/9999 counts, dates, numbers and sizes.
#pragma once

#include "leiaute.h"
#include "leiautedados.h"
#include "linhaefd.h"
#include "validaregras.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

// The structural check line by line, for a caller that reads the file itself; fim() gives the findings
// about the whole file (counts, missing registers), in line order.
class ConferenciaEstrutura
{
public:
    explicit ConferenciaEstrutura(const AoAchar &aoAchar);

    // Checks one line (already split); lines come in file order, numbered from 1.
    void linha(const LinhaEfd &linha, qint64 numero);
    // After the last line, `ultima`.
    void fim(QByteArrayView ultima);
    qint64 ocorrencias() const { return m_ocorrencias; }

private:
    struct Entrada
    {
        int registro;      // -1 for the file itself
        int ultimoFilho;   // layout index of the last child seen; -1 before any
    };
    struct Guardada
    {
        qint64 linha = 0;
        QByteArray texto;
        QByteArray codigo;
        qint64 declarado = -1;   // the count the line states; -1 when it is no number
    };
    struct Total9900 : Guardada
    {
        QByteArray registro;   // REG_BLC
    };
    struct Fechamento : Guardada
    {
        QString campo;   // QTD_LIN_X
    };

    void achado(qint64 numero, QByteArrayView texto, QByteArrayView codigo, int nrCampo, const QString &idCampo,
                const QString &mensagem, QByteArrayView valor);
    void achado(const Guardada &g, int nrCampo, const QString &idCampo, const QString &mensagem, QByteArrayView valor)
    {
        achado(g.linha, g.texto, g.codigo, nrCampo, idCampo, mensagem, valor);
    }
    void hierarquia(const Leiaute::Registro &reg);
    void ordem(Entrada &pai, const Leiaute::Registro &reg);
    void totais(const Leiaute::Registro &reg);
    qint64 quantos(QByteArrayView codigo) const;
    Guardada guarda(qint64 declarado) const;
    int indice(QByteArrayView codigo);

    const Leiaute &m_leiaute;
    AoAchar m_aoAchar;
    qint64 m_ocorrencias = 0;
    int m_versao = leiaute::kUltimaVersao;
    // The version in force at the period's end (DT_FIN of 0000): 013 for 2019 ... ; 12 before 2019.
    int m_versaoDoPeriodo = leiaute::kUltimaVersao;
    std::vector<Entrada> m_pilha;
    std::vector<qint64> m_porRegistro;
    QHash<QByteArray, qint64> m_desconhecidos;
    std::array<qint64, 256> m_porBloco;
    std::vector<Total9900> m_totais9900;
    std::vector<Fechamento> m_fechamentos;   // the X990 lines
    Guardada m_9999;
    quint64 m_codigoAnterior = kCodigoLongo;
    int m_indiceAnterior = -1;
    // The line being checked.
    const LinhaEfd *m_linha = nullptr;
    QByteArrayView m_codigo;
    qint64 m_numero = 0;
    // Findings of the whole file, reported at the end in line order.
    std::vector<Ocorrencia> m_finais;
    bool m_noFim = false;
};

// Checks every line of `arquivo`; nothing is done when it does not exist. A failure (the file cannot
// be opened or read) ends the check with a finding that says so.
ResultadoConferencia ValidaEstrutura(const QString &arquivo, const AoAchar &aoAchar);

// The message of one field value against its layout row; empty when the value is sound (an empty
// value always is).
QString ConfereCampoLeiaute(const leiaute::CampoDados &campo, QByteArrayView valor);
