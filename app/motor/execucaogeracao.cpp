// The generation run on its own thread.
#include "execucaogeracao.h"

#include "app/conferencia/validadorsped.h"

#include "data/dberro.h"
#include "data/tidatabase.h"
#include "efd/efderros.h"

#include <QElapsedTimer>

// `m_modelo` is kept as a reference, so the model connection must stay alive until `run()` has
// cloned it.
ExecucaoGeracao::ExecucaoGeracao(const TTIDatabase &modelo, const ArqLocal &local, const QString &pastaLogs,
                                 const ConfiguracaoGeracao &cfg, const ValidadorSped *validador, QObject *parent)
    : QThread(parent), m_modelo(modelo), m_local(local), m_pastaLogs(pastaLogs), m_cfg(cfg), m_validador(validador)
{
}

// The flag covers a call made before `run()` publishes the engine; `run()` checks it under the
// same mutex.
void ExecucaoGeracao::cancela()
{
    QMutexLocker trava(&m_mutex);
    m_cancelar = true;
    if (m_motor)
        m_motor->cancela();
}

void ExecucaoGeracao::run()
{
    try {
        // A connection belongs to the thread that opens it: this run opens and closes its own.
        std::unique_ptr<TTIDatabase> db = m_modelo.clone();
        MotorGeracao motor(*db, m_local, m_pastaLogs);
        motor.validador = m_validador;
        motor.localizaRegras = !m_validador;
        {
            QMutexLocker trava(&m_mutex);
            m_motor = &motor;
            if (m_cancelar)
                motor.cancela();
        }
        // `solta` is declared after `motor`, so its destructor runs first, whether the block ends
        // normally or by an exception. It clears `m_motor` under the mutex, so `cancela` never
        // reaches a destroyed engine.
        struct Solta
        {
            ExecucaoGeracao &e;
            ~Solta()
            {
                QMutexLocker trava(&e.m_mutex);
                e.m_motor = nullptr;
            }
        } solta{*this};

        // Every new log line goes out; walk positions at most every 50 ms, and the last one.
        QElapsedTimer relogio;
        QString ultimoTexto;
        // Emits on a changed text, on the last position, on the first call (timer not yet
        // started), or once 50 ms have passed. The lambda captures locals by reference, so it is
        // only valid while `Gera` runs.
        motor.onProgresso = [&](const ProgressoGeracao &p) {
            const bool novoTexto = p.texto != ultimoTexto;
            if (!novoTexto && p.posicao != p.maximo && relogio.isValid() && relogio.elapsed() < 50)
                return;
            relogio.start();
            ultimoTexto = p.texto;
            emit progresso(p.texto, p.posicao, p.maximo);
        };
        m_resultado = motor.Gera(m_cfg);
        // Set only after `Gera` returns; every exception skips it.
        m_desfecho = Desfecho::Gerado;
    } catch (const EGeracaoCancelada &e) {
        m_desfecho = Desfecho::Cancelado;
        m_mensagem = QString::fromUtf8(e.what());
    } catch (const EEntradaInvalida &e) {
        m_desfecho = Desfecho::EntradaInvalida;
        m_mensagem = e.mensagem();
        m_campo = e.campo();
    } catch (const EDatabaseError &e) {
        m_mensagem = e.message();
    } catch (const EfdError &e) {
        m_mensagem = e.message();
    } catch (const std::exception &e) {
        m_mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        m_mensagem = QStringLiteral("Erro desconhecido durante a geração.");
    }
}
