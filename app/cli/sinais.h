// Interruptions of the command line (Ctrl+C, a stop request from the system) turned into a request to
// cancel the run while an object of this class lives; a second interruption ends the program at once.
// The only platform-specific file of the command line: POSIX signals, or the Windows console handler.
#pragma once

#include <atomic>

class CancelamentoPorSinal
{
public:
    // `pedido` is set to true on an interruption (it must outlive this object).
    explicit CancelamentoPorSinal(std::atomic<bool> &pedido);
    ~CancelamentoPorSinal();
    CancelamentoPorSinal(const CancelamentoPorSinal &) = delete;
    CancelamentoPorSinal &operator=(const CancelamentoPorSinal &) = delete;
};
