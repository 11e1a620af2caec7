// Build-time generator: turns the layout table (app/layout/*.csv), its corrections and the value lists
// into the compiled-in layout (C++ source) and the shipped rules file "regras_sped.xml".

// Usage: geraleiaute REGISTERS.csv FIELDS.csv CORRECTIONS.csv VALUES.txt OUT.cpp OUT.xml
// Any inconsistency of the inputs stops the build with a message naming the file and line.
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kPrimeiraVersao = 13;
constexpr int kUltimaVersao = 20;
constexpr int kNumVersoes = kUltimaVersao - kPrimeiraVersao + 1;

[[noreturn]] void falha(const QString &onde, const QString &texto)
{
    throw std::runtime_error((onde + QStringLiteral(": ") + texto).toStdString());
}

// One CSV row split at commas outside double quotes ("" inside quotes is one quote).
QStringList separaCsv(const QString &linha)
{
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == u'"' && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                atual += u'"';
                ++i;
            } else if (c == u'"') {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == u',') {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    campos << atual;
    return campos;
}

struct Linha
{
    QString onde;
    QString texto;
};

// The non-empty lines of a UTF-8 text file that are not comments, with their positions.
QList<Linha> leLinhas(const QString &arquivo, bool comentarios)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        falha(arquivo, QStringLiteral("não pode ser lido"));
    QList<Linha> linhas;
    int numero = 0;
    for (QString texto : QString::fromUtf8(f.readAll()).split(u'\n')) {
        ++numero;
        if (texto.endsWith(u'\r'))
            texto.chop(1);
        if (numero == 1 && texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        if (texto.trimmed().isEmpty() || (comentarios && texto.startsWith(u'#')))
            continue;
        linhas.append({arquivo + u':' + QString::number(numero), texto});
    }
    return linhas;
}

// Rows of a CSV file with a header line, as column name -> value.
QList<QPair<QString, QHash<QString, QString>>> leCsv(const QString &arquivo, const QStringList &colunas, bool comentarios)
{
    QList<Linha> linhas = leLinhas(arquivo, comentarios);
    if (linhas.isEmpty())
        falha(arquivo, QStringLiteral("vazio"));
    const QStringList cabecalho = separaCsv(linhas.takeFirst().texto);
    for (const QString &c : colunas)
        if (!cabecalho.contains(c))
            falha(arquivo, QStringLiteral("falta a coluna ") + c);
    QList<QPair<QString, QHash<QString, QString>>> linhasCsv;
    for (const Linha &l : linhas) {
        const QStringList valores = separaCsv(l.texto);
        if (valores.size() < cabecalho.size())
            falha(l.onde, QStringLiteral("colunas a menos"));
        QHash<QString, QString> linha;
        for (qsizetype i = 0; i < cabecalho.size(); ++i)
            linha.insert(cabecalho.at(i), valores.at(i).trimmed());
        linhasCsv.append({l.onde, linha});
    }
    return linhasCsv;
}

int numero(const QString &onde, const QString &texto, int vazio)
{
    if (texto.isEmpty())
        return vazio;
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < 0)
        falha(onde, QStringLiteral("número inválido: ") + texto);
    return n;
}

struct Campo
{
    QString registro;
    int numero = 0;
    QString nome;
    QString tipo;
    int tamanho = 0;
    bool exato = false;
    int decimais = -1;
    QString obrigatorio;
    int verDe = 0;   // 0 = always
    int verAte = 0;  // 0 = open

    bool naVersao(int v) const { return (verDe == 0 || verDe <= v) && (verAte == 0 || v <= verAte); }
    bool data() const { return nome.startsWith(QStringLiteral("DT_")) && tamanho == 8; }
};

struct Registro
{
    QString codigo, pai, bloco, ocorrencia, titulo;
    int nivel = 0;
    int verDe = 0;   // 0 = older than the table
    int campos[kNumVersoes] = {};
    QList<Campo> linhas;   // every field row, all versions

