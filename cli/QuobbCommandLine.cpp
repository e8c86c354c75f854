/*
 * Turns the words of a command line into one request for the console, and the console's reply into
 * an exit code. parseQuobbCommandLine() looks the verb up in a table, whose form decides which
 * arguments fit, and fills the request's tokens. What the words only point to is added later: an
 * id list from a file or standard input through readQuobbIdList() and setQuobbIdList(), a password
 * through addQuobbPassword(). Both adding steps check the size again, and requestBytes() gives the
 * text to send.
 */
#include "QuobbCommandLine.h"

#include "QuobbExchange.h"
#include "util/CommandFields.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shape of a verb's arguments. Each value has its case in parseQuobbCommandLine(), which
// checks the count and lays out the tokens.
enum class Form {
    None, // VERB
    List, // VERB -i LIST
    ListCommand, // ExecCmd -i UUID COMMAND...
    ListArgument, // VERB -i LIST ARG
    ListOptionalPair, // NewPhone -i LIST [BRAND MODEL]
    Name, // VERB NAME
    NameList, // AssignDevice NAME -i LIST
    NamePassword, // VERB NAME, the password from standard input
};

struct Verb
{
    const char *name;
    Form form;
    const char *arguments; // as --help shows them
    // The reply is data rather than a SUCCESS: line; quobbExitCodeForReply() judges the two kinds
    // differently.
    bool data;
};

// The names go out as they are spelt here, whatever case the user typed. The help text is built
// from this table too, in this order.
const Verb kVerbs[] = {
    { "GetList", Form::None, "", true },
    { "ExecCmd", Form::ListCommand, "-i UUID COMMAND...", true },
    { "Reboot", Form::List, "-i LIST", false },
    { "Reset", Form::List, "-i LIST", false },
    { "Clone", Form::ListArgument, "-i SOURCE TARGETS", false },
    { "NewPhone", Form::ListOptionalPair, "-i LIST [BRAND MODEL]", false },
    { "Destory", Form::List, "-i LIST", false },
    { "InstallApk", Form::ListArgument, "-i LIST PATH", false },
    { "UninstallApk", Form::ListArgument, "-i LIST PACKAGE", false },
    { "LaunchApp", Form::ListArgument, "-i LIST PACKAGE", false },
    { "StopApp", Form::ListArgument, "-i LIST PACKAGE", false },
    { "Home", Form::List, "-i LIST", false },
    { "Cleanup", Form::List, "-i LIST", false },
    { "ListApps", Form::List, "-i LIST", true },
    { "Screenshot", Form::List, "-i LIST", false },
    { "SwitchGMS", Form::ListArgument, "-i LIST on|off", false },
    { "ConnectADB", Form::List, "-i LIST", false },
    { "ListChild", Form::None, "", true },
    { "ListChildDevices", Form::Name, "NAME", true },
    { "CreateChild", Form::NamePassword, "NAME  (password: one line of standard input)", false },
    { "DeleteChild", Form::Name, "NAME", false },
    { "AssignDevice", Form::NameList, "NAME -i LIST", false },
    { "PasswdChild", Form::NamePassword, "NAME  (password: one line of standard input)", false },
};

// Other words for the same verbs.
const struct
{
    const char *alias;
    const char *verb;
} kAliases[] = {
    { "installapp", "InstallApk" },
    { "destroy", "Destory" },
};

// Replaces an alias by its verb first, then searches the table, both in any case: DESTROY finds
// Destory. Null for an unknown word. An alias must name a verb of the table exactly but for case,
// or it finds nothing.
const Verb *findVerb(const QString &word)
{
    QString name = word;
    for (const auto &alias : kAliases) {
        if (word.compare(QLatin1String(alias.alias), Qt::CaseInsensitive) == 0)
            name = QLatin1String(alias.verb);
    }
    for (const Verb &verb : kVerbs) {
        if (name.compare(QLatin1String(verb.name), Qt::CaseInsensitive) == 0)
            return &verb;
    }
    return nullptr;
}

