// Saves ADB commands and messages through ConfigDBManager without end,
// printing the id of each command once its statements have returned, until
// it is killed. Arguments: the application folder (for config.ini); the
// database lies in the working folder.
#include "storage/ConfigDBManager.h"
#include "util/AppFolder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppFolder::setOverride(QString::fromLocal8Bit(argv[1]));

    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    for (qint64 i = 0;; ++i) {
        qint64 id = 0;
        if (!db->addAdbRecord(QStringLiteral("command %1").arg(i), QStringLiteral("shell echo %1").arg(i), &id))
            return 1;
        MsgInfo msg;
        msg.newsid = QString::number(id);
        msg.title = QStringLiteral("message %1").arg(id);
        if (!db->updateMsg(msg, QStringLiteral("stream")))
            return 1;
        std::printf("%lld\n", static_cast<long long>(id));
        std::fflush(stdout);
    }
}
