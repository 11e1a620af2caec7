// The main window "Exportação Livrano - ZELPA Sistemas": start-up (connection, companies, table names,
// rules file), the tabs "Gerar Arquivo" and "Configurações" with every control and its rules, the
// per-company settings, the per-user options, and "&Gerar", which collects the controls into one
// settings value and runs the generation engine on a thread of its own.
#pragma once

#include "app/motor/configuracaogeracao.h"

#include "data/arqlocal.h"
#include "data/tidatabase.h"

#include <QDate>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

class ExecucaoGeracao;
class GrupoRadio;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TMREnter;

class TFrmLivrano : public QMainWindow
{
    Q_OBJECT

public:
    struct Opcoes
    {
        QString arquivoIni;      // the INI file (or a folder holding TI.ini or Vormel.ini); empty: the program's folder
        QString pastaPrograma;   // where "Logs" and "SPED" are; empty: the executable's folder
        QDate hoje;              // the day the period is proposed from; invalid: today
    };

    explicit TFrmLivrano(const Opcoes &opcoes = Opcoes(), QWidget *parent = nullptr);
    ~TFrmLivrano() override;

    // Whether start-up connected to the database and read the companies.
    bool conectado() const { return m_iniciado; }
    // Whether a generation is running.
    bool gerando() const { return !m_execucao.isNull(); }

    // The settings of a generation, read from the controls.
    ConfiguracaoGeracao configuracao() const;

    QString GetEmpPat() const;
    QString DBLocalECF(const QString &tabela) const { return m_local.DBLocalECF(tabela); }
    QString pastaSped() const { return FPastaSPED; }
    QString pastaLogs() const { return sCaminho; }
    QString usuarioTI() const { return FUsuarioTI; }

signals:
    // A generation ended: the file was written (and the window is closing), or not.
    void geracaoTerminada(bool gerado);

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

private:
    void montaTela();
    QWidget *montaAbaGerar();
    QWidget *montaAbaConfiguracoes();
    void ligaDependencias();
    void inicia(const Opcoes &opcoes);

    void mudaEmpresa();
    void mudaContador();
    void gravaConfiguracoes();
    void propoeNomeArquivo();
    void carregaOpcoes();
    void gravaOpcoes();
    void procuraArquivo();

    void Gera();
    void mostraProgresso(const QString &texto, int posicao, int maximo);
    void terminaGeracao();

    void aviso(QMessageBox::Icon icone, const QString &texto, const QString &detalhe = QString());

    // ---- controls (named as the options store them) ----
    QWidget *PnlPrincipal = nullptr;
    QComboBox *CbEmpresa = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QGroupBox *GbPeriodo = nullptr;
    QDateEdit *dtEntIni = nullptr;
    QDateEdit *dtEntFim = nullptr;
    QGroupBox *GbInventario = nullptr;
    QDateEdit *DtInv = nullptr;
    QDateEdit *DtInvK = nullptr;
    QLineEdit *EdtArq = nullptr;
    QLineEdit *EdtNota = nullptr;
    QLineEdit *EdtLocal = nullptr;
    QToolButton *BtLocal = nullptr;
    QCheckBox *CbC100 = nullptr;
    QCheckBox *cbC170ep = nullptr;
    QCheckBox *CbModelo65 = nullptr;
    QCheckBox *CbC400 = nullptr;
    QCheckBox *CbC500 = nullptr;
    QCheckBox *CbD100 = nullptr;
    QCheckBox *CbD500 = nullptr;
    QCheckBox *CbK100E = nullptr;
    QCheckBox *cbK100C = nullptr;
    QCheckBox *CbInv = nullptr;
    QCheckBox *CbDup = nullptr;
    QCheckBox *CbDupTodos = nullptr;
    QCheckBox *CbC113 = nullptr;
    QCheckBox *CbE100 = nullptr;
    QCheckBox *CbE500 = nullptr;
    QLineEdit *EdtSaldoCredorAnt = nullptr;      // the balances carried in, under their assessments
    QLineEdit *EdtSaldoCredorAntIPI = nullptr;
    QCheckBox *Cb1600 = nullptr;
    QCheckBox *Cb1601 = nullptr;
    QPushButton *Button1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QLineEdit *EdtContador = nullptr;
    QLineEdit *EdtNomeContador = nullptr;
    QComboBox *CbCaixa = nullptr;
    QComboBox *CbAtividade = nullptr;
    QComboBox *cbCla_Industrial = nullptr;
    QLineEdit *EdtTTD = nullptr;
    QLineEdit *EdtProcesso = nullptr;
    QComboBox *CbIndicador = nullptr;
    GrupoRadio *rgPerfil = nullptr;
    QCheckBox *CbAcerto = nullptr;
    QCheckBox *CbNumItem = nullptr;
    QCheckBox *cbValidaCNPJ1601 = nullptr;
    QPushButton *BtGravar = nullptr;
    TMREnter *MREnter1 = nullptr;

    // ---- state ----
    TTIDatabase TIDatabase1;
    ArqLocal m_local;               // the table-name map (LstArqLocal) and the company key
    QString FPastaSPED;
    QString FUsuarioTI;
    QString sCaminho;               // the log folder
    bool m_iniciado = false;
    bool m_opcoesCarregadas = false;
    QString m_tabelaOpcoes;         // the OPCOES_USUARIO table the options were read from, and go back to
    QPointer<ExecucaoGeracao> m_execucao;
};
