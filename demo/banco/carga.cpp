// Row hand-over and the check of every value against its column's type, size and scale.
// The per-table rows are reused, so the generator allocates nothing per row but its texts.
#include "carga.h"

#include <stdexcept>

namespace demo {

Carga::~Carga() = default;

// Hands back the table's one reusable row. The vector is resized only when its size differs from
// the column count, so only the first call per table allocates. Every call clears all values to
// NULL. The same object comes back each time, so a row must be written before the same table's row
// is asked for again.
Linha &Carga::linha(tab::Id t)
{
    Linha &l = m_linhas[std::size_t(t)];
    const std::size_t n = std::size_t(tabela(t).colunas.size());
    if (l.valores.size() != n) {
        l.tabela = t;
        l.valores.resize(n);
    }
    for (Valor &v : l.valores)
        v.limpa();
    return l;
}

// Every column is checked before anything is written. The first misfit raises "table.column:
// reason", and the row is then neither written nor counted.
void Carga::grava(const Linha &l)
{
    const Tabela &t = tabela(l.tabela);
    for (qsizetype i = 0; i < t.colunas.size(); ++i) {
        const QString erro = confereValor(t.colunas.at(i), l.valores[std::size_t(i)]);
        if (!erro.isEmpty())
            throw std::runtime_error(QStringLiteral("%1.%2: %3").arg(t.nome, t.colunas.at(i).nome, erro)
                                         .toStdString());
    }
    gravaLinha(t, l);
    ++m_contagem[std::size_t(l.tabela)];
}

// Sums the per-table counters kept by grava.
qint64 Carga::totalGravado() const
{
    qint64 total = 0;
    for (qint64 n : m_contagem)
        total += n;
    return total;
}

QString confereValor(const Coluna &coluna, const Valor &valor)
{
    const TipoColuna &tipo = coluna.tipo;
    switch (valor.tipo()) {
    case Valor::Nulo:
        // NULL is refused only in columns marked obrigatoria; any other column accepts it.
        return coluna.obrigatoria ? QStringLiteral("NULL numa coluna da chave") : QString();
    case Valor::Texto:
        if (tipo.base != TipoColuna::Texto)
            return QStringLiteral("texto para coluna de outro tipo");
        // Bytes bound the characters from above: count only when the bytes exceed the size.
        if (valor.texto().size() > tipo.tamanho
            && QString::fromUtf8(valor.texto()).size() > tipo.tamanho)
            return QStringLiteral("texto com mais de %1 caracteres").arg(tipo.tamanho);
        return {};
    case Valor::Inteiro:
        // A whole number is held to the 32-bit range in an Inteiro column. A Numerico column
        // accepts it with no precision check.
        if (tipo.base == TipoColuna::Inteiro)
            return valor.inteiro() >= -2147483648LL && valor.inteiro() <= 2147483647LL
                ? QString() : QStringLiteral("inteiro fora da faixa");
        if (tipo.base != TipoColuna::Numerico)
            return QStringLiteral("inteiro para coluna de outro tipo");
        return {};
    case Valor::Numero: {
        if (tipo.base != TipoColuna::Numerico)
            return QStringLiteral("decimal para coluna de outro tipo");
        if (valor.escala() > tipo.escala)
            return QStringLiteral("%1 decimais para coluna de %2").arg(valor.escala()).arg(tipo.escala);
        // The scaled integer may have precisao − escala + the value's own scale digits. For
        // NUMERIC(9,4) and 12345 at scale 2 (123.45), that is 9 − 4 + 2 = 7 digits, so the bound
        // is 10^7. Capping the loop at 18 keeps the bound within qint64.
        qint64 limite = 1;
        for (int i = 0; i < tipo.precisao - tipo.escala + valor.escala() && i < 18; ++i)
            limite *= 10;
        if (valor.inteiro() >= limite || valor.inteiro() <= -limite)
            return QStringLiteral("decimal além da precisão da coluna");
        return {};
    }
    case Valor::Data:
        return tipo.base == TipoColuna::Data ? QString() : QStringLiteral("data para coluna de outro tipo");
    }
    return {};
}

} // namespace demo
