// The ICMS assessment: the documents' ICMS summed by day as they come (debits, credits, adjustments,
// deductions), each E110 against the days of its period and against its own arithmetic, E116 against the
// amount to pay, and the periods of E100 against the file's.
#include "conferentes.h"

#include <QDate>
#include <QMap>
#include <algorithm>
#include <cstring>

namespace conferencia {

namespace {

// The analytic registers whose ICMS makes up E110's debits and credits, and the adjustments by document.
const char *const kAnaliticosDebito[] = {"C190", "C320", "C390", "C490", "C590", "C690", "C790", "C850", "C890",
                                         "D190", "D300", "D390", "D410", "D590", "D690", "D696", "D730", "D760"};
const char *const kAnaliticosCredito[] = {"C190", "C590", "D190", "D590", "D730"};
const char *const kAjustesDocumento[] = {"C197", "C597", "C857", "C897", "D197", "D737"};

// Registers that open a document for E110: the fields that date it (the first one filled counts).
struct DataDoDocumento
{
    const char *registro;
    const char *campo1;
    const char *campo2;
};
const DataDoDocumento kDatas[] = {
    {"C100", "DT_E_S", "DT_DOC"}, {"C500", "DT_E_S", "DT_DOC"}, {"D700", "DT_E_S", "DT_DOC"}, {"D100", "DT_A_P", "DT_DOC"},
    {"D500", "DT_A_P", "DT_DOC"}, {"C300", "DT_DOC", nullptr}, {"C350", "DT_DOC", nullptr}, {"C405", "DT_DOC", nullptr},
    {"C600", "DT_DOC", nullptr},  {"C800", "DT_DOC", nullptr}, {"C860", "DT_DOC", nullptr}, {"D300", "DT_DOC", nullptr},
    {"D355", "DT_DOC", nullptr},  {"D400", "DT_DOC", nullptr}, {"D600", "DT_DOC", nullptr}, {"D750", "DT_DOC", nullptr},
    {"C700", "DT_DOC_FIN", nullptr}, {"D695", "DT_DOC_FIN", nullptr},
};

const char *const kRegistrosE[] = {"E100", "E110", "E111", "E116"};

class ConfereIcms : public Conferente
{
public:
    // Builds m_papel, a bit mask per layout index, so that linha picks its handlers with one
    // lookup. Registers the layout does not know (indice below zero) get no bits. A register named
    // in several lists gets several bits: C190 gets kDebito and kCredito, and D300 gets kDebito
    // and kData.
    ConfereIcms(Relator &relator, const Abertura &abertura) : m_relator(relator), m_abertura(abertura)
    {
        const Leiaute &leiaute = relator.campos().leiaute();
        m_papel.assign(std::size_t(leiaute.numRegistros()), 0);
        auto marca = [&](const char *r, quint8 bit) {
            if (const int i = leiaute.indice(r); i >= 0)
                m_papel[std::size_t(i)] |= bit;
        };
        for (const char *r : kAnaliticosDebito)
            marca(r, kDebito);
        for (const char *r : kAnaliticosCredito)
            marca(r, kCredito);
        for (const char *r : kAjustesDocumento)
            marca(r, kAjuste);
        for (const DataDoDocumento &d : kDatas)
            marca(d.registro, kData);
        for (const char *r : kRegistrosE)
            marca(r, kBlocoE);
        marca("E001", kBlocoE);
    }

    // The order of the checks matters for registers with several bits. For D300 (kData and
    // kDebito), dataDoDocumento runs first, so its own date and COD_SIT are already set when its
    // ICMS is summed.
    void linha(const LinhaConferida &l) override
    {
        // l.indice() must be an index into the same layout the constructor sized m_papel from.
        const quint8 p = m_papel[std::size_t(l.indice())];
        if (p & kBlocoE)
            linhaBlocoE(l);
        if (p & kData)
            dataDoDocumento(l);
        if (p & (kDebito | kCredito))
            icmsDoDocumento(l, p);
        if (p & kAjuste)
            ajusteDoDocumento(l);
    }

