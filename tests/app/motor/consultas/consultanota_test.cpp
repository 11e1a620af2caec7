// Tests of the company, invoice and last-entry queries on each server: columns, the period's conditions,
// the order that keeps a document's rows together, computed columns, and the demo database on both servers.
#include "tests/data/servidorteste.h"

#include "app/motor/consultas/consultanota.h"
#include "data/arqlocal.h"
#include "data/conectabanco.h"
#include "data/tiquery.h"
#include "demo/banco/criabanco.h"
#include "demo/banco/esquema.h"
#include "demo/banco/servidordemo.h"
#include "tests/demo/banco/basemodelo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>

using namespace Qt::StringLiterals;
namespace tab = demo::tab;

namespace {

// February 2024 has 29 days. The scenarios put documents on both bounds and one day outside each,
// and both bounds count as inside the period.
const QDate kInicio(2024, 2, 1);
const QDate kFim(2024, 2, 29);

// The 144 columns of the invoice query, in order.
const QStringList kColunasNota = {
    u"NR_ITENS"_s, u"NOTA"_s, u"DT_EMISSAO"_s, u"CREDOR"_s, u"ALIQUOTA"_s, u"BASE_ICM"_s, u"BASE_IPI"_s, u"SERIE"_s,
    u"VALOR"_s, u"DT_ENTRADA"_s, u"VAL_PRODUTOS"_s, u"FRETE"_s, u"ISENTA_ICM"_s, u"ISENTA_IPI"_s, u"OUTRAS_IPI"_s,
    u"SEGURO"_s, u"VALOR_ICM"_s, u"VALOR_IPI"_s, u"DESCONTO"_s, u"DESPESA"_s, u"PIS"_s, u"COFINS"_s, u"DANFE"_s,
    u"TIPFISCAL"_s, u"TP_FRETE"_s, u"OUTRAS_ICM"_s, u"DI"_s, u"VALOR_ST"_s, u"BASE_ST"_s, u"QTDE_VOL"_s,
    u"PESO_BRT"_s, u"PESO_LIQ"_s, u"VAL_IMPORT"_s, u"SITUACAO"_s, u"MENSAGEM"_s, u"BASE_ICMS_DIF"_s,
    u"VAL_ICMS_DIF"_s, u"VAL_ICMS_DIF_ITEM"_s, u"ALIQ_DIF"_s, u"COD_AJUS_DIF"_s, u"CODIGO"_s, u"COR"_s, u"TAM"_s,
    u"ORIGEM"_s, u"VAL_FRETE_ITEM"_s, u"VAL_DESC_ITEM"_s, u"QTDE_ITEM"_s, u"PRECO_ITEM"_s, u"VALOR_ITEM"_s,
    u"BASE_ICMS_ITEM"_s, u"ICMS_ITEM"_s, u"VALOR_ICMS_ITEM"_s, u"BASE_IPI_ITEM"_s, u"IPI_ITEM"_s,
    u"VALOR_IPI_ITEM"_s, u"NATUREZA"_s, u"BASE_PIS_ITEM"_s, u"BASE_COFINS_ITEM"_s, u"DESCRICAO"_s, u"LOTE"_s,
    u"CLAFIS"_s, u"CODSPED"_s, u"CODTRI"_s, u"TRIB_COFINS"_s, u"TRIB_IPI"_s, u"TRIB_PIS"_s, u"UNIDADE"_s,
    u"DESC_UNIDADE"_s, u"CONV_UN"_s, u"VALOR_ST_ITEM"_s, u"PERC_ST_ITEM"_s, u"BASE_ST_ITEM"_s, u"IND_MOV"_s,
    u"TIPO_IT"_s, u"PERC_PIS_ITEM"_s, u"PERC_COFINS_ITEM"_s, u"CUSTO"_s, u"DESCTIPFISCAL"_s, u"ABREVI"_s,
    u"DESC_NAT"_s, u"PIS_COFINS"_s, u"TP_NAT"_s, u"COND_PAGTO"_s, u"TP_ICMS"_s, u"TP_IPI"_s, u"NAT_CONT"_s,
    u"CFOP"_s, u"TIPO_NAT"_s, u"NCM"_s, u"DESCSPED"_s, u"UNIDADE_PROD"_s, u"CODSPED_PROD"_s, u"NCM_PROD"_s,
    u"ICMS_ITEM_PROD"_s, u"SUB_GRUPO"_s, u"UNIDADE_MAT"_s, u"CODSPED_MAT"_s, u"NCM_MAT"_s, u"ICMS_ITEM_MAT"_s,
    u"UNIDADE_SERV"_s, u"CODSPED_SERV"_s, u"ICMS_ITEM_SERV"_s, u"CODCLI"_s, u"NOME"_s, u"COD_PAIS"_s, u"CNPJ"_s,
    u"INSCRICAO"_s, u"SUFRAMA"_s, u"ENDERECO"_s, u"NUM_END"_s, u"COMPLEMENTO"_s, u"BAIRRO"_s, u"TIPO_CLI"_s,
    u"TELEFONE"_s, u"FAX"_s, u"EMAIL"_s, u"COD_TRAN"_s, u"PLACA_TRAN"_s, u"UF_TRAN"_s, u"CEP"_s, u"CODMUN"_s,
    u"NOMCEP"_s, u"ESTCEP"_s, u"COD_CID"_s, u"LOGR_CEP"_s, u"TP_EMI"_s, u"DT_EMI_I"_s, u"DT_EMI_F"_s,
    u"DT_SAI_I"_s, u"DT_SAI_F"_s, u"VALOR_DESPESA_ITEM"_s, u"TIPFAT"_s, u"PESSOA_NAO_CONTRIB"_s, u"PERC_FCP"_s,
    u"PERC_ALIQ_INT"_s, u"DESC_UNIDADE_SERV"_s, u"DESC_UNIDADE_MAT"_s, u"DESC_UNIDADE_PROD"_s, u"BARRA"_s,
    u"VAL_ICMS_REMET"_s, u"VAL_ICMS_DEST"_s, u"ORDEM"_s, u"TIPO_NAT_CAPA"_s, u"VAL_DESONERA"_s,
};

// Names are upper-cased because PostgreSQL returns unquoted column names in lower case and
// Firebird in upper case, so one expected list serves both servers.
QStringList nomesDasColunas(const TTIQuery &q)
{
    QStringList nomes;
    for (int i = 0; i < q.fieldCount(); ++i)
        nomes << q.fieldName(i).toUpper();
    return nomes;
}

// The rest of the rows, the given columns of each as text (every column when none is given).
QList<QStringList> linhas(TTIQuery &q, QStringList colunas = {})
{
    // Reads from the current row to the end and leaves the query at eof, so call it right after
    // opening to get every row.
    if (colunas.isEmpty())
        colunas = nomesDasColunas(q);
    QList<QStringList> r;
    for (; !q.eof(); q.next()) {
        QStringList l;
        for (const QString &c : colunas)
            l << (q.fieldByName(c).isNull() ? u"<null>"_s : q.fieldByName(c).asString());
        r << l;
    }
    return r;
}

// Rows become lines and columns are joined by "|": {{"1","100"},{"0","000501"}} gives
// "1|100\n0|000501".
QString junta(const QList<QStringList> &ls)
{
    QStringList r;
    for (const QStringList &l : ls)
        r << l.join(u'|');
    return r.join(u'\n');
}

// What identifies one document among the invoice query's rows.
QString chaveDoDocumento(const TTIQuery &q)
{
    // TP_EMI separates an entry from an exit with the same number, participant and series, such as
    // the 000500 pair for C1.
    return QStringList{q.fieldByName(u"TP_EMI"_s).asString(), q.fieldByName(u"NOTA"_s).asString(),
                       q.fieldByName(u"CREDOR"_s).asString(), q.fieldByName(u"SERIE"_s).asString()}
        .join(u'|');
}

} // namespace