// The one way a command line is refused: the result carries the message and no verb or tokens to
// send.
QuobbRequest usage(const QString &error)
{
    QuobbRequest request;
    request.status = QuobbRequest::Usage;
    request.error = error;
    return request;
}

QString tooLarge()
{
    // The shift by 20 bits turns bytes into whole MiB.
    return QStringLiteral("the request is larger than the console takes (%1 MiB)").arg(kMaxCommandRequestBytes >> 20);
}

// Works by exclusion: a new form counts as taking a list until it is named here.
bool takesList(Form form)
{
    return form != Form::None && form != Form::Name && form != Form::NamePassword;
}

QString onePhoneOnly(const QString &verb, const QString &form)
{
    return QStringLiteral("%1 takes one phone, not a list; %2").arg(verb, form);
}

// Passes the checks of the command line's words until the real list
// replaces it.
const char kListStandIn[] = "-";

} // namespace

bool QuobbRequest::repliesWithData() const
{
    // A verb missing from the table counts as one without data.
    const Verb *known = findVerb(verb);
    return known && known->data;
}

QByteArray QuobbRequest::requestBytes() const
{
    // The fields are joined by "##": Reboot with the list a;b becomes Reboot##a;b, and a verb
    // without tokens stands alone. No token may therefore hold the separator, which the parser and
    // setQuobbIdList() check.
    return (QStringList { verb } + tokens).join(QStringLiteral("##")).toUtf8();
}

