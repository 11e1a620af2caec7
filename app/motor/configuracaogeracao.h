// Every setting of one generation, as the window's controls hold them (texts of the combo boxes,
// item indexes of the radio groups); the window fills it from its controls, the command line from its
// options, and the engine reads nothing else.
#pragma once

#include "efd/base/amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

struct ConfigEmpresa;
struct OpcaoUsuario;

struct ConfiguracaoGeracao
{
    QString CbEmpresa;        // "0001 - NAME": the company key is the first four characters
    QDate dtEntIni;           // "Período Entrada/Saída"
    QDate dtEntFim;
    QDate DtInv;              // inventory date of Block H
    QDate DtInvK;             // inventory date of Block K
    QString EdtArq;           // file name, without folder
    QString EdtNota;          // a single document number, or empty for all
    QString EdtLocal;         // output folder

    bool CbC100 = true;       // goods invoices
    bool cbC170ep = false;    // every item of own NF-e and NFC-e (own paper invoices always list theirs)
    bool CbModelo65 = false;  // participant code for model 65
    bool CbC400 = true;       // coupon printers
    bool CbC500 = true;       // utility bills
    bool CbD100 = true;       // transport documents
    bool CbD500 = true;       // telecom services
    bool CbK100E = false;     // production: stock
    bool cbK100C = false;     // production: complete
    bool CbInv = false;       // inventory
    bool CbDup = false;       // payment titles (C140, C141)
    bool CbDupTodos = false;  // ... of every model
    bool CbC113 = false;      // referenced documents
    bool CbE100 = false;      // ICMS assessment
    bool CbE500 = false;      // IPI assessment
    bool Cb1600 = false;      // card operations
    bool Cb1601 = false;      // electronic payment operations

    QString EdtContador;      // accountant's participant code
    QString CbCaixa = QStringLiteral("Todos");
    int CbAtividade = 1;      // 0 "0 - Industrial ou equiparado a industrial", 1 "1 - Outros"
    QString cbCla_Industrial = QStringLiteral("09 - Outros");
    QString EdtTTD;
    QString EdtProcesso;
    QString CbIndicador = QStringLiteral("9 -Outros");
    int rgPerfil = 0;         // 0 A, 1 B, 2 C
    bool CbAcerto = false;
    bool CbNumItem = false;
    bool cbValidaCNPJ1601 = false;
    // The credit balances carried from the previous period, as typed ("1.234,56"); empty: read from the
    // previous period's file in EdtLocal.
    QString EdtSaldoCredorAnt;      // E110 VL_SLD_CREDOR_ANT (with CbE100)
    QString EdtSaldoCredorAntIPI;   // E520 VL_SD_ANT_IPI (with CbE500)

    // The window's defaults on `hoje`: the previous month as the period, inventories on `hoje`.
    static ConfiguracaoGeracao padrao(QDate hoje);

    // The choices of the lists, as the window shows them.
    static const QStringList &atividades();           // CbAtividade, by index
    static const QStringList &classesIndustriais();   // cbCla_Industrial, "00 - ..." to "09 - Outros"
    static const QStringList &indicadores();          // CbIndicador: "1 -...", "3 -...", "9 -Outros"
    static const QStringList &perfis();               // rgPerfil, by index
    // The check boxes by their control names.
    struct Caixa
    {
        const char *nome;
        bool ConfiguracaoGeracao::*campo;
    };
    static std::span<const Caixa> caixas();
    // The check box of that control name; nullptr when there is none.
    static const Caixa *caixa(QStringView nome);

    // The company's saved settings (SPED_CONFIG): accountant, process and its origin.
    void aplicaConfigEmpresa(const ConfigEmpresa &config);
    // The user's saved options (OPCOES_USUARIO): check boxes by name ("S"/"N") and the profile's index;
    // a name that is no control of the settings is left alone.
    void aplicaOpcoes(const QList<OpcaoUsuario> &opcoes);
    // The rules between controls: the IPI assessment (E500) makes the company industrial.
    void aplicaRegras();
    // "Livrano_" + MMYY of dtEntFim + ".txt", the name proposed on entering EdtArq.
    QString nomeArquivoPadrao() const;
    // An amount as a user types it: Brazilian "1.234,56" or "1234,56", or "1234.56"; at most two
    // decimals, not negative. Nothing for any other text (an empty one included).
    static std::optional<Amount> valorDigitado(QStringView texto);
    // The company key: the first four characters of CbEmpresa.
    QString empPat() const { return CbEmpresa.left(4); }
};
