#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A private X server for one test: Xvfb on the first free display number,
// ended with the object, with a window manager on it when the test asks for
// one. Only the processes this object started are ever ended. It needs no
// application object: a test may make its desktop before its QApplication.
class XvfbDisplay
{
public:
    // A screen of that size, 24 bits deep.
    explicit XvfbDisplay(const QSize &screen = QSize(640, 480));
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    static bool serverInstalled();
    // A program the desktop uses (openbox, xdotool) is on the PATH.
    static bool toolInstalled(const QString &name);
    bool isRunning() const;
    QString displayName() const; // ":N"
    QString errorString() const;

    // Starts openbox on the display, its settings and session files in a
    // folder of its own; true once it manages the screen.
    bool startWindowManager();
    // Runs xdotool against the display: the pointer and the keys move
    // through XTest, as a hand moves them. True when it succeeded.
    bool xdotool(const QStringList &arguments);

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_managerHome;
    QProcess m_manager;
};
