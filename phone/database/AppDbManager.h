#pragma once

#include <QObject>
#include <QString>

// The phone window's database manager. Minimal until the database is built:
// no database, nothing to refresh.
class AppDbManager : public QObject
{
    Q_OBJECT
public:
    static AppDbManager *getInstance();

    // 1 when the app's local configurations must be refreshed from the defaults.
    int compareWithDefault(const QString &package, const QString &version);
    void updateKeymapsFromDefault(const QString &package, const QString &table, const QString &defaultTable);

private:
    AppDbManager() = default;
};
