// The deterministic generator of the demo ERP database: a seed, a scale and a reference day give always
// the same company, participants, items and documents. Each family of data is one function (one file).
#pragma once

#include "aleatorio.h"
#include "carga.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <vector>

namespace demo {

struct OpcoesGerador
{
    quint64 semente = 1;
    int escala = 1;
    QDate referencia = QDate::currentDate();
};

// Named scales: "small" (the default, seconds to create) and "large" (over 1,000,000 exit invoice
// item rows in the previous month, and about 730,000 coupon items: six coupons per station and day,
// two more per scale step beyond the first).
inline constexpr int kEscalaPequena = 1;
inline constexpr int kEscalaGrande = 2600;

// The fixed exits of every month besides the drawn ones (the second month has one more): sixteen goods
// invoices and three cancelled documents of the utility, transport and telecom families.
inline constexpr int kNotasSaidaFixasPorMes = 19;

// Months: the three before the reference day's month and that month up to the reference day. The
// previous month (the one the main job files by default) carries `escala` times the base volume; the
// other months keep the base volume, so period filters always have neighbours to leave out.
class GeradorDemo
{
public:
    explicit GeradorDemo(const OpcoesGerador &opcoes);

    // Everything but the company row: reference data, participants, items and documents.
    void geraDados(Carga &carga);
    // The company row and its participant key; written last, it marks a complete database.
    void geraEmpresa(Carga &carga);

    // The months generated, oldest first; the third is the previous month.
    struct Mes
    {
        QDate inicio;
        QDate fim;          // the last day generated (the reference day in the current month)
        int notasSaida = 0;
        int notasEntrada = 0;
    };
    const QList<Mes> &meses() const { return m_meses; }

    // The company's fixed identity: the demonstration company's (demoregistros).
    struct Empresa
    {
        static constexpr const char *nome = "Comércio de Utilidades Exemplo Ltda";
        static constexpr const char *cnpj = "11222333000181";
        static constexpr const char *ie = "110042490114";
        static constexpr const char *uf = "SP";
        static constexpr int municipio = 3550308;          // São Paulo
        static constexpr const char *cep = "01310100";
        static constexpr const char *logradouro = "Avenida Paulista";
        static constexpr const char *numero = "1000";
        static constexpr const char *bairro = "Bela Vista";
        static constexpr const char *telefone = "(11) 3333-4444";
        static constexpr const char *email = "fiscal@exemplo.com.br";
        static constexpr const char *participante = "00001"; // its own ENTIDADE code
        static constexpr const char *contador = "00002";     // the accountant's ENTIDADE code
    };
    static QByteArray cnpjEmpresa() { return Empresa::cnpj; }
    static constexpr const char *ufEmpresa() { return Empresa::uf; }

private:
    struct Participante
    {
        QByteArray codigo;
        QByteArray uf;
        bool juridica = false;
        bool contribuinte = false;
        QByteArray cnpj;            // digits
        QByteArray cep;
        int aliquotaInterna = 0;    // the state's rate, hundredths of a percent
        QByteArray proximaNota;     // suppliers: their next invoice number
        qint64 numeroNota = 0;
    };
    struct Produto
    {
        QByteArray codigo;
        QByteArray descricao;
        QByteArray unidade;
        QByteArray codFis;
        QByteArray cst;
        int aliquota = 0;
        QByteArray pisCofins;
        qint64 preco = 0;           // cents
        int ipiEntrada = 0;
        bool pesavel = false;
    };
    struct MaterialUso
    {
        QByteArray codigo;
        QByteArray descricao;
        QByteArray unidade;
        QByteArray codFis;
        qint64 preco = 0;
    };

    // Reference data.
    void geraUsuariosEParametros(Carga &carga);
    void geraLocalidades(Carga &carga);
    void geraNaturezas(Carga &carga);
    void geraEstacoes(Carga &carga);
    void geraItens(Carga &carga);
    void geraParticipantes(Carga &carga);
    // Document families.
    void geraNotasSaida(Carga &carga);
    void geraNotasEntrada(Carga &carga);
    // Fixed invoices of every month for the paths the random ones leave out (other models, situations,
    // natures, titles, references); after the random families, with their own numbers and stream.
    void geraNotasEspeciais(Carga &carga);
    // Utility bills, transport documents and telecom services of every month.
    void geraContasServicos(Carga &carga);
    // The ICMS situations' tax benefits (TRIBCST).
    void geraBeneficiosFiscais(Carga &carga);
    // Coupon printers: reductions Z of both stations every day, their coupons and items, the payment
    // means and the store's own buyer; the large scale multiplies the big month's coupons.
    void geraEcf(Carga &carga);
    // Card receivables, the payment institution, accounts, representatives and current-account entries.
    void geraPagamentosEletronicos(Carga &carga);
    // Inventory, stock sectors, produced items and inputs, and the production of every whole month.
    void geraProducao(Carga &carga);

    // Shared helpers.
    QByteArray registraCep(Carga &carga, Aleatorio &rnd, int prefixoMinimo, int prefixoMaximo, int codMun,
                           const QByteArray &logradouro);
    QList<QDate> diasUteis(const Mes &mes, int quantidade, Aleatorio &rnd) const;
    int aliquotaInterestadual(const QByteArray &ufDestino) const;

    OpcoesGerador m_opcoes;
    QList<Mes> m_meses;
    std::vector<Participante> m_clientes;
    std::vector<Participante> m_fornecedores;
    std::vector<Produto> m_produtos;
    std::vector<MaterialUso> m_materiais;
    QSet<QByteArray> m_ceps;    // postal codes already in CADCEP
    int m_proximoCodigoCliente = 10;
    // ICMS of the random families per month (index of m_meses), cents: exits' debits of the invoices
    // that count, entries' credits.
    std::vector<qint64> m_icmsDebito;
    std::vector<qint64> m_icmsCredito;
};

// Rounds numerador / denominador half away from zero.
qint64 arredonda(qint64 numerador, qint64 denominador);

} // namespace demo
