// Interruptions turned into a cancellation request.
#include "sinais.h"

namespace {

std::atomic<bool> *g_pedido = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

} // namespace

#ifdef _WIN32

#include <windows.h>

namespace {

BOOL WINAPI aoInterromper(DWORD tipo)
{
    // Other events, such as logoff or shutdown, go on to the next handler.
    if (tipo != CTRL_C_EVENT && tipo != CTRL_BREAK_EVENT && tipo != CTRL_CLOSE_EVENT)
        return FALSE;
    std::atomic<bool> *pedido = g_pedido;
    // Returning FALSE passes the event on, and the default handler ends the process; this also
    // happens when no flag is registered.
    if (!pedido || pedido->load())
        return FALSE;   // a second interruption: the system's own handling ends the program
    pedido->store(true);
    // TRUE marks the event as handled, so the process keeps running and can cancel.
    return TRUE;
}

} // namespace

CancelamentoPorSinal::CancelamentoPorSinal(std::atomic<bool> &pedido)
{
    g_pedido = &pedido;
    SetConsoleCtrlHandler(aoInterromper, TRUE);
}

CancelamentoPorSinal::~CancelamentoPorSinal()
{
    // The handler is removed before the pointer is cleared, so a late event finds either the flag
    // or no handler at all.
    SetConsoleCtrlHandler(aoInterromper, FALSE);
    g_pedido = nullptr;
}

#else

#include <csignal>

namespace {

// These keep the actions that were in place before the constructor, so the destructor puts them
// back.
struct sigaction g_anteriorInt, g_anteriorTerm;

void aoInterromper(int sinal)
{
    std::atomic<bool> *pedido = g_pedido;
    if (pedido && !pedido->load()) {
        pedido->store(true);
        return;
    }
    // A second interruption: the default action, at once.
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

} // namespace

CancelamentoPorSinal::CancelamentoPorSinal(std::atomic<bool> &pedido)
{
    g_pedido = &pedido;
    // Zero-initialised, so sa_flags is 0. The handled signal is blocked while its handler runs,
    // and no others are.
    struct sigaction acao = {};
    acao.sa_handler = aoInterromper;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGINT, &acao, &g_anteriorInt);
    sigaction(SIGTERM, &acao, &g_anteriorTerm);
}

CancelamentoPorSinal::~CancelamentoPorSinal()
{
    sigaction(SIGINT, &g_anteriorInt, nullptr);
    sigaction(SIGTERM, &g_anteriorTerm, nullptr);
    g_pedido = nullptr;
}

#endif
