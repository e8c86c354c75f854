#pragma once

#include <QMap>
#include <QString>

// Per-app delay before the gamepad's left-stick finger starts to follow the
// stick, from the default database. GUI thread only.
class GamepadConfigCache
{
public:
    static GamepadConfigCache *instance();

    void load();
    // The delay of the app's configuration package in ms; 50 when none is set.
    int stickTimeout(const QString &appPackage);
    // Forgets what was loaded, so the next lookup reads the store again.
    void reset();

private:
    bool m_loaded = false;
    QMap<QString, int> m_timeouts;
};
