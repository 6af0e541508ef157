// The two web links: the club's site and the author's home page.
#include "weblinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace kp {

void OpenWebPage(const QString &address)
{
    // The result only says whether a handler was found; a link that opens nothing is no
    // concern of the game.
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace kp
