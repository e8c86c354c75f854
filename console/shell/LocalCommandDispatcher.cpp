/*
 * Turns the text of one request into a Result: a reply to send, a window action to carry out, or
 * neither. The text is split on "##", the first token is looked up in the command table, and the
 * code found selects a handler call or an action. Token counts are checked in two places, first
 * against the table's minimum and then by need() here, and the place that refuses decides whether
 * the peer gets an error text or no reply. No state is kept between requests.
 */
#include "shell/LocalCommandDispatcher.h"

#include "commands/CommandReplies.h"
#include "shell/CommandLineHandlers.h"
#include "shell/LocalCommandTable.h"
#include "util/CommandFields.h"

#include <QStringList>

namespace {
void setText(LocalCommandDispatcher::Result &result, const QString &text)
{
    // Kept apart from the text, so an empty text still counts as a reply, one of no bytes.
    result.hasReply = true;
    result.reply = text.toUtf8();
}

// A data verb's result; one without any still says it was carried out.
void setData(LocalCommandDispatcher::Result &result, const QString &text)
{
    result.hasReply = true;
    result.reply = text.isEmpty() ? QByteArray(kEmptyDataReply) : text.toUtf8();
}

void setFixed(LocalCommandDispatcher::Result &result, const char *text)
{
    result.hasReply = true;
    result.reply = QByteArray(text);
}
} // namespace

