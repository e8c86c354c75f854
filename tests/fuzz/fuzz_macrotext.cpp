// A macro's stored text as the user or an imported file gives it: normalised
// into lines, then run by the interpreter against a host that records
// instead of sleeping or sending.
#include "FuzzSupport.h"
#include "MacroTestHost.h"

#include "input/macros/MacroText.h"
#include "input/macros/MacrosThread.h"

#include <QSize>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QStringList lines = normalizeMacroText(text, QSize(1280, 720));
    if (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("size")))
        FuzzSupport::fail("normalised lines without their size header");
    for (const QString &line : lines) {
        if (line.isEmpty() || line.contains(QLatin1Char('\n')))
            FuzzSupport::fail("a normalised line that is empty or holds a line break");
    }
    if (lines.isEmpty())
        return 0;

    MacroTestHost host;
    MacrosThread thread(Qt::Key_K, lines, MacrosThread::StartLater);
    // Loops may be long: a user would stop them; here a few thousand steps do.
    int steps = 0;
    host.onSleep = [&] {
        if (++steps == 2000)
            thread.slotSetLoopStopFlag();
        host.clear();
    };
    host.watch(&thread);
    thread.runScript();
    return 0;
}