    // End of Block E: the periods of E100 against the file's.
    void fecha() override
    {
        // Closes a pending E100 and its E110 first. m_blocoEFechado then makes the coverage check
        // run once, even if fecha is called again.
        fechaE100();
        if (m_blocoEFechado)
            return;
        m_blocoEFechado = true;
        if (m_periodos.empty()) {
            m_relator.achado(Regra::E100_OBRIGATORIO, m_e001, nullptr, QStringLiteral("O bloco E deve ter ao menos um registro E100 (com seu E110)"), {});
            return;
        }
        // Sorted by start day, with ties broken by line number, so overlaps are reported in file
        // order.
        std::sort(m_periodos.begin(), m_periodos.end(),
                  [](const Periodo &a, const Periodo &b) { return a.ini < b.ini || (a.ini == b.ini && a.numero < b.numero); });
        // esperado is the first day not yet covered. Example: file days 1 to 31 and periods 1–15
        // and 20–31. After the first period esperado is 16. The second period starts at 20, so the
        // gap 16 to 19 is reported. esperado then becomes 32, which is past 31, so no trailing gap
        // is reported. With a zero dtIni, the first period is not checked.
        qint64 esperado = m_abertura.dtIni;
        for (const Periodo &p : m_periodos) {
            if (esperado && p.ini < esperado)
                m_relator.achado(Regra::E100_PERIODO, m_e001, nullptr,
                                 QStringLiteral("Períodos de apuração do ICMS sobrepostos: o de %1 (linha %2) começa antes do fim do anterior").arg(textoDia(p.ini)).arg(p.numero),
                                 {});
            else if (esperado && p.ini > esperado)
                m_relator.achado(Regra::E100_PERIODO, m_e001, nullptr,
                                 QStringLiteral("Períodos de apuração do ICMS não cobrem o período do arquivo: falta de %1 a %2").arg(textoDia(esperado), textoDia(p.ini - 1)),
                                 {});
            // max keeps a period that lies inside an earlier one from moving esperado back.
            esperado = std::max(esperado, p.fim + 1);
        }
        // Reports the days between the last covered day and the file's end, when both are known.
        if (m_abertura.dtFin && esperado && esperado <= m_abertura.dtFin)
            m_relator.achado(Regra::E100_PERIODO, m_e001, nullptr,
                             QStringLiteral("Períodos de apuração do ICMS não cobrem o período do arquivo: falta de %1 a %2").arg(textoDia(esperado), textoDia(m_abertura.dtFin)),
                             {});
    }

private:
    enum : quint8 { kDebito = 1, kCredito = 2, kAjuste = 4, kData = 8, kBlocoE = 16 };

    // Per-day accumulators of the documents' ICMS, in the units valor0 returns.
    struct Somas
    {
        qint64 debitos = 0, creditos = 0, ajDebitos = 0, ajCreditos = 0, deducoes = 0;
    };

    // The first kDatas entry with this register code gives the date: campo1, or campo2 when dia
    // gives 0 for campo1. The date and the COD_SIT 01/07 flag stay in effect for every following
    // analytic and adjustment row until the next register in kDatas.
    void dataDoDocumento(const LinhaConferida &l)
    {
        for (const DataDoDocumento &d : kDatas)
            if (l.cod4() == codigo4(QByteArrayView(d.registro, 4))) {
                qint64 jd = dia(l.campo(d.campo1));
                if (!jd && d.campo2)
                    jd = dia(l.campo(d.campo2));
                m_dataDoc = jd;
                const QByteArrayView sit = l.campo("COD_SIT");
                m_docExtemporaneo = sit == "01" || sit == "07";
                return;
            }
    }

