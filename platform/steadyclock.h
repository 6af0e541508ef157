// The monotonic clock of the machine.
#pragma once

#include "game/ports.h"

namespace kp {

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace kp
