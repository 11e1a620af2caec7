// The generator: whole files byte for byte, block order and period gates, Block 9 counts, settings,
// and a run that fails while writing.
#include "efdtestutil.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <cmath>

namespace {

using efdtest::GeneratorFixture;

// Fixture for the generator tests; sped, gera, bytes, reports, withCode, dir, filePath and
// periodo, used throughout, are not declared here but come from GeneratorFixture.
class EfdLivranoTest : public GeneratorFixture
{
protected:
    // A small retailer of São Paulo with a few reference registers.
    void preencheEmpresa()
    {
        // These exact values are what WritesTheWholeFileByteForByte expects byte for byte, so
        // changing any field here changes that expected text.
        TRegistro0000 &r = sped.Bloco_0.Registro0000();
        r.COD_FIN = raOriginal;
        r.NOME = QStringLiteral("Comércio Exemplo Ltda");
        r.CNPJ = QStringLiteral("11222333000181");
        r.UF = QStringLiteral("SP");
        r.IE = QStringLiteral("110042490114");
        r.COD_MUN = 3550308;
        r.IND_PERFIL = pfPerfilA;
        r.IND_ATIV = atOutros;
        // Block 0 is written with its registers only because 0001 is marked as having data;
        // BlocksWithoutDataAreTheirTwoLinesWhateverTheyHold shows a held 0150 dropped when it is
        // not.
        sped.Bloco_0.Registro0001().IND_MOV = imComDados;
        TRegistro0100 *c = sped.Bloco_0.Registro0100New();
        c->NOME = QStringLiteral("Maria Contadora");
        c->CPF = QStringLiteral("52998224725");
        c->CRC = QStringLiteral("1SP123456O5");
        c->CEP = QStringLiteral("01310100");
        c->EMAIL = QStringLiteral("m@c.br");
        c->COD_MUN = 3550308;
        TRegistro0150 *p = sped.Bloco_0.Registro0150New();
        p->COD_PART = QStringLiteral("F1");
        p->NOME = QStringLiteral("Fornecedor Ltda");
        p->COD_PAIS = QStringLiteral("01058");
        p->CNPJ = QStringLiteral("11444777000161");
        p->COD_MUN = 3509502;
        p->ENDERECO = QStringLiteral("Rua A");
        TRegistro0190 *u = sped.Bloco_0.Registro0190New();
        u->UNID = QStringLiteral("UN");
        u->DESCR = QStringLiteral("Unidade");
        TRegistro0200 *i = sped.Bloco_0.Registro0200New();
        i->COD_ITEM = QStringLiteral("10");
        i->DESCR_ITEM = QStringLiteral("Café 500 g");
        i->UNID_INV = QStringLiteral("UN");
        i->TIPO_ITEM = tiMercadoriaRevenda;
        // Comes out as "18,00": amounts use a decimal comma and, for this field, two places.
        i->ALIQ_ICMS = QVariant::fromValue(Amount(18));
        TRegistro0220 *f = sped.Bloco_0.Registro0220New();
        f->UNID_CONV = QStringLiteral("CX");
        // Comes out as "12,000000", with six decimals.
        f->FAT_CONV = 12;
        sped.Bloco_1.Registro1001().IND_MOV = imComDados;
        TRegistro1010 *ind = sped.Bloco_1.Registro1010New();
        // All thirteen indicator fields of 1010 are set, matching the thirteen N fields of the
        // expected 1010 line.
        for (QString *s : {&ind->IND_EXP, &ind->IND_CCRF, &ind->IND_COMB, &ind->IND_USINA, &ind->IND_VA, &ind->IND_EE,
                           &ind->IND_CART, &ind->IND_FORM, &ind->IND_AER, &ind->IND_GIAF1, &ind->IND_GIAF3,
                           &ind->IND_GIAF4, &ind->IND_REST_RESSARC_COMPL_ICMS})
            *s = QStringLiteral("N");
    }
};

TEST_F(EfdLivranoTest, WritesTheWholeFileByteForByte)
{
    // February 2024 gives 01022024 and 29022024 in 0000, leap day included; the layout code 018
    // follows from that period, as VersionInForceForThePeriod checks.
    periodo(2024, 2);
    preencheEmpresa();
    gera();
    // Counts traced: 0990 counts the eight Block 0 lines from 0000 to 0990. 1990 counts 1001, 1010
    // and 1990, so 3. There are 29 9900 entries: 8, plus 14 for blocks B to K, plus 3, plus 9001,
    // 9900, 9990 and 9999. 9990 is 9001 + 29 + 9990 + 9999 = 32. 9999 is 8 + 14 + 3 + 32 = 57. The
    // é of the input is the single byte E9, and each line ends with CR LF.
    const QByteArray expected =
        "|0000|018|0|01022024|29022024|Com\xE9rcio Exemplo Ltda|11222333000181||SP|110042490114|3550308|||A|1|\r\n"
        "|0001|0|\r\n"
        "|0100|Maria Contadora|52998224725|1SP123456O5||01310100|||||||m@c.br|3550308|\r\n"
        "|0150|F1|Fornecedor Ltda|01058|11444777000161|||3509502||Rua A||||\r\n"
        "|0190|UN|Unidade|\r\n"
        "|0200|10|Caf\xE9 500 g|||UN|00|||||18,00||\r\n"
        "|0220|CX|12,000000||\r\n"
        "|0990|8|\r\n"
        "|B001|1|\r\n|B990|2|\r\n|C001|1|\r\n|C990|2|\r\n|D001|1|\r\n|D990|2|\r\n|E001|1|\r\n|E990|2|\r\n"
        "|G001|1|\r\n|G990|2|\r\n|H001|1|\r\n|H990|2|\r\n|K001|1|\r\n|K990|2|\r\n"
        "|1001|0|\r\n"
        "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|\r\n"
        "|1990|3|\r\n"
        "|9001|0|\r\n"
        "|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0100|1|\r\n|9900|0150|1|\r\n|9900|0190|1|\r\n|9900|0200|1|\r\n"
        "|9900|0220|1|\r\n|9900|0990|1|\r\n"
        "|9900|B001|1|\r\n|9900|B990|1|\r\n|9900|C001|1|\r\n|9900|C990|1|\r\n|9900|D001|1|\r\n|9900|D990|1|\r\n"
        "|9900|E001|1|\r\n|9900|E990|1|\r\n|9900|G001|1|\r\n|9900|G990|1|\r\n|9900|H001|1|\r\n|9900|H990|1|\r\n"
        "|9900|K001|1|\r\n|9900|K990|1|\r\n"
        "|9900|1001|1|\r\n|9900|1010|1|\r\n|9900|1990|1|\r\n"
        "|9900|9001|1|\r\n|9900|9900|29|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n"
        "|9990|32|\r\n"
        "|9999|57|\r\n";
    EXPECT_EQ(bytes, expected);
    // The report list gathers problems raised during generation; a correct file must raise none.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(filePath() + QStringLiteral(".tmp")));
}

TEST_F(EfdLivranoTest, CountsAgreeWithTheFileInEveryPeriod)
{
    // Periods sit on both sides of each gate: 2009-12 and 2010-07 around 0300, 2010-07 before G,
    // 2015-12 before K, 2018-01 before B, 2019-01 before 0002, 2021-06 before 0221, and 2026-01
    // after all of them.
    for (auto [year, month] : {std::pair{2009, 12}, {2010, 7}, {2015, 12}, {2018, 1}, {2019, 1}, {2021, 6}, {2026, 1}}) {
        periodo(year, month);
        preencheEmpresa();
        // Industrial activity, an 0002, an 0300 with its 0305 and an 0221 under a new 0200 are
        // added, so each gated register has something to write or drop.
        sped.Bloco_0.Registro0000().IND_ATIV = atIndustrial;
        sped.Bloco_0.Registro0002New()->CLAS_ESTAB_IND = QStringLiteral("01");
        TRegistro0300 *bem = sped.Bloco_0.Registro0300New();
        bem->COD_IND_BEM = QStringLiteral("B1");
        bem->DESCR_ITEM = QStringLiteral("Empilhadeira");
        TRegistro0305 *uso = sped.Bloco_0.Registro0305New();
        uso->COD_CCUS = QStringLiteral("CC1");
        uso->FUNC = QStringLiteral("Movimentação");
        sped.Bloco_0.Registro0200New()->Registro0221.New();   // a correlation, 0221, from 2023 on
        const QStringList lines = gera();
        // Must stay empty in every period, whether the gated registers were dropped or written.
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << year << "-" << month;
        // Block B from 2019, G from 2011, K from 2016; 0300 from July 2010.
        EXPECT_EQ(withCode(lines, u"B001"_qs).size(), year >= 2019 ? 1 : 0) << year;
        EXPECT_EQ(withCode(lines, u"G001"_qs).size(), year >= 2011 ? 1 : 0) << year;
        EXPECT_EQ(withCode(lines, u"K001"_qs).size(), year >= 2016 ? 1 : 0) << year;
        // 0300's gate is a month, not a year, so the whole date is compared: 2010-07 gets an 0300,
        // while 2009-12 does not.
        EXPECT_EQ(withCode(lines, u"0300"_qs).size(), QDate(year, month, 1) >= QDate(2010, 7, 1) ? 1 : 0) << year;
        EXPECT_EQ(withCode(lines, u"0002"_qs).size(), year >= 2020 ? 1 : 0) << year;
        EXPECT_EQ(withCode(lines, u"0221"_qs).size(), year >= 2023 ? 1 : 0) << year;
    }
}

TEST_F(EfdLivranoTest, BlocksWithoutDataAreTheirTwoLinesWhateverTheyHold)
{
    // Only UF is set in 0000 and 0001 keeps its default, so Block 0 is 0000, 0001 with 1, and 0990
    // counting 3.
    periodo(2024, 1);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("SP");
    sped.Bloco_0.Registro0150New()->COD_PART = QStringLiteral("P1");   // held, but 0001 says no data
    // Held like the 0150 above, and dropped as well, since 1001 does not say Block 1 has data.
    sped.Bloco_1.Registro1010New();
    const QStringList lines = gera();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{lines[0], u"|0001|1|"_qs, u"|0990|3|"_qs}));
    EXPECT_EQ(withCode(lines, u"0150"_qs), QStringList());
    EXPECT_EQ(withCode(lines, u"1010"_qs), QStringList());
    // A 1990 of 2 means Block 1 is only 1001 and 1990.
    EXPECT_EQ(withCode(lines, u"1990"_qs), QStringList{u"|1990|2|"_qs});
    const QStringList entries = withCode(lines, u"9900"_qs);
    EXPECT_TRUE(entries.contains(u"|9900|C001|1|"_qs) && entries.contains(u"|9900|C990|1|"_qs));
    // The 9900 entry for 9900 counts every 9900 line, itself included; the whole-file test gives
    // 29.
    EXPECT_EQ(withCode(lines, u"9900"_qs).filter(u"|9900|9900|"_qs), QStringList{QStringLiteral("|9900|9900|%1|").arg(entries.size())});
    // 9990 adds 9001, 9990 and 9999 to the 9900 lines, hence the 3.
    EXPECT_EQ(withCode(lines, u"9990"_qs), QStringList{QStringLiteral("|9990|%1|").arg(entries.size() + 3)});
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

