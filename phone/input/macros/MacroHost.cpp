/*
 * Gives macro threads a replaceable way to reach the phone and to wait. current() returns the
 * installed host, or else a built-in one that forwards to the window's input functions.
 */
#include "input/macros/MacroHost.h"

#include "mainwindow/InputLines.h"
#include "mainwindow/InputSender.h"

#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace {

class WindowMacroHost : public MacroHost
{
public:
    // Clamped before the cast, since a negative int would turn into a huge unsigned wait.
    void sleepMs(int ms) override { QThread::msleep(ulong(qMax(0, ms))); }
    OverlayGeometry overlay() override { return OverlaySnapshot::geometry(); }
    void sendInputLine(const QByteArray &line) override { sendVInput(line, true); }
    void sendClipboardText(const QByteArray &utf8) override { sendClipboard(utf8.constData(), true); }
    void clickBack() override { sendKey(InputLines::KeyBack); }
    void clickHome() override { sendKey(InputLines::KeyHome); }
    void clickRecentApps() override { sendKey(InputLines::KeyRecentApps); }
    int randomTenth() override { return int(QRandomGenerator::global()->bounded(11)); }

private:
    // The window's own Back, Home and Recent-apps buttons write these lines.
    static void sendKey(int code)
    {
        sendVInput(InputLines::keyPress(code, 0), true);
        sendVInput(InputLines::keyRelease(code, 0), true);
    }
};

std::atomic<MacroHost *> g_macroHost{nullptr};

} // namespace

MacroHost *MacroHost::current()
{
    static WindowMacroHost windowHost;
    // Loaded once into a local, so the null test and the returned pointer agree even if setCurrent
    // runs in between.
    MacroHost *host = g_macroHost.load();
    return host ? host : &windowHost;
}

void MacroHost::setCurrent(MacroHost *host)
{
    // A thread may still hold the previous pointer, so the old host has to outlive the calls made
    // through it.
    g_macroHost.store(host);
}
