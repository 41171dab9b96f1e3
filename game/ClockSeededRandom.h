#pragma once
#include "Seams.h"

#include <random>

// The game's random source: a 64-bit Mersenne Twister seeded from the clock.
class ClockSeededRandom : public RandomSource {
public:
    void Randomize() override;
    double Rnd() override;

    // The top 53 bits of a draw as a number in [0, 1). Unlike
    // std::generate_canonical this can never round up to 1.0.
    static double ToUnit(std::uint64_t bits) { return double(bits >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 engine_{};
};
