// A time limit on one blocking database call: a watchdog thread that runs a cancel operation when the
// call has not returned within the limit (for servers whose driver has no statement time-out of its own).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LimiteDeTempo
{
public:
    // Starts watching; `cancela` runs on the watchdog thread once the limit has passed.
    LimiteDeTempo(std::function<void()> cancela, int limiteMs);
    ~LimiteDeTempo();
    LimiteDeTempo(const LimiteDeTempo &) = delete;
    LimiteDeTempo &operator=(const LimiteDeTempo &) = delete;

    // Call as soon as the watched call returns: stops the watchdog and says whether it cancelled.
    bool encerra();

private:
    std::function<void()> m_cancela;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_fim = false;
    bool m_disparou = false;
    std::thread m_thread;
};
