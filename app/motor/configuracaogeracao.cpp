// Defaults of the generation settings, their choices, and what the saved settings and options set.
#include "configuracaogeracao.h"

#include "consultas/empresa.h"
#include "consultas/opcoesusuario.h"

#include <QRegularExpression>

ConfiguracaoGeracao ConfiguracaoGeracao::padrao(QDate hoje)
{
    ConfiguracaoGeracao c;
    // The period is the whole previous month, from day 1 to daysInMonth; run in January, it is the
    // previous year's December.
    const QDate anterior = hoje.addMonths(-1);
    c.dtEntIni = QDate(anterior.year(), anterior.month(), 1);
    c.dtEntFim = QDate(anterior.year(), anterior.month(), anterior.daysInMonth());
    c.DtInv = hoje;
    c.DtInvK = hoje;
    return c;
}

QString ConfiguracaoGeracao::nomeArquivoPadrao() const
{
    // A period ending in March gives "Livrano_03" plus the two-digit year plus ".txt".
    return QStringLiteral("Livrano_") + dtEntFim.toString(QStringLiteral("MMyy")) + QStringLiteral(".txt");
}

std::optional<Amount> ConfiguracaoGeracao::valorDigitado(QStringView texto)
{
    // Thousands grouped by points with a decimal comma, or plain digits with a decimal comma or point. A
    // point followed by three digits is a thousands separator, as a Brazilian user reads "1.234".
    static const QRegularExpression brasileiro(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    // Tried only when the Brazilian pattern fails: "1.234" matches the first as 1234, while "1.23"
    // fails it and matches here as 1.23.
    static const QRegularExpression ponto(QStringLiteral("^(\\d+)\\.(\\d{1,2})$"));
    const QString t = texto.trimmed().toString();
    QRegularExpressionMatch m = brasileiro.match(t);
    if (!m.hasMatch())
        m = ponto.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Points in the integer part are thousands separators and are dropped: "1.234,5" forms
    // "1234.50", "1234,56" forms "1234.560" and "1234" forms "1234.0".
    QString inteiro = m.captured(1);
    inteiro.remove(u'.');
    return Amount::parse(QString(inteiro + u'.' + m.captured(2) + u'0'));
}

const QStringList &ConfiguracaoGeracao::atividades()
{
    static const QStringList l = {QStringLiteral("0 - Industrial ou equiparado a industrial"), QStringLiteral("1 - Outros")};
    return l;
}

const QStringList &ConfiguracaoGeracao::classesIndustriais()
{
    static const QStringList l = {
        QStringLiteral("00 - Industrial - Transformação"),
        QStringLiteral("01 - Industrial - Beneficiamento"),
        QStringLiteral("02 - Industrial - Montagem"),
        QStringLiteral("03 - Industrial - Acondicionamento ou Reacondicionamento"),
        QStringLiteral("04 - Industrial - Renovação ou Recondicionamento"),
        QStringLiteral("05 - Equiparado a industrial - Por opção"),
        QStringLiteral("06 - Equiparado a industrial - Importação Direta"),
        QStringLiteral("07 - Equiparado a industrial - Por lei específica"),
        QStringLiteral("08 - Equiparado a industrial - Não enquadrado nos códigos 05, 06 ou 07"),
        QStringLiteral("09 - Outros"),
    };
    return l;
}

const QStringList &ConfiguracaoGeracao::indicadores()
{
    static const QStringList l = {QStringLiteral("1 -Justiça Federal"), QStringLiteral("3 -Secretaria da Receita Federal do Brasil"),
                                  QStringLiteral("9 -Outros")};
    return l;
}

const QStringList &ConfiguracaoGeracao::perfis()
{
    static const QStringList l = {QStringLiteral("A - Gera registros C460 C470.(Exportação ECF)"),
                                  QStringLiteral("B - Gera registro C425.(Exportação ECF)"), QStringLiteral("C - Não Definido.")};
    return l;
}

// The names are the window's control names with their own case; caixa compares them exactly, so a
// name differing only in case is not found.
std::span<const ConfiguracaoGeracao::Caixa> ConfiguracaoGeracao::caixas()
{
    static const Caixa c[] = {
        {"CbC100", &ConfiguracaoGeracao::CbC100},         {"cbC170ep", &ConfiguracaoGeracao::cbC170ep},
        {"CbModelo65", &ConfiguracaoGeracao::CbModelo65}, {"CbC400", &ConfiguracaoGeracao::CbC400},
        {"CbC500", &ConfiguracaoGeracao::CbC500},         {"CbD100", &ConfiguracaoGeracao::CbD100},
        {"CbD500", &ConfiguracaoGeracao::CbD500},         {"CbK100E", &ConfiguracaoGeracao::CbK100E},
        {"cbK100C", &ConfiguracaoGeracao::cbK100C},       {"CbInv", &ConfiguracaoGeracao::CbInv},
        {"CbDup", &ConfiguracaoGeracao::CbDup},           {"CbDupTodos", &ConfiguracaoGeracao::CbDupTodos},
        {"CbC113", &ConfiguracaoGeracao::CbC113},         {"CbE100", &ConfiguracaoGeracao::CbE100},
        {"CbE500", &ConfiguracaoGeracao::CbE500},         {"Cb1600", &ConfiguracaoGeracao::Cb1600},
        {"Cb1601", &ConfiguracaoGeracao::Cb1601},         {"CbAcerto", &ConfiguracaoGeracao::CbAcerto},
        {"CbNumItem", &ConfiguracaoGeracao::CbNumItem},   {"cbValidaCNPJ1601", &ConfiguracaoGeracao::cbValidaCNPJ1601},
    };
    return c;
}

const ConfiguracaoGeracao::Caixa *ConfiguracaoGeracao::caixa(QStringView nome)
{
    for (const Caixa &c : caixas())
        if (nome == QLatin1StringView(c.nome))
            return &c;
    return nullptr;
}

void ConfiguracaoGeracao::aplicaConfigEmpresa(const ConfigEmpresa &config)
{
    EdtContador = config.contador;
    EdtProcesso = config.processo;
    // "1" picks the first indicator, "3" the second, and any other value, empty included, "9
    // -Outros".
    CbIndicador = config.indProcesso == u"1" ? indicadores().at(0) : config.indProcesso == u"3" ? indicadores().at(1) : indicadores().at(2);
}

void ConfiguracaoGeracao::aplicaOpcoes(const QList<OpcaoUsuario> &opcoes)
{
    for (const OpcaoUsuario &o : opcoes) {
        if (const Caixa *c = caixa(o.componente)) {
            // Only "S" sets the flag; any other value clears it, and a later entry for the same
            // control overrides an earlier one.
            this->*(c->campo) = o.valor == u"S";
        } else if (o.componente == u"rgPerfil") {
            bool ok = false;
            const int i = o.valor.toInt(&ok);
            // A non-numeric or out-of-range index leaves rgPerfil as it was.
            if (ok && i >= 0 && i < perfis().size())
                rgPerfil = i;
        }
    }
}

void ConfiguracaoGeracao::aplicaRegras()
{
    // Run after aplicaOpcoes, so a CbE500 loaded from the saved options also sets activity 0; with
    // CbE500 false the activity is left as it was.
    if (CbE500)
        CbAtividade = 0;
}
