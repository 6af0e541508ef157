// The two web links: the club's site and the author's home page.
#pragma once

#include "projectinfo.h"

#include <QString>

namespace kp {

// Reserved example domain: the game ships no real address of its own.
inline const QString kClubSiteAddress = QStringLiteral("http://www.kestrovani.example/");
inline const QString kAuthorHomeAddress = QString::fromLatin1(project::kAuthorHomePage);

// Hands `address` to the user's default browser and returns at once: whether a browser could
// be asked (false where none is set up, or xdg-open is missing), not whether the page loads.
bool OpenWebPage(const QString &address);

} // namespace kp
