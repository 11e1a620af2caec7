// Tests of the main window on a copy of the demo database (embedded Firebird): start-up defaults and
// captions, company and accountant changes, "&Gravar", the user's options, the file-name proposal, the
// browse dialog, Enter in the window, a generation started from "&Gerar", the start-up messages, and
// screenshots of both tabs at two sizes.
#include "tests/ui/aplicacaoteste.h"

#include "app/janela/frmlivrano.h"
#include "app/janela/gruporadio.h"
#include "data/conectabanco.h"
#include "data/tidatabase.h"
#include "data/tiquery.h"
#include "tests/demo/banco/basemodelo.h"
#include "tests/qstringprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for every test below. Each test gets its own copy of the demo database and its ini file
// in a fresh temporary folder, plus a new message responder. The helpers open the window on that
// copy, run SQL through a separate connection, read rows back as text, and find or focus widgets
// by object name.
class FrmLivranoTeste : public ::testing::Test
{
protected:
    // The order matters. The application object must exist before any widget is built. The
    // temporary folder must be valid before the model is copied into it. The SPED folder is
    // created before any window opens, because the window reports SPED under the program folder as
    // its default output folder (see pastaSped).
    void SetUp() override
    {
        telateste::garanteAplicacao();
        ASSERT_TRUE(m_tmp.isValid());
        // copiaModelo returns the path of the ini file the window and conexao() connect with, and
        // it also fills m_base.
        m_ini = demoteste::copiaModelo(demoteste::kModeloJanela, u"FB"_s, m_tmp.path(), &m_base);
        ASSERT_TRUE(QDir(m_tmp.path()).mkpath(u"SPED"_s));
        // A new responder per test, so mensagens starts empty and aoDialogoArquivo starts unset.
        // Tests count the collected messages exactly.
        respostas = std::make_unique<telateste::RespondeMensagens>();
    }

    // Each window lives in a local of the test body, so it is already destroyed when the responder
    // is dropped here.
    void TearDown() override { respostas.reset(); }

    // With the default day of 2024-03-15, the window's period starts as February 2024, as
    // InicioComPadroesECaptions checks. pastaPrograma points at the temporary folder, so the Logs
    // and SPED folders the window uses are created and looked up there.
    std::unique_ptr<TFrmLivrano> abre(const QDate &hoje = QDate(2024, 3, 15))
    {
        TFrmLivrano::Opcoes o;
        o.arquivoIni = m_ini;
        o.pastaPrograma = m_tmp.path();
        o.hoje = hoje;
        return std::make_unique<TFrmLivrano>(o);
    }

    // A connection of its own, separate from the window's. It uses EXPECT rather than ASSERT
    // because gtest's ASSERT macros can only be used in functions returning void. A failed
    // connection still returns the object, and the reason appears in the failure output.
    std::unique_ptr<TTIDatabase> conexao()
    {
        auto db = std::make_unique<TTIDatabase>();
        QString erro;
        EXPECT_TRUE(ConectaBanco(*db, &erro, m_ini)) << erro.toStdString();
        return db;
    }

    // Each statement runs in its own query and is committed at once. A later statement in the same
    // list can therefore rely on an earlier one, as when ENTIDADE0002 is created and then filled.
    // The changes are also visible to a window that opens afterwards.
    void executa(const QStringList &comandos)
    {
        auto db = conexao();
        for (const QString &c : comandos) {
            TTIQuery q(db.get());
            q.SQL << c;
            q.ExecSQL();
            db->transaction().Commit();
        }
    }

