// Files that hold every register of Blocks G, H, K, B and 1 that their layout version has, filled with
// sound values, pass the file check (the shipped rules and the layout of the version) without a finding:
// a company of the Federal District (Block B) and one of Pernambuco (the incentive guides, 1960 to 1980).
#include "app/conferencia/validadorsped.h"
#include "demo/demoregistros.h"
#include "efdtestutil.h"

namespace {

using efdtest::GeneratorFixture;

const QString kRegrasSped = QStringLiteral(LIVRANO_REGRAS_SPED);
// One 44-character key serves both G130 and 1105.
const QString kChave = QStringLiteral("53240311222333000181550010000001231000001234");

// Each block method creates its registers in parent-then-child order, filling the fields the rules
// and layout check for that register.
class RegistrosConferidosTest : public GeneratorFixture
{
protected:
    // Day d of the period: dia(1) is DT_INI, so for June 2024 dia(10) is 10 June.
    QDate dia(int d) const { return sped.DT_INI().addDays(d - 1); }
    // The version is read back from 0000, so Block 1 follows whatever version the filling for that
    // year put there.
    TEfdVersaoLeiauteLivrano versao() const { return sped.Bloco_0.Registro0000().COD_VER; }

    // In G110, VL_TRIB_EXP / VL_TOTAL = 800 / 1000 = 0.8 = IND_PER_SAI, and SOM_PARC × 0.8 = 25 ×
    // 0.8 = 20 = ICMS_APROP. G126 repeats this arithmetic.
    void blocoG()
    {
        // Marks the block as holding data, so its registers are written.
        sped.Bloco_G.RegistroG001().IND_MOV = imComDados;
        TRegistroG110 *g = sped.Bloco_G.RegistroG110New();
        g->DT_INI = sped.DT_INI();
        g->DT_FIN = sped.DT_FIN();
        g->SALDO_IN_ICMS = 1200;
        g->SOM_PARC = 25;
        g->VL_TRIB_EXP = 800;
        g->VL_TOTAL = 1000;
        g->IND_PER_SAI = Quantidade(0.8);
        g->ICMS_APROP = 20;
        TRegistroG125 *m = sped.Bloco_G.RegistroG125New();
        m->COD_IND_BEM = QStringLiteral("BEM01");
        m->DT_MOV = dia(3);
        m->TIPO_MOV = mbImobilizacaoIndividual;
        m->VL_IMOB_ICMS_OP = 1200;
        m->NUM_PARC = 1;
        m->VL_PARC_PASS = 25;
        TRegistroG126 *o = sped.Bloco_G.RegistroG126New();
        o->DT_INI = sped.DT_INI();
        o->DT_FIN = sped.DT_FIN();
        o->NUM_PARC = 1;
        o->VL_PARC_PASS = 25;
        o->VL_TRIB_OC = 800;
        o->VL_TOTAL = 1000;
        o->IND_PER_SAI = Quantidade(0.8);
        o->VL_PARC_APROP = 20;
        // A third-party document naming participant F0001 and carrying the shared access key.
        TRegistroG130 *d = sped.Bloco_G.RegistroG130New();
        d->IND_EMIT = edTerceiros;
        d->COD_PART = QStringLiteral("F0001");
        d->COD_MOD = QStringLiteral("55");
        d->SERIE = QStringLiteral("1");
        d->NUM_DOC = QStringLiteral("123");
        d->CHV_NFE_CTE = kChave;
        d->DT_DOC = dia(2);
        TRegistroG140 *i = sped.Bloco_G.RegistroG140New();
        i->NUM_ITEM = QStringLiteral("1");
        i->COD_ITEM = QStringLiteral("1001");
        i->QTDE = 1;
        i->UNID = QStringLiteral("UN");
        i->VL_ICMS_OP_APLICADO = 1200;
    }

