// Serves Qt's events in a local event loop that sleeps until an event or the deadline.
#pragma once

#include "game/ports.h"

namespace kp {

class QtEventPump final : public EventPump {
public:
    void serveEventsUntil(TimePoint deadline) override;
};

} // namespace kp