    // The rows of a statement, columns joined with "|".
    QStringList linhas(const QString &sql)
    {
        // Every field is read with asString, so numbers such as COUNT(*) come back as text, e.g.
        // "21". Rows keep the order of the statement, which is why callers add ORDER BY when more
        // than one row is expected.
        auto db = conexao();
        TTIQuery q(db.get());
        q.SQL << sql;
        q.Open();
        QStringList r;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i).asString();
            r << l.join(u'|');
        }
        return r;
    }

    // The widget is searched by object name at any depth. A missing one fails the test with its
    // name and nullptr is returned, so checks must not go on using it.
    template<typename W>
    static W *ache(QWidget *janela, const char *nome)
    {
        W *w = janela->findChild<W *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // Moving the focus is how the tests make the window run its enter and leave handlers for a
    // field. The assertion only passes once the window is shown and active, which is why tests
    // that use this call mostraAtiva first.
    static void foca(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    // Types a name into a save dialog, as the user does.
    static void escreveNome(QFileDialog *d, const QString &nome)
    {
        // The name goes into the dialog's name edit, which is found by object name. The caller
        // then accepts the dialog, as a user would after typing.
        auto *campo = d->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_NE(campo, nullptr);
        campo->setText(nome);
    }

    // The expected default folder in the form the window shows it: native separators and a
    // trailing separator, e.g. "<temp>/SPED/" on Linux.
    QString pastaSped() const { return QDir::toNativeSeparators(m_tmp.filePath(u"SPED"_s)) + QDir::separator(); }

    // Removed with its contents when the fixture is destroyed, so no test sees another test's
    // database or output files.
    QTemporaryDir m_tmp;
    QString m_base, m_ini;
    std::unique_ptr<telateste::RespondeMensagens> respostas;
};

TEST_F(FrmLivranoTeste, InicioComPadroesECaptions)
{
    auto w = abre();
    ASSERT_TRUE(w->conectado());
    EXPECT_EQ(w->windowTitle(), u"Exportação Livrano - ZELPA Sistemas"_s);
    EXPECT_TRUE(respostas->mensagens.isEmpty()) << respostas->mensagens.join(u'\n').toStdString();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // The window opens at 770×440, the smaller of the two sizes checked in
    // TelasArrumadasNosDoisTamanhos.
    EXPECT_EQ(w->size(), QSize(770, 440));
    EXPECT_EQ(QApplication::focusWidget(), ache<QDateEdit>(w.get(), "dtEntIni"));

    // The period is the month before the given day: 2024-03-15 gives 01/02 to 29/02, since 2024 is
    // a leap year.
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntIni")->date(), QDate(2024, 2, 1));
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntFim")->date(), QDate(2024, 2, 29));
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntIni")->text(), u"01/02/2024"_s);
    // Both inventory dates default to the given day itself. They stay disabled until their blocks
    // are checked (see DependenciasDosControles).
    for (const char *nome : {"DtInv", "DtInvK"}) {
        EXPECT_EQ(ache<QDateEdit>(w.get(), nome)->date(), QDate(2024, 3, 15));
        EXPECT_FALSE(ache<QDateEdit>(w.get(), nome)->isEnabled()) << nome;
    }
    EXPECT_EQ(ache<QGroupBox>(w.get(), "GbPeriodo")->title(), u"Período Entrada/Saída"_s);
    EXPECT_EQ(ache<QGroupBox>(w.get(), "GbInventario")->title(), u"Data Inventário"_s);

    auto *abas = ache<QTabWidget>(w.get(), "PageControl1");
    EXPECT_EQ(abas->tabText(0), u"Gerar Arquivo"_s);
    EXPECT_EQ(abas->tabText(1), u"Configurações"_s);

    QStringList rotulos;
    for (QLabel *l : w->findChildren<QLabel *>())
        rotulos << l->text();
    for (const QString &r : {u"Empresa"_s, u"De"_s, u"Até"_s, u"Bloco H"_s, u"Bloco K"_s, u"Arquivo"_s, u"Nota"_s,
                             u"Local"_s, u"Contador"_s, u"Caixa"_s, u"Atividade"_s, u"Class. Ind."_s, u"T.T.D."_s,
                             u"Processo"_s, u"Origem"_s})
        EXPECT_TRUE(rotulos.contains(r)) << r.toStdString();

    // Object name, caption and default state of each check box when the user has no stored
    // options. There are 20 entries here, and they match the 21 stored rows counted in
    // OpcoesDoUsuarioVoltamAoAbrir once rgPerfil is added.
    const struct { const char *nome; const char *texto; bool marcada; } caixas[] = {
        {"CbC100", "Nota Fiscal (Registros C100, C170, C176, C190, C195, C197)", true},
        {"cbC170ep", "Itens Nota Fiscal p/ Emissão própria (C170)", false},
        {"CbModelo65", "Código do Participante para o modelo 65 (C100)", false},
        {"CbC400", "ECF (Registros C400, C405, C420, C425, C460, C470, C490)", true},
        {"CbC500", "Faturas Água/Luz (Registros C500, C590)", true},
        {"CbD100", "CTe (Registros D100, D190)", true},
        {"CbD500", "Serviços Telecom. (Registros D500, D590)", true},
        {"CbK100E", "Produção - Estoque (K200)", false},
        {"cbK100C", "Produção - Completo (K200, K220, K230, K235, K250)", false},
        {"CbInv", "Inventário (Registros H005, H010)", false},
        {"CbDup", "Duplicatas (Registros C140, C141)", false},
        {"CbDupTodos", "Todos modelos", false},
        {"CbC113", "Documento Fiscal Referenciado (C110, C112, C113)", false},
        {"CbE100", "Apuração de ICMS (E100, E110, E115, E116)", false},
        {"CbE500", "Apuração de IPI (E500, E510, E520)", false},
        {"Cb1600", "Operações com Cartão (1600)", false},
        {"Cb1601", "Operações Pagamentos Eletrônicos (1601)", false},
        {"CbAcerto", "Acerto de ICMS", false},
        {"CbNumItem", "Gerar sequência dos itens", false},
        {"cbValidaCNPJ1601", "Validar CNPJ para gerar bloco 1601", false},
    };
    // A caption mismatch is reported with the box's object name, so one failing entry does not
    // hide the others.
    for (const auto &c : caixas) {
        auto *cb = ache<QCheckBox>(w.get(), c.nome);
        EXPECT_EQ(cb->text(), QString::fromUtf8(c.texto)) << c.nome;
        EXPECT_EQ(cb->isChecked(), c.marcada) << c.nome;
    }

    EXPECT_EQ(ache<QComboBox>(w.get(), "CbEmpresa")->currentText(), u"0001 - Comércio de Utilidades Exemplo Ltda"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtArq")->text(), QString());
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtNota")->text(), QString());
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtLocal")->text(), pastaSped());
    EXPECT_EQ(w->pastaSped(), pastaSped());
    EXPECT_EQ(ache<QPushButton>(w.get(), "Button1")->text(), u"&Gerar"_s);
    EXPECT_TRUE(ache<QPushButton>(w.get(), "Button1")->isEnabled());
    EXPECT_EQ(ache<QProgressBar>(w.get(), "ProgressBar2")->value(), 0);
    EXPECT_EQ(ache<QPushButton>(w.get(), "BtGravar")->text(), u"&Gravar"_s);

    // Configurações: the demo company's SPED_CONFIG row and the stations.
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtContador")->text(), u"00002"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtNomeContador")->text(), u"Maria da Silva Contabilidade"_s);
    EXPECT_TRUE(ache<QLineEdit>(w.get(), "EdtNomeContador")->isReadOnly());
    auto *caixa = ache<QComboBox>(w.get(), "CbCaixa");
    EXPECT_EQ(caixa->currentText(), u"Todos"_s);
    EXPECT_EQ(caixa->count(), 3);
    EXPECT_EQ(caixa->itemText(1), u"001"_s);
    EXPECT_TRUE(caixa->isEnabled());
    auto *atividade = ache<QComboBox>(w.get(), "CbAtividade");
    EXPECT_EQ(atividade->count(), 2);
    EXPECT_EQ(atividade->itemText(0), u"0 - Industrial ou equiparado a industrial"_s);
    // The demo company's stored activity selects the second entry, while index 0 is the industrial
    // one that CbE500 forces later.
    EXPECT_EQ(atividade->currentText(), u"1 - Outros"_s);
    auto *classe = ache<QComboBox>(w.get(), "cbCla_Industrial");
    EXPECT_EQ(classe->count(), 10);
    EXPECT_EQ(classe->itemText(8), u"08 - Equiparado a industrial - Não enquadrado nos códigos 05, 06 ou 07"_s);
    EXPECT_EQ(classe->currentText(), u"09 - Outros"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtTTD")->text(), QString());
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtProcesso")->maxLength(), 20);
    auto *indicador = ache<QComboBox>(w.get(), "CbIndicador");
    EXPECT_EQ(indicador->count(), 3);
    EXPECT_EQ(indicador->itemText(1), u"3 -Secretaria da Receita Federal do Brasil"_s);
    EXPECT_EQ(indicador->currentText(), u"9 -Outros"_s);
    auto *perfil = ache<GrupoRadio>(w.get(), "rgPerfil");
    EXPECT_EQ(perfil->title(), u"Perfil"_s);
    ASSERT_EQ(perfil->count(), 3);
    EXPECT_EQ(perfil->item(0)->text(), u"A - Gera registros C460 C470.(Exportação ECF)"_s);
    EXPECT_EQ(perfil->item(1)->text(), u"B - Gera registro C425.(Exportação ECF)"_s);
    EXPECT_EQ(perfil->item(2)->text(), u"C - Não Definido."_s);
    // The first option, profile A, is the one selected at start-up.
    EXPECT_EQ(perfil->itemIndex(), 0);
    EXPECT_EQ(w->usuarioTI(), u"0001"_s);
    // The window creates the Logs folder under pastaPrograma while starting. This is where
    // GeracaoPeloBotaoGravaOArquivo later finds Log_0224.txt.
    EXPECT_TRUE(QDir(m_tmp.filePath(u"Logs"_s)).exists());
}

TEST_F(FrmLivranoTeste, EmJaneiroOPeriodoEDezembroDoAnoAnterior)
{
    // The previous month crosses the year boundary: 2024-01-10 gives December 2023, from the 1st
    // to the 31st.
    auto w = abre(QDate(2024, 1, 10));
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntIni")->date(), QDate(2023, 12, 1));
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntFim")->date(), QDate(2023, 12, 31));
}

TEST_F(FrmLivranoTeste, DependenciasDosControles)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // Checking the inventory block enables its date.
    ache<QCheckBox>(w.get(), "CbInv")->click();
    EXPECT_TRUE(ache<QDateEdit>(w.get(), "DtInv")->isEnabled());
    // The same happens with the complete production block and its own date. Unchecking it again
    // disables the date.
    ache<QCheckBox>(w.get(), "cbK100C")->click();
    EXPECT_TRUE(ache<QDateEdit>(w.get(), "DtInvK")->isEnabled());
    ache<QCheckBox>(w.get(), "cbK100C")->click();
    EXPECT_FALSE(ache<QDateEdit>(w.get(), "DtInvK")->isEnabled());
    // CbC400 starts checked, so this click unchecks it. Without the ECF block the station choice
    // is disabled.
    ache<QCheckBox>(w.get(), "CbC400")->click();
    EXPECT_FALSE(ache<QComboBox>(w.get(), "CbCaixa")->isEnabled());
    // Checking the card operations block leaves the activity at its default, index 1.
    ache<QCheckBox>(w.get(), "Cb1600")->click();
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbAtividade")->currentIndex(), 1);
    // The IPI assessment switches the activity to index 0, the industrial one.
    ache<QCheckBox>(w.get(), "CbE500")->click();
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbAtividade")->currentIndex(), 0);

    // Leaving the start date sets the end date to the last day of its month.
    auto *ini = ache<QDateEdit>(w.get(), "dtEntIni");
    // Leaving the start date is simulated by giving the focus to the end date. 2023-05-10 then
    // gives an end date of 2023-05-31.
    foca(ini);
    ini->setDate(QDate(2023, 5, 10));
    foca(ache<QDateEdit>(w.get(), "dtEntFim"));
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntFim")->date(), QDate(2023, 5, 31));

    // Leaving the folder empty puts the default folder back.
    auto *local = ache<QLineEdit>(w.get(), "EdtLocal");
    // The folder is cleared while the field has the focus. The check happens only when the focus
    // leaves it.
    foca(local);
    local->clear();
    foca(ache<QLineEdit>(w.get(), "EdtNota"));
    EXPECT_EQ(local->text(), pastaSped());
}

