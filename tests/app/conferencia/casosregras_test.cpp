// The rules of the cross-register check case by case, from the case files of casos/ (their format is in
// casos/README.md): each case edits the sound month and lists exactly the findings the check gives on it.
#include "casosregras.h"
#include "validacaotestutil.h"

namespace {

// Runs every *.casos file in the folder LIVRANO_CASOS names against one sound month. Each line
// that cannot be read, and each case whose findings differ, is a separate non-fatal failure, so
// one run reports all of them.
TEST(CasosRegrasTest, EachCaseGivesExactlyItsFindings)
{
    const QDir pasta(QStringLiteral(LIVRANO_CASOS));
    // Only plain files are taken, sorted by name, so the failures come out in the same order on
    // every run.
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.casos")}, QDir::Files, QDir::Name);
    // Without this, an empty or wrong folder would let the test pass having checked nothing; the
    // message shows the path that was searched.
    ASSERT_FALSE(arquivos.isEmpty()) << pasta.path().toStdString();
    // Built once and shared by every file: LeCasos resolves each REG#n and field name against it,
    // and ConfereCaso edits it for each case.
    const casos::MesSadio mes(valtest::mesSadio());
    // A case with no edits and no expected findings must pass, so any finding a later case expects
    // comes from that case's own edits. If the month itself gives findings, the test stops here.
    ASSERT_EQ(casos::ConfereCaso(mes, casos::Caso{}), QString()) << "the sound month itself";
    for (const QString &nome : arquivos) {
        const QString arquivo = pasta.filePath(nome);
        QStringList erros;
        // The file's path goes in as its name, so each reading error reads "path:line: what is
        // wrong".
        const QList<casos::Caso> lista = casos::LeCasos(QString::fromUtf8(valtest::le(arquivo)), arquivo, mes, &erros);
        for (const QString &e : erros)
            ADD_FAILURE() << e.toStdString();
        // A file that reads to no case, for instance one holding only comments, is a failure of
        // its own.
        EXPECT_FALSE(lista.isEmpty()) << arquivo.toStdString() << ": no case";
        for (const casos::Caso &c : lista) {
            const QString falha = casos::ConfereCaso(mes, c);
            // The message starts with the case file, the line of the case's "== name" header and
            // its name, then the expected and found findings as ConfereCaso wrote them.
            if (!falha.isEmpty())
                ADD_FAILURE() << QStringLiteral("%1:%2: == %3\n%4").arg(arquivo).arg(c.linhaCasos).arg(c.nome, falha).toStdString();
        }
    }
}

// The reading of a case file and its edits, on a sound month of four lines.
TEST(CasosRegrasTest, ReadsAndAppliesEachKindOfLine)
{
    // The 0000 line's layout field holds 018, the layout the field-name errors below name; the two
    // 0150 lines are what REG#n addresses.
    const casos::MesSadio mes({QStringLiteral("|0000|018|0|01022024|29022024|Empresa|"), QStringLiteral("|0150|F1|Ana|"),
                               QStringLiteral("|0150|F2|Bia|"), QStringLiteral("|0990||")});
    // A row either expects exactly one reading error, or none and a single case whose edited month
    // and written-back findings are compared. In the second row, "campo 0150#2 NOME Z" changes F2
    // although two 0150 lines were inserted before it, because REG#n in edits counts the sound
    // month's lines. In the fourth row, a finding on 0150#3 is read without error because findings
    // count the lines of the edited file.
    const struct
    {
        const char *nome;
        const char *texto;
        QStringList linhas;    // the edited month
        QStringList achados;   // the findings read, written back
        const char *erro;      // the one error expected, or nullptr
    } casos[] = {
        {"a field by its name, one left empty", "== c\ncampo 0150#2 NOME Bê Cê\ncampo 0000#1 NOME\n",
         {QStringLiteral("|0000|018|0|01022024|29022024||"), QStringLiteral("|0150|F1|Ana|"), QStringLiteral("|0150|F2|Bê Cê|"), QStringLiteral("|0990||")},
         {},
         nullptr},
        {"lines before and after, in order; REG#n of the sound month",
         "== c\nantes 0150#2 |0150|N1|X|\nantes 0150#2 |0150|N2|Y|\ndepois 0150#1 |0190|UN|Un|\ndepois 0150#1 |0190|KG|Kg|\ncampo 0150#2 NOME Z\n",
         {QStringLiteral("|0000|018|0|01022024|29022024|Empresa|"), QStringLiteral("|0150|F1|Ana|"), QStringLiteral("|0190|UN|Un|"),
          QStringLiteral("|0190|KG|Kg|"), QStringLiteral("|0150|N1|X|"), QStringLiteral("|0150|N2|Y|"), QStringLiteral("|0150|F2|Z|"),
          QStringLiteral("|0990||")},
         {},
         nullptr},
        {"a line replaced, one removed, a line added where one was removed",
         "# a comment\n\n== c\ntroca 0150#1 |0150|F9|Zé|\nremove 0150#2\nantes 0150#2 |0190|UN|Un|\n",
         {QStringLiteral("|0000|018|0|01022024|29022024|Empresa|"), QStringLiteral("|0150|F9|Zé|"), QStringLiteral("|0190|UN|Un|"), QStringLiteral("|0990||")},
         {},
         nullptr},
        {"findings, with a rule, on a whole line, without a value",
         "== c\nachado [R_0150]  0150#3   NOME |  Nome inválido | Bê Cê \naviso [R_0000] 0000#1 - | Período |\n",
         {QStringLiteral("|0000|018|0|01022024|29022024|Empresa|"), QStringLiteral("|0150|F1|Ana|"), QStringLiteral("|0150|F2|Bia|"), QStringLiteral("|0990||")},
         {QStringLiteral("achado [R_0150] 0150#3 NOME | Nome inválido | Bê Cê"), QStringLiteral("aviso [R_0000] 0000#1 - | Período |")},
         nullptr},
        {"an unknown keyword", "== c\nmuda 0150#1 NOME X\n", {}, {}, "t.casos:2: unknown keyword \"muda\""},
        {"a line the sound month lacks", "== c\n\nremove 0150#3\n", {}, {}, "t.casos:3: the sound month has no line 0150#3"},
        {"an unknown field", "== c\ncampo 0150#1 NOM X\n", {}, {}, "t.casos:2: 0150 has no field \"NOM\" in layout 018"},
        {"a finding of an unknown field", "== c\nachado [R] 0150#1 NOM | M | X\n", {}, {}, "t.casos:2: 0150 has no field \"NOM\" in layout 018"},
        {"a finding without its value", "== c\nachado [R] 0150#1 NOME | M\n", {}, {},
         "t.casos:2: a finding is written \"achado REG#k FIELD | message | value\""},
        {"a finding without its rule", "== c\nachado 0150#1 NOME | M | X\n", {}, {},
         "t.casos:2: a finding names its rule: \"achado [ID] REG#k ...\""},
        {"a line outside a case", "campo 0150#1 NOME X\n", {}, {}, "t.casos:1: a line before the first case (\"== name\")"},
        {"a removed line changed", "== c\nremove 0150#1\ncampo 0150#1 NOME X\n", {}, {},
         "t.casos:3: 0150#1 is already replaced or removed, or has its fields changed"},
    };
    for (const auto &c : casos) {
        QStringList erros;
        const QList<casos::Caso> lidos = casos::LeCasos(QString::fromUtf8(c.texto), QStringLiteral("t.casos"), mes, &erros);
        // For error rows only the error list is compared; whatever cases were read are not
        // checked.
        if (c.erro) {
            EXPECT_EQ(erros, QStringList{QString::fromUtf8(c.erro)}) << c.nome;
            continue;
        }
        EXPECT_EQ(erros, QStringList()) << c.nome;
        // An ASSERT here ends the whole test, not just this row.
        ASSERT_EQ(lidos.size(), 1) << c.nome;
        EXPECT_EQ(casos::Edita(mes, lidos[0].edicoes), c.linhas) << c.nome;
        QStringList achados;
        // Writing the findings back with TextoDoAchado checks the reading and the writing
        // together. In the fourth row the doubled blanks around the parts are gone, and a finding
        // without a value ends with its last bar.
        for (const casos::Achado &a : lidos[0].achados)
            achados << casos::TextoDoAchado(a);
        EXPECT_EQ(achados, c.achados) << c.nome;
    }
}

// A case that fails shows what was found as the case file would write it; the rule named must be the
// finding's.
TEST(CasosRegrasTest, AFailingCaseShowsTheFindingsToCopy)
{
    const casos::MesSadio mes(valtest::mesSadio());
    // the finding without its keyword and rule
    const QString achado = QStringLiteral("D100#1 COD_PART | Código sem registro 0150 correspondente no bloco 0 | X1");
    // Each call reads a case that sets COD_PART of the first D100 to X1, followed by the given
    // expected line. It returns ConfereCaso's text, or "?" when the reading does not give exactly
    // one case.
    auto confere = [&](const QString &esperado) {
        QStringList erros;
        const QList<casos::Caso> lidos = casos::LeCasos(QStringLiteral("== c\ncampo D100#1 COD_PART X1\n") + esperado, QStringLiteral("t.casos"), mes, &erros);
        EXPECT_EQ(erros, QStringList());
        return lidos.size() == 1 ? casos::ConfereCaso(mes, lidos[0]) : QStringLiteral("?");
    };
    // With rule REF_0150 the expected finding is exactly the check's, so the case passes.
    EXPECT_EQ(confere(QStringLiteral("achado [REF_0150] ") + achado), QString());
    // With no expected finding the case fails, and the found one is written in case-file syntax,
    // ready to copy. Only its start and end are compared, since the rule between them is whatever
    // the check names.
    const QString semAchado = confere(QString());
    EXPECT_TRUE(semAchado.startsWith(QStringLiteral("expected:\n  (no finding)\nfound:\n  achado ")) && semAchado.endsWith(achado + u'\n'))
        << semAchado.toStdString();
    const QString comRegra = QStringLiteral("achado [NENHUMA] ") + achado;
    // A wrongly named rule fails the case even though register, field, message and value match,
    // and the expected line is shown as written.
    const QString outraRegra = confere(comRegra);
    EXPECT_TRUE(outraRegra.startsWith(QStringLiteral("expected:\n  ") + comRegra + QStringLiteral("\nfound:\n  achado ")) && outraRegra.endsWith(achado + u'\n'))
        << outraRegra.toStdString();
    // The same finding on COD_MOD instead of COD_PART fails too, so the field is compared.
    EXPECT_NE(confere(QStringLiteral("achado [REF_0150] ") + QString(achado).replace(QStringLiteral(" COD_PART "), QStringLiteral(" COD_MOD "))), QString());
}

} // namespace
