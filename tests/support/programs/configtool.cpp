// Reads or writes one config.ini key from a process of its own:
//   configtool <app folder | -> get <group> <key> [default]
//   configtool <app folder | -> set <group> <key> <value>
//   configtool <app folder | -> remove <group> <key>
// "-" keeps the executable's own folder. `get` prints the value, or
// "<invalid>" when neither the key nor a default exists.
#include "config/RodeConfig.h"
#include "util/AppFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4)
        return 2;
    if (args.at(0) != QLatin1String("-"))
        AppFolder::setOverride(args.at(0));

    RodeConfig *config = RodeConfig::getInstance();
    const QString &command = args.at(1);
    const QString &group = args.at(2);
    const QString &key = args.at(3);
    QTextStream out(stdout);
    if (command == QLatin1String("get")) {
        const QVariant value = config->getRodeConfig(group, key, args.size() > 4 ? QVariant(args.at(4)) : QVariant());
        out << (value.isValid() ? value.toString() : QStringLiteral("<invalid>")) << '\n';
        return 0;
    }
    if (command == QLatin1String("set") && args.size() > 4) {
        config->setRodeConfig(group, key, args.at(4));
        return 0;
    }
    if (command == QLatin1String("remove")) {
        config->removeRodeConfig(group, key);
        return 0;
    }
    return 2;
}
