// The random source: a Mersenne Twister giving single-precision numbers in [0, 1).
#include "clockseededrandom.h"

#include <chrono>

namespace kp {

ClockSeededRandom::ClockSeededRandom()
{
    seedFromClock();
}

ClockSeededRandom::ClockSeededRandom(std::uint32_t seed)
    : engine_(seed)
{
}

void ClockSeededRandom::seedFromClock()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

float ClockSeededRandom::next()
{
    // The top 24 bits fill a float's mantissa exactly, so the result is below 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

} // namespace kp
