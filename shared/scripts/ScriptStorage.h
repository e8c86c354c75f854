#pragma once

#include "channels/TransferStatus.h"
#include "devod_global.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Where a program's script library lives: the phone of a phone window, the
// storage phone of the console. Every call queues one request and returns
// false when nothing was queued. Callbacks may run on any thread; the
// library hands them to its own.
class DEVOD_EXPORT ScriptStorage
{
public:
    using Answer = std::function<void(TransferStatus status, const QByteArray &answer)>;
    using Reply = std::function<void(const QByteArray &reply)>;

    virtual ~ScriptStorage();

    // Done with the list: one "name###…###seconds" line per script.
    virtual bool listScripts(Answer answer) = 0;
    virtual bool removeScript(const QString &name, Answer answer) = 0;
    // Piece for every piece of the file, then one of Done, Refused, Failed.
    virtual bool downloadScript(const QString &name, TransferCallback callback) = 0;
    // The file goes to the library under its own file name; one end report.
    virtual bool uploadScript(const QString &path, TransferCallback callback) = 0;
    // One command line (without its line feed) for the phone's host; the
    // reply, or a failure text, goes to reply when given. mirror: also to the
    // phones that follow this one.
    virtual bool hostCommand(const QByteArray &line, Reply reply, bool mirror) = 0;
};
