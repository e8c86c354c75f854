#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QLocalSocket;

// A start of the window for a phone whose window already runs: hands the
// running window its request ("activatewindow" when it has no positional
// arguments, else those joined with "##") and tells what came of it, in the
// text it prints.
class SecondStartClient
{
public:
    static constexpr int writeWaitMs = 1000;
    // The running window answers from its GUI thread; one that takes longer
    // is not coming.
    static constexpr int defaultAnswerWaitMs = 30000;
    // Once the answer began, the rest of it follows at once.
    static constexpr int defaultRestMs = 200;

    // What the running window answers once it raised itself, and while it
    // has no window to raise yet.
    static QString broughtForwardAnswer();
    static QString stillStartingAnswer();

    // Over a connected socket: the text to print, ending in a line end. The
    // answer is read within answerWaitMs whatever the running window sends; a
    // pause of restMs after its first bytes ends it.
    static QByteArray handOver(QLocalSocket &socket, const QStringList &positionalArgs, const QString &uuid,
                               int answerWaitMs = defaultAnswerWaitMs, int restMs = defaultRestMs);
};
