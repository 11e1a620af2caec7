// Benchmark of the compile cost of the register tables, run on demand: a source file that includes the
// generator is compiled with the writer's tables as they are, and again with the tables of every register
// of the layout generated from the layout table, each in a child process (wall time and peak memory).
//
// Usage: livrano-bench-compilacao [--fontes PASTA] [--leiaute PASTA] [--repeat R] [--keep]
//   --fontes   the source tree whose efd/ is compiled (default: this build's)
//   --base     another checkout (an earlier version of the writer) compiled with its tables as they are,
//              the baseline of the ratios when given
//   --repeat   compilations of each kind; the best time and the highest peak are reported (default 3)
//   --keep     leave the work folder (the generated tables, the probe) in place
#include "medicao.h"

#include "app/conferencia/leiautedados.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// The layout-version constant of a version number (13 is "013").
QString constanteVersao(int v)
{
    return QStringLiteral("vlVersao%1").arg(99 + v);
}

// The tables of every register of the layout (the file checker's compiled-in table), block by block, in
// the tables' own syntax: the registers the writer declares stay as they are (they gain the children they
// lack); the others are generated with texts, amounts, integers and dates from the field's type, version
// ranges as conditions, registers at most one under their parent as single children.
QHash<QString, QString> tabelasCompletas(const QString &pastaEfd)
{
    using namespace leiaute;
    auto condicao = [](int de, int ate) {
        QString c;
        if (de)
            c += QStringLiteral(".since(%1)").arg(constanteVersao(de));
        if (ate)
            c += QStringLiteral(".until(%1)").arg(constanteVersao(ate));
        return c;
    };
    // The child lines of a register, without the ones its declaration already has.
    auto filhos = [](const QString &codigo, const QString &declaracao) {
        QString t;
        for (int i = 0; i < kNumRegistros; ++i) {
            const RegistroDados &f = kRegistros[i];
            const QString filho = QString::fromLatin1(f.codigo);
            if (QLatin1StringView(f.pai) != codigo || filho.endsWith(QLatin1StringView("990"))
                || declaracao.contains(u'(' + filho + u')'))
                continue;
            t += QStringLiteral("    EFD_%1(%2)\n").arg(f.unico ? QStringLiteral("ONE") : QStringLiteral("LIST"), filho);
        }
        return t;
    };

    QHash<QString, QString> porBloco;
    for (int i = 0; i < kNumRegistros; ++i) {
        const QString bloco = QString(QChar::fromLatin1(kRegistros[i].bloco)).toLower();
        if (porBloco.contains(bloco))
            continue;
        QFile f(QDir(pastaEfd).filePath(QStringLiteral("bloco_%1.def").arg(bloco)));
        porBloco[bloco] = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("#include \"efddef.h\"\n");
    }
    const QRegularExpression declarado(QStringLiteral("EFD_(?:TOP|OPEN|BEGIN)\\((\\w+)[^\\n]*\\n(.*?)EFD_END\\(\\)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    for (int i = 0; i < kNumRegistros; ++i) {
        const RegistroDados &r = kRegistros[i];
        const QString codigo = QString::fromLatin1(r.codigo);
        QString &t = porBloco[QString(QChar::fromLatin1(r.bloco)).toLower()];
        if (codigo.endsWith(QLatin1StringView("990")) || codigo == u"9999") {
            if (!t.contains(QStringLiteral("EFD_CLOSE(") + codigo))
                t += QStringLiteral("EFD_CLOSE(%1, %2)\n").arg(codigo, QLatin1StringView(kCampos[r.primeiroCampo + 1].nome));
            continue;
        }
        // Declared already: only the children it lacks.
        bool achou = false;
        for (auto it = declarado.globalMatch(t); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1) != codigo)
                continue;
            t.insert(m.capturedStart(2) + m.capturedLength(2), r.nivel == 0 ? QString() : filhos(codigo, m.captured(2)));
            achou = true;
            break;
        }
        if (achou)
            continue;
        if (r.nivel == 0)
            t += QStringLiteral("EFD_TOP(%1)\n").arg(codigo);
        else if (r.nivel == 1)
            t += QStringLiteral("EFD_OPEN(%1)\n").arg(codigo);
        else
            t += QStringLiteral("EFD_BEGIN(%1, %2)\n").arg(codigo, QLatin1StringView(r.pai));
        QSet<QString> vistos{QStringLiteral("REG"), QStringLiteral("IND_MOV")};
        for (int c = r.primeiroCampo; c < r.primeiroCampo + r.numCampos; ++c) {
            const CampoDados &campo = kCampos[c];
            const QString nome = QString::fromLatin1(campo.nome);
            if (vistos.contains(nome) || nome.isEmpty())
                continue;
            vistos.insert(nome);
            QString tipo = QStringLiteral("QString"), regra = QStringLiteral("text()");
            if (campo.data)
                tipo = QStringLiteral("QDate"), regra = QStringLiteral("date()");
            else if (campo.tipo == 'N' && campo.decimais >= 0)
                tipo = QStringLiteral("Amount"), regra = QStringLiteral("amount()");
            else if (campo.tipo == 'N')
                tipo = QStringLiteral("int"), regra = QStringLiteral("integer()");
            t += QStringLiteral("    EFD_FIELD(%1, %2, %3%4)\n").arg(nome, tipo, regra, condicao(campo.verDe, campo.verAte));
        }
        if (r.nivel > 0)
            t += filhos(codigo, QString());
        t += QStringLiteral("EFD_END()\n");
    }
    return porBloco;
}

