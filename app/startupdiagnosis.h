// Start-up diagnosis: the one line that says why no window could be opened.
#pragma once

namespace kp {

// From now on, every message of Qt's passes on at once, as Qt prints it; if Qt then gives up
// because no platform could start, the program adds one line of cause, told from the
// environment and the plugins installed, and ends with status 1 rather than Qt's abort.
// Called in main before the application object is made, with the program's arguments, for
// Qt's -platform option.
void explainFailedStart(int argc, char **argv);

} // namespace kp
