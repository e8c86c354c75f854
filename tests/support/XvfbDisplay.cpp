#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

bool XvfbDisplay::serverInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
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
        QDeadlineTimer deadline(TestWaits::programShown);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running && !ours())
            QThread::msleep(20);
        if (m_server.state() == QProcess::Running && ours()) {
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
