// When a window draws: its first frame, and the events that may bring it a new pixel ratio.
#pragma once

#include <functional>

class QEvent;
class QWidget;

namespace kp {

// Runs `then` once, as soon as `window` has drawn its first frame, or a second after the
// call if it hasn't by then (never, if the window is destroyed first). For what the player
// can't see in that frame, such as the window's icon: left to then, it doesn't keep the window
// from appearing.
void afterFirstFrame(QWidget &window, std::function<void()> then);

// Whether `event`, sent to a window, may bring it a new device pixel ratio: the window shows,
// moves to another screen, or its screen's ratio changes. Pictures are drawn for one ratio.
bool mayChangePixelRatio(const QEvent &event);

} // namespace kp
