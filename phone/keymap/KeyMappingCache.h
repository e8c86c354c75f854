#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The process-wide cache of key-mapping configurations. Minimal until the
// key-mapping data is built: every app uses its own package's configuration.
class KeyMappingCache : public QObject
{
    Q_OBJECT
public:
    static KeyMappingCache *instance();

    QString configPackage(const QString &package) const;
    void removeConfig(const QString &package);
    // Decides, once per package and process, whose configuration the app uses.
    void resolveConfigPackage(const QString &package);

private:
    KeyMappingCache() = default;
    QHash<QString, QString> m_configPackages;
};
