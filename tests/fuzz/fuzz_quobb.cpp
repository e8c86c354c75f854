// Quobb's command line, its words split at zero bytes as a shell hands them
// over, the id list it reads for "-i -" or "-i @FILE" (the whole input), and
// a console's reply to what it sends.
#include "FuzzSupport.h"

#include "QuobbCommandLine.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    QStringList arguments;
    for (const QByteArray &word : bytes.split('\0'))
        arguments << QString::fromUtf8(word);
    QuobbRequest request = parseQuobbCommandLine(arguments);
    bool listRefused = false;
    if (request.status == QuobbRequest::Send && request.listSource != QuobbRequest::ListGiven) {
        // "-i -" or "-i @FILE": the whole input stands for what would be read.
        listRefused = !setQuobbIdList(&request, bytes).isEmpty();
        if (!listRefused && request.listSource != QuobbRequest::ListGiven)
            FuzzSupport::fail("a list read in that was not put in the request");
    }
    if (request.status == QuobbRequest::Send && !listRefused) {
        if (request.needsPassword)
            addQuobbPassword(&request, arguments.last());
        // The console cuts at "##": it must find the very words that were joined.
        const QStringList cut = QString::fromUtf8(request.requestBytes()).split(QStringLiteral("##"));
        if (cut != QStringList{request.verb} + request.tokens)
            FuzzSupport::fail("a request the console would cut into other words");
        if (request.timeoutSeconds < 0)
            FuzzSupport::fail("a negative time-out");
    }
    // Any reply maps to done or refused.
    const int code = quobbExitCodeForReply(request, bytes);
    if (code != 0 && code != 1)
        FuzzSupport::fail("an exit code for a reply other than 0 or 1");
    return 0;
}