TEST_F(FrmLivranoTeste, NomeDoArquivoPropostoAoEntrar)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // The focus starts in the period's first date: leaving it sets the end date to January's last day.
    ache<QDateEdit>(w.get(), "dtEntIni")->setDate(QDate(2024, 1, 1));
    auto *arq = ache<QLineEdit>(w.get(), "EdtArq");
    auto *gerar = ache<QPushButton>(w.get(), "Button1");
    // Entering the file name field builds the name from the end date as Livrano_MMyy.txt, so
    // January 2024 gives Livrano_0124.txt.
    foca(arq);
    EXPECT_EQ(arq->text(), u"Livrano_0124.txt"_s);
    // A name of only spaces counts as empty. After leaving the field, Gerar is disabled.
    arq->setText(u"   "_s);
    foca(ache<QLineEdit>(w.get(), "EdtNota"));
    EXPECT_FALSE(gerar->isEnabled());
    // A custom name is replaced on entering again.
    arq->setText(u"meu_arquivo.txt"_s);
    foca(arq);
    EXPECT_EQ(arq->text(), u"Livrano_0124.txt"_s);
    foca(ache<QLineEdit>(w.get(), "EdtNota"));
    // With a valid name in the field again, Gerar is enabled once the focus leaves it.
    EXPECT_TRUE(gerar->isEnabled());
}

