#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

// The theme's read-only ini compiled into each program
// (":/Default_resource_config.ini"); read from the GUI thread only.
class DEVOD_EXPORT RodeResourceConfig
{
public:
    static RodeResourceConfig *getInstance();

    void init(const QString &path);
    QVariant getConfig(const QString &group, const QString &key) const;
    QStringList getAllKeys(const QString &group) const;

    ~RodeResourceConfig();

private:
    RodeResourceConfig();
    std::unique_ptr<QSettings> m_settings;
};
