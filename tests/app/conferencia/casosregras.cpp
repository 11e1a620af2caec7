/*
 * Reads a small text format of cases for the cross-register check, applies each case's edits to a
 * sound month file, runs ConferenciaCruzada on the result and compares its findings with the
 * expected ones. LeCasos turns "== name" headers, "achado"/"aviso" lines and edit keywords into
 * Caso values. It resolves REG#n against the MesSadio lines and field names against the layout of
 * its version. ConfereCaso runs Edita, valtest::comTotais and valtest::arquivoEfd, feeds the lines
 * one by one and returns an empty string when findings and counters agree. Otherwise it returns a
 * report of expected and found findings plus notes.
 */
#include "casosregras.h"

#include "validacaotestutil.h"

#include "app/conferencia/leiaute.h"
#include "app/conferencia/validacruzada.h"

#include <QRegularExpression>
#include <map>

namespace casos {

namespace {

// Returns the text between the first and second '|'. "|C100|0|" gives "C100", and a line without
// bars gives an empty string.
QString registroDaLinha(const QString &linha)
{
    return linha.section(u'|', 1, 1);
}

const Leiaute::Registro *registroDoLeiaute(const QString &codigo)
{
    const Leiaute &leiaute = Leiaute::instancia();
    // Layout codes are looked up as bytes, and a negative index means the register is unknown.
    const int i = leiaute.indice(codigo.toLatin1());
    return i < 0 ? nullptr : &leiaute.registro(i);
}

// "REG#n" split; false when it is not of that form.
bool leReferencia(const QString &texto, QString *registro, int *n)
{
    // REG is four digits or upper-case letters, and n starts at 1 with no leading zero. "C100#2"
    // gives ("C100", 2). "C100#0", "c100#1" and "C100#02" are rejected.
    static const QRegularExpression re(QStringLiteral("^([0-9A-Z]{4})#([1-9][0-9]*)$"));
    const QRegularExpressionMatch m = re.match(texto);
    if (!m.hasMatch())
        return false;
    *registro = m.captured(1);
    *n = m.captured(2).toInt();
    return true;
}

// The first word of `texto` and the rest after one blank (empty when there is none).
std::pair<QString, QString> primeiraPalavra(const QString &texto)
{
    // Only the first blank splits, so "campo VL 1" gives ("campo", "VL 1"). A doubled blank leaves
    // a leading blank in the rest.
    const qsizetype espaco = texto.indexOf(u' ');
    if (espaco < 0)
        return {texto, QString()};
    return {texto.left(espaco), texto.mid(espaco + 1)};
}

// Index 0 is the empty text before the leading '|', so index k is field k. Padding keeps one
// trailing empty element, so the line still ends in '|'. For "|A|B|" and field 4 the list grows to
// six, giving "|A|B||v|".
QString comCampo(const QString &linha, int campo, const QString &valor)
{
    QStringList f = linha.split(u'|');
    while (f.size() < campo + 2)
        f.append(QString());
    f[campo] = valor;
    return f.join(u'|');
}

} // namespace

// Every field takes part except linhaCasos, which only records where the expectation was written.
bool Achado::confere(const Achado &achado) const
{
    return aviso == achado.aviso && regra == achado.regra && registro == achado.registro
        && ordem == achado.ordem && campo == achado.campo && mensagem == achado.mensagem && conteudo == achado.conteudo;
}

MesSadio::MesSadio(QStringList linhas)
    : m_linhas(std::move(linhas))
{
    // The version is the second field of the first line. A non-numeric value gives 0, which is
    // outside the layout's versions, so numeroCampo then returns 0 for every field.
    if (!m_linhas.isEmpty())
        m_versao = m_linhas.first().section(u'|', 2, 2).toInt();
}

// The pre-decrement reaches zero only at the n-th matching line. Fewer matches, or n of zero or
// below, give -1.
int MesSadio::linhaDe(const QString &registro, int n) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (registroDaLinha(m_linhas[i]) == registro && --n == 0)
            return i;
    return -1;
}

// Returns 0 when the register is unknown, the month's version is outside the layout, or that
// version has no such field.
int MesSadio::numeroCampo(const QString &registro, const QString &nome) const
{
    const Leiaute::Registro *r = registroDoLeiaute(registro);
    if (!r || m_versao < leiaute::kPrimeiraVersao || m_versao > leiaute::kUltimaVersao)
        return 0;
    for (const leiaute::CampoDados *c : r->camposDaVersao(m_versao))
        if (nome == QLatin1StringView(c->nome))
            return c->numero;
    return 0;
}

