/*
 * Turns the argument list into a SetupOptions in one pass, then applies the rules that need the
 * whole line, such as which folder wins. Slash switches are matched first; what remains must start
 * with a dash, and is split into a lower-case name and a value. A bad argument does not stop the
 * pass: it is noted in error and reading goes on, so the other fields are still filled in.
 * crandelMain() acts on help, silent and packaged before SetupRunner::run() turns a set error into
 * BadOption.
 */
#include "SetupOptions.h"

namespace {
// Leaves *out alone when the value is none of the six words, an empty one included, so the
// caller's default survives a failure.
bool parseSwitch(const QString &value, bool *out)
{
    const QString v = value.toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes"))
        *out = true;
    else if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("no"))
        *out = false;
    else
        return false;
    return true;
}
} // namespace

SetupOptions SetupOptions::parse(const QStringList &arguments)
{
    SetupOptions options;
    // Only the first complaint is kept: for "--foo --bar" error is "--foo".
    auto fail = [&options](const QString &what) {
        if (options.error.isEmpty())
            options.error = what;
    };
    // Both folders wait here until the loop ends, so that "/U:" and insPath can come in either
    // order. The flags tell an option given with an empty value from one not given.
    QString removalSwitch;
    bool hasRemovalSwitch = false;
    QString insPath;
    bool hasInsPath = false;
    // Whether anything but /S, /U: and "packaged" was given.
    bool anyOther = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        if (argument == QLatin1String("/?")) {
            options.help = true;
            anyOther = true;
            continue;
        }
        // Matched in this case only: "/s" has no dash either and ends up as a bad argument, while
        // "/u:" is accepted.
        if (argument == QLatin1String("/S")) {
            options.silent = true;
            continue;
        }
        if (argument.startsWith(QLatin1String("/U:"), Qt::CaseInsensitive)) {
            options.mode = Uninstall;
            // Drops the three characters of "/U:". A bare "/U:" leaves this empty but still asks
            // for a removal.
            removalSwitch = argument.mid(3);
            hasRemovalSwitch = true;
            continue;
        }
        QString word = argument;
        if (word.startsWith(QLatin1String("--")))
            word.remove(0, 2);
        else if (word.startsWith(QLatin1Char('-')))
            word.remove(0, 1);
        else {
            // A bare word lands here, such as the "0" of "--uninstall 0", because uninstall takes
            // its value only after "=".
            fail(argument);
            continue;
        }
        QString name = word.section(QLatin1Char('='), 0, 0).toLower();
        const bool hasValue = word.contains(QLatin1Char('='));
        // Everything after the first "=" is the value, later ones included: "--channel=a=b" gives
        // "a=b".
        QString value = word.section(QLatin1Char('='), 1);
        // Handled before anyOther is set, as it belongs to the scripts' form. With a value it is
        // an error, yet packaged is still set, so the run is treated as the scripts' and not as a
        // user's.
        if (name == QLatin1String("packaged")) {
            if (hasValue)
                fail(argument);
            options.packaged = true;
            continue;
        }
        anyOther = true;

        if (name == QLatin1String("uninstall")) {
            // The bare option means yes. "--uninstall=0" changes nothing, so it does not undo an
            // earlier "/U:".
            bool on = true;
            if (hasValue && !parseSwitch(value, &on))
                fail(argument);
            if (on && options.mode == Install)
                options.mode = Uninstall;
            continue;
        }
        if (name == QLatin1String("help") || name == QLatin1String("h")) {
            options.help = true;
            continue;
        }
        // Lower case, since name was lowered above. A name added here needs its own branch below
        // as well, or its value is read and dropped.
        static const QStringList valued = {
            QStringLiteral("inspath"),  QStringLiteral("createlnk"), QStringLiteral("channel"),
            QStringLiteral("androidver"), QStringLiteral("gameid"),  QStringLiteral("language"),
            QStringLiteral("package"),  QStringLiteral("sha256"),
        };
        // Tested before a value is fetched, so an unknown option does not swallow what follows: in
        // "--foo /S" the "/S" still counts.
        if (!valued.contains(name)) {
            fail(argument);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                fail(argument);
                continue;
            }
            // Moving i on keeps the loop from reading the value as an argument of its own.
            // "--insPath=" does not get here: its value is given, though empty.
            value = arguments.at(++i);
        }
        if (name == QLatin1String("inspath")) {
            insPath = value;
            hasInsPath = true;
        } else if (name == QLatin1String("createlnk")) {
            if (!parseSwitch(value, &options.createLinks))
                fail(argument);
        } else if (name == QLatin1String("channel")) {
            options.channel = value;
        } else if (name == QLatin1String("androidver")) {
            options.androidVer = value;
        } else if (name == QLatin1String("gameid")) {
            options.gameId = value;
        } else if (name == QLatin1String("language")) {
            options.language = value;
        } else if (name == QLatin1String("package")) {
            options.package = value;
        } else if (name == QLatin1String("sha256")) {
            options.sha256 = value;
        }
    }
    // "/U:" names the installation to remove; a different insPath beside it is a contradiction.
    if (hasRemovalSwitch && hasInsPath && !removalSwitch.isEmpty() && removalSwitch != insPath)
        fail(QStringLiteral("/U:") + removalSwitch);
    // "/U:" with a folder wins, and a bare one falls back to insPath. If both are empty, so is
    // folder, and SetupRunner picks the default folder for an installation or the program's own
    // for a removal.
    options.folder = hasRemovalSwitch && !removalSwitch.isEmpty() ? removalSwitch : insPath;
    // A package needs its digest beside it. A digest alone passes, and SetupRunner::install() does
    // not look at it without a package.
    if (!options.package.isEmpty() && options.sha256.isEmpty())
        fail(QStringLiteral("--sha256"));
    // The package's scripts' own form, whose folder SetupRunner checks.
    if (options.packaged && (!options.silent || !hasRemovalSwitch || removalSwitch.isEmpty() || anyOther))
        fail(QStringLiteral("--packaged"));
    return options;
}

