// Serves Qt's events in a local event loop that sleeps until an event or the deadline.
#include "qteventpump.h"

#include <QEventLoop>
#include <QTimer>

namespace kp {

void QtEventPump::serveEventsUntil(TimePoint deadline)
{
    using namespace std::chrono;
    const auto remaining = ceil<milliseconds>(deadline - steady_clock::now());
    // A local loop ended by a timer: events (clicks, repaints) are handled as they come and
    // the thread sleeps between them, instead of spinning on the clock.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max(remaining, milliseconds(1)));
    loop.exec();
}

} // namespace kp