// Works in three steps: sort the words into options, verb and rest; settle where the list comes
// from; then check the rest against the verb's form. The first mistake found is the one reported.
// No file or input is read here, so a wrong command line fails before anything waits.
QuobbRequest parseQuobbCommandLine(const QStringList &arguments)
{
    QString word;
    QString list;
    bool hasList = false;
    int timeoutSeconds = 600;
    QStringList rest;
    bool optionsEnd = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // After "--" even words that look like options are arguments: ExecCmd -i ID -- ls -h sends
        // "ls -h", while without it -h would show the help. The verb has to come before it.
        if (optionsEnd) {
            rest << a;
            continue;
        }
        // Ends the parsing at once, so mistakes further along the line are not reported.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QuobbRequest help;
            help.status = QuobbRequest::Help;
            return help;
        }
        if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("-i") || a == QLatin1String("--uuid")
                   || a == QLatin1String("--timeout")) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            // The next word is the value whatever it looks like, and the loop does not see it
            // again; this lets "-" stand for standard input.
            const QString value = arguments.at(++i);
            if (a == QLatin1String("--timeout")) {
                bool ok = false;
                timeoutSeconds = value.toInt(&ok);
                if (!ok || timeoutSeconds < 0)
                    return usage(QStringLiteral("--timeout takes whole seconds, 0 or more"));
            } else {
                if (hasList)
                    return usage(QStringLiteral("-i/--uuid given twice"));
                hasList = true;
                list = value;
            }
        } else if (a.startsWith(QLatin1String("--uuid="))) {
            if (hasList)
                return usage(QStringLiteral("-i/--uuid given twice"));
            hasList = true;
            // Cuts off the 7 characters of "--uuid=". An empty remainder still counts as a given
            // list and is refused by the token check below.
            list = a.mid(7);
        } else if (word.isEmpty()) {
            // The first word that is no known option is the verb; a mistyped option in its place
            // is reported as an unknown verb.
            word = a;
        } else {
            rest << a;
        }
    }
    if (word.isEmpty())
        return usage(QStringLiteral("no verb given"));
    const Verb *verb = findVerb(word);
    if (!verb)
        return usage(QStringLiteral("unknown verb %1").arg(word));

    QuobbRequest request;
    request.status = QuobbRequest::Send;
    request.verb = QLatin1String(verb->name);
    request.timeoutSeconds = timeoutSeconds;
    if (hasList && list == QLatin1String("-")) {
        request.listSource = QuobbRequest::ListFromInput;
        list = QLatin1String(kListStandIn);
    } else if (hasList && list.startsWith(QLatin1Char('@'))) {
        request.listSource = QuobbRequest::ListFromFile;
        // Everything after the "@" is the file's name.
        request.listFile = list.mid(1);
        if (request.listFile.isEmpty())
            return usage(QStringLiteral("-i @ needs a file name: -i @FILE"));
        list = QLatin1String(kListStandIn);
    }
    const QString form
        = QStringLiteral("usage: Quobb %1 %2").arg(request.verb, QLatin1String(verb->arguments));
    // Asked before the argument count, so that a missing or needless -i is named instead of
    // answered with the bare usage line.
    if (takesList(verb->form) && !hasList)
        return usage(QStringLiteral("-i/--uuid is needed; %1").arg(form));
    if (!takesList(verb->form) && hasList)
        return usage(QStringLiteral("%1 takes no -i/--uuid; %2").arg(request.verb, form));

    const int n = rest.size();
    switch (verb->form) {
    case Form::None:
        if (n != 0)
            return usage(form);
        break;
    case Form::List:
        if (n != 0)
            return usage(form);
        request.tokens = QStringList { list };
        // The place of the list among the tokens, by which setQuobbIdList() finds the one to
        // replace.
        request.listToken = 0;
        break;
    case Form::ListCommand:
        if (n == 0)
            return usage(form);
        // Only a list typed on the command line can be judged here; one read later is counted in
        // setQuobbIdList(). Any ";" is refused, even in "ID;".
        if (request.listSource == QuobbRequest::ListGiven && list.contains(QLatin1Char(';')))
            return usage(onePhoneOnly(request.verb, form));
        // The words are joined by single spaces, so the quotes the user's own shell removed are
        // gone: echo "a  b" keeps its two inner spaces but arrives as echo a  b.
        request.tokens = QStringList { list, rest.join(QLatin1Char(' ')) };
        request.listToken = 0;
        // The phone's shell would run each further line unseen, their output lost.
        if (request.tokens.last().contains(QLatin1Char('\n')) || request.tokens.last().contains(QLatin1Char('\r')))
            return usage(QStringLiteral("the command holds a line end; send one line"));
        break;
    case Form::ListArgument:
        if (n != 1)
            return usage(form);
        // Compared exactly, unlike the verb: "ON" gets the usage line.
        if (request.verb == QLatin1String("SwitchGMS") && rest.at(0) != QLatin1String("on")
            && rest.at(0) != QLatin1String("off"))
            return usage(form);
        request.tokens = QStringList { list, rest.at(0) };
        request.listToken = 0;
        break;
    case Form::ListOptionalPair:
        // Brand and model come together or not at all, giving one token or three.
        if (n != 0 && n != 2)
            return usage(form);
        request.tokens = QStringList { list } + rest;
        request.listToken = 0;
        break;
    case Form::Name:
        if (n != 1)
            return usage(form);
        request.tokens = rest;
        break;
    case Form::NameList:
        if (n != 1)
            return usage(form);
        request.tokens = QStringList { rest.at(0), list };
        // The name goes first here, so the list is the second token: AssignDevice##NAME##a;b.
        request.listToken = 1;
        break;
    case Form::NamePassword:
        if (n != 1)
            return usage(form);
        request.tokens = rest;
        // The tokens are still one short: addQuobbPassword() appends the password and clears this.
        request.needsPassword = true;
        break;
    }
    for (const QString &token : qAsConst(request.tokens)) {
        // The console refuses a request whose last word is empty as cut short.
        if (token.isEmpty())
            return usage(QStringLiteral("an argument is empty; %1").arg(form));
        if (!isWholeCommandField(token))
            return usage(QStringLiteral("\"%1\" cannot be sent: an argument may not begin or end with \"#\" "
                                        "nor hold \"##\"")
                             .arg(token));
    }
    // Measured on the UTF-8 bytes that would be sent, separators included, not on characters.
    if (request.requestBytes().size() > kMaxCommandRequestBytes)
        return usage(tooLarge());
    return request;
}

