// The structural check: one line at a time against the layout of the file's version, then the counts
// and the registers of the whole file.
#include "validaestrutura.h"

#include "efd/base/cp1252.h"
#include "efd/base/versaoleiaute.h"
#include "falhaconferencia.h"
#include "leiaute.h"
#include "leitorlinhas.h"

#include <QDate>
#include <QFileInfo>
#include <QtAlgorithms>
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using leiaute::CampoDados;

// Shared by the two places that reject a line not enclosed by "|".
const QString kFormato = QStringLiteral("Linha fora do formato: deve começar e terminar com \"|\"");

// Three zero-padded digits: version 5 gives "005".
QString versaoTexto(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// The first byte that Windows-1252 leaves without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D); -1 without
// any. Sixteen bytes at a time, looked at one by one only where a byte from 0x80 to 0x9F is (a dash or a
// quote of a text, at most a few per line).
qsizetype semCaractere(QByteArrayView texto)
{
    const auto indefinido = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
    };
    qsizetype i = 0;
#ifdef __SSE2__
    // _mm_cmplt_epi8 compares signed bytes. 0x80 to 0x9F read as -128 to -97, which is below 0xA0
    // (-96). ASCII bytes are non-negative and 0xA0 to 0xFF read as -96 to -1, so neither is
    // selected.
    const __m128i acimaDe9F = _mm_set1_epi8(char(0xA0));   // as signed bytes, 0x80 to 0x9F lie below it
    for (; i + 16 <= texto.size(); i += 16) {
        const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(texto.data() + i));
        // One mask bit per byte from 0x80 to 0x9F. The loop clears the lowest set bit on each
        // pass, so positions are tried in ascending order and the first undefined byte is
        // returned. For example, hits at 3 and 9 give mask 0x208, tried 3 then 9.
        unsigned mascara = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bloco, acimaDe9F)));
        for (; mascara; mascara &= mascara - 1)
            if (const qsizetype p = i + qCountTrailingZeroBits(mascara); indefinido(texto[p]))
                return p;
    }
#endif
    // The tail shorter than 16 bytes, or the whole text without SSE2, is tried byte by byte.
    for (; i < texto.size(); ++i)
        if (indefinido(texto[i]))
            return i;
    return -1;
}

// A byte as two upper-case hexadecimal digits.
QString hexa(char c)
{
    // For example, 0x0A gives "0A".
    return QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
}

// A non-negative integer written with digits only; -1 otherwise.
qint64 inteiro(QByteArrayView v)
{
    // At most 18 digits, so n * 10 + 9 stays within qint64. Empty text, a sign or a comma gives
    // -1.
    if (v.isEmpty() || v.size() > 18)
        return -1;
    qint64 n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool dataValida(QByteArrayView v)
{
    // DDMMAAAA in digits only: "29022023" gives day 29, month 2, year 2023, which QDate rejects.
    // ano >= 1 rules out "…0000".
    if (v.size() != 8 || inteiro(v) < 0)
        return false;
    const int dia = (v[0] - '0') * 10 + (v[1] - '0');
    const int mes = (v[2] - '0') * 10 + (v[3] - '0');
    const int ano = int(inteiro(v.sliced(4)));
    return ano >= 1 && QDate(ano, mes, dia).isValid();
}

// The usual sound values, told apart without the full check: a text within its size, or a number of
// digits with at most one decimal comma, within its size and decimals, in a field that is no date. What
// this accepts, ConfereCampoLeiaute accepts; anything else goes to it.
inline bool campoSimplesCorreto(const CampoDados &c, QByteArrayView v)
{
    // Dates always take the full check.
    if (c.data)
        return false;
    if (c.tipo == 'C') {
        const qsizetype n = v.size();
        // A size of 0 sets no limit; exact demands that size precisely, otherwise it is a maximum.
        return c.tamanho == 0 || (c.exato ? n == c.tamanho : n <= c.tamanho);
    }
    // Types other than 'C' and 'N' are accepted here, just as ConfereCampoLeiaute accepts them.
    if (c.tipo != 'N')
        return true;
    int digitos = 0, decimais = 0;
    bool virgula = false;
    for (const char ch : v) {
        if (ch >= '0' && ch <= '9') {
            ++digitos;
            // Adds 1 for each digit after the comma.
            decimais += virgula;
        } else if (ch == ',' && !virgula) {
            virgula = true;
        } else {
            return false;
        }
    }
    // A sign, "12," (no digit after the comma), or a comma in an integer field falls through to
    // the full check for its message.
    if (digitos == 0 || (virgula && (decimais == 0 || c.decimais < 0 || decimais > c.decimais)))
        return false;
    // Size counts digits only: "1234,56" has 6 digits, so it passes a size of 6 with 2 decimals.
    return c.tamanho == 0 || (c.exato ? digitos == c.tamanho : digitos <= c.tamanho);
}

} // namespace

