#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// A private X server for one test: Xvfb on the first free display number,
// ended with the object. Only the server this object started is ever killed.
class XvfbDisplay
{
public:
    // A screen of that size, 24 bits deep.
    explicit XvfbDisplay(const QSize &screen = QSize(640, 480));
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    static bool serverInstalled();
    bool isRunning() const;
    QString displayName() const; // ":N"
    QString errorString() const;

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};