// Runs once per server through the base class's connection, folders and driver. The helpers build
// tables and rows from the demo schema, so each test states its data in the tables' own column
// names.
class ConsultaNotaTeste : public ServidorTeste
{
protected:
    void preparaBase() override
    {
        // The queries under test receive `m_local`, so the demo company is set before any of them
        // is opened.
        m_local.setEmpresa(demo::empresaDemo() + u" - DEMO"_s);
    }

    // The DDL is generated for the same server the test runs on.
    demo::Servidor servidorDemo() const { return ehPG() ? demo::Servidor::Postgres : demo::Servidor::Firebird; }

    void criaTabelas(std::initializer_list<tab::Id> tabelas)
    {
        // Tables, then keys and indexes, each group in one transaction (a commit per statement is slow on Firebird).
        const auto executaTodos = [this](const QStringList &ddls) {
            for (const QString &ddl : ddls) {
                TTIQuery q(&db());
                q.SQL << ddl;
                q.ExecSQL();
            }
            efetiva();
        };
        QStringList tabelasDdl, indices;
        // Every table's DDL runs before any key or index, so each table of the list exists before
        // the first key or index is created.
        for (tab::Id t : tabelas) {
            tabelasDdl << demo::ddlCriaTabela(demo::tabela(t), servidorDemo());
            indices << demo::ddlIndices(demo::tabela(t), servidorDemo());
        }
        executaTodos(tabelasDdl);
        executaTodos(indices);
    }

    // Every table the three queries read.
    void criaTabelasDasConsultas()
    {
        criaTabelas({tab::EMPRESA, tab::TABUF, tab::CIDADE, tab::CADCEP, tab::ENTIDADE, tab::TABTRAN, tab::UNIDADE,
                     tab::TABFIS, tab::TABSPED, tab::PRODUTO, tab::MATERIAL, tab::SERVICO, tab::PA_ITEN,
                     tab::CADCORTIN, tab::NATUREZA, tab::TIPO_FISCAL, tab::NOTA, tab::NOTAITEN, tab::NOTA_ENTRA,
                     tab::NF_ENTRA_ITEN});
    }

    // One row, every value bound; the columns not given stay NULL.
    void insere(tab::Id t, std::initializer_list<std::pair<const char *, QVariant>> valores)
    {
        TTIQuery q(&db());
        QStringList colunas, parametros;
        // Each column becomes a parameter of the same name: {"CODIGO","1"} adds CODIGO to the
        // columns and :CODIGO to the values, bound to "1". Nothing is committed here; callers
        // commit through efetiva().
        for (const auto &[coluna, valor] : valores) {
            colunas << QString::fromLatin1(coluna);
            parametros << u':' + QString::fromLatin1(coluna);
            q.ParamByName(QString::fromLatin1(coluna)) = valor;
        }
        q.SQL << u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(demo::tabela(t).nomeFisico, colunas.join(u", "_s),
                                                         parametros.join(u", "_s));
        q.ExecSQL();
    }

    // Commits the connection's transaction, making everything inserted so far visible to the
    // queries.
    void efetiva() { db().transaction().Commit(); }

    // Places, participants, units, items, natures and the document type the scenarios share.
    void insereCadastros()
    {
        // Document type 1 is abbreviated 55, which shows as ABREVI and, for the last entries, as
        // COD_MOD_ULT_E.
        insere(tab::TIPO_FISCAL, {{"CODIGO", u"1"_s}, {"DESCRICAO", u"Nota fiscal eletrônica"_s}, {"ABREVI", u"55"_s}});
        // SP and RJ give the internal aliquot and FCP percentage that the exits read through the
        // customer's CEP. C1's CEP is in RJ, so those exits show 20 and 2.
        insere(tab::TABUF, {{"SIGLA_EST", u"SP"_s}, {"COD_PAIS", u"01058"_s}, {"ALIQ_INT", 18.0}, {"PERC_FCP", 0.0}});
        insere(tab::TABUF, {{"SIGLA_EST", u"RJ"_s}, {"COD_PAIS", u"01058"_s}, {"ALIQ_INT", 20.0}, {"PERC_FCP", 2.0}});
        insere(tab::CIDADE, {{"COD_CID", u"3550308"_s}, {"NOME_CID", u"São Paulo"_s}, {"COD_EST", u"SP"_s}});
        insere(tab::CIDADE, {{"COD_CID", u"3304557"_s}, {"NOME_CID", u"Rio de Janeiro"_s}, {"COD_EST", u"RJ"_s}});
        insere(tab::CADCEP, {{"CEP", u"01001000"_s}, {"COD_CID", u"3550308"_s}, {"LOGR_CEP", u"Praça da Sé"_s}});
        insere(tab::CADCEP, {{"CEP", u"20010000"_s}, {"COD_CID", u"3304557"_s}, {"LOGR_CEP", u"Rua Primeiro de Março"_s}});
        // F1 is a legal person (J) with a CEP in São Paulo, and C1 a natural person (F) with a CEP
        // in Rio de Janeiro. The CEP leads to the city and the state.
        insere(tab::ENTIDADE, {{"CODCLI", u"F1"_s}, {"NOME", u"Fornecedor Um"_s}, {"TIPO", u"J"_s},
                               {"CNPJ", u"11.222.333/0001-81"_s}, {"CEP", u"01001000"_s}});
        insere(tab::ENTIDADE, {{"CODCLI", u"C1"_s}, {"NOME", u"Cliente Um"_s}, {"TIPO", u"F"_s}, {"CEP", u"20010000"_s}});
        // 1.102 is the entries' nature. 5.102 and 6.108 are marked for a final consumer; 6.108 is
        // used only by exit 000505.
        insere(tab::NATUREZA, {{"NATUREZA", u"1.102"_s}, {"CFOP", u"1102"_s}, {"TIPO", u"V"_s}, {"TP_BASE", u"2"_s}});
        insere(tab::NATUREZA, {{"NATUREZA", u"5.102"_s}, {"CFOP", u"5102"_s}, {"TIPO", u"V"_s}, {"TP_BASE", u"1"_s},
                               {"CONS_FINAL", u"S"_s}});
        insere(tab::NATUREZA, {{"NATUREZA", u"6.108"_s}, {"CFOP", u"6108"_s}, {"TIPO", u"V"_s}, {"TP_BASE", u"1"_s},
                               {"CONS_FINAL", u"S"_s}});
        insere(tab::UNIDADE, {{"UNIDADE", u"UN"_s}, {"ABREVIACAO", u"UN"_s}, {"DESCRICAO", u"Unidade"_s}, {"QTDE", 1.0}});
        // CX has a blank abbreviation and a quantity of 12, so the invoice row shows unit CX and
        // CONV_UN 12.
        insere(tab::UNIDADE, {{"UNIDADE", u"CX"_s}, {"ABREVIACAO", u" "_s}, {"DESCRICAO", u"Caixa"_s}, {"QTDE", 12.0}});
        insere(tab::PRODUTO, {{"CODIGO", u"P1"_s}, {"UNIDADE", u"UN"_s}});
        insere(tab::PRODUTO, {{"CODIGO", u"P2"_s}, {"UNIDADE", u"CX"_s}});
        // Only P1 has a material row, with divisor 6, which CONV_UN takes when the query is opened
        // with the conversion flag.
        insere(tab::MATERIAL, {{"CODIGO", u"P1"_s}, {"UNIDADE", u"UN"_s}, {"DIVISOR", 6.0}});
        // Two rows for P1 with colour AZ and size M but different bar codes; BARRA takes the
        // larger one.
        insere(tab::PA_ITEN, {{"CODIGO", u"P1"_s}, {"COR", u"AZ"_s}, {"TAM", u"M"_s}, {"BARRA", u"7890000000017"_s}});
        insere(tab::PA_ITEN, {{"CODIGO", u"P1"_s}, {"COR", u"AZ"_s}, {"TAM", u"M"_s}, {"BARRA", u"7890000000024"_s}});
    }

