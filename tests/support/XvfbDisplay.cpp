#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

bool XvfbDisplay::serverInstalled()
{
    return toolInstalled(QStringLiteral("Xvfb"));
}

bool XvfbDisplay::toolInstalled(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

XvfbDisplay::XvfbDisplay(const QSize &screen)
{
    if (!serverInstalled()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return;
    }
    for (int number = 90; number < 190; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -noreset: the server would otherwise reset when its last client
        // leaves (each xdotool run), refusing whoever connects meanwhile.
        m_server.start(QStringLiteral("Xvfb"),
                       {display, QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        if (!m_server.waitForStarted(TestWaits::programShown))
            break;
        // Another test's server may have taken the number a moment earlier: the
        // socket is then there too, and ours exits soon after. Only the lock
        // file naming our server's pid makes the display ours.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        auto ours = [&] {
            QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
            return QFile::exists(socket) && lock.open(QIODevice::ReadOnly)
                && lock.readAll().trimmed().toLongLong() == m_server.processId();
        };
        // Waiting on the process itself: with no event loop running, its
        // state would not show that it ended.
        QDeadlineTimer deadline(TestWaits::programShown);
        bool ended = false;
        while (!deadline.hasExpired() && !ours() && !(ended = m_server.waitForFinished(20))) {
        }
        if (!ended && m_server.state() == QProcess::Running && ours()) {
            m_display = display;
            return;
        }
        // Lost a race for the number with another server: try the next one.
        m_server.kill();
        m_server.waitForFinished(TestWaits::programShown);
    }
    m_error = QStringLiteral("could not start Xvfb");
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_manager.state() != QProcess::NotRunning) {
        m_manager.terminate();
        if (!m_manager.waitForFinished(TestWaits::programShown)) {
            m_manager.kill();
            m_manager.waitForFinished(TestWaits::programShown);
        }
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(TestWaits::programShown)) {
            m_server.kill();
            m_server.waitForFinished(TestWaits::programShown);
        }
    }
}

bool XvfbDisplay::isRunning() const
{
    return !m_display.isEmpty() && m_server.state() == QProcess::Running;
}

QString XvfbDisplay::displayName() const
{
    return m_display;
}

QString XvfbDisplay::errorString() const
{
    return m_error;
}

bool XvfbDisplay::startWindowManager()
{
    if (!isRunning() || m_manager.state() != QProcess::NotRunning)
        return false;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        m_error = QStringLiteral("openbox is not installed");
        return false;
    }
    m_managerHome = std::make_unique<QTemporaryDir>();
    if (!m_managerHome->isValid()) {
        m_error = QStringLiteral("no folder for openbox");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), m_managerHome->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_managerHome->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_managerHome->filePath(QStringLiteral("cache")));
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Read by nobody, also before the test has an event loop.
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    // It runs the command once it manages the screen: a window mapped earlier
    // in its start may be lost.
    const QString started = m_managerHome->filePath(QStringLiteral("started"));
    m_manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                              QStringLiteral("touch ") + started});
    if (!m_manager.waitForStarted(TestWaits::programShown)) {
        m_error = QStringLiteral("openbox did not start");
        return false;
    }
    QDeadlineTimer deadline(TestWaits::programShown);
    while (!deadline.hasExpired()) {
        if (QFile::exists(started))
            return true;
        // An openbox that ended (another manager took the screen) is seen here.
        if (m_manager.waitForFinished(20))
            break;
    }
    m_error = QStringLiteral("openbox did not take the screen");
    return false;
}

bool XvfbDisplay::xdotool(const QStringList &arguments)
{
    if (!isRunning())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QStringLiteral("xdotool"), arguments);
    return run.waitForFinished(TestWaits::programShown) && run.exitStatus() == QProcess::NormalExit
        && run.exitCode() == 0;
}
