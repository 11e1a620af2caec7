// The structural check: a sound file has no finding, and each fault injected into it (counts, codes,
// versions, hierarchy, order, dates, numbers, sizes, line format) gives exactly its own findings.
#include "validacaotestutil.h"

#include "app/conferencia/validaestrutura.h"

#include <algorithm>
#include <functional>

namespace {

using valtest::grava;
using valtest::resumo;

// Fixture built on the demo file in `base`. It edits copies of `base` by line prefix and runs the
// structural check on them through achados(). Expected findings are written as the
// "line|register|field|name|message|value" of valtest::resumo.
class ValidaEstruturaTest : public valtest::PastaTemporaria
{
protected:
    void SetUp() override
    {
        PastaTemporaria::SetUp();
        // The expected line numbers throughout the tests depend on this exact 65-line file, so a
        // different size stops the test.
        base = arquivoDemo(QDate(2024, 2, 1));   // layout 018, 65 lines
        ASSERT_EQ(base.size(), 65);
    }

    QStringList achados(const QByteArray &conteudo)
    {
        // Every call overwrites the same efd.txt, so cases in a loop do not affect each other.
        grava(caminho(QStringLiteral("efd.txt")), conteudo);
        QStringList out;
        const ResultadoConferencia r = ValidaEstrutura(caminho(QStringLiteral("efd.txt")), [&](const Ocorrencia &o) { out << resumo(o); });
        // The test expects every run to finish, and the returned count to match the findings
        // delivered to the callback.
        EXPECT_TRUE(r.concluida);
        EXPECT_EQ(r.ocorrencias, out.size());
        return out;
    }
    // Lines are joined with CR LF, the last one included, and encoded in Windows-1252, as a sound
    // file is written.
    QStringList achados(const QStringList &linhas) { return achados(valtest::arquivoEfd(linhas)); }

    // 1-based number of the first line that starts with `inicio`.
    int linha(const QString &inicio) const
    {
        // Searches `base`, not the edited list, so the numbers are always positions in the
        // unedited file. A test that moves lines must account for the shift.
        for (int i = 0; i < base.size(); ++i)
            if (base.at(i).startsWith(inicio))
                return i + 1;
        ADD_FAILURE() << "no line " << inicio.toStdString();
        return 0;
    }
    // `base` with the line that starts with `inicio` replaced.
    QStringList troca(const QString &inicio, const QString &nova) const
    {
        QStringList l = base;
        // `linha` is 1-based, hence the -1 to reach the list index.
        l[linha(inicio) - 1] = nova;
        return l;
    }
    // `base` with the line that starts with `inicio` changed by `de` -> `para`.
    QStringList muda(const QString &inicio, const QString &de, const QString &para) const
    {
        // Works on a copy of the line. replace() changes every occurrence of `de` in it before the
        // line goes back through troca.
        QString l = base.at(linha(inicio) - 1);
        EXPECT_TRUE(l.contains(de)) << l.toStdString();
        return troca(inicio, l.replace(de, para));
    }
    // "line|register|field|name|message|value" with the line of `inicio`.
    QString em(const QString &inicio, const QString &resto) const
    {
        // Prefixes the expected text with the line number of `inicio` in `base`.
        return QString::number(linha(inicio)) + u'|' + resto;
    }

