/*
 * Parses the arguments with QCommandLineParser and reports a bad line through ok and error;
 * parse() is used because process() would end the program itself.
 */
#include "startup/StartOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

StartOptions parseStartOptions(const QStringList &arguments)
{
    StartOptions options;
    QCommandLineParser parser;
    const QCommandLineOption backgroundOption(QStringLiteral("b"));
    const QCommandLineOption paramOption(QStringLiteral("p"), QString(), QStringLiteral("param"));
    const QCommandLineOption scaleOption(QStringLiteral("s"), QString(), QStringLiteral("scale"));
    parser.addOption(backgroundOption);
    parser.addOption(paramOption);
    parser.addOption(scaleOption);
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    options.ok = true;
    options.positional = parser.positionalArguments();
    options.background = parser.isSet(backgroundOption);
    if (parser.isSet(scaleOption)) {
        options.hasScale = true;
        // values() keeps the order given, so -s 1 -s 2 yields 1; value() would yield the last.
        options.scale = parser.values(scaleOption).constFirst();
        // Words after -- are positional, so -s 1 -- -s 2 x leaves only x: a literal -s goes with
        // the word behind it.
        const int at = options.positional.indexOf(QStringLiteral("-s"));
        if (at >= 0) {
            options.positional.removeAt(at);
            if (at < options.positional.size())
                options.positional.removeAt(at);
        }
    }
    if (parser.isSet(paramOption)) {
        options.hasParam = true;
        options.param = parser.values(paramOption).constFirst();
    }
    return options;
}