TEST_F(FrmLivranoTeste, ProcurarPerguntaAntesDeSobrescrever)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // A folder other than SPED, holding an existing file, so that picking that file has to raise
    // the overwrite question.
    const QString pasta = m_tmp.filePath(u"outra"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile existente(QDir(pasta).filePath(u"existe.txt"_s));
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.close();

    // An existing file (the button pressed with Enter): the dialog asks (answered No) and stays; then it
    // is cancelled: nothing changes.
    int tentativas = 0;
    // This callback runs each time the window shows its file dialog. The first time it picks the
    // existing file and accepts. The window then asks about overwriting, the answer is No, and the
    // dialog comes back. The second time the callback rejects the dialog.
    respostas->aoDialogoArquivo = [&](QFileDialog *d) {
        if (tentativas++ == 0) {
            escreveNome(d, existente.fileName());
            static_cast<QDialog *>(d)->accept();
        } else {
            d->reject();
        }
    };
    auto *botao = ache<QToolButton>(w.get(), "BtLocal");
    foca(botao);
    // Enter on the focused tool button opens the dialog just as a click does.
    QTest::keyClick(botao, Qt::Key_Return);
    // The overwrite question is the only message shown, and it names the file. After the cancel,
    // the folder field still holds the default.
    ASSERT_EQ(respostas->mensagens.size(), 1);
    EXPECT_TRUE(respostas->mensagens.at(0).contains(u"existe.txt"_s)) << respostas->mensagens.at(0).toStdString();
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtLocal")->text(), pastaSped());

    // A new file: its name and folder go to the two fields.
    respostas->aoDialogoArquivo = [&](QFileDialog *d) {
        escreveNome(d, QDir(pasta).filePath(u"novo.txt"_s));
        static_cast<QDialog *>(d)->accept();
    };
    ache<QToolButton>(w.get(), "BtLocal")->click();
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtArq")->text(), u"novo.txt"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtLocal")->text(), QDir::toNativeSeparators(pasta) + QDir::separator());
}

TEST_F(FrmLivranoTeste, TrocaDeEmpresaPreencheAsConfiguracoes)
{
    // Company 0002 gets a configuration row and an ENTIDADE table of its own. The accountant's
    // name shown for 0002 can then only come from ENTIDADE0002.
    executa({u"INSERT INTO EMPRESA (EMP_PAT, EMP_NOME) VALUES ('0002', 'Segunda Empresa')"_s,
             u"INSERT INTO SPED_CONFIG (EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO) VALUES ('0002', 'C9', '1', 'P-2')"_s,
             u"CREATE TABLE ENTIDADE0002 (CODCLI VARCHAR(10), NOME VARCHAR(60))"_s,
             u"INSERT INTO ENTIDADE0002 (CODCLI, NOME) VALUES ('C9', 'Contadora Dois')"_s});
    auto w = abre();
    auto *empresa = ache<QComboBox>(w.get(), "CbEmpresa");
    ASSERT_EQ(empresa->count(), 2);
    // Changing the company reloads the Configurações tab from that company's SPED_CONFIG row. The
    // accountant code C9 is looked up in ENTIDADE0002. The stored IND_PROCESSO '1' selects the
    // entry starting with "1 -".
    empresa->setCurrentIndex(1);
    EXPECT_EQ(w->GetEmpPat(), u"0002"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtContador")->text(), u"C9"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtNomeContador")->text(), u"Contadora Dois"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtProcesso")->text(), u"P-2"_s);
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbIndicador")->currentText(), u"1 -Justiça Federal"_s);
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbCaixa")->currentText(), u"Todos"_s);
    // DBLocalECF adds the company code to ENTIDADE. ECFESTACAO resolves to ECFESTACAO_001 even
    // with company 0002 selected.
    EXPECT_EQ(w->DBLocalECF(u"ENTIDADE"_s), u"ENTIDADE0002"_s);
    EXPECT_EQ(w->DBLocalECF(u"ECFESTACAO"_s), u"ECFESTACAO_001"_s);

    // Going back to the first company restores its own row. That row's empty PROCESSO and its
    // indicator "9 -Outros" replace what company 0002 had filled in.
    empresa->setCurrentIndex(0);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtContador")->text(), u"00002"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtProcesso")->text(), QString());
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbIndicador")->currentText(), u"9 -Outros"_s);
}

TEST_F(FrmLivranoTeste, FalhaNaTrocaDeEmpresaVaiParaALinhaDeEstado)
{
    // Here company 0002 has no ENTIDADE table, but the failure is forced below by dropping the
    // stations table.
    executa({u"INSERT INTO EMPRESA (EMP_PAT, EMP_NOME) VALUES ('0002', 'Segunda Empresa')"_s,
             u"INSERT INTO SPED_CONFIG (EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO) VALUES ('0002', 'C9', '1', 'P-2')"_s});
    auto w = abre();
    ASSERT_EQ(ache<QLineEdit>(w.get(), "EdtContador")->text(), u"00002"_s);
    // The stations' table goes away while the window is open.
    executa({u"DROP TABLE ECFESTACAO_001"_s});
    // The failure only shows in the status bar, and no message box is raised (mensagens stays
    // empty). The fields, the indicator and the three-entry station list all keep the first
    // company's values.
    ache<QComboBox>(w.get(), "CbEmpresa")->setCurrentIndex(1);
    EXPECT_TRUE(w->statusBar()->currentMessage().startsWith(u"Erro ao ler as configurações da empresa: "_s))
        << w->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtContador")->text(), u"00002"_s);
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtProcesso")->text(), QString());
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbIndicador")->currentText(), u"9 -Outros"_s);
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbCaixa")->count(), 3);
    EXPECT_TRUE(respostas->mensagens.isEmpty());
}