    // The inventory is dated the day before the period starts.
    void blocoH()
    {
        sped.Bloco_H.RegistroH001().IND_MOV = imComDados;
        TRegistroH005 *h = sped.Bloco_H.RegistroH005New();
        h->DT_INV = sped.DT_INI().addDays(-1);
        // Raw 252500 is 25.25, which equals QTD × VL_UNIT = 2.5 × 10.1. H020's VL_ICMS, raw 45450
        // = 4.545, is 18% of that base.
        h->VL_INV = Amount::fromRaw(252500);
        h->MOT_INV = miFinalPeriodo;
        TRegistroH010 *i = sped.Bloco_H.RegistroH010New();
        i->COD_ITEM = QStringLiteral("1001");
        i->UNID = QStringLiteral("UN");
        i->QTD = Quantidade(2.5);
        i->VL_UNIT = Quantidade(10.1);
        i->VL_ITEM = Amount::fromRaw(252500);
        i->IND_PROP = piInformante;
        i->COD_CTA = QStringLiteral("1.1.3.01");
        i->VL_ITEM_IR = Amount::fromRaw(252500);
        TRegistroH020 *icms = sped.Bloco_H.RegistroH020New();
        icms->CST_ICMS = QStringLiteral("000");
        icms->BC_ICMS = Amount::fromRaw(252500);
        icms->VL_ICMS = Amount::fromRaw(45450);
        // H030 is created every year; the test requires its 9900 entry only from 2020.
        TRegistroH030 *st = sped.Bloco_H.RegistroH030New();
        st->VL_ICMS_OP = Quantidade(1.818);
        st->VL_BC_ICMS_ST = Quantidade(13.3);
        st->VL_ICMS_ST = Quantidade(0.576);
    }

    void blocoK()
    {
        sped.Bloco_K.RegistroK001().IND_MOV = imComDados;
        sped.Bloco_K.RegistroK010New()->IND_TIPO_LEIAUTE = itlCompleto;
        TRegistroK100 *p = sped.Bloco_K.RegistroK100New();
        p->DT_INI = sped.DT_INI();
        p->DT_FIN = sped.DT_FIN();
        TRegistroK200 *e = sped.Bloco_K.RegistroK200New();
        e->DT_EST = p->DT_FIN;
        e->COD_ITEM = QStringLiteral("1001");
        e->QTD = Quantidade(12.5);
        e->IND_EST = estPropInformanteTerceiros;
        e->COD_PART = QStringLiteral("F0001");
        TRegistroK210 *d = sped.Bloco_K.RegistroK210New();
        d->DT_INI_OS = dia(2);
        d->DT_FIN_OS = dia(3);
        d->COD_DOC_OS = QStringLiteral("OS1");
        d->COD_ITEM_ORI = QStringLiteral("1001");
        d->QTD_ORI = 2;
        TRegistroK215 *dd = sped.Bloco_K.RegistroK215New();
        dd->COD_ITEM_DES = QStringLiteral("2001");
        dd->QTD_DES = 4;
        TRegistroK220 *m = sped.Bloco_K.RegistroK220New();
        m->DT_MOV = dia(5);
        m->COD_ITEM_ORI = QStringLiteral("1001");
        m->COD_ITEM_DEST = QStringLiteral("2001");
        m->QTD = 3;
        m->QTD_DEST = 3;
        TRegistroK230 *op = sped.Bloco_K.RegistroK230New();
        op->DT_INI_OP = dia(2);
        op->DT_FIN_OP = dia(10);
        op->COD_DOC_OP = QStringLiteral("OP1");
        op->COD_ITEM = QStringLiteral("1001");
        op->QTD_ENC = Quantidade(12.5);
        TRegistroK235 *ins = sped.Bloco_K.RegistroK235New();
        ins->DT_SAIDA = dia(3);
        ins->COD_ITEM = QStringLiteral("2001");
        ins->QTD = Quantidade(0.25);
        TRegistroK250 *t = sped.Bloco_K.RegistroK250New();
        t->DT_PROD = dia(7);
        t->COD_ITEM = QStringLiteral("1001");
        t->QTD = 5;
        TRegistroK255 *ti = sped.Bloco_K.RegistroK255New();
        ti->DT_CONS = dia(7);
        ti->COD_ITEM = QStringLiteral("2001");
        ti->QTD = 1;
        TRegistroK260 *r = sped.Bloco_K.RegistroK260New();
        r->COD_OP_OS = QStringLiteral("R1");
        r->COD_ITEM = QStringLiteral("1001");
        r->DT_SAIDA = dia(8);
        r->QTD_SAIDA = 1;
        r->DT_RET = dia(9);
        r->QTD_RET = 1;
        TRegistroK265 *rc = sped.Bloco_K.RegistroK265New();
        rc->COD_ITEM = QStringLiteral("2001");
        rc->QTD_CONS = 1;
        TRegistroK270 *c = sped.Bloco_K.RegistroK270New();
        // The correction covers the whole previous month: for a June period, 1 May to 31 May.
        // K280's stock date is that month's last day.
        c->DT_INI_AP = sped.DT_INI().addMonths(-1);
        c->DT_FIN_AP = sped.DT_INI().addDays(-1);
        c->COD_OP_OS = QStringLiteral("OP0");
        c->COD_ITEM = QStringLiteral("1001");
        c->QTD_COR_POS = 1;
        c->ORIGEM = QStringLiteral("1");
        TRegistroK275 *ci = sped.Bloco_K.RegistroK275New();
        ci->COD_ITEM = QStringLiteral("2001");
        ci->QTD_COR_NEG = 1;
        TRegistroK280 *ce = sped.Bloco_K.RegistroK280New();
        ce->DT_EST = sped.DT_INI().addDays(-1);
        ce->COD_ITEM = QStringLiteral("1001");
        ce->QTD_COR_POS = Quantidade(1.5);
        TRegistroK290 *pc = sped.Bloco_K.RegistroK290New();
        pc->DT_INI_OP = dia(2);
        pc->DT_FIN_OP = dia(4);
        pc->COD_DOC_OP = QStringLiteral("OP2");
        TRegistroK291 *pp = sped.Bloco_K.RegistroK291New();
        pp->COD_ITEM = QStringLiteral("1001");
        pp->QTD = 1;
        TRegistroK292 *pi = sped.Bloco_K.RegistroK292New();
        pi->COD_ITEM = QStringLiteral("2001");
        pi->QTD = 1;
        sped.Bloco_K.RegistroK300New()->DT_PROD = dia(9);
        TRegistroK301 *tp = sped.Bloco_K.RegistroK301New();
        tp->COD_ITEM = QStringLiteral("1001");
        tp->QTD = 1;
        TRegistroK302 *tc = sped.Bloco_K.RegistroK302New();
        tc->COD_ITEM = QStringLiteral("2001");
        tc->QTD = 1;
    }

