// Start-up diagnosis: why no platform could start, told from what the program finds itself.
#include "startupdiagnosis.h"

#include "projectinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kp {

namespace {

QtMessageHandler qtHandler = nullptr;
QString platformsAsked;  // -platform or QT_QPA_PLATFORM: "name[:options][;name...]"

// The platforms Qt tries, in its order: those asked for, else Wayland in a Wayland session,
// then X11, Debian's default.
QStringList platformsTried()
{
    QStringList names;
    for (const QString &entry : platformsAsked.split(u';', Qt::SkipEmptyParts))
        names << entry.section(u':', 0, 0).toLower();
    if (!names.isEmpty())
        return names;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        names << QStringLiteral("wayland");
    return names << QStringLiteral("xcb");
}

// The platforms that have a plugin where Qt looks, by the names the plugins declare (read
// from the files, not loaded).
QStringList installedPlatforms()
{
    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    QStringList names;
    for (const QString &file : folder.entryList(QDir::Files)) {
        const QJsonObject meta = QPluginLoader(folder.filePath(file)).metaData().value(u"MetaData").toObject();
        for (const QJsonValue name : meta.value(u"Keys").toArray())
            names << name.toString().toLower();
    }
    return names;
}

// Why `platform` could not start; empty when it had no display named at all.
QString causeOf(const QString &platform, const QStringList &installed)
{
    const bool wayland = platform.startsWith(u"wayland");
    if (!installed.contains(platform) && wayland)  // the plugin the package only recommends
        return QStringLiteral("its plugin is not installed (Debian package %1)").arg(project::kWaylandPluginPackage);
    if (!installed.contains(platform)) {
        return QStringLiteral("no plugin of that name is installed (installed: %1)")
            .arg(installed.isEmpty() ? QStringLiteral("none") : installed.join(u", "));
    }
    if (platform == u"xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    if (platform == u"xcb") {
        return QStringLiteral("cannot connect to X display \"%1\" (no X server there, or it refused the connection)")
            .arg(qEnvironmentVariable("DISPLAY"));
    }
    if (!wayland)
        return QStringLiteral("its plugin is installed but could not start");
    // libwayland's rules: WAYLAND_DISPLAY or else "wayland-0", a path or a name in the runtime folder.
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = name.startsWith(u'/') ? name : runtimeDir + u'/' + name;
    const QString why = !name.startsWith(u'/') && runtimeDir.isEmpty() ? QStringLiteral("XDG_RUNTIME_DIR is not set")
                        : QFileInfo::exists(socket)                   ? QStringLiteral("nobody answers at %1").arg(socket)
                                                                      : QStringLiteral("no socket %1").arg(socket);
    return QStringLiteral("cannot connect to Wayland display \"%1\" (%2)").arg(name, why);
}

void passOnAndExplain(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    qtHandler(type, context, text);
    // A fatal message while the application object is being made without a platform is the
    // one that ends a start with no window.
    if (type != QtFatalMsg || !QCoreApplication::instance() || !QGuiApplication::platformName().isEmpty())
        return;
    const QStringList installed = installedPlatforms();
    QStringList causes;
    for (const QString &platform : platformsTried()) {
        if (const QString cause = causeOf(platform, installed); !cause.isEmpty())
            causes << QStringLiteral("platform %1: %2").arg(platform, cause);
    }
    const QString line = causes.isEmpty() ? QStringLiteral("no display to open a window on (set DISPLAY or "
                                                           "WAYLAND_DISPLAY, or start it on a desktop)")
                                          : QStringLiteral("cannot open a window: ") + causes.join(u"; ");
    std::fprintf(stderr, "%s: %s\n", project::kProgram, line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void explainFailedStart(int argc, char **argv)
{
    platformsAsked = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platformsAsked = QString::fromLocal8Bit(argv[i + 1]);
    }
    qtHandler = qInstallMessageHandler(passOnAndExplain);
}

} // namespace kp