// Declaring data with nothing under it does not give the 0 indicator: C001 and E001 come out with
// 1, and E990 counts only E001 and E990.
TEST_F(EfdLivranoTest, ABlockDeclaredWithDataButEmptyIsWrittenWithoutData)
{
    periodo(2024, 1);
    sped.Bloco_C.RegistroC001().IND_MOV = imComDados;
    sped.Bloco_E.RegistroE001().IND_MOV = imComDados;
    const QStringList lines = gera();
    EXPECT_EQ(withCode(lines, u"C001"_qs), QStringList{u"|C001|1|"_qs});
    EXPECT_EQ(withCode(lines, u"E990"_qs), QStringList{u"|E990|2|"_qs});
    // 0001 was never set, so Block 0 stays without data.
    EXPECT_EQ(withCode(lines, u"0001"_qs), QStringList{u"|0001|1|"_qs});
}

TEST_F(EfdLivranoTest, BlockBOfAStateOtherThanTheFederalDistrictHasNoData)
{
    periodo(2024, 1);
    sped.Bloco_0.Registro0000().UF = QStringLiteral("SP");
    sped.Bloco_B.RegistroB001().IND_MOV = imComDados;
    const QStringList lines = gera();
    // Although declared with data, Block B of SP comes out as its two lines, with B001 set to 1.
    EXPECT_EQ(withCode(lines, u"B001"_qs), QStringList{u"|B001|1|"_qs});
    EXPECT_EQ(withCode(lines, u"B990"_qs), QStringList{u"|B990|2|"_qs});
}

