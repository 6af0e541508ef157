// The random source: a Mersenne Twister giving single-precision numbers in [0, 1).
#pragma once

#include "game/ports.h"

#include <cstdint>
#include <random>

namespace kp {

class ClockSeededRandom final : public RandomSource {
public:
    // Seeded from the clock; tests and tools pass a seed of their own for a repeatable sequence.
    ClockSeededRandom();
    explicit ClockSeededRandom(std::uint32_t seed);

    void seedFromClock() override;
    float next() override;

private:
    std::mt19937 engine_;
};

} // namespace kp
