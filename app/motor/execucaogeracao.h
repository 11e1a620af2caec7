// One generation started from the window, run on a thread of its own so that the window keeps
// repainting: a connection of its own with the window's settings, the engine on a copy of the settings
// and of the table-name map, progress reported through queued signals, the outcome kept for the window.
#pragma once

#include "configuracaogeracao.h"
#include "motorgeracao.h"

#include "data/arqlocal.h"

#include <QMutex>
#include <QThread>

class TTIDatabase;
class ValidadorSped;

class ExecucaoGeracao : public QThread
{
    Q_OBJECT

public:
    enum class Desfecho {
        Gerado,            // the file was written; resultado() tells the rest
        EntradaInvalida,   // a setting stopped the run before anything happened; campo() names the control
        Erro,              // a database, writing or other failure stopped the run; mensagem() says why
        Cancelado          // cancela() stopped the run; nothing was written
    };

    // `modelo` lends its connection settings (a new connection is opened on the thread); `validador`,
    // when given, holds the rules the written file is checked against and must outlive the run; without
    // it the run finds the rules for its output folder, as a file checked alone does.
    ExecucaoGeracao(const TTIDatabase &modelo, const ArqLocal &local, const QString &pastaLogs,
                    const ConfiguracaoGeracao &cfg, const ValidadorSped *validador, QObject *parent = nullptr);

    // Valid once the thread has finished.
    Desfecho desfecho() const { return m_desfecho; }
    const ResultadoGeracao &resultado() const { return m_resultado; }
    const QString &mensagem() const { return m_mensagem; }
    const QString &campo() const { return m_campo; }

    // Stops the run at its next row or step (from any thread).
    void cancela();

signals:
    // A progress-log line and the position of the document walk (maximo 0 while none runs).
    void progresso(const QString &texto, int posicao, int maximo);

protected:
    void run() override;

private:
    const TTIDatabase &m_modelo;
    const ArqLocal m_local;
    const QString m_pastaLogs;
    const ConfiguracaoGeracao m_cfg;
    const ValidadorSped *m_validador;

    QMutex m_mutex;                     // guards m_motor and m_cancelar
    MotorGeracao *m_motor = nullptr;    // while run() goes on
    bool m_cancelar = false;

    Desfecho m_desfecho = Desfecho::Erro;
    ResultadoGeracao m_resultado;
    QString m_mensagem;
    QString m_campo;
};
