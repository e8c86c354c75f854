#pragma once

#include "devod_global.h"

#include <QObject>
#include <QString>
#include <QVariant>

// Named settings files in the folder "config" beside the executable, one ini
// file per name, every key under the group "settings". The console names the
// file; the phone window always uses the file of the phone it shows.
class DEVOD_EXPORT CustomConfig : public QObject
{
    Q_OBJECT
public:
    static CustomConfig *getInstance();

    void setValue(const QString &name, const QString &key, const QVariant &value);
    QVariant value(const QString &name, const QString &key, const QVariant &defaultValue) const;

    // The current phone's file (getVmUuid), read anew on every call so that a
    // switch to another phone moves to its file at once.
    void setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key, const QVariant &defaultValue) const;

    // The file of a name; empty for a name that would leave the folder.
    static QString filePath(const QString &name);
    static QString folderPath();

private:
    CustomConfig();
};
