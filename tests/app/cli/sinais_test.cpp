// Interruptions of the command line: the first one asks the run to cancel and the program goes on; the
// handling before and after the run is the system's.
#include "app/cli/sinais.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

namespace {

std::atomic<int> g_anterior = 0;

TEST(CancelamentoPorSinalTest, AnInterruptionAsksTheRunToCancel)
{
    // A handler of the program's own, which the run's handling replaces and gives back.
    std::signal(SIGINT, [](int) { ++g_anterior; });
    for (int sinal : {SIGINT, SIGTERM}) {
        std::atomic<bool> pedido = false;
        {
            const CancelamentoPorSinal c(pedido);
            std::raise(sinal);
            EXPECT_TRUE(pedido.load()) << sinal;
        }
    }
    EXPECT_EQ(g_anterior.load(), 0);
    std::raise(SIGINT);
    EXPECT_EQ(g_anterior.load(), 1);
    std::signal(SIGINT, SIG_DFL);
}

} // namespace
