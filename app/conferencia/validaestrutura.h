// The structural check of an EFD ICMS/IPI file against the layout of its version: format (line ends,
// Windows-1252 text, control characters, line length), the version declared, registers, field counts,
// hierarchy and order, X990/9900/9999 counts, dates, numbers and sizes.
#pragma once

#include "leiaute.h"
#include "leiautedados.h"
#include "leitorlinhas.h"
#include "linhaefd.h"
#include "validaregras.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

// The structural check line by line, for a caller that reads the file itself; fim() gives the findings
// about the whole file (counts, missing registers, its encoding), in line order. What it keeps does not
// grow with the file: a count per register and per block, and the lines that state counts, one per
// register or block.
class ConferenciaEstrutura
{
public:
    explicit ConferenciaEstrutura(const AoAchar &aoAchar);

    // Checks one line (already split) as the reader read it; lines come in file order, numbered from 1.
    void linha(const LinhaEfd &linha, const LeituraDaLinha &leitura);
    // After the last line, `ultima`.
    void fim(QByteArrayView ultima);
    qint64 ocorrencias() const { return m_ocorrencias; }

private:
    struct Entrada
    {
        int registro;      // -1 for the file itself
        int ultimoFilho;   // layout index of the last child seen; -1 before any
    };
    // A line kept for a finding about the whole file.
    struct Guardada
    {
        qint64 linha = 0;   // 0: no such line
        QString texto;
        QByteArray codigo;
    };
    // A line that states a count (9900, X990, 9999).
    struct Total : Guardada
    {
        qint64 declarado = -1;   // the count the line states; -1 when it is no number
        int registro = -1;       // layout index of the line's register
    };

    void achado(const Guardada &onde, int nrCampo, const QString &idCampo, const QString &mensagem, QByteArrayView valor);
    // A finding on the line being checked.
    void achado(int nrCampo, const QString &idCampo, const QString &mensagem, QByteArrayView valor);
    Guardada atual() const;
    void conteudo();
    void versao();
    void bytes();
    void noCampo(qsizetype posicao, const QString &mensagem);
    QString nomeDoCampo(int k);
    void hierarquia(const Leiaute::Registro &reg);
    void ordem(Entrada &pai, const Leiaute::Registro &reg);
    void totais(const Leiaute::Registro &reg);
    int indice(QByteArrayView codigo);

    const Leiaute &m_leiaute;
    // The file's text while every line with bytes above 0x7F is sound UTF-8, and the first such line.
    bool m_utf8Possivel = true;
    Guardada m_utf8;
    AoAchar m_aoAchar;
    qint64 m_ocorrencias = 0;
    int m_versao = leiaute::kUltimaVersao;
    bool m_leiauteAntigo = false;   // the file declares a layout older than the table's first
    // The version in force at the period's end (DT_FIN of 0000): 013 for 2019 ... ; 12 before 2019.
    int m_versaoDoPeriodo = leiaute::kUltimaVersao;
    std::vector<Entrada> m_pilha;
    std::vector<qint64> m_porRegistro;
    std::array<qint64, 256> m_porBloco;
    std::vector<Total> m_totais9900;          // per layout index: the first 9900 line of the register
    std::array<Total, 256> m_fechamentos;     // per block letter: the first X990 line
    Total m_9999;
    quint64 m_codigoAnterior = kCodigoLongo;
    int m_indiceAnterior = -1;
    // The line being checked.
    const LinhaEfd *m_linha = nullptr;
    QByteArrayView m_codigo;
    qint64 m_numero = 0;
    qint64 m_tamanho = 0;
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
