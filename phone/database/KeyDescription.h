#pragma once

#include <QString>
#include <QStringList>

// A text the default database gives some key items of a game in one scene.
struct KeyDescription
{
    QStringList itemNames;
    QString content;
};
