// The generation engine: settings checks, the Block 0 header, the document walk, Block 1's opening
// registers, writing through the generator, the error file and the progress log.
#include "motorgeracao.h"

#include "app/motor/consultas/consultanota.h"
#include "app/conferencia/validadorsped.h"

#include "data/dberro.h"
#include "data/tidatabase.h"
#include "data/untfuncao.h"
#include "efd/base/cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The message of an error raised while extracting one row.
QString mensagemDe(const std::exception &e)
{
    if (auto *d = dynamic_cast<const EDatabaseError *>(&e))
        return d->message();
    if (auto *f = dynamic_cast<const EfdError *>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

bool modeloEm(const QString &abrevi, std::initializer_list<const char *> modelos)
{
    for (const char *m : modelos)
        if (abrevi == QLatin1StringView(m))
            return true;
    return false;
}

// Appends lines to a text file in Windows-1252 with CR LF; failures are ignored (the file is a report).
void anexaTexto(const QString &arquivo, const QStringList &linhas)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    for (const QString &l : linhas) {
        efd::appendCp1252(bytes, l);
        bytes.append("\r\n");
    }
    f.write(bytes);
}

} // namespace

MotorGeracao::MotorGeracao(TTIDatabase &db, const ArqLocal &local, QString pastaLogs)
    : QryEmpresa(&db), QryNota(&db), QryUlt_Entrada(&db), Qry0150(&db), QryCtaNatureza(&db), QryCtaContabil(&db),
      qsProduto(&db), m_db(db), m_local(local), m_pastaLogs(std::move(pastaLogs))
{
}

MotorGeracao::~MotorGeracao()
{
    // The walk's query uses its own connection, which must outlive it.
    QryNota.setDatabase(&m_db);
}

bool MotorGeracao::Locate2(const QString &tag, const QString &valor, bool grava)
{
    const QString chave = (tag + valor).toUpper();
    if (m_locate2.contains(chave))
        return true;
    if (grava)
        m_locate2.insert(chave);
    return false;
}

QString MotorGeracao::RemovePontuacao(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (!QStringView(u" (),-./").contains(c))
            out.append(c);
    return out;
}

QString MotorGeracao::inscricaoEstadual(const QString &texto)
{
    const QString limpo = RemovePontuacao(texto);
    return limpo.trimmed().toUpper() == u"ISENTO" ? QString() : limpo;
}

void MotorGeracao::LogSis(int passo, const QString &texto)
{
    switch (passo) {
    case 0:
        m_logSis.clear();
        return;
    case 1:
    case 2:
        m_logSis << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' + texto;
        if (passo == 2)
            m_logSis << QStringLiteral("----------------------");
        m_progresso.texto = texto;
        if (onProgresso)
            onProgresso(m_progresso);
        return;
    case 3: {
        const QString arquivo = m_pastaLogs + QStringLiteral("/Log_") + m_cfg.dtEntFim.toString(QStringLiteral("MMyy"))
            + QStringLiteral(".txt");
        QFile::remove(arquivo);
        anexaTexto(arquivo, m_logSis);
        return;
    }
    default:
        return;
    }
}

void MotorGeracao::progresso(int posicao, int maximo)
{
    m_progresso.posicao = posicao;
    m_progresso.maximo = maximo;
    if (onProgresso)
        onProgresso(m_progresso);
}

void MotorGeracao::iniciaExecucao(const ConfiguracaoGeracao &cfg)
{
    m_cfg = cfg;
    // Everything a previous run left behind starts clean.
    SPED.CancelaGeracao();
    m_locate2.clear();
    FLstICMSDif.clear();
    bBxExpedicao = false;
    sCodEmitente.clear();
    NotaAtual.clear();
    operacoesCartao = false;
    m_avisos.clear();
    m_mensagens.clear();
    m_errosPorLinha = 0;
    m_linhasDocumentos = 0;
    m_progresso = ProgressoGeracao();
    SPED.setOnError([this](const QString &msg) { m_avisos << msg; });
}