    void insereEntrada(const QString &nota, const QString &serie, const QString &credor, const QDate &entrada,
                       const QDate &emissao, const QString &tipo = u"1"_s)
    {
        insere(tab::NOTA_ENTRA, {{"NOTAFISCAL", nota}, {"CREDOR", credor}, {"SERIE", serie}, {"TIPO", tipo},
                                 {"NATUREZA", u"1.102"_s}, {"DT_EMISSAO", emissao}, {"DT_ENTRADA", entrada}});
    }

    // Item ORDEM n carries quantity 10, unit value 1.5n and total 15n. Entry 100's items therefore
    // total 15 and 30, which the expense-share test relies on.
    void insereItemEntrada(const QString &nota, const QString &serie, const QString &credor, int ordem,
                           const QString &codigo, double valorSt = 0, const QString &unidade = u"UN"_s)
    {
        insere(tab::NF_ENTRA_ITEN, {{"NUMERO", nota}, {"CODCRE", credor}, {"SERIE", serie}, {"ORDEM", ordem},
                                    {"CODIGO", codigo}, {"NATUREZA", u"1.102"_s}, {"UNIDADE", unidade},
                                    {"QTDE", 10.0}, {"VALOR", 1.5 * ordem}, {"VALOR_TOT", 15.0 * ordem},
                                    {"VALOR_ST", valorSt}});
    }

    // By default an authorised exit: printed S, with a protocol, billing kind P and a 44-character
    // key. Each scenario passes only what it changes.
    void insereSaida(const QString &fatura, const QDate &emissao, const QDate &saida, const QVariant &impresso = u"S"_s,
                     const QVariant &protocolo = u"135240000000001"_s, const QString &tipfat = u"P"_s,
                     const QVariant &chave = QString(44, u'3'))
    {
        insere(tab::NOTA, {{"FATURA", fatura}, {"SERIE", u"1"_s}, {"DT_EMISSAO", emissao}, {"DT_SAIDA", saida},
                           {"CODCLI", u"C1"_s}, {"NATUREZA", u"5.102"_s}, {"TIPO_FISCAL", u"1"_s}, {"TIPFAT", tipfat},
                           {"IMPRESSO", impresso}, {"CHAVE_NFE", chave}, {"PROTOCOLO_NFE", protocolo}});
    }

    // Item ORDEM n is worth 10n; the colour defaults to empty and the commitment to N.
    void insereItemSaida(const QString &fatura, int ordem, const QString &codigo, const QVariant &empenho = u"N"_s,
                         const QString &natureza = u"5.102"_s, const QVariant &cor = u""_s)
    {
        insere(tab::NOTAITEN, {{"FATURA", fatura}, {"ORDEM", ordem}, {"CODIGO", codigo}, {"COR", cor},
                               {"TAMANHO", u"M"_s}, {"EMPENHO", empenho}, {"NATUREZA", natureza},
                               {"UNIDADE", u"UN"_s}, {"QTDE", 1.0}, {"PRECO", 10.0}, {"VALOR", 10.0 * ordem}});
    }