    QStringList base;
};

TEST_F(ValidaEstruturaTest, ASoundFileHasNoFinding)
{
    EXPECT_EQ(achados(base), QStringList());
    // A version older than the table's first is checked with the first's form (a 2019 file is in 013),
    // and it is not the version in force for 2019.
    QStringList antigo = arquivoDemo(QDate(2019, 5, 1));
    // The demo generator writes 013 for 2019, the table's first version.
    ASSERT_TRUE(antigo.at(0).startsWith(QStringLiteral("|0000|013|")));
    // 012 is older than any version in the table. Field counts are still checked with 013's form,
    // so only the version finding appears.
    antigo[0].replace(QStringLiteral("|0000|013|"), QStringLiteral("|0000|012|"));
    EXPECT_EQ(achados(antigo), QStringList{QStringLiteral("1|0000|2|COD_VER|Versão do leiaute 012 diferente da vigente no fim do período (013)|012")});
}

TEST_F(ValidaEstruturaTest, FieldCountsFollowTheFilesLayoutVersion)
{
    // Field counts include REG: "|0190|UN|Unidade|X|" has 4 fields, REG, UN, Unidade and X,
    // against 3.
    EXPECT_EQ(achados(troca(QStringLiteral("|0190|UN|"), QStringLiteral("|0190|UN|Unidade|X|"))),
              QStringList{em(QStringLiteral("|0190|UN|"), QStringLiteral("0190|0||Quantidade de campos (4) diferente da do leiaute 018 (3)|"))});
    // "|0190|UN|" has 2 fields, REG and UN.
    EXPECT_EQ(achados(troca(QStringLiteral("|0190|UN|"), QStringLiteral("|0190|UN|"))),
              QStringList{em(QStringLiteral("|0190|UN|"), QStringLiteral("0190|0||Quantidade de campos (2) diferente da do leiaute 018 (3)|"))});
    // 0220 has 3 fields in layout 013 and 4 from 016 on; 1010 has 13 and 14 from 014 on.
    EXPECT_EQ(achados(muda(QStringLiteral("|0000|"), QStringLiteral("|018|"), QStringLiteral("|013|"))),
              (QStringList{QStringLiteral("1|0000|2|COD_VER|Versão do leiaute 013 diferente da vigente no fim do período (018)|013"),
                           em(QStringLiteral("|0220|"), QStringLiteral("0220|0||Quantidade de campos (4) diferente da do leiaute 013 (3)|")),
                           em(QStringLiteral("|1010|"), QStringLiteral("1010|0||Quantidade de campos (14) diferente da do leiaute 013 (13)|"))}));
    // An unknown version gives only the COD_VER finding; the message names the version used to
    // check the file.
    EXPECT_EQ(achados(muda(QStringLiteral("|0000|"), QStringLiteral("|018|"), QStringLiteral("|025|"))),
              QStringList{QStringLiteral("1|0000|2|COD_VER|Versão do leiaute desconhecida; o arquivo foi conferido pela versão 020|025")});
}

TEST_F(ValidaEstruturaTest, RegistersMustExistInTheLayoutAndItsVersion)
{
    // The unknown register is not asked for a 9900 line. Only 0460's 9900 line now disagrees,
    // since 0460 has gone from the file.
    EXPECT_EQ(achados(troca(QStringLiteral("|0460|"), QStringLiteral("|0461|001|Texto|"))),
              (QStringList{em(QStringLiteral("|0460|"), QStringLiteral("0461|1|REG|Registro inexistente no leiaute|0461")),
                           em(QStringLiteral("|9900|0460|"), QStringLiteral("9900|3|QTD_REG_BLC|Quantidade de registros 0460 informada (1) difere da do arquivo (0)|1"))}));
    // 0210 left the layout after 015.
    EXPECT_EQ(achados(troca(QStringLiteral("|0220|"), QStringLiteral("|0210|1002|1,000000|0,0000|"))),
              (QStringList{em(QStringLiteral("|0220|"), QStringLiteral("0210|1|REG|Registro inexistente na versão 018 do leiaute|0210")),
                           em(QStringLiteral("|9900|0220|"), QStringLiteral("9900|3|QTD_REG_BLC|Quantidade de registros 0220 informada (1) difere da do arquivo (0)|1"))}));
}

TEST_F(ValidaEstruturaTest, RegistersStandUnderTheirParentsInTheLayoutsOrder)
{
    // a child before its parent
    QStringList l = base;
    // After the swap, 0220 sits at 0200's old line, where the finding is reported. The 0200 that
    // follows gets no finding.
    l.swapItemsAt(linha(QStringLiteral("|0200|")) - 1, linha(QStringLiteral("|0220|")) - 1);
    EXPECT_EQ(achados(l), QStringList{em(QStringLiteral("|0200|"), QStringLiteral("0220|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0200|0220"))});
    // siblings out of the layout's order
    l = base;
    // 0400 now stands at 0460's old line, so the finding is placed there.
    l.swapItemsAt(linha(QStringLiteral("|0400|")) - 1, linha(QStringLiteral("|0460|")) - 1);
    EXPECT_EQ(achados(l), QStringList{em(QStringLiteral("|0460|"), QStringLiteral("0400|1|REG|Registro fora da ordem do leiaute: deve vir antes do registro 0460|0400"))});
    // a block's register after the block's closing
    l = base;
    // move() puts 0460 at 0990's index, so 0990 moves up one line. 0460 then sits at 0990's old
    // line number, after block 0 has closed. The block's counts are unchanged.
    l.move(linha(QStringLiteral("|0460|")) - 1, linha(QStringLiteral("|0990|")) - 1);
    EXPECT_EQ(achados(l), QStringList{em(QStringLiteral("|0990|"), QStringLiteral("0460|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0001|0460"))});
    // the file does not start with 0000
    l = base;
    l.swapItemsAt(0, 1);
    EXPECT_EQ(achados(l), (QStringList{QStringLiteral("1|0001|0||O arquivo deve começar pelo registro 0000|"),
                                       QStringLiteral("1|0001|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0000|0001"),
                                       QStringLiteral("3|0005|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0001|0005")}));
}

TEST_F(ValidaEstruturaTest, CountsMustMatchTheFile)
{
    // Declaring 14 against the 13 lines of block 0 gives exactly one finding on the 0990 line.
    EXPECT_EQ(achados(troca(QStringLiteral("|0990|"), QStringLiteral("|0990|14|"))),
              QStringList{em(QStringLiteral("|0990|"), QStringLiteral("0990|2|QTD_LIN_0|Quantidade de linhas do bloco 0 informada (14) difere da do arquivo (13)|14"))});
    // The demo file has two 0150 lines, so declaring 3 is off by one.
    EXPECT_EQ(achados(troca(QStringLiteral("|9900|0150|"), QStringLiteral("|9900|0150|3|"))),
              QStringList{em(QStringLiteral("|9900|0150|"), QStringLiteral("9900|3|QTD_REG_BLC|Quantidade de registros 0150 informada (3) difere da do arquivo (2)|3"))});
    // Block 9 of the demo file has 35 lines.
    EXPECT_EQ(achados(troca(QStringLiteral("|9990|"), QStringLiteral("|9990|33|"))),
              QStringList{em(QStringLiteral("|9990|"), QStringLiteral("9990|2|QTD_LIN_9|Quantidade de linhas do bloco 9 informada (33) difere da do arquivo (35)|33"))});
    // 9999 is the last of the 65 lines, so its line number is written out as 65.
    EXPECT_EQ(achados(troca(QStringLiteral("|9999|"), QStringLiteral("|9999|64|"))),
              QStringList{QStringLiteral("65|9999|2|QTD_LIN|Quantidade de linhas do arquivo informada (64) difere da do arquivo (65)|64")});
    // one register counted twice, another not at all
    EXPECT_EQ(achados(troca(QStringLiteral("|9900|0190|"), QStringLiteral("|9900|0150|2|"))),
              (QStringList{em(QStringLiteral("|9900|0190|"), QStringLiteral("9900|2|REG_BLC|Registro 0150 já totalizado na linha %1|0150").arg(linha(QStringLiteral("|9900|0150|")))),
                           em(QStringLiteral("|9990|"), QStringLiteral("9990|0||Falta o registro 9900 do registro 0190 (2 no arquivo)|"))}));
}

TEST_F(ValidaEstruturaTest, AnExtraLineShowsInEveryCountItChanges)
{
    QStringList l = base;
    // Inserting at index `linha` (1-based) puts the copy right after the 0005 line. Every later
    // line number shifts by one: 13 becomes 14, 34 becomes 35, 65 becomes 66. Block 9's own count
    // is unchanged.
    l.insert(linha(QStringLiteral("|0005|")), base.at(linha(QStringLiteral("|0005|")) - 1));
    EXPECT_EQ(achados(l), (QStringList{
                              QStringLiteral("4|0005|1|REG|Registro repetido: o leiaute admite um só sob cada registro 0001|0005"),
                              QStringLiteral("14|0990|2|QTD_LIN_0|Quantidade de linhas do bloco 0 informada (13) difere da do arquivo (14)|13"),
                              QStringLiteral("35|9900|3|QTD_REG_BLC|Quantidade de registros 0005 informada (1) difere da do arquivo (2)|1"),
                              QStringLiteral("66|9999|2|QTD_LIN|Quantidade de linhas do arquivo informada (65) difere da do arquivo (66)|65"),
                          }));
}

TEST_F(ValidaEstruturaTest, MissingRegistersAndAFileThatDoesNotEndIn9999)
{
    QStringList l = base;
    // B990 is removed first: it comes after B001, so removing it leaves B001's index in `base`
    // still valid for the next call.
    l.removeAt(linha(QStringLiteral("|B990|")) - 1);
    l.removeAt(linha(QStringLiteral("|B001|")) - 1);
    // The file is two lines shorter, so the 9900 lines move up by two. The missing registers are
    // reported last, on the final line.
    EXPECT_EQ(achados(l), (QStringList{
                              QStringLiteral("41|9900|3|QTD_REG_BLC|Quantidade de registros B001 informada (1) difere da do arquivo (0)|1"),
                              QStringLiteral("42|9900|3|QTD_REG_BLC|Quantidade de registros B990 informada (1) difere da do arquivo (0)|1"),
                              QStringLiteral("63|9999|2|QTD_LIN|Quantidade de linhas do arquivo informada (65) difere da do arquivo (63)|65"),
                              QStringLiteral("63|9999|0||Falta o registro B001|"),
                              QStringLiteral("63|9999|0||Falta o registro B990|"),
                          }));
    l = base;
    // A 9001 appended after 9999. The hierarchy finding comes first; the count findings follow in
    // line order, and the finding that the file must end in 9999 comes last.
    l.append(QStringLiteral("|9001|0|"));
    EXPECT_EQ(achados(l), (QStringList{
                              QStringLiteral("66|9001|1|REG|Registro fora da hierarquia: falta antes dele o registro pai 0000|9001"),
                              QStringLiteral("60|9900|3|QTD_REG_BLC|Quantidade de registros 9001 informada (1) difere da do arquivo (2)|1"),
                              QStringLiteral("64|9990|2|QTD_LIN_9|Quantidade de linhas do bloco 9 informada (35) difere da do arquivo (36)|35"),
                              QStringLiteral("65|9999|2|QTD_LIN|Quantidade de linhas do arquivo informada (65) difere da do arquivo (66)|65"),
                              QStringLiteral("66|9001|0||O arquivo deve terminar no registro 9999|"),
                          }));
}

TEST_F(ValidaEstruturaTest, LinesBeginAndEndWithTheDelimiter)
{
    const QString formato = QStringLiteral("Linha fora do formato: deve começar e terminar com \"|\"");
    // Without the closing "|", only the format is reported. The register is still read as 0190 and
    // its field count is not checked.
    EXPECT_EQ(achados(troca(QStringLiteral("|0190|UN|"), QStringLiteral("|0190|UN|Unidade"))),
              QStringList{em(QStringLiteral("|0190|UN|"), QStringLiteral("0190|0||") + formato + u'|')});
    // Without the opening "|", the register name is empty and the line counts neither in block 0
    // nor as a 0190.
    EXPECT_EQ(achados(troca(QStringLiteral("|0190|UN|"), QStringLiteral("0190|UN|Unidade|"))),
              (QStringList{em(QStringLiteral("|0190|UN|"), QStringLiteral("|0||") + formato + u'|'),
                           // such a line is no register of its block
                           em(QStringLiteral("|0990|"), QStringLiteral("0990|2|QTD_LIN_0|Quantidade de linhas do bloco 0 informada (13) difere da do arquivo (12)|13")),
                           em(QStringLiteral("|9900|0190|"), QStringLiteral("9900|3|QTD_REG_BLC|Quantidade de registros 0190 informada (2) difere da do arquivo (1)|2"))}));
    EXPECT_EQ(achados(QByteArray()), QStringList{QStringLiteral("0||0||Arquivo vazio|")});
}

struct CasoVersao
{
    // The month the demo file is generated for; COD_VER is checked against the version in force at
    // that month's end.
    QDate inicio;
    const char *declarada;   // COD_VER written instead of the period's
    const char *mensagem;    // "" when the version is sound
};

TEST_F(ValidaEstruturaTest, TheDeclaredVersionIsTheOneInForceAtThePeriodsEnd)
{
    const CasoVersao casos[] = {
        {QDate(2024, 2, 1), "018", ""},
        {QDate(2024, 2, 1), "017", "Versão do leiaute 017 diferente da vigente no fim do período (018)"},
        {QDate(2020, 7, 1), "013", "Versão do leiaute 013 diferente da vigente no fim do período (014)"},
        {QDate(2026, 12, 1), "020", ""},
        {QDate(2026, 12, 1), "019", "Versão do leiaute 019 diferente da vigente no fim do período (020)"},
        // before 2019 the version of the year, older than the table's, checked by the table's first
        {QDate(2018, 12, 1), "012", ""},
        {QDate(2018, 12, 1), "016", "Versão do leiaute 016 diferente da vigente no fim do período (012)"},
        {QDate(2012, 6, 1), "005", ""},
        {QDate(2012, 7, 1), "005", "Versão do leiaute 005 diferente da vigente no fim do período (006)"},
        {QDate(2009, 1, 1), "002", ""},
    };
    for (const CasoVersao &c : casos) {
        QStringList l = arquivoDemo(c.inicio);
        // mid(9) keeps the line after "|0000|" and its three version digits. For example,
        // "|0000|018|x|" becomes "|x|" before the new version is put in front.
        l[0] = QStringLiteral("|0000|%1").arg(QLatin1StringView(c.declarada)) + l[0].mid(9);
        QStringList versao;
        // Only the version finding is kept; older layouts may bring other findings that this test
        // ignores.
        for (const QString &a : achados(l))
            if (a.startsWith(QStringLiteral("1|0000|2|COD_VER|")))
                versao << a;
        const QString esperado = QStringLiteral("1|0000|2|COD_VER|%1|%2").arg(QString::fromUtf8(c.mensagem), QLatin1StringView(c.declarada));
        // An empty `mensagem` means the declared version must give no finding.
        EXPECT_EQ(versao, *c.mensagem ? QStringList{esperado} : QStringList()) << c.inicio.year() << " " << c.declarada;
    }
}

TEST_F(ValidaEstruturaTest, EveryLineEndsInCrLfTheLastOneToo)
{
    // Every LF-only finding shares this suffix; the line number and register are put in front of
    // it.
    const QString soLf = QStringLiteral("|0||Linha terminada só por LF: o leiaute exige CR LF|");
    const QByteArray sound = valtest::arquivoEfd(base);
    QByteArray uma = sound;
    // Only the "Unidade" 0190 line loses its CR.
    uma.replace("|0190|UN|Unidade|\r\n", "|0190|UN|Unidade|\n");
    QByteArray todas = sound;
    todas.replace("\r\n", "\n");
    QStringList todasEsperadas;
    for (int i = 0; i < base.size(); ++i)
        todasEsperadas << QString::number(i + 1) + u'|' + base.at(i).section(u'|', 1, 1) + soLf;
    const struct
    {
        const char *nome;
        QByteArray conteudo;
        QStringList esperados;
    } casos[] = {
        {"one line", uma, {em(QStringLiteral("|0190|UN|"), QStringLiteral("0190") + soLf)}},
        {"every line", todas, todasEsperadas},
        {"the last one by LF", sound.chopped(2) + "\n", {QStringLiteral("65|9999") + soLf}},
        {"the last one by nothing", sound.chopped(2), {QStringLiteral("65|9999|0||Falta CR LF no fim da última linha|")}},
        {"the last one by CR alone", sound.chopped(1), {QStringLiteral("65|9999|0||Falta CR LF no fim da última linha|")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(achados(c.conteudo), c.esperados) << c.nome;
}

TEST_F(ValidaEstruturaTest, TheFileIsInWindows1252)
{
    const QString utf8 = QStringLiteral("|0||Texto em UTF-8 (o primeiro caractere não ASCII está nesta linha): o leiaute exige Windows-1252|");
    const QString bom = QStringLiteral("1|0000|0||O arquivo começa pela marca BOM do UTF-8: o leiaute exige Windows-1252, sem ela|");
    const QByteArray cp1252 = valtest::arquivoEfd(base);
    // With an opening line of plain ASCII, the finding names the first line with other characters.
    QStringList ascii = base;
    // Removes the only non-ASCII text of the 0000 line, so the first UTF-8 sequence lies on a
    // later line.
    ascii[0].replace(QStringLiteral("Comércio"), QStringLiteral("Comercio"));
    const auto soAscii = [](const QString &t) { return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 0x80; }); };
    const int primeira = int(std::find_if_not(ascii.cbegin(), ascii.cend(), soAscii) - ascii.cbegin());
    // Guards both ends: a later line does hold non-ASCII text, and the opening line is plain
    // ASCII.
    ASSERT_GT(primeira, 0);
    ASSERT_LT(primeira, ascii.size());
    const struct
    {
        const char *nome;
        QByteArray conteudo;
        QStringList esperados;
    } casos[] = {
        {"Windows-1252", cp1252, {}},
        {"UTF-8", efd::fromCp1252(cp1252).toUtf8(), {QStringLiteral("1|0000") + utf8}},
        {"UTF-8 from a later line", ascii.join(QStringLiteral("\r\n")).toUtf8() + "\r\n",
         {QString::number(primeira + 1) + u'|' + ascii.at(primeira).section(u'|', 1, 1) + utf8}},
        {"byte order mark", "\xEF\xBB\xBF" + cp1252, {bom}},
        {"byte order mark and UTF-8", "\xEF\xBB\xBF" + efd::fromCp1252(cp1252).toUtf8(), {bom, QStringLiteral("1|0000") + utf8}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(achados(c.conteudo), c.esperados) << c.nome;
}

struct CasoByte
{
    // Prefix of the line to edit, as taken by linha().
    const char *inicio;   // the line
    QByteArray de;        // its bytes
    QByteArray para;
    // 1-based position of the field where the bad byte lands; REG is field 1.
    int campo;
    const char *nome;
    const char *mensagem;
};

// Each case puts one or two bad bytes into one field. Only the first bad byte of a line is
// reported. For example, the "\r" before the "\t" in "Uni\rda\tde" is the one reported, and 0x9D
// is reported but not the 0x8D after it.
TEST_F(ValidaEstruturaTest, ControlCharactersAndBytesWithoutACharacterAreReportedOncePerLine)
{
    const CasoByte casos[] = {
        {"|0150|F", "|Distribuidora Atacadista", "|Distribuidora\tAtacadista", 3, "NOME", "Caractere de controle (0x09) no campo"},
        {"|0190|CX|", "|Caixa|", QByteArray("|Cai\0xa|", 8), 3, "DESCR", "Caractere de controle (0x00) no campo"},
        {"|0190|UN|", "|Unidade|", "|Uni\rda\tde|", 3, "DESCR", "Caractere de controle (0x0D) no campo"},
        {"|0200|", "|Garrafa t\xE9rmica", "|Garrafa t\x81rmica", 3, "DESCR_ITEM", "Byte 0x81 sem caractere em Windows-1252"},
        {"|0000|", "|Com\xE9rcio", "|Com\x9Drcio \x8D", 6, "NOME", "Byte 0x9D sem caractere em Windows-1252"},
    };
    for (const CasoByte &c : casos) {
        QByteArray conteudo = valtest::arquivoEfd(base);
        // `de` must occur once in the file, so the replacement touches exactly the line under
        // test.
        ASSERT_EQ(conteudo.count(c.de), 1) << c.inicio;
        conteudo.replace(c.de, c.para);
        const QString inicio = QString::fromUtf8(c.inicio);
        // The expected value is read from the edited bytes. Splitting on LF alone keeps line
        // numbers aligned even when a case inserts a CR.
        const QString valor = efd::fromCp1252(CampoDaLinha(conteudo.split('\n').at(linha(inicio) - 1), c.campo));
        EXPECT_EQ(achados(conteudo),
                  QStringList{em(inicio, QStringLiteral("%1|%2|%3|%4|%5").arg(inicio.mid(1, 4)).arg(c.campo).arg(QLatin1StringView(c.nome), QString::fromUtf8(c.mensagem), valor))})
            << c.inicio;
    }
}

TEST_F(ValidaEstruturaTest, ALineLongerThanAnySoundLineIsReportedWithoutBeingKept)
{
    QStringList l = base;
    // 3 << 20 is 3145728 'x' characters, far beyond the longest line accepted.
    l[linha(QStringLiteral("|0150|C0001|")) - 1] = QStringLiteral("|0150|C0001|%1|").arg(QString(3 << 20, u'x'));
    grava(caminho(QStringLiteral("efd.txt")), valtest::arquivoEfd(l));
    QList<Ocorrencia> a;
    ValidaEstrutura(caminho(QStringLiteral("efd.txt")), [&](const Ocorrencia &o) { a << o; });
    // One finding only: no count finding follows, so the long line is still counted as a 0150.
    ASSERT_EQ(a.size(), 1);
    // The line is all ASCII, so its character count equals the byte count reported.
    EXPECT_EQ(valtest::resumo(a.at(0)), em(QStringLiteral("|0150|C0001|"), QStringLiteral("0150|0||Linha de %1 bytes: passa do maior tamanho aceito (%2)|")
                                                                             .arg(l.at(linha(QStringLiteral("|0150|C0001|")) - 1).size())
                                                                             .arg(LeitorLinhas::kMaiorLinha)));
    EXPECT_TRUE(a.at(0).textoLinha.startsWith(QStringLiteral("|0150|C0001|xxx")));
    // The text kept in the finding is cut to at most one character past kMaxTextoOcorrencia.
    EXPECT_LE(a.at(0).textoLinha.size(), kMaxTextoOcorrencia + 1);
}

struct CasoValorCampo
{
    const char *inicio;   // the line
    // `de` and `para` include their delimiters, so only the intended field is matched.
    const char *de;
    const char *para;
    int campo;
    const char *nome;
    const char *mensagem;
};

TEST_F(ValidaEstruturaTest, DatesNumbersAndSizesFollowTheLayout)
{
    const CasoValorCampo casos[] = {
        {"|0000|", "|01022024|", "|31022024|", 4, "DT_INI", "Data inválida (formato DDMMAAAA)"},
        {"|0000|", "|01022024|", "|20240201|", 4, "DT_INI", "Data inválida (formato DDMMAAAA)"},
        {"|0000|", "|01022024|", "|1022024|", 4, "DT_INI", "Data inválida (formato DDMMAAAA)"},
        {"|0200|", "|18,00|", "|18.00|", 12, "ALIQ_ICMS", "Número com ponto: o separador decimal é a vírgula e não há separador de milhar"},
        {"|0220|", "|12,000000|", "|1.200,000000|", 3, "FAT_CONV", "Número com ponto: o separador decimal é a vírgula e não há separador de milhar"},
        {"|0200|", "|18,00|", "|18,000|", 12, "ALIQ_ICMS", "Número com 3 casas decimais; o leiaute admite 2"},
        {"|0200|", "|18,00|", "|1234567,00|", 12, "ALIQ_ICMS", "Tamanho do campo maior que o permitido: 9 dígitos; o leiaute admite 6"},
        {"|0200|", "|18,00|", "|18,|", 12, "ALIQ_ICMS", "Valor numérico inválido"},
        {"|0200|", "|18,00|", "|1 8|", 12, "ALIQ_ICMS", "Valor numérico inválido"},
        {"|0000|", "|3550308|", "|3550308,0|", 11, "COD_MUN", "Número com casas decimais num campo inteiro"},
        {"|0000|", "|3550308|", "|355030|", 11, "COD_MUN", "Tamanho do campo diferente do exigido: 6 dígitos; o leiaute exige 7"},
        {"|0150|F", "|01058|", "|01O58|", 4, "COD_PAIS", "Valor numérico inválido"},
        {"|0000|", "|SP|", "|SPX|", 9, "UF", "Tamanho do campo maior que o permitido: 3 caracteres; o leiaute admite 2"},
        {"|0000|", "|SP|", "|S|", 9, "UF", "Tamanho do campo diferente do exigido: 1 caracteres; o leiaute exige 2"},
    };
    for (const CasoValorCampo &c : casos) {
        const QString inicio = QString::fromUtf8(c.inicio);
        // The expected value is `para` without its bars. For example, "|31022024|" becomes
        // "31022024".
        EXPECT_EQ(achados(muda(inicio, QString::fromUtf8(c.de), QString::fromUtf8(c.para))),
                  QStringList{em(inicio, QStringLiteral("%1|%2|%3|%4|%5").arg(QString::fromUtf8(c.inicio).mid(1, 4)).arg(c.campo)
                                             .arg(QString::fromUtf8(c.nome), QString::fromUtf8(c.mensagem), QString::fromUtf8(c.para).chopped(1).mid(1)))})
            << c.para;
    }
}

struct CasoCampoLeiaute
{
    // 0 here makes the field's value go unchecked: the last case passes any text despite an exact
    // size of 1.
    char tipo;
    // 0 accepts any length, as the unbounded cases show.
    int tamanho;
    bool exato;
    // -1 is used for fields with no decimal places given.
    int decimais;
    bool data;
    const char *valor;
    const char *mensagem;   // "" when sound
};

TEST(ConfereCampoLeiaute, ChecksOneValueAgainstItsLayoutRow)
{
    // For numbers, the size counts digits on both sides of the comma: 12345,6789 has 9 digits
    // against 8. A date must be a real day: 29022023 is not a leap day, and day 00 and year 0000
    // fail too. A date is checked even in a 'C' field.
    const CasoCampoLeiaute casos[] = {
        {'N', 0, false, 2, false, "-1234567,89", ""},   // the sign is the rules' business
        {'N', 0, false, 2, false, "0", ""},
        {'N', 0, false, 6, false, "0,5", ""},
        {'N', 0, false, -1, false, "12", ""},
        {'N', 0, false, -1, false, "", ""},
        {'N', 0, false, 2, false, "1,2,3", "Valor numérico inválido"},
        {'N', 0, false, 2, false, "-", "Valor numérico inválido"},
        {'N', 0, false, 2, false, "1e5", "Valor numérico inválido"},
        {'N', 8, false, 4, false, "1234,5678", ""},
        {'N', 8, false, 4, false, "12345,6789", "Tamanho do campo maior que o permitido: 9 dígitos; o leiaute admite 8"},
        {'N', 44, true, -1, false, "35240211222333000181550010000001231000001234", ""},
        {'N', 8, true, -1, true, "29022024", ""},
        {'N', 8, true, -1, true, "29022023", "Data inválida (formato DDMMAAAA)"},
        {'N', 8, true, -1, true, "00012024", "Data inválida (formato DDMMAAAA)"},
        {'N', 8, true, -1, true, "01010000", "Data inválida (formato DDMMAAAA)"},
        {'C', 8, true, -1, true, "3101202A", "Data inválida (formato DDMMAAAA)"},
        {'C', 0, false, -1, false, "texto de qualquer tamanho com 1.234,56", ""},
        {'C', 3, false, -1, false, "ABC", ""},
        {0, 1, true, -1, false, "qualquer", ""},
    };
    for (const CasoCampoLeiaute &c : casos) {
        // Only the type, size, exactness, decimals and date flag vary; the other members are held
        // fixed for every case.
        const leiaute::CampoDados campo{"F", 2, c.tipo, std::uint16_t(c.tamanho), c.exato, std::int8_t(c.decimais), c.data, 0, 0, "O"};
        EXPECT_EQ(ConfereCampoLeiaute(campo, c.valor), QString::fromUtf8(c.mensagem)) << c.valor;
    }
}

// Field `n` of `registro` in the layout in force.
const leiaute::CampoDados &campoDoLeiaute(const char *registro, int n)
{
    // Looks the register up by its code, takes its fields in kUltimaVersao, and turns the 1-based
    // `n` into an index.
    const Leiaute &l = Leiaute::instancia();
    return *l.registro(l.indice(registro)).camposDaVersao(leiaute::kUltimaVersao).at(n - 1);
}

struct CasoCampoCorrigido
{
    const char *registro;
    int campo;
    const char *valor;
    const char *mensagem;   // "" when sound
};

TEST(ConfereCampoLeiaute, TheLayoutHasTheGuidesDecimalsAndDates)
{
    const CasoCampoCorrigido casos[] = {
        {"K200", 4, "1,123", ""},
        {"K200", 4, "1,1234", "Número com 4 casas decimais; o leiaute admite 3"},
        {"K280", 4, "1,1234", "Número com 4 casas decimais; o leiaute admite 3"},
        {"K280", 5, "1,1234", "Número com 4 casas decimais; o leiaute admite 3"},
        {"K250", 4, "1,123456", ""},   // the other quantities of block K keep six
        {"H020", 3, "1234,56", ""},      // BC_ICMS is an amount like VL_ICMS
        {"H020", 4, "1234,56", ""},
        {"H020", 3, "1,234", "Número com 3 casas decimais; o leiaute admite 2"},
    };
    for (const CasoCampoCorrigido &c : casos)
        EXPECT_EQ(ConfereCampoLeiaute(campoDoLeiaute(c.registro, c.campo), c.valor), QString::fromUtf8(c.mensagem))
            << c.registro << " " << c.campo << " " << c.valor;
    // Each listed field must be an exact 8-character date in the layout in force.
    const QList<QPair<const char *, int>> datas = {{"C116", 6}, {"C800", 5}, {"C860", 4}, {"K100", 2}, {"K100", 3}, {"K200", 2},
                                                  {"K220", 2}, {"K230", 3}, {"K235", 2}, {"K250", 2}, {"K255", 2}, {"K300", 2}};
    for (const auto &[registro, n] : datas) {
        const leiaute::CampoDados &c = campoDoLeiaute(registro, n);
        EXPECT_TRUE(c.data && c.exato && c.tamanho == 8) << registro << " " << c.nome;
    }
}

TEST_F(ValidaEstruturaTest, AFailureEndsTheCheckWithAFindingThatSaysSo)
{
    // A folder named like the file makes opening it fail: one finding says so, and the check does
    // not conclude.
    QDir(pasta.path()).mkdir(QStringLiteral("pasta.txt"));
    QStringList a;
    const ResultadoConferencia r = ValidaEstrutura(caminho(QStringLiteral("pasta.txt")), [&](const Ocorrencia &o) { a << o.mensagem; });
    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a.at(0).startsWith(QStringLiteral("Conferência da estrutura interrompida: não foi possível abrir"))) << a.at(0).toStdString();
    // A file that does not exist is not an interruption. The check concludes without a new
    // finding, so the list still holds one message.
    EXPECT_TRUE(ValidaEstrutura(caminho(QStringLiteral("nao_existe.txt")), [&](const Ocorrencia &o) { a << o.mensagem; }).concluida);
    EXPECT_EQ(a.size(), 1);
}

} // namespace
