// A demonstration company filled in code.
#include "demoregistros.h"

namespace demo {

void preencheRegistros(TEfdLivrano &sped, QDate dtIni)
{
    const QDate dtFin = dtIni.addMonths(1).addDays(-1);
    sped.setDT_INI(dtIni);
    sped.setDT_FIN(dtFin);

    TRegistro0000 &r0000 = sped.Bloco_0.Registro0000();
    r0000.COD_VER = versaoLeiauteDoPeriodo(dtFin);
    r0000.COD_FIN = raOriginal;
    r0000.NOME = QStringLiteral("Comércio de Utilidades Exemplo Ltda");
    r0000.CNPJ = QStringLiteral("11222333000181");
    r0000.UF = QStringLiteral("SP");
    r0000.IE = QStringLiteral("110042490114");
    r0000.COD_MUN = 3550308;
    r0000.IND_PERFIL = pfPerfilA;
    r0000.IND_ATIV = atOutros;

    sped.Bloco_0.Registro0001().IND_MOV = imComDados;
    TRegistro0005 *r0005 = sped.Bloco_0.Registro0005New();
    r0005->FANTASIA = QStringLiteral("Utilidades Exemplo");
    r0005->CEP = QStringLiteral("01310100");
    r0005->ENDERECO = QStringLiteral("Avenida Paulista");
    r0005->NUM = QStringLiteral("1000");
    r0005->BAIRRO = QStringLiteral("Bela Vista");
    r0005->FONE = QStringLiteral("1133334444");
    r0005->EMAIL = QStringLiteral("fiscal@exemplo.com.br");

    TRegistro0100 *r0100 = sped.Bloco_0.Registro0100New();
    r0100->NOME = QStringLiteral("Maria da Silva Contabilidade");
    r0100->CPF = QStringLiteral("52998224725");
    r0100->CRC = QStringLiteral("1SP123456O5");
    r0100->CEP = QStringLiteral("01310100");
    r0100->ENDERECO = QStringLiteral("Rua Augusta");
    r0100->NUM = QStringLiteral("200");
    r0100->BAIRRO = QStringLiteral("Consolação");
    r0100->EMAIL = QStringLiteral("contato@contabilidade.com.br");
    r0100->COD_MUN = 3550308;

    TRegistro0150 *p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("F0001");
    p->NOME = QStringLiteral("Distribuidora Atacadista Modelo S.A.");
    p->COD_PAIS = QStringLiteral("01058");
    p->CNPJ = QStringLiteral("11444777000161");
    p->IE = QStringLiteral("110042490114");
    p->COD_MUN = 3509502;
    p->ENDERECO = QStringLiteral("Rodovia Anhanguera, km 100");
    p->BAIRRO = QStringLiteral("Distrito Industrial");

    p = sped.Bloco_0.Registro0150New();
    p->COD_PART = QStringLiteral("C0001");
    p->NOME = QStringLiteral("José Pereira");
    p->COD_PAIS = QStringLiteral("01058");
    p->CPF = QStringLiteral("52998224725");
    p->COD_MUN = 3304557;
    p->ENDERECO = QStringLiteral("Rua das Laranjeiras");
    p->NUM = QStringLiteral("15");
    p->BAIRRO = QStringLiteral("Laranjeiras");

    for (auto [unid, descr] : {std::pair{"UN", "Unidade"}, std::pair{"CX", "Caixa"}}) {
        TRegistro0190 *u = sped.Bloco_0.Registro0190New();
        u->UNID = QString::fromLatin1(unid);
        u->DESCR = QString::fromLatin1(descr);
    }

    TRegistro0200 *item = sped.Bloco_0.Registro0200New();
    item->COD_ITEM = QStringLiteral("1001");
    item->DESCR_ITEM = QStringLiteral("Garrafa térmica 1 litro");
    item->COD_BARRA = QStringLiteral("7891234567895");
    item->UNID_INV = QStringLiteral("UN");
    item->TIPO_ITEM = tiMercadoriaRevenda;
    item->COD_NCM = QStringLiteral("96170010");
    item->ALIQ_ICMS = QVariant::fromValue(Amount(18));
    TRegistro0220 *conv = sped.Bloco_0.Registro0220New();
    conv->UNID_CONV = QStringLiteral("CX");
    conv->FAT_CONV = 12;

    TRegistro0400 *nat = sped.Bloco_0.Registro0400New();
    nat->COD_NAT = QStringLiteral("5102");
    nat->DESCR_NAT = QStringLiteral("Venda de mercadoria adquirida de terceiros");

    TRegistro0460 *obs = sped.Bloco_0.Registro0460New();
    obs->COD_OBS = QStringLiteral("001");
    obs->TXT = QStringLiteral("Operação com observação de exemplo");

    sped.Bloco_1.Registro1001().IND_MOV = imComDados;
    TRegistro1010 *r1010 = sped.Bloco_1.Registro1010New();
    for (QString *ind : {&r1010->IND_EXP, &r1010->IND_CCRF, &r1010->IND_COMB, &r1010->IND_USINA, &r1010->IND_VA,
                         &r1010->IND_EE, &r1010->IND_CART, &r1010->IND_FORM, &r1010->IND_AER, &r1010->IND_GIAF1,
                         &r1010->IND_GIAF3, &r1010->IND_GIAF4, &r1010->IND_REST_RESSARC_COMPL_ICMS})
        *ind = QStringLiteral("N");
}

} // namespace demo
