#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Named settings files in the folder "config" beside the executable, one ini
// file per name, every key under the group "settings".
class CustomConfig : public QObject
{
    Q_OBJECT
public:
    static CustomConfig *getInstance();

    void setValue(const QString &name, const QString &key, const QVariant &value);
    QVariant value(const QString &name, const QString &key, const QVariant &defaultValue = QVariant()) const;

    // The file of a name; empty for a name that would leave the folder.
    static QString filePath(const QString &name);

private:
    CustomConfig();
};
