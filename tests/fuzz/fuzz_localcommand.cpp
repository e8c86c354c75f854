// A request to the console's command server, as any local process may send:
// "##"-separated words, read as UTF-8.
#include "FuzzSupport.h"

#include "shell/CommandLineHandlers.h"
#include "shell/LocalCommandDispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CommandLineHandlers handlers;
    const LocalCommandDispatcher::Result result =
        LocalCommandDispatcher::dispatch(QString::fromUtf8(FuzzSupport::bytes(data, size)), &handlers);
    if (result.reply.size() > 1024 * 1024)
        FuzzSupport::fail("a reply out of proportion to the request");
    return 0;
}
