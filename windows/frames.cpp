// When a window draws: its first frame, and the events that may bring it a new pixel ratio.
#include "frames.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>

namespace kp {

namespace {

// Watches a window for its first paint. The frame is on the screen once the paint has been
// handled, so the work waits in the event queue until then. A window that draws nothing at
// first (shown minimised, or on another workspace) gets it all the same, a little later.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget &window, std::function<void()> then)
        : QObject(&window), window_(window), then_(std::move(then))
    {
        window.installEventFilter(this);
        QTimer::singleShot(kAtTheLatest, this, [this] { fire(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { fire(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr std::chrono::milliseconds kAtTheLatest{1000};

    void fire()
    {
        if (!then_)
            return;
        const std::function<void()> then = std::exchange(then_, nullptr);
        deleteLater();
        then();
    }

    QWidget &window_;
    std::function<void()> then_;
};

} // namespace

void afterFirstFrame(QWidget &window, std::function<void()> then)
{
    new FirstFrameWatch(window, std::move(then));
}

bool mayChangePixelRatio(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        return true;
    default:
        return false;
    }
}

} // namespace kp
