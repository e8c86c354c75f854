#pragma once

#include <QString>
#include <QStringList>

// The setup program's command line. Options are written -name=value,
// --name=value, -name value or --name value, names in any case:
//   uninstall            remove the installation (the setup program's own,
//                        or the one insPath names)
//   insPath <folder>     where to install, or what to remove
//   createLnk <0|1>      menu entries (default 1)
//   channel <code>       written to channel.ini
//   androidVer <text>, gameId <text>   kept in config.ini for the console
//   language <name>      the setup's own language
//   package <url|file>, sha256 <hex>   install from a setup package
// and the switches /S (silent: no window, no question) and /U:<folder>
// (remove that installation). "packaged" is the Debian package's scripts'
// own: "/S --packaged /U:<the package's folder>", nothing else besides, run
// by the Crandel of that folder (SetupRunner checks), stops every user's
// programs there and writes nothing, no log either, which a purge would
// leave behind. Any other form is a wrong command line.
struct SetupOptions
{
    enum Mode { Install, Uninstall };

    Mode mode = Install;
    bool silent = false;
    QString folder;
    bool createLinks = true;
    QString channel;
    QString androidVer;
    QString gameId;
    QString language;
    QString package;
    QString sha256;
    bool packaged = false;
    // --help, -h, /?: the usage is printed and nothing else done.
    bool help = false;
    // Set when the command line cannot be used; says what was wrong.
    QString error;

    // arguments without the program itself.
    static SetupOptions parse(const QStringList &arguments);
    static QString usage();
};
