// The two web links (the club's site, the author's home page) and the name the credit gives.
#pragma once

#include "projectinfo.h"

#include <QString>

namespace kp {

// Reserved example domain: the game ships no real address of its own.
inline const QString kClubSiteAddress = QStringLiteral("http://www.kestrovani.example/");
inline const QString kAuthorHomeAddress = QString::fromLatin1(project::kAuthorHomePage);
inline const QString kAuthorName = QString::fromUtf8(project::kAuthor);

// Hands `address` to the user's default browser and returns at once. Nothing is checked and
// nothing is reported: without a browser the click simply has no effect.
void OpenWebPage(const QString &address);

} // namespace kp