    // Entries and exits around the period's bounds and conditions, and documents that share date, number,
    // issue date and participant.
    void insereCenario()
    {
        // Builds everything in one go and commits only once, at the end.
        criaTabelasDasConsultas();
        insereCadastros();
        // Entries: by entry date, only with a document type.
        insereEntrada(u"100"_s, u"1"_s, u"F1"_s, kInicio, QDate(2024, 1, 30));
        // Entry 100 was issued in January but entered on the first day, so it is included because
        // entries go by entry date. Its items are P2 in CX and P1.
        insereItemEntrada(u"100"_s, u"1"_s, u"F1"_s, 1, u"P2"_s, 0, u"CX"_s);
        insereItemEntrada(u"100"_s, u"1"_s, u"F1"_s, 2, u"P1"_s);
        // Entered the day before the period, so it is left out.
        insereEntrada(u"101"_s, u"1"_s, u"F1"_s, kInicio.addDays(-1), kInicio.addDays(-1));
        insereItemEntrada(u"101"_s, u"1"_s, u"F1"_s, 1, u"P1"_s);
        // Entered on the last day, so it is included.
        insereEntrada(u"102"_s, u"1"_s, u"F1"_s, kFim, kFim.addDays(-1));
        insereItemEntrada(u"102"_s, u"1"_s, u"F1"_s, 1, u"P1"_s);
        // Entered the day after the period, though issued on the last day, so it is left out.
        insereEntrada(u"103"_s, u"1"_s, u"F1"_s, kFim.addDays(1), kFim);
        insereItemEntrada(u"103"_s, u"1"_s, u"F1"_s, 1, u"P1"_s);
        // Type 9 has no TIPO_FISCAL row, so it is left out.
        insereEntrada(u"104"_s, u"1"_s, u"F1"_s, QDate(2024, 2, 15), QDate(2024, 2, 15), u"9"_s);
        insereItemEntrada(u"104"_s, u"1"_s, u"F1"_s, 1, u"P1"_s);
        insereEntrada(u"106"_s, u"1"_s, u"F1"_s, QDate(2024, 2, 5), QDate(2024, 2, 5));   // no items
        // One number in two series.
        for (const QString &serie : {u"1"_s, u"2"_s}) {
            insereEntrada(u"105"_s, serie, u"F1"_s, QDate(2024, 2, 12), QDate(2024, 2, 12));
            insereItemEntrada(u"105"_s, serie, u"F1"_s, 1, serie == u"1"_s ? u"A"_s : u"B"_s);
            insereItemEntrada(u"105"_s, serie, u"F1"_s, 2, serie == u"1"_s ? u"C"_s : u"D"_s);
        }
        // An entry and an exit with the same date, number, issue date and participant.
        insereEntrada(u"000500"_s, u"1"_s, u"C1"_s, QDate(2024, 2, 10), QDate(2024, 2, 10));
        insereItemEntrada(u"000500"_s, u"1"_s, u"C1"_s, 1, u"A"_s);
        insereItemEntrada(u"000500"_s, u"1"_s, u"C1"_s, 2, u"C"_s);
        // Same number, day and participant as entry 000500. The exit's items are B and D, the
        // entry's A and C.
        insereSaida(u"000500"_s, QDate(2024, 2, 10), QDate(2024, 2, 10));
        insereItemSaida(u"000500"_s, 1, u"B"_s);
        insereItemSaida(u"000500"_s, 2, u"D"_s);

        // Exits: by issue date, authorised, not denied, items neither committed nor on order.
        insereSaida(u"000501"_s, QDate(2024, 2, 8), QDate(2024, 2, 8), u"S"_s, u"135240000000002"_s, u"T"_s);
        // 000501 is billed by colour and size. Item 1 is not committed, 2 is committed, 3 is on
        // order, 4 has no commitment and 5 has an unknown one. Only items 1 and 5 are in the
        // expected rows, so a NULL commitment is left out too.
        insereItemSaida(u"000501"_s, 1, u"P1"_s, u"N"_s, u"5.102"_s, u"AZ"_s);
        insereItemSaida(u"000501"_s, 2, u"P1"_s, u"S"_s);
        insereItemSaida(u"000501"_s, 3, u"P1"_s, u"O"_s);
        insereItemSaida(u"000501"_s, 4, u"P1"_s, QVariant());
        insereItemSaida(u"000501"_s, 5, u"P5"_s, u"X"_s, u"5.102"_s, QVariant());
        // Exit 000502 has no protocol, so it is not authorised and left out.
        insereSaida(u"000502"_s, QDate(2024, 2, 8), QDate(2024, 2, 8), u"S"_s, QVariant());
        insereItemSaida(u"000502"_s, 1, u"P1"_s);
        // Printed D, denied, so it is left out.
        insereSaida(u"000503"_s, QDate(2024, 2, 8), QDate(2024, 2, 8), u"D"_s);
        insereItemSaida(u"000503"_s, 1, u"P1"_s);
        // Cancelled and without an access key but with a protocol, so it is kept with SITUACAO C.
        insereSaida(u"000504"_s, QDate(2024, 2, 9), QDate(2024, 2, 9), u"C"_s, u"135240000000004"_s, u"P"_s, QVariant());
        insereItemSaida(u"000504"_s, 1, u"P1"_s);
        // Issued on the last day and left the next, so it is kept because exits go by issue date.
        insereSaida(u"000505"_s, kFim, kFim.addDays(1));
        insereItemSaida(u"000505"_s, 1, u"P2"_s, u"N"_s, u"6.108"_s);
        // Issued the day before the period and left on its first day, so it is left out.
        insereSaida(u"000506"_s, kInicio.addDays(-1), kInicio);
        insereItemSaida(u"000506"_s, 1, u"P1"_s);
        // Commits every row of the scenario at once.
        efetiva();
    }

    // Puts this test on a copy of the demo database of its server and reconnects to it.
    void criaBaseDemo()
    {
        // The connection is released before its database is removed, and `m_base` then receives
        // the name of the copy.
        m_db.reset();
        demoteste::apagaCopia(driver(), m_base);   // the test's empty database
        const QString ini = demoteste::copiaModelo(demoteste::kModeloConsulta, driver(), pasta(), &m_base);
        m_db = std::make_unique<TTIDatabase>();
        // A new connection object with the test's log folder. `m_local` is reloaded from it so the
        // queries read the copy's tables.
        m_db->setPastaLog(pastaLog());
        QString erro;
        ASSERT_TRUE(ConectaBanco(*m_db, &erro, ini)) << erro.toStdString();
        m_local.CarregaArqLocal(*m_db);
    }

    // Binds the period to :DT_INI and :DT_FIM and answers the first column. The column is read
    // through its own reported name, which differs between the servers.
    qint64 conta(const QString &sql)
    {
        TTIQuery q(&db());
        q.SQL << sql;
        q.ParamByName(u"DT_INI"_s) = kInicio;
        q.ParamByName(u"DT_FIM"_s) = kFim;
        q.Open();
        return q.fieldByName(q.fieldName(0)).asLargeInt();
    }

    ArqLocal m_local;
};

LIVRANO_POR_SERVIDOR(ConsultaNotaTeste);