// Returns an empty string on success, else the message to show. To be called once for a request,
// as each call appends another token.
QString addQuobbPassword(QuobbRequest *request, const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("the password is empty");
    // Base64 has no "#" in its alphabet, so any password passes the separator: "a#" travels as
    // YSM=. It also makes the text about a third longer, hence the new size check.
    request->tokens << QString::fromLatin1(password.toUtf8().toBase64());
    request->needsPassword = false;
    return request->requestBytes().size() > kMaxCommandRequestBytes ? tooLarge() : QString();
}

// Gathers the bytes until the input ends. An empty result means success, otherwise it is the
// message for the user, and text may then hold a part of the list.
QString readQuobbIdList(int fd, const QString &what, qint64 timeoutMs, QByteArray *text)
{
    text->clear();
    // One deadline for the whole list, not for each piece: a writer that sends a byte now and then
    // cannot stretch it. 0 or less waits for ever.
    const QDeadlineTimer deadline
        = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    char piece[kBoundedReadPiece];
    for (;;) {
        pollfd wanted { fd, POLLIN, 0 };
        // Worked out anew each round, so an interrupted poll goes on with the time left. poll()
        // takes an int, hence the upper bound.
        const int wait = deadline.isForever() ? -1 : int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
        const int ready = ::poll(&wanted, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return QStringLiteral("the id list %1 did not end within %2 s; nothing was sent")
                .arg(what)
                .arg(timeoutMs / 1000.0);
        if (ready < 0)
            return QStringLiteral("cannot read the id list %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
        // Asks for at most one byte beyond the limit, enough to tell a list that is too large from
        // one that just fits. With 10 bytes left to the limit it asks for up to 11: 10 and then
        // the end pass, 11 are refused.
        const ssize_t n = ::read(fd, piece, size_t(qMin<qint64>(sizeof piece, kMaxQuobbListBytes + 1 - text->size())));
        // The descriptor may be non-blocking, as the one opened for a file is; poll() then does
        // the waiting.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n < 0)
            return QStringLiteral("cannot read the id list %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
        // End of input is the only way to succeed; an empty list is left for setQuobbIdList() to
        // refuse.
        if (n == 0)
            return QString();
        text->append(piece, int(n));
        if (text->size() > kMaxQuobbListBytes)
            return QStringLiteral("the id list %1 is larger than Quobb reads (%2 MiB)")
                .arg(what)
                .arg(kMaxQuobbListBytes >> 20);
    }
}

QString readQuobbIdList(const QuobbRequest &request, qint64 timeoutMs, QByteArray *text)
{
    const QString what = quobbIdListSource(request);
    // Any source but a file reads standard input, which stays open afterwards.
    if (request.listSource != QuobbRequest::ListFromFile)
        return readQuobbIdList(STDIN_FILENO, what, timeoutMs, text);
    // Without O_NONBLOCK a named pipe's open waits for a writer, past any time-out.
    const int fd = ::open(QFile::encodeName(request.listFile).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot read the id list %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    QString refused;
    // A folder opens for reading without an error, so it is told apart here. Should fstat() fail,
    // the read goes ahead and reports its own error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        refused = QStringLiteral("cannot read the id list %1: a folder").arg(what);
    else
        refused = readQuobbIdList(fd, what, timeoutMs, text);
    ::close(fd);
    return refused;
}

// Worded to follow "the id list" in the messages: "the id list in ids.txt holds no id".
QString quobbIdListSource(const QuobbRequest &request)
{
    if (request.listSource == QuobbRequest::ListFromFile)
        return QStringLiteral("in %1").arg(request.listFile);
    return QStringLiteral("on standard input");
}

QString setQuobbIdList(QuobbRequest *request, const QByteArray &text)
{
    if (request->listToken < 0 || request->listToken >= request->tokens.size())
        return QStringLiteral("%1 takes no -i/--uuid").arg(request->verb);
    const QString what = quobbIdListSource(*request);
    // Text stops at a NUL for Qt's conversion: the ids after one would go unsent.
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        return QStringLiteral("the id list %1 holds a NUL byte (at byte %2); an id list is text").arg(what).arg(nul + 1);
    QStringList ids;
    QString id;
    const QString all = QString::fromUtf8(text);
    // Runs one step past the end, where a made-up line end closes the last id. "a; b", an empty
    // line and "c" give a, b and c, joined as a;b;c: blanks around an id and empty entries drop
    // out, so CR LF line ends do no harm.
    for (int i = 0; i <= all.size(); ++i) {
        const QChar c = i < all.size() ? all.at(i) : QLatin1Char('\n');
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            id = id.trimmed();
            if (!id.isEmpty())
                ids << id;
            id.clear();
        } else {
            id += c;
        }
    }
    if (ids.isEmpty())
        return QStringLiteral("the id list %1 holds no id").arg(what);
    const Verb *verb = findVerb(request->verb);
    // The check the parser could not make for a list still to be read. It counts ids, so one id
    // followed by ";" or a line end passes.
    if (verb && verb->form == Form::ListCommand && ids.size() > 1)
        return QStringLiteral("the id list %1 holds %2 ids; %3")
            .arg(what)
            .arg(ids.size())
            .arg(onePhoneOnly(
                request->verb,
                QStringLiteral("usage: Quobb %1 %2").arg(request->verb, QLatin1String(verb->arguments))));
    const QString list = ids.join(QLatin1Char(';'));
    if (!isWholeCommandField(list))
        return QStringLiteral("the id list %1 cannot be sent: an id may not begin or end with \"#\" nor hold \"##\"")
            .arg(what);
    request->tokens[request->listToken] = list;
    // From here on the request looks as if the list had been typed on the command line.
    request->listSource = QuobbRequest::ListGiven;
    request->listFile.clear();
    return request->requestBytes().size() > kMaxCommandRequestBytes ? tooLarge() : QString();
}

QString quobbUsage()
{
    QString text = QStringLiteral("Usage: Quobb VERB [-i|--uuid LIST] [ARG...] [--timeout SECONDS]\n"
                                  "Sends one verb to the running console and prints its reply.\n"
                                  "LIST: phone ids joined with \";\"; - reads them from standard input and @FILE\n"
                                  "from a file, one a line or joined with \";\" (at most 1 MiB of request in all).\n"
                                  "Verbs are taken in any case.\n\n");
    // A verb added to the table shows up here by itself; the aliases are written out in the text
    // below.
    for (const Verb &verb : kVerbs)
        text
            += QStringLiteral("  Quobb %1 %2\n").arg(QLatin1String(verb.name), QLatin1String(verb.arguments));
    text += QStringLiteral(
        "\n  installapp is InstallApk, destroy is Destory.\n"
        "  --timeout SECONDS  give up waiting for the id list, and for the reply (default 600, 0 waits for ever)\n"
        "  -h, --help         show this text\n\n"
        "Exit codes: 0 done (a SUCCESS: reply, or data, which may be empty), 1 the console refused, 2 wrong command line\n"
        "(nothing sent), 3 no console is running, 4 the console closed without a reply or the\n"
        "time-out passed.\n");
    return text;
}

int quobbExitCodeForReply(const QuobbRequest &request, const QByteArray &reply)
{
    // Data has no mark of success, so anything that does not begin with "ERROR:" counts, an empty
    // reply included. Other verbs must say "SUCCESS:": an empty reply gives 0 for GetList but 1
    // for Reboot.
    if (request.repliesWithData())
        return reply.startsWith("ERROR:") ? 1 : 0;
    return reply.startsWith("SUCCESS:") ? 0 : 1;
}