TEST_F(FrmLivranoTeste, GravarComApostrofoNoProcesso)
{
    // A row for company 0002 exists before saving. The check below shows that saving company 0001
    // leaves that row untouched.
    executa({u"INSERT INTO SPED_CONFIG (EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO) VALUES ('0002', 'C9', '1', 'P-2')"_s});
    {
        auto w = abre();
        // PROCESSO holds apostrophes. It must be stored and read back exactly as typed.
        ache<QLineEdit>(w.get(), "EdtProcesso")->setText(u"0012'34 OR '1'='1"_s);
        // Index 1 of the indicator is stored as IND_PROCESSO '3'.
        ache<QComboBox>(w.get(), "CbIndicador")->setCurrentIndex(1);
        ache<QPushButton>(w.get(), "BtGravar")->click();
        EXPECT_TRUE(respostas->mensagens.isEmpty()) << respostas->mensagens.join(u'\n').toStdString();
    }
    EXPECT_EQ(linhas(u"SELECT EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO FROM SPED_CONFIG ORDER BY EMPRESA"_s),
              (QStringList{u"0001|00002|3|0012'34 OR '1'='1"_s, u"0002|C9|1|P-2"_s}));
    // A second window reads the saved row back into the fields.
    auto w = abre();
    EXPECT_EQ(ache<QLineEdit>(w.get(), "EdtProcesso")->text(), u"0012'34 OR '1'='1"_s);
    EXPECT_EQ(ache<QComboBox>(w.get(), "CbIndicador")->currentText(), u"3 -Secretaria da Receita Federal do Brasil"_s);
}

TEST_F(FrmLivranoTeste, GravarQueFalhaMantemAsConfiguracoesAnteriores)
{
    auto w = abre();
    // CONTADOR holds 10 characters: the insertion fails after the deletion.
    ache<QLineEdit>(w.get(), "EdtContador")->setText(u"CODIGO-LONGO-DEMAIS"_s);
    ache<QLineEdit>(w.get(), "EdtProcesso")->setText(u"NOVO"_s);
    ache<QPushButton>(w.get(), "BtGravar")->click();
    // The failure shows exactly one message box.
    ASSERT_EQ(respostas->mensagens.size(), 1);
    EXPECT_TRUE(respostas->mensagens.at(0).startsWith(u"As configurações não foram gravadas; as anteriores foram mantidas."_s))
        << respostas->mensagens.at(0).toStdString();
    EXPECT_EQ(linhas(u"SELECT EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO FROM SPED_CONFIG"_s),
              QStringList{u"0001|00002|9|"_s});

    // The connection goes on working: the next save goes through.
    ache<QLineEdit>(w.get(), "EdtContador")->setText(u"00002"_s);
    // A successful save adds no message box, so the count stays at the one from the failed save.
    // The new PROCESSO is written this time.
    ache<QPushButton>(w.get(), "BtGravar")->click();
    EXPECT_EQ(respostas->mensagens.size(), 1);
    EXPECT_EQ(linhas(u"SELECT EMPRESA, CONTADOR, IND_PROCESSO, PROCESSO FROM SPED_CONFIG"_s),
              QStringList{u"0001|00002|9|NOVO"_s});
}

TEST_F(FrmLivranoTeste, OpcoesDoUsuarioVoltamAoAbrir)
{
    {
        auto w = abre();
        ASSERT_TRUE(telateste::mostraAtiva(w.get()));
        // These changes are made through setChecked and setItemIndex, not clicks. Closing the
        // window then stores them.
        ache<QCheckBox>(w.get(), "CbInv")->setChecked(true);
        ache<QCheckBox>(w.get(), "CbC100")->setChecked(false);
        ache<QCheckBox>(w.get(), "CbAcerto")->setChecked(true);
        ache<GrupoRadio>(w.get(), "rgPerfil")->setItemIndex(2);
        w->close();
    }
    const QString tabela = u"OPCOES_USUARIO0001"_s;
    // Options are stored per screen ('SPED.EXE'), user and control. A check box is stored as S or
    // N, and the radio group as its item index.
    EXPECT_EQ(linhas(u"SELECT TELA, USUARIO, COMPONENTE, VALOR FROM %1 WHERE COMPONENTE IN ('CbInv', 'CbC100', 'rgPerfil') "
                     "ORDER BY COMPONENTE"_s.arg(tabela)),
              (QStringList{u"SPED.EXE|0001|CbC100|N"_s, u"SPED.EXE|0001|CbInv|S"_s, u"SPED.EXE|0001|rgPerfil|2"_s}));
    // One row per stored control: 21 for this user's table.
    EXPECT_EQ(linhas(u"SELECT COUNT(*) FROM %1"_s.arg(tabela)), QStringList{u"21"_s});
    // Another user's choices and a control that no longer exists are left alone.
    executa({u"INSERT INTO %1 (TELA, USUARIO, COMPONENTE, VALOR) VALUES ('SPED.EXE', '0002', 'CbE100', 'S')"_s.arg(tabela),
             u"INSERT INTO %1 (TELA, USUARIO, COMPONENTE, VALOR) VALUES ('SPED.EXE', '0001', 'CbSumiu', 'S')"_s.arg(tabela)});

    // The reopened window applies only the rows for its own user and its own screen. CbE100 stays
    // unchecked despite the row for user 0002. The row for an unknown control raises no message.
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    EXPECT_TRUE(ache<QCheckBox>(w.get(), "CbInv")->isChecked());
    EXPECT_TRUE(ache<QDateEdit>(w.get(), "DtInv")->isEnabled());   // the dependent control follows
    EXPECT_FALSE(ache<QCheckBox>(w.get(), "CbC100")->isChecked());
    EXPECT_TRUE(ache<QCheckBox>(w.get(), "CbAcerto")->isChecked());
    EXPECT_FALSE(ache<QCheckBox>(w.get(), "CbE100")->isChecked());
    EXPECT_EQ(ache<GrupoRadio>(w.get(), "rgPerfil")->itemIndex(), 2);
    EXPECT_TRUE(respostas->mensagens.isEmpty()) << respostas->mensagens.join(u'\n').toStdString();
}