    // B020 and B025 both carry an ISS of 50 on a base of 1000, that is 5%. B030 covers a
    // simplified run of documents 1 to 20.
    void blocoB()
    {
        sped.Bloco_B.RegistroB001().IND_MOV = imComDados;
        TRegistroB020 *nf = sped.Bloco_B.RegistroB020New();
        nf->IND_OPER = tpSaidaPrestacao;
        nf->IND_EMIT = edEmissaoPropria;
        nf->COD_PART = QStringLiteral("C0001");
        nf->COD_MOD = QStringLiteral("03");
        nf->SER = QStringLiteral("1");
        nf->NUM_DOC = QStringLiteral("77");
        nf->DT_DOC = dia(10);
        nf->COD_MUN_SERV = QStringLiteral("5300108");
        nf->VL_CONT = 1000;
        nf->VL_BC_ISS = 1000;
        nf->VL_ISS = 50;
        TRegistroB025 *det = sped.Bloco_B.RegistroB025New();
        det->VL_CONT_P = 1000;
        det->VL_BC_ISS_P = 1000;
        det->ALIQ_ISS = 5;
        det->VL_ISS_P = 50;
        det->COD_SERV = QStringLiteral("0107");
        TRegistroB030 *simp = sped.Bloco_B.RegistroB030New();
        simp->COD_MOD = QStringLiteral("3A");
        simp->NUM_DOC_INI = QStringLiteral("1");
        simp->NUM_DOC_FIN = QStringLiteral("20");
        simp->DT_DOC = dia(11);
        simp->VL_CONT = 200;
        TRegistroB035 *sdet = sped.Bloco_B.RegistroB035New();
        sdet->VL_CONT_P = 200;
        sdet->COD_SERV = QStringLiteral("0107");
        TRegistroB350 *fin = sped.Bloco_B.RegistroB350New();
        fin->COD_CTD = QStringLiteral("7.1.1");
        fin->CTA_ISS = QStringLiteral("Rendas de tarifas");
        fin->CTA_COSIF = QStringLiteral("71100");
        fin->QTD_OCOR = 3;
        fin->COD_SERV = QStringLiteral("1501");
        fin->VL_CONT = 300;
        TRegistroB420 *tot = sped.Bloco_B.RegistroB420New();
        tot->VL_CONT = 1000;
        tot->COD_SERV = QStringLiteral("0107");
        TRegistroB440 *ret = sped.Bloco_B.RegistroB440New();
        ret->IND_OPER = tpEntradaAquisicao;
        ret->COD_PART = QStringLiteral("F0001");
        ret->VL_CONT_RT = 10;
        TRegistroB460 *ded = sped.Bloco_B.RegistroB460New();
        ded->IND_DED = tidOutros;
        ded->VL_DED = 5;
        ded->IND_PROC = tipOutros;
        ded->COD_INF_OBS = QStringLiteral("001");
        ded->IND_OBR = tioISSProprio;
        sped.Bloco_B.RegistroB470New()->VL_ISS = 50;
        TRegistroB500 *uni = sped.Bloco_B.RegistroB500New();
        uni->VL_REC = 900;
        uni->QTD_PROF = 1;
        TRegistroB510 *prof = sped.Bloco_B.RegistroB510New();
        prof->IND_PROF = QStringLiteral("0");
        prof->IND_ESC = QStringLiteral("1");
        prof->IND_SOC = QStringLiteral("0");
        prof->CPF = QStringLiteral("52998224725");
        prof->NOME = QStringLiteral("Ana Souza");
    }