// crandelMain() prints this as it stands, so each line carries its own newline. The exit codes
// listed must agree with ExitCode in SetupMain.cpp, and the options with what parse() accepts.
QString SetupOptions::usage()
{
    return QStringLiteral(
        "Usage: Crandel [options]\n"
        "Installs the console and the phone window, or removes an installation.\n"
        "\n"
        "  --insPath=<folder>     where to install, or what to remove\n"
        "  --uninstall            remove this installation (or the one --insPath names)\n"
        "  /U:<folder>            remove the installation in <folder>\n"
        "  /S                     silent: no window, no question\n"
        "  --createLnk=<0|1>      make menu entries (default 1)\n"
        "  --channel=<code>       distribution channel, written to channel.ini\n"
        "  --androidVer=<text>    kept in config.ini for the console\n"
        "  --gameId=<text>        kept in config.ini for the console\n"
        "  --language=<name>      the setup's own language\n"
        "  --package=<url|file> --sha256=<hex>\n"
        "                         install from a setup package with that digest\n"
        "  --help, -h, /?         print this and exit\n"
        "  /S --packaged /U:<folder>\n"
        "                         for the Debian package's scripts alone: the package's\n"
        "                         own Crandel stops every user's programs of its folder\n"
        "                         <folder> and writes nothing; in any other form, or\n"
        "                         from any other Crandel, it is refused (exit code 2)\n"
        "\n"
        "Options may also be written -name=value, -name value or --name value.\n"
        "\n"
        "Root runs only a setup program no other user could change, such as the\n"
        "package's: root removes a user's installation with\n"
        "  /opt/RaVadur/Crandel /S /U:/home/<user>/.local/opt/RaVadur\n"
        "\n"
        "Exit codes: 0 done, 1 failed (what failed is printed), 2 wrong command line,\n"
        "3 cancelled, 4 removed, but something was kept: a file or folder of the\n"
        "installation, or a menu entry (each is printed with why).\n");
}
