#pragma once

#include <QObject>
#include <QString>

// Filled in by its own work.
class PingManager : public QObject
{
    Q_OBJECT
public:
    static PingManager *getInstance();

signals:
    void onPingFinished(int iResult, QString errorString);

private:
    PingManager() = default;
};