ConferenciaEstrutura::ConferenciaEstrutura(const AoAchar &aoAchar)
    : m_leiaute(Leiaute::instancia()), m_aoAchar(aoAchar), m_porRegistro(std::size_t(m_leiaute.numRegistros()), 0),
      m_totais9900(std::size_t(m_leiaute.numRegistros()))
{
    // The bottom entry stands for the file itself, parent of the registers without a parent.
    // hierarquia never pops it, since it resizes to at least 1.
    m_pilha.push_back({-1, -1});
    // One counter per possible first byte of a code, indexed by the block letter.
    m_porBloco.fill(0);
}

int ConferenciaEstrutura::indice(QByteArrayView codigo)
{
    const quint64 chave = chaveDoCodigo(codigo);
    // A line whose key matches the previous one reuses its index. The key kCodigoLongo is looked
    // up every time, since equal keys there do not mean equal codes.
    if (chave != m_codigoAnterior || chave == kCodigoLongo) {
        m_codigoAnterior = chave;
        m_indiceAnterior = m_leiaute.indice(codigo);
    }
    return m_indiceAnterior;
}

ConferenciaEstrutura::Guardada ConferenciaEstrutura::atual() const
{
    // A snapshot of the current line for a finding, with the code cut to kMaxTextoOcorrencia
    // bytes.
    return {m_numero, TextoDoArquivo(m_linha->texto(), m_tamanho), m_codigo.first(std::min<qsizetype>(m_codigo.size(), kMaxTextoOcorrencia)).toByteArray()};
}

void ConferenciaEstrutura::achado(const Guardada &onde, int nrCampo, const QString &idCampo, const QString &mensagem,
                                  QByteArrayView valor)
{
    Ocorrencia o;
    o.origem = Ocorrencia::Estrutura;
    o.registro = TextoDoArquivo(onde.codigo);
    o.linha = onde.linha;
    o.textoLinha = onde.texto;
    o.nrCampo = nrCampo;
    o.idCampo = idCampo;
    o.mensagem = mensagem;
    o.conteudo = TextoDoArquivo(valor);
    // During fim, findings are held so they can be sent sorted by line.
    if (m_noFim) {
        m_finais.push_back(std::move(o));
        return;
    }
    ++m_ocorrencias;
    if (m_aoAchar)
        m_aoAchar(o);
}

void ConferenciaEstrutura::achado(int nrCampo, const QString &idCampo, const QString &mensagem, QByteArrayView valor)
{
    achado(atual(), nrCampo, idCampo, mensagem, valor);
}

void ConferenciaEstrutura::linha(const LinhaEfd &linha, const LeituraDaLinha &leitura)
{
    m_numero = leitura.numero;
    m_tamanho = leitura.tamanho;
    // Points at the caller's LinhaEfd, which the other members read only during this call.
    m_linha = &linha;
    m_codigo = linha.campo(1);
    const QByteArrayView texto = linha.texto();
    if (leitura.bom)
        achado(0, QString(), QStringLiteral("O arquivo começa pela marca BOM do UTF-8: o leiaute exige Windows-1252, sem ela"), {});
    if (leitura.fim == FimDeLinha::SoLf)
        achado(0, QString(), QStringLiteral("Linha terminada só por LF: o leiaute exige CR LF"), {});
    else if (leitura.fim == FimDeLinha::Nenhum)
        achado(0, QString(), QStringLiteral("Falta CR LF no fim da última linha"), {});
    if (leitura.cortada(texto)) {
        // Only its start was kept: it counts for its register and block, and its fields are not checked.
        achado(0, QString(), QStringLiteral("Linha de %1 bytes: passa do maior tamanho aceito (%2)").arg(leitura.tamanho).arg(texto.size()), {});
        // The line still counts for its register and block, so the 9900 and block-closing totals
        // do not report it a second time as missing.
        if (texto.startsWith('|') && !m_codigo.isEmpty()) {
            ++m_porBloco[static_cast<unsigned char>(m_codigo.front())];
            if (const int i = indice(m_codigo); i >= 0)
                ++m_porRegistro[std::size_t(i)];
        }
        return;
    }
    // The layout check runs first; the byte check runs whether or not the layout check found
    // anything.
    conteudo();
    bytes();
}

