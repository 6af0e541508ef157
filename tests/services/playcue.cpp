// Plays one of the game's sound cues from a folder, as the game does, a number of times
// 400 ms apart, and keeps the event loop running while it sounds.
//   playcue <folder> <welcome|click> <times>
#include "services/soundcues.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[2] != u"welcome" && args[2] != u"click")) {
        std::fputs("usage: playcue <folder> <welcome|click> <times>\n", stderr);
        return 2;
    }
    kp::WavSoundCues cues(args[1]);
    const int times = args[3].toInt();
    const bool welcome = args[2] == u"welcome";
    for (int n = 0; n < times; ++n) {
        QTimer::singleShot(400 * n, &app, [&cues, welcome] {
            if (welcome)
                cues.playWelcome();
            else
                cues.playClick();
        });
    }
    QTimer::singleShot(400 * times + 2000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
