// How a screen reader sees the windows' own widgets: the two windows, the links and the cells.
#pragma once

namespace kp {

// Teaches Qt's accessibility the windows' own widget classes; safe to call any number of times.
// Every class that needs it calls it as it is built.
void installAccessibility();

} // namespace kp
