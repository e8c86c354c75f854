#pragma once

#include <QByteArray>
#include <QString>

class CommandLineHandlers;

// What one request to the command server asks for: the checks of each word, the
// fixed error texts and the handler call. Runs on the request's own thread;
// the window actions it returns are carried out on the GUI thread.
class LocalCommandDispatcher
{
public:
    enum Action { NoAction, ActivateWindow, MoveWindow, Exit };

    struct Result
    {
        int code = 0;
        Action action = NoAction;
        int x = 0;
        int y = 0;
        bool hasReply = false;
        QByteArray reply;
    };

    static Result dispatch(const QString &request, CommandLineHandlers *handlers);
};