TEST_F(EfdLivranoTest, TextValuesCannotBreakTheLine)
{
    periodo(2024, 1);
    TRegistro0000 &r = sped.Bloco_0.Registro0000();
    // Leading and trailing blanks, a pipe and a CR LF pair: the expected name is trimmed, drops
    // the pipe, and has one blank where the CR LF pair was.
    r.NOME = QStringLiteral("  A|B Comércio\r\nLtda  ");
    r.IM = QStringLiteral("Ő中");
    const QStringList lines = gera();
    EXPECT_TRUE(lines[0].startsWith(u"|0000|018|0|01012024|31012024|AB Comércio Ltda|"_qs)) << lines[0].toStdString();
    // Either municipality code is accepted, 3550308 or seven zeros, since this test sets none
    // itself.
    EXPECT_TRUE(lines[0].contains(u"|3550308|??|"_qs) || lines[0].contains(u"|0000000|??|"_qs)) << lines[0].toStdString();
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    // The ASCII substitute byte must not show up from the conversion either.
    EXPECT_FALSE(bytes.contains('\x1A'));
}

TEST_F(EfdLivranoTest, ControlCharactersInsideTextBecomeBlanks)
{
    periodo(2024, 1);
    TRegistro0000 &r = sped.Bloco_0.Registro0000();
    // Short and long values (the long ones take the writer's fast path), every kind of control character.
    r.NOME = QStringLiteral("Com\u0000rcio Exemplo\tLtda\u007F Filial\u0085 Centro\u001B");
    // A short value: the one control character becomes one blank, giving "A B".
    r.IM = QStringLiteral("A\u0001B");
    // Only control characters and a blank: all of them become blanks, and trimming leaves the
    // field empty, hence "|A B||".
    r.SUFRAMA = QStringLiteral("\u0000\u0009 ");
    const QStringList lines = gera();
    // One blank per control character: NUL and tab give one each, DEL and U+0085 each add a second
    // blank next to an existing one, and the trailing ESC is turned into a blank and trimmed away.
    EXPECT_TRUE(lines[0].contains(u"|Com rcio Exemplo Ltda  Filial  Centro|"_qs)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"|A B||"_qs)) << lines[0].toStdString();
    // CR and LF are left out because every line ends with them.
    for (char c = 0; c < 0x20; ++c) {
        if (c != '\r' && c != '\n') {
            EXPECT_FALSE(bytes.contains(c)) << int(c);
        }
    }
    EXPECT_FALSE(bytes.contains('\x7F'));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(EfdLivranoTest, AnAmountBeyondTheRangeStopsTheFileNamingItsRegisterAndField)
{
    periodo(2024, 2);
    preencheEmpresa();
    // The bytes of a good run are kept, so each failing run below can be compared with the file it
    // must leave untouched.
    const QByteArray anterior = [&] {
        gera();
        return bytes;
    }();
    // Three values out of range: an Amount of 1e15, NaN and a double of 1e300. Each must stop the
    // run with a message naming 0200 and ALIQ_ICMS.
    for (const QVariant &v : {QVariant::fromValue(Amount::fromDouble(1e15)), QVariant(std::nan("")), QVariant(1e300)}) {
        periodo(2024, 2);
        preencheEmpresa();
        // The 0200 that preencheEmpresa filled is reached through 0001's Registro0200 list.
        sped.Bloco_0.Registro0001().Registro0200.last()->ALIQ_ICMS = v;
        try {
            sped.SaveFileTXT();
            ADD_FAILURE() << "written";
        } catch (const EEfdLivranoException &e) {
            EXPECT_TRUE(e.message().startsWith(u"Registro 0200, campo ALIQ_ICMS: valor fora do intervalo"_qs))
                << e.message().toStdString();
        }
        // The file of the good run must remain byte for byte.
        EXPECT_EQ(efdtest::readBytes(filePath()), anterior);
        EXPECT_FALSE(QFile::exists(filePath() + u".tmp"_qs));
    }
}

