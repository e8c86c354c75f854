#pragma once

#include <QNetworkRequest>
#include <QString>

// A form POST to the web API: gHostAddress + gHostApiVersion + path, with the
// form content type.
QNetworkRequest webApiRequest(const QString &path);