namespace {

// Answers whether any version in the layout's range has the field, whatever the month's own
// version.
bool campoDeAlgumaVersao(const QString &registro, const QString &nome)
{
    const Leiaute::Registro *r = registroDoLeiaute(registro);
    if (!r)
        return false;
    for (int v = leiaute::kPrimeiraVersao; v <= leiaute::kUltimaVersao; ++v)
        for (const leiaute::CampoDados *c : r->camposDaVersao(v))
            if (nome == QLatin1StringView(c->nome))
                return true;
    return false;
}

} // namespace

// erros is written to without a check, so it must point to a list. Each error reads "file:line:
// message", and parsing goes on with the next line.
QList<Caso> LeCasos(const QString &texto, const QString &arquivo, const MesSadio &mes, QStringList *erros)
{
    QList<Caso> casos;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const int nr = i + 1;
        QString linha = linhas[i];
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        auto erro = [&](const QString &msg) { erros->append(QStringLiteral("%1:%2: %3").arg(arquivo).arg(nr).arg(msg)); };
        // Only a '#' in the first column starts a comment.
        if (linha.trimmed().isEmpty() || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(QStringLiteral("== "))) {
            const QString nome = linha.mid(3).trimmed();
            if (nome.isEmpty())
                erro(QStringLiteral("a case without a name"));
            else if (std::any_of(casos.cbegin(), casos.cend(), [&](const Caso &c) { return c.nome == nome; }))
                erro(QStringLiteral("a second case named \"%1\"").arg(nome));
            // A case is added even with an empty or repeated name, so the lines after it attach to
            // it instead of each raising "a line before the first case".
            casos.append(Caso{nome, nr, {}, {}});
            continue;
        }
        if (casos.isEmpty()) {
            erro(QStringLiteral("a line before the first case (\"== name\")"));
            continue;
        }
        Caso &caso = casos.last();
        auto [palavra, resto] = primeiraPalavra(linha);

        if (palavra == u"achado" || palavra == u"aviso") {
            Achado a;
            a.aviso = palavra == u"aviso";
            a.linhaCasos = nr;
            // "[ID] " must follow the keyword. A missing ']' (index -1) or "[]" fails fecha < 2,
            // and a blank must follow ']'. "[R1] C100#1 VL_DOC | m | 10" leaves "C100#1 VL_DOC | m
            // | 10".
            if (resto.startsWith(u'[')) {
                const qsizetype fecha = resto.indexOf(u']');
                if (fecha < 2 || resto.mid(fecha + 1, 1) != u" ") {
                    erro(QStringLiteral("a rule identifier is written \"[ID]\" and a blank"));
                    continue;
                }
                a.regra = resto.mid(1, fecha - 1);
                resto = resto.mid(fecha + 2);
            }
            if (a.regra.isEmpty()) {
                erro(QStringLiteral("a finding names its rule: \"%1 [ID] REG#k ...\"").arg(palavra));
                continue;
            }
            // Exactly two bars are allowed, so neither message nor value may contain '|'. The
            // first part must be two words: REG#k and a field name.
            const QStringList partes = resto.split(u'|');
            const QStringList onde = partes.first().simplified().split(u' ');
            if (partes.size() != 3 || onde.size() != 2) {
                erro(QStringLiteral("a finding is written \"%1 REG#k FIELD | message | value\"").arg(palavra));
                continue;
            }
            if (!leReferencia(onde[0], &a.registro, &a.ordem) || !registroDoLeiaute(a.registro)) {
                erro(QStringLiteral("\"%1\" is no REG#k of a register of the layout").arg(onde[0]));
                continue;
            }
            // "-" means a finding without a field, just as ConfereCaso writes "-" for a field
            // number of 0.
            a.campo = onde[1];
            // A finding's field may be of another version's (a case that changes COD_VER): its position
            // is checked against the edited file's version when the case runs.
            if (a.campo != u"-" && mes.numeroCampo(a.registro, a.campo) == 0 && !campoDeAlgumaVersao(a.registro, a.campo)) {
                // The version is printed with three digits, so 17 becomes "017".
                erro(QStringLiteral("%1 has no field \"%2\" in layout %3").arg(a.registro, a.campo).arg(mes.versao(), 3, 10, QChar(u'0')));
                continue;
            }
            a.mensagem = partes[1].trimmed();
            a.conteudo = partes[2].trimmed();
            caso.achados.append(a);
            continue;
        }

        Edicao e;
        if (palavra == u"campo")
            e.tipo = Edicao::Campo;
        else if (palavra == u"antes")
            e.tipo = Edicao::Antes;
        else if (palavra == u"depois")
            e.tipo = Edicao::Depois;
        else if (palavra == u"troca")
            e.tipo = Edicao::Troca;
        else if (palavra == u"remove")
            e.tipo = Edicao::Remove;
        else {
            erro(QStringLiteral("unknown keyword \"%1\"").arg(palavra));
            continue;
        }
        const auto [ref, alem] = primeiraPalavra(resto);
        QString registro;
        int n = 0;
        if (!leReferencia(ref, &registro, &n)) {
            erro(QStringLiteral("\"%1\" is no REG#n").arg(ref));
            continue;
        }
        // Every edit names a line of the unedited month, so edits never shift one another's
        // references.
        e.linha = mes.linhaDe(registro, n);
        if (e.linha < 0) {
            erro(QStringLiteral("the sound month has no line %1").arg(ref));
            continue;
        }
        if (e.tipo == Edicao::Campo) {
            const auto [nome, valor] = primeiraPalavra(alem);
            e.campo = mes.numeroCampo(registro, nome);
            if (e.campo == 0) {
                erro(QStringLiteral("%1 has no field \"%2\" in layout %3").arg(registro, nome).arg(mes.versao(), 3, 10, QChar(u'0')));
                continue;
            }
            // Field 1 is REG itself. A '|' in the value would split it into extra fields.
            if (e.campo == 1 || valor.contains(u'|')) {
                erro(QStringLiteral("a field's value has no \"|\" (REG is not changed: use troca)"));
                continue;
            }
            e.texto = valor;
        } else if (e.tipo == Edicao::Remove) {
            if (!alem.isEmpty()) {
                erro(QStringLiteral("remove takes nothing after REG#n"));
                continue;
            }
        } else {
            // The edit needs a whole line starting and ending with '|'. "|C100|" is the shortest
            // accepted.
            if (!alem.startsWith(u'|') || !alem.endsWith(u'|') || alem.size() < 6) {
                erro(QStringLiteral("%1 takes a whole line, \"|REG|...|\"").arg(palavra));
                continue;
            }
            e.texto = alem;
        }
        // On one line, campo edits combine with each other. troca or remove conflicts with any
        // campo, troca or remove. antes and depois never conflict.
        if (e.tipo == Edicao::Campo || e.tipo == Edicao::Troca || e.tipo == Edicao::Remove) {
            const bool conflito = std::any_of(caso.edicoes.cbegin(), caso.edicoes.cend(), [&](const Edicao &o) {
                const bool substitui = e.tipo != Edicao::Campo;
                const bool oSubstitui = o.tipo == Edicao::Troca || o.tipo == Edicao::Remove;
                return o.linha == e.linha && (o.tipo == Edicao::Campo || oSubstitui) && (substitui || oSubstitui);
            });
            if (conflito) {
                erro(QStringLiteral("%1 is already replaced or removed, or has its fields changed").arg(ref));
                continue;
            }
        }
        caso.edicoes.append(e);
    }
    return casos;
}