TEST_F(EfdLivranoTest, StartReportsPeriodProblemsAndWritesAnyway)
{
    // 2 and 30 January are not the first and last days of the month; both problems are reported
    // first, yet the file is still written.
    sped.setDT_INI(QDate(2024, 1, 2));
    sped.setDT_FIN(QDate(2024, 1, 30));
    gera();
    EXPECT_EQ(reports.mid(0, 2), (QStringList{
        u"CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"_qs,
        u"CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"_qs}));
    EXPECT_TRUE(QFile::exists(filePath()));
    reports.clear();
    // An end date before the start date gives a third kind of report.
    sped.setDT_INI(QDate(2024, 2, 1));
    sped.setDT_FIN(QDate(2024, 1, 31));
    gera();
    EXPECT_TRUE(reports.contains(u"CHECAGEM INICIAL: A data final deve se maior que a data inicial!"_qs));
}

TEST_F(EfdLivranoTest, SettingsAndStartErrors)
{
    // Returns the thrown message, or an empty string when nothing throws, so an unexpected success
    // fails the comparison.
    auto message = [](auto &&f) {
        try {
            f();
        } catch (const EEfdLivranoException &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { sped.setDelimitador(QString()); }), u"Campo não pode ser vazio!");
    // Blanks alone count as empty for the path.
    EXPECT_EQ(message([&] { sped.setPath(u"  "_qs); }), u"Campo não pode ser vazio!");
    EXPECT_EQ(message([&] { sped.setCurMascara(QString()); }), u"Campo não pode ser vazio! Para deixar sem mascara digite #");
    // Writing a block before IniciaGeracao is refused.
    EXPECT_EQ(message([&] { sped.WriteBloco_C(); }), u"Métodos \"IniciaGeracao\" não foi executado");
    // SaveFileTXT checks the start date, then the end date, then the path and name; the calls
    // below clear them one at a time.
    EXPECT_EQ(message([&] { sped.SaveFileTXT(); }), u"Informe a data inicial das informações contidas no arquivo!");
    sped.setDT_INI(QDate(2024, 1, 1));
    EXPECT_EQ(message([&] { sped.SaveFileTXT(); }), u"Informe a data final das informações contidas no arquivo!");
    sped.setDT_FIN(QDate(2024, 1, 31));
    // The dates set on sped reach 0000 and the block objects as well, for example Bloco_C.DT_INI.
    EXPECT_EQ(sped.Bloco_0.Registro0000().DT_FIN, QDate(2024, 1, 31));
    EXPECT_EQ(sped.Bloco_C.DT_INI, QDate(2024, 1, 1));
    sped.setArquivo(QString());
    EXPECT_EQ(message([&] { sped.SaveFileTXT(); }), u"Caminho ou nome do arquivo não informado!");

    sped.setPath(u"/tmp/a"_qs);
    // setPath adds the trailing slash.
    EXPECT_EQ(sped.Path(), u"/tmp/a/");
    // A full path splits into the name "x.txt" and the directory ending in "sub/".
    sped.setArquivo(dir.filePath(u"sub/x.txt"_qs));
    EXPECT_EQ(sped.Arquivo(), u"x.txt");
    EXPECT_EQ(sped.Path(), dir.filePath(u"sub/"_qs));
}