    // Block 1 registers that depend on the layout version are chosen by comparing versao() with
    // vlVersao113 and vlVersao114.
    void bloco1()
    {
        // 1001 with data and its 1010 come from the demonstration company.
        TRegistro1100 *e = sped.Bloco_1.Registro1100New();
        e->IND_DOC = docDeclaracaoUnicaExportacao;
        e->NRO_DE = QStringLiteral("24BR0000001234");
        e->DT_DE = dia(2);
        e->NAT_EXP = exDireta;
        e->DT_AVB = dia(4);
        e->TP_CHC = ceBL;
        e->PAIS = QStringLiteral("249");
        TRegistro1105 *ed = sped.Bloco_1.Registro1105New();
        ed->COD_MOD = QStringLiteral("55");
        ed->SERIE = QStringLiteral("1");
        ed->NUM_DOC = QStringLiteral("500");
        ed->CHV_NFE = kChave;
        ed->DT_DOC = dia(2);
        ed->COD_ITEM = QStringLiteral("1001");
        TRegistro1110 *ei = sped.Bloco_1.Registro1110New();
        ei->COD_PART = QStringLiteral("F0001");
        ei->COD_MOD = QStringLiteral("55");
        ei->NUM_DOC = QStringLiteral("321");
        ei->DT_DOC = dia(1);
        ei->QTD = 10;
        ei->UNID = QStringLiteral("UN");
        TRegistro1200 *cr = sped.Bloco_1.Registro1200New();
        cr->COD_AJ_APUR = QStringLiteral("SP020001");
        cr->SLD_CRED = 100;
        cr->CRED_UTIL = 40;
        cr->SLD_CRED_FIM = 60;
        TRegistro1210 *uso = sped.Bloco_1.Registro1210New();
        uso->TIPO_UTIL = QStringLiteral("SP01");
        uso->VL_CRED_UTIL = 40;
        if (versao() >= vlVersao113) {
            sped.Bloco_1.Registro1250New()->VL_ICMS_ST_REST = 10;
            TRegistro1255 *mot = sped.Bloco_1.Registro1255New();
            mot->COD_MOT_REST_COMPL = QStringLiteral("SP000");
            mot->VL_ICMS_ST_REST_MOT = 10;
        }
        // ESTQ_ESCR = ESTQ_ABERT − VOL_SAIDAS = 1000 − 200 = 800, and the physical closing matches
        // it. The tank in 1310 repeats these numbers.
        TRegistro1300 *comb = sped.Bloco_1.Registro1300New();
        comb->COD_ITEM = QStringLiteral("3001");
        comb->DT_FECH = dia(1);
        comb->ESTQ_ABERT = 1000;
        comb->VOL_DISP = 1000;
        comb->VOL_SAIDAS = 200;
        comb->ESTQ_ESCR = 800;
        comb->FECH_FISICO = 800;
        TRegistro1310 *tanque = sped.Bloco_1.Registro1310New();
        tanque->NUM_TANQUE = QStringLiteral("1");
        tanque->ESTQ_ABERT = 1000;
        tanque->VOL_DISP = 1000;
        tanque->VOL_SAIDAS = 200;
        tanque->ESTQ_ESCR = 800;
        tanque->FECH_FISICO = 800;
        tanque->CAP_TANQUE = QStringLiteral("15000");
        TRegistro1320 *bico = sped.Bloco_1.Registro1320New();
        bico->NUM_BICO = 1;
        // Closing minus opening reading, 5200.5 − 5000.5, equals VOL_VENDAS, 200.
        bico->VAL_FECHA = Quantidade(5200.5);
        bico->VAL_ABERT = Quantidade(5000.5);
        bico->VOL_VENDAS = 200;
        TRegistro1350 *bomba = sped.Bloco_1.Registro1350New();
        bomba->SERIE = QStringLiteral("BX-1");
        bomba->FABRICANTE = QStringLiteral("Bombas Ltda");
        bomba->MODELO = QStringLiteral("M1");
        bomba->TIPO_MEDICAO = medDigital;
        TRegistro1360 *lacre = sped.Bloco_1.Registro1360New();
        lacre->NUM_LACRE = QStringLiteral("L123");
        lacre->DT_APLICACAO = dia(1);
        TRegistro1370 *b = sped.Bloco_1.Registro1370New();
        b->NUM_BICO = 1;
        b->COD_ITEM = QStringLiteral("3001");
        b->NUM_TANQUE = QStringLiteral("1");
        sped.Bloco_1.Registro1390New()->COD_PROD = QStringLiteral("1");
        TRegistro1391 *u = sped.Bloco_1.Registro1391New();
        u->DT_REGISTRO = dia(5);
        u->QTD_MOID = 100;
        u->ESTQ_INI = 50;
        u->ESTQ_FIN = 60;
        u->COD_ITEM = QStringLiteral("3001");
        u->TP_RESIDUO = 1;
        u->QTD_RESIDUO = 2;
        TRegistro1400 *ipm = sped.Bloco_1.Registro1400New();
        ipm->COD_ITEM = QStringLiteral("1001");
        ipm->MUN = 3550308;
        ipm->VALOR = 100;
        TRegistro1500 *ee = sped.Bloco_1.Registro1500New();
        ee->IND_OPER = tpSaidaPrestacao;
        ee->IND_EMIT = edEmissaoPropria;
        ee->COD_PART = QStringLiteral("C0001");
        ee->COD_MOD = QStringLiteral("06");
        ee->COD_SIT = sdRegular;
        ee->COD_CONS = ccComercial;
        ee->NUM_DOC = QStringLiteral("900");
        ee->DT_DOC = dia(3);
        ee->DT_E_S = dia(3);
        ee->VL_DOC = 150;
        ee->VL_FORN = 150;
        ee->TP_LIGACAO = tlTrifasico;
        ee->COD_GRUPO_TENSAO = gtB3;
        TRegistro1510 *item = sped.Bloco_1.Registro1510New();
        item->NUM_ITEM = QStringLiteral("1");
        item->COD_ITEM = QStringLiteral("1001");
        item->COD_CLASS = QStringLiteral("0101");
        item->VL_ITEM = 150;
        item->CST_ICMS = QStringLiteral("000");
        item->CFOP = QStringLiteral("5258");
        item->ALIQ_ICMS = 18;
        item->IND_REC = trPropria;
        if (versao() <= vlVersao114) {
            TRegistro1600 *cartao = sped.Bloco_1.Registro1600New();
            cartao->COD_PART = QStringLiteral("F0001");
            cartao->TOT_CREDITO = 100;
        } else {
            TRegistro1601 *pagamento = sped.Bloco_1.Registro1601New();
            pagamento->COD_PART_IP = QStringLiteral("F0001");
            pagamento->TOT_VS = 100;
        }
        TRegistro1700 *doc = sped.Bloco_1.Registro1700New();
        doc->COD_DISP = cdaBlocos;
        doc->COD_MOD = QStringLiteral("01");
        doc->SER = QStringLiteral("1");
        doc->NUM_DOC_INI = QStringLiteral("1");
        doc->NUM_DOC_FIN = QStringLiteral("50");
        doc->NUM_AUT = QStringLiteral("123456");
        TRegistro1710 *canc = sped.Bloco_1.Registro1710New();
        canc->NUM_DOC_INI = QStringLiteral("7");
        canc->NUM_DOC_FIN = QStringLiteral("7");
        TRegistro1800 *dcta = sped.Bloco_1.Registro1800New();
        dcta->VL_CARGA = 100;
        dcta->IND_RAT = Quantidade(0.4);
        TRegistro1900 *sub = sped.Bloco_1.Registro1900New();
        sub->IND_APUR_ICMS = QStringLiteral("3");
        sub->DESCR_COMPL_OUT_APUR = QStringLiteral("Sub-apuração de exemplo");
        TRegistro1910 *per = sped.Bloco_1.Registro1910New();
        per->DT_INI = sped.DT_INI();
        per->DT_FIN = sped.DT_FIN();
        sped.Bloco_1.Registro1920New()->VL_TOT_TRANSF_DEBITOS_OA = 10;
        TRegistro1921 *aj = sped.Bloco_1.Registro1921New();
        aj->COD_AJ_APUR = QStringLiteral("SP030001");
        aj->VL_AJ_APUR = 1;
        TRegistro1922 *proc = sped.Bloco_1.Registro1922New();
        proc->NUM_PROC = QStringLiteral("123");
        proc->IND_PROC = opSefaz;
        TRegistro1923 *ajdoc = sped.Bloco_1.Registro1923New();
        ajdoc->COD_PART = QStringLiteral("F0001");
        ajdoc->COD_MOD = QStringLiteral("55");
        ajdoc->NUM_DOC = QStringLiteral("321");
        ajdoc->DT_DOC = dia(1);
        ajdoc->VL_AJ_ITEM = 1;
        TRegistro1925 *inf = sped.Bloco_1.Registro1925New();
        inf->COD_INF_ADIC = QStringLiteral("SP900001");
        inf->VL_INF_ADIC = 1;
        TRegistro1926 *ob = sped.Bloco_1.Registro1926New();
        ob->COD_OR = QStringLiteral("000");
        ob->VL_OR = 10;
        ob->DT_VCTO = dia(20);
        ob->COD_REC = QStringLiteral("046-2");
        // MMyyyy of the period start: June 2024 gives "062024".
        ob->MES_REF = sped.DT_INI().toString(QStringLiteral("MMyyyy"));
        ob->IND_PROC = opNenhum;
        TRegistro1960 *g1 = sped.Bloco_1.Registro1960New();
        g1->IND_AP = QStringLiteral("1");
        g1->G1_01 = 10;
        TRegistro1970 *g3 = sped.Bloco_1.Registro1970New();
        g3->IND_AP = QStringLiteral("2");
        g3->G3_01 = 10;
        TRegistro1975 *base = sped.Bloco_1.Registro1975New();
        // Raw 35000 is a rate of 3.5.
        base->ALIQ_IMP_BASE = Amount::fromRaw(35000);
        base->G3_10 = 10;
        TRegistro1980 *g4 = sped.Bloco_1.Registro1980New();
        g4->IND_AP = QStringLiteral("3");
        g4->G4_01 = 10;
    }