void ConferenciaEstrutura::conteudo()
{
    const QByteArrayView texto = m_linha->texto();
    if (texto.isEmpty() || texto.front() != '|') {
        // Without a leading "|" there is no meaningful code, so the finding carries none and the
        // line counts for no register or block.
        achado(Guardada{m_numero, TextoDoArquivo(texto, m_tamanho), {}}, 0, QString(), kFormato, {});
        return;
    }
    if (!m_codigo.isEmpty())
        ++m_porBloco[static_cast<unsigned char>(m_codigo.front())];
    const int i = indice(m_codigo);
    if (i < 0) {
        // An unknown code on the first line also means the file does not open with 0000.
        if (m_numero == 1)
            achado(0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
        achado(1, QStringLiteral("REG"), QStringLiteral("Registro inexistente no leiaute"), m_codigo);
        return;
    }
    ++m_porRegistro[std::size_t(i)];
    const Leiaute::Registro &reg = m_leiaute.registro(i);
    if (m_numero == 1) {
        if (m_codigo == "0000")
            versao();
        else
            achado(0, QString(), QStringLiteral("O arquivo deve começar pelo registro 0000"), {});
    }
    // The line has already been counted for its register; its hierarchy and fields are left
    // unchecked.
    if (!reg.naVersao(m_versao)) {
        achado(1, QStringLiteral("REG"), QStringLiteral("Registro inexistente na versão %1 do leiaute").arg(versaoTexto(m_versao)), m_codigo);
        return;
    }
    hierarquia(reg);
    // The hierarchy is updated before the trailing "|" is tested, so later lines still see this
    // register as open.
    if (texto.back() != '|') {
        achado(0, QString(), kFormato, {});
        return;
    }
    const QList<const CampoDados *> &campos = reg.camposDaVersao(m_versao);
    // The fields include REG. "|0000|a|b|" has 4 delimiters and so 3 fields, matching campos,
    // where index 0 is REG.
    const int nCampos = m_linha->delimitadores() - 1;
    // A layout older than the table's (before 2019) may end a line before the fields added since; the
    // fields it has are checked.
    if (nCampos != campos.size() && !(m_leiauteAntigo && nCampos < campos.size())) {
        achado(0, QString(),
               QStringLiteral("Quantidade de campos (%1) diferente da do leiaute %2 (%3)")
                   .arg(nCampos).arg(versaoTexto(m_versao)).arg(campos.size()),
               {});
        return;
    }
    // Starts at 2 because REG was already found by indice. Empty values are not checked here.
    for (int k = 2; k <= nCampos; ++k) {
        const QByteArrayView valor = m_linha->campo(k);
        // The fast test lets the usual values pass without building a message.
        if (valor.isEmpty() || campoSimplesCorreto(*campos[k - 1], valor))
            continue;
        const QString mensagem = ConfereCampoLeiaute(*campos[k - 1], valor);
        if (!mensagem.isEmpty())
            achado(k, QString::fromLatin1(campos[k - 1]->nome), mensagem, valor);
    }
    // Totals are kept only for lines with the right number of fields.
    totais(reg);
}

// COD_VER of the opening line: the layout version the file is checked by, which must be the one in force
// at the period's end (DT_FIN), from 002 of 2009 on. A version older than the table's (2019) is right
// for its period and is checked by the table's first version.
void ConferenciaEstrutura::versao()
{
    const QByteArrayView codVer = m_linha->campo(2);
    const qint64 v = inteiro(codVer);
    const QByteArrayView dtFin = m_linha->campo(5);
    // DT_FIN is DDMMAAAA: year from byte 4, month from bytes 2 and 3, day from bytes 0 and 1.
    const int vigente = dataValida(dtFin) ? numeroVersaoLeiaute(QDate(int(inteiro(dtFin.sliced(4))), int(inteiro(dtFin.sliced(2, 2))),
                                                                      int(inteiro(dtFin.first(2)))))
                                          : 0;
    if (vigente != 0)
        m_versaoDoPeriodo = std::max(vigente, leiaute::kPrimeiraVersao - 1);
    // An unknown version leaves the version and the old-layout flag as they were, and is not
    // compared with the one in force.
    if (v > leiaute::kUltimaVersao) {
        achado(2, QStringLiteral("COD_VER"),
               QStringLiteral("Versão do leiaute desconhecida; o arquivo foi conferido pela versão %1").arg(versaoTexto(leiaute::kUltimaVersao)),
               codVer);
        return;
    }
    // A COD_VER that is not digits is reported by the field check, not here.
    if (v < 0)
        return;
    // A version below the table's first is checked by the first one, with m_leiauteAntigo allowing
    // lines that end early.
    m_versao = std::max<int>(int(v), leiaute::kPrimeiraVersao);
    m_leiauteAntigo = v < leiaute::kPrimeiraVersao;
    // Compares the version as written, not the clamped one. COD_VER 014 in a period whose version
    // is 015 gives a finding.
    if (vigente != 0 && v != vigente)
        achado(2, QStringLiteral("COD_VER"),
               QStringLiteral("Versão do leiaute %1 diferente da vigente no fim do período (%2)").arg(versaoTexto(int(v)), versaoTexto(vigente)),
               codVer);
}

// The line's bytes: control characters, bytes that Windows-1252 leaves undefined, and whether the text
// could be UTF-8 (reported once for the file, at its end).
void ConferenciaEstrutura::bytes()
{
    const QByteArrayView texto = m_linha->texto();
    if (m_linha->temControle()) {
        // Only the first control byte of a line is reported.
        const auto p = std::find_if(texto.cbegin(), texto.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        noCampo(p - texto.cbegin(), QStringLiteral("Caractere de controle (0x%1) no campo").arg(hexa(*p)));
    }
    if (!m_linha->temByteAlto())
        return;
    // The cheap flag skips the scan for lines without any byte from 0x80 to 0x9F.
    if (m_linha->temByte80a9F())
        if (const qsizetype p = semCaractere(texto); p >= 0)
            noCampo(p, QStringLiteral("Byte 0x%1 sem caractere em Windows-1252").arg(hexa(texto[p])));
    // One line that is not valid UTF-8 clears the flag for the rest of the file. While it holds,
    // the first line with high bytes is remembered for the report at the end.
    if (m_utf8Possivel) {
        if (!texto.isValidUtf8())
            m_utf8Possivel = false;
        else if (m_utf8.linha == 0)
            m_utf8 = atual();
    }
}

// A finding on the field that holds byte `posicao` of the line.
void ConferenciaEstrutura::noCampo(qsizetype posicao, const QString &mensagem)
{
    const int k = m_linha->campoNaPosicao(posicao);
    // Position 0 or a byte outside any field gives k 0 and an empty value.
    achado(k, nomeDoCampo(k), mensagem, k > 0 ? m_linha->campo(k) : QByteArrayView());
}

// The layout's name of field k of the line being checked; empty when the layout does not name it.
QString ConferenciaEstrutura::nomeDoCampo(int k)
{
    const int i = indice(m_codigo);
    // No name for an unknown register, field 0, or a register outside the version.
    if (i < 0 || k < 1 || !m_leiaute.registro(i).naVersao(m_versao))
        return {};
    const QList<const CampoDados *> &campos = m_leiaute.registro(i).camposDaVersao(m_versao);
    return k <= campos.size() ? QString::fromLatin1(campos[k - 1]->nome) : QString();
}

void ConferenciaEstrutura::hierarquia(const Leiaute::Registro &reg)
{
    // A register without a parent closes everything open, is ordered among the top-level
    // registers, and opens its own level.
    if (reg.pai < 0) {
        m_pilha.resize(1);
        ordem(m_pilha.back(), reg);
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    int p = int(m_pilha.size()) - 1;
    // Searches the open registers from the innermost outward for the parent. Reaching index 0, the
    // file entry, means the parent is not open.
    while (p > 0 && m_pilha[std::size_t(p)].registro != reg.pai)
        --p;
    if (p == 0) {
        achado(1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da hierarquia: falta antes dele o registro pai %1")
                   .arg(QLatin1StringView(m_leiaute.registro(reg.pai).dados->codigo)),
               m_codigo);
        // From here on the missing parent is taken as present, so that the register's siblings and
        // children are not reported too.
        const Leiaute::Registro &pai = m_leiaute.registro(reg.pai);
        // Closes entries at the parent's level or deeper, so the assumed parent sits at its own
        // depth. It is pushed with this register as its last child, so later siblings are ordered
        // after it.
        while (m_pilha.size() > 1 && m_leiaute.registro(m_pilha.back().registro).dados->nivel >= pai.dados->nivel)
            m_pilha.pop_back();
        m_pilha.push_back({pai.indice, reg.indice});
        m_pilha.push_back({reg.indice, -1});
        return;
    }
    // Children opened under the parent are closed before the new child is ordered.
    m_pilha.resize(std::size_t(p) + 1);
    ordem(m_pilha.back(), reg);
    m_pilha.push_back({reg.indice, -1});
}

void ConferenciaEstrutura::ordem(Entrada &pai, const Leiaute::Registro &reg)
{
    // Order follows the layout's index. Children seen at indices 10 then 8 report the 8, and
    // ultimoFilho stays 10.
    if (pai.ultimoFilho > reg.indice) {
        achado(1, QStringLiteral("REG"),
               QStringLiteral("Registro fora da ordem do leiaute: deve vir antes do registro %1")
                   .arg(QLatin1StringView(m_leiaute.registro(pai.ultimoFilho).dados->codigo)),
               m_codigo);
    } else if (pai.ultimoFilho == reg.indice && reg.dados->unico) {
        const QString onde = pai.registro < 0 ? QStringLiteral("no arquivo")
                                              : QStringLiteral("sob cada registro %1")
                                                    .arg(QLatin1StringView(m_leiaute.registro(pai.registro).dados->codigo));
        achado(1, QStringLiteral("REG"), QStringLiteral("Registro repetido: o leiaute admite um só %1").arg(onde), m_codigo);
    }
    pai.ultimoFilho = std::max(pai.ultimoFilho, reg.indice);
}

// Keeps the line of a count, compared at the end: the first 9900 line of each register (a second one is
// reported at once), the first X990 line of each block, the last 9999 line.
void ConferenciaEstrutura::totais(const Leiaute::Registro &reg)
{
    if (reg.total == Leiaute::Registro::Nenhum)
        return;
    Total *t = nullptr;
    qint64 declarado = -1;
    // 9900 lines are kept per totalized register and 9999 once for the file. Any other total is a
    // block closing, keyed by its first byte.
    if (reg.total == Leiaute::Registro::Total9900) {
        const QByteArrayView regBlc = m_linha->campo(2);
        const int alvo = m_leiaute.indice(regBlc);
        if (alvo < 0) {
            achado(2, QStringLiteral("REG_BLC"), QStringLiteral("Registro %1 inexistente no leiaute").arg(TextoDoArquivo(regBlc)), regBlc);
            return;
        }
        t = &m_totais9900[std::size_t(alvo)];
        // A second 9900 for the same register is reported at once and not kept, so the end
        // compares only the first.
        if (t->linha > 0) {
            achado(2, QStringLiteral("REG_BLC"),
                   QStringLiteral("Registro %1 já totalizado na linha %2").arg(efd::fromCp1252(regBlc)).arg(t->linha), regBlc);
            return;
        }
        // Non-digit counts become -1, which the end skips.
        declarado = inteiro(m_linha->campo(3));
    } else if (reg.total == Leiaute::Registro::Total9999) {
        t = &m_9999;
        declarado = inteiro(m_linha->campo(2));
    } else {
        // Only the first closing line of a block is kept; later ones are ignored without a
        // finding.
        t = &m_fechamentos[static_cast<unsigned char>(m_codigo.front())];
        if (t->linha > 0)
            return;
        declarado = inteiro(m_linha->campo(2));
    }
    // Copies only the Guardada part of the Total.
    static_cast<Guardada &>(*t) = atual();
    t->declarado = declarado;
    t->registro = reg.indice;
}

void ConferenciaEstrutura::fim(QByteArrayView textoUltima)
{
    if (m_numero == 0) {
        // With no lines, the emptiness is the only finding.
        achado(Guardada{}, 0, QString(), QStringLiteral("Arquivo vazio"), {});
        return;
    }
    m_noFim = true;
    const QByteArrayView codigoUltima = CampoDaLinha(textoUltima, 1);
    // The place of the last line, for findings about the file as a whole.
    const Guardada ultima{m_numero, TextoDoArquivo(textoUltima, m_tamanho),
                          codigoUltima.first(std::min<qsizetype>(codigoUltima.size(), kMaxTextoOcorrencia)).toByteArray()};

    for (int i = 0; i < m_leiaute.numRegistros(); ++i) {
        const Total &t = m_totais9900[std::size_t(i)];
        const qint64 atual = m_porRegistro[std::size_t(i)];
        // Compared with every line of the register, cut ones included. A 9900 of C100 that
        // declares 5 when the file has 6 is reported.
        if (t.linha > 0 && t.declarado >= 0 && t.declarado != atual)
            achado(t, 3, QStringLiteral("QTD_REG_BLC"),
                   QStringLiteral("Quantidade de registros %1 informada (%2) difere da do arquivo (%3)")
                       .arg(QLatin1StringView(m_leiaute.registro(i).dados->codigo)).arg(t.declarado).arg(atual),
                   QByteArray::number(t.declarado));
    }
    for (const Total &f : m_fechamentos) {
        if (f.linha == 0)
            continue;
        // A block's lines are those whose code starts with the block's letter, wherever they stand.
        const qint64 atual = m_porBloco[static_cast<unsigned char>(f.codigo.front())];
        if (f.declarado >= 0 && f.declarado != atual)
            achado(f, 2, QString::fromLatin1(m_leiaute.registro(f.registro).camposDaVersao(m_versao).at(1)->nome),
                   QStringLiteral("Quantidade de linhas do bloco %1 informada (%2) difere da do arquivo (%3)")
                       .arg(QChar::fromLatin1(f.codigo.front())).arg(f.declarado).arg(atual),
                   QByteArray::number(f.declarado));
    }
    // QTD_LIN is compared with every line read, up to the last before the signature.
    if (m_9999.linha > 0 && m_9999.declarado >= 0 && m_9999.declarado != m_numero)
        achado(m_9999, 2, QStringLiteral("QTD_LIN"),
               QStringLiteral("Quantidade de linhas do arquivo informada (%1) difere da do arquivo (%2)")
                   .arg(m_9999.declarado).arg(m_numero),
               QByteArray::number(m_9999.declarado));

    const Total &linha9990 = m_fechamentos[static_cast<unsigned char>('9')];
    // Missing-9900 findings are placed on the 9990 line when there is one, otherwise on the last
    // line.
    const Guardada &onde9900 = linha9990.linha > 0 && linha9990.codigo == "9990" ? linha9990 : ultima;
    for (int i = 0; i < m_leiaute.numRegistros(); ++i) {
        // Registers of another version are reported as such, not again here.
        if (m_porRegistro[std::size_t(i)] > 0 && m_leiaute.registro(i).naVersao(m_versao) && m_totais9900[std::size_t(i)].linha == 0)
            achado(onde9900, 0, QString(),
                   QStringLiteral("Falta o registro 9900 do registro %1 (%2 no arquivo)")
                       .arg(QLatin1StringView(m_leiaute.registro(i).dados->codigo)).arg(m_porRegistro[std::size_t(i)]),
                   {});
    }
    for (int i = 0; i < m_leiaute.numRegistros(); ++i) {
        const Leiaute::Registro &reg = m_leiaute.registro(i);
        // A block that a later version brought in is required only from the period of that version on.
        const bool exigido = reg.dados->nivel <= 1 && reg.naVersao(m_versao) && reg.dados->verDe <= m_versaoDoPeriodo;
        if (exigido && m_porRegistro[std::size_t(i)] == 0)
            achado(ultima, 0, QString(), QStringLiteral("Falta o registro %1").arg(QLatin1StringView(reg.dados->codigo)), {});
    }
    // Reported only when a 9999 exists but another line follows it.
    if (m_9999.linha > 0 && ultima.codigo != "9999")
        achado(ultima, 0, QString(), QStringLiteral("O arquivo deve terminar no registro 9999"), {});
    // A Windows-1252 text of Portuguese is almost never sound UTF-8.
    if (m_utf8Possivel && m_utf8.linha > 0)
        achado(m_utf8, 0, QString(), QStringLiteral("Texto em UTF-8 (o primeiro caractere não ASCII está nesta linha): o leiaute exige Windows-1252"), {});

    m_noFim = false;
    // A stable sort keeps findings of the same line in the order they were made.
    std::stable_sort(m_finais.begin(), m_finais.end(), [](const Ocorrencia &a, const Ocorrencia &b) { return a.linha < b.linha; });
    std::vector<Ocorrencia> finais;
    // Swapping empties the member, so a later call does not send these findings again.
    finais.swap(m_finais);
    for (const Ocorrencia &o : finais) {
        ++m_ocorrencias;
        if (m_aoAchar)
            m_aoAchar(o);
    }
}

QString ConfereCampoLeiaute(const CampoDados &c, QByteArrayView v)
{
    // An empty value is always accepted here.
    if (v.isEmpty())
        return {};
    if (c.data)
        return dataValida(v) ? QString() : QStringLiteral("Data inválida (formato DDMMAAAA)");
    if (c.tipo == 'N') {
        // A leading minus is allowed, unlike in campoSimplesCorreto.
        qsizetype i = v.front() == '-' ? 1 : 0;
        int digitos = 0, decimais = 0;
        bool virgula = false, ponto = false, outro = false;
        for (; i < v.size(); ++i) {
            const char ch = v[i];
            if (ch >= '0' && ch <= '9') {
                ++digitos;
                decimais += virgula ? 1 : 0;
            } else if (ch == ',' && !virgula) {
                virgula = true;
            } else if (ch == '.') {
                ponto = true;
            } else {
                outro = true;
            }
        }
        // A dot gets its own message, even when the value has other faults too.
        if (ponto)
            return QStringLiteral("Número com ponto: o separador decimal é a vírgula e não há separador de milhar");
        if (outro || digitos == 0 || (virgula && decimais == 0))
            return QStringLiteral("Valor numérico inválido");
        if (virgula && c.decimais < 0)
            return QStringLiteral("Número com casas decimais num campo inteiro");
        if (c.decimais >= 0 && decimais > c.decimais)
            return QStringLiteral("Número com %1 casas decimais; o leiaute admite %2").arg(decimais).arg(c.decimais);
        // Size counts digits, not the sign or the comma.
        if (c.tamanho > 0 && digitos > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 dígitos; o leiaute admite %2").arg(digitos).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && digitos != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 dígitos; o leiaute exige %2").arg(digitos).arg(c.tamanho);
    } else if (c.tipo == 'C') {
        if (c.tamanho > 0 && v.size() > c.tamanho)
            return QStringLiteral("Tamanho do campo maior que o permitido: %1 caracteres; o leiaute admite %2").arg(v.size()).arg(c.tamanho);
        if (c.exato && c.tamanho > 0 && v.size() != c.tamanho)
            return QStringLiteral("Tamanho do campo diferente do exigido: %1 caracteres; o leiaute exige %2").arg(v.size()).arg(c.tamanho);
    }
    return {};
}

ResultadoConferencia ValidaEstrutura(const QString &arquivo, const AoAchar &aoAchar)
{
    if (!QFileInfo::exists(arquivo))
        return {};
    ConferenciaEstrutura conferencia(aoAchar);
    LeitorLinhas leitor(arquivo);
    // The whole reading is passed to ConduzConferencia with the current line number and the
    // finding count.
    const auto percorre = [&] {
        leitor.abre();
        QByteArrayView texto, ultima;
        LinhaEfd linha;
        while (leitor.proxima(texto)) {
            linha.define(texto);
            conferencia.linha(linha, leitor.leitura());
            ultima = texto;
        }
        conferencia.fim(ultima);
    };
    ResultadoConferencia r = ConduzConferencia(Ocorrencia::Estrutura, aoAchar, [&] { return leitor.numero(); }, percorre,
                                               [&] { return conferencia.ocorrencias(); });
    // The bytes after the end are measured once the reading has finished.
    r.assinatura = leitor.bytesDepoisDoFim();
    return r;
}