// Two runs on one file: the one that comes second is refused naming the file, while the first, paused
// after its Block 0, goes on to write the whole file; a run on another file proceeds meanwhile.
TEST_F(EfdLivranoTest, ASecondRunOnTheSameFileIsRefusedAndTheFirstWritesItWhole)
{
    periodo(2024, 2);
    preencheEmpresa();
    sped.setLinhasBuffer(1);   // Block 0 is on the disk before the second run starts
    sped.IniciaGeracao();
    sped.WriteBloco_0();
    // Hidden files are listed too. Exactly two files must exist: the temporary file, named
    // efd.txt, then six lowercase letters or digits, then .tmp, and the lock efd.txt.lock.
    QStringList durante = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(durante.size(), 2) << durante.join(u' ').toStdString();
    EXPECT_EQ(durante.filter(QRegularExpression(u"^efd\\.txt\\.[a-z0-9]{6}\\.tmp$"_qs)).size(), 1) << durante.join(u' ').toStdString();
    EXPECT_TRUE(durante.contains(u"efd.txt.lock"_qs)) << durante.join(u' ').toStdString();

    // A separate TEfdLivrano with only the dates and a name, which is enough for SaveFileTXT to
    // run from start to end.
    const auto outraExecucao = [this](const QString &arquivo) {
        TEfdLivrano outra;
        outra.setArquivo(arquivo);
        outra.setDT_INI(QDate(2024, 2, 1));
        outra.setDT_FIN(QDate(2024, 2, 29));
        outra.SaveFileTXT();
    };
    try {
        outraExecucao(filePath());
        ADD_FAILURE() << "the second run wrote the file";
    } catch (const EfdError &e) {
        EXPECT_EQ(e.message(), u"O arquivo \"%1\" está sendo gerado por outra execução; aguarde o fim dela ou escolha outro nome."_qs.arg(filePath()));
    }
    // The refused run changed nothing in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), durante);
    // A different name is not locked, so this run proceeds while the first still holds efd.txt;
    // "\r\n|9999|" shows it reached its last line.
    outraExecucao(dir.filePath(u"outro.txt"_qs));
    EXPECT_TRUE(efdtest::readBytes(dir.filePath(u"outro.txt"_qs)).contains("\r\n|9999|"));

    // The paused run writes Block 9, and SaveFileTXT then has to leave a complete file: 0000 for
    // February first, and 9999 equal to the line count.
    sped.WriteBloco_9();
    sped.SaveFileTXT();
    const QStringList lines = efdtest::linesOf(efdtest::readBytes(filePath()));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(u"|0000|018|0|01022024|29022024|"_qs)) << lines.first().toStdString();
    EXPECT_EQ(lines.last(), u"|9999|%1|"_qs.arg(lines.size()));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    // The lock and the temporary file are gone, leaving only the two outputs.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"efd.txt"_qs, u"outro.txt"_qs}));
}

