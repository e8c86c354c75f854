#pragma once

#include "devod_global.h"

#include <QString>
#include <QVariant>

// The user's settings in config.ini beside the executable. Holds no state:
// every call opens the file anew, so a write is seen at once by any later
// call of any thread or process.
class DEVOD_EXPORT RodeConfig
{
public:
    static RodeConfig *getInstance();

    QString getConfigFilePath() const;
    QVariant getRodeConfig(const QString &group, const QString &key,
                           const QVariant &defaultValue = QVariant()) const;
    void setRodeConfig(const QString &group, const QString &key, const QVariant &value);
    void removeRodeConfig(const QString &group, const QString &key);

private:
    RodeConfig() = default;
};
