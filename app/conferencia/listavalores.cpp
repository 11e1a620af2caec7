// Value lists of the rules file: the keys kept from a "valores" attribute and the split of a stored
// list into entries, as a delimited-text list with ";", blanks and double quotes reads it.
#include "listavalores.h"

namespace {

bool branco(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

QStringView apara(QStringView s)
{
    qsizetype ini = 0, fim = s.size();
    while (ini < fim && s.at(ini).unicode() <= u' ')
        ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= u' ')
        --fim;
    return s.mid(ini, fim - ini);
}

QStringView antesDoIgual(QStringView entrada)
{
    const qsizetype igual = entrada.indexOf(u'=');
    return igual < 0 ? entrada : entrada.left(igual);
}

// The entry between double quotes that starts at `i` (into `entrada`); `i` ends behind the closing
// quote, or at the end of the text when there is none.
void entreAspas(QStringView s, qsizetype &i, QString &entrada)
{
    entrada.clear();
    ++i;
    while (i < s.size()) {
        const QChar c = s.at(i++);
        if (c != u'"') {
            entrada += c;
        } else if (i < s.size() && s.at(i) == u'"') {
            entrada += c;
            ++i;
        } else {
            break;
        }
    }
}

} // namespace

QString ChavesValores(QStringView valores)
{
    QStringView resto = apara(valores);
    QString chaves;
    chaves.reserve(resto.size() + 1);   // the keys are never longer: no growth beyond the text once more
    for (qsizetype ponto = resto.indexOf(u';'); ponto >= 0; ponto = resto.indexOf(u';')) {
        chaves += antesDoIgual(resto.left(ponto));
        chaves += u';';
        resto = resto.mid(ponto + 1);
    }
    if (resto.contains(u'=')) {
        chaves += antesDoIgual(resto);
        chaves += u';';
    } else {
        chaves += resto;
    }
    return chaves;
}

QStringList SeparaValores(QStringView lista)
{
    QStringList entradas;
    PercorreValores(lista, [&](QStringView e) { entradas << e.toString(); });
    return entradas;
}

void PercorreValores(QStringView s, const std::function<void(QStringView)> &entrada)
{
    // A NUL ends the text, as it ends the C string the list is kept in.
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s = s.left(nul);
    QString aspas;
    qsizetype i = 0;
    while (i < s.size() && branco(s.at(i)))
        ++i;
    while (i < s.size()) {
        if (s.at(i) == u'"') {
            entreAspas(s, i, aspas);
            entrada(aspas);
        } else {
            const qsizetype inicio = i;
            while (i < s.size() && s.at(i).unicode() > u' ' && s.at(i) != u';')
                ++i;
            entrada(s.mid(inicio, i - inicio));
        }
        while (i < s.size() && branco(s.at(i)))
            ++i;
        if (i < s.size() && s.at(i) == u';') {
            if (i + 1 == s.size())
                entrada(QStringView());
            ++i;
            while (i < s.size() && branco(s.at(i)))
                ++i;
        }
    }
}
