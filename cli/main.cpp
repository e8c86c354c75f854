// Quobb, the command-line client of the running console.
#include "QuobbCommandLine.h"
#include "QuobbExchange.h"
#include "platform/SecretLine.h"
#include "platform/UserRuntimeFolder.h"
#include "util/CommandFields.h"
#include "util/PrintableText.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// The values are the process's exit status. Done and Refused must stay 0 and 1, because main
// returns quobbExitCodeForReply's number unchanged. NoConsole here is 3, while
// QuobbOutcome::NoConsole is 1, so the two do not interchange.
enum ExitCode { Done = 0, Refused = 1, UsageError = 2, NoConsole = 3, NoReply = 4 };

void printError(const QString &text)
{
    // The text is an argument rather than the format, so a percent sign in it prints as it stands.
    std::fprintf(stderr, "Quobb: %s\n", qPrintable(text));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QuobbRequest request = parseQuobbCommandLine(QCoreApplication::arguments().mid(1));
    if (request.status == QuobbRequest::Help) {
        std::fputs(qPrintable(quobbUsage()), stdout);
        return Done;
    }
    if (request.status == QuobbRequest::Usage) {
        printError(request.error);
        std::fputs("Try 'Quobb --help'.\n", stderr);
        return UsageError;
    }
    if (request.listSource != QuobbRequest::ListGiven) {
        QByteArray text;
        // Widened before multiplying: 3000000 s makes 3000000000 ms, more than a 32-bit int holds.
        // A timeout of 0 stays 0 and waits for ever.
        QString refused = readQuobbIdList(request, qint64(request.timeoutSeconds) * 1000, &text);
        if (refused.isEmpty())
            refused = setQuobbIdList(&request, text);
        if (!refused.isEmpty()) {
            printError(refused);
            return UsageError;
        }
    }
    if (request.needsPassword) {
        // The prompt goes to stderr, so redirected output holds nothing but the reply.
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        QString password;
        const bool read = readSecretLine(&password);
        // Ends the prompt's line before any error message, whether or not the read succeeded.
        std::fputs("\n", stderr);
        if (!read) {
            printError(QStringLiteral("no password on standard input"));
            return UsageError;
        }
        const QString refused = addQuobbPassword(&request, password);
        if (!refused.isEmpty()) {
            printError(refused);
            return UsageError;
        }
    }

    const QString serverPath = consoleServerPath();
    // The console's socket is found only in the user's own runtime folder:
    // without one, why is worth more than "no console".
    if (serverPath.isEmpty()) {
        const QString noFolder = UserRuntimeFolder::problem();
        if (!noFolder.isEmpty()) {
            printError(noFolder);
            return NoConsole;
        }
    }
    // The exchange gets the full timeout again, whatever reading the list used up: with 600 s,
    // each may take that long.
    const QuobbOutcome outcome
        = exchangeWithConsole(serverPath, request.requestBytes(), qint64(request.timeoutSeconds) * 1000);
    switch (outcome.kind) {
    case QuobbOutcome::NoConsole:
        // Also reached with an empty server path for which UserRuntimeFolder reported no problem.
        printError(QStringLiteral("no console is running"));
        return NoConsole;
    case QuobbOutcome::ClosedWithoutReply:
        // The console answers every request it carries out, an empty result
        // too: without a reply nothing says it did.
        printError(QStringLiteral("the console closed the connection without a reply"));
        return NoReply;
    case QuobbOutcome::TimedOut:
        printError(QStringLiteral("no reply within %1 s").arg(request.timeoutSeconds));
        return NoReply;
    case QuobbOutcome::TooLarge:
        // Shifting by 20 turns bytes into MiB: 67108864 becomes 64.
        printError(QStringLiteral("the reply is larger than %1 MiB; nothing is printed").arg(kMaxQuobbReplyBytes >> 20));
        return NoReply;
    case QuobbOutcome::Replied:
        break;
    }
    // An empty result prints nothing.
    QByteArray out = outcome.reply == kEmptyDataReply ? QByteArray() : printableText(outcome.reply);
    // A newline is added only where the reply lacks one, so no blank line follows it.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    // Judged on the raw reply, since the printed text may have been altered or emptied.
    return quobbExitCodeForReply(request, outcome.reply);
}
