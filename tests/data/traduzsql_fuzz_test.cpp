// Bounded random fuzzing of the SQL translation, run as a normal test: a fixed seed, plus the seed in
// LIVRANO_FUZZ_SEED when set. The same source is built with the address and undefined-behaviour sanitizers.
#include "traduzsql_fuzz.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

#ifndef LIVRANO_FUZZ_CASOS
#define LIVRANO_FUZZ_CASOS 3000
#endif
constexpr int kCasos = LIVRANO_FUZZ_CASOS;
constexpr std::size_t kMaxBytes = 96;

void fuzz(std::uint64_t semente)
{
    std::mt19937_64 gerador(semente);
    std::uniform_int_distribution<std::size_t> tamanho(0, kMaxBytes);
    std::uniform_int_distribution<int> byte(0, 255);
    QElapsedTimer relogio;
    relogio.start();
    for (int caso = 0; caso < kCasos; ++caso) {
        std::vector<std::uint8_t> bytes(tamanho(gerador));
        for (std::uint8_t &b : bytes)
            b = std::uint8_t(byte(gerador));
        const QString sql = traduzsqlfuzz::sqlDeBytes(bytes.data(), bytes.size());
        const qint64 antes = relogio.elapsed();
        const QString falha = traduzsqlfuzz::verificaTraducao(sql);
        const qint64 duracao = relogio.elapsed() - antes;
        ASSERT_TRUE(falha.isEmpty()) << "seed " << semente << ", case " << caso << ": " << falha.toStdString()
                                     << "\ntext: " << sql.toStdString();
        ASSERT_LT(duracao, 1000) << "seed " << semente << ", case " << caso << " took " << duracao
                                 << " ms\ntext: " << sql.toStdString();
    }
}

} // namespace

TEST(TraduzSQLFuzz, SementeFixa)
{
    fuzz(20240531);
}

TEST(TraduzSQLFuzz, SementeDoAmbiente)
{
    bool ok = false;
    const std::uint64_t semente = qEnvironmentVariable("LIVRANO_FUZZ_SEED").toULongLong(&ok);
    if (!ok)
        GTEST_SKIP() << "LIVRANO_FUZZ_SEED not set";
    fuzz(semente);
}