    // Classifies by CFOP. A debit is a first digit of 5, 6 or 7 except 5605, plus 1605. A credit
    // needs the kCredito bit, must not be a debit, and needs a first digit of 1, 2 or 3, or the
    // code 5605. Example: CFOP 5605 on C190 is a credit, and 1605 is a debit. Debits of
    // extemporaneous documents fall through every branch and are not summed. Rows with zero ICMS,
    // an empty CFOP or no document date are skipped.
    void icmsDoDocumento(const LinhaConferida &l, quint8 p)
    {
        const QByteArrayView cfop = l.campo("CFOP");
        const qint64 icms = l.valor0("VL_ICMS");
        if (icms == 0 || cfop.isEmpty())
            return;
        const char d = cfop.front();
        const bool debito = (cfop == "1605") || ((d == '5' || d == '6' || d == '7') && cfop != "5605");
        const bool credito = (p & kCredito) && !debito && (cfop == "5605" || d == '1' || d == '2' || d == '3');
        if (debito && !m_docExtemporaneo && m_dataDoc)
            m_porDia[m_dataDoc].debitos += icms;
        else if (credito && m_docExtemporaneo)
            m_extemporaneos.creditos += icms;
        else if (credito && m_dataDoc)
            m_porDia[m_dataDoc].creditos += icms;
    }

    // The third character of COD_AJ is the type and the fourth is the assessment. Types 3–5 are
    // debit adjustments and are skipped for extemporaneous documents. Types 0–2 are credit
    // adjustments. Both require the assessment to be 0 or 3–8. Type 6 with assessment 0 is a
    // deduction. Codes shorter than four characters, zero values, and rows with neither a date nor
    // the extemporaneous flag are ignored.
    void ajusteDoDocumento(const LinhaConferida &l)
    {
        const QByteArrayView aj = l.campo("COD_AJ");
        const qint64 icms = l.valor0("VL_ICMS");
        if (aj.size() < 4 || icms == 0)
            return;
        const char tipo = aj[2], apur = aj[3];
        const bool propria = apur == '0' || (apur >= '3' && apur <= '8');
        Somas *s = m_docExtemporaneo ? &m_extemporaneos : m_dataDoc ? &m_porDia[m_dataDoc] : nullptr;
        if (!s)
            return;
        if (propria && (tipo == '3' || tipo == '4' || tipo == '5') && !m_docExtemporaneo)
            s->ajDebitos += icms;
        else if (propria && (tipo == '0' || tipo == '1' || tipo == '2'))
            s->ajCreditos += icms;
        else if (tipo == '6' && apur == '0')
            s->deducoes += icms;
    }

