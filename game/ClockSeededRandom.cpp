/*
 * Seeds the engine from two clocks, each count split into 32-bit halves because seed_seq keeps 32
 * bits per value; unseeded, every run draws the same sequence.
 */
#include "ClockSeededRandom.h"

#include <chrono>

void ClockSeededRandom::Randomize()
{
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq seed{std::uint32_t(now), std::uint32_t(std::uint64_t(now) >> 32), std::uint32_t(tick),
                       std::uint32_t(std::uint64_t(tick) >> 32)};
    engine_.seed(seed);
}

double ClockSeededRandom::Rnd() { return ToUnit(engine_()); }