bool copiaArvore(const QString &de, const QString &para)
{
    QDirIterator it(de, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString origem = it.next();
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(origem));
        QDir().mkpath(QFileInfo(destino).path());
        if (!QFile::copy(origem, destino))
            return false;
    }
    return true;
}

void grava(const QString &arquivo, const QString &texto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arquivo));
        std::exit(2);
    }
    f.write(texto.toUtf8());
}

// A source file as the engine's are: the generator, a register created, the generator destroyed.
const char *const kSonda = R"(#include "efd/efdlivrano.h"
int sonda()
{
    TEfdLivrano sped;
    sped.Bloco_0.Registro0150New()->NOME = QStringLiteral("x");
    return sped.Bloco_0.Registro0150Count();
}
)";

struct Resultado
{
    double segundos = 1e9;
    double picoMb = 0;
    bool ok = true;
};

Resultado compila(const QString &raiz, int repeticoes)
{
    QStringList args = QString::fromUtf8(LIVRANO_CXX_FLAGS).split(u' ', Qt::SkipEmptyParts);
    for (const QString &d : QString::fromUtf8(LIVRANO_QT_INCLUDES).split(u'|', Qt::SkipEmptyParts))
        args << QStringLiteral("-isystem") << d;
    args << QStringLiteral("-I") + raiz << QStringLiteral("-c") << QDir(raiz).filePath(QStringLiteral("sonda.cpp"))
         << QStringLiteral("-o") << QDir(raiz).filePath(QStringLiteral("sonda.o"));
    Resultado r;
    for (int i = 0; i < repeticoes; ++i) {
        const bench::Medida m = bench::executa(QStringLiteral(LIVRANO_CXX), args, false);
        if (!m.ok) {
            // Run it again with the messages shown.
            std::fprintf(stderr, "compilation failed in %s:\n", qPrintable(raiz));
            std::fflush(stderr);
            std::system(qPrintable(QStringLiteral(LIVRANO_CXX) + u' ' + args.join(u' ') + QStringLiteral(" 2>&1 | head -30")));
            r.ok = false;
            return r;
        }
        r.segundos = std::min(r.segundos, m.segundos);
        r.picoMb = std::max(r.picoMb, m.picoMb);
    }
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const QCommandLineOption fontes(QStringLiteral("fontes"), QStringLiteral("source tree"), QStringLiteral("pasta"),
                                    QStringLiteral(LIVRANO_FONTES));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("compilations of each kind"), QStringLiteral("r"),
                                    QStringLiteral("3"));
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("baseline source tree"), QStringLiteral("pasta"));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("keep the work folder"));
    p.addOptions({fontes, base, repeat, keep});
    p.process(app);

    QTemporaryDir tmp;
    tmp.setAutoRemove(!p.isSet(keep));
    const QString atual = tmp.filePath(QStringLiteral("atual"));
    const QString completo = tmp.filePath(QStringLiteral("completo"));
    const QString anterior = tmp.filePath(QStringLiteral("base"));
    QList<std::pair<QString, QString>> arvores{{atual, p.value(fontes)}, {completo, p.value(fontes)}};
    if (p.isSet(base))
        arvores.append({anterior, p.value(base)});
    for (const auto &[raiz, origem] : arvores) {
        if (!copiaArvore(QDir(origem).filePath(QStringLiteral("efd")), QDir(raiz).filePath(QStringLiteral("efd")))) {
            std::fprintf(stderr, "cannot copy %s/efd\n", qPrintable(origem));
            return 2;
        }
        grava(QDir(raiz).filePath(QStringLiteral("sonda.cpp")), QString::fromUtf8(kSonda));
    }
    const QHash<QString, QString> tabelas = tabelasCompletas(QDir(p.value(fontes)).filePath(QStringLiteral("efd")));
    for (auto it = tabelas.begin(); it != tabelas.end(); ++it)
        grava(QDir(completo).filePath(QStringLiteral("efd/bloco_%1.def").arg(it.key())), it.value());
    const int registros = leiaute::kNumRegistros;

    const int n = std::max(1, p.value(repeat).toInt());
    std::printf("Compiling a source file that includes efd/efdlivrano.h (%s), best of %d\n", qPrintable(p.value(fontes)), n);
    const Resultado b0 = p.isSet(base) ? compila(anterior, n) : Resultado();
    const Resultado a = compila(atual, n);
    const Resultado b = compila(completo, n);
    if (!a.ok || !b.ok || !b0.ok)
        return 1;
    const Resultado &ref = p.isSet(base) ? b0 : a;
    std::printf("| writer | tables | time | ratio | peak memory | ratio |\n");
    if (p.isSet(base))
        std::printf("| %s | as they are | %.2f s | 1.00x | %.0f MB | 1.00x |\n", qPrintable(p.value(base)), b0.segundos, b0.picoMb);
    std::printf("| %s | as they are | %.2f s | %.2fx | %.0f MB | %.2fx |\n", qPrintable(p.value(fontes)), a.segundos,
                a.segundos / ref.segundos, a.picoMb, a.picoMb / ref.picoMb);
    std::printf("| %s | all %d registers | %.2f s | %.2fx | %.0f MB | %.2fx |\n", qPrintable(p.value(fontes)), registros,
                b.segundos, b.segundos / ref.segundos, b.picoMb, b.picoMb / ref.picoMb);
    if (p.isSet(keep))
        std::printf("Work folder: %s\n", qPrintable(tmp.path()));
    return 0;
}
