// A request to the console's command server, as any local process may send:
// "##"-separated words, read as UTF-8.
#include "FuzzSupport.h"
#include "RecordingCommandPeers.h"

#include "commands/PhoneCommandHandlers.h"
#include "config/DevodGlobals.h"
#include "shell/CommandLineHandlers.h"
#include "shell/LocalCommandDispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Screenshot writes into the throw-away installation folder; the child-account
    // changes wait in an event loop.
    FuzzSupport::ensureApplication();
    const QString request = QString::fromUtf8(FuzzSupport::bytes(data, size));
    // The child-account changes post to the service: here a port that refuses at once.
    gHostAddress = QStringLiteral("http://127.0.0.1:9");
    CommandLineHandlers loggedOut;
    // The phone verbs' own handlers, every phone known and answering at once.
    RecordingCommandPeers peers;
    peers.findsEveryPhone = true;
    PhoneCommandHandlers handlers(&peers);
    for (CommandLineHandlers *serving : { &loggedOut, static_cast<CommandLineHandlers *>(&handlers) }) {
        const LocalCommandDispatcher::Result result = LocalCommandDispatcher::dispatch(request, serving);
        if (result.reply.size() > 1024 * 1024 + 4096)
            FuzzSupport::fail("a reply out of proportion to the request");
    }
    for (const QString &event : peers.events()) {
        // A line built from the request must stay one line.
        if (event.contains(QLatin1Char('\n')) && !event.startsWith(QLatin1String("guest ")))
            FuzzSupport::fail("a host command of more than one line");
    }
    return 0;
}
