#pragma once

#include <QStringList>

#include <cstdint>

// The words other processes send to the console over its local sockets: the
// phone windows over the window-link servers, a second console start and the
// command-line client over the command server. Both dispatchers switch on the
// codes; the peers send exactly these words (case does not matter).
struct LocalCommand
{
    char name[32];
    std::int32_t minimum; // tokens a request needs, the word itself included
    std::int32_t code;
};

enum LocalCommandCode : int {
    LocalCommandEmpty = 0,
    LocalCommandInvalid = 1,
    LocalCommandGetInitParam = 2,
    LocalCommandHost = 3,
    LocalCommandUploadFile = 4,
    LocalCommandUploadProgress = 5,
    LocalCommandCancelUploadFile = 6,
    LocalCommandRenewalFeature = 7,
    LocalCommandActivateWindow = 8,
    LocalCommandMoveWindow = 9,
    LocalCommandUpdateScriptStatus = 10,
    LocalCommandReconnect = 11,
    LocalCommandDoArrangeVms = 12,
    LocalCommandAdbEnable = 13,
    LocalCommandPayment = 14,
    LocalCommandSwitchAdb = 15,
    LocalCommandQueryAdb = 16,
    LocalCommandReopen = 17,
    LocalCommandGetSyncDevice = 18,
    LocalCommandSwitchHost = 19,
    LocalCommandSwitchNext = 20,
    LocalCommandGetCurrentList = 21,
    LocalCommandExecCmd = 22,
    LocalCommandGetList = 23,
    LocalCommandReboot = 24,
    LocalCommandReset = 25,
    LocalCommandClone = 26,
    LocalCommandNewPhone = 27,
    LocalCommandDestory = 28,
    LocalCommandInstallApk = 29,
    LocalCommandUninstallApk = 30,
    LocalCommandLaunchApp = 31,
    LocalCommandStopApp = 32,
    LocalCommandHome = 33,
    LocalCommandCleanup = 34,
    LocalCommandListApps = 35,
    LocalCommandScreenshot = 36,
    LocalCommandSwitchGms = 37,
    LocalCommandConnectAdb = 38,
    LocalCommandListChild = 39,
    LocalCommandListChildDevices = 40,
    LocalCommandCreateChild = 41,
    LocalCommandDeleteChild = 42,
    LocalCommandAssignDevice = 43,
    LocalCommandPasswdChild = 44,
    // The setup program asks the console to end before it removes the programs.
    LocalCommandExit = 45,
};

constexpr int LocalCommandCount = 44;
extern const LocalCommand localCommands[LocalCommandCount];

// The request already split on "##" (empty tokens kept) -> 0 for no tokens, 1
// for an unknown word or too few tokens, else the word's code.
int lookupLocalCommand(const QStringList &tokens);
