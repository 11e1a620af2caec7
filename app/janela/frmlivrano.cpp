// The main window: controls, start-up, settings, options and the generation started from "&Gerar".
#include "frmlivrano.h"

#include "app/conferencia/validadorsped.h"
#include "app/motor/consultas/empresa.h"
#include "app/motor/execucaogeracao.h"
#include "gruporadio.h"
#include "app/motor/consultas/opcoesusuario.h"
#include "app/motor/resumogeracao.h"

#include "data/conectabanco.h"
#include "data/dberro.h"
#include "ui/tmrenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The title is kept as UTF-8 bytes and decoded with fromUtf8 in the constructor; aviso reuses the
// window title as the caption of every message box.
const char kTitulo[] = "Exportação Livrano - ZELPA Sistemas";

// Sets the object name and hands back the same pointer with its own type, so a control is created,
// named and stored in one expression. The names matter: carregaOpcoes finds check boxes by name,
// gravaOpcoes stores each named check box and radio under its name, and terminaGeracao finds the
// field to focus by the name the run reports.
template<typename W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Its calendar pop-up takes focus with Qt::PopupFocusReason, which eventFilter ignores, so opening
// the calendar on dtEntIni is not taken as leaving it.
QDateEdit *campoData(QWidget *pai, const char *nome)
{
    auto *d = nomeado(new QDateEdit(pai), nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// The check state is set before ligaDependencias connects anything, so no toggled handler runs
// here. That is why ligaDependencias sets the dependent controls' first state itself.
QCheckBox *caixa(QWidget *pai, const char *nome, const QString &texto, bool marcada)
{
    auto *c = nomeado(new QCheckBox(texto, pai), nome);
    c->setChecked(marcada);
    return c;
}

// setCurrentText selects the item whose text equals `padrao` exactly. When none matches, the
// selection stays where addItems left it.
QComboBox *lista(QWidget *pai, const char *nome, const QStringList &itens, const QString &padrao)
{
    auto *c = nomeado(new QComboBox(pai), nome);
    c->addItems(itens);
    c->setCurrentText(padrao);
    // Long items show whole in the open list; the box itself keeps a sensible width.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
}

// The buddy lets a mnemonic in the label focus the field. The balance fields' handler also finds
// their labels through buddy(). The label gets its parent only when a layout that sits on a widget
// takes it.
QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

// The field of a credit balance carried in from the previous period: empty, the previous period's file
// gives it.
QLineEdit *campoSaldo(QWidget *pai, const char *nome, const QString &campo)
{
    // The validator limits the characters to digits, dots and commas, not their order. An empty
    // text passes, and empty means the value comes from the previous period's file.
    auto *e = nomeado(new QLineEdit(pai), nome);
    e->setMaxLength(20);
    e->setFixedWidth(130);
    e->setAlignment(Qt::AlignRight);
    e->setPlaceholderText(QStringLiteral("do mês anterior"));
    e->setToolTip(QStringLiteral("%1, como 1.234,56. Vazio: o valor transportado no arquivo do mês anterior desta empresa, "
                                 "na mesma pasta.")
                      .arg(campo));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
    return e;
}

// A group box holding two labelled date fields side by side (the date letters fill them as a pair).
struct CampoDeData
{
    // Text of the label placed before the field.
    QString rotulo;
    // Object name given to the date edit.
    const char *nome;
    // Address of the window's member pointer, which grupoDeDatas fills, so the caller gets its
    // QDateEdit back through it.
    QDateEdit **campo;
};

// Builds the group and both fields in one pass. Each field is created, assigned through its
// CampoDeData pointer, and then labelled.
QGroupBox *grupoDeDatas(QWidget *pai, const char *nome, const QString &titulo, const CampoDeData &primeiro,
                        const CampoDeData &segundo)
{
    auto *grupo = nomeado(new QGroupBox(titulo, pai), nome);
    auto *linha = new QHBoxLayout(grupo);
    for (const CampoDeData *c : {&primeiro, &segundo}) {
        // An 8-pixel gap only between the first pair and the second, never before the first.
        if (c == &segundo)
            linha->addSpacing(8);
        *c->campo = campoData(grupo, c->nome);
        // rotulo needs the field already created, so this must follow the assignment above.
        linha->addWidget(rotulo(c->rotulo, *c->campo));
        linha->addWidget(*c->campo);
    }
    return grupo;
}

// The folder as the user sees it, with its trailing separator.
QString comBarra(const QString &pasta)
{
    // cleanPath drops doubled and trailing separators before one is appended, so "C:/prog//SPED/"
    // becomes "C:\prog\SPED\" on Windows. A root such as "C:/" keeps its own separator and gets no
    // second one.
    QString p = QDir::toNativeSeparators(QDir::cleanPath(pasta));
    if (!p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

} // namespace

// The order is needed: montaTela creates every control, ligaDependencias connects them, and inicia
// fills them last. Swapping the first two would connect to null pointers.
TFrmLivrano::TFrmLivrano(const Opcoes &opcoes, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(kTitulo));
    montaTela();
    ligaDependencias();
    MREnter1 = new TMREnter(this);
    MREnter1->setObjectName(QStringLiteral("MREnter1"));
    MREnter1->setClassList(TMREnter::classListPadrao());
    resize(770, 440);
    inicia(opcoes);
}

TFrmLivrano::~TFrmLivrano()
{
    // A run still going (the window destroyed without closing) is cancelled and waited for: it uses the
    // rules and the window's connection settings.
    if (m_execucao) {
        m_execucao->cancela();
        m_execucao->wait();
    }
}

// ---------------------------------------------------------------------------------------------------
// Controls

void TFrmLivrano::montaTela()
{
    // Every control sits under this panel. inicia and Gera disable all tabs at once by disabling
    // it, while the status bar and its progress bar stay live.
    PnlPrincipal = new QWidget(this);
    PnlPrincipal->setObjectName(QStringLiteral("PnlPrincipal"));
    auto *principal = new QVBoxLayout(PnlPrincipal);
    // No bottom margin, because the status bar follows directly.
    principal->setContentsMargins(6, 6, 6, 0);

    auto *linhaEmpresa = new QHBoxLayout;
    CbEmpresa = nomeado(new QComboBox(PnlPrincipal), "CbEmpresa");
    // The box is sized for about 30 characters rather than its longest company; the row's stretch
    // of 1 gives it the rest of the width.
    CbEmpresa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbEmpresa->setMinimumContentsLength(30);
    linhaEmpresa->addWidget(rotulo(QStringLiteral("Empresa"), CbEmpresa));
    linhaEmpresa->addWidget(CbEmpresa, 1);
    principal->addLayout(linhaEmpresa);

    // The tab pages are built without a parent; addTab takes them over.
    PageControl1 = nomeado(new QTabWidget(PnlPrincipal), "PageControl1");
    PageControl1->addTab(montaAbaGerar(), QStringLiteral("Gerar Arquivo"));
    PageControl1->addTab(montaAbaConfiguracoes(), QStringLiteral("Configurações"));
    principal->addWidget(PageControl1, 1);
    setCentralWidget(PnlPrincipal);

    // It starts at 0 to 100; mostraProgresso switches to the run's own maximum whenever one
    // arrives.
    ProgressBar2 = nomeado(new QProgressBar(this), "ProgressBar2");
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedWidth(220);
    statusBar()->addPermanentWidget(ProgressBar2);

    // Tab order: the order of the controls on each tab (Enter follows it as Tab does).
    const QList<QWidget *> ordem = {CbEmpresa, dtEntIni, dtEntFim, DtInv, DtInvK, EdtArq, EdtNota, EdtLocal, BtLocal,
                                    CbC100, cbC170ep, CbModelo65, CbC113, CbDup, CbDupTodos, CbC400, CbC500, CbK100E,
                                    cbK100C, CbD100, CbD500, CbE100, EdtSaldoCredorAnt, CbE500, EdtSaldoCredorAntIPI,
                                    CbInv, Cb1600, Cb1601, Button1,
                                    EdtContador, EdtNomeContador, CbCaixa, CbAtividade, cbCla_Industrial, EdtTTD,
                                    EdtProcesso, CbIndicador, rgPerfil->item(0), rgPerfil->item(1), rgPerfil->item(2),
                                    CbAcerto, CbNumItem, cbValidaCNPJ1601, BtGravar};
    // Chains each control to the next, pair by pair. Every pointer in `ordem` must already exist,
    // which is why this runs after both tabs are built.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}

QWidget *TFrmLivrano::montaAbaGerar()
{
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabGerar"));
    auto *layout = new QVBoxLayout(aba);

    // Period and inventory dates, side by side.
    auto *datas = new QHBoxLayout;
    // grupoDeDatas writes dtEntIni and dtEntFim through their addresses.
    GbPeriodo = grupoDeDatas(aba, "GbPeriodo", QStringLiteral("Período Entrada/Saída"), {QStringLiteral("De"), "dtEntIni", &dtEntIni},
                             {QStringLiteral("Até"), "dtEntFim", &dtEntFim});
    datas->addWidget(GbPeriodo);
    GbInventario = grupoDeDatas(aba, "GbInventario", QStringLiteral("Data Inventário"), {QStringLiteral("Bloco H"), "DtInv", &DtInv},
                                {QStringLiteral("Bloco K"), "DtInvK", &DtInvK});
    datas->addWidget(GbInventario);
    datas->addStretch(1);
    layout->addLayout(datas);

    // File name, document filter and folder.
    auto *arquivo = new QHBoxLayout;
    EdtArq = nomeado(new QLineEdit(aba), "EdtArq");
    EdtNota = nomeado(new QLineEdit(aba), "EdtNota");
    EdtLocal = nomeado(new QLineEdit(aba), "EdtLocal");
    BtLocal = nomeado(new QToolButton(aba), "BtLocal");
    BtLocal->setText(QStringLiteral("..."));
    BtLocal->setToolTip(QStringLiteral("Escolher o arquivo e a pasta"));
    BtLocal->setAutoRaise(true);
    // Together with the stretch factors 2, 1 and 4 below, the folder gets the widest share of the
    // row and the filter the narrowest.
    EdtArq->setMinimumWidth(130);
    EdtNota->setMaximumWidth(90);
    arquivo->addWidget(rotulo(QStringLiteral("Arquivo"), EdtArq));
    arquivo->addWidget(EdtArq, 2);
    arquivo->addWidget(rotulo(QStringLiteral("Nota"), EdtNota));
    arquivo->addWidget(EdtNota, 1);
    arquivo->addWidget(rotulo(QStringLiteral("Local"), EdtLocal));
    arquivo->addWidget(EdtLocal, 4);
    arquivo->addWidget(BtLocal);
    arquivo->setSpacing(4);
    layout->addLayout(arquivo);

    // The groups of registers to export, in two columns.
    auto *grupos = new QGridLayout;
    grupos->setVerticalSpacing(2);
    grupos->setHorizontalSpacing(16);
    // Only the C100, C400, C500, D100 and D500 boxes start checked. carregaOpcoes later replaces
    // these defaults with the user's stored choices.
    CbC100 = caixa(aba, "CbC100", QStringLiteral("Nota Fiscal (Registros C100, C170, C176, C190, C195, C197)"), true);
    cbC170ep = caixa(aba, "cbC170ep", QStringLiteral("Itens Nota Fiscal p/ Emissão própria (C170)"), false);
    CbModelo65 = caixa(aba, "CbModelo65", QStringLiteral("Código do Participante para o modelo 65 (C100)"), false);
    CbC113 = caixa(aba, "CbC113", QStringLiteral("Documento Fiscal Referenciado (C110, C112, C113)"), false);
    CbDup = caixa(aba, "CbDup", QStringLiteral("Duplicatas (Registros C140, C141)"), false);
    CbDupTodos = caixa(aba, "CbDupTodos", QStringLiteral("Todos modelos"), false);
    CbC400 = caixa(aba, "CbC400", QStringLiteral("ECF (Registros C400, C405, C420, C425, C460, C470, C490)"), true);
    CbC500 = caixa(aba, "CbC500", QStringLiteral("Faturas Água/Luz (Registros C500, C590)"), true);
    CbD100 = caixa(aba, "CbD100", QStringLiteral("CTe (Registros D100, D190)"), true);
    CbD500 = caixa(aba, "CbD500", QStringLiteral("Serviços Telecom. (Registros D500, D590)"), true);
    CbE100 = caixa(aba, "CbE100", QStringLiteral("Apuração de ICMS (E100, E110, E115, E116)"), false);
    CbE500 = caixa(aba, "CbE500", QStringLiteral("Apuração de IPI (E500, E510, E520)"), false);
    CbK100E = caixa(aba, "CbK100E", QStringLiteral("Produção - Estoque (K200)"), false);
    cbK100C = caixa(aba, "cbK100C", QStringLiteral("Produção - Completo (K200, K220, K230, K235, K250)"), false);
    CbInv = caixa(aba, "CbInv", QStringLiteral("Inventário (Registros H005, H010)"), false);
    Cb1600 = caixa(aba, "Cb1600", QStringLiteral("Operações com Cartão (1600)"), false);
    Cb1601 = caixa(aba, "Cb1601", QStringLiteral("Operações Pagamentos Eletrônicos (1601)"), false);
    // The field name in the text appears in the tooltip.
    EdtSaldoCredorAnt = campoSaldo(aba, "EdtSaldoCredorAnt", QStringLiteral("E110 VL_SLD_CREDOR_ANT"));
    EdtSaldoCredorAntIPI = campoSaldo(aba, "EdtSaldoCredorAntIPI", QStringLiteral("E520 VL_SD_ANT_IPI"));

    // The two duplicate boxes share one grid row in the left column.
    auto *duplicatas = new QHBoxLayout;
    duplicatas->setContentsMargins(0, 0, 0, 0);
    duplicatas->addWidget(CbDup);
    duplicatas->addSpacing(12);
    duplicatas->addWidget(CbDupTodos);
    duplicatas->addStretch(1);

    // Block C and production on the left; Blocks D, E, H and 1 on the right.
    int linha = 0;
    // The left column holds four boxes (rows 0 to 3), the duplicates row (4) and four more boxes
    // (5 to 8).
    for (QCheckBox *c : {CbC100, cbC170ep, CbModelo65, CbC113})
        grupos->addWidget(c, linha++, 0);
    grupos->addLayout(duplicatas, linha++, 0);
    for (QCheckBox *c : {CbC400, CbC500, CbK100E, cbK100C})
        grupos->addWidget(c, linha++, 0);
    // Each assessment with the balance carried in from the previous period under it.
    linha = 0;
    for (QCheckBox *c : {CbD100, CbD500, CbE100, CbE500, CbInv, Cb1600, Cb1601}) {
        grupos->addWidget(c, linha++, 1);
        // Only E100 and E500 have a balance field; every other box takes no extra row.
        QLineEdit *saldo = c == CbE100 ? EdtSaldoCredorAnt : c == CbE500 ? EdtSaldoCredorAntIPI : nullptr;
        if (!saldo)
            continue;
        auto *l = new QHBoxLayout;
        // The 20-pixel indent sets the balance under its assessment's box.
        l->setContentsMargins(20, 0, 0, 0);
        l->addWidget(rotulo(QStringLiteral("Saldo credor anterior"), saldo));
        l->addWidget(saldo);
        l->addStretch(1);
        grupos->addLayout(l, linha++, 1);
    }

    // With autoDefault, Enter on the focused button presses it.
    Button1 = nomeado(new QPushButton(QStringLiteral("&Gerar"), aba), "Button1");
    Button1->setAutoDefault(true);
    Button1->setMinimumWidth(90);
    // The right column takes the spare width, so the left column's long labels are not stretched
    // apart.
    grupos->setColumnStretch(1, 1);
    layout->addLayout(grupos);
    layout->addStretch(1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    return aba;
}

// Rows of labelled fields on the left; the profile, three options and the save button on the
// right.
QWidget *TFrmLivrano::montaAbaConfiguracoes()
{
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabConfig"));
    auto *layout = new QHBoxLayout(aba);

    auto *campos = new QGridLayout;
    EdtContador = nomeado(new QLineEdit(aba), "EdtContador");
    EdtContador->setMaximumWidth(90);
    EdtNomeContador = nomeado(new QLineEdit(aba), "EdtNomeContador");
    // It shows the name mudaContador looks up. ClickFocus keeps it out of the Tab chain, although
    // it is listed in the tab order.
    EdtNomeContador->setReadOnly(true);
    EdtNomeContador->setFocusPolicy(Qt::ClickFocus);
    CbCaixa = lista(aba, "CbCaixa", {QStringLiteral("Todos")}, QStringLiteral("Todos"));
    CbAtividade = lista(aba, "CbAtividade", ConfiguracaoGeracao::atividades(), QStringLiteral("1 - Outros"));
    cbCla_Industrial = lista(aba, "cbCla_Industrial", ConfiguracaoGeracao::classesIndustriais(), QStringLiteral("09 - Outros"));
    EdtTTD = nomeado(new QLineEdit(aba), "EdtTTD");
    EdtProcesso = nomeado(new QLineEdit(aba), "EdtProcesso");
    EdtProcesso->setMaxLength(20);
    // The default text must equal one of indicadores() exactly, "9 -Outros" as written, or the
    // first item stays selected.
    CbIndicador = lista(aba, "CbIndicador", ConfiguracaoGeracao::indicadores(), QStringLiteral("9 -Outros"));

    auto *contador = new QHBoxLayout;
    contador->addWidget(EdtContador);
    contador->addWidget(EdtNomeContador, 1);
    campos->addWidget(rotulo(QStringLiteral("Contador"), EdtContador), 0, 0);
    campos->addLayout(contador, 0, 1);
    campos->addWidget(rotulo(QStringLiteral("Caixa"), CbCaixa), 1, 0);
    campos->addWidget(CbCaixa, 1, 1, Qt::AlignLeft);
    campos->addWidget(rotulo(QStringLiteral("Atividade"), CbAtividade), 2, 0);
    campos->addWidget(CbAtividade, 2, 1);
    campos->addWidget(rotulo(QStringLiteral("Class. Ind."), cbCla_Industrial), 3, 0);
    campos->addWidget(cbCla_Industrial, 3, 1);
    campos->addWidget(rotulo(QStringLiteral("T.T.D."), EdtTTD), 4, 0);
    campos->addWidget(EdtTTD, 4, 1);
    campos->addWidget(rotulo(QStringLiteral("Processo"), EdtProcesso), 5, 0);
    campos->addWidget(EdtProcesso, 5, 1);
    campos->addWidget(rotulo(QStringLiteral("Origem"), CbIndicador), 6, 0);
    campos->addWidget(CbIndicador, 6, 1);
    campos->setColumnStretch(1, 1);
    // The stretch in the empty row 7 keeps the fields packed at the top.
    campos->setRowStretch(7, 1);
    // The fields take three parts of the width and the right column two.
    layout->addLayout(campos, 3);

    auto *direita = new QVBoxLayout;
    // The first profile is the default until the stored options set another.
    rgPerfil = nomeado(new GrupoRadio(QStringLiteral("Perfil"), ConfiguracaoGeracao::perfis(), aba), "rgPerfil");
    rgPerfil->setItemIndex(0);
    CbAcerto = caixa(aba, "CbAcerto", QStringLiteral("Acerto de ICMS"), false);
    CbNumItem = caixa(aba, "CbNumItem", QStringLiteral("Gerar sequência dos itens"), false);
    cbValidaCNPJ1601 = caixa(aba, "cbValidaCNPJ1601", QStringLiteral("Validar CNPJ para gerar bloco 1601"), false);
    BtGravar = nomeado(new QPushButton(QStringLiteral("&Gravar"), aba), "BtGravar");
    BtGravar->setAutoDefault(true);
    BtGravar->setMinimumWidth(90);
    direita->addWidget(rgPerfil);
    direita->addWidget(CbAcerto);
    direita->addWidget(CbNumItem);
    direita->addWidget(cbValidaCNPJ1601);
    direita->addStretch(1);
    direita->addWidget(BtGravar, 0, Qt::AlignRight);
    layout->addLayout(direita, 2);
    return aba;
}

// ---------------------------------------------------------------------------------------------------
// Control dependencies

void TFrmLivrano::ligaDependencias()
{
    // Check boxes act on change, so that options loaded into them move the dependent controls too.
    connect(CbInv, &QCheckBox::toggled, this, [this](bool marcado) { DtInv->setEnabled(marcado); });
    // DtInvK is enabled when either production box is checked, so both boxes share one handler.
    const auto inventarioK = [this] { DtInvK->setEnabled(CbK100E->isChecked() || cbK100C->isChecked()); };
    connect(CbK100E, &QCheckBox::toggled, this, inventarioK);
    connect(cbK100C, &QCheckBox::toggled, this, inventarioK);
    // The station filter only applies to the ECF registers.
    connect(CbC400, &QCheckBox::toggled, this, [this](bool marcado) { CbCaixa->setEnabled(marcado); });
    // A balance carried in is asked for only with its assessment (its label follows it).
    for (const auto &par : {std::pair{CbE100, EdtSaldoCredorAnt}, std::pair{CbE500, EdtSaldoCredorAntIPI}}) {
        // The pair is captured by value, so each handler keeps its own box and field. Each call
        // scans every label of the window for the one whose buddy is the field.
        const auto habilita = [caixa = par.first, saldo = par.second, this] {
            saldo->setEnabled(caixa->isChecked());
            for (QLabel *l : findChildren<QLabel *>())
                if (l->buddy() == saldo)
                    l->setEnabled(caixa->isChecked());
        };
        connect(par.first, &QCheckBox::toggled, this, habilita);
        // Called once now, because the boxes were already checked or unchecked before the
        // connection existed.
        habilita();
    }
    // The rules between controls, as the command line applies them too.
    const auto atividade = [this] {
        // A snapshot of every control goes through aplicaRegras, and only the activity index is
        // written back. Any other change the rules make is dropped here, and setting the index
        // toggles no box, so no loop starts.
        ConfiguracaoGeracao c = configuracao();
        c.aplicaRegras();
        CbAtividade->setCurrentIndex(c.CbAtividade);
    };
    // Only these three boxes move the activity.
    for (QCheckBox *c : {CbE500, Cb1600, cbC170ep})
        connect(c, &QCheckBox::toggled, this, atividade);
    // The first enabled states of the inventory dates and the station list, since toggled fires
    // only on a change.
    DtInv->setEnabled(CbInv->isChecked());
    inventarioK();
    CbCaixa->setEnabled(CbC400->isChecked());

    // inicia blocks this signal while filling the list and calls mudaEmpresa itself once.
    connect(CbEmpresa, &QComboBox::currentIndexChanged, this, [this] { mudaEmpresa(); });
    // Every edit looks the name up again, including the setText that mudaEmpresa makes.
    connect(EdtContador, &QLineEdit::textChanged, this, [this] { mudaContador(); });
    connect(BtGravar, &QPushButton::clicked, this, [this] { gravaConfiguracoes(); });
    connect(BtLocal, &QToolButton::clicked, this, [this] { procuraArquivo(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Gera(); });

    // Entering and leaving fields.
    for (QWidget *w : {static_cast<QWidget *>(dtEntIni), static_cast<QWidget *>(EdtArq), static_cast<QWidget *>(EdtLocal),
                       static_cast<QWidget *>(BtLocal)})
        w->installEventFilter(this);
}

// The file name for the period: "Livrano_" + MMYY + ".txt".
void TFrmLivrano::propoeNomeArquivo()
{
    // Only the period's end goes into a default configuration, so the name depends on that date
    // alone. The name replaces the field's text each time the field is entered.
    ConfiguracaoGeracao c;
    c.dtEntFim = dtEntFim->date();
    EdtArq->setText(c.nomeArquivoPadrao());
}

bool TFrmLivrano::eventFilter(QObject *alvo, QEvent *evento)
{
    // Enter on the browse button presses it, as on the other buttons (a tool button answers only Space).
    if (alvo == BtLocal && evento->type() == QEvent::KeyPress) {
        // Consuming the key event keeps the tool button from seeing it a second time.
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            BtLocal->click();
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        // Focus that goes to a pop-up or another window and comes back is no entering or leaving.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
            return QMainWindow::eventFilter(alvo, evento);
        // From here on, the branch is chosen by the field and by whether focus enters or leaves
        // it.
        const bool entra = evento->type() == QEvent::FocusIn;
        if (alvo == EdtArq && entra) {
            propoeNomeArquivo();
        } else if (alvo == EdtArq) {
            // Leaving the file name enables Gerar only when the name is not blank.
            Button1->setEnabled(!EdtArq->text().trimmed().isEmpty());
        } else if (alvo == EdtLocal && !entra) {
            // A blank folder falls back to the output folder found at start-up.
            if (EdtLocal->text().trimmed().isEmpty())
                EdtLocal->setText(FPastaSPED);
        } else if (alvo == dtEntIni && !entra) {
            const QDate d = dtEntIni->date();
            // Leaving the start date moves the end date to the last day of that month, so
            // 10/02/2024 gives 29/02/2024.
            dtEntFim->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
        }
    }
    // Focus events always go on, so the widgets still take and lose focus normally.
    return QMainWindow::eventFilter(alvo, evento);
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TFrmLivrano::inicia(const Opcoes &opcoes)
{
    // A folder given in the options replaces the executable's folder for the logs, the output and
    // the connection settings alike.
    const QString pastaPrograma =
        opcoes.pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : opcoes.pastaPrograma;

    // 1. The log folder.
    sCaminho = QDir(pastaPrograma).filePath(QStringLiteral("Logs"));
    QDir().mkpath(sCaminho);
    TIDatabase1.setPastaLog(sCaminho);

    // 2. The previous month as the period; the inventories on today.
    const ConfiguracaoGeracao padrao = ConfiguracaoGeracao::padrao(opcoes.hoje.isValid() ? opcoes.hoje : QDate::currentDate());
    dtEntIni->setDate(padrao.dtEntIni);
    dtEntFim->setDate(padrao.dtEntFim);
    DtInv->setDate(padrao.DtInv);
    DtInvK->setDate(padrao.DtInvK);

    // 3. The output folder (filled even when the connection fails below).
    const QDir pastaSped(QDir(pastaPrograma).filePath(QStringLiteral("SPED")));
    // The SPED subfolder when it exists, otherwise the program folder, always with a trailing
    // separator. eventFilter and the rules loading below reuse it.
    FPastaSPED = comBarra(pastaSped.exists() ? pastaSped.path() : pastaPrograma);
    EdtLocal->setText(FPastaSPED);

    // 4. The connection: without it nothing else can start.
    QString erro;
    if (!ConectaBanco(TIDatabase1, &erro, opcoes.arquivoIni.isEmpty() ? pastaPrograma : opcoes.arquivoIni)) {
        PnlPrincipal->setEnabled(false);
        // The status bar shows one line, so each CRLF of the error becomes a space.
        statusBar()->showMessage(QString(erro).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        aviso(QMessageBox::Critical, erro);
        // m_iniciado stays false, so showEvent, gravaConfiguracoes, Gera and gravaOpcoes all do
        // nothing afterwards.
        return;
    }

    try {
        // 5. The table-name map; 6. the user of the options; 7. the companies, the first one selected.
        m_local.CarregaArqLocal(TIDatabase1);
        FUsuarioTI = LeUsuarioTI(TIDatabase1);
        const QStringList empresas = LeEmpresas(TIDatabase1);
        {
            // Without the blocker, clear and addItems would call mudaEmpresa for passing states.
            // After the block, mudaEmpresa runs exactly once, even with no companies.
            const QSignalBlocker bloqueio(CbEmpresa);
            CbEmpresa->clear();
            CbEmpresa->addItems(empresas);
            CbEmpresa->setCurrentIndex(empresas.isEmpty() ? -1 : 0);
        }
        mudaEmpresa();
    } catch (const EDatabaseError &e) {
        PnlPrincipal->setEnabled(false);
        statusBar()->showMessage(e.message());
        aviso(QMessageBox::Critical, e.message());
        return;
    }
    // Set only after the company list was read without an error.
    m_iniciado = true;

    // 8. The rules the written file will be checked against (each run finds them again for its output
    // folder); a broken file is shown now and the rest still works.
    QString erroRegras;
    // The validator object exists only to try loading the rules; its result is not kept.
    if (!ValidadorSped().CarregaRegras(FPastaSPED, &erroRegras))
        aviso(QMessageBox::Warning, erroRegras);
}

void TFrmLivrano::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    // Options are loaded on the first show only, and only when start-up succeeded.
    if (m_opcoesCarregadas || !m_iniciado)
        return;
    // Marked before loading, so a failed load is not tried again on a later show.
    m_opcoesCarregadas = true;
    dtEntIni->setFocus();
    carregaOpcoes();
}

QString TFrmLivrano::GetEmpPat() const
{
    // The first four characters of the selected company; a shorter text comes whole, and no
    // selection gives an empty text.
    return CbEmpresa->currentText().left(4);
}

// ---------------------------------------------------------------------------------------------------
// Company, accountant and settings

void TFrmLivrano::mudaEmpresa()
{
    // The company is set on the table-name map even without a connection.
    m_local.setEmpresa(CbEmpresa->currentText());
    if (!TIDatabase1.Connected())
        return;
    // Everything is read first: a failure leaves every field as it was and says why.
    ConfigEmpresa config;
    QStringList estacoes;
    try {
        config = LeConfigEmpresa(TIDatabase1, GetEmpPat());
        estacoes = LeEstacoes(TIDatabase1, m_local);
    } catch (const EDatabaseError &e) {
        statusBar()->showMessage(QStringLiteral("Erro ao ler as configurações da empresa: ") + e.message());
        return;
    }
    // What the company's settings set, as the command line takes them too.
    ConfiguracaoGeracao c = configuracao();
    // Only the accountant, the process and the indicator are copied back to the controls.
    c.aplicaConfigEmpresa(config);
    EdtContador->setText(c.EdtContador);
    EdtProcesso->setText(c.EdtProcesso);
    CbIndicador->setCurrentText(c.CbIndicador);
    CbCaixa->clear();
    CbCaixa->addItem(QStringLiteral("Todos"));
    CbCaixa->addItems(estacoes);
    CbCaixa->setCurrentIndex(0);
    // Clears an earlier error about reading the settings.
    statusBar()->clearMessage();
}

void TFrmLivrano::mudaContador()
{
    if (!TIDatabase1.Connected())
        return;
    try {
        // An empty or unknown code gets whatever LeNomeContador returns; on an error the name is
        // cleared instead.
        EdtNomeContador->setText(LeNomeContador(TIDatabase1, m_local, EdtContador->text()));
    } catch (const EDatabaseError &e) {
        EdtNomeContador->clear();
        statusBar()->showMessage(QStringLiteral("Erro ao ler o nome do contador: ") + e.message());
    }
}

void TFrmLivrano::gravaConfiguracoes()
{
    if (!m_iniciado)
        return;
    ConfigEmpresa config;
    config.contador = EdtContador->text();
    // Only the first character of the indicator is stored, so "9 -Outros" gives "9".
    config.indProcesso = CbIndicador->currentText().left(1);
    config.processo = EdtProcesso->text();
    try {
        GravaConfigEmpresa(TIDatabase1, GetEmpPat(), config);
        // The message disappears after 5000 ms.
        statusBar()->showMessage(QStringLiteral("Configurações da empresa %1 gravadas.").arg(GetEmpPat()), 5000);
    } catch (const EDatabaseError &e) {
        aviso(QMessageBox::Critical, QStringLiteral("As configurações não foram gravadas; as anteriores foram mantidas."),
              e.message());
    }
}

// ---------------------------------------------------------------------------------------------------
// User options

void TFrmLivrano::carregaOpcoes()
{
    // The table is remembered only once its rows were read: after a failed read, closing must not save
    // the defaults over the user's stored choices.
    m_tabelaOpcoes.clear();
    try {
        const QString tabela = DBLocalECF(QStringLiteral("OPCOES_USUARIO"));
        const QList<OpcaoUsuario> opcoes = CarregaOpcoes(TIDatabase1, tabela, FUsuarioTI, QString::fromUtf16(kTelaOpcoes));
        // The table is set only when CarregaOpcoes returned without throwing; gravaOpcoes refuses
        // to save while it is empty.
        m_tabelaOpcoes = tabela;
        // What the options set, as the command line takes them too; a component that no longer exists
        // is ignored.
        ConfiguracaoGeracao c = configuracao();
        c.aplicaOpcoes(opcoes);
        // Each entry pairs a check box's object name with a member of ConfiguracaoGeracao. Setting
        // the box fires toggled, so the dependent controls follow.
        for (const ConfiguracaoGeracao::Caixa &caixa : ConfiguracaoGeracao::caixas())
            if (auto *w = findChild<QCheckBox *>(QString::fromLatin1(caixa.nome)))
                w->setChecked(c.*(caixa.campo));
        rgPerfil->setItemIndex(c.rgPerfil);
    } catch (const EDatabaseError &e) {
        aviso(QMessageBox::Warning, QStringLiteral("As opções do usuário não foram carregadas."), e.message());
    }
}

void TFrmLivrano::gravaOpcoes()
{
    // All three guards keep a window that never loaded the options from saving over the stored
    // ones.
    if (!m_iniciado || !m_opcoesCarregadas || m_tabelaOpcoes.isEmpty())
        return;
    QList<OpcaoUsuario> opcoes;
    // Walks every descendant widget that has an object name. Check boxes and radio buttons are
    // stored as "S" or "N", and a GrupoRadio as its item index.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        if (auto *c = qobject_cast<QCheckBox *>(w))
            opcoes.append({w->objectName(), c->isChecked() ? QStringLiteral("S") : QStringLiteral("N")});
        else if (auto *g = qobject_cast<GrupoRadio *>(w))
            opcoes.append({w->objectName(), QString::number(g->itemIndex())});
        else if (auto *r = qobject_cast<QRadioButton *>(w))
            opcoes.append({w->objectName(), r->isChecked() ? QStringLiteral("S") : QStringLiteral("N")});
    }
    try {
        GravaOpcoes(TIDatabase1, m_tabelaOpcoes, FUsuarioTI, QString::fromUtf16(kTelaOpcoes), opcoes);
    } catch (const EDatabaseError &e) {
        aviso(QMessageBox::Warning, QStringLiteral("As opções do usuário não foram gravadas."), e.message());
    }
}

void TFrmLivrano::closeEvent(QCloseEvent *evento)
{
    // Closing is refused while a run is going; the run holds the connection and this window's
    // settings.
    if (gerando()) {
        statusBar()->showMessage(QStringLiteral("Aguarde o fim da geração do arquivo."));
        evento->ignore();
        return;
    }
    // Options are saved before the window closes.
    gravaOpcoes();
    QMainWindow::closeEvent(evento);
}

// ---------------------------------------------------------------------------------------------------
// File and folder

void TFrmLivrano::procuraArquivo()
{
    QFileDialog dialogo(this, QStringLiteral("Salvar arquivo"), EdtLocal->text(),
                        QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*)"));
    dialogo.setObjectName(QStringLiteral("SaveDialog1"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Turning off DontConfirmOverwrite makes the dialog ask before an existing file is
    // overwritten.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!EdtArq->text().trimmed().isEmpty())
        dialogo.selectFile(EdtArq->text().trimmed());
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QFileInfo escolhido(dialogo.selectedFiles().constFirst());
    EdtArq->setText(escolhido.fileName());
    // The chosen file is split: its name goes to the file field and its folder, with a trailing
    // separator, to the folder field.
    EdtLocal->setText(comBarra(escolhido.absolutePath()));
    Button1->setEnabled(!EdtArq->text().trimmed().isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Generation

ConfiguracaoGeracao TFrmLivrano::configuracao() const
{
    // A snapshot of every control. Gera hands it to the run; the activity rule, the company
    // settings and the options apply their rules to such a copy and write back only what they set.
    ConfiguracaoGeracao c;
    c.CbEmpresa = CbEmpresa->currentText();
    c.dtEntIni = dtEntIni->date();
    c.dtEntFim = dtEntFim->date();
    c.DtInv = DtInv->date();
    c.DtInvK = DtInvK->date();
    c.EdtArq = EdtArq->text();
    c.EdtNota = EdtNota->text();
    c.EdtLocal = EdtLocal->text();
    c.CbC100 = CbC100->isChecked();
    c.cbC170ep = cbC170ep->isChecked();
    c.CbModelo65 = CbModelo65->isChecked();
    c.CbC400 = CbC400->isChecked();
    c.CbC500 = CbC500->isChecked();
    c.CbD100 = CbD100->isChecked();
    c.CbD500 = CbD500->isChecked();
    c.CbK100E = CbK100E->isChecked();
    c.cbK100C = cbK100C->isChecked();
    c.CbInv = CbInv->isChecked();
    c.CbDup = CbDup->isChecked();
    c.CbDupTodos = CbDupTodos->isChecked();
    c.CbC113 = CbC113->isChecked();
    c.CbE100 = CbE100->isChecked();
    c.CbE500 = CbE500->isChecked();
    c.EdtSaldoCredorAnt = EdtSaldoCredorAnt->text();
    c.EdtSaldoCredorAntIPI = EdtSaldoCredorAntIPI->text();
    c.Cb1600 = Cb1600->isChecked();
    c.Cb1601 = Cb1601->isChecked();
    c.EdtContador = EdtContador->text();
    c.CbCaixa = CbCaixa->currentText();
    // The activity is kept as an index, while the other lists are kept as their text.
    c.CbAtividade = CbAtividade->currentIndex();
    c.cbCla_Industrial = cbCla_Industrial->currentText();
    c.EdtTTD = EdtTTD->text();
    c.EdtProcesso = EdtProcesso->text();
    c.CbIndicador = CbIndicador->currentText();
    c.rgPerfil = rgPerfil->itemIndex();
    c.CbAcerto = CbAcerto->isChecked();
    c.CbNumItem = CbNumItem->isChecked();
    c.cbValidaCNPJ1601 = cbValidaCNPJ1601->isChecked();
    return c;
}

void TFrmLivrano::Gera()
{
    if (gerando() || !m_iniciado)
        return;
    // The run gets its own copy of the table-name map, with the current company set.
    ArqLocal local = m_local;
    local.setEmpresa(CbEmpresa->currentText());
    m_execucao = new ExecucaoGeracao(TIDatabase1, local, sCaminho, configuracao(), nullptr, this);
    // Both connections are made before start, so no signal of the run is missed. finished is
    // handled on the window's thread.
    connect(m_execucao, &ExecucaoGeracao::progresso, this, &TFrmLivrano::mostraProgresso);
    connect(m_execucao, &QThread::finished, this, &TFrmLivrano::terminaGeracao);

    // The wait cursor is restored in terminaGeracao, for every outcome.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gerar is disabled on its own as well; terminaGeracao re-enables both together.
    PnlPrincipal->setEnabled(false);
    Button1->setEnabled(false);
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    statusBar()->showMessage(QStringLiteral("Gerando o arquivo..."));
    m_execucao->start();
}

void TFrmLivrano::mostraProgresso(const QString &texto, int posicao, int maximo)
{
    if (!texto.isEmpty())
        statusBar()->showMessage(texto);
    // Empty text keeps the current message, and a maximum of 0 or less leaves the bar as it is. A
    // position past the maximum is clamped, so 120 of 100 shows 100.
    if (maximo > 0) {
        ProgressBar2->setRange(0, maximo);
        ProgressBar2->setValue(qBound(0, posicao, maximo));
    }
}

void TFrmLivrano::terminaGeracao()
{
    ExecucaoGeracao *execucao = m_execucao;
    if (!execucao)
        return;
    // The thread has fully ended before its results are read.
    execucao->wait();
    // Cleared before anything else, so the destructor no longer waits on this run.
    m_execucao = nullptr;
    // Deletion is deferred, so `execucao` stays usable in the switch below.
    execucao->deleteLater();
    QApplication::restoreOverrideCursor();

    switch (execucao->desfecho()) {
    case ExecucaoGeracao::Desfecho::Gerado: {
        const ResultadoGeracao &r = execucao->resultado();
        // The bar is filled, whatever maximum the last progress set.
        ProgressBar2->setValue(ProgressBar2->maximum());
        statusBar()->showMessage(QStringLiteral("Arquivo gerado: ") + QDir::toNativeSeparators(r.arquivo));
        // Pending items in the result turn the notice into a warning.
        aviso(geracaoComPendencias(r) ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Arquivo Gerado."),
              resumoGeracao(r));
        // The success signal is emitted before closing; the return skips the failure signal at the
        // end.
        emit geracaoTerminada(true);
        // One generation per opening of the window, as the users know it.
        close();
        return;
    }
    case ExecucaoGeracao::Desfecho::EntradaInvalida: {
        PnlPrincipal->setEnabled(true);
        Button1->setEnabled(true);
        statusBar()->showMessage(execucao->mensagem());
        aviso(QMessageBox::Warning, execucao->mensagem());
        // The field is found by the object name the run reports, and its tab is brought forward
        // before it takes focus.
        if (auto *campo = findChild<QWidget *>(execucao->campo())) {
            for (int i = 0; i < PageControl1->count(); ++i)
                if (PageControl1->widget(i)->isAncestorOf(campo))
                    PageControl1->setCurrentIndex(i);
            campo->setFocus();
            // The focus comes back with the window's activation, which is no entering of the field:
            // the name is proposed here, as entering the field does.
            if (campo == EdtArq)
                propoeNomeArquivo();
        }
        break;
    }
    case ExecucaoGeracao::Desfecho::Cancelado:
    case ExecucaoGeracao::Desfecho::Erro:
        // The window stays usable: the run can be corrected and started again.
        PnlPrincipal->setEnabled(true);
        Button1->setEnabled(true);
        ProgressBar2->setValue(0);
        statusBar()->showMessage(QStringLiteral("O arquivo não foi gerado: ") + execucao->mensagem());
        aviso(QMessageBox::Critical, QStringLiteral("O arquivo não foi gerado."), execucao->mensagem());
        break;
    }
    // Every outcome except a generated file reaches this point.
    emit geracaoTerminada(false);
}

void TFrmLivrano::aviso(QMessageBox::Icon icone, const QString &texto, const QString &detalhe)
{
    // The box is modal on this window and reuses its title as the caption; a detail, when given,
    // is shown under the text.
    QMessageBox caixa(icone, windowTitle(), texto, QMessageBox::Ok, this);
    if (!detalhe.isEmpty())
        caixa.setInformativeText(detalhe);
    caixa.exec();
    // The focus goes back to the window's controls.
    if (isVisible())
        activateWindow();
}