TEST_P(ConsultaNotaTeste, ColunasDasTresConsultas)
{
    // With empty tables, the statement must still open and name its 144 columns in order.
    criaTabelasDasConsultas();
    TTIQuery q(&db());
    abreNota(q, m_local, false, kInicio, kFim);
    ASSERT_EQ(kColunasNota.size(), 144);
    EXPECT_EQ(nomesDasColunas(q), kColunasNota);
    EXPECT_TRUE(q.eof());

    abreEmpresa(q, m_local);
    EXPECT_EQ(nomesDasColunas(q),
              QStringList({u"EMP_SERIENF"_s, u"EMP_IMP_ESP"_s, u"EMP_NOME"_s, u"EMP_TIPO"_s, u"CNPJ_EMP"_s,
                           u"EMP_SERIE"_s, u"CONTRIBUINTE"_s, u"EMP_ENDERECO"_s, u"EMP_NUMERO"_s, u"EMP_BAIRRO"_s,
                           u"EMP_TELEFONE"_s, u"EMP_EMAIL"_s, u"EMP_CEP"_s, u"EMP_INSCRICAO"_s, u"ESTADO"_s,
                           u"EMP_CIDADE"_s}));

    abreUltEntrada(q, m_local, kFim);
    EXPECT_EQ(nomesDasColunas(q),
              QStringList({u"CODIGO"_s, u"COD_MOD_ULT_E"_s, u"NUM_DOC_ULT_E"_s, u"SER_ULT_E"_s, u"DT_ULT_E"_s,
                           u"COD_PART_ULT_E"_s, u"QUANT_ULT_E"_s, u"VL_UNIT_ULT_E"_s, u"VL_UNIT_BC_ST"_s,
                           u"CODCLI"_s, u"NOME"_s, u"COD_PAIS"_s, u"CNPJ"_s, u"INSCRICAO"_s, u"COD_CID"_s,
                           u"SUFRAMA"_s, u"ENDERECO"_s, u"NUM_END"_s, u"COMPLEMENTO"_s, u"BAIRRO"_s, u"TIPO"_s}));
}

TEST_P(ConsultaNotaTeste, PeriodoCondicoesEOrdemDosDocumentos)
{
    // Of the scenario, entries 101, 103 and 104, exits 000502, 000503 and 000506, and items 2 to 4
    // of 000501 are absent from the expected rows below.
    insereCenario();
    TTIQuery q(&db());
    abreNota(q, m_local, false, kInicio, kFim);
    // Day by day; on 10/02 the exit and the entry numbered 000500 for C1 each keep their items together,
    // as do the two series of entry 105 on 12/02. Exit 000505 was issued on the last day and left the next.
    const QString esperado = uR"(1|100|1|P1|2
1|100|1|P2|1
1|106|<null>|<null>|<null>
0|000501|1|P1AZ|1
0|000501|1|P5|5
0|000504|1|P1|1
0|000500|1|B|1
0|000500|1|D|2
1|000500|1|A|1
1|000500|1|C|2
1|105|1|A|1
1|105|1|C|2
1|105|2|B|1
1|105|2|D|2
1|102|1|P1|1
0|000505|1|P2|1)"_s;
    // Within document 100, P1 (ORDEM 2) comes before P2 (ORDEM 1) in the expected text.
    EXPECT_EQ(junta(linhas(q, {u"TP_EMI"_s, u"NOTA"_s, u"SERIE"_s, u"CODIGO"_s, u"ORDEM"_s})), esperado);
}

TEST_P(ConsultaNotaTeste, FiltroPeloNumeroDoDocumento)
{
    insereCenario();
    TTIQuery q(&db());
    // The number is given with blanks around it and still matches both 000500 documents, with the
    // exit's items before the entry's.
    abreNota(q, m_local, false, kInicio, kFim, u" 000500 "_s);
    EXPECT_EQ(junta(linhas(q, {u"TP_EMI"_s, u"NOTA"_s, u"CODIGO"_s})),
              u"0|000500|B\n0|000500|D\n1|000500|A\n1|000500|C"_s);
    // Entry 105 in both series, with two items each.
    abreNota(q, m_local, false, kInicio, kFim, u"105"_s);
    EXPECT_EQ(linhas(q).size(), 4);
    abreNota(q, m_local, false, kInicio, kFim, u"000502"_s);   // not authorised
    EXPECT_TRUE(q.eof());
    abreNota(q, m_local, false, kInicio, kFim, u"x' OR '1'='1"_s);   // bound, and longer than the column
    EXPECT_TRUE(q.eof());
}

TEST_P(ConsultaNotaTeste, ColunasCalculadas)
{
    insereCenario();
    // Expenses on the entry 100 (three products' worth, items of 1/3 and 2/3) and on the exit 000500.
    executa(u"UPDATE NOTA_ENTRA0001 SET DESPESA = 1000, VAL_PRODUTOS = 45 WHERE NOTAFISCAL = '100'"_s);
    // Exit 000500's items are worth 10 and 20 of 30, so its 10 of expenses shows as 3.33 and 6.67.
    executa(u"UPDATE NOTA0001 SET DESPESAS = 10, VAL_PRODUTOS = 30 WHERE FATURA = '000500'"_s);
    // 18% of 100000000 is 18000000, more than NUMERIC(9,2) can hold (9999999.99), yet
    // VALOR_ICMS_ITEM must show it whole.
    executa(u"UPDATE NOTAITEN0001 SET BASE_ICMS = 100000000, PERC_ICMS = 18 WHERE FATURA = '000501' AND ORDEM = 1"_s);

    const QStringList colunas = {u"TP_EMI"_s, u"NOTA"_s, u"ORDEM"_s, u"NR_ITENS"_s, u"TIPFISCAL"_s, u"ABREVI"_s, u"SITUACAO"_s,
                                 u"UNIDADE"_s, u"DESC_UNIDADE"_s, u"CONV_UN"_s, u"VALOR_DESPESA_ITEM"_s,
                                 u"VALOR_ICMS_ITEM"_s, u"BARRA"_s, u"PESSOA_NAO_CONTRIB"_s, u"PERC_ALIQ_INT"_s,
                                 u"PERC_FCP"_s, u"DT_EMI_I"_s, u"DT_SAI_F"_s, u"NOMCEP"_s};
    TTIQuery q(&db());
    abreNota(q, m_local, false, kInicio, kFim);
    // Keyed as E or S, then the number, "/" and ORDEM, e.g. E100/1. The value is every column from
    // NR_ITENS on.
    QHash<QString, QString> porLinha;
    for (const QStringList &l : linhas(q, colunas))
        porLinha.insert((l[0] == u"1"_s ? u"E"_s : u"S"_s) + l[1] + u'/' + l[2], l.mid(3).join(u'|'));

    // Entry 100: its type's code, the unit table's factor, a blank abbreviation giving the item's unit,
    // the expenses shared by the item's share cut to four decimals (0.3333 and 0.6666 of 1000).
    EXPECT_EQ(porLinha.value(u"E100/1"_s), u"2|1|55|S|CX|Caixa|12|333.3|<null>|<null>|N|0|0|01/02/2024|29/02/2024|São Paulo"_s);
    // Both entry rows show N, 0 and 0 for non-contributor, internal aliquot and FCP, the period's
    // bounds as DT_EMI_I and DT_SAI_F, and São Paulo, the city of F1's CEP.
    EXPECT_EQ(porLinha.value(u"E100/2"_s), u"2|1|55|S|UN|Unidade|1|666.6|<null>|<null>|N|0|0|01/02/2024|29/02/2024|São Paulo"_s);
    // Exit 000501 (colour-and-size billing): one item not committed, the largest bar code of its code, colour
    // and size, and an ICMS amount over NUMERIC(9,2)'s range.
    EXPECT_EQ(porLinha.value(u"S000501/1"_s),
              u"1|55|55|S|UN|Unidade|1|<null>|18000000|7890000000024|N|20|2|01/02/2024|29/02/2024|Rio de Janeiro"_s);
    // Exit 000504 has no access key and was cancelled; exit 000505 goes to a final consumer in another state.
    EXPECT_TRUE(porLinha.value(u"S000504/1"_s).startsWith(u"1|01|55|C|"_s)) << porLinha.value(u"S000504/1"_s).toStdString();
    // Nature 6.108 is for a final consumer and C1 is a natural person, so the row shows
    // non-contributor S followed by RJ's 20 and 2.
    EXPECT_TRUE(porLinha.value(u"S000505/1"_s).contains(u"|S|20|2|"_s)) << porLinha.value(u"S000505/1"_s).toStdString();
    // The exit's shares are rounded to two decimals: 10 × 10/30 gives 3.33 and 10 × 20/30 gives
    // 6.67.
    EXPECT_TRUE(porLinha.value(u"S000500/1"_s).contains(u"|3.33|<null>|<null>|N|"_s)) << porLinha.value(u"S000500/1"_s).toStdString();
    EXPECT_TRUE(porLinha.value(u"S000500/2"_s).contains(u"|6.67|<null>|<null>|N|"_s)) << porLinha.value(u"S000500/2"_s).toStdString();

    // With parameter COM 30 the material's divisor is the factor; no material, or none set, gives 1.
    abreNota(q, m_local, true, kInicio, kFim, u"100"_s);
    EXPECT_EQ(junta(linhas(q, {u"CODIGO"_s, u"CONV_UN"_s})), u"P1|6\nP2|1"_s);
}

