// The writer's register tables against the layout table of the file checker, for every register the
// writer declares and every layout version the table covers: whether the register exists, and its
// fields (count, order, names). The block tables grow register by register; this keeps them honest.
#include "app/conferencia/leiaute.h"
#include "efd/efdlivrano.h"
#include "tests/qstringprint.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The conditions of a field as the version and the period decide them (a state condition is the
// company's, not the layout's).
bool campoNoPeriodo(efd::Cond cond, const efd::RenderContext &c)
{
    cond.uf = nullptr;
    return cond.holds(c);
}

struct Diferenca
{
    QString registro;
    int versao;
    QString texto;
};

// Every difference between the writer's declared registers and the layout, for the periods of each
// version: January and December of the version's year, which must agree.
QList<Diferenca> diferencas(TEfdLivrano &sped)
{
    const Leiaute &leiaute = Leiaute::instancia();
    QList<Diferenca> r;
    for (int versao = leiaute::kPrimeiraVersao; versao <= leiaute::kUltimaVersao; ++versao) {
        const int ano = 2006 + versao;
        for (const QDate inicio : {QDate(ano, 1, 1), QDate(ano, 12, 1)}) {
            sped.setDT_INI(inicio);
            sped.setDT_FIN(inicio.addMonths(1).addDays(-1));
            const TEfdVersaoLeiauteLivrano v = versaoLeiauteDoPeriodo(sped.DT_FIN());
            sped.Bloco_0.Registro0000().COD_VER = v;
            if (int(v) != versao || QString::fromLatin1(efdCode(v)) != QStringLiteral("%1").arg(versao, 3, 10, QLatin1Char('0')))
                r.append({QString(), versao, QStringLiteral("the writer's version of %1 is %2").arg(ano).arg(efdCode(v))});
            efd::RenderContext c;
            c.dtIni = inicio;
            c.dtFin = sped.DT_FIN();
            c.versao = v;
            for (TEfdSPED *bloco : sped.blocos()) {
                const bool blocoExiste = bloco->noPeriodo();
                for (const efd::LayoutRegistro &reg : bloco->layout()) {
                    const QString codigo = QString::fromLatin1(registerInfo(reg.id).code);
                    const int i = leiaute.indice(codigo.toLatin1());
                    if (i < 0) {
                        r.append({codigo, versao, QStringLiteral("not in the layout")});
                        continue;
                    }
                    const Leiaute::Registro &l = leiaute.registro(i);
                    // A condition on the register's values or the company is taken as met.
                    const bool existe = blocoExiste && reg.gate.periodo.holds(c);
                    if (existe != l.naVersao(versao)) {
                        r.append({codigo, versao,
                                  existe ? QStringLiteral("written, not in the layout") : QStringLiteral("in the layout, never written")});
                        continue;
                    }
                    if (!existe)
                        continue;
                    QStringList escritor, tabela;
                    for (const efd::LayoutCampo &f : reg.campos)
                        if (campoNoPeriodo(f.cond, c))
                            escritor << QString::fromLatin1(f.nome);
                    for (const leiaute::CampoDados *f : l.camposDaVersao(versao))
                        tabela << QString::fromLatin1(f->nome);
                    if (escritor != tabela)
                        r.append({codigo, versao,
                                  QStringLiteral("fields %1 (%2), the layout %3 (%4)")
                                      .arg(escritor.join(u','))
                                      .arg(escritor.size())
                                      .arg(tabela.join(u','))
                                      .arg(tabela.size())});
                }
            }
        }
    }
    return r;
}

TEST(TabelasLeiaute, EveryDeclaredRegisterMatchesTheLayoutInEveryVersion)
{
    TEfdLivrano sped;
    int registros = 0;
    for (TEfdSPED *bloco : sped.blocos())
        registros += int(bloco->layout().size());
    EXPECT_GE(registros, 40);

    QStringList falhas;
    for (const Diferenca &d : diferencas(sped))
        falhas << QStringLiteral("%1 in %2: %3").arg(d.registro).arg(d.versao, 3, 10, QLatin1Char('0')).arg(d.texto);
    falhas.removeDuplicates();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The layout lists of a version and the writer's agree on the register order of each block, so that
// 9900 lines and a block's registers come in the layout's order.
TEST(TabelasLeiaute, DeclaredRegistersFollowTheLayoutsOrder)
{
    TEfdLivrano sped;
    const Leiaute &leiaute = Leiaute::instancia();
    int anterior = -1;
    QString codigoAnterior;
    for (TEfdSPED *bloco : sped.blocos()) {
        for (const efd::LayoutRegistro &reg : bloco->layout()) {
            const QString codigo = QString::fromLatin1(registerInfo(reg.id).code);
            const int i = leiaute.indice(codigo.toLatin1());
            EXPECT_GT(i, anterior) << codigo.toStdString() << " comes after " << codigoAnterior.toStdString();
            anterior = i;
            codigoAnterior = codigo;
        }
    }
}

} // namespace
