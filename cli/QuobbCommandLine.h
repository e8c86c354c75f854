#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Quobb's command line: VERB [-i|--uuid LIST] [ARG...] [--timeout SECONDS],
// turned into the request the console's command server takes. Knows the
// verbs' forms, nothing of what the console does with them.
struct QuobbRequest
{
    enum Status { Send, Help, Usage };

    Status status = Usage;
    QString error; // Usage: what is wrong
    QString verb; // in the console's spelling
    QStringList tokens; // after the verb, in order
    // The verb's last token is a password read from standard input.
    bool needsPassword = false;
    // 0 waits for ever.
    int timeoutSeconds = 600;
    // "-i -" takes the ids from standard input, "-i @FILE" from that file;
    // until setQuobbIdList fills it, the list's token holds a stand-in.
    enum ListSource { ListGiven, ListFromInput, ListFromFile };
    ListSource listSource = ListGiven;
    QString listFile;
    int listToken = -1;

    // The verb's data replies have no SUCCESS: prefix.
    bool repliesWithData() const;
    // Verb and tokens joined with "##", UTF-8.
    QByteArray requestBytes() const;
};

QuobbRequest parseQuobbCommandLine(const QStringList &arguments);
// Adds the password (its UTF-8 in base64) as the verb's last token; the
// usage error when the console could not take it (empty, or past its cap).
QString addQuobbPassword(QuobbRequest *request, const QString &password);
// Reads what "-i -" or "-i @FILE" names from its descriptor until its end,
// at most kMaxQuobbListBytes, within timeoutMs (0 waits for ever: a pipe
// nobody writes to or closes never ends); the usage error when there is more,
// or when the end did not come in time. what names the source in it.
QString readQuobbIdList(int fd, const QString &what, qint64 timeoutMs, QByteArray *text);
// Opens the list's file without waiting for a writer (a named pipe) and
// reads it so; standard input for "-i -".
QString readQuobbIdList(const QuobbRequest &request, qint64 timeoutMs, QByteArray *text);
// Ids one a line or joined with ";" (the two may mix; blanks around an id
// and empty entries are dropped) become the request's list; the usage error
// when there is none, when the text holds a NUL byte, or the list cannot be
// sent or takes the request past the console's cap.
QString setQuobbIdList(QuobbRequest *request, const QByteArray &text);
// Where the request's id list comes from, for the messages.
QString quobbIdListSource(const QuobbRequest &request);
QString quobbUsage();
// 0: the console did it or answered with data; 1: it refused.
int quobbExitCodeForReply(const QuobbRequest &request, const QByteArray &reply);

// The most an id list read from standard input or a file may hold before it
// is cleaned: room for generous spacing around a request of the console's cap.
inline constexpr int kMaxQuobbListBytes = 4 * 1024 * 1024;