    // The file of the month of `ano`, every register filled, and what the file check found in it.
    QStringList achados(int ano, const char *uf, QStringList *linhas)
    {
        // The period is June of `ano`, and the state is overridden after the demonstration
        // filling.
        demo::preencheRegistros(sped, QDate(ano, 6, 1));
        sped.Bloco_0.Registro0000().UF = QString::fromLatin1(uf);
        // Item 2001, the input named by Block K and other registers, is added to Block 0 so those
        // references resolve.
        TRegistro0200 *insumo = sped.Bloco_0.Registro0200New();
        insumo->COD_ITEM = QStringLiteral("2001");
        insumo->DESCR_ITEM = QStringLiteral("Insumo");
        insumo->UNID_INV = QStringLiteral("UN");
        insumo->TIPO_ITEM = tiMateriaPrima;
        blocoB();
        blocoG();
        blocoH();
        blocoK();
        bloco1();
        *linhas = gera();
        QStringList out;
        // Each finding is flattened to line|register|field|message|content, so a failure prints
        // the whole finding.
        const ValidadorSped::Resultado r = validador.ValidaArquivo(filePath(), QString(), [&](const Ocorrencia &o) {
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(o.linha).arg(o.registro, o.idCampo, o.mensagem, o.conteudo);
        });
        // Both flags are checked so that an empty list means the check read the file and ran to
        // the end, not that it stopped early.
        EXPECT_TRUE(r.arquivoEncontrado);
        EXPECT_TRUE(r.concluida);
        return out;
    }