TEST_P(ConsultaNotaTeste, CodigoComCorSemCorFicaSoOCodigo)
{
    insereCenario();
    TTIQuery q(&db());
    abreNota(q, m_local, false, kInicio, kFim, u"000501"_s);
    // Colour AZ is appended to P1 as P1AZ but size M is not. P5, with a NULL colour, keeps its
    // code and COR stays NULL.
    EXPECT_EQ(junta(linhas(q, {u"CODIGO"_s, u"COR"_s, u"TIPFAT"_s})), u"P1AZ|AZ|T\nP5|<null>|T"_s);
}

TEST_P(ConsultaNotaTeste, EmpresaPelaChave)
{
    // Only EMPRESA and CADCEP are read by the company query here.
    criaTabelas({tab::EMPRESA, tab::CADCEP});
    insere(tab::CADCEP, {{"CEP", u"01001000"_s}, {"COD_CID", u"3550308"_s}});
    insere(tab::EMPRESA, {{"EMP_PAT", u"0001"_s}, {"EMP_NOME", u"Empresa Um"_s}, {"EMP_CEP", u"01001000"_s},
                          {"EMP_SERIENF", u"1"_s}});
    insere(tab::EMPRESA, {{"EMP_PAT", u"0002"_s}, {"EMP_NOME", u"Empresa Dois"_s}, {"EMP_CEP", u"01001000"_s}});
    efetiva();
    TTIQuery q(&db());
    abreEmpresa(q, m_local);
    // Of the two companies only 0001 comes back. EMP_SERIE shows its EMP_SERIENF of 1, and
    // EMP_CIDADE the city code of its CEP.
    EXPECT_EQ(junta(linhas(q, {u"EMP_NOME"_s, u"EMP_SERIE"_s, u"EMP_CIDADE"_s})), u"Empresa Um|1|3550308"_s);
}

TEST_P(ConsultaNotaTeste, UltimaEntradaComStPorItem)
{
    criaTabelasDasConsultas();
    insereCadastros();
    // Each call adds one document of F1 with a single item on ORDEM 1, so every result has
    // quantity 10 and unit value 1.5.
    const auto entrada = [this](const char *nota, const QDate &data, const char *codigo, double st,
                                const QString &tipo = u"1"_s) {
        insereEntrada(QString::fromLatin1(nota), u"1"_s, u"F1"_s, data, data, tipo);
        insereItemEntrada(QString::fromLatin1(nota), u"1"_s, u"F1"_s, 1, QString::fromLatin1(codigo), st);
    };
    entrada("200", QDate(2024, 1, 10), "P1", 5);
    entrada("201", QDate(2024, 2, 20), "P1", 7);     // the latest with ST up to the period's end
    entrada("202", QDate(2024, 3, 5), "P1", 9);      // after the period
    entrada("203", QDate(2024, 2, 25), "P1", 0);     // no ST
    // Numbers 9 and 10 on one day: 10 wins, so the numbers are compared as numbers, since as text
    // "9" would be greater.
    entrada("9", QDate(2024, 2, 15), "P2", 1);
    entrada("10", QDate(2024, 2, 15), "P2", 2);      // same day: the greatest number
    // ST 0, so item A gets no row.
    entrada("204", QDate(2024, 2, 1), "A", 0);
    entrada("205", QDate(2024, 2, 2), "P3", 4, u"9"_s);   // no document type
    efetiva();

    TTIQuery q(&db());
    abreUltEntrada(q, m_local, kFim);
    // COD_MOD_ULT_E 55 is type 1's abbreviation, and the participant columns come from F1.
    EXPECT_EQ(junta(linhas(q, {u"CODIGO"_s, u"COD_MOD_ULT_E"_s, u"NUM_DOC_ULT_E"_s, u"SER_ULT_E"_s, u"DT_ULT_E"_s,
                               u"COD_PART_ULT_E"_s, u"QUANT_ULT_E"_s, u"VL_UNIT_ULT_E"_s, u"VL_UNIT_BC_ST"_s,
                               u"NOME"_s, u"COD_PAIS"_s, u"COD_CID"_s, u"TIPO"_s})),
              u"P1|55|201|1|20/02/2024|F1|10|1.5|7|Fornecedor Um|01058|3550308|J\n"
              "P2|55|10|1|15/02/2024|F1|10|1.5|2|Fornecedor Um|01058|3550308|J"_s);

    // With the end at 31/01, only P1's entry 200 of 10/01 qualifies.
    abreUltEntrada(q, m_local, QDate(2024, 1, 31));
    EXPECT_EQ(junta(linhas(q, {u"CODIGO"_s, u"NUM_DOC_ULT_E"_s})), u"P1|200"_s);
}