TEST_F(FrmLivranoTeste, OpcoesNaoCarregadasNaoSaoSobrescritas)
{
    // The options table is missing when the window opens and back when it closes: the stored choices stay.
    const QString tabela = u"OPCOES_USUARIO0001"_s;
    const QString linha = u"INSERT INTO %1 (TELA, USUARIO, COMPONENTE, VALOR) VALUES ('SPED.EXE', '0001', 'CbInv', 'S')"_s.arg(tabela);
    // The table is emptied and given a single CbInv row before it is dropped. The same row is
    // recreated later, while the window is open.
    executa({u"DELETE FROM %1"_s.arg(tabela), linha});
    executa({u"DROP TABLE %1"_s.arg(tabela)});
    {
        auto w = abre();
        ASSERT_TRUE(telateste::mostraAtiva(w.get()));
        // The window opens with no options table, so the options are not applied, and CbInv keeps
        // its default, unchecked.
        EXPECT_FALSE(respostas->mensagens.isEmpty());   // the failed read is reported
        EXPECT_FALSE(ache<QCheckBox>(w.get(), "CbInv")->isChecked());
        // While the window is open, the table comes back holding the stored choice. Closing must
        // not overwrite it with the unchecked default, because nothing was loaded.
        executa({u"CREATE TABLE %1 (TELA VARCHAR(30), USUARIO VARCHAR(10), COMPONENTE VARCHAR(60), VALOR VARCHAR(200))"_s.arg(tabela),
                 linha});
        w->close();
    }
    EXPECT_EQ(linhas(u"SELECT COMPONENTE, VALOR FROM %1"_s.arg(tabela)), QStringList{u"CbInv|S"_s});
}

TEST_F(FrmLivranoTeste, OpcoesVoltamATabelaDeOndeVieram)
{
    // The second company has no OPCOES_USUARIO table of its own: the options go back where they came from.
    executa({u"INSERT INTO EMPRESA (EMP_PAT, EMP_NOME) VALUES ('0002', 'Segunda Empresa')"_s});
    {
        auto w = abre();
        ASSERT_TRUE(telateste::mostraAtiva(w.get()));
        // The company changes before the option does. The save on closing still goes to the table
        // the options were read from, not to one named after the selected company.
        ache<QComboBox>(w.get(), "CbEmpresa")->setCurrentIndex(1);
        ache<QCheckBox>(w.get(), "CbE100")->setChecked(true);
        w->close();
    }
    EXPECT_TRUE(respostas->mensagens.isEmpty()) << respostas->mensagens.join(u'\n').toStdString();
    EXPECT_EQ(linhas(u"SELECT VALOR FROM OPCOES_USUARIO0001 WHERE USUARIO = '0001' AND COMPONENTE = 'CbE100'"_s),
              QStringList{u"S"_s});
}

TEST_F(FrmLivranoTeste, EnterNaJanela)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // Enter in an edit moves on; on a button it keeps its meaning (and the focus).
    auto *nota = ache<QLineEdit>(w.get(), "EdtNota");
    foca(nota);
    // In an edit, Enter moves the focus to the next field, EdtNota to EdtLocal.
    QTest::keyClick(nota, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ache<QLineEdit>(w.get(), "EdtLocal"));
    // Keypad plus in the empty edit searches (there is no search button here) and types nothing.
    foca(nota);
    // Keypad plus is taken by the window, so the edit stays empty.
    QTest::keyClick(nota, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(nota->text(), QString());

    // BtGravar is on the Configurações tab, so that tab must be showing before the button can take
    // the focus.
    ache<QTabWidget>(w.get(), "PageControl1")->setCurrentIndex(1);
    auto *gravar = ache<QPushButton>(w.get(), "BtGravar");
    foca(gravar);
    // Enter on a button presses it. The save reports success in the status bar, and the focus
    // stays on the button.
    QTest::keyClick(gravar, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), gravar);
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(u"gravadas"_s)) << w->statusBar()->currentMessage().toStdString();

    // M in the period's end date fills the period with the current month.
    ache<QTabWidget>(w.get(), "PageControl1")->setCurrentIndex(0);
    auto *fim = ache<QDateEdit>(w.get(), "dtEntFim");
    foca(fim);
    // The shortcut uses the real current date, not Opcoes::hoje, so the expected values come from
    // QDate::currentDate as well.
    QTest::keyClick(fim, Qt::Key_M);
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(ache<QDateEdit>(w.get(), "dtEntIni")->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(fim->date(), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));

    // Enter leaves a date field from its first part: the period's start goes on to its end.
    auto *inicio = ache<QDateEdit>(w.get(), "dtEntIni");
    foca(inicio);
    // Enter leaves a date edit only when the cursor is in its first section. Section 0 is selected
    // here for that reason.
    inicio->setCurrentSectionIndex(0);
    QTest::keyClick(inicio, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), fim);

    // The two inventory dates share a group box: A fills them with the current year.
    ache<QCheckBox>(w.get(), "CbInv")->setChecked(true);
    ache<QCheckBox>(w.get(), "CbK100E")->setChecked(true);
    auto *invK = ache<QDateEdit>(w.get(), "DtInvK");
    foca(invK);
    // The key is typed in DtInvK alone, but both dates of the group box change: 1 January and 31
    // December of the current year.
    QTest::keyClick(invK, Qt::Key_A);
    EXPECT_EQ(ache<QDateEdit>(w.get(), "DtInv")->date(), QDate(hoje.year(), 1, 1));
    EXPECT_EQ(invK->date(), QDate(hoje.year(), 12, 31));
}