    ValidadorSped validador;
};

TEST_F(RegistrosConferidosTest, EveryRegisterOfItsVersionPassesTheFileCheck)
{
    // Every register filled with sample values that are not meant to add up: the registers one by one
    // (the rules and the layout); the cross-register check has its own cases in tests/app/conferencia.
    validador.setConferenciaCruzada(false);
    QString erro;
    // The ASSERT on CDSTabErros ensures rules were really loaded, so an empty findings list is not
    // vacuous.
    ASSERT_TRUE(validador.CarregaRegrasDoArquivo(kRegrasSped, &erro)) << erro.toStdString();
    ASSERT_FALSE(validador.CDSTabErros().isEmpty());
    // The years cross the version changes the expectations below depend on: 2020 (H030, 1250,
    // 1255), 2022 (1601) and 2023 (K010).
    for (int ano : {2019, 2021, 2023, 2024, 2026}) {
        for (const char *uf : {"DF", "PE"}) {
            QStringList linhas;
            EXPECT_EQ(achados(ano, uf, &linhas), QStringList()) << ano << " " << uf;
            EXPECT_EQ(efdtest::countErrors(linhas), QStringList()) << ano << " " << uf;
            // Block B only in the Federal District, the incentive guides only in Pernambuco.
            const bool df = QLatin1StringView(uf) == u"DF";
            // B020 appears once in the Federal District and never in Pernambuco.
            EXPECT_EQ(withCode(linhas, u"B020"_qs).size(), df ? 1 : 0) << ano;
            EXPECT_EQ(withCode(linhas, u"1975"_qs).size(), df ? 0 : 1) << ano;
            // Every register the layout of the version has: counted from the 9900 lines.
            QStringList escritos;
            // In "|9900|G110|1|", characters 1–4 hold 9900 and characters 6–9 hold the counted
            // register's code.
            for (const QString &l : withCode(linhas, u"9900"_qs))
                escritos << l.mid(6, 4);
            QStringList esperados = QStringLiteral("G110 G125 G126 G130 G140 H005 H010 H020 K100 K200 K210 K215 K220 K230 "
                                                   "K235 K250 K255 K260 K265 K270 K275 K280 K290 K291 K292 K300 K301 K302 "
                                                   "1100 1105 1110 1200 1210 1300 1310 1320 1350 1360 1370 1390 1391 1400 "
                                                   "1500 1510 1700 1710 1800 1900 1910 1920 1921 1922 1923 1925 1926")
                                        .split(u' ');
            if (ano >= 2020)
                esperados << u"H030"_qs << u"1250"_qs << u"1255"_qs;
            esperados << (ano >= 2022 ? u"1601"_qs : u"1600"_qs);
            for (const QString &codigo : esperados)
                EXPECT_TRUE(escritos.contains(codigo)) << codigo.toStdString() << " " << ano << " " << uf;
            // EXPECT_EQ checks both ways: present from 2023 and absent in 2019 and 2021.
            EXPECT_EQ(escritos.contains(u"K010"_qs), ano >= 2023) << ano;
        }
    }
    // Across all ten files, none of the generator's collected reports may contain "(1-16".
    EXPECT_EQ(reports.filter(u"(1-16"_qs), QStringList());
}

} // namespace