// The demo database: the period's rows against plain counts of the tables, each document's rows together,
// the number filter, and the last entries against the entries themselves.
TEST_P(ConsultaNotaTeste, BaseDeDemonstracao)
{
    // criaBaseDemo asserts inside itself; ASSERT_NO_FATAL_FAILURE ends the test when that fails.
    ASSERT_NO_FATAL_FAILURE(criaBaseDemo());
    TTIQuery q(&db());
    abreNota(q, m_local, false, kInicio, kFim);
    QSet<QString> vistos;
    QString atual;
    QString primeiraSaida;
    qint64 itensEntrada = 0, itensSaida = 0, docsEntrada = 0, docsSaida = 0;
    // Counts items and documents by kind. A key seen before but not on the previous row means a
    // document's rows were split apart.
    for (; !q.eof(); q.next()) {
        const QString chave = chaveDoDocumento(q);
        const bool saida = q.fieldByName(u"TP_EMI"_s).asString() == u"0"_s;
        (saida ? itensSaida : itensEntrada)++;
        if (chave == atual)
            continue;
        ASSERT_FALSE(vistos.contains(chave)) << "rows of " << chave.toStdString() << " apart";
        vistos.insert(chave);
        atual = chave;
        (saida ? docsSaida : docsEntrada)++;
        if (saida && primeiraSaida.isEmpty())
            primeiraSaida = q.fieldByName(u"NOTA"_s).asString();
    }
    // One row per item, or one row for a document without items because of the LEFT JOIN, of an
    // entry with a known type entered in the period.
    const QString entradas = u"FROM NOTA_ENTRA0001 N LEFT JOIN NF_ENTRA_ITEN0001 I ON (I.NUMERO = N.NOTAFISCAL AND "
                             "I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE) INNER JOIN TIPO_FISCAL0001 T ON (T.CODIGO = N.TIPO) "
                             "WHERE N.DT_ENTRADA BETWEEN :DT_INI AND :DT_FIM"_s;
    // Items neither committed nor on order, of exits issued in the period with a protocol and not
    // denied.
    const QString saidas = u"FROM NOTA0001 N INNER JOIN NOTAITEN0001 I ON (I.FATURA = N.FATURA) WHERE I.EMPENHO NOT IN "
                           "('S', 'O') AND N.DT_EMISSAO BETWEEN :DT_INI AND :DT_FIM AND N.PROTOCOLO_NFE IS NOT NULL "
                           "AND N.IMPRESSO <> 'D'"_s;
    // Lower bounds, so the equal counts below cannot be met by empty results.
    EXPECT_GT(itensSaida, 40);
    EXPECT_GT(itensEntrada, 12);
    EXPECT_EQ(itensEntrada, conta(u"SELECT COUNT(*) "_s + entradas));
    EXPECT_EQ(itensSaida, conta(u"SELECT COUNT(*) "_s + saidas));
    // An entry document is identified by number, participant and series, an exit by its number
    // alone.
    EXPECT_EQ(docsEntrada, conta(u"SELECT COUNT(DISTINCT N.NOTAFISCAL || '|' || N.CREDOR || '|' || N.SERIE) "_s + entradas));
    EXPECT_EQ(docsSaida, conta(u"SELECT COUNT(DISTINCT N.FATURA) "_s + saidas));
    // Other months hold documents too: the period's bounds matter.
    EXPECT_GT(conta(u"SELECT COUNT(*) FROM NOTA0001 WHERE DT_EMISSAO < :DT_INI OR DT_EMISSAO > :DT_FIM"_s), 0);

    // The filter by the first exit's number must bring rows, and every row must carry that number.
    abreNota(q, m_local, false, kInicio, kFim, primeiraSaida);
    const QList<QStringList> daNota = linhas(q, {u"NOTA"_s});
    EXPECT_FALSE(daNota.isEmpty());
    for (const QStringList &l : daNota)
        EXPECT_EQ(l[0], primeiraSaida);

    // Each item's last entry with ST: none of the item's entries with ST up to the period's end is later.
    abreUltEntrada(q, m_local, kFim);
    const QList<QStringList> ultimas = linhas(q, {u"CODIGO"_s, u"DT_ULT_E"_s});
    // Taking `entradas` before WHERE keeps its joins and drops only the period, giving one row per
    // item with ST on an entry up to the end.
    EXPECT_EQ(ultimas.size(), conta(u"SELECT COUNT(DISTINCT I.CODIGO) "_s + entradas.section(u"WHERE"_s, 0, 0)
                                    + u"WHERE I.VALOR_ST > 0 AND N.DT_ENTRADA <= :DT_FIM"_s));
    for (const QStringList &u : ultimas) {
        TTIQuery m(&db());
        // The latest entry date with ST for that item. Both dates are read as text, in the same
        // form, before being compared.
        m.SQL << u"SELECT MAX(N.DT_ENTRADA) AS ULTIMA FROM NOTA_ENTRA0001 N INNER JOIN NF_ENTRA_ITEN0001 I ON "
                 "(I.NUMERO = N.NOTAFISCAL AND I.CODCRE = N.CREDOR AND I.SERIE = N.SERIE) WHERE I.CODIGO = :CODIGO "
                 "AND I.VALOR_ST > 0 AND N.DT_ENTRADA <= :DT_FIM"_s;
        m.ParamByName(u"CODIGO"_s) = u[0];
        m.ParamByName(u"DT_FIM"_s) = kFim;
        m.Open();
        EXPECT_EQ(m.fieldByName(u"ULTIMA"_s).asString(), u[1]) << u[0].toStdString();
    }
}

