// Start-up diagnosis: while the application object is made, Qt's messages are held back, and a
// platform that can't start is told in one line that names the platform, the cause and the fix.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace kp {

// One message of Qt's, as the message handler received it.
struct HeldMessage {
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QString text;
};

// What the start-up line needs besides Qt's messages: the environment it ran in and whatever
// the display libraries wrote straight to the error stream, bypassing Qt.
struct StartEnvironment {
    QString display;           // DISPLAY
    QString waylandDisplay;    // WAYLAND_DISPLAY
    QString runtimeDir;        // XDG_RUNTIME_DIR
    QString rawErrorOutput;
};

// The single line (without the newline) that tells why no platform could start, made from the
// messages Qt gave before it gave up, in the order it gave them.
QString describeStartFailure(const QList<HeldMessage> &messages, const StartEnvironment &environment);

// The Debian package that installs Qt's platform plugin `platform`, or an empty string.
QString packageOfPlatform(const QString &platform);

// Holds Qt's messages and the error stream from its construction to started(). Only one exists,
// in main, around the making of the application object.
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