// For each original line, antes lines come out in edit order before it, and campo and troca edits
// apply to it in list order. remove drops only the line itself, and depois lines follow.
QStringList Edita(const MesSadio &mes, const QList<Edicao> &edicoes)
{
    QStringList out;
    for (int i = 0; i < mes.linhas().size(); ++i) {
        QString linha = mes.linhas()[i];
        bool removida = false;
        QStringList depois;
        for (const Edicao &e : edicoes) {
            if (e.linha != i)
                continue;
            switch (e.tipo) {
            case Edicao::Campo: linha = comCampo(linha, e.campo, e.texto); break;
            case Edicao::Antes: out.append(e.texto); break;
            case Edicao::Depois: depois.append(e.texto); break;
            case Edicao::Troca: linha = e.texto; break;
            case Edicao::Remove: removida = true; break;
            }
        }
        if (!removida)
            out.append(linha);
        out += depois;
    }
    return out;
}

// Writes the syntax LeCasos reads, for example "achado [R1] C100#1 VL_DOC | m | 10". An empty
// content leaves the text ending in "|".
QString TextoDoAchado(const Achado &a)
{
    QString t = a.aviso ? QStringLiteral("aviso ") : QStringLiteral("achado ");
    if (!a.regra.isEmpty())
        t += u'[' + a.regra + QStringLiteral("] ");
    t += QStringLiteral("%1#%2 %3 | %4 |").arg(a.registro).arg(a.ordem).arg(a.campo, a.mensagem);
    if (!a.conteudo.isEmpty())
        t += u' ' + a.conteudo;
    return t;
}