void MotorGeracao::validaEntrada() const
{
    const QString arq = m_cfg.EdtArq.trimmed();
    if (arq.isEmpty())
        throw EEntradaInvalida(QStringLiteral("Arquivo Inválido."), QStringLiteral("EdtArq"));
    if (arq.contains(u'/') || arq.contains(u'\\') || arq == u"." || arq == u"..")
        throw EEntradaInvalida(QStringLiteral("Arquivo Inválido. Informe só o nome do arquivo; a pasta vai em \"Local\"."),
                               QStringLiteral("EdtArq"));
    const QString local = m_cfg.EdtLocal.trimmed();
    if (local.isEmpty())
        throw EEntradaInvalida(QStringLiteral("Local Inválido."), QStringLiteral("EdtLocal"));
    if (!QFileInfo(local).isDir())
        throw EEntradaInvalida(QStringLiteral("Local Inválido. A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(local)),
                               QStringLiteral("EdtLocal"));
    if (!m_cfg.dtEntIni.isValid() || !m_cfg.dtEntFim.isValid() || m_cfg.dtEntFim < m_cfg.dtEntIni)
        throw EEntradaInvalida(QStringLiteral("Período Inválido."), QStringLiteral("dtEntIni"));
    if (m_cfg.empPat().trimmed().isEmpty())
        throw EEntradaInvalida(QStringLiteral("Empresa não informada."), QStringLiteral("CbEmpresa"));
}

ResultadoGeracao MotorGeracao::Gera(const ConfiguracaoGeracao &cfg)
{
    iniciaExecucao(cfg);
    LogSis(0);
    QDir().mkpath(m_pastaLogs);
    FArqLog = m_pastaLogs + QStringLiteral("/SPED_") + m_cfg.dtEntFim.toString(QStringLiteral("MMyy")) + QStringLiteral("_Erros.txt");
    QFile::remove(FArqLog);
    validaEntrada();

    ResultadoGeracao res;
    res.arquivoErros = FArqLog;
    try {
        abreContas();
        MontaSQL();

        QString valor;
        BuscaEmpParam(m_db, GetEmpPat(), QStringLiteral("FAT"), 60, valor);
        bBxExpedicao = valor == u"N";
        QVariant emitente;
        BuscaCampo(m_db, QStringLiteral("ENTIDADE"), QStringLiteral("CNPJ"), QStringLiteral("CODCLI"), emitente, true,
                   QVariantList{QryEmpresa.fieldByName(QStringLiteral("CNPJ_EMP")).asString()}, &m_local);
        sCodEmitente = emitente.toString();
        Qry0150.SQL = QStringList{
            QStringLiteral("SELECT E.CODCLI, E.NOME, E.COD_PAIS, E.CNPJ, E.INSCRICAO, "),
            QStringLiteral("E.SUFRAMA, E.ENDERECO, E.NUM_END, E.COMPLEMENTO, E.BAIRRO, "),
            QStringLiteral("E.TIPO AS TIPO_CLI, CIDADE.COD_CID AS CODMUN "),
            QStringLiteral("FROM ") + DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral(" E "),
            QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CEP ON(E.CEP = CEP.CEP) "),
            QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CIDADE")) + QStringLiteral(" CIDADE ON(CEP.COD_CID = CIDADE.COD_CID) "),
            QStringLiteral("WHERE E.CODCLI = :CODCLI"),
        };
        Qry0150.ParamByName(QStringLiteral("CODCLI")) = sCodEmitente;
        Qry0150.Open();
        Qry0150.carregaRestante();

        LogSis(1, QStringLiteral("Carregando os registros do Bloco 0000"));
        preencheBloco0();
        LogSis(2, QStringLiteral("Carregou os registros do Bloco 0000"));

        if (m_cfg.CbC100 || m_cfg.CbC500 || m_cfg.CbD100 || m_cfg.CbD500) {
            LogSis(1, QStringLiteral("Carregando os registros dos Blocos C,D e filhos"));
            percorreDocumentos();
            LogSis(2, QStringLiteral("Carregou os registros dos Blocos C,D e filhos"));
        }

        LogSis(1, QStringLiteral("Carregando os registros do Bloco 1001"));
        preencheBloco1();
        LogSis(1, QStringLiteral("Carregando os registros do Bloco 1001"));

        gravaArquivo(res);
        if (validador) {
            LogSis(1, QStringLiteral("Conferindo o arquivo"));
            res.ocorrenciasValidacao = validador->ValidaArquivo(res.arquivo, FArqLog).ocorrencias();
            LogSis(1, QStringLiteral("Conferiu o arquivo"));
        }
    } catch (...) {
        QryNota.Close();
        SPED.CancelaGeracao();
        LogSis(3);
        throw;
    }
    QryNota.Close();
    LogSis(3);
    res.arquivoLog = m_pastaLogs + QStringLiteral("/Log_") + m_cfg.dtEntFim.toString(QStringLiteral("MMyy")) + QStringLiteral(".txt");
    res.linhasDocumentos = m_linhasDocumentos;
    res.mensagens = m_mensagens;
    res.errosPorLinha = m_errosPorLinha;
    return res;
}

void MotorGeracao::abreContas()
{
    QryCtaNatureza.SQL = QStringList{
        QStringLiteral("SELECT MAX(CONTA_CONTC.CODIGO) AS CONTAC, MAX(CONTA_CONTD.CODIGO) AS CONTAD, NAT_CONTA.CODIGO FROM ")
            + DBLocalECF(QStringLiteral("NAT_CONTA")) + QStringLiteral(" NAT_CONTA"),
        QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTC ON (NAT_CONTA.CONTA_C = CONTA_CONTC.CODIGO AND CONTA_CONTC.CT_RESULT = 'S' AND CONTA_CONTC.CONTA2 <> '')"),
        QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTD ON (NAT_CONTA.CONTA_D = CONTA_CONTD.CODIGO AND CONTA_CONTD.CT_RESULT = 'S' AND CONTA_CONTD.CONTA2 <> '')"),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("GROUP BY NAT_CONTA.CODIGO"),
    };
    QryCtaNatureza.Open();
    QryCtaNatureza.carregaRestante();

    QString fin40;
    BuscaEmpParam(m_db, GetEmpPat(), QStringLiteral("FIN"), 40, fin40);
    if (fin40 == u"S")
        return;
    QryCtaContabil.SQL = QStringList{
        QStringLiteral("SELECT CONTABIL.NUMERO,CONTABIL.CODCLI, MAX(CONTA_CONTC.CODIGO) AS CONTAC, MAX(CONTA_CONTD.CODIGO) AS CONTAD FROM ")
            + DBLocalECF(QStringLiteral("CONTABIL")) + QStringLiteral(" CONTABIL"),
        QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTC ON (CONTABIL.CONTA_C = CONTA_CONTC.CODIGO and CONTA_CONTC.CT_RESULT = 'S' AND CONTA_CONTC.CONTA2 <> '')"),
        QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CONTA_CONT"))
            + QStringLiteral(" CONTA_CONTD ON (CONTABIL.CONTA_D = CONTA_CONTD.CODIGO and CONTA_CONTD.CT_RESULT = 'S' AND CONTA_CONTD.CONTA2 <> '')"),
        QStringLiteral("WHERE 1=1"),
        QStringLiteral("GROUP BY CONTABIL.NUMERO,CONTABIL.CODCLI"),
    };
    QryCtaContabil.Open();
    QryCtaContabil.carregaRestante();
}

void MotorGeracao::MontaSQL()
{
    LogSis(1, QStringLiteral("Buscando informações do banco de dados"));
    QString com30;
    BuscaEmpParam(m_db, GetEmpPat(), QStringLiteral("COM"), 30, com30);

    QryEmpresa.SQL = sqlEmpresa(m_local);
    QryEmpresa.ParamByName(QStringLiteral("EMP_PAT")) = GetEmpPat();
    QryEmpresa.Open();
    QryEmpresa.carregaRestante();
    if (QryEmpresa.eof())
        throw EEntradaInvalida(QStringLiteral("Empresa \"%1\" não encontrada.").arg(GetEmpPat()), QStringLiteral("CbEmpresa"));

    QryUlt_Entrada.SQL = sqlUltEntrada(m_local);
    QryUlt_Entrada.ParamByName(QStringLiteral("DT_FIM")) = m_cfg.dtEntFim;
    QryUlt_Entrada.Open();
    QryUlt_Entrada.carregaRestante();

    // The walk streams on a connection of its own, so that the lookups of the extraction never end it.
    if (!m_dbConsulta)
        m_dbConsulta = m_db.clone();
    QryNota.setDatabase(m_dbConsulta.get());
    const bool filtraNota = !m_cfg.EdtNota.trimmed().isEmpty();
    QryNota.SQL = sqlNota(m_local, com30 == u"S", filtraNota);
    QryNota.ParamByName(QStringLiteral("DT_INI")) = m_cfg.dtEntIni;
    QryNota.ParamByName(QStringLiteral("DT_FIM")) = m_cfg.dtEntFim;
    if (filtraNota)
        QryNota.ParamByName(QStringLiteral("NOTA")) = m_cfg.EdtNota.trimmed();
    QryNota.Open();
    LogSis(1, QStringLiteral("Finalizado busca de informações do banco de dados"));
}

void MotorGeracao::preencheBloco0()
{
    TBloco_0 &b = SPED.Bloco_0;
    b.Registro0001().IND_MOV = imComDados;
    auto campo = [this](const char *nome) { return QryEmpresa.fieldByName(QString::fromLatin1(nome)).asString(); };

    TRegistro0000 &r = b.Registro0000();
    r.DT_INI = m_cfg.dtEntIni;
    r.DT_FIN = m_cfg.dtEntFim;
    r.COD_VER = versaoLeiauteDoPeriodo(m_cfg.dtEntFim);
    r.COD_FIN = raOriginal;
    r.NOME = campo("EMP_NOME");
    // An 11-digit number is a CPF, anything else a CNPJ (formatted or not).
    const QString doc = RemovePontuacao(campo("CNPJ_EMP"));
    (doc.size() == 11 ? r.CPF : r.CNPJ) = doc;
    r.UF = campo("ESTADO");
    r.IE = inscricaoEstadual(campo("EMP_INSCRICAO"));
    r.COD_MUN = campo("EMP_CIDADE").trimmed().toInt();
    r.IND_PERFIL = m_cfg.rgPerfil == 1 ? pfPerfilB : m_cfg.rgPerfil == 2 ? pfPerfilC : pfPerfilA;
    r.IND_ATIV = m_cfg.CbAtividade == 0 ? atIndustrial : atOutros;

    if (r.IND_ATIV == atIndustrial)
        b.Registro0002New()->CLAS_ESTAB_IND = m_cfg.cbCla_Industrial.left(2);

    TRegistro0005 *c = b.Registro0005New();
    c->FANTASIA = campo("EMP_NOME").trimmed();
    c->CEP = RemovePontuacao(campo("EMP_CEP"));
    c->ENDERECO = campo("EMP_ENDERECO");
    c->NUM = campo("EMP_NUMERO");
    c->BAIRRO = campo("EMP_BAIRRO");
    c->FONE = RemovePontuacao(campo("EMP_TELEFONE"));
    c->EMAIL = campo("EMP_EMAIL");

    preencheContador(*b.Registro0100New());
}

void MotorGeracao::preencheContador(TRegistro0100 &r)
{
    QString codigo = m_cfg.EdtContador.trimmed();
    if (codigo.isEmpty())
        BuscaEmpParam(m_db, GetEmpPat(), QStringLiteral("FAT"), 270, codigo);
    TTIQuery q(&m_db);
    q.SQL = QStringList{
        QStringLiteral("SELECT *"),
        QStringLiteral("FROM ") + DBLocalECF(QStringLiteral("ENTIDADE")) + QStringLiteral(" ENTIDADE"),
        QStringLiteral("LEFT JOIN ") + DBLocalECF(QStringLiteral("CADCEP")) + QStringLiteral(" CADCEP ON (CADCEP.CEP = ENTIDADE.CEP)"),
        QStringLiteral("WHERE CODCLI = ") + ParametroTexto(m_db, QStringLiteral("CODCLI")),
    };
    q.ParamByName(QStringLiteral("CODCLI")) = codigo;
    q.Open();
    if (q.eof()) {
        m_mensagens << QStringLiteral("Contador não cadastrado, verifique o parametro 270 do Faturamento.");
        return;
    }
    auto campo = [&q](const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).asString(); };
    r.NOME = campo("NOME").trimmed();
    const QString doc = RemovePontuacao(campo("CNPJ"));
    (doc.size() == 11 ? r.CPF : r.CNPJ) = doc;
    r.CRC = inscricaoEstadual(campo("INSCRICAO"));
    r.CEP = RemovePontuacao(campo("CEP"));
    r.ENDERECO = campo("ENDERECO");
    r.NUM = campo("NUM_END");
    r.BAIRRO = campo("BAIRRO");
    r.FONE = RemovePontuacao(campo("TELEFONE"));
    r.FAX = RemovePontuacao(campo("FAX"));
    r.EMAIL = campo("EMAIL");
    r.COD_MUN = campo("COD_CID").trimmed().toInt();
}