LocalCommandDispatcher::Result LocalCommandDispatcher::dispatch(const QString &request, CommandLineHandlers *h)
{
    Result result;
    // An empty request still gives one token, the empty string, so it is looked up as an unknown
    // word and not as "no tokens".
    const QStringList t = request.split(QStringLiteral("##"), Qt::KeepEmptyParts);
    result.code = lookupLocalCommand(t);
    const int n = t.size();
    // The command line's verbs: "a###b" was "a#" and "b", or "a" and "#b",
    // and neither is acted on. Nor is a request that ends in "##": a pause
    // ended it before its last word came.
    if (result.code >= LocalCommandExecCmd && result.code <= LocalCommandPasswdChild) {
        // The range test above relies on the enum values 22 to 44 being the command line's verbs
        // without a gap; a verb numbered outside it would skip this check. "Reboot##" splits into
        // "Reboot" and an empty last token and is refused, and so is "GetList##", although GetList
        // takes no parameters.
        for (int i = 1; i < n; ++i) {
            if (!isWholeCommandField(t.at(i)) || (i == n - 1 && t.at(i).isEmpty())) {
                setText(result, CommandReplies::wrongParameters());
                return result;
            }
        }
    }

    // Words whose handler takes the first token (and maybe the second) once the
    // request has `needed` tokens; anything shorter gets the uuid error.
    auto need = [&](int needed) {
        // Guards the t.at() calls, whose index must exist. The table lets a bare "Reboot" through
        // with a minimum of 1, so it fails here with 1 < 2 and the peer gets an error text.
        if (n >= needed)
            return true;
        setText(result, CommandReplies::uuidNeeded());
        return false;
    };

    // Tokens beyond those a case reads are ignored: "Home##a##b" acts on "a" alone.
    switch (result.code) {
    case LocalCommandActivateWindow:
        result.action = ActivateWindow;
        break;
    case LocalCommandExit:
        result.action = Exit;
        break;
    case LocalCommandMoveWindow:
        result.action = MoveWindow;
        // The table's minimum of 3 guarantees both tokens. Text that is not a number becomes 0.
        result.x = t.at(1).toInt();
        result.y = t.at(2).toInt();
        break;
    case LocalCommandExecCmd:
        if (need(3)) {
            // Output without any text is sent as a single space, so the reply has at least one
            // byte.
            const QString out = h->handleExecCmd(t.at(1), t.at(2));
            setText(result, out.isEmpty() ? QStringLiteral(" ") : out);
        }
        break;
    case LocalCommandGetList:
        setData(result, h->handleGetList());
        break;
    case LocalCommandReboot:
        if (need(2))
            setText(result, h->handleReboot(t.at(1)));
        break;
    case LocalCommandReset:
        if (need(2))
            setText(result, h->handleReset(t.at(1)));
        break;
    case LocalCommandClone:
        if (need(3))
            setText(result, h->handleClone(t.at(1), t.at(2)));
        break;
    case LocalCommandNewPhone:
        if (need(2)) {
            // The two optional values count only as a pair: with three tokens the third is ignored
            // and both are passed empty.
            if (n >= 4)
                setText(result, h->handleNewPhone(t.at(1), t.at(2).trimmed(), t.at(3).trimmed()));
            else
                setText(result, h->handleNewPhone(t.at(1), QString(), QString()));
        }
        break;
    case LocalCommandDestory:
        if (need(2))
            setText(result, h->handleDestory(t.at(1)));
        break;
    case LocalCommandInstallApk:
        if (need(3))
            setText(result, h->handleInstallApk(t.at(1), t.at(2)));
        break;
    case LocalCommandUninstallApk:
        if (need(3))
            setText(result, h->handleUninstallApk(t.at(1), t.at(2)));
        break;
    case LocalCommandLaunchApp:
        if (need(3))
            setText(result, h->handleLaunchApp(t.at(1), t.at(2)));
        break;
    case LocalCommandStopApp:
        if (need(3))
            setText(result, h->handleStopApp(t.at(1), t.at(2)));
        break;
    case LocalCommandHome:
        if (need(2))
            setText(result, h->handleHome(t.at(1)));
        break;
    case LocalCommandCleanup:
        if (need(2))
            setText(result, h->handleCleanup(t.at(1)));
        break;
    case LocalCommandListApps:
        if (need(2))
            setData(result, h->handleListApps(t.at(1)));
        break;
    case LocalCommandScreenshot:
        if (need(2))
            setText(result, h->handleScreenshot(t.at(1)));
        break;
    case LocalCommandSwitchGms:
        // The table's minimum of 2 makes t.at(1) valid here. Unlike the verb itself, "on" and
        // "off" are compared with regard to case, so "ON" gets the wrong-parameters text.
        if (n == 2)
            setFixed(result, "ERROR: no parameter specified.");
        else if (t.at(2) == QLatin1String("on"))
            setText(result, h->handleSwitchGMS(t.at(1), 1));
        else if (t.at(2) == QLatin1String("off"))
            setText(result, h->handleSwitchGMS(t.at(1), 0));
        else
            setText(result, CommandReplies::wrongParameters());
        break;
    case LocalCommandConnectAdb:
        if (need(2))
            setText(result, h->handleConnectADB(t.at(1)));
        break;
    case LocalCommandListChild:
        setData(result, h->handleListChild());
        break;
    case LocalCommandListChildDevices:
        if (need(2))
            setData(result, h->handleListChildDevices(t.at(1)));
        break;
    case LocalCommandCreateChild:
        // With a table minimum of 2, a bare "CreateChild" is already turned away by the lookup and
        // gets no reply, while "CreateChild##a" comes this far and gets the uuid error.
        // AssignDevice and PasswdChild behave the same way.
        if (need(3))
            setText(result, h->handleCreateChild(t.at(1), t.at(2)));
        break;
    case LocalCommandDeleteChild:
        if (need(2))
            setText(result, h->handleDeleteChild(t.at(1)));
        break;
    case LocalCommandAssignDevice:
        if (need(3))
            setText(result, h->handleAssignDevice(t.at(1), t.at(2)));
        break;
    case LocalCommandPasswdChild:
        if (need(3))
            setText(result, h->handlePasswdChild(t.at(1), t.at(2)));
        break;
    default:
        // Empty or unknown requests and the phone window's words: no reply.
        break;
    }
    return result;
}
