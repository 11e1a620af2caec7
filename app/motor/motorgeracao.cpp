// The generation engine: settings checks, the Block 0 header, the document walk handing rows to the
// extraction groups, the groups after the walk, Block 1's opening registers, writing through the
// generator, the error file and the progress log.
#include "motorgeracao.h"

#include "consultas/consultanota.h"
#include "consultas/contas.h"
#include "consultas/empresa.h"
#include "consultas/participantes.h"

#include "app/conferencia/carregaregras.h"
#include "app/conferencia/validadorsped.h"
#include "data/dberro.h"
#include "data/tidatabase.h"
#include "data/titransaction.h"
#include "data/untfuncao.h"
#include "efd/base/versaoleiaute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Whether two paths name the same file (the letter case counts only where the system's does).
bool mesmoArquivo(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).absoluteFilePath(), cb = QFileInfo(b).absoluteFilePath();
#ifdef Q_OS_WIN
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    return ca == cb;
#endif
}

// The message of an error raised while extracting one row.
QString mensagemDe(const std::exception &e)
{
    if (auto *d = dynamic_cast<const EDatabaseError *>(&e))
        return d->message();
    if (auto *f = dynamic_cast<const EfdError *>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

} // namespace

MotorGeracao::MotorGeracao(TTIDatabase &db, const ArqLocal &local, QString pastaLogs)
    : m_db(db), m_local(local), m_pastaLogs(std::move(pastaLogs))
{
    SPED.Cancelamento = &m_cancelado;
}

MotorGeracao::~MotorGeracao() = default;

void MotorGeracao::validaEntrada(const ConfiguracaoGeracao &cfg) const
{
    const QString arq = cfg.EdtArq.trimmed();
    if (arq.isEmpty())
        throw EEntradaInvalida(QStringLiteral("Arquivo Inválido."), QStringLiteral("EdtArq"));
    if (arq.contains(u'/') || arq.contains(u'\\') || arq == u"." || arq == u"..")
        throw EEntradaInvalida(QStringLiteral("Arquivo Inválido. Informe só o nome do arquivo; a pasta vai em \"Local\"."),
                               QStringLiteral("EdtArq"));
    const QString local = cfg.EdtLocal.trimmed();
    if (local.isEmpty())
        throw EEntradaInvalida(QStringLiteral("Local Inválido."), QStringLiteral("EdtLocal"));
    if (!QFileInfo(local).isDir())
        throw EEntradaInvalida(QStringLiteral("Local Inválido. A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(local)),
                               QStringLiteral("EdtLocal"));
    if (!cfg.dtEntIni.isValid() || !cfg.dtEntFim.isValid() || cfg.dtEntFim < cfg.dtEntIni)
        throw EEntradaInvalida(QStringLiteral("Período Inválido."), QStringLiteral("dtEntIni"));
    if (cfg.dtEntIni < inicioDaEfd())
        throw EEntradaInvalida(QStringLiteral("Período Inválido. A EFD ICMS/IPI começa em 01/2009: informe um período a partir de 01/01/2009."),
                               QStringLiteral("dtEntIni"));
    if (cfg.empPat().trimmed().isEmpty())
        throw EEntradaInvalida(QStringLiteral("Empresa não informada."), QStringLiteral("CbEmpresa"));
    // The same answer from every server: a number longer than any document number is refused here.
    if (cfg.EdtNota.trimmed().size() > kMaiorNumeroDocumento)
        throw EEntradaInvalida(QStringLiteral("Número do documento inválido: mais de %1 caracteres.").arg(kMaiorNumeroDocumento),
                               QStringLiteral("EdtNota"));
    // The file may not take the place of a file of the run: the progress log and the error file (when the
    // logs are in the output folder), or the rules the file is checked against.
    const QString arquivo = QFileInfo(QDir(local).filePath(arq)).absoluteFilePath();
    const ContextoGeracao::ArquivosDoPeriodo doPeriodo = ContextoGeracao::arquivosDoPeriodo(m_pastaLogs, cfg.dtEntFim);
    for (const QString &outro : {doPeriodo.log, doPeriodo.erros, QDir(local).filePath(QString::fromUtf16(kArquivoRegras))}) {
        if (mesmoArquivo(arquivo, outro))
            throw EEntradaInvalida(QStringLiteral("Arquivo Inválido. \"%1\" é um arquivo do próprio programa; escolha outro nome.")
                                       .arg(QFileInfo(outro).fileName()),
                                   QStringLiteral("EdtArq"));
    }
}

ResultadoGeracao MotorGeracao::Gera(const ConfiguracaoGeracao &cfg)
{
    // Everything a previous run left behind starts clean.
    SPED.CancelaGeracao();
    m_ctx.reset();
    m_avisos.clear();
    m_errosPorLinha = 0;
    m_linhasDocumentos = 0;
    SPED.setOnError([this](const QString &msg) { m_avisos << msg; });
    // The walk streams on a connection of its own, so that the lookups of the extraction never end it.
    if (!m_dbPercurso)
        m_dbPercurso = m_db.clone();
    m_ctx = std::make_unique<ContextoGeracao>(cfg, m_db, *m_dbPercurso, m_local, SPED, m_pastaLogs, onProgresso, m_cancelado);
    m_ctx->pastaEstacoes = pastaEstacoes.isEmpty() ? QCoreApplication::applicationDirPath() : pastaEstacoes;
    ContextoGeracao &ctx = *m_ctx;

    ctx.LogSis(0);
    validaEntrada(cfg);
    validaSaldosDigitados(cfg);

    // The run's statements read in one transaction: one view of the period, and no transaction of their
    // own per statement (on Firebird with forced writes, two synchronous page writes each). Nothing is
    // written to the database, so it ends with a rollback.
    struct TransacaoDeLeitura
    {
        TTIDatabase &db;
        bool propria = !db.transaction().Active();
        explicit TransacaoDeLeitura(TTIDatabase &d) : db(d)
        {
            if (propria)
                db.transaction().StartTransaction();
        }
        ~TransacaoDeLeitura()
        {
            if (!propria)
                return;
            try {
                db.transaction().Rollback();
            } catch (const EDatabaseError &) {
            }
        }
    } leitura(m_db);

    ResultadoGeracao res;
    res.arquivoErros = ctx.arquivoErros();
    // Until the company is found, the run may still be refused: nothing of an earlier run is touched.
    bool prossegue = false;
    try {
        // Another run writing the same file refuses this one before any work: one file, one run at a time.
        SPED.setArquivo(QDir(cfg.EdtLocal.trimmed()).filePath(cfg.EdtArq.trimmed()));
        SPED.reservaArquivo();
        GruposExtracao grupos = fabricaGrupos(ctx);
        abreEmpresaDaExecucao();
        prossegue = true;
        QDir().mkpath(m_pastaLogs);
        QFile::remove(ctx.arquivoErros());
        ctx.iniciaLog();
        abreContas();
        MontaSQL();

        QString valor;
        BuscaEmpParam(m_db, ctx.GetEmpPat(), QStringLiteral("FAT"), 60, valor);
        ctx.bBxExpedicao = valor == u"N";
        QVariant emitente;
        BuscaCampo(m_db, QStringLiteral("ENTIDADE"), QStringLiteral("CNPJ"), QStringLiteral("CODCLI"), emitente, true,
                   QVariantList{ctx.QryEmpresa.fieldByName(QStringLiteral("CNPJ_EMP")).asString()}, &ctx.local);
        ctx.sCodEmitente = emitente.toString();
        abreParticipante(ctx.Qry0150, ctx.local, ctx.sCodEmitente);
        ctx.Qry0150.carregaRestante();

        ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco 0000"));
        preencheBloco0();
        // The period reaches every block before the first document, so that each document is written
        // out as soon as it is complete instead of waiting in memory for the end of the run.
        SPED.setDT_INI(cfg.dtEntIni);
        SPED.setDT_FIN(cfg.dtEntFim);
        ctx.LogSis(2, QStringLiteral("Carregou os registros do Bloco 0000"));

        // The document groups follow the walk of the period's documents.
        if (comPercurso(cfg)) {
            ctx.LogSis(1, QStringLiteral("Carregando os registros dos Blocos C,D e filhos"));
            percorreDocumentos(grupos);
            ctx.LogSis(2, QStringLiteral("Carregou os registros dos Blocos C,D e filhos"));
        }
        for (const auto &grupo : grupos.aposPercurso) {
            ctx.verificaCancelamento();
            grupo->executa();
        }

        ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco 1001"));
        preencheBloco1();
        ctx.LogSis(1, QStringLiteral("Carregando os registros do Bloco 1001"));

        ctx.verificaCancelamento();
        gravaArquivo(res);
        avisaPeriodo(res);
        confereArquivo(res);
    } catch (...) {
        ctx.QryNota.Close();
        SPED.CancelaGeracao();
        if (prossegue)
            ctx.LogSis(3);
        m_cancelado = false;   // a cancellation ends with its run
        throw;
    }
    ctx.QryNota.Close();
    ctx.LogSis(3);
    res.arquivoLog = ctx.arquivoLog();
    res.linhasDocumentos = m_linhasDocumentos;
    res.mensagens = ctx.mensagens;
    res.informacoes = ctx.informacoes;
    // A report that could not be written is said, not named as if it held something.
    res.falhasDeGravacao = ctx.falhasDeGravacao();
    res.errosPorLinha = m_errosPorLinha;
    return res;
}

void MotorGeracao::abreContas()
{
    ContextoGeracao &ctx = *m_ctx;
    abreCtaNatureza(ctx.QryCtaNatureza, ctx.local);
    ctx.QryCtaNatureza.carregaRestante();

    QString fin40;
    BuscaEmpParam(m_db, ctx.GetEmpPat(), QStringLiteral("FIN"), 40, fin40);
    if (fin40 == u"S")
        return;
    abreCtaContabil(ctx.QryCtaContabil, ctx.local);
    ctx.QryCtaContabil.carregaRestante();
}

void MotorGeracao::abreEmpresaDaExecucao()
{
    ContextoGeracao &ctx = *m_ctx;
    ctx.LogSis(1, QStringLiteral("Buscando informações do banco de dados"));
    // The company first: its own tables exist only when it does.
    if (!ExisteEmpresa(m_db, ctx.GetEmpPat()))
        throw EEntradaInvalida(QStringLiteral("Empresa \"%1\" não encontrada.").arg(ctx.GetEmpPat()), QStringLiteral("CbEmpresa"));
    abreEmpresa(ctx.QryEmpresa, ctx.local);
    ctx.QryEmpresa.carregaRestante();
    if (ctx.QryEmpresa.eof())
        throw EEntradaInvalida(QStringLiteral("Empresa \"%1\" não encontrada.").arg(ctx.GetEmpPat()), QStringLiteral("CbEmpresa"));
}

bool MotorGeracao::comPercurso(const ConfiguracaoGeracao &cfg)
{
    return cfg.CbC100 || cfg.CbC500 || cfg.CbD100 || cfg.CbD500;
}

void MotorGeracao::MontaSQL()
{
    ContextoGeracao &ctx = *m_ctx;
    QString com30;
    BuscaEmpParam(m_db, ctx.GetEmpPat(), QStringLiteral("COM"), 30, com30);

    abreUltEntrada(ctx.QryUlt_Entrada, ctx.local, ctx.cfg.dtEntFim);
    ctx.QryUlt_Entrada.carregaRestante();

    // The documents' statement runs only when a group walks it: a run of the coupon printers or the
    // inventory alone does not wait for the period's invoices.
    if (comPercurso(ctx.cfg))
        abreNota(ctx.QryNota, ctx.local, com30 == u"S", ctx.cfg.dtEntIni, ctx.cfg.dtEntFim, ctx.cfg.EdtNota);
    ctx.LogSis(1, QStringLiteral("Finalizado busca de informações do banco de dados"));
}

void MotorGeracao::preencheBloco0()
{
    ContextoGeracao &ctx = *m_ctx;
    const ConfiguracaoGeracao &cfg = ctx.cfg;
    TBloco_0 &b = SPED.Bloco_0;
    b.Registro0001().IND_MOV = imComDados;
    auto campo = [&ctx](const char *nome) { return ctx.QryEmpresa.fieldByName(QString::fromLatin1(nome)).asString(); };

    TRegistro0000 &r = b.Registro0000();
    r.DT_INI = cfg.dtEntIni;
    r.DT_FIN = cfg.dtEntFim;
    r.COD_VER = versaoLeiauteDoPeriodo(cfg.dtEntFim);
    r.COD_FIN = raOriginal;
    r.NOME = campo("EMP_NOME");
    // An 11-digit number is a CPF, anything else a CNPJ (formatted or not).
    const QString doc = RemovePontuacao(campo("CNPJ_EMP"));
    (doc.size() == 11 ? r.CPF : r.CNPJ) = doc;
    r.UF = campo("ESTADO");
    r.IE = inscricaoEstadual(campo("EMP_INSCRICAO"));
    r.COD_MUN = campo("EMP_CIDADE").trimmed().toInt();
    r.IND_PERFIL = cfg.rgPerfil == 1 ? pfPerfilB : cfg.rgPerfil == 2 ? pfPerfilC : pfPerfilA;
    r.IND_ATIV = cfg.CbAtividade == 0 ? atIndustrial : atOutros;

    if (r.IND_ATIV == atIndustrial)
        b.Registro0002New()->CLAS_ESTAB_IND = cfg.cbCla_Industrial.left(2);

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
    ContextoGeracao &ctx = *m_ctx;
    QString codigo = ctx.cfg.EdtContador.trimmed();
    if (codigo.isEmpty())
        BuscaEmpParam(m_db, ctx.GetEmpPat(), QStringLiteral("FAT"), 270, codigo);
    TTIQuery q(&m_db);
    // A code longer than any column finds nothing, on every server, without asking.
    if (codigo.size() <= kMaiorTextoComparado)
        abreContador(q, ctx.local, codigo);
    if (q.eof()) {
        ctx.mensagens << QStringLiteral("Contador não cadastrado, verifique o parametro 270 do Faturamento.");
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

void MotorGeracao::percorreDocumentos(GruposExtracao &grupos)
{
    ContextoGeracao &ctx = *m_ctx;
    TTIQuery &nota = ctx.QryNota;
    // Each model's group.
    QHash<QString, GrupoDoPercurso *> porModelo;
    for (const auto &g : grupos.percurso)
        for (const QString &m : g->modelos())
            porModelo.insert(m, g.get());

    // The rows come in date order: the part of the period already walked measures the progress.
    const int dias = int(ctx.cfg.dtEntIni.daysTo(ctx.cfg.dtEntFim)) + 1;
    ctx.progresso(0, dias);
    auto indice = [&nota](const char *coluna) {
        const int i = nota.fieldIndex(QString::fromLatin1(coluna));
        if (i < 0)
            throw EDatabaseError(QStringLiteral("A consulta de documentos não tem a coluna %1.").arg(QLatin1StringView(coluna)));
        return i;
    };
    const int iNota = indice("NOTA"), iTpEmi = indice("TP_EMI"), iAbrevi = indice("ABREVI"), iData = indice("DT_ENTRADA");
    const int iCredor = indice("CREDOR"), iSerie = indice("SERIE"), iCodigo = indice("CODIGO");

    // The document being handed to a group, and what its last row said (for an error at its end).
    GrupoDoPercurso *grupoDoDocumento = nullptr;
    QString chaveDoDocumento, notaDoDocumento, produtoDoDocumento;
    auto terminaDocumento = [&] {
        if (!grupoDoDocumento)
            return;
        GrupoDoPercurso *g = grupoDoDocumento;
        grupoDoDocumento = nullptr;
        try {
            g->fimDocumento();
        } catch (const std::exception &e) {
            registraErroLinha(notaDoDocumento, produtoDoDocumento, mensagemDe(e));
        }
    };

    int diaAtual = -1;
    while (!nota.eof()) {
        ctx.verificaCancelamento();
        const QString numero = nota.field(iNota).asString();
        const QString tpEmi = nota.field(iTpEmi).asString();
        const QString chave = QStringList{tpEmi, numero, nota.field(iCredor).asString(), nota.field(iSerie).asString()}.join(u'|');
        if (chave != chaveDoDocumento) {
            terminaDocumento();
            chaveDoDocumento = chave;
        }
        ctx.NotaAtual = tpEmi == u"0" ? numero : numero.left(6).trimmed();
        if (GrupoDoPercurso *g = porModelo.value(nota.field(iAbrevi).asString())) {
            grupoDoDocumento = g;
            notaDoDocumento = numero;
            produtoDoDocumento = nota.field(iCodigo).asString();
            try {
                g->linha();
            } catch (const std::exception &e) {
                registraErroLinha(notaDoDocumento, produtoDoDocumento, mensagemDe(e));
            }
        }
        ++m_linhasDocumentos;
        const int dia = int(ctx.cfg.dtEntIni.daysTo(nota.field(iData).asDate())) + 1;
        if (dia != diaAtual && dia >= 0 && dia <= dias) {
            diaAtual = dia;
            ctx.progresso(dia, dias, QStringLiteral("%1 linhas de documentos lidas").arg(m_linhasDocumentos));
        }
        nota.next();
    }
    terminaDocumento();
    ctx.progresso(dias, dias, QStringLiteral("%1 linhas de documentos lidas").arg(m_linhasDocumentos));
}

void MotorGeracao::registraErroLinha(const QString &nota, const QString &produto, const QString &mensagem)
{
    ++m_errosPorLinha;
    m_ctx->registraErros({QStringLiteral("Inconsistência encontrada na Nota: ") + nota + QStringLiteral(" Produto: ") + produto,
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
    if (m_ctx->operacoesCartao)
        r->IND_CART = QStringLiteral("S");
}

void MotorGeracao::gravaArquivo(ResultadoGeracao &res)
{
    const ConfiguracaoGeracao &cfg = m_ctx->cfg;
    SPED.setDT_INI(cfg.dtEntIni);
    SPED.setDT_FIN(cfg.dtEntFim);
    SPED.setArquivo(QDir(cfg.EdtLocal.trimmed()).filePath(cfg.EdtArq.trimmed()));
    // Lines per block, read from the counts before the generator empties the registers.
    SPED.IniciaGeracao();
    SPED.WriteBloco_9();
    res.linhasArquivo = 0;
    res.documentos = 0;
    // The documents the run's groups write: invoices, coupon printers' days, bills, transport and telecom.
    static const QStringList documentos = {QStringLiteral("C100"), QStringLiteral("C405"), QStringLiteral("C500"),
                                           QStringLiteral("D100"), QStringLiteral("D500")};
    for (TEfdSPED *b : SPED.blocos()) {
        if (b->qtdLin() > 0) {
            const QList<std::pair<QString, int>> contagens = b->writtenCounts();
            res.linhasPorBloco.append({contagens.value(0).first.left(1), b->qtdLin()});
            for (const auto &[codigo, quantidade] : contagens)
                if (documentos.contains(codigo))
                    res.documentos += quantidade;
        }
        res.linhasArquivo += b->qtdLin();
    }
    SPED.SaveFileTXT();
    res.arquivo = SPED.nomeArquivoFinal();
    // The writer's consistency reports go first into the error file, one per line.
    res.avisos = int(m_avisos.size());
    if (!m_avisos.isEmpty())
        m_ctx->registraErros(m_avisos);
}

void MotorGeracao::avisaPeriodo(const ResultadoGeracao &res)
{
    const ConfiguracaoGeracao &cfg = m_ctx->cfg;
    const QDate dataDeHoje = hoje.isValid() ? hoje : QDate::currentDate();
    // Documents of the period's last days may still be issued or entered.
    if (cfg.dtEntFim >= dataDeHoje)
        m_ctx->mensagens << QStringLiteral("O período ainda não terminou (vai até %1): os documentos que ainda faltam não estão no arquivo.")
                                .arg(cfg.dtEntFim.toString(QStringLiteral("dd/MM/yyyy")));
    // A wrong company or year reads as an empty file, never as success.
    if (res.documentos == 0 && (cfg.CbC100 || cfg.CbC400 || cfg.CbC500 || cfg.CbD100 || cfg.CbD500))
        m_ctx->mensagens << QStringLiteral("Nenhum documento no período de %1 a %2 nos grupos marcados: confira a empresa e o período.")
                                .arg(cfg.dtEntIni.toString(QStringLiteral("dd/MM/yyyy")), cfg.dtEntFim.toString(QStringLiteral("dd/MM/yyyy")));
}

void MotorGeracao::confereArquivo(ResultadoGeracao &res)
{
    ContextoGeracao &ctx = *m_ctx;
    ValidadorSped daPasta;
    const ValidadorSped *v = validador;
    if (!v) {
        if (!localizaRegras)
            return;
        const QString aviso = daPasta.CarregaRegrasDaPasta(QFileInfo(res.arquivo).absolutePath(),
                                                           pastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : pastaPrograma);
        if (!aviso.isEmpty())
            ctx.mensagens << aviso;
        v = &daPasta;
    }
    ctx.LogSis(1, QStringLiteral("Conferindo o arquivo"));
    const ValidadorSped::Resultado r = v->ValidaArquivo(res.arquivo, ctx.arquivoErros());
    res.ocorrenciasValidacao = r.erros();
    res.avisosValidacao = r.avisos;
    if (!r.erroArqLog.isEmpty())
        ctx.falhaDeGravacao(r.erroArqLog);
    ctx.LogSis(1, QStringLiteral("Conferiu o arquivo"));
}
