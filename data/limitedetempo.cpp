// Watchdog thread for the command time limit.
// The cancel runs under the same lock that ends the watch, so it never reaches a later call.
#include "limitedetempo.h"

#include <chrono>

LimiteDeTempo::LimiteDeTempo(std::function<void()> cancela, int limiteMs) : m_cancela(std::move(cancela))
{
    m_thread = std::thread([this, limiteMs] {
        std::unique_lock lock(m_mutex);
        if (m_cv.wait_for(lock, std::chrono::milliseconds(limiteMs), [this] { return m_fim; }))
            return;
        // Cancelled under the lock: once encerra() has taken it, no cancel can reach a later call.
        m_disparou = true;
        m_cancela();
    });
}

LimiteDeTempo::~LimiteDeTempo()
{
    encerra();
}

bool LimiteDeTempo::encerra()
{
    {
        std::lock_guard lock(m_mutex);
        m_fim = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return m_disparou;
}