TEST_F(FrmLivranoTeste, GerarSemNomeAvisaEFocaOArquivo)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // geracaoTerminada reports whether the run succeeded. The spy waits for it even though this
    // run stops at once, since the check happens on the run's path.
    QSignalSpy fim(w.get(), &TFrmLivrano::geracaoTerminada);
    ache<QPushButton>(w.get(), "Button1")->click();
    ASSERT_TRUE(fim.wait(60000));
    EXPECT_EQ(fim.at(0).at(0).toBool(), false);
    // An empty file name stops the run with this single message, and no file is written.
    EXPECT_EQ(respostas->mensagens, QStringList{u"Arquivo Inválido."_s});
    // The focus goes back to the file name once the window is active again.
    auto *arq = ache<QLineEdit>(w.get(), "EdtArq");
    // The window's own focus widget is already the name field. The application's focus reaches it
    // only after the window becomes active again, hence the wait.
    EXPECT_EQ(w->focusWidget(), arq);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == arq; }, 5000));
    // ... with the name proposed, as entering the field does.
    const QDate dataFim = ache<QDateEdit>(w.get(), "dtEntFim")->date();
    // The name is proposed from the end date as MMyy, e.g. Livrano_0224.txt for February 2024.
    EXPECT_EQ(arq->text(), u"Livrano_%1.txt"_s.arg(dataFim.toString(u"MMyy"_s)));
    // After this failed check the window stays open and usable: the panel is enabled and no busy
    // cursor is left.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ache<QWidget>(w.get(), "PnlPrincipal")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The credit balances carried in from the previous period, each under its assessment: asked only with
// it, taken as typed (digits, points and commas only), and a value that is no amount stops the run on its
// field.
TEST_F(FrmLivranoTeste, SaldoCredorAnteriorSobCadaApuracao)
{
    // Both assessments start unchecked, so both balance fields start disabled. Each field is
    // enabled only by its own box: E100 for the ICMS balance, E500 for the IPI one.
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    auto *e100 = ache<QCheckBox>(w.get(), "CbE100");
    auto *e500 = ache<QCheckBox>(w.get(), "CbE500");
    auto *saldo = ache<QLineEdit>(w.get(), "EdtSaldoCredorAnt");
    auto *saldoIpi = ache<QLineEdit>(w.get(), "EdtSaldoCredorAntIPI");
    e100->setChecked(false);
    e500->setChecked(false);
    EXPECT_FALSE(saldo->isEnabled());
    EXPECT_FALSE(saldoIpi->isEnabled());
    e100->setChecked(true);
    EXPECT_TRUE(saldo->isEnabled());
    EXPECT_FALSE(saldoIpi->isEnabled());
    e500->setChecked(true);
    EXPECT_TRUE(saldoIpi->isEnabled());

    foca(saldo);
    // The characters are typed one by one. Anything other than digits, points and commas is
    // dropped, so "R$ 1.234,56x" becomes "1.234,56".
    QTest::keyClicks(saldo, u"R$ 1.234,56x"_s);
    EXPECT_EQ(saldo->text(), u"1.234,56"_s);
    // configuracao() gives the field's text as typed. The IPI balance stays empty because nothing
    // was typed there.
    EXPECT_EQ(w->configuracao().EdtSaldoCredorAnt, u"1.234,56"_s);
    EXPECT_EQ(w->configuracao().EdtSaldoCredorAntIPI, QString());

    // "12,345" uses only allowed characters but has three decimal places. It is refused only when
    // the run checks it.
    saldo->setText(u"12,345"_s);
    // A valid file name lets the run get past the name check and reach the balance check.
    ache<QLineEdit>(w.get(), "EdtArq")->setText(u"Livrano_0224.txt"_s);
    QSignalSpy fim(w.get(), &TFrmLivrano::geracaoTerminada);
    ache<QPushButton>(w.get(), "Button1")->click();
    ASSERT_TRUE(fim.wait(60000));
    EXPECT_EQ(fim.at(0).at(0).toBool(), false);
    // The message quotes the refused text, and the focus returns to that field. No output file is
    // created.
    EXPECT_EQ(respostas->mensagens, QStringList{u"Saldo credor anterior inválido: \"12,345\". Informe um valor como 1.234,56."_s});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == saldo; }, 5000));
    EXPECT_FALSE(QFile::exists(m_tmp.filePath(u"SPED/Livrano_0224.txt"_s)));
}

