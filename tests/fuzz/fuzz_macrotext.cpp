// A macro's stored text as the user or an imported file gives it, through
// the parser alone: cut into lines, comments dropped, older words rewritten,
// a size header put in front, and the key names of its lines looked up. The
// interpreter that runs the lines waits and reaches the window's managers;
// its own tests drive it.
#include "FuzzSupport.h"

#include "input/macros/MacroKeyNames.h"
#include "input/macros/MacroText.h"

#include <QSize>

namespace {
volatile int keysSeen = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QStringList lines = normalizeMacroText(text, QSize(1280, 720));
    if (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("size ")))
        FuzzSupport::fail("normalised lines without their size header");
    for (const QString &line : lines) {
        if (line.isEmpty() || line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            FuzzSupport::fail("a normalised line that is empty or holds a line break");
        // The name a mapkey, loopstop or keypress line gives, as the interpreter looks it up.
        const QString name = line.section(QLatin1Char(' '), 1, 1).toUpper();
        if (phoneKeyCodeForName(name) < 0)
            FuzzSupport::fail("a phone key name read as a negative code");
        keysSeen += keyIdForName(name) != kMacroUnknownKey;
    }
    return 0;
}
