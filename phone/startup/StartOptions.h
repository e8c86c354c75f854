#pragma once

#include <QString>
#include <QStringList>

// The phone window's command line: -b (start hidden), -p <param> (the start
// text, or "-" to read it from standard input), -s <scale>. Options have one
// letter and one dash; there is no help or version option.
struct StartOptions
{
    bool ok = false;
    QString error;
    bool background = false;
    bool hasScale = false;
    QString scale;   // the first -s given
    bool hasParam = false;
    QString param;   // the first -p given
    QStringList positional;
};

// arguments as QCoreApplication::arguments() gives them, program first.
StartOptions parseStartOptions(const QStringList &arguments);
