// The two web links: the club's site and the author's home page.
#include "weblinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace kp {

bool OpenWebPage(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

} // namespace kp
