// Blocks D and E holding every register, filled with sound values, written for periods of layouts 013,
// 017, 019 and 020 and checked by the file checker with the shipped rules: it finds nothing.
#include "app/conferencia/validadorsped.h"
#include "demo/demoregistros.h"
#include "efdtestutil.h"

namespace {

// Wraps Amount::fromDouble so the fills read as plain numbers; no value below has more than two
// decimals.
Amount valor(double v)
{
    return Amount::fromDouble(v);
}

// A key of 44 digits (NF-e, CT-e, NFCom).
QString chave(char modelo)
{
    // The 40 fixed digits plus modelo make 41 characters, so leftJustified pads with three '7's to
    // reach 44. Every call with the same model returns the same key.
    QString k = QStringLiteral("3524011144477700016100100000012310000012");
    k += QLatin1Char(modelo);
    return k.leftJustified(44, u'7');
}

// Origin and destination codes shared by the transport registers below, so every D register refers
// to the same two municipality codes.
const QString kMunOrig = QStringLiteral("3550308");
const QString kMunDest = QStringLiteral("3509502");

// Fills block D group by group, each parent before its children, in writing order. dia is the
// month's fifth day and mes its MMyyyy form: for ini 01/03/2019, 05/03/2019 and "032019".
// faturasEletronicas adds the D700 and D750 groups.
void preencheBlocoD(TBloco_D &d, QDate ini, bool faturasEletronicas)
{
    const QDate dia = ini.addDays(4);
    const QString mes = ini.toString(QStringLiteral("MMyyyy"));
    d.RegistroD001().IND_MOV = imComDados;

    // The first D100 is an incoming document issued by others, model 57, keyed by chave('7'). Its
    // base of 1000 and ICMS of 120 match the D190 below at 12%.
    TRegistroD100 *cte = d.RegistroD100New();
    cte->IND_OPER = tpEntradaAquisicao;
    cte->IND_EMIT = edTerceiros;
    cte->COD_PART = QStringLiteral("F0001");
    cte->COD_MOD = QStringLiteral("57");
    cte->COD_SIT = sdRegular;
    cte->SER = QStringLiteral("1");
    cte->NUM_DOC = QStringLiteral("123");
    cte->CHV_CTE = chave('7');
    cte->DT_DOC = dia;
    // Entry date one day after the document date, still inside the month since dia is the fifth.
    cte->DT_A_P = dia.addDays(1);
    cte->TP_CT_e = QStringLiteral("0");
    cte->VL_DOC = valor(1000);
    cte->IND_FRT = tfPorContaEmitente;
    cte->VL_SERV = valor(1000);
    cte->VL_BC_ICMS = valor(1000);
    cte->VL_ICMS = valor(120);
    cte->COD_INF = QStringLiteral("INF1");
    cte->COD_CTA = QStringLiteral("3.1.01");
    cte->COD_MUN_ORIG = kMunOrig;
    cte->COD_MUN_DEST = kMunDest;
    TRegistroD101 *d101 = d.RegistroD101New();
    d101->VL_FCP_UF_DEST = valor(1);
    d101->VL_ICMS_UF_DEST = valor(2);
    d101->VL_ICMS_UF_REM = valor(3);
    TRegistroD110 *d110 = d.RegistroD110New();
    d110->MUN_ITEM = 1;
    d110->COD_ITEM = QStringLiteral("SERV01");
    d110->VL_SERV = valor(1000);
    TRegistroD120 *d120 = d.RegistroD120New();
    d120->COD_MUN_ORIG = kMunOrig;
    d120->COD_MUN_DEST = kMunDest;
    d120->VEIC_ID = QStringLiteral("ABC1234");
    d120->UF_ID = QStringLiteral("SP");
    TRegistroD130 *d130 = d.RegistroD130New();
    d130->COD_PART_CONSG = QStringLiteral("C0001");
    d130->IND_FRT_RED = frSemRedespacho;
    d130->COD_MUN_ORIG = kMunOrig;
    d130->COD_MUN_DEST = kMunDest;
    d130->VEIC_ID = QStringLiteral("ABC1234");
    d130->VL_LIQ_FRT = valor(900);
    d130->VL_PEDG = valor(100);
    d130->VL_FRT = valor(1000);
    d130->UF_ID = QStringLiteral("SP");
    TRegistroD140 *d140 = d.RegistroD140New();
    d140->COD_MUN_ORIG = kMunOrig;
    d140->COD_MUN_DEST = kMunDest;
    d140->IND_VEIC = tvEmbarcacao;
    d140->VEIC_ID = QStringLiteral("EMB01");
    d140->IND_NAV = tnCabotagem;
    d140->VIAGEM = QStringLiteral("12");
    d140->VL_FRT_LIQ = valor(900);
    d140->VL_FRT_BRT = valor(1000);
    TRegistroD150 *d150 = d.RegistroD150New();
    d150->COD_MUN_ORIG = kMunOrig;
    d150->COD_MUN_DEST = kMunDest;
    d150->VEIC_ID = QStringLiteral("PRAAA");
    d150->VIAGEM = QStringLiteral("3456");
    d150->IND_TFA = tfaEnc;
    d150->VL_PESO_TX = valor(50);
    TRegistroD160 *d160 = d.RegistroD160New();
    d160->DESPACHO = QStringLiteral("DSP1");
    d160->CNPJ_CPF_REM = QStringLiteral("11444777000161");
    d160->IE_REM = QStringLiteral("110042490114");
    d160->COD_MUN_ORI = kMunOrig;
    d160->CNPJ_CPF_DEST = QStringLiteral("11222333000181");
    d160->IE_DEST = QStringLiteral("110042490114");
    d160->COD_MUN_DEST = kMunDest;
    TRegistroD161 *d161 = d.RegistroD161New();
    d161->IND_CARGA = ttRodoviario;
    d161->CNPJ_COL = QStringLiteral("11444777000161");
    d161->COD_MUN_COL = kMunOrig;
    d161->CNPJ_ENTG = QStringLiteral("11222333000181");
    d161->COD_MUN_ENTG = kMunDest;
    TRegistroD162 *d162 = d.RegistroD162New();
    d162->COD_MOD = QStringLiteral("55");
    d162->SER = QStringLiteral("1");
    d162->NUM_DOC = QStringLiteral("456");
    d162->DT_DOC = dia;
    d162->VL_DOC = valor(5000);
    d162->VL_MERC = valor(5000);
    d162->QTD_VOL = 3;
    d162->PESO_BRT = valor(12.5);
    d162->PESO_LIQ = valor(12);
    TRegistroD170 *d170 = d.RegistroD170New();
    d170->COD_MUN_ORIG = kMunOrig;
    d170->COD_MUN_DEST = kMunDest;
    d170->OTM = QStringLiteral("OTM1");
    d170->IND_NAT_FRT = nfNegociavel;
    d170->VL_LIQ_FRT = valor(900);
    d170->VL_FRT = valor(1000);
    TRegistroD180 *d180 = d.RegistroD180New();
    d180->NUM_SEQ = QStringLiteral("1");
    d180->IND_EMIT = edTerceiros;
    d180->CNPJ_EMIT = QStringLiteral("11444777000161");
    d180->UF_EMIT = QStringLiteral("SP");
    d180->IE_EMIT = QStringLiteral("110042490114");
    d180->COD_MUN_ORIG = kMunOrig;
    d180->CNPJ_CPF_TOM = QStringLiteral("11222333000181");
    d180->UF_TOM = QStringLiteral("SP");
    d180->COD_MUN_DEST = kMunDest;
    d180->COD_MOD = QStringLiteral("57");
    d180->SER = QStringLiteral("1");
    d180->NUM_DOC = QStringLiteral("789");
    d180->DT_DOC = dia;
    d180->VL_DOC = valor(1000);
    TRegistroD190 *d190 = d.RegistroD190New();
    d190->CST_ICMS = QStringLiteral("000");
    d190->CFOP = QStringLiteral("1.352");
    d190->ALIQ_ICMS = valor(12);
    d190->VL_OPR = valor(1000);
    d190->VL_BC_ICMS = valor(1000);
    d190->VL_ICMS = valor(120);
    TRegistroD195 *d195 = d.RegistroD195New();
    d195->COD_OBS = QStringLiteral("OBS1");
    d195->TXT_COMPL = QStringLiteral("Observação do lançamento");
    TRegistroD197 *d197 = d.RegistroD197New();
    d197->COD_AJ = QStringLiteral("SP40090001");
    d197->VL_OUTROS = valor(5);

    // A range of numbers 1 to 50 with one cancelled number in the D301 and its total of 500 in the
    // D310.
    TRegistroD300 *d300 = d.RegistroD300New();
    d300->COD_MOD = QStringLiteral("13");
    d300->SER = QStringLiteral("1");
    d300->NUM_DOC_INI = QStringLiteral("1");
    d300->NUM_DOC_FIN = QStringLiteral("50");
    d300->CST_ICMS = QStringLiteral("000");
    d300->CFOP = QStringLiteral("5357");
    d300->ALIQ_ICMS = valor(12);
    d300->DT_DOC = dia;
    d300->VL_OPR = valor(500);
    d300->VL_SERV = valor(500);
    d300->VL_BC_ICMS = valor(500);
    d300->VL_ICMS = valor(60);
    d.RegistroD301New()->NUM_DOC_CANC = QStringLiteral("7");
    TRegistroD310 *d310 = d.RegistroD310New();
    d310->COD_MUN_ORIG = kMunOrig;
    d310->VL_SERV = valor(500);

    // The D350 identifies the equipment; its D355 day, D360 contributions, D365 totaliser, D370
    // and D390 totals follow with 300 at 12%, giving ICMS 36.
    TRegistroD350 *d350 = d.RegistroD350New();
    d350->COD_MOD = QStringLiteral("2E");
    d350->ECF_MOD = QStringLiteral("MOD1");
    d350->ECF_FAB = QStringLiteral("FAB123456");
    d350->ECF_CX = QStringLiteral("1");
    TRegistroD355 *d355 = d.RegistroD355New();
    d355->DT_DOC = dia;
    d355->CRO = 1;
    d355->CRZ = 10;
    d355->NUM_COO_FIN = 100;
    d355->GT_FIN = valor(10000);
    d355->VL_BRT = valor(300);
    TRegistroD360 *d360 = d.RegistroD360New();
    d360->VL_PIS = valor(1.95);
    d360->VL_COFINS = valor(9);
    TRegistroD365 *d365 = d.RegistroD365New();
    d365->COD_TOT_PAR = QStringLiteral("T1200");
    d365->VLR_ACUM_TOT = valor(300);
    d365->NR_TOT = QStringLiteral("1");
    d365->DESCR_NR_TOT = QStringLiteral("Tributado a 12%");
    TRegistroD370 *d370 = d.RegistroD370New();
    d370->COD_MUN_ORIG = kMunOrig;
    d370->VL_SERV = valor(300);
    d370->QTD_BILH = 40;
    TRegistroD390 *d390 = d.RegistroD390New();
    d390->CST_ICMS = QStringLiteral("000");
    d390->CFOP = QStringLiteral("5357");
    d390->ALIQ_ICMS = valor(12);
    d390->VL_OPR = valor(300);
    d390->VL_BC_ICMS = valor(300);
    d390->VL_ICMS = valor(36);

    // D400 worth 200, with a range of numbers 1 to 9 in the D410, one cancelled number in the
    // D411, and a D420 total equal to the D400 value.
    TRegistroD400 *d400 = d.RegistroD400New();
    d400->COD_PART = QStringLiteral("F0001");
    d400->COD_MOD = QStringLiteral("18");
    d400->COD_SIT = sdRegular;
    d400->SER = QStringLiteral("1");
    d400->NUM_DOC = QStringLiteral("12");
    d400->DT_DOC = dia;
    d400->VL_DOC = valor(200);
    d400->VL_SERV = valor(200);
    TRegistroD410 *d410 = d.RegistroD410New();
    d410->COD_MOD = QStringLiteral("13");
    d410->SER = QStringLiteral("1");
    d410->NUM_DOC_INI = QStringLiteral("1");
    d410->NUM_DOC_FIN = QStringLiteral("9");
    d410->DT_DOC = dia;
    d410->CST_ICMS = QStringLiteral("040");
    d410->CFOP = QStringLiteral("5357");
    d410->VL_OPR = valor(200);
    d410->VL_SERV = valor(200);
    d.RegistroD411New()->NUM_DOC_CANC = QStringLiteral("4");
    TRegistroD420 *d420 = d.RegistroD420New();
    d420->COD_MUN_ORIG = kMunOrig;
    d420->VL_SERV = valor(200);

    // The D500 and its D510 item and D590 totals share a base of 250 at 25%, giving ICMS 62.5.
    TRegistroD500 *d500 = d.RegistroD500New();
    d500->IND_OPER = tpEntradaAquisicao;
    d500->IND_EMIT = edTerceiros;
    d500->COD_PART = QStringLiteral("F0001");
    d500->COD_MOD = QStringLiteral("22");
    d500->COD_SIT = sdRegular;
    d500->SER = QStringLiteral("1");
    d500->NUM_DOC = QStringLiteral("77");
    d500->DT_DOC = dia;
    d500->DT_A_P = dia;
    d500->VL_DOC = valor(250);
    d500->VL_SERV = valor(250);
    d500->VL_BC_ICMS = valor(250);
    d500->VL_ICMS = valor(62.5);
    d500->VL_PIS = valor(1.63);
    d500->VL_COFINS = valor(7.5);
    d500->COD_CTA = QStringLiteral("0");
    d500->TP_ASSINANTE = assComercialIndustrial;
    TRegistroD510 *d510 = d.RegistroD510New();
    d510->NUM_ITEM = QStringLiteral("1");
    d510->COD_ITEM = QStringLiteral("SERV02");
    d510->COD_CLASS = QStringLiteral("0101");
    d510->QTD = Quantidade(1.5);
    d510->UNID = QStringLiteral("UN");
    d510->VL_ITEM = valor(250);
    d510->CST_ICMS = QStringLiteral("000");
    d510->CFOP = QStringLiteral("5303");
    d510->VL_BC_ICMS = valor(250);
    d510->ALIQ_ICMS = valor(25);
    d510->VL_ICMS = valor(62.5);
    d510->IND_REC = recServicoPrestado;
    TRegistroD530 *d530 = d.RegistroD530New();
    d530->IND_SERV = spTelefonia;
    // The service spans the whole month, ini to its last day (01/06/2023 to 30/06/2023), and
    // PER_FISCAL is that month as MMyyyy.
    d530->DT_INI_SERV = ini;
    d530->DT_FIN_SERV = ini.addMonths(1).addDays(-1);
    d530->PER_FISCAL = mes;
    d530->COD_AREA = QStringLiteral("11");
    d530->TERMINAL = QStringLiteral("33334444");
    TRegistroD590 *d590 = d.RegistroD590New();
    d590->CST_ICMS = QStringLiteral("000");
    d590->CFOP = QStringLiteral("5303");
    d590->ALIQ_ICMS = valor(25);
    d590->VL_OPR = valor(250);
    d590->VL_BC_ICMS = valor(250);
    d590->VL_ICMS = valor(62.5);

    // The D600 group, which the test allows by setting profile B.
    TRegistroD600 *d600 = d.RegistroD600New();
    d600->COD_MOD = QStringLiteral("21");
    d600->COD_MUN = kMunOrig;
    d600->SER = QStringLiteral("1");
    d600->COD_CONS = QStringLiteral("01");
    d600->QTD_CONS = 12;
    d600->DT_DOC = dia;
    d600->VL_DOC = valor(600);
    d600->VL_SERV = valor(600);
    TRegistroD610 *d610 = d.RegistroD610New();
    d610->COD_CLASS = QStringLiteral("0101");
    d610->COD_ITEM = QStringLiteral("SERV02");
    d610->QTD = Quantidade(12.125);
    d610->UNID = QStringLiteral("UN");
    d610->VL_ITEM = valor(600);
    d610->CST_ICMS = QStringLiteral("000");
    d610->CFOP = QStringLiteral("5303");
    TRegistroD690 *d690 = d.RegistroD690New();
    d690->CST_ICMS = QStringLiteral("000");
    d690->CFOP = QStringLiteral("5303");
    d690->VL_OPR = valor(600);

    // The D695 covers order numbers 1 to 250 over the whole month, with a master name built from
    // mes, e.g. MESTRE062023 for June 2023.
    TRegistroD695 *d695 = d.RegistroD695New();
    d695->COD_MOD = QStringLiteral("21");
    d695->SER = QStringLiteral("1");
    d695->NRO_ORD_INI = 1;
    d695->NRO_ORD_FIN = 250;
    d695->DT_DOC_INI = ini;
    d695->DT_DOC_FIN = ini.addMonths(1).addDays(-1);
    d695->NOM_MEST = QStringLiteral("MESTRE") + mes;
    d695->CHV_COD_DIG = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    TRegistroD696 *d696 = d.RegistroD696New();
    d696->CST_ICMS = QStringLiteral("000");
    d696->CFOP = QStringLiteral("6307");
    d696->ALIQ_ICMS = valor(12);
    d696->VL_OPR = valor(100);
    d696->VL_BC_ICMS = valor(100);
    d696->VL_ICMS = valor(12);
    TRegistroD697 *d697 = d.RegistroD697New();
    d697->UF = QStringLiteral("MG");
    d697->VL_BC_ICMS = valor(100);
    d697->VL_ICMS = valor(12);

    // Without the flag, the D700 and D750 groups are not filled, matching what the layout declares
    // for earlier versions.
    if (!faturasEletronicas)
        return;
    // The D700 group (D730 totals, D731, D735 note, D737 adjustment), then the D750 group with
    // D760 and D761; each pair of base and ICMS uses 25%.
    TRegistroD700 *d700 = d.RegistroD700New();
    d700->IND_OPER = tpSaidaPrestacao;
    d700->IND_EMIT = edEmissaoPropria;
    d700->COD_PART = QStringLiteral("C0001");
    d700->COD_MOD = QStringLiteral("62");
    d700->COD_SIT = sdRegular;
    d700->SER = QStringLiteral("1");
    d700->NUM_DOC = QStringLiteral("4521");
    d700->DT_DOC = dia;
    d700->VL_DOC = valor(99.9);
    d700->VL_SERV = valor(99.9);
    d700->VL_BC_ICMS = valor(99.9);
    d700->VL_ICMS = valor(24.98);
    d700->VL_PIS = valor(0.65);
    d700->VL_COFINS = valor(3);
    d700->CHV_DOCe = chave('2');
    d700->FIN_DOCe = fnNormal;
    d700->TIP_FAT = tfeNormal;
    d700->COD_MUN_DEST = kMunOrig;
    d700->DED = valor(1.5);
    TRegistroD730 *d730 = d.RegistroD730New();
    d730->CST_ICMS = QStringLiteral("000");
    d730->CFOP = QStringLiteral("5303");
    d730->ALIQ_ICMS = valor(25);
    d730->VL_OPR = valor(99.9);
    d730->VL_BC_ICMS = valor(99.9);
    d730->VL_ICMS = valor(24.98);
    d.RegistroD731New()->VL_FCP_OP = valor(2);
    TRegistroD735 *d735 = d.RegistroD735New();
    d735->COD_OBS = QStringLiteral("OBS1");
    d735->TXT_COMPL = QStringLiteral("Fatura");
    TRegistroD737 *d737 = d.RegistroD737New();
    d737->COD_AJ = QStringLiteral("SP40090001");
    d737->VL_OUTROS = valor(1);
    TRegistroD750 *d750 = d.RegistroD750New();
    d750->COD_MOD = QStringLiteral("62");
    d750->SER = QStringLiteral("1");
    d750->DT_DOC = dia;
    d750->QTD_CONS = 1500;
    d750->IND_PREPAGO = fpPrePago;
    d750->VL_DOC = valor(3000);
    d750->VL_SERV = valor(3000);
    d750->VL_BC_ICMS = valor(3000);
    d750->VL_ICMS = valor(750);
    d750->VL_PIS = valor(19.5);
    d750->VL_COFINS = valor(90);
    d750->DED = valor(2);
    TRegistroD760 *d760 = d.RegistroD760New();
    d760->CST_ICMS = QStringLiteral("000");
    d760->CFOP = QStringLiteral("5307");
    d760->ALIQ_ICMS = valor(25);
    d760->VL_OPR = valor(3000);
    d760->VL_BC_ICMS = valor(3000);
    d760->VL_ICMS = valor(750);
    d.RegistroD761New()->VL_FCP_OP = valor(60);
}

// Sets the three adjustment fields on any register that has them (E111, E220 and E311 here), with
// each caller giving its own code; a type without these members does not compile.
template <class R>
void ajuste(R *r, const char *codigo)
{
    r->COD_AJ_APUR = QString::fromLatin1(codigo);
    r->DESCR_COMPL_AJ = QStringLiteral("Ajuste da apuração");
    r->VL_AJ_APUR = valor(10);
}

// The same process fields for E112, E230 and E312.
template <class R>
void processo(R *r)
{
    r->NUM_DA = QStringLiteral("DA1");
    r->NUM_PROC = QStringLiteral("P0001");
    r->IND_PROC = opSefaz;
    r->PROC = QStringLiteral("Processo administrativo");
}

// The same document fields for E113, E240, E313 and E531; each caller then sets its own key field,
// CHV_NFE or CHV_DOCe.
template <class R>
void documento(R *r, QDate dia)
{
    r->COD_PART = QStringLiteral("F0001");
    r->COD_MOD = QStringLiteral("55");
    r->SER = QStringLiteral("1");
    r->NUM_DOC = QStringLiteral("123");
    r->DT_DOC = dia;
    r->COD_ITEM = QStringLiteral("ITEM01");
    r->VL_AJ_ITEM = valor(10);
}

// The due date is the tenth of the next month: ini 01/06/2023 gives 01/07/2023 plus 9 days, i.e.
// 10/07/2023. MES_REF is ini's month as MMyyyy, "062023".
template <class R>
void obrigacao(R *r, const char *codigo, QDate ini)
{
    r->COD_OR = QString::fromLatin1(codigo);
    r->VL_OR = valor(100);
    r->DT_VCTO = ini.addMonths(1).addDays(9);
    r->COD_REC = QStringLiteral("046-2");
    r->IND_PROC = opNenhum;
    r->MES_REF = ini.toString(QStringLiteral("MMyyyy"));
}

// Fills the four apurações of block E for the month starting at ini: E100, E200 and E300 (the last
// two for MG) and the monthly E500. Each is followed by its children and runs from ini to fim, the
// month's last day.
void preencheBlocoE(TBloco_E &e, QDate ini)
{
    const QDate fim = ini.addMonths(1).addDays(-1);
    const QDate dia = ini.addDays(4);
    e.RegistroE001().IND_MOV = imComDados;

    TRegistroE100 *e100 = e.RegistroE100New();
    e100->DT_INI = ini;
    e100->DT_FIN = fim;
    TRegistroE110 *e110 = e.RegistroE110New();
    e110->VL_TOT_DEBITOS = valor(1200);
    e110->VL_AJ_DEBITOS = valor(10);
    e110->VL_TOT_AJ_DEBITOS = valor(10);
    e110->VL_TOT_CREDITOS = valor(1000);
    e110->VL_SLD_APURADO = valor(210);
    e110->VL_ICMS_RECOLHER = valor(100);
    e110->VL_TOT_DED = valor(110);
    ajuste(e.RegistroE111New(), "SP000207");
    processo(e.RegistroE112New());
    TRegistroE113 *e113 = e.RegistroE113New();
    documento(e113, dia);
    e113->CHV_NFE = chave('5');
    TRegistroE115 *e115 = e.RegistroE115New();
    e115->COD_INF_ADIC = QStringLiteral("SP000001");
    e115->VL_INF_ADIC = valor(5);
    e115->DESCR_COMPL_AJ = QStringLiteral("Informação adicional");
    obrigacao(e.RegistroE116New(), "000", ini);

    // The E200 for MG over the same month; its E210 declares ST operations, and the remaining
    // children are filled by the shared helpers.
    TRegistroE200 *e200 = e.RegistroE200New();
    e200->UF = QStringLiteral("MG");
    e200->DT_INI = ini;
    e200->DT_FIN = fim;
    TRegistroE210 *e210 = e.RegistroE210New();
    e210->IND_MOV_ST = mstComOperacaoST;
    e210->VL_RETENCAO_ST = valor(50);
    e210->VL_ICMS_RECOL_ST = valor(50);
    ajuste(e.RegistroE220New(), "MG020001");
    processo(e.RegistroE230New());
    TRegistroE240 *e240 = e.RegistroE240New();
    documento(e240, dia);
    e240->CHV_NFE = chave('5');
    obrigacao(e.RegistroE250New(), "999", ini);

    TRegistroE300 *e300 = e.RegistroE300New();
    e300->UF = QStringLiteral("MG");
    e300->DT_INI = ini;
    e300->DT_FIN = fim;
    TRegistroE310 *e310 = e.RegistroE310New();
    e310->IND_MOV_DIFAL = mDifalComOperacaoICMS;
    e310->VL_TOT_DEBITOS_DIFAL = valor(30);
    e310->VL_RECOL_DIFAL = valor(30);
    e310->VL_TOT_DEB_FCP = valor(5);
    e310->VL_RECOL_FCP = valor(5);
    ajuste(e.RegistroE311New(), "MG000001");
    processo(e.RegistroE312New());
    TRegistroE313 *e313 = e.RegistroE313New();
    documento(e313, dia);
    e313->CHV_DOCe = chave('5');
    obrigacao(e.RegistroE316New(), "000", ini);

    // The IPI apuração: E510 per CFOP, and an E520 balance where 95 is 100 minus 5; the E530
    // adjustment of 5 carries its E531 document.
    TRegistroE500 *e500 = e.RegistroE500New();
    e500->IND_APUR = iaMensal;
    e500->DT_INI = ini;
    e500->DT_FIN = fim;
    TRegistroE510 *e510 = e.RegistroE510New();
    e510->CFOP = QStringLiteral("5102");
    e510->CST_IPI = QStringLiteral("50");
    e510->VL_CONT_IPI = valor(1100);
    e510->VL_BC_IPI = valor(1000);
    e510->VL_IPI = valor(100);
    TRegistroE520 *e520 = e.RegistroE520New();
    e520->VL_DEB_IPI = valor(100);
    e520->VL_OC_IPI = valor(5);
    e520->VL_SD_IPI = valor(95);
    TRegistroE530 *e530 = e.RegistroE530New();
    e530->IND_AJ = ajCredito;
    e530->VL_AJ = valor(5);
    e530->COD_AJ = QStringLiteral("001");
    e530->IND_DOC = odDocumentoFiscal;
    e530->NUM_DOC = QStringLiteral("123");
    e530->DESCR_AJ = QStringLiteral("Crédito de IPI");
    TRegistroE531 *e531 = e.RegistroE531New();
    documento(e531, dia);
    e531->CHV_NFE = chave('5');
}

// Adds nothing to GeneratorFixture; it only names this group of tests.
class BlocosDEConferenciaTest : public efdtest::GeneratorFixture
{
};

TEST_F(BlocosDEConferenciaTest, EveryRegisterOfBothBlocksPassesTheFileCheckInEveryLayout)
{
    // Every register filled with sample values that are not meant to add up: the registers one by one
    // (the rules and the layout); the cross-register check has its own cases in tests/app/conferencia.
    ValidadorSped validador;
    validador.setConferenciaCruzada(false);
    QString erro;
    // Rules come from the file named by LIVRANO_REGRAS_SPED; on failure erro carries the reason
    // and the test stops.
    ASSERT_TRUE(validador.CarregaRegrasDoArquivo(QStringLiteral(LIVRANO_REGRAS_SPED), &erro)) << erro.toStdString();
    // An empty table would make the zero-findings check below prove nothing, so the test stops
    // here.
    ASSERT_FALSE(validador.CDSTabErros().isEmpty());

    // Four months, each in a different layout version; the same validador with its loaded rules is
    // reused for all of them.
    for (const QDate ini : {QDate(2019, 3, 1), QDate(2023, 6, 1), QDate(2025, 1, 1), QDate(2026, 2, 1)}) {
        // Fills sped for the month before blocks D and E are filled; the COD_VER read next decides
        // whether the D700 and D750 groups are added.
        demo::preencheRegistros(sped, ini);
        sped.Bloco_0.Registro0000().IND_PERFIL = pfPerfilB;   // the D600 group is not for profile A
        // Compared by the version enum: from vlVersao116 on, the electronic invoice groups are
        // filled.
        const bool faturasEletronicas = sped.Bloco_0.Registro0000().COD_VER >= vlVersao116;
        preencheBlocoD(sped.Bloco_D, ini, faturasEletronicas);
        preencheBlocoE(sped.Bloco_E, ini);
        // gera writes the file at filePath, which ValidaArquivo reads again below, and returns its
        // lines.
        const QStringList lines = gera();
        ASSERT_FALSE(lines.isEmpty()) << ini.year();

        // Every register of both blocks is in the file (the D700 and D750 groups from layout 017 on).
        QStringList presentes;
        // Collects the codes of the D and E lines; removeDuplicates keeps one per register kind,
        // since the count compares with kinds declared.
        for (const QString &l : lines)
            if (l.startsWith(u"|D") || l.startsWith(u"|E"))
                presentes << efdtest::codeOf(l);
        presentes.removeDuplicates();
        // Counts the layout entries of blocks D and E whose period gate holds for the month, from
        // its first to last day, at the version of the last day. For ini 01/02/2026 that is
        // 01/02/2026 to 28/02/2026.
        int declarados = 0;
        // Both blocks are viewed as TEfdSPED so one loop can read each one's layout().
        for (TEfdSPED *bloco : {static_cast<TEfdSPED *>(&sped.Bloco_D), static_cast<TEfdSPED *>(&sped.Bloco_E)})
            for (const efd::LayoutRegistro &reg : bloco->layout())
                if (reg.gate.periodo.holds(efd::RenderContext{ini, ini.addMonths(1).addDays(-1),
                                                              versaoLeiauteDoPeriodo(ini.addMonths(1).addDays(-1)), {}, atOutros}))
                    ++declarados;
        // Only the counts are compared; on a mismatch the codes found are printed.
        EXPECT_EQ(presentes.size(), declarados) << ini.year() << ": " << presentes.join(u',').toStdString();
        EXPECT_EQ(efdtest::countErrors(lines), QStringList()) << ini.year();

        // One line per finding: register, field number, field id, message and content, joined by |
        // and printed if any turn up.
        QStringList achados;
        const ValidadorSped::Resultado r = validador.ValidaArquivo(filePath(), QString(), [&](const Ocorrencia &o) {
            // The three-argument arg fills %3, %4 and %5 in one call.
            achados << QStringLiteral("%1|%2|%3|%4|%5").arg(o.registro).arg(o.nrCampo).arg(o.idCampo, o.mensagem, o.conteudo);
        });
        // The checker must have found the file; otherwise zero findings would mean nothing.
        EXPECT_TRUE(r.arquivoEncontrado);
        EXPECT_EQ(r.ocorrencias(), 0) << ini.year() << "\n" << achados.join(u'\n').toStdString();
    }
}

} // namespace
