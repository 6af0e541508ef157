// Start-up diagnosis: Qt's messages held while the platform starts, and the one line of a failure.
#include "startupdiagnosis.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace kp {

namespace {

constexpr const char *kProgram = "kestrovani-puzzle";

// One message of Qt's with its full context, kept so that it can pass on unchanged.
struct HeldMessage {
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line = 0;
    QString text;
};

// What the start-up line needs besides Qt's messages: the environment it ran in and whatever
// the display libraries wrote straight to the error stream, bypassing Qt.
struct StartEnvironment {
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString runtimeDir;      // XDG_RUNTIME_DIR
    QString rawErrorOutput;
};

// How one platform that Qt tried came to fail.
struct Attempt {
    QString platform;
    bool pluginFound = false;
    QString connectionFault;  // what the plugin said when it could not reach its display
};

bool isWayland(const QString &platform)
{
    return platform.startsWith(u"wayland");
}

// The Debian package that installs Qt's platform plugin `platform`, or an empty string.
QString packageOfPlatform(const QString &platform)
{
    // Where Debian 12 puts each plugin (dpkg -S): asked of knowledge, not of dpkg, which a
    // machine without the plugin can't answer anyway.
    if (isWayland(platform))
        return QStringLiteral("qt6-wayland");
    if (platform == u"vnc")
        return QStringLiteral("qt6-qpa-plugins");
    if (platform == u"eglfs" || platform == u"minimalegl")
        return QStringLiteral("libqt6opengl6");
    if (platform == u"xcb" || platform == u"offscreen" || platform == u"minimal" || platform == u"linuxfb"
        || platform == u"vkkhrdisplay")
        return QStringLiteral("libqt6gui6");
    return {};
}

// Why the named platform failed, worded for the player; empty when its display was not named
// at all, which the caller reports as "no display".
QString causeOf(const Attempt &attempt, const StartEnvironment &environment)
{
    const QString package = packageOfPlatform(attempt.platform);
    if (!attempt.pluginFound) {
        return package.isEmpty()
                   ? QStringLiteral("Qt has no platform plugin of that name")
                   : QStringLiteral("its plugin is not installed (Debian package %1)").arg(package);
    }
    if (attempt.platform == u"xcb" && !attempt.connectionFault.isEmpty()) {
        if (environment.display.isEmpty())
            return {};
        return QStringLiteral("cannot connect to X display \"%1\" (no X server there, or it refused the connection)")
            .arg(environment.display);
    }
    if (isWayland(attempt.platform) && !attempt.connectionFault.isEmpty()) {
        // libwayland falls back to "wayland-0" when nothing is named, so only a session
        // without that socket and without WAYLAND_DISPLAY means no display at all.
        const QString name = environment.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0")
                                                                  : environment.waylandDisplay;
        QStringList why{attempt.connectionFault};
        if (environment.runtimeDir.isEmpty() && !name.startsWith(u'/'))
            why << QStringLiteral("XDG_RUNTIME_DIR is not set");
        return QStringLiteral("cannot connect to Wayland display \"%1\" (%2)").arg(name, why.join(u"; "));
    }
    return package.isEmpty()
               ? QStringLiteral("its plugin was found but could not be loaded")
               : QStringLiteral("its plugin was found but could not be loaded (reinstall the Debian package %1)")
                     .arg(package);
}

// The platforms Qt tried, in order, each with what it and its plugin said.
QList<Attempt> attemptsIn(const QList<HeldMessage> &messages)
{
    static const QRegularExpression notFound(QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression notLoaded(QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression xcbFault(QStringLiteral(R"re(^could not connect to display)re"));
    static const QRegularExpression waylandFault(QStringLiteral(R"re(^Failed to create wl_display \((.*)\))re"));

    QList<Attempt> attempts;
    QString fault;  // a connection failure, said before Qt names the platform that had it
    for (const HeldMessage &message : messages) {
        if (const auto match = notFound.match(message.text); match.hasMatch()) {
            attempts.append({match.captured(1), false, {}});
            fault.clear();
        } else if (const auto loaded = notLoaded.match(message.text); loaded.hasMatch()) {
            attempts.append({loaded.captured(1), true, fault});
            fault.clear();
        } else if (xcbFault.match(message.text).hasMatch()) {
            fault = message.text;
        } else if (const auto wayland = waylandFault.match(message.text); wayland.hasMatch()) {
            fault = wayland.captured(1);
        }
    }
    return attempts;
}

// The list of plugins that Qt's own fatal message offers, or an empty string.
QString availablePlugins(const QList<HeldMessage> &messages)
{
    static const QRegularExpression available(QStringLiteral(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re"),
                                              QRegularExpression::MultilineOption);
    for (const HeldMessage &message : messages) {
        if (const auto match = available.match(message.text); match.hasMatch())
            return match.captured(1).trimmed();
    }
    return {};
}

// The single line (without the newline) that tells why no platform could start, made from the
// messages Qt gave before it gave up, in the order it gave them.
QString describeStartFailure(const QList<HeldMessage> &messages, const StartEnvironment &environment)
{
    const QString prefix = QString::fromLatin1(kProgram) + QStringLiteral(": ");
    const QList<Attempt> attempts = attemptsIn(messages);
    QStringList causes;
    for (const Attempt &attempt : attempts) {
        QString cause = causeOf(attempt, environment);
        if (!attempt.pluginFound && packageOfPlatform(attempt.platform).isEmpty()) {
            if (const QString available = availablePlugins(messages); !available.isEmpty())
                cause += QStringLiteral(" (the installed ones: %1)").arg(available);
        }
        if (!cause.isEmpty())
            causes << QStringLiteral("platform %1: %2").arg(attempt.platform, cause);
    }
    if (!causes.isEmpty())
        return prefix + QStringLiteral("cannot open a window: ") + causes.join(u"; ");
    if (!attempts.isEmpty()) {
        return prefix
               + QStringLiteral("no display to open a window on (set DISPLAY or WAYLAND_DISPLAY, or start it on a desktop)");
    }
    // A failure Qt words in a way not foreseen here: its own first line is the best cause.
    QString last = messages.isEmpty() ? QStringLiteral("unknown reason") : messages.last().text;
    return prefix + QStringLiteral("cannot start: ") + last.section(u'\n', 0, 0).trimmed();
}

QMutex heldLock;
QList<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;
int savedErrorStream = -1;
std::FILE *capturedErrors = nullptr;

// Gives the process its error stream back and returns what was written to it meanwhile.
QString restoreErrorStream()
{
    if (savedErrorStream < 0)
        return {};
    std::fflush(stderr);
    dup2(savedErrorStream, STDERR_FILENO);
    close(savedErrorStream);
    savedErrorStream = -1;
    QByteArray text;
    if (capturedErrors) {
        std::rewind(capturedErrors);
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, capturedErrors)) > 0)
            text.append(buffer, static_cast<qsizetype>(count));
        std::fclose(capturedErrors);
        capturedErrors = nullptr;
    }
    return QString::fromLocal8Bit(text);
}

// Whoever asked for the libraries' own messages (QT_LOGGING_RULES, QT_DEBUG_PLUGINS,
// WAYLAND_DEBUG) sees them, also those of the start and also when the start fails.
bool diagnosisAsked()
{
    return !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES") || !qEnvironmentVariableIsEmpty("QT_DEBUG_PLUGINS")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DEBUG");
}