    void linhaBlocoE(const LinhaConferida &l)
    {
        switch (l.cod4()) {
        case cod("E001"):
            // Kept so that findings from fecha about the whole block can point at E001.
            m_e001 = l.guarda();
            if (l.campo("IND_MOV") != "0")
                m_relator.aqui(Regra::E001_OBRIGATORIO, l, "IND_MOV", QStringLiteral("O bloco E é obrigatório: IND_MOV deve ser 0"), l.campo("IND_MOV"));
            return;
        case cod("E100"): {
            // Closes the previous E100, including its E110, before m_ap is reset for the new one.
            fechaE100();
            m_ap = Apuracao{};
            m_ap.aberta = true;
            m_ap.e100 = l.guarda();
            m_ap.ini = dia(l.campo("DT_INI"));
            m_ap.fim = dia(l.campo("DT_FIN"));
            // True while no earlier E100 with both dates has been recorded. Only that period
            // receives the extemporaneous sums.
            m_ap.primeira = m_periodos.empty();
            if (m_ap.ini && m_ap.fim) {
                const Abertura &a = m_abertura;
                if (m_ap.ini > m_ap.fim || (a.dtIni && m_ap.ini < a.dtIni) || (a.dtFin && m_ap.fim > a.dtFin))
                    m_relator.aqui(Regra::E100_PERIODO, l, "DT_INI",
                                   QStringLiteral("Período de apuração (%1 a %2) fora do período do arquivo (%3 a %4)")
                                       .arg(textoDia(m_ap.ini), textoDia(m_ap.fim), textoDia(a.dtIni), textoDia(a.dtFin)),
                                   l.campo("DT_INI"));
                // The period is recorded even when reported above, so the coverage check in fecha
                // also sees it.
                m_periodos.push_back({m_ap.ini, m_ap.fim, l.numero()});
            }
            return;
        }
        case cod("E110"):
            // The E110 is checked later, at the next E110 or E100 or at fecha, because its E111
            // and E116 children come after it.
            fechaE110();
            m_ap.temE110 = true;
            m_ap.e110Aberto = true;
            m_ap.e110 = l.guarda();
            return;
        // Example: COD_AJ_APUR with third character 0 and fourth 2 adds to e111[2], which is
        // compared with VL_TOT_AJ_CREDITOS. Fourth characters from 5 to 9 are counted nowhere.
        case cod("E111"): {
            const QByteArrayView aj = l.campo("COD_AJ_APUR");
            if (aj.size() < 4)
                return;
            if (aj[2] != '0')
                m_relator.aqui(Regra::E111_CODIGO, l, "COD_AJ_APUR", QStringLiteral("O terceiro caractere do código de ajuste da apuração deve ser 0"), aj);
            else if (aj[3] >= '0' && aj[3] <= '4')
                m_ap.e111[std::size_t(aj[3] - '0')] += l.valor0("VL_AJ_APUR");
            return;
        }
        case cod("E116"): {
            m_ap.somaE116 += l.valor0("VL_OR");
            const QByteArrayView mes = l.campo("MES_REF");
            // MES_REF is read as two digits of month followed by the year. The months are compared
            // as year*12+month. Example: with the file starting in month 3 of a year Y, MES_REF
            // for month 4 of Y gives a larger value and is reported.
            if (mes.size() == 6 && m_abertura.dtIni) {
                const QDate i = QDate::fromJulianDay(m_abertura.dtIni);
                const int m = mes.first(2).toInt(), a = mes.sliced(2).toInt();
                if (a * 12 + m > i.year() * 12 + i.month())
                    m_relator.aqui(Regra::E116_MES_REF, l, "MES_REF",
                                   QStringLiteral("Mês de referência posterior ao do período (%1)").arg(i.toString(QStringLiteral("MM/yyyy"))), mes);
            }
            return;
        }
        default:
            return;
        }
    }