// A run killed while writing left its lock and its temporary file: the next run of that name takes the
// lock over and removes the temporary file; a file of the user with a name alike stays.
TEST_F(EfdLivranoTest, TheLockAndTemporaryFileOfADeadRunAreTakenOver)
{
    // The pid of a process that has already ended, so the lock written below names a run that is
    // not running.
    QProcess morto;
    morto.start(u"true"_qs, {});
    ASSERT_TRUE(morto.waitForStarted());
    const qint64 pid = morto.processId();
    ASSERT_TRUE(morto.waitForFinished());
    const auto cria = [this](const QString &nome, const QByteArray &conteudo) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    // Pid, application name and host on three lines, as QLockFile lays out its lock files; naming
    // this host lets the pid be checked as dead.
    cria(u"efd.txt.lock"_qs, QByteArray::number(pid) + "\nlivrano-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // k3x9q2 has the six-character shape of a run's temporary file and must be removed; notas has
    // five letters, so efd.txt.notas.tmp must stay.
    cria(u"efd.txt.k3x9q2.tmp"_qs, "|0000|parte|\r\n");
    cria(u"efd.txt.notas.tmp"_qs, "notas");

    periodo(2024, 2);
    preencheEmpresa();
    const QStringList lines = gera();
    EXPECT_EQ(lines.last(), u"|9999|%1|"_qs.arg(lines.size()));
    // The stale lock is gone after the run as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"efd.txt"_qs, u"efd.txt.notas.tmp"_qs}));
}

// The lock of a name is held for that name alone, and only by a run that is running.
TEST_F(EfdLivranoTest, ALockHeldElsewhereRefusesTheRunAndOnlyThatName)
{
    // A live lock on the same lock name the generator uses, held by this process through
    // QLockFile.
    QLockFile trava(dir.filePath(u"efd.txt.lock"_qs));
    ASSERT_TRUE(trava.tryLock(0));
    periodo(2024, 2);
    // Refused with EArquivoEmUso: no output is created, and arquivoReservado reads false
    // afterwards.
    EXPECT_THROW(sped.SaveFileTXT(), EArquivoEmUso);
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_FALSE(sped.arquivoReservado());
    // Another name in the same folder is free; periodo is called again before this second run.
    sped.setArquivo(dir.filePath(u"efd2.txt"_qs));
    periodo(2024, 2);
    sped.SaveFileTXT();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"efd2.txt"_qs)));
    // Once released, the name can be used again, and the final listing shows no lock left behind.
    trava.unlock();
    sped.setArquivo(filePath());
    gera();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"efd.txt"_qs, u"efd2.txt"_qs}));
}

TEST_F(EfdLivranoTest, AFailedRunKeepsThePreviousFileAndLeavesNoPartialOne)
{
    periodo(2024, 1);
    gera();
    const QByteArray previous = bytes;
    ASSERT_FALSE(previous.isEmpty());

    periodo(2024, 2);
    sped.setLinhasBuffer(1);   // every line reaches the disk at once
    // The E001 hook throws after the lines of Blocks 0 to D have already reached the temporary
    // file, and the run must still leave nothing of them.
    sped.EventsBloco_E.hooks[RegId::rE001].on = [](QString &) { throw EEfdLivranoException(u"falha simulada"_qs); };
    EXPECT_THROW(sped.SaveFileTXT(), EEfdLivranoException);
    // The January file stays as it was, and the listing holds no temporary file besides it.
    EXPECT_EQ(efdtest::readBytes(filePath()), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"efd.txt"_qs});
    // The failed run is no longer initialized, so gera below starts afresh and writes February.
    EXPECT_FALSE(sped.Inicializado());

    // Removes the throwing hook before the next run.
    sped.EventsBloco_E.hooks.clear();
    const QStringList lines = gera();   // the next run starts clean
    EXPECT_TRUE(lines[0].contains(u"|01022024|29022024|"_qs));
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
}

TEST_F(EfdLivranoTest, ACancellationWhileWritingKeepsThePreviousFileAndLeavesNoPartialOne)
{
    periodo(2024, 1);
    gera();
    const QByteArray previous = bytes;
    ASSERT_FALSE(previous.isEmpty());

    periodo(2024, 2);
    preencheEmpresa();
    // The generator sees this flag through Cancelamento; the C001 hook sets it once Block 0 and B
    // have already been flushed.
    std::atomic<bool> cancelar = false;
    sped.Cancelamento = &cancelar;
    sped.setLinhasBuffer(1);   // a chunk a line: the request is seen while the file is being written
    sped.EventsBloco_C.hooks[RegId::rC001].on = [&cancelar](QString &) { cancelar = true; };
    // Cancellation has its own exception type, EGeracaoCancelada, apart from EEfdLivranoException.
    EXPECT_THROW(sped.SaveFileTXT(), EGeracaoCancelada);
    EXPECT_EQ(efdtest::readBytes(filePath()), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"efd.txt"_qs});
}

