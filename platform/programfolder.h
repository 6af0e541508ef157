// The folder that holds the program file.
#pragma once

#include <QString>

namespace kp {

// The absolute folder of the running executable, without a trailing separator unless it is
// the root. Needs a QCoreApplication.
QString programFolder();

} // namespace kp
