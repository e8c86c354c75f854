#pragma once

#include "devod_global.h"

#include <QString>
#include <QVariant>

struct RodeConfigKey;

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

    // The same through the key table, reading with the key's documented default.
    QVariant getRodeConfig(const RodeConfigKey &key) const;
    void setRodeConfig(const RodeConfigKey &key, const QVariant &value);
    void removeRodeConfig(const RodeConfigKey &key);

private:
    RodeConfig() = default;
};