// A disk that fills up while the file is written: the message says so and names the file the user chose;
// no partial file stays. Needs a small file system of its own (root may mount one; skipped otherwise).
TEST_F(EfdLivranoTest, AFullDiskSaysSoAndNamesTheChosenFile)
{
    // A folder under the test directory, mounted below as a 64 KiB tmpfs.
    const QString pasta = dir.filePath(u"cheio"_qs);
    QDir().mkpath(pasta);
    QProcess monta;
    monta.start(u"mount"_qs, {u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, u"size=64k"_qs, u"tmpfs"_qs, pasta});
    // The mount fails without root; the test is then skipped and shows mount's error text.
    if (!monta.waitForFinished(20000) || monta.exitStatus() != QProcess::NormalExit || monta.exitCode() != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (mount needs root): " << monta.readAllStandardError().toStdString();
    // Its destructor unmounts, so the tmpfs goes away however this scope is left, failed
    // assertions included.
    struct Desmonta
    {
        QString pasta;
        ~Desmonta() { QProcess::execute(u"umount"_qs, {pasta}); }
    } desmonta{pasta};

    periodo(2024, 1);
    preencheEmpresa();
    for (int i = 0; i < 2000; ++i) {   // well over 64 KiB of lines
        TRegistro0150 *p = sped.Bloco_0.Registro0150New();
        p->COD_PART = u"P%1"_qs.arg(i);
        p->NOME = QString(40, u'N');
        p->ENDERECO = u"Rua"_qs;
    }
    // The chosen file lies inside the small file system.
    sped.setArquivo(QDir(pasta).filePath(u"efd.txt"_qs));
    try {
        sped.SaveFileTXT();
        ADD_FAILURE() << "written";
    } catch (const EfdError &e) {
        // The message must name the chosen efd.txt in quotes, not its temporary file, and carry
        // the system's text for a full disk rather than an unknown error.
        EXPECT_TRUE(e.message().contains(u"\"%1\""_qs.arg(QDir(pasta).filePath(u"efd.txt"_qs)))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u".tmp"_qs)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"Unknown error"_qs)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"No space left on device"_qs)) << e.message().toStdString();
    }
    // Not even the temporary file remains.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList());
}

TEST_F(EfdLivranoTest, LineHooksChangeLinesAndExtraLinesAreCounted)
{
    periodo(2024, 1);
    auto &hooks = sped.EventsBloco_C.hooks[RegId::rC001];
    hooks.on = [](QString &line) { line.replace(u"|C001|1|"_qs, u"|C001|1|"_qs); };
    // The on hook may edit the line in place; here it puts back the same text, so C001 can still
    // be found by value. The line after returns is written right after C001 and counted, so C990
    // is 3 (C001, C002, C990) and 9999 equals the number of lines.
    hooks.after = [](const QString &) { return u"|C002|extra|"_qs; };
    const QStringList lines = gera();
    const int at = lines.indexOf(u"|C001|1|"_qs);
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], u"|C002|extra|");
    EXPECT_EQ(lines[at + 2], u"|C990|3|");
    EXPECT_EQ(withCode(lines, u"9999"_qs), QStringList{QStringLiteral("|9999|%1|").arg(lines.size())});
}

TEST_F(EfdLivranoTest, LinesAHookAddsHaveTheir9900Entry)
{
    periodo(2024, 1);
    preencheEmpresa();
    // An extra line of a known register and one of a code the layout does not know.
    sped.EventsBloco_0.hooks[RegId::r0190].after = [](const QString &) { return u"|0190|CX|Caixa|"_qs; };
    // The line before returns goes just ahead of C001.
    sped.EventsBloco_C.hooks[RegId::rC001].before = [](const QString &) { return u"|C002|extra|"_qs; };
    const QStringList lines = gera();
    EXPECT_EQ(efdtest::countErrors(lines), QStringList());
    const QStringList entries = withCode(lines, u"9900"_qs);
    // The extra 0190 counts with the real one, giving 2. C002, unknown to the layout, still gets
    // an entry, placed right after C990's.
    EXPECT_TRUE(entries.contains(u"|9900|0190|2|"_qs)) << entries.join(u' ').toStdString();
    EXPECT_TRUE(entries.contains(u"|9900|C002|1|"_qs)) << entries.join(u' ').toStdString();
    EXPECT_EQ(entries.indexOf(u"|9900|C002|1|"_qs), entries.indexOf(u"|9900|C990|1|"_qs) + 1);
}