void passOn(const HeldMessage &message)
{
    const QMessageLogContext context(message.file.isEmpty() ? nullptr : message.file.constData(), message.line,
                                     message.function.isEmpty() ? nullptr : message.function.constData(),
                                     message.category.constData());
    qtHandler(message.type, context, message.text);
}

// Whether the logging rules in force now (the program's, then QT_LOGGING_RULES) let the
// message through; they were not yet in force when it was held.
bool enabledNow(const HeldMessage &message)
{
    if (message.type == QtFatalMsg)
        return true;
    if (message.category == "default")
        return QLoggingCategory::defaultCategory()->isEnabled(message.type);
    const QLoggingCategory category(message.category.constData());
    return category.isEnabled(message.type);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&heldLock);
    held.append({type, QByteArray(context.category ? context.category : "default"), QByteArray(context.file),
                 QByteArray(context.function), context.line, text});
    if (type != QtFatalMsg)
        return;

    // Qt gives up when no platform could start; say why in one line rather than its abort.
    StartEnvironment environment{qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                                 qEnvironmentVariable("XDG_RUNTIME_DIR"), restoreErrorStream()};
    if (diagnosisAsked()) {
        std::fputs(qPrintable(environment.rawErrorOutput), stderr);
        for (qsizetype i = 0; i + 1 < held.size(); ++i)
            passOn(held[i]);
    }
    const QString line = describeStartFailure(held, environment);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

StartupDiagnosis::StartupDiagnosis()
{
    // Libraries below Qt (libwayland, say) write their complaints straight to the error
    // stream; hold them too, so a failed start prints only its one line. A good start drops
    // them unless diagnosis was asked for: the player sees nothing.
    capturedErrors = std::tmpfile();
    if (capturedErrors) {
        std::fflush(stderr);
        savedErrorStream = dup(STDERR_FILENO);
        if (savedErrorStream >= 0) {
            dup2(fileno(capturedErrors), STDERR_FILENO);
        } else {
            std::fclose(capturedErrors);
            capturedErrors = nullptr;
        }
    }
    qtHandler = qInstallMessageHandler(holdMessage);
}

StartupDiagnosis::~StartupDiagnosis()
{
    started();
}

void StartupDiagnosis::started()
{
    if (!qtHandler)
        return;
    qInstallMessageHandler(qtHandler);
    const QString raw = restoreErrorStream();
    QMutexLocker lock(&heldLock);
    if (diagnosisAsked())
        std::fputs(qPrintable(raw), stderr);
    for (const HeldMessage &message : std::as_const(held)) {
        if (enabledNow(message))
            passOn(message);
    }
    held.clear();
    qtHandler = nullptr;
}

} // namespace kp
