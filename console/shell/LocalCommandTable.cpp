/*
 * Maps the first token of a split request to its command code by searching a constant table from
 * top to bottom. The search also refuses a request with fewer tokens than its row asks for, so a
 * caller may read that many tokens without checking again.
 */
#include "shell/LocalCommandTable.h"

#include <QString>

// Change LocalCommandCount together with the rows. A row too many does not compile, but a row too
// few leaves a zeroed one, whose empty name would match an empty first token. A name may have at
// most 31 characters, since its closing null must fit too.
const LocalCommand localCommands[LocalCommandCount] = {
    {"getinitparam", 2, LocalCommandGetInitParam},
    {"host", 2, LocalCommandHost},
    {"uploadfile", 3, LocalCommandUploadFile},
    {"uploadprogress", 1, LocalCommandUploadProgress},
    {"canceluploadfile", 2, LocalCommandCancelUploadFile},
    {"renewalfeature", 2, LocalCommandRenewalFeature},
    {"activatewindow", 1, LocalCommandActivateWindow},
    {"movewindow", 3, LocalCommandMoveWindow},
    {"updatescriptstatus", 2, LocalCommandUpdateScriptStatus},
    {"reconnect", 1, LocalCommandReconnect},
    {"doarrangevms", 1, LocalCommandDoArrangeVms},
    {"adbenable", 1, LocalCommandAdbEnable},
    {"payment", 2, LocalCommandPayment},
    {"switchadb", 2, LocalCommandSwitchAdb},
    {"queryadb", 2, LocalCommandQueryAdb},
    {"reopen", 2, LocalCommandReopen},
    {"getsyncdevice", 2, LocalCommandGetSyncDevice},
    {"switchhost", 2, LocalCommandSwitchHost},
    {"switchnext", 2, LocalCommandSwitchNext},
    {"getcurrentlist", 1, LocalCommandGetCurrentList},
    {"ExecCmd", 1, LocalCommandExecCmd},
    {"GetList", 1, LocalCommandGetList},
    {"Reboot", 1, LocalCommandReboot},
    {"Reset", 1, LocalCommandReset},
    {"Clone", 1, LocalCommandClone},
    {"NewPhone", 1, LocalCommandNewPhone},
    {"Destory", 1, LocalCommandDestory},
    {"InstallApk", 1, LocalCommandInstallApk},
    {"UninstallApk", 1, LocalCommandUninstallApk},
    {"LaunchApp", 1, LocalCommandLaunchApp},
    {"StopApp", 1, LocalCommandStopApp},
    {"Home", 1, LocalCommandHome},
    {"Cleanup", 1, LocalCommandCleanup},
    {"ListApps", 1, LocalCommandListApps},
    {"Screenshot", 1, LocalCommandScreenshot},
    {"SwitchGMS", 2, LocalCommandSwitchGms},
    {"ConnectADB", 1, LocalCommandConnectAdb},
    {"ListChild", 1, LocalCommandListChild},
    {"ListChildDevices", 1, LocalCommandListChildDevices},
    {"CreateChild", 2, LocalCommandCreateChild},
    {"DeleteChild", 1, LocalCommandDeleteChild},
    {"AssignDevice", 2, LocalCommandAssignDevice},
    {"PasswdChild", 2, LocalCommandPasswdChild},
    {"exit", 1, LocalCommandExit},
};

int lookupLocalCommand(const QStringList &tokens)
{
    if (tokens.isEmpty())
        return LocalCommandEmpty;
    const QString &word = tokens.first();
    for (const LocalCommand &row : localCommands) {
        // The whole word must match: "reboot" finds "Reboot", "Reboot2" does not.
        if (word.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0)
            continue;
        // The word itself counts: "movewindow##10" has 2 tokens where 3 are needed and gives 1,
        // the same code as an unknown word. More tokens than the minimum are accepted.
        if (tokens.size() < row.minimum)
            return LocalCommandInvalid;
        return row.code;
    }
    return LocalCommandInvalid;
}