TEST(VersaoLeiauteTest, VersionInForceForThePeriod)
{
    // Each case pairs an end date with the layout code expected for it; the version is chosen by
    // DT_FIN.
    struct Case { QDate dtFin; const char *code; };
    const Case cases[] = {
        {QDate(2009, 1, 31), "002"},  {QDate(2010, 12, 31), "003"}, {QDate(2011, 6, 30), "004"},
        {QDate(2012, 6, 30), "005"},  {QDate(2012, 7, 31), "006"},  {QDate(2013, 1, 31), "007"},
        {QDate(2016, 3, 31), "010"},  {QDate(2017, 12, 31), "011"}, {QDate(2018, 12, 31), "012"}, {QDate(2019, 1, 31), "013"},
        {QDate(2020, 6, 30), "014"},  {QDate(2021, 1, 31), "015"},  {QDate(2022, 12, 31), "016"},
        {QDate(2023, 5, 31), "017"},  {QDate(2024, 1, 31), "018"},  {QDate(2025, 12, 31), "019"},
        {QDate(2026, 1, 31), "020"},  {QDate(2031, 1, 31), "020"},
    };
    // Changes checked on both sides: 2012-06 gives 005 and 2012-07 gives 006; 2025-12 gives 019,
    // and 2026-01 gives 020, which still holds in 2031.
    for (const Case &c : cases)
        EXPECT_STREQ(efdCode(versaoLeiauteDoPeriodo(c.dtFin)), c.code) << c.dtFin.toString().toStdString();
    // Named versions map straight to their codes, without a period.
    EXPECT_STREQ(efdCode(vlVersao116), "017");
    EXPECT_STREQ(efdCode(vlVersao115), "016");
    EXPECT_STREQ(efdCode(vlVersao100), "001");
}

TEST(CodeTablesTest, CodesThatDependOnTheRegisterOrThePeriod)
{
    // One enum value can give different codes depending on the register and the date.
    const QDate feb2015(2015, 2, 1), feb2024(2024, 2, 1), jan2011(2011, 1, 1);
    // tfProprioPorContaDestinatario is "4" in February 2024 but "1" in February 2015.
    EXPECT_STREQ(indFrtC100(tfProprioPorContaDestinatario, feb2024), "4");
    EXPECT_STREQ(indFrtC100(tfProprioPorContaDestinatario, feb2015), "1");
    EXPECT_STREQ(indFrtD100(tfProprioPorContaDestinatario, feb2015), "1");
    EXPECT_STREQ(indFrtC100(tfPorContaTerceiros, jan2011), "0");
    EXPECT_STREQ(indFrtC100(tfPorContaTerceiros, feb2015), "2");
    // For D100, tfPorContaEmitente changes between June and July 2012, from "1" to "0".
    EXPECT_STREQ(indFrtD100(tfPorContaEmitente, QDate(2012, 6, 1)), "1");
    EXPECT_STREQ(indFrtD100(tfPorContaEmitente, QDate(2012, 7, 1)), "0");
    EXPECT_STREQ(indFrtC100(tfSemCobrancaFrete, feb2024), "9");
    // The Nenhum values give an empty field for C100, C170, C500 and E116, but a code for E500
    // ("2"), 1500 ("1") and E112 ("9").
    EXPECT_STREQ(indFrtC100(tfNenhum, feb2024), "");
    EXPECT_STREQ(apuracaoIpiC170(iaNenhum, feb2024), "");
    EXPECT_STREQ(apuracaoIpiE500(iaNenhum, feb2024), "2");
    EXPECT_STREQ(tpLigacaoC500(tlNenhum, feb2024), "");
    EXPECT_STREQ(tpLigacao1500(tlNenhum, feb2024), "1");
    EXPECT_STREQ(origemProcessoC111(opSecexRFB, feb2024), "9");
    EXPECT_STREQ(origemProcessoE112(opNenhum, feb2024), "9");
    EXPECT_STREQ(origemProcessoE116(opNenhum, feb2024), "");
    EXPECT_STREQ(origemProcessoE116(opOutros, feb2024), "9");
    EXPECT_STREQ(indEmitD700(edTerceiros, feb2024), "2");
    EXPECT_STREQ(efdCode(pfNenhum), "");
    EXPECT_STREQ(efdCode(tiOutras), "99");
    EXPECT_STREQ(efdCode(sdRegimeEspecNEsp), "08");
    EXPECT_STREQ(efdCode(gtNenhum), "");
    EXPECT_STREQ(efdCode(gtB4b), "14");
    EXPECT_STREQ(efdCode(ttOutros), "9");
}

} // namespace
