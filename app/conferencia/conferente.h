// What every checker of the cross-register check works with: the line being checked (its fields by name
// in the file's layout version), lines kept for findings made later, the facts of the opening register
// 0000, the sink of findings, and the interface a checker implements.
#pragma once

#include "leiaute.h"
#include "linhaefd.h"
#include "ocorrencia.h"
#include "regrascruzadas.h"
#include "validaregras.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

inline constexpr qint64 kEscala = 10000;   // four decimals of the file's amounts in fixed point

// Fixed-point value of a number of the file; declared in validacruzada.h.
std::optional<qint64> ValorDoCampo(QByteArrayView texto);
QString TextoDoValor(qint64 valor);

namespace conferencia {

// A register code as one number (four bytes), for switches.
constexpr quint32 cod(const char (&c)[5])
{
    return quint32(quint8(c[0])) | quint32(quint8(c[1])) << 8 | quint32(quint8(c[2])) << 16 | quint32(quint8(c[3])) << 24;
}
inline quint32 codigo4(QByteArrayView c)
{
    if (c.size() != 4)
        return 0;
    return quint32(quint8(c[0])) | quint32(quint8(c[1])) << 8 | quint32(quint8(c[2])) << 16 | quint32(quint8(c[3])) << 24;
}

// A DDMMYYYY date as a Julian day number; 0 when it is none.
qint64 dia(QByteArrayView t);
QString textoDia(qint64 jd);
// Bytes of the file as a finding shows them.
inline QString txt(QByteArrayView b)
{
    return TextoDoArquivo(b);
}
// Upper case of Windows-1252 text (units are matched ignoring case, as the validator matches them).
QByteArray maiusculas(QByteArrayView t);
// The same for one byte.
inline char maiuscula(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return char(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return char(c - 0x10);
    return c == 0xFF ? char(0x9F) : ch;
}

// The positions of the fields by name, for the file's layout version: a small cache per register, keyed by
// the name's address (the names are literals of the checkers or the layout's own).
class CamposDoLeiaute
{
public:
    CamposDoLeiaute();
    ~CamposDoLeiaute();
    const Leiaute &leiaute() const { return m_leiaute; }
    int versao() const { return m_versao; }
    void defineVersao(int versao);

    // Field number (from 1; REG is 1) of `nome` in register `indice`; 0 when the register has no such field.
    int nr(int indice, const char *nome);
    // The field's value without blanks at the ends; empty when the register has no such field.
    QByteArrayView campo(const LinhaEfd &linha, int indice, const char *nome)
    {
        const int k = nr(indice, nome);
        return k > 0 ? apara(linha.campo(k)) : QByteArrayView();
    }

private:
    struct Cache;
    const Leiaute &m_leiaute;
    int m_versao;
    std::vector<std::unique_ptr<Cache>> m_cache;
};

// A line kept for a finding made after it was read.
struct Guardada
{
    qint64 numero = 0;
    int indice = -1;   // layout index of its register
    QByteArray texto;
    QByteArray codigo;
};

// The line being checked.
class LinhaConferida
{
public:
    LinhaConferida(const LinhaEfd &linha, qint64 numero, int indice, CamposDoLeiaute &campos)
        : m_linha(linha), m_numero(numero), m_indice(indice), m_campos(campos)
    {
    }
    const LinhaEfd &linha() const { return m_linha; }
    qint64 numero() const { return m_numero; }
    int indice() const { return m_indice; }
    QByteArrayView codigo() const { return m_linha.campo(1); }
    quint32 cod4() const { return codigo4(codigo()); }
    const Leiaute::Registro &registro() const { return m_campos.leiaute().registro(m_indice); }
    int nivel() const { return registro().dados->nivel; }
    char bloco() const { return registro().dados->bloco; }
    int versao() const { return m_campos.versao(); }

    int nr(const char *nome) const { return m_campos.nr(m_indice, nome); }
    QByteArrayView campo(const char *nome) const { return m_campos.campo(m_linha, m_indice, nome); }
    std::optional<qint64> valor(const char *nome) const { return ValorDoCampo(campo(nome)); }
    qint64 valor0(const char *nome) const { return valor(nome).value_or(0); }

    Guardada guarda() const { return {m_numero, m_indice, m_linha.texto().toByteArray(), codigo().toByteArray()}; }
    // The line kept in `g`, reusing its buffers.
    void guarda(Guardada &g) const;

private:
    const LinhaEfd &m_linha;
    qint64 m_numero;
    int m_indice;
    CamposDoLeiaute &m_campos;
};

// A kept line read again: its fields by name.
class LinhaGuardada
{
public:
    LinhaGuardada(const Guardada &g, CamposDoLeiaute &campos) : m_g(g), m_campos(campos) { m_linha.define(g.texto); }
    QByteArrayView campo(const char *nome) { return m_campos.campo(m_linha, m_g.indice, nome); }
    std::optional<qint64> valor(const char *nome) { return ValorDoCampo(campo(nome)); }
    qint64 valor0(const char *nome) { return valor(nome).value_or(0); }

private:
    const Guardada &m_g;
    CamposDoLeiaute &m_campos;
    LinhaEfd m_linha;
};

// The opening register's facts that the other checkers read.
struct Abertura
{
    qint64 dtIni = 0, dtFin = 0;   // day numbers; 0 when not dates
    QByteArray indAtiv, perfil, uf, cnpj, cpf;
    Guardada linha;                // the 0000 line (numero 0 before it is read)
};

// Where findings go: each names its rule, whose weight it takes.
class Relator
{
public:
    Relator(CamposDoLeiaute &campos, const AoAchar &aoAchar) : m_campos(campos), m_aoAchar(aoAchar) {}

    // A finding on the kept line `onde`, at field `nomeCampo` (nullptr: the whole line).
    void achado(Regra regra, const Guardada &onde, const char *nomeCampo, const QString &mensagem, QByteArrayView valor);
    // A finding on the line being checked.
    void aqui(Regra regra, const LinhaConferida &l, const char *nomeCampo, const QString &mensagem, QByteArrayView valor);
    // Field `nomeCampo` of the kept line against the value it should have; a finding when they differ:
    // "<campo> informado (x) difere <deOnde> (y)".
    void confere(Regra regra, const Guardada &onde, const char *nomeCampo, qint64 informado, qint64 esperado, const QString &deOnde);

    qint64 erros() const { return m_erros; }
    qint64 avisos() const { return m_avisos; }
    CamposDoLeiaute &campos() { return m_campos; }

private:
    void emite(Ocorrencia &&o, Regra regra);

    CamposDoLeiaute &m_campos;
    AoAchar m_aoAchar;
    qint64 m_erros = 0;
    qint64 m_avisos = 0;
};

// One key of an analytic line or item (CST_ICMS, CFOP, ALIQ_ICMS), the line that gave it first, and the
// amounts summed under it.
struct Combinacao
{
    quint64 cst = 0, cfop = 0;   // chaveDoCodigo() of the texts
    qint64 aliq = 0;
    std::array<qint64, 4> v{};
    qint64 numero = 0;
    bool mesma(const Combinacao &o) const { return aliq == o.aliq && cst == o.cst && cfop == o.cfop; }
};
// The key of the line, with no amount yet.
Combinacao combinacao(const LinhaConferida &l);
// "000/5102/18,00".
QString textoCombinacao(const Combinacao &c);
// The text of a short code from its chaveDoCodigo() ("…" for a longer one).
QString textoDaChave(quint64 k);

// A period of an assessment (E200, E500): its days and its line.
struct PeriodoConferido
{
    qint64 ini = 0, fim = 0;
    const Guardada *linha = nullptr;
};
// The periods of one kind of assessment (one state's ICMS-ST, one kind of IPI assessment), in any order,
// against the file's period: a period that begins before the one before it ends, and the days none
// covers, each a finding of `regra` ("Períodos de apuração <nome> sobrepostos: …", "… não cobrem o
// período do arquivo: falta de … a …"); `nome` names the kind ("do IPI (decendial)").
void confereCobertura(Relator &relator, Regra regra, std::vector<PeriodoConferido> periodos, const Abertura &abertura, const QString &nome);

// One checker: it receives the lines of the registers it asked for, in file order.
class Conferente
{
public:
    virtual ~Conferente() = default;
    // A line of one of its registers.
    virtual void linha(const LinhaConferida &l) = 0;
    // The group its opening register began has ended: a line of that register's level or above came.
    virtual void fecha() {}
    // After the last line of the file (fecha() was called before when a group was open).
    virtual void fim() {}
};

// What a checker asks of the dispatcher: the lines of `registro`; `abre` when such a line opens a group
// that ends at the next line of its level or above (the checker's fecha() is called then).
struct Interesse
{
    const char *registro;
    bool abre = false;
};

} // namespace conferencia
