// The two web links: the club's site and the author's home page.
#pragma once

#include "projectinfo.h"

#include <QString>

namespace kp {

// Reserved example domain: the game ships no real address of its own.
inline const QString kClubSiteAddress = QStringLiteral("http://www.kestrovani.example/");
inline const QString kAuthorHomeAddress = QString::fromLatin1(project::kAuthorHomePage);

// Hands `address` to the user's default browser and returns at once. Nothing is checked and
// nothing is reported: without a browser the click simply has no effect.
void OpenWebPage(const QString &address);

} // namespace kp
