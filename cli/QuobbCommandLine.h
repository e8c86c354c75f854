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

    // The verb's data replies have no SUCCESS: prefix.
    bool repliesWithData() const;
    // Verb and tokens joined with "##", UTF-8.
    QByteArray requestBytes() const;
};

QuobbRequest parseQuobbCommandLine(const QStringList &arguments);
// Adds the password (its UTF-8 in base64) as the verb's last token; the
// usage error when the console could not take it (empty, or past its cap).
QString addQuobbPassword(QuobbRequest *request, const QString &password);
QString quobbUsage();
// 0: the console did it or answered with data; 1: it refused.
int quobbExitCodeForReply(const QuobbRequest &request, const QByteArray &reply);