void MotorGeracao::percorreDocumentos()
{
    // The rows come in date order: the part of the period already walked measures the progress.
    const int dias = int(m_cfg.dtEntIni.daysTo(m_cfg.dtEntFim)) + 1;
    progresso(0, dias);
    const int iNota = QryNota.fieldIndex(QStringLiteral("NOTA"));
    const int iTpEmi = QryNota.fieldIndex(QStringLiteral("TP_EMI"));
    const int iAbrevi = QryNota.fieldIndex(QStringLiteral("ABREVI"));
    const int iData = QryNota.fieldIndex(QStringLiteral("DT_ENTRADA"));
    if (iNota < 0 || iTpEmi < 0 || iAbrevi < 0 || iData < 0)
        throw EDatabaseError(QStringLiteral("A consulta de documentos não tem as colunas NOTA, TP_EMI, ABREVI e DT_ENTRADA."));
    int diaAtual = -1;
    while (!QryNota.eof()) {
        try {
            const QString nota = QryNota.field(iNota).asString();
            NotaAtual = QryNota.field(iTpEmi).asString() == u"0" ? nota : nota.left(6).trimmed();
            const QString abrevi = QryNota.field(iAbrevi).asString();
            if (m_cfg.CbC100 && modeloEm(abrevi, {"01", "1B", "04", "65", "55"})) {
                SPED.Bloco_C.RegistroC001().IND_MOV = imComDados;
                GravaNotaFiscal();
            } else if (m_cfg.CbC500 && modeloEm(abrevi, {"06", "28", "29"})) {
                SPED.Bloco_C.RegistroC001().IND_MOV = imComDados;
                GravaContaConsumo();
            } else if (m_cfg.CbD100 && modeloEm(abrevi, {"07", "08", "57", "67", "10"})) {
                SPED.Bloco_D.RegistroD001().IND_MOV = imComDados;
                GravaConhecimento();
            } else if (m_cfg.CbD500 && modeloEm(abrevi, {"21", "22"})) {
                SPED.Bloco_D.RegistroD001().IND_MOV = imComDados;
                GravaServicoComunicacao();
            }
        } catch (const std::exception &e) {
            registraErroLinha(mensagemDe(e));
        }
        ++m_linhasDocumentos;
        const int dia = int(m_cfg.dtEntIni.daysTo(QryNota.field(iData).asDate())) + 1;
        if (dia != diaAtual && dia >= 0 && dia <= dias) {
            diaAtual = dia;
            m_progresso.texto = QStringLiteral("%1 linhas de documentos lidas").arg(m_linhasDocumentos);
            progresso(dia, dias);
        }
        QryNota.next();
    }
    m_progresso.texto = QStringLiteral("%1 linhas de documentos lidas").arg(m_linhasDocumentos);
    progresso(dias, dias);
}

