#pragma once

#include <QString>
#include <QUrl>

// Links of the login pages (policy, customer service) point at the service's
// web site: a relative link is taken from gHostAddress. Only http and https
// links are handed to the system; anything else gives an empty URL.
QUrl serviceLinkUrl(const QString &link);
// Opens the link with the system's URL handler; false when it was refused.
bool openServiceLink(const QString &link);
// The theme's "text_theme_color" as a style-sheet colour.
QString themeTextColor();