QString ConfereCaso(const MesSadio &mes, const Caso &caso)
{
    const QStringList linhas = valtest::comTotais(Edita(mes, caso.edicoes));
    QList<Achado> achados;
    QStringList notas;
    // The edited first line gives the version, so a case that changes it is checked against that
    // version's field numbers.
    const MesSadio editado(linhas);   // the field positions of the edited file's own version
    ConferenciaCruzada conferencia([&](const Ocorrencia &o) {
        Achado a;
        a.aviso = o.gravidade == Ocorrencia::Aviso;
        a.regra = o.regra;
        a.campo = o.nrCampo == 0 ? QStringLiteral("-") : o.idCampo;
        a.mensagem = o.mensagem;
        a.conteudo = o.conteudo;
        // o.linha counts from 1. ordem counts lines of the same register up to and including this
        // one, so the third C170 line is C170#3.
        if (o.linha >= 1 && o.linha <= linhas.size()) {
            a.registro = registroDaLinha(linhas[o.linha - 1]);
            for (qint64 i = 0; i < o.linha; ++i)
                a.ordem += registroDaLinha(linhas[i]) == a.registro;
        } else {
            a.registro = o.registro;
            notas << QStringLiteral("line %1 of a finding is outside the file (%2 lines)").arg(o.linha).arg(linhas.size());
        }
        const QString texto = TextoDoAchado(a);
        if (o.registro != a.registro)
            notas << QStringLiteral("%1: the finding names register %2, its line is a %3").arg(texto, o.registro, a.registro);
        // A field number of 0 must come without a field name. Otherwise the name's position in the
        // edited version must equal the number reported, and any mismatch becomes a note.
        const int nrLeiaute = o.nrCampo == 0 ? 0 : editado.numeroCampo(o.registro, o.idCampo);
        if (o.nrCampo == 0 ? !o.idCampo.isEmpty() : nrLeiaute != o.nrCampo)
            notas << QStringLiteral("%1: field number %2 named \"%3\", where the layout puts that field at %4")
                         .arg(texto)
                         .arg(o.nrCampo)
                         .arg(o.idCampo)
                         .arg(nrLeiaute);
        achados.append(a);
    });
    const QByteArray bytes = valtest::arquivoEfd(linhas);
    LinhaEfd linha;
    qint64 numero = 0;
    // Empty pieces are skipped. Each piece loses its last byte before it is handed over, with its
    // remaining length. numero counts from 1, as o.linha does.
    for (QByteArray parte : bytes.split('\n')) {
        if (parte.isEmpty())
            continue;
        parte.chop(1);
        linha.define(parte);
        conferencia.linha(linha, ++numero, parte.size());
    }
    // fim() runs once, after the last line and before the counters are read.
    conferencia.fim();
    const qint64 avisos = std::count_if(achados.cbegin(), achados.cend(), [](const Achado &a) { return a.aviso; });
    // The counters must match the callback's findings split by gravidade.
    if (conferencia.avisos() != avisos || conferencia.erros() != achados.size() - avisos)
        notas << QStringLiteral("the check counts %1 errors and %2 warnings, and reported %3 and %4")
                     .arg(conferencia.erros())
                     .arg(conferencia.avisos())
                     .arg(achados.size() - avisos)
                     .arg(avisos);
    // Findings are compared position by position, so order matters as well as content.
    const bool iguais = achados.size() == caso.achados.size()
                     && std::equal(caso.achados.cbegin(), caso.achados.cend(), achados.cbegin(),
                                   [](const Achado &esperado, const Achado &achado) { return esperado.confere(achado); });
    // An empty string means the case passed.
    if (iguais && notas.isEmpty())
        return QString();
    QString out = QStringLiteral("expected:\n");
    for (const Achado &a : caso.achados)
        out += QStringLiteral("  ") + TextoDoAchado(a) + u'\n';
    if (caso.achados.isEmpty())
        out += QStringLiteral("  (no finding)\n");
    out += QStringLiteral("found:\n");
    for (const Achado &a : achados)
        out += QStringLiteral("  ") + TextoDoAchado(a) + u'\n';
    if (achados.isEmpty())
        out += QStringLiteral("  (no finding)\n");
    for (const QString &n : notas)
        out += n + u'\n';
    return out;
}

} // namespace casos