    bool naVersao(int v) const { return campos[v - kPrimeiraVersao] > 0; }
    int primeiraVersao() const
    {
        for (int v = kPrimeiraVersao; v <= kUltimaVersao; ++v)
            if (naVersao(v))
                return v;
        return 0;
    }
    // The fields of version `v`, in line order.
    QList<Campo> camposDaVersao(int v) const
    {
        QMap<int, Campo> porNumero;
        for (const Campo &c : linhas)
            if (c.naVersao(v))
                porNumero.insert(c.numero, c);
        return porNumero.values();
    }
    // At most one under each parent ("um por arquivo", "1:1", "um (por período)", ...).
    bool unico() const
    {
        const QString o = ocorrencia.toLower().trimmed();
        return o == u"1" || o == u"1:1" || (o.startsWith(QStringLiteral("um")) && !o.contains(QStringLiteral("vários")));
    }
};

struct Leiaute
{
    QList<Registro> registros;
    QHash<QString, qsizetype> indice;
};

Leiaute leLeiaute(const QString &arqRegistros, const QString &arqCampos, const QString &arqCorrecoes)
{
    Leiaute l;
    QStringList colunasReg = {QStringLiteral("register"), QStringLiteral("block"), QStringLiteral("level"),
                              QStringLiteral("parent"), QStringLiteral("occurrence"), QStringLiteral("ver_from"),
                              QStringLiteral("title")};
    for (int v = kPrimeiraVersao; v <= kUltimaVersao; ++v)
        colunasReg << QStringLiteral("fields_%1").arg(v, 3, 10, QLatin1Char('0'));
    for (const auto &[onde, r] : leCsv(arqRegistros, colunasReg, false)) {
        Registro reg;
        reg.codigo = r.value(QStringLiteral("register"));
        reg.bloco = r.value(QStringLiteral("block"));
        reg.pai = r.value(QStringLiteral("parent"));
        reg.nivel = numero(onde, r.value(QStringLiteral("level")), 0);
        reg.ocorrencia = r.value(QStringLiteral("occurrence"));
        reg.verDe = numero(onde, r.value(QStringLiteral("ver_from")), 0);
        reg.titulo = r.value(QStringLiteral("title"));
        if (reg.codigo.size() != 4 || reg.bloco.size() != 1 || !reg.codigo.startsWith(reg.bloco))
            falha(onde, QStringLiteral("registro ou bloco inválido"));
        if (l.indice.contains(reg.codigo))
            falha(onde, QStringLiteral("registro repetido ") + reg.codigo);
        for (int v = kPrimeiraVersao; v <= kUltimaVersao; ++v)
            reg.campos[v - kPrimeiraVersao] = numero(onde, r.value(QStringLiteral("fields_%1").arg(v, 3, 10, QLatin1Char('0'))), 0);
        l.indice.insert(reg.codigo, l.registros.size());
        l.registros.append(reg);
    }
    for (const Registro &reg : l.registros)
        if (!reg.pai.isEmpty() && !l.indice.contains(reg.pai))
            falha(arqRegistros, QStringLiteral("pai desconhecido %1 de %2").arg(reg.pai, reg.codigo));

    QHash<QString, QPair<QString, QString>> correcoes;   // "register,field_no,column" -> value, where
    for (const auto &[onde, c] : leCsv(arqCorrecoes, {QStringLiteral("register"), QStringLiteral("field_no"), QStringLiteral("column"), QStringLiteral("value")}, true))
        correcoes.insert(c.value(QStringLiteral("register")) + u',' + c.value(QStringLiteral("field_no")) + u',' + c.value(QStringLiteral("column")),
                         {c.value(QStringLiteral("value")), onde});

    const QStringList colunasCampo = {QStringLiteral("register"), QStringLiteral("field_no"), QStringLiteral("field_name"),
                                      QStringLiteral("type"), QStringLiteral("size"), QStringLiteral("exact_size"),
                                      QStringLiteral("decimals"), QStringLiteral("mandatory"), QStringLiteral("ver_from"),
                                      QStringLiteral("ver_to")};
    for (auto [onde, c] : leCsv(arqCampos, colunasCampo, false)) {
        const QString chave = c.value(QStringLiteral("register")) + u',' + c.value(QStringLiteral("field_no")) + u',';
        for (const QString &col : colunasCampo) {
            const auto it = correcoes.constFind(chave + col);
            if (it != correcoes.constEnd()) {
                c.insert(col, it->first);
                correcoes.erase(it);
            }
        }
        Campo campo;
        campo.registro = c.value(QStringLiteral("register"));
        campo.numero = numero(onde, c.value(QStringLiteral("field_no")), -1);
        campo.nome = c.value(QStringLiteral("field_name"));
        campo.tipo = c.value(QStringLiteral("type"));
        campo.tamanho = numero(onde, c.value(QStringLiteral("size")), 0);
        campo.exato = c.value(QStringLiteral("exact_size")) == u"Y";
        campo.decimais = campo.tipo == u"N" ? numero(onde, c.value(QStringLiteral("decimals")), -1) : -1;
        campo.obrigatorio = c.value(QStringLiteral("mandatory"));
        campo.verDe = numero(onde, c.value(QStringLiteral("ver_from")), 0);
        campo.verAte = numero(onde, c.value(QStringLiteral("ver_to")), 0);
        if (campo.numero < 1 || campo.nome.isEmpty() || (!campo.tipo.isEmpty() && campo.tipo != u"C" && campo.tipo != u"N"))
            falha(onde, QStringLiteral("campo inválido"));
        const auto it = l.indice.constFind(campo.registro);
        if (it == l.indice.constEnd())
            falha(onde, QStringLiteral("registro desconhecido ") + campo.registro);
        l.registros[*it].linhas.append(campo);
    }
    for (auto it = correcoes.cbegin(); it != correcoes.cend(); ++it)
        falha(it->second, QStringLiteral("a correção não corresponde a nenhum campo"));

    // Every version's fields must run 1..n with n the register's count for that version.
    for (const Registro &reg : l.registros)
        for (int v = kPrimeiraVersao; v <= kUltimaVersao; ++v) {
            const QList<Campo> campos = reg.camposDaVersao(v);
            if (reg.naVersao(v) && campos.size() != reg.campos[v - kPrimeiraVersao])
                falha(arqCampos, QStringLiteral("%1 tem %2 campos na versão %3, a tabela de registros diz %4")
                                     .arg(reg.codigo).arg(campos.size()).arg(v).arg(reg.campos[v - kPrimeiraVersao]));
            for (qsizetype i = 0; reg.naVersao(v) && i < campos.size(); ++i)
                if (campos.at(i).numero != i + 1 || (i == 0 && campos.at(i).nome != u"REG"))
                    falha(arqCampos, QStringLiteral("%1: campos fora de sequência na versão %2").arg(reg.codigo).arg(v));
        }
    return l;
}

