// The bytes as one line of the sound month: it takes the place of the month's first line of the same
// register (field 1), or goes in before the closing line when the month has none; the file is then
// checked as the generation checks it. A line end in the bytes ends the line.
#include "fuzzcomum.h"

#include "app/conferencia/linhaefd.h"
#include "app/conferencia/validadorsped.h"

#include <QByteArrayView>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {
ValidadorSped *validador = nullptr;
QList<QByteArray> *linhas = nullptr;   // the sound month's lines, without line ends
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    validador = ValidadorComRegras();
    linhas = new QList<QByteArray>(MesSadio().split('\n'));
    while (!linhas->isEmpty() && linhas->last().isEmpty())
        linhas->removeLast();
    for (QByteArray &l : *linhas)
        l.chop(l.endsWith('\r') ? 1 : 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, std::size_t tamanho)
{
    QByteArrayView linha(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const qsizetype fim = linha.indexOf('\n');
    if (fim >= 0)
        linha = linha.first(fim);
    const QByteArrayView registro = CampoDaLinha(linha, 1);

    qsizetype onde = linhas->size() - 1;
    bool substitui = false;
    for (qsizetype i = 0; i < linhas->size(); ++i) {
        if (CampoDaLinha((*linhas)[i], 1) == registro) {
            onde = i;
            substitui = true;
            break;
        }
    }
    QByteArray arquivo;
    arquivo.reserve(MesSadio().size() + linha.size() + 2);
    for (qsizetype i = 0; i < linhas->size(); ++i) {
        if (i == onde)
            arquivo.append(linha).append("\r\n");
        if (i != onde || !substitui)
            arquivo.append((*linhas)[i]).append("\r\n");
    }
    const QString nome = GravaRascunho(reinterpret_cast<const uint8_t *>(arquivo.constData()), std::size_t(arquivo.size()));
    const ValidadorSped::Resultado r = validador->ValidaArquivo(nome, QString());
    if (!r.arquivoEncontrado)
        std::abort();
    return 0;
}
