/*
 * Stands in for the macro host in tests and turns a script's effects into text entries that a test
 * can compare. Host calls are logged by the overrides, and the thread's signals by the lambdas
 * that watch() connects; both go through append(), so one mutex-guarded log keeps their common
 * order. run() does all of this for one script, while a test with a thread of its own calls
 * watch() and then reads peekLog() or takeLog().
 */
#pragma once

#include "input/macros/MacroHost.h"
#include "input/macros/MacrosThread.h"

#include <QMutex>
#include <QStringList>

#include <functional>

// Records what a macro does instead of sleeping or sending; touches of the
// thread's signals join the same log when watch() connects them.
class MacroTestHost : public MacroHost
{
public:
    // Makes this the current host; the destructor sets none rather than bringing back an earlier
    // one, so the lifetimes of two of these must not overlap.
    MacroTestHost() { MacroHost::setCurrent(this); }
    ~MacroTestHost() override { MacroHost::setCurrent(nullptr); }

    void sleepMs(int ms) override
    {
        // Logged before the hook runs and with the mutex free again, so onSleep may itself read or
        // add to the log. No time passes here.
        append(QStringLiteral("sleep %1").arg(ms));
        if (onSleep)
            onSleep();
    }
    OverlayGeometry overlay() override { return geometry; }
    void sendInputLine(const QByteArray &line) override { append("line " + QString::fromLatin1(line.trimmed())); }
    void sendClipboardText(const QByteArray &utf8) override { append("text " + QString::fromUtf8(utf8)); }
    void clickBack() override { append("back"); }
    void clickHome() override { append("home"); }
    void clickRecentApps() override { append("recent"); }
    int randomTenth() override { return random; }

    void watch(MacrosThread *thread)
    {
        auto point = [](QPointF p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
        // Direct connections run the lambdas on the emitting thread during the emit, so an entry
        // lands between the host calls around it; queued ones would arrive later and out of order.
        const auto direct = Qt::DirectConnection;
        QObject::connect(thread, &MacrosThread::sigKeyPress, thread,
                         [=](int key, QPointF p) { append(QStringLiteral("press %1 %2").arg(key).arg(point(p))); }, direct);
        QObject::connect(thread, &MacrosThread::sigKeyRelease, thread,
                         [=](int key) { append(QStringLiteral("release %1").arg(key)); }, direct);
        QObject::connect(thread, &MacrosThread::sigKeyDown, thread,
                         [=](int key, QPointF p) { append(QStringLiteral("down %1 %2").arg(key).arg(point(p))); }, direct);
        QObject::connect(thread, &MacrosThread::sigKeyMove, thread,
                         [=](int key, QPointF p) { append(QStringLiteral("move %1 %2").arg(key).arg(point(p))); }, direct);
        QObject::connect(thread, &MacrosThread::sigKeyUp, thread,
                         [=](int key) { append(QStringLiteral("up %1").arg(key)); }, direct);
        QObject::connect(thread, &MacrosThread::sigLoopStop, thread,
                         [=](int key) { append(QStringLiteral("loopstop %1").arg(key)); }, direct);
        QObject::connect(thread, &MacrosThread::sigMoveMouse, thread,
                         [=](QPoint p) { append(QStringLiteral("mouse %1,%2").arg(p.x()).arg(p.y())); }, direct);
        QObject::connect(thread, &MacrosThread::sigEnterShootMode, thread, [=] { append("shoot on"); }, direct);
        QObject::connect(thread, &MacrosThread::sigExitShootMode, thread, [=] { append("shoot off"); }, direct);
        QObject::connect(thread, &MacrosThread::sigSwitchShootMode, thread, [=] { append("shoot switch"); }, direct);
        QObject::connect(thread, &MacrosThread::sigShowMouse, thread, [=] { append("mouseshow"); }, direct);
        QObject::connect(thread, &MacrosThread::sigHideMouse, thread, [=] { append("mousehide"); }, direct);
        QObject::connect(thread, &MacrosThread::sigEnableMoveByMouse, thread, [=] { append("movebymouse on"); }, direct);
        QObject::connect(thread, &MacrosThread::sigDisableMoveByMouse, thread, [=] { append("movebymouse off"); }, direct);
    }

    // Runs the script on the calling thread and returns its log.
    QStringList run(int triggerKey, const QStringList &lines)
    {
        clear();
        // runScript() is called directly, so the signals it emits are in the log by the time it
        // returns.
        MacrosThread thread(triggerKey, lines, MacrosThread::StartLater);
        watch(&thread);
        thread.runScript();
        return takeLog();
    }

    void append(const QString &entry)
    {
        QMutexLocker lock(&m_mutex);
        m_log.append(entry);
    }
    QStringList peekLog()
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    QStringList takeLog()
    {
        // Copy and clear happen under one lock, so an entry appended by another thread is either
        // in this result or in the next.
        QMutexLocker lock(&m_mutex);
        QStringList log = m_log;
        m_log.clear();
        return log;
    }
    void clear() { takeLog(); }

    // 640 × 360 overlay at (10, 20): a 1280 × 720 script scales by one half.
    OverlayGeometry geometry{640, 360, QPoint(10, 20)};
    // Fixed unless a test sets it, so a script that uses randomTenth() logs the same on each run.
    int random = 5;
    std::function<void()> onSleep;

private:
    QMutex m_mutex;
    QStringList m_log;
};
