// The program's end: at once, from wherever the player leaves.
#pragma once

#include <functional>

namespace kp {

// Called to end the program. The real one, endProgramNow, never returns; tests pass one that
// records the call.
using EndProgram = std::function<void()>;

// Hides every window and ends the process at once with exit status 0, wherever it is called
// from (also inside the win pause's nested event loop): no further handler runs, no window
// receives its close event, and the pending congratulation never shows.
[[noreturn]] void endProgramNow();

} // namespace kp