    // Sums the days in [ini, fim] by lowerBound on the ordered map. Only documents whose rows were
    // read before this call count. With missing dates (ini and fim 0), no day matches and the sums
    // stay zero.
    void fechaE110()
    {
        if (!m_ap.e110Aberto)
            return;
        m_ap.e110Aberto = false;
        const Guardada &g = m_ap.e110;
        LinhaGuardada e(g, m_relator.campos());
        auto v = [&](const char *nome) { return e.valor0(nome); };
        Somas s;
        for (auto it = m_porDia.lowerBound(m_ap.ini); it != m_porDia.end() && it.key() <= m_ap.fim; ++it) {
            s.debitos += it->debitos;
            s.creditos += it->creditos;
            s.ajDebitos += it->ajDebitos;
            s.ajCreditos += it->ajCreditos;
            s.deducoes += it->deducoes;
        }
        // The extemporaneous documents' credit side goes only into the first period, never by
        // their own date.
        if (m_ap.primeira) {
            s.creditos += m_extemporaneos.creditos;
            s.ajCreditos += m_extemporaneos.ajCreditos;
            s.deducoes += m_extemporaneos.deducoes;
        }
        Relator &r = m_relator;
        const QString docs = QStringLiteral("da soma de VL_ICMS dos registros analíticos dos documentos do período");
        r.confere(Regra::E110_DOCUMENTOS, g, "VL_TOT_DEBITOS", v("VL_TOT_DEBITOS"), s.debitos, docs + QStringLiteral(" (saídas)"));
        r.confere(Regra::E110_DOCUMENTOS, g, "VL_TOT_CREDITOS", v("VL_TOT_CREDITOS"), s.creditos, docs + QStringLiteral(" (entradas)"));
        const QString ajustes = QStringLiteral("da soma de VL_ICMS dos ajustes dos documentos (C197, C597, C857, C897, D197, D737)");
        r.confere(Regra::E110_DOCUMENTOS, g, "VL_AJ_DEBITOS", v("VL_AJ_DEBITOS"), s.ajDebitos, ajustes);
        r.confere(Regra::E110_DOCUMENTOS, g, "VL_AJ_CREDITOS", v("VL_AJ_CREDITOS"), s.ajCreditos, ajustes);
        const QString e111 = QStringLiteral("da soma de VL_AJ_APUR dos registros E111 de código %1");
        r.confere(Regra::E110_E111, g, "VL_TOT_AJ_DEBITOS", v("VL_TOT_AJ_DEBITOS"), m_ap.e111[0], e111.arg(QStringLiteral("xx00")));
        r.confere(Regra::E110_E111, g, "VL_ESTORNOS_CRED", v("VL_ESTORNOS_CRED"), m_ap.e111[1], e111.arg(QStringLiteral("xx01")));
        r.confere(Regra::E110_E111, g, "VL_TOT_AJ_CREDITOS", v("VL_TOT_AJ_CREDITOS"), m_ap.e111[2], e111.arg(QStringLiteral("xx02")));
        r.confere(Regra::E110_E111, g, "VL_ESTORNOS_DEB", v("VL_ESTORNOS_DEB"), m_ap.e111[3], e111.arg(QStringLiteral("xx03")));
        // Deductions come from two sources: the documents' type-6 adjustments and E111 code xx04.
        r.confere(Regra::E110_DOCUMENTOS, g, "VL_TOT_DED", v("VL_TOT_DED"), s.deducoes + m_ap.e111[4],
                  QStringLiteral("dos ajustes de dedução dos documentos e dos registros E111 de código xx04"));

        // Uses the values E110 reports, not the computed sums, so the arithmetic is checked apart
        // from the document comparisons. Example: debits 1000 minus credits 300 and a previous
        // credit of 200 gives 500. VL_SLD_APURADO must then be 500, and with deductions of 100,
        // VL_ICMS_RECOLHER must be 400.
        const qint64 saldo = v("VL_TOT_DEBITOS") + v("VL_AJ_DEBITOS") + v("VL_TOT_AJ_DEBITOS") + v("VL_ESTORNOS_CRED")
                             - (v("VL_TOT_CREDITOS") + v("VL_AJ_CREDITOS") + v("VL_TOT_AJ_CREDITOS") + v("VL_ESTORNOS_DEB") + v("VL_SLD_CREDOR_ANT"));
        const qint64 apurado = std::max<qint64>(saldo, 0);
        const qint64 ded = v("VL_TOT_DED");
        r.confere(Regra::E110_SALDOS, g, "VL_SLD_APURADO", v("VL_SLD_APURADO"), apurado, QStringLiteral("do saldo dos débitos menos os créditos (zero quando negativo)"));
        // Built from the reported VL_SLD_APURADO rather than apurado, so one wrong field yields
        // one finding, not two.
        const qint64 recolher = std::max<qint64>(v("VL_SLD_APURADO") - ded, 0);
        r.confere(Regra::E110_SALDOS, g, "VL_ICMS_RECOLHER", v("VL_ICMS_RECOLHER"), recolher, QStringLiteral("de VL_SLD_APURADO - VL_TOT_DED (zero quando negativo)"));
        // The credit balance: VL_TOT_DED - saldo when the deductions pass the balance; the guide's text
        // also reads it as zero whenever the balance is not negative, and both readings are accepted then.
        const qint64 credor = saldo - ded >= 0 ? 0 : ded - saldo;
        const qint64 informado = v("VL_SLD_CREDOR_TRANSPORTAR");
        // Example: saldo -200 and deductions 0 give 200. Saldo 50 and deductions 80 give 30. Saldo
        // 50, deductions 20 and a reported 0 skip the check.
        if (!(saldo >= 0 && informado == 0))
            r.confere(Regra::E110_SALDOS, g, "VL_SLD_CREDOR_TRANSPORTAR", informado, credor,
                      QStringLiteral("do saldo credor (VL_TOT_DED menos o saldo dos débitos e créditos)"));
        // With no E116 the sum is zero, which passes only when the amount to pay plus DEB_ESP is
        // zero.
        if (const qint64 devido = v("VL_ICMS_RECOLHER") + v("DEB_ESP"); m_ap.somaE116 != devido)
            r.achado(Regra::E110_E116, g, "VL_ICMS_RECOLHER",
                     QStringLiteral("Soma de VL_OR dos registros E116 (%1) difere de VL_ICMS_RECOLHER + DEB_ESP (%2)").arg(TextoDoValor(m_ap.somaE116), TextoDoValor(devido)),
                     e.campo("VL_ICMS_RECOLHER"));
    }