TEST_F(FrmLivranoTeste, GeracaoPeloBotaoGravaOArquivo)
{
    // The rules file is copied from the path that LIVRANO_REGRAS_SPED gives at build time into the
    // SPED folder of this copy. Without it the run is not expected to succeed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LIVRANO_REGRAS_SPED), m_tmp.filePath(u"SPED/regras_sped.xml"_s)));
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    auto *arq = ache<QLineEdit>(w.get(), "EdtArq");
    // Entering the field proposes the name from the February 2024 end date.
    foca(arq);
    ASSERT_EQ(arq->text(), u"Livrano_0224.txt"_s);

    // The window's own thread stays free while the file is written.
    QElapsedTimer relogio;
    // The timer fires every 20 ms on the window's thread. The largest gap between two ticks shows
    // whether that thread was blocked while the file was being written.
    qint64 maiorIntervalo = 0;
    int batidas = 0;
    QTimer pulso;
    pulso.setInterval(20);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        if (relogio.isValid())
            maiorIntervalo = qMax(maiorIntervalo, relogio.elapsed());
        relogio.start();
        ++batidas;
    });
    QSignalSpy fim(w.get(), &TFrmLivrano::geracaoTerminada);
    pulso.start();
    ache<QPushButton>(w.get(), "Button1")->click();
    // The click only starts the run. gerando() is already true when click() returns.
    EXPECT_TRUE(w->gerando());
    w->close();   // waits for the run
    // While the run lasts, closing does not hide the window. The panel and Gerar are disabled, and
    // a busy cursor is set.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ache<QWidget>(w.get(), "PnlPrincipal")->isEnabled());
    EXPECT_FALSE(ache<QPushButton>(w.get(), "Button1")->isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // The wait allows up to five minutes for the run on the demo database.
    ASSERT_TRUE(fim.wait(300000));
    pulso.stop();

    // On failure, the messages collected so far are printed to show the reason.
    EXPECT_EQ(fim.at(0).at(0).toBool(), true) << respostas->mensagens.join(u'\n').toStdString();
    const QString arquivo = m_tmp.filePath(u"SPED/Livrano_0224.txt"_s);
    EXPECT_TRUE(QFile::exists(arquivo));
    // The log is named after the period's MMyy, like the output file.
    EXPECT_TRUE(QFile::exists(m_tmp.filePath(u"Logs/Log_0224.txt"_s)));
    // A successful run shows a single summary message. It includes the native path of the file and
    // the count of document lines read.
    ASSERT_EQ(respostas->mensagens.size(), 1);
    const QString resumo = respostas->mensagens.at(0);
    EXPECT_TRUE(resumo.startsWith(u"Arquivo Gerado. "_s)) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QDir::toNativeSeparators(arquivo))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(u"Linhas de documentos lidas: "_s)) << resumo.toStdString();
    EXPECT_FALSE(w->isVisible());   // one generation per opening
    EXPECT_FALSE(w->gerando());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    auto *barra = ache<QProgressBar>(w.get(), "ProgressBar2");
    // At the end the progress bar is full.
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_GT(batidas, 0);
    // At least one tick ran, and no gap between ticks reached 3 seconds. If the run had blocked
    // the window's thread, the gaps would have been as long as the run itself.
    EXPECT_LT(maiorIntervalo, 3000);
    // The file starts with the company's 0000 line for February 2024.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("|0000|"));
}

TEST_F(FrmLivranoTeste, SemArquivoIniDizOndeProcurou)
{
    // An empty program folder and no arquivoIni, so no ini file can be found.
    QTemporaryDir vazia;
    TFrmLivrano::Opcoes o;
    o.pastaPrograma = vazia.path();
    TFrmLivrano w(o);
    // Without an ini file there is no connection. A single message names both ini files looked for
    // and the folder searched, in native form. The main panel stays disabled.
    EXPECT_FALSE(w.conectado());
    ASSERT_EQ(respostas->mensagens.size(), 1);
    const QString m = respostas->mensagens.at(0);
    EXPECT_TRUE(m.contains(u"TI.ini"_s) && m.contains(u"Vormel.ini"_s)) << m.toStdString();
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(vazia.path()))) << m.toStdString();
    EXPECT_FALSE(w.findChild<QWidget *>(u"PnlPrincipal"_s)->isEnabled());
}

TEST_F(FrmLivranoTeste, ArquivoDeRegrasInvalidoEAvisado)
{
    // A truncated XML rules file in the SPED folder.
    QFile regras(m_tmp.filePath(u"SPED/regras_sped.xml"_s));
    ASSERT_TRUE(regras.open(QIODevice::WriteOnly));
    regras.write("<regras><bloco>");
    regras.close();
    auto w = abre();
    // A bad rules file does not stop the connection. It is reported in exactly one non-empty
    // message when the window opens.
    EXPECT_TRUE(w->conectado());
    ASSERT_EQ(respostas->mensagens.size(), 1);
    EXPECT_FALSE(respostas->mensagens.at(0).isEmpty());
}

TEST_F(FrmLivranoTeste, TelasArrumadasNosDoisTamanhos)
{
    auto w = abre();
    ASSERT_TRUE(telateste::mostraAtiva(w.get()));
    // The minimum size hint must fit within the default 770×440, or the window could not keep that
    // size.
    const QSize minimo = w->minimumSizeHint();
    EXPECT_LE(minimo.width(), 770);
    EXPECT_LE(minimo.height(), 440);
    auto *abas = ache<QTabWidget>(w.get(), "PageControl1");
    // Each of the two sizes is checked on both tabs. The size must hold after the tab changes, so
    // content may not grow the window. The layout check must report nothing, and each screenshot
    // is saved under a name like janela_gerar_770x440.png.
    for (const QSize tamanho : {QSize(770, 440), QSize(1540, 880)}) {
        w->resize(tamanho);
        for (int aba = 0; aba < 2; ++aba) {
            abas->setCurrentIndex(aba);
            // The pending events are processed so that the tab change and resize have been laid
            // out before the layout is checked.
            QApplication::processEvents();
            EXPECT_EQ(w->size(), tamanho);
            const QStringList problemas = telateste::problemasDeLayout(w.get());
            EXPECT_TRUE(problemas.isEmpty()) << tamanho.width() << " aba " << aba << ":\n"
                                             << problemas.join(u'\n').toStdString();
            const QString nome = u"janela_%1_%2x%3.png"_s.arg(aba == 0 ? u"gerar"_s : u"configuracoes"_s)
                                     .arg(tamanho.width())
                                     .arg(tamanho.height());
            EXPECT_FALSE(telateste::salvaImagem(w.get(), nome).isEmpty());
        }
    }
}

} // namespace