void MotorGeracao::registraErroLinha(const QString &mensagem)
{
    ++m_errosPorLinha;
    anexaTexto(FArqLog, {QStringLiteral("Inconsistência encontrada na Nota: ") + QryNota.fieldByName(QStringLiteral("NOTA")).asString()
                             + QStringLiteral(" Produto: ") + QryNota.fieldByName(QStringLiteral("CODIGO")).asString(),
                         mensagem});
}

void MotorGeracao::preencheBloco1()
{
    SPED.Bloco_1.Registro1001().IND_MOV = imComDados;
    TRegistro1010 *r = SPED.Bloco_1.Registro1010New();
    for (QString *ind : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA, &r->IND_EE, &r->IND_CART,
                         &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1, &r->IND_GIAF3, &r->IND_GIAF4,
                         &r->IND_REST_RESSARC_COMPL_ICMS})
        *ind = QStringLiteral("N");
    if (operacoesCartao)
        r->IND_CART = QStringLiteral("S");
}

void MotorGeracao::gravaArquivo(ResultadoGeracao &res)
{
    SPED.setDT_INI(m_cfg.dtEntIni);
    SPED.setDT_FIN(m_cfg.dtEntFim);
    SPED.setArquivo(QDir(m_cfg.EdtLocal.trimmed()).filePath(m_cfg.EdtArq.trimmed()));
    // Lines per block, read from the counts before the generator empties the registers.
    SPED.IniciaGeracao();
    SPED.WriteBloco_9();
    res.linhasArquivo = 0;
    for (TEfdSPED *b : SPED.blocos()) {
        if (b->qtdLin() > 0) {
            const QString codigo = b->writtenCounts().value(0).first;
            res.linhasPorBloco.append({codigo.left(1), b->qtdLin()});
        }
        res.linhasArquivo += b->qtdLin();
    }
    SPED.SaveFileTXT();
    res.arquivo = SPED.nomeArquivoFinal();
    // The writer's consistency reports go first into the error file, one per line.
    res.avisos = int(m_avisos.size());
    if (!m_avisos.isEmpty())
        anexaTexto(FArqLog, m_avisos);
}

void MotorGeracao::GravaNotaFiscal() {}
void MotorGeracao::GravaContaConsumo() {}
void MotorGeracao::GravaConhecimento() {}
void MotorGeracao::GravaServicoComunicacao() {}