// Every form of the statement (the header's joins first, the exits' sums computed once per invoice and item
// code, the message read after the sort) gives the rows of its first form, every column in the same order: every demo month, both unit
// conversions, and one exit document asked for by number (items with deferred ICMS, committed and on-order
// items among them). The message read after the sort is checked on an entry without items too.
TEST_P(ConsultaNotaTeste, AsFormasDaConsultaDaoAsMesmasLinhas)
{
    ASSERT_NO_FATAL_FAILURE(criaBaseDemo());
    // The demo data must hold deferred-ICMS items and items committed or on order, so the forms
    // are compared on them.
    EXPECT_GT(conta(u"SELECT COUNT(*) FROM NOTAITEN0001 WHERE PERC_DIF > 0"_s), 0);
    EXPECT_GT(conta(u"SELECT COUNT(*) FROM NOTAITEN0001 WHERE EMPENHO <> 'N'"_s), 0);
    // An entry without items, with a message: its row's series (the item's) is null.
    {
        TTIQuery c(&db());
        // Copies the header of the lowest-numbered February entry as entry 990001, with a message
        // and no items.
        c.SQL << u"INSERT INTO NOTA_ENTRA0001 (NOTAFISCAL, CREDOR, SERIE, TIPO, NATUREZA, DT_EMISSAO, DT_ENTRADA, MENSAGEM) "
                 "SELECT '990001', CREDOR, SERIE, TIPO, NATUREZA, DT_EMISSAO, DT_ENTRADA, 'Entrada sem itens' FROM NOTA_ENTRA0001 "
                 "WHERE NOTAFISCAL = (SELECT MIN(NOTAFISCAL) FROM NOTA_ENTRA0001 WHERE DT_ENTRADA >= :DT_INI AND DT_ENTRADA <= :DT_FIM)"_s;
        c.ParamByName(u"DT_INI"_s) = kInicio;
        c.ParamByName(u"DT_FIM"_s) = kFim;
        c.ExecSQL();
        efetiva();
    }
    // :NOTA exists only in the statement filtered by number, so it is bound only then.
    const auto abre = [this](const QStringList &sql, QDate inicio, QDate fim, const QString &nota) {
        TTIQuery q(&db());
        q.SQL = sql;
        q.ParamByName(u"DT_INI"_s) = inicio;
        q.ParamByName(u"DT_FIM"_s) = fim;
        if (!nota.isEmpty())
            q.ParamByName(u"NOTA"_s) = nota;
        q.Open();
        return linhas(q);
    };
    // The form built from subqueries is the reference, and each of the four others must give the
    // same rows, whole and in the same order. A failed ASSERT leaves only this lambda; the
    // callers' ASSERT_NO_FATAL_FAILURE then ends the test.
    const auto compara = [&](bool conv, QDate inicio, const QString &nota) {
        const QDate fim = inicio.addMonths(1).addDays(-1);
        const QList<QStringList> antes = abre(sqlNotaPorSubconsultas(m_local, conv, !nota.isEmpty()), inicio, fim, nota);
        // An empty reference would let the comparison pass on nothing.
        EXPECT_FALSE(antes.isEmpty()) << inicio.toString(Qt::ISODate).toStdString();
        for (const FormaConsultaNota forma : {FormaConsultaNota{true, false, false}, FormaConsultaNota{false, true, false},
                                              FormaConsultaNota{true, true, false}, FormaConsultaNota{true, false, true}}) {
            const QList<QStringList> agora = abre(sqlNotaNaForma(m_local, conv, !nota.isEmpty(), forma), inicio, fim, nota);
            const std::string onde = inicio.toString(Qt::ISODate).toStdString() + (forma.cabecalhoPrimeiro ? ", header first" : "")
                + (forma.somasPorJanela ? ", window sums" : "") + (forma.mensagemDepoisDaOrdem ? ", message after the sort" : "");
            ASSERT_EQ(antes.size(), agora.size()) << onde;
            for (qsizetype i = 0; i < antes.size(); ++i)
                ASSERT_EQ(antes[i], agora[i]) << onde << ", row " << i;
        }
    };
    // Four months from December 2023 without unit conversion, then February with it.
    for (const QDate inicio : {QDate(2023, 12, 1), QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)})
        ASSERT_NO_FATAL_FAILURE(compara(false, inicio, QString()));
    ASSERT_NO_FATAL_FAILURE(compara(true, kInicio, QString()));
    // The lowest-numbered exit with a deferred item, compared in its issue month through the
    // number filter.
    TTIQuery q(&db());
    q.SQL << u"SELECT MIN(N.FATURA) FROM NOTA0001 N INNER JOIN NOTAITEN0001 I ON (I.FATURA = N.FATURA) "
             "WHERE I.PERC_DIF > 0"_s;
    q.Open();
    const QString comDiferimento = q.field(0).asString();
    q.Close();
    ASSERT_FALSE(comDiferimento.isEmpty());
    TTIQuery d(&db());
    d.SQL << u"SELECT DT_EMISSAO FROM NOTA0001 WHERE FATURA = :F"_s;
    d.ParamByName(u"F"_s) = comDiferimento;
    d.Open();
    const QDate dia = d.field(0).asDate();
    ASSERT_NO_FATAL_FAILURE(compara(false, QDate(dia.year(), dia.month(), 1), comDiferimento));
}

// The same demo database on Firebird and on PostgreSQL gives the same rows, every column, in the same order.
class ConsultaNotaEntreServidores : public ConsultaNotaTeste
{
};

// Instantiated for PG only: each run opens its own Firebird copy next to the PostgreSQL one, so a
// single run compares the two servers.
INSTANTIATE_TEST_SUITE_P(Servidores, ConsultaNotaEntreServidores, ::testing::Values(u"PG"_s),
                         [](const ::testing::TestParamInfo<QString> &i) { return i.param.toStdString(); });

TEST_P(ConsultaNotaEntreServidores, MesmasLinhasNosDoisServidores)
{
    // The Firebird copy gets a folder of its own inside the test's folder.
    const QString pastaFb = QDir(pasta()).filePath(u"fb"_s);
    ASSERT_TRUE(QDir().mkpath(pastaFb));
    TTIDatabase fb;
    fb.setPastaLog(pastaLog());
    QString erro;
    ASSERT_TRUE(ConectaBanco(fb, &erro, demoteste::copiaModelo(demoteste::kModeloConsulta, u"FB"_s, pastaFb))) << erro.toStdString();
    // criaBaseDemo puts the test's own connection on this run's server. `m_local` is loaded from
    // that connection and serves both summaries.
    ASSERT_NO_FATAL_FAILURE(criaBaseDemo());

    // Runs both queries on the given connection and answers the row counts and the rows as text,
    // for the invoice query and for the last entries.
    const auto resumo = [this](TTIDatabase &base) {
        TTIQuery q(&base);
        abreNota(q, m_local, false, kInicio, kFim);
        const QList<QStringList> nota = linhas(q);
        abreUltEntrada(q, m_local, kFim);
        const QList<QStringList> ultimas = linhas(q);
        return std::make_tuple(nota.size(), junta(nota), ultimas.size(), junta(ultimas));
    };
    const auto [nFb, notaFb, uFb, ultFb] = resumo(fb);
    const auto [nPg, notaPg, uPg, ultPg] = resumo(db());
    // More than 50 rows, so the comparison covers real data.
    EXPECT_GT(nFb, 50);
    EXPECT_EQ(nFb, nPg);
    EXPECT_GT(uFb, 0);
    EXPECT_EQ(uFb, uPg);
    // Line by line first, so that a difference shows where it is.
    const QStringList lFb = notaFb.split(u'\n'), lPg = notaPg.split(u'\n');
    // Stops at the first differing row and names it; the hash then compares the whole text.
    for (qsizetype i = 0; i < qMin(lFb.size(), lPg.size()); ++i)
        ASSERT_EQ(lFb[i], lPg[i]) << "row " << i;
    EXPECT_EQ(QCryptographicHash::hash(notaFb.toUtf8(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(notaPg.toUtf8(), QCryptographicHash::Sha256));
    EXPECT_EQ(ultFb, ultPg);
}
