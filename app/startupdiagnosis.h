// Start-up diagnosis: while the application object is made, Qt's messages are held back, and a
// platform that can't start is told in one line that names the platform, the cause and the fix.
#pragma once

namespace kp {

// Holds Qt's messages and the error stream from its construction to started(). Only one exists,
// in main, around the making of the application object. If Qt gives up meanwhile, the program
// prints the one line and ends with a failure status.
class StartupDiagnosis {
public:
    StartupDiagnosis();
    ~StartupDiagnosis();
    StartupDiagnosis(const StartupDiagnosis &) = delete;
    StartupDiagnosis &operator=(const StartupDiagnosis &) = delete;

    // The platform is up: gives the error stream and Qt's own message handler back, and passes
    // on the messages held meanwhile that the logging rules in force now let through.
    void started();
};

} // namespace kp