// ---------------------------------------------------------------------------------------------------
// The compiled-in table.

QString literal(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const char c : s.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\' && c != '?')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
    }
    return out + u'"';
}

QByteArray fonteCpp(const Leiaute &l)
{
    QString s;
    s += QStringLiteral("// Generated by geraleiaute from app/layout/*.csv; do not edit.\n"
                        "#include \"app/conferencia/leiautedados.h\"\n\nnamespace leiaute {\n\nconst CampoDados kCampos[] = {\n");
    QList<QPair<int, int>> faixas;
    int total = 0;
    for (const Registro &reg : l.registros) {
        faixas.append({total, int(reg.linhas.size())});
        for (const Campo &c : reg.linhas) {
            s += QStringLiteral("    {%1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(literal(c.nome)).arg(c.numero)
                     .arg(c.tipo.isEmpty() ? QStringLiteral("0") : QStringLiteral("'%1'").arg(c.tipo))
                     .arg(c.tamanho).arg(c.exato ? "true" : "false").arg(c.decimais)
                     .arg(c.data() ? "true" : "false").arg(c.verDe).arg(c.verAte);
            s += literal(c.obrigatorio) + QStringLiteral("},\n");
            ++total;
        }
    }
    s += QStringLiteral("};\n\nconst RegistroDados kRegistros[] = {\n");
    for (qsizetype i = 0; i < l.registros.size(); ++i) {
        const Registro &reg = l.registros.at(i);
        QStringList contagens;
        for (int n : reg.campos)
            contagens << QString::number(n);
        s += QStringLiteral("    {%1, %2, '%3', %4, %5, %6, {%7}, %8, %9, %10},\n")
                 .arg(literal(reg.codigo), literal(reg.pai), reg.bloco).arg(reg.nivel)
                 .arg(reg.unico() ? "true" : "false").arg(reg.verDe).arg(contagens.join(QStringLiteral(", ")))
                 .arg(faixas.at(i).first).arg(faixas.at(i).second).arg(literal(reg.titulo));
    }
    s += QStringLiteral("};\n\nconst int kNumRegistros = %1;\n\n} // namespace leiaute\n").arg(l.registros.size());
    return s.toUtf8();
}

// ---------------------------------------------------------------------------------------------------
// The rules file.

struct Lista
{
    QStringList registros;   // empty = every register
    QString campo;           // a name, or a prefix ending in '*'
    QString valores;         // "code=description;..." or "!REGRA_MAIOR_ZERO"
    QString onde;
    bool usada = false;

    bool serve(const QString &registro, const QString &nome) const
    {
        if (!registros.isEmpty() && !registros.contains(registro))
            return false;
        return campo.endsWith(u'*') ? nome.startsWith(campo.chopped(1)) : nome == campo;
    }
};

QList<Lista> leListas(const QString &arquivo)
{
    QList<Lista> listas;
    for (const Linha &l : leLinhas(arquivo, true)) {
        const QStringList partes = l.texto.split(u'|');
        if (partes.size() != 3 || partes.at(2).trimmed().isEmpty())
            falha(l.onde, QStringLiteral("esperado REGISTROS|CAMPOS|LISTA"));
        const QString regs = partes.at(0).trimmed();
        for (const QString &campo : partes.at(1).split(u',')) {
            Lista lista;
            if (regs != u"*")
                lista.registros = regs.split(u',');
            lista.campo = campo.trimmed();
            lista.valores = partes.at(2).trimmed();
            lista.onde = l.onde;
            listas.append(lista);
        }
    }
    return listas;
}

// The list of a field: a line naming the register wins over a "*" line.
Lista *listaDoCampo(QList<Lista> &listas, const QString &registro, const QString &nome)
{
    Lista *geral = nullptr;
    for (Lista &l : listas) {
        if (!l.serve(registro, nome))
            continue;
        if (!l.registros.isEmpty())
            return &l;
        if (!geral)
            geral = &l;
    }
    return geral;
}

// Mandatory in every version of the table that has the register, whatever the document.
bool sempreObrigatorio(const Registro &reg, const Campo &c)
{
    const QString o = c.obrigatorio;
    const bool todos = o == u"O" || o == u"O/O" || o == u"O/O/O";
    return todos && (c.verDe == 0 || c.verDe <= reg.primeiraVersao());
}

void escreveRegistro(QXmlStreamWriter &xml, const Leiaute &l, const Registro &reg, QList<Lista> &listas,
                     const QMultiHash<QString, qsizetype> &filhos)
{
    xml.writeStartElement(QStringLiteral("registro"));
    xml.writeAttribute(QStringLiteral("id"), reg.codigo);
    for (const Campo &c : reg.camposDaVersao(kUltimaVersao)) {
        xml.writeStartElement(QStringLiteral("campo"));
        xml.writeAttribute(QStringLiteral("id"), c.nome);
        xml.writeAttribute(QStringLiteral("n"), QString::number(c.numero));
        xml.writeAttribute(QStringLiteral("descricao"),
                           QStringLiteral("Campo %1 do registro %2 - %3").arg(c.numero).arg(reg.codigo, reg.titulo));
        xml.writeAttribute(QStringLiteral("rotulo"), c.nome);
        if (c.tamanho > 0) {
            // The limit counts characters as written: a number's decimal comma is one of them.
            const int caracteres = c.tamanho + (c.tipo == u"N" && c.decimais > 0 ? 1 : 0);
            xml.writeAttribute(QStringLiteral("tamanho"), QString::number(caracteres) + (c.exato ? QStringLiteral("*") : QString()));
        }
        if (!c.tipo.isEmpty())
            xml.writeAttribute(QStringLiteral("tipo"), c.tipo);
        xml.writeAttribute(QStringLiteral("obrigatorio"), sempreObrigatorio(reg, c) ? QStringLiteral("1") : QStringLiteral("0"));
        if (Lista *lista = listaDoCampo(listas, reg.codigo, c.nome)) {
            lista->usada = true;
            if (lista->valores == u"!REGRA_MAIOR_ZERO") {
                xml.writeEmptyElement(QStringLiteral("validador"));
                xml.writeAttribute(QStringLiteral("id"), QStringLiteral("REGRA_MAIOR_ZERO"));
            } else {
                xml.writeEmptyElement(QStringLiteral("valores-validos"));
                xml.writeAttribute(QStringLiteral("valores"), lista->valores);
            }
        }
        xml.writeEndElement();
    }
    QList<qsizetype> meus = filhos.values(reg.codigo);
    std::sort(meus.begin(), meus.end());
    for (qsizetype i : meus)
        escreveRegistro(xml, l, l.registros.at(i), listas, filhos);
    xml.writeEndElement();
}

QByteArray regrasXml(const Leiaute &l, QList<Lista> listas)
{
    // A register is written inside its parent when the parent is of the same block and not the
    // file's opening 0000; the others stand at the top of their block.
    QMultiHash<QString, qsizetype> filhos;
    QList<qsizetype> topo;
    for (qsizetype i = 0; i < l.registros.size(); ++i) {
        const Registro &reg = l.registros.at(i);
        if (!reg.naVersao(kUltimaVersao))
            continue;
        const Registro *pai = reg.pai.isEmpty() ? nullptr : &l.registros.at(l.indice.value(reg.pai));
        if (pai && pai->nivel > 0 && pai->bloco == reg.bloco)
            filhos.insert(reg.pai, i);
        else
            topo.append(i);
    }

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeComment(QStringLiteral(
        " Regras dos campos do arquivo EFD ICMS/IPI, leiaute %1: gerado na compilação a partir da tabela de leiaute "
        "(app/layout). Obrigatório é o campo exigido em todo documento e em todas as versões desde a %2; tamanho "
        "conta caracteres como escritos (a vírgula decimal inclusive). ")
                         .arg(kUltimaVersao, 3, 10, QLatin1Char('0'))
                         .arg(kPrimeiraVersao, 3, 10, QLatin1Char('0')));
    xml.writeStartElement(QStringLiteral("regras"));
    xml.writeAttribute(QStringLiteral("leiaute"), QStringLiteral("%1").arg(kUltimaVersao, 3, 10, QLatin1Char('0')));
    QString blocoAberto;
    for (qsizetype i : topo) {
        const Registro &reg = l.registros.at(i);
        if (reg.bloco != blocoAberto) {
            if (!blocoAberto.isEmpty())
                xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("bloco"));
            xml.writeAttribute(QStringLiteral("id"), reg.bloco);
            blocoAberto = reg.bloco;
        }
        escreveRegistro(xml, l, reg, listas, filhos);
    }
    if (!blocoAberto.isEmpty())
        xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    for (const Lista &lista : listas)
        if (!lista.usada)
            falha(lista.onde, QStringLiteral("a lista de %1 não serve a nenhum campo do leiaute %2")
                                  .arg(lista.campo).arg(kUltimaVersao, 3, 10, QLatin1Char('0')));
    return out;
}

void grava(const QString &arquivo, const QByteArray &conteudo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        falha(arquivo, QStringLiteral("não pode ser gravado"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "uso: %s REGISTROS.csv CAMPOS.csv CORRECOES.csv VALORES.txt SAIDA.cpp SAIDA.xml\n", argv[0]);
        return 2;
    }
    try {
        const Leiaute l = leLeiaute(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        const QList<Lista> listas = leListas(QString::fromLocal8Bit(argv[4]));
        grava(QString::fromLocal8Bit(argv[5]), fonteCpp(l));
        grava(QString::fromLocal8Bit(argv[6]), regrasXml(l, listas));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "geraleiaute: %s\n", e.what());
        return 1;
    }
    return 0;
}