    // Called at each new E100 and at fecha. It closes the pending E110 first, then reports an E100
    // that had none.
    void fechaE100()
    {
        fechaE110();
        if (!m_ap.aberta)
            return;
        m_ap.aberta = false;
        if (!m_ap.temE110)
            m_relator.achado(Regra::E110_OBRIGATORIO, m_ap.e100, nullptr, QStringLiteral("Período de apuração do ICMS sem registro E110"), {});
    }

    struct Periodo
    {
        // numero is the E100's line number, used for the tie-break in sorting and in messages.
        qint64 ini, fim, numero;
    };
    // State of the current E100, rebuilt from scratch at each E100.
    struct Apuracao
    {
        bool aberta = false;   // an E100 is open
        Guardada e100;
        qint64 ini = 0, fim = 0;
        bool primeira = false;
        bool temE110 = false;
        bool e110Aberto = false;
        Guardada e110;
        std::array<qint64, 5> e111{};   // by the fourth character of COD_AJ_APUR: 0 to 4
        qint64 somaE116 = 0;
    } m_ap;

    Relator &m_relator;
    const Abertura &m_abertura;
    std::vector<quint8> m_papel;   // per layout index: the bits above
    // Keyed by the day value dia returns, the same scale as Abertura's dates. Being ordered, the
    // map lets fechaE110 walk one period's days.
    QMap<qint64, Somas> m_porDia;
    Somas m_extemporaneos;   // COD_SIT 01 and 07: the credit side in the first period
    // Zero when the document's date fields gave no day; its rows are then not summed by day.
    qint64 m_dataDoc = 0;
    bool m_docExtemporaneo = false;
    Guardada m_e001;
    std::vector<Periodo> m_periodos;
    bool m_blocoEFechado = false;
};

} // namespace

std::unique_ptr<Conferente> conferenteIcms(Relator &relator, const Abertura &abertura)
{
    return std::make_unique<ConfereIcms>(relator, abertura);
}

// E001 comes first with its flag set. The other registers follow in list order, each once: strcmp
// filters the registers the lists share, such as C190 and D300.
std::vector<Interesse> interessesIcms()
{
    std::vector<Interesse> r{{"E001", true}};
    auto junta = [&](const char *c) {
        if (std::none_of(r.cbegin(), r.cend(), [&](const Interesse &i) { return std::strcmp(i.registro, c) == 0; }))
            r.push_back({c, false});
    };
    for (const char *c : kRegistrosE)
        junta(c);
    for (const char *c : kAnaliticosDebito)
        junta(c);
    for (const char *c : kAnaliticosCredito)
        junta(c);
    for (const char *c : kAjustesDocumento)
        junta(c);
    for (const DataDoDocumento &d : kDatas)
        junta(d.registro);
    return r;
}

} // namespace conferencia
