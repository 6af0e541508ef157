// The folder that holds the program file.
#include "programfolder.h"

#include <QCoreApplication>

namespace kp {

QString programFolder()
{
    // Qt resolves symlinks here, so an installed link in bin/ still finds the sounds.
    return QCoreApplication::applicationDirPath();
}

} // namespace kp
