#pragma once

#include <QPixmap>
#include <QString>

// One advert of the service's lists.
struct AdInfo
{
    QString id;
    QString title;
    QString imageUrl;
    // "http…" opens in the browser, "link…" switches a page of the console.
    QString directedUrl;
    // Empty until a picture widget has downloaded it.
    QPixmap picture;
};
