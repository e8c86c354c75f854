<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>RodeMsgBox</name>
    <message>
        <source>Title_Notice</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>ShortCutEdit</name>
    <message>
        <source>Title_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Tips_ShortcutConflict</source>
        <translation>This shortcut is already used by another action. Please choose a different one.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AdbBatchDialog</name>
    <message>
        <source>Title_BatchAdb</source>
        <translation>Batch ADB</translation>
    </message>
    <message>
        <source>Btn_OpenCMD</source>
        <translation>Open terminal</translation>
    </message>
    <message>
        <source>Btn_Create</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Lb_CommandTitle</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Btn_Execute</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Btn_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Lb_PlsInputCommand</source>
        <translation>Type an ADB command, e.g. shell getprop</translation>
    </message>
    <message>
        <source>Lb_ExecResult</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Btn_StopAdb</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Title_CreateAdbCommand</source>
        <translation>New ADB command</translation>
    </message>
    <message>
        <source>Title_EditAdbCommand</source>
        <translation>Edit ADB command</translation>
    </message>
    <message>
        <source>Lb_StartAdbServer_Success</source>
        <translation>The ADB server is running.</translation>
    </message>
    <message>
        <source>Lb_CheckAdbServer_Failed</source>
        <translation>The ADB server could not be started. Check that adb is installed.</translation>
    </message>
    <message>
        <source>Lb_AdbServerSocket</source>
        <translation>Only you can reach this server. To use it from a shell of your own, first run:
%1
A terminal opened with “Open terminal” is set up already.</translation>
    </message>
    <message>
        <source>Lb_Command</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Lb_Result</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>AdbDetailDialog</name>
    <message>
        <source>Lb_Adb_Title</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_Adb_Content</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>AdbListItemWidget</name>
    <message>
        <source>Btn_Select</source>
        <translation>Use</translation>
    </message>
</context>
<context>
    <name>AdInfoBarrageView</name>
    <message>
        <source>Lb_LoginTip</source>
        <translation>Tips from the service</translation>
    </message>
</context>
<context>
    <name>AdInfoSmallWidget</name>
    <message>
        <source>Action_NotShowAgain</source>
        <translation>Do not show this again</translation>
    </message>
</context>
<context>
    <name>AntifraudWidget</name>
    <message>
        <source>Chk_DonotRemind</source>
        <translation>Do not remind me again</translation>
    </message>
</context>
<context>
    <name>PayTypeNames</name>
    <message>
        <source>Lb_PayType_WeChat</source>
        <translation>WeChat Pay</translation>
    </message>
    <message>
        <source>Lb_PayType_Alipay</source>
        <translation>Alipay</translation>
    </message>
    <message>
        <source>Lb_PayType_H5</source>
        <translation>WeChat or Alipay</translation>
    </message>
</context>
<context>
    <name>PurchaseHistoryDialog</name>
    <message>
        <source>Title_PurchaseHistory</source>
        <translation>Purchase history</translation>
    </message>
    <message>
        <source>Btn_RefreshPurchaseList</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Lb_Purchase_OrderNum</source>
        <translation>Order number</translation>
    </message>
    <message>
        <source>Lb_Purchase_Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Lb_Purchase_Num</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Lb_Purchase_Duration</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>Lb_Purchase_Total</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Lb_Purchase_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Lb_Purchase_Time</source>
        <translation>Paid at</translation>
    </message>
    <message>
        <source>Lb_Purchase_PayType</source>
        <translation>Paid with</translation>
    </message>
</context>
<context>
    <name>QRCodeDialog</name>
    <message>
        <source>Lb_ScanInsToPhone</source>
        <translation>Scan to install the app on your phone</translation>
    </message>
    <message>
        <source>Lb_QueryQRCodeFailed</source>
        <translation>The QR code could not be loaded</translation>
    </message>
</context>
<context>
    <name>UpgradeDialog</name>
    <message>
        <source>Title_Upgrade</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Lb_UpdateLog</source>
        <translation> update notes</translation>
    </message>
    <message>
        <source>Btn_StartDownload</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Btn_CancelDownload</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_StartINstall</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Lb_DownInstallerProgress</source>
        <translation>Downloading the installer: %1%</translation>
    </message>
    <message>
        <source>Lb_DownHaveFinished</source>
        <translation>Download finished</translation>
    </message>
    <message>
        <source>Lb_Installing</source>
        <translation>Installing…</translation>
    </message>
    <message>
        <source>Lb_DownInstallerFailed</source>
        <translation>The installer could not be downloaded. Please try again.</translation>
    </message>
    <message>
        <source>Lb_InstallerDigestMismatch</source>
        <translation>The downloaded installer is damaged and was discarded. Please download it again.</translation>
    </message>
    <message>
        <source>Lb_InstallerStartFailed</source>
        <translation>The installer could not be started. Please try again.</translation>
    </message>
</context>
<context>
    <name>Installer</name>
    <message>
        <source>Lb_SetupCheckingFolder</source>
        <translation>Checking the installation folder…</translation>
    </message>
    <message>
        <source>Lb_SetupConsoleComment</source>
        <translation>Cloud phones on your desktop</translation>
    </message>
    <message>
        <source>Lb_SetupCopying</source>
        <translation>Copying %1…</translation>
    </message>
    <message>
        <source>Lb_SetupCreatingShortcuts</source>
        <translation>Creating menu entries…</translation>
    </message>
    <message>
        <source>Lb_SetupFinished</source>
        <translation>Installation finished.</translation>
    </message>
    <message>
        <source>Lb_SetupUninstallEntry</source>
        <translation>Uninstall %1</translation>
    </message>
    <message>
        <source>Lb_SetupWritingSettings</source>
        <translation>Writing settings…</translation>
    </message>
</context>
<context>
    <name>Uninstaller</name>
    <message>
        <source>Lb_SetupRunningProcess</source>
        <translation>%1 (process %2 of %3)</translation>
    </message>
    <message>
        <source>Lb_SetupRemoved</source>
        <translation>The programs have been removed.</translation>
    </message>
    <message>
        <source>Lb_SetupRemovingFiles</source>
        <translation>Removing files…</translation>
    </message>
    <message>
        <source>Lb_SetupRemovingShortcuts</source>
        <translation>Removing menu entries…</translation>
    </message>
    <message>
        <source>Lb_SetupStoppingPrograms</source>
        <translation>Closing the running programs…</translation>
    </message>
</context>
<context>
    <name>SetupRunner</name>
    <message>
        <source>Lb_SetupDownloading</source>
        <translation>Downloading the setup package…</translation>
    </message>
</context>
<context>
    <name>SetupDialog</name>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Chk_SetupRemoveUserData</source>
        <translation>Also remove my screenshots, logs and other data</translation>
    </message>
    <message>
        <source>Tips_SetupConfirmRemoval</source>
        <translation>Remove the program and its settings from %1?</translation>
    </message>
    <message>
        <source>Title_SetupInstall</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>Title_SetupRemove</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>SetupTexts</name>
    <message>
        <source>Lb_SetupKeptChanged</source>
        <translation>changed since setup installed it</translation>
    </message>
    <message>
        <source>Lb_SetupKeptFailed</source>
        <translation>could not be removed (%1)</translation>
    </message>
    <message>
        <source>Lb_SetupKeptHoldsOthers</source>
        <translation>holds files the programs did not write</translation>
    </message>
    <message>
        <source>Lb_SetupKeptLink</source>
        <translation>a link, which a removal never follows</translation>
    </message>
    <message>
        <source>Lb_SetupKeptMoved</source>
        <translation>moved away during the removal, so kept where it went</translation>
    </message>
    <message>
        <source>Lb_SetupKeptMore</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>Lb_SetupKeptNote</source>
        <translation>Kept in %1:</translation>
    </message>
    <message>
        <source>Lb_SetupKeptNotSetups</source>
        <translation>put there neither by setup nor by the programs</translation>
    </message>
    <message>
        <source>Lb_SetupKeptNowAt</source>
        <translation>the folder is now at %1</translation>
    </message>
    <message>
        <source>Lb_SetupKeptOtherMenu</source>
        <translation>the user's menu entry, where only the user's own removal may take it</translation>
    </message>
    <message>
        <source>Lb_SetupKeptOtherOwner</source>
        <translation>belongs to another user</translation>
    </message>
    <message>
        <source>Lb_SetupKeptOthersEntry</source>
        <translation>not this installation's menu entry but another program's or installation's</translation>
    </message>
    <message>
        <source>Lb_SetupKeptUnproven</source>
        <translation>the programs' data, but setup's log lists no installation in this folder: it may be yours</translation>
    </message>
    <message>
        <source>Lb_SetupKeptUserData</source>
        <translation>your screenshots, removed only when you ask for it</translation>
    </message>
    <message>
        <source>Tips_SetupBadOption</source>
        <translation>The command line cannot be used: %1</translation>
    </message>
    <message>
        <source>Tips_SetupCopyFailed</source>
        <translation>%1 could not be written. Nothing was installed.</translation>
    </message>
    <message>
        <source>Tips_SetupDigestMismatch</source>
        <translation>The setup package from %1 is not the expected one (its SHA-256 differs). Nothing was installed.</translation>
    </message>
    <message>
        <source>Tips_SetupDownloadFailed</source>
        <translation>The setup package could not be downloaded (%1). Nothing was installed.</translation>
    </message>
    <message>
        <source>Tips_SetupNotInstalled</source>
        <translation>%1 holds no installation of this program. Nothing was removed.</translation>
    </message>
    <message>
        <source>Tips_SetupOtherInstallation</source>
        <translation>%1 is not this program's installation. Nothing was removed.</translation>
    </message>
    <message>
        <source>Tips_SetupPackageBroken</source>
        <translation>The setup package %1 cannot be unpacked. Nothing was installed.</translation>
    </message>
    <message>
        <source>Tips_SetupPathBadCharacters</source>
        <translation>The folder %1 contains control characters. Choose another folder.</translation>
    </message>
    <message>
        <source>Tips_SetupPathHome</source>
        <translation>The program cannot be installed directly into your home folder %1. Choose a new folder inside it.</translation>
    </message>
    <message>
        <source>Tips_SetupPathIsLink</source>
        <translation>%1 is a link, which setup never follows. Nothing was changed: name the folder by a path without it.</translation>
    </message>
    <message>
        <source>Tips_SetupPathNoSpace</source>
        <translation>There is not enough free space for the program in %1.</translation>
    </message>
    <message>
        <source>Tips_SetupPathNotAbsolute</source>
        <translation>The installation folder must be a full path starting with &quot;/&quot;: %1</translation>
    </message>
    <message>
        <source>Tips_SetupPathNotEmpty</source>
        <translation>The folder %1 already holds other files: %2. Move them out of it, or choose an empty or new folder.</translation>
    </message>
    <message>
        <source>Tips_SetupPathPackaged</source>
        <translation>The folder %1 belongs to the package %2: install, upgrade or remove that with the package manager, or choose another folder.</translation>
    </message>
    <message>
        <source>Tips_SetupPathNotFolder</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>Tips_SetupPathNotWritable</source>
        <translation>You may not write into %1. Choose another folder.</translation>
    </message>
    <message>
        <source>Tips_SetupPathRoot</source>
        <translation>The program cannot be installed into the root folder &quot;/&quot;.</translation>
    </message>
    <message>
        <source>Tips_SetupPathSystem</source>
        <translation>%1 is a folder the system or your desktop relies on. Choose a new folder.</translation>
    </message>
    <message>
        <source>Tips_SetupProcessesRemain</source>
        <translation>Programs of the installation in %1 are still running and could not be ended: %2. Nothing was removed. Close them and try again.</translation>
    </message>
    <message>
        <source>Tips_SetupProgramsChanged</source>
        <translation>%1 is not taken for an installation of this program: its programs are missing or are not the ones setup installed there. Nothing was removed.</translation>
    </message>
    <message>
        <source>Tips_SetupRemovalNotPermitted</source>
        <translation>You may not change %1. Run the removal as the user who installed the program.</translation>
    </message>
    <message>
        <source>Tips_SetupRemovalIncomplete</source>
        <translation>The programs were removed from %1, but not everything: these were kept.</translation>
    </message>
    <message>
        <source>Tips_SetupSourceIncomplete</source>
        <translation>The setup is incomplete: %1 is missing.</translation>
    </message>
    <message>
        <source>Tips_SetupWriteFailed</source>
        <translation>%1 could not be written.</translation>
    </message>
</context>
<context>
    <name>ConfigDBManager</name>
    <message>
        <source>Tips_DatabaseInitializationErrorWithSomeErrInfo</source>
        <translation>The local settings database could not be opened (error %1): %2</translation>
    </message>
</context>
<context>
    <name>CustomPhoneItemDelegate</name>
    <message>
        <source>Lb_HasExpired</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>Lb_Renewal</source>
        <translation>Renew</translation>
    </message>
</context>
<context>
    <name>DuvurAvoriveWidget</name>
    <message>
        <source>ToolTip_LandscapeTiles</source>
        <translation>Landscape tiles</translation>
    </message>
    <message>
        <source>ToolTip_PortraitTiles</source>
        <translation>Portrait tiles</translation>
    </message>
    <message>
        <source>ToolTip_LargeTiles</source>
        <translation>Large tiles</translation>
    </message>
    <message>
        <source>ToolTip_MediumTiles</source>
        <translation>Medium tiles</translation>
    </message>
    <message>
        <source>ToolTip_SmallTiles</source>
        <translation>Small tiles</translation>
    </message>
    <message>
        <source>ToolTip_CustomTiles</source>
        <translation>Tiles of your size</translation>
    </message>
    <message>
        <source>ToolTip_SetCustomTiles</source>
        <translation>Choose your tile size</translation>
    </message>
    <message>
        <source>Lb_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Lb_SelectAllInGroup</source>
        <translation>All in group</translation>
    </message>
    <message>
        <source>Lb_SelectCancel</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>Lb_SelectAllInPage</source>
        <translation>Select all on page</translation>
    </message>
    <message>
        <source>Btn_DeviceManager</source>
        <translation>Phones</translation>
    </message>
    <message>
        <source>Btn_AppManager</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Btn_BatchOperator</source>
        <translation>Batch</translation>
    </message>
    <message>
        <source>Btn_BatchDeletePhone</source>
        <translation>Delete expired</translation>
    </message>
    <message>
        <source>Btn_BatchClonePhone</source>
        <translation>Clone</translation>
    </message>
    <message>
        <source>Btn_Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Btn_SyncIsRunning</source>
        <translation>Sync on</translation>
    </message>
    <message>
        <source>Lb_SyncNeedSelectDevice</source>
        <translation>Select the phones to synchronise first.</translation>
    </message>
    <message>
        <source>Tips_SelectCountReachLimitForSync</source>
        <translation>Synchronised operation can drive at most %1 phones. Unselect a phone before you select another one.</translation>
    </message>
    <message>
        <source>Btn_OnlyShowSelectDevices</source>
        <translation>Show only the selected phones</translation>
    </message>
    <message>
        <source>Btn_EnableGroup</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Btn_GroupManager</source>
        <translation>Manage</translation>
    </message>
    <message>
        <source>Lb_Search</source>
        <translation>Search names or IDs</translation>
    </message>
    <message>
        <source>Btn_RefreshList</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Btn_RefreshingPrev</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>Lb_Group</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Lb_LeftTime</source>
        <translation>Time left</translation>
    </message>
    <message numerus="yes">
        <source>Lb_ExpiredInDays</source>
        <translation>
            <numerusform>&lt;span style="color:%2"&gt;%1&lt;/span&gt;&lt;span style="color:%4"&gt; expires in %3&lt;/span&gt;</numerusform>
            <numerusform>&lt;span style="color:%2"&gt;%1&lt;/span&gt;&lt;span style="color:%4"&gt; expire in %3&lt;/span&gt;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_DestoryInSevenDays</source>
        <translation>
            <numerusform>&lt;span style="color:%2"&gt;%1&lt;/span&gt;&lt;span style="color:%4"&gt; deleted in %3&lt;/span&gt;</numerusform>
            <numerusform>&lt;span style="color:%2"&gt;%1&lt;/span&gt;&lt;span style="color:%4"&gt; deleted in %3&lt;/span&gt;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_DaysCount</source>
        <translation>
            <numerusform>%3 day</numerusform>
            <numerusform>%3 days</numerusform>
        </translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_SelectReverse</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>ToolTip_Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>ToolTip_Restore</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>Btn_BatchNewPhone</source>
        <translation>Change profile</translation>
    </message>
    <message>
        <source>Action_Distribute</source>
        <translation>Assign to child account</translation>
    </message>
    <message>
        <source>Lb_NoChildAccount</source>
        <translation>No child account</translation>
    </message>
    <message>
        <source>Btn_BatchModifyName</source>
        <translation>Rename in bulk</translation>
    </message>
    <message>
        <source>Btn_BatchCopyDeviceInfo</source>
        <translation>Copy phone IDs</translation>
    </message>
    <message>
        <source>Title_InstallApp</source>
        <translation>Install app</translation>
    </message>
    <message>
        <source>Title_RunApp</source>
        <translation>Start app</translation>
    </message>
    <message>
        <source>Title_StopApp</source>
        <translation>Stop app</translation>
    </message>
    <message>
        <source>Title_UninstallApp</source>
        <translation>Uninstall app</translation>
    </message>
    <message>
        <source>Title_ReturnHome</source>
        <translation>Go to home screen</translation>
    </message>
    <message>
        <source>Title_ClearBackground</source>
        <translation>Clear background apps</translation>
    </message>
    <message>
        <source>Btn_BatchScript</source>
        <translation>Run script</translation>
    </message>
    <message>
        <source>Btn_BatchShake</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>Btn_ConnectADB</source>
        <translation>Connect ADB</translation>
    </message>
    <message>
        <source>Title_ImportantHint</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>Chk_ComfirmExec</source>
        <translation>I understand</translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToRestartSelectedDevices</source>
        <translation>
            <numerusform>Restart the selected phone?</numerusform>
            <numerusform>Restart the %n selected phones?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToRestoreSelectedDevices</source>
        <translation>
            <numerusform>Restore the factory settings of the selected phone? Every app and file on it will be erased.</numerusform>
            <numerusform>Restore the factory settings of the %n selected phones? Every app and file on them will be erased.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tips_AreYouSureToNewPhoneForSelectedDevices</source>
        <translation>Give the selected phones a new device profile? Their apps and data will be reset.</translation>
    </message>
    <message>
        <source>Tips_YouHaveDeviceNotSupportThisFunction</source>
        <translation>Some of the selected phones do not support this function; it runs on the others.</translation>
    </message>
    <message>
        <source>Tips_InvalidProfileCode</source>
        <translation>These phones got no new profile because their profile code holds characters other than letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot;: %1</translation>
    </message>
    <message>
        <source>Tips_ConfirmToKillTheProcess</source>
        <translation>Close the background apps of the selected phones?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDeleteExpiredPhoneForSelectedDevices</source>
        <translation>Remove the chosen expired phones for good? This cannot be undone.</translation>
    </message>
    <message>
        <source>Btn_AuthorizationManager</source>
        <translation>Manage lendings</translation>
    </message>
    <message>
        <source>Btn_AuthorizationPhone</source>
        <translation>Lend phones</translation>
    </message>

</context>
<context>
    <name>PhoneTableView</name>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Lb_LeftTime</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>Tips_Rename_CloudPhone</source>
        <translation>Rename the phone</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ToolTip_PhoneApp</source>
        <translation>Phone app</translation>
    </message>
    <message>
        <source>ToolTip_Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>ToolTip_Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Action_WindowSetting</source>
        <translation>Window settings</translation>
    </message>
    <message>
        <source>Action_DisplayMousePos</source>
        <translation>Show the mouse position</translation>
    </message>
    <message>
        <source>Action_SaveWindowPos</source>
        <translation>Remember the window position</translation>
    </message>
    <message>
        <source>Action_WindowArrangement</source>
        <translation>Arrange windows</translation>
    </message>
    <message>
        <source>Action_WindowSizeFixed</source>
        <translation>Fixed window size</translation>
    </message>
    <message>
        <source>Lb_DeviceName</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>Lb_DeviceID</source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>Lb_ModuleTag</source>
        <translation>Model: </translation>
    </message>
    <message>
        <source>Lb_AdbConnect</source>
        <translation>ADB</translation>
    </message>
    <message>
        <source>Action_Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Action_Restore</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>Action_ChangeMotherBoard</source>
        <translation>Move to new hardware</translation>
    </message>
    <message>
        <source>Action_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Action_Renewal</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Action_Account_Manager</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Action_MultipleLogins</source>
        <translation>Multiple logins</translation>
    </message>
    <message>
        <source>Action_BindWeChat</source>
        <translation>Bind WeChat</translation>
    </message>
    <message>
        <source>Action_UnbindWeChat</source>
        <translation>Unbind WeChat</translation>
    </message>
    <message>
        <source>Action_BindQQ</source>
        <translation>Bind QQ</translation>
    </message>
    <message>
        <source>Action_UnbindQQ</source>
        <translation>Unbind QQ</translation>
    </message>
    <message>
        <source>Action_ModifyPassword</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Action_ChangePhone</source>
        <translation>Change phone number</translation>
    </message>
    <message>
        <source>Action_DestoryAccount</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <source>Action_ChildAccount_Manager</source>
        <translation>Child accounts</translation>
    </message>
    <message>
        <source>Action_RedeemCode</source>
        <translation>Redeem code</translation>
    </message>
    <message>
        <source>Action_PurchaseHistory</source>
        <translation>Purchase history</translation>
    </message>
    <message>
        <source>Btn_Logout</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>Tips_PleaseConfirmExitAllowML</source>
        <translation>After turning multiple logins off, other PCs logged in to this account will be logged out. Turn it off?</translation>
    </message>
    <message>
        <source>Tips_Network_Error</source>
        <translation>Network error. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Bind_Success</source>
        <translation>Binding succeeded.</translation>
    </message>
    <message>
        <source>Tips_PleaseChangeToLan</source>
        <translation>This PC is not on a wired network. A wired connection keeps the cloud phones smooth.</translation>
    </message>
    <message>
        <source>Tips_UnbindSuccess</source>
        <translation>Unbinding succeeded. Log in with %1 from now on.</translation>
    </message>
    <message>
        <source>Tips_RebindPhoneSuccess</source>
        <translation>The account's phone number is now %1.</translation>
    </message>
    <message>
        <source>Tips_DestoryAccountSuccess</source>
        <translation>The account %1 has been deleted.</translation>
    </message>
    <message>
        <source>Lb_ReconnectTip</source>
        <translation>The connection to the phone was lost.</translation>
    </message>
    <message>
        <source>Btn_Reconnect</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>Lb_WaitingTip</source>
        <translation>Connecting to the phone…</translation>
    </message>
    <message>
        <source>Lb_PictureMissingNoPeer</source>
        <translation>The phone's picture is not arriving: the video service has not reached the phone.</translation>
    </message>
    <message>
        <source>Lb_PictureMissingNoFrame</source>
        <translation>The phone's picture is not arriving: the video connection stands, but no frame has come.</translation>
    </message>
    <message>
        <source>ToolTip_ShowToolbar</source>
        <translation>Show the toolbar</translation>
    </message>
    <message>
        <source>ToolTip_KeyMappingContent</source>
        <translation>Play with keyboard and mouse</translation>
    </message>
    <message>
        <source>ToolTip_UploadContent</source>
        <translation>Send files from this computer to the phone</translation>
    </message>
    <message>
        <source>ToolTip_CleanBackgroundProcesses</source>
        <translation>Clean up</translation>
    </message>
    <message>
        <source>ToolTip_CleanBackgroundProcessesContent</source>
        <translation>Close the apps running in the background</translation>
    </message>
    <message>
        <source>ToolBtn_CleanBackgroundProcesses</source>
        <translation>Clean up</translation>
    </message>
    <message>
        <source>ToolTip_RootOpenContent</source>
        <translation>Give apps root access</translation>
    </message>
    <message>
        <source>ToolTip_GPSContent</source>
        <translation>Set the phone's location</translation>
    </message>
    <message>
        <source>ToolTip_OperationRecordContent</source>
        <translation>Record and replay operations</translation>
    </message>
    <message>
        <source>ToolTip_ADBContent</source>
        <translation>Run ADB commands on the phone</translation>
    </message>
    <message>
        <source>ToolTip_GMSCloseContent</source>
        <translation>Turn on the Google services</translation>
    </message>
    <message>
        <source>ToolTip_XPosedCloseContent</source>
        <translation>Turn on the Xposed framework</translation>
    </message>
    <message>
        <source>ToolTip_ProfileContent</source>
        <translation>Change the phone's device profile</translation>
    </message>
    <message>
        <source>ToolTip_CameraContent</source>
        <translation>Use this computer's camera on the phone</translation>
    </message>
    <message>
        <source>ToolTip_AudioS2MCloseContent</source>
        <translation>Audio forwarding is off</translation>
    </message>
    <message>
        <source>ToolTip_ResolutionContent</source>
        <translation>Change the phone's screen resolution</translation>
    </message>
    <message>
        <source>ToolTip_ClipboardContent</source>
        <translation>Send text to the phone's clipboard</translation>
    </message>
    <message>
        <source>ToolTip_PrevDeviceContent</source>
        <translation>Show the previous phone in this window</translation>
    </message>
    <message>
        <source>ToolTip_NextDeviceContent</source>
        <translation>Show the next phone in this window</translation>
    </message>
    <message>
        <source>ToolTip_More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>ToolBtn_More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>ToolTip_Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>ToolTip_Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>ToolTip_RecentApp</source>
        <translation>Recent apps</translation>
    </message>
    <message>
        <source>Title_DuvurAvoriveName</source>
        <translation>Cloud Phone Manager</translation>
    </message>
    <message>
        <source>Title_MultipleManagerName</source>
        <translation>Cloud Phone Manager</translation>
    </message>
    <message>
        <source>Action_ShowMainPanel</source>
        <translation>Show main window</translation>
    </message>
    <message>
        <source>Action_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Tips_AnotherUserHasLogin</source>
        <translation>Your account has been signed in on another device. Please sign in again.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tips_AreYouWantToQueryRemoteAssistance</source>
        <translation>Customer service asks for remote assistance on phone %1. Do you allow it?</translation>
    </message>
    <message>
        <source>Btn_NotLogin</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Btn_DuvurAvorive</source>
        <translation>Phones</translation>
    </message>
    <message>
        <source>Btn_FileManager</source>
        <translation>Cloud files</translation>
    </message>
    <message>
        <source>Btn_PaymentManager</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Btn_FAQ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Btn_CustomerService</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Tips_PlsContactMainAccountToPay</source>
        <translation>Purchases are made by the main account. Please contact the main account to pay.</translation>
    </message>
    <message>
        <source>Lb_CustomerService_Title</source>
        <translation>Customer service</translation>
    </message>
    <message>
        <source>Lb_CustomerService_Description</source>
        <translation>Our customer service answers your questions about phones, orders and your account on the help site.</translation>
    </message>
    <message>
        <source>Btn_Contact_CustomerService</source>
        <translation>Contact customer service</translation>
    </message>
    <message>
        <source>Tips_CustomerServiceInBrowser</source>
        <translation>Customer service opens in your web browser. If no browser opens, its page is at this address:</translation>
    </message>
    <message>
        <source>Tips_CustomerServiceNoBrowser</source>
        <translation>No web browser could be opened. Customer service&apos;s page is at this address:</translation>
    </message>
    <message>
        <source>Tips_OperatorTokenExpired</source>
        <translation>Your sign-in has expired. Please sign in again.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToStopUploadingAndExit</source>
        <translation>Files are still uploading. Stop the uploads and exit?</translation>
    </message>
    <message>
        <source>Tips_CloseConsoleWillAlsoCloseClientWindow</source>
        <translation>Closing the console also closes every open phone window. Continue?</translation>
    </message>
    <message>
        <source>Chk_DonotRemind</source>
        <translation>Do not remind me again</translation>
    </message>
    <message>
        <source>Tips_AnotherUserIsLogin</source>
        <translation>Another user has connected to this phone.</translation>
    </message>
    <message>
        <source>Tips_ClickSomeKeyToSwitchFullScreenMode</source>
        <translation>Press %1 to leave full screen</translation>
    </message>
    <message>
        <source>Lb_IsSyncing</source>
        <translation>Synchronising</translation>
    </message>
    <message>
        <source>Btn_FHD</source>
        <translation>Full HD</translation>
    </message>
    <message>
        <source>Btn_HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Btn_SD</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>Btn_Fluent</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Btn_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>ToolTip_HideToolbar</source>
        <translation>Hide the toolbar</translation>
    </message>

</context>
<context>
    <name>PhoneManager</name>
    <message>
        <source>Lb_Default</source>
        <translation>Default group</translation>
    </message>
    <message>
        <source>Lb_AllCloudPhone</source>
        <translation>All cloud phones</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tips_Error_NoError</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Tips_Error_Argument_Invalid</source>
        <translation>The request was not accepted: a value is missing, invalid or already in use.</translation>
    </message>
    <message>
        <source>Tips_Error_Account_Exists</source>
        <translation>This account already exists.</translation>
    </message>
    <message>
        <source>Tips_Error_Register_Account</source>
        <translation>The account could not be registered. Please try again.</translation>
    </message>
    <message>
        <source>Tips_Error_Login_Account</source>
        <translation>The account or password is incorrect.</translation>
    </message>
    <message>
        <source>Tips_Error_Login_Account_Too_Many</source>
        <translation>Too many failed sign-ins. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Error_Signature_Invalid</source>
        <translation>The request could not be verified. Please sign in again.</translation>
    </message>
    <message>
        <source>Tips_Error_Change_Password</source>
        <translation>The password could not be changed.</translation>
    </message>
    <message>
        <source>Tips_Error_Invalid_Smscode</source>
        <translation>The verification code is incorrect or has expired.</translation>
    </message>
    <message>
        <source>Tips_Error_Bind_Phonenumber</source>
        <translation>The phone number could not be bound to this account.</translation>
    </message>
    <message>
        <source>Tips_Error_Account_Not_Exists</source>
        <translation>This account does not exist.</translation>
    </message>
    <message>
        <source>Tips_Error_Account_Has_Phonenumber</source>
        <translation>This account already has a phone number.</translation>
    </message>
    <message>
        <source>Tips_Mysql_Modify_Error</source>
        <translation>The service could not save the change. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Mysql_Query_Error</source>
        <translation>The service could not look this up. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Mysql_Query_Empty</source>
        <translation>Nothing was found.</translation>
    </message>
    <message>
        <source>Tips_Nopaid</source>
        <translation>The order has not been paid.</translation>
    </message>
    <message>
        <source>Tips_Noresponse</source>
        <translation>The service did not respond. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Send_Code_Too_Many</source>
        <translation>Too many verification codes were requested. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Price_Refreshed</source>
        <translation>The prices have changed. Please check the order again.</translation>
    </message>
    <message>
        <source>Tips_Guest_Refreshed</source>
        <translation>The phone list has changed. Please try again.</translation>
    </message>
    <message>
        <source>Tips_Op_Too_Many</source>
        <translation>Too many operations at once. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Server_Is_Under_Maintenance</source>
        <translation>The service is under maintenance. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Device_Is_Not_In_NormalRunning</source>
        <translation>The phone is not running normally.</translation>
    </message>
    <message>
        <source>Tips_Outmigration_Too_Many</source>
        <translation>The phone has been moved too many times.</translation>
    </message>
    <message>
        <source>Tips_Device_Sold_Out</source>
        <translation>No phones of this kind are left.</translation>
    </message>
    <message>
        <source>Tips_Device_Almost_Expired</source>
        <translation>The phone expires soon.</translation>
    </message>
    <message>
        <source>Tips_Device_Is_Cloning</source>
        <translation>The phone is being copied. Please wait until it finishes.</translation>
    </message>
    <message>
        <source>Tips_Exist_Activate_Device</source>
        <translation>A phone is already being activated.</translation>
    </message>
    <message>
        <source>Tips_Bind_Thirdparty_Failed</source>
        <translation>The outside account could not be bound.</translation>
    </message>
    <message>
        <source>Tips_User_Tried</source>
        <translation>This account has already used its trial.</translation>
    </message>
    <message>
        <source>Tips_Operation_Frequent_Try_Later</source>
        <translation>Operations are too frequent. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_Setmeal_Type_Error</source>
        <translation>This plan does not fit the phone.</translation>
    </message>
    <message>
        <source>Tips_No_Free_Phone_Error</source>
        <translation>No free phone is available right now.</translation>
    </message>
    <message>
        <source>Tips_Setmeal_Not_For_Sale</source>
        <translation>This plan is not for sale.</translation>
    </message>
    <message>
        <source>Tips_Phone_Number_Not_Registered</source>
        <translation>This phone number is not registered.</translation>
    </message>
    <message>
        <source>Tips_OperatorTokenExpired</source>
        <translation>Your sign-in has expired. Please sign in again.</translation>
    </message>
    <message>
        <source>Tips_AnotherUserHasLogin</source>
        <translation>Your account has been signed in on another device. Please sign in again.</translation>
    </message>
    <message>
        <source>Tips_AreaForbidden</source>
        <translation>The service is not available in your area.</translation>
    </message>
    <message>
        <source>Tips_Error_UnKnownError</source>
        <translation>Something went wrong. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_AccountForbidden</source>
        <translation>This account has been disabled.</translation>
    </message>
    <message>
        <source>Lb_Operation_Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Lb_Operation_Home</source>
        <translation>Home screen</translation>
    </message>
    <message>
        <source>Lb_Show_DPI</source>
        <translation>Show screen density</translation>
    </message>
    <message>
        <source>Lb_Show_Resolution</source>
        <translation>Show screen size</translation>
    </message>
    <message>
        <source>Lb_Show_Brand</source>
        <translation>Show brand</translation>
    </message>
    <message>
        <source>Lb_Show_Model</source>
        <translation>Show model</translation>
    </message>
    <message>
        <source>Lb_Show_AppInfo</source>
        <translation>Show window information</translation>
    </message>
    <message>
        <source>Lb_Day</source>
        <translation> d </translation>
    </message>
    <message>
        <source>Lb_Days</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>Lb_Hours</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>Lb_Minutes</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>Lb_TimeToDestory</source>
        <translation>Data deleted in %1</translation>
    </message>
    <message>
        <source>Lb_Destroyed</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>ToolTip_SwitchFullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>ToolBtn_SwitchFullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>ToolTip_KeyMapping</source>
        <translation>Key mapping</translation>
    </message>
    <message>
        <source>ToolBtn_KeyMapping</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>ToolTip_Volume+</source>
        <translation>Volume up</translation>
    </message>
    <message>
        <source>ToolBtn_Volume+</source>
        <translation>Vol +</translation>
    </message>
    <message>
        <source>ToolTip_Volume-</source>
        <translation>Volume down</translation>
    </message>
    <message>
        <source>ToolBtn_Volume-</source>
        <translation>Vol -</translation>
    </message>
    <message>
        <source>ToolTip_Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>ToolBtn_Screenshot</source>
        <translation>Shot</translation>
    </message>
    <message>
        <source>Tips_ScreenshotSavedInSomeWhere</source>
        <translation>The screenshot was saved in the &lt;a style="color:%1" href="screenshot"&gt;screenshot folder&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>ToolTip_RotatingScreen</source>
        <translation>Rotate the screen</translation>
    </message>
    <message>
        <source>ToolBtn_RotatingScreen</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>ToolTip_Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>ToolBtn_Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>ToolTip_Shake</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>ToolBtn_Shake</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>ToolTip_Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>ToolBtn_RootAuthority</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>ToolTip_GPS</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>ToolBtn_GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>ToolTip_OperationRecord</source>
        <translation>Operation recorder</translation>
    </message>
    <message>
        <source>ToolBtn_OperationRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>ToolTip_ADB</source>
        <translation>ADB</translation>
    </message>
    <message>
        <source>ToolBtn_ADB</source>
        <translation>ADB</translation>
    </message>
    <message>
        <source>ToolTip_GMS</source>
        <translation>Google services</translation>
    </message>
    <message>
        <source>ToolBtn_GMS</source>
        <translation>GMS</translation>
    </message>
    <message>
        <source>ToolTip_XPosed</source>
        <translation>Xposed</translation>
    </message>
    <message>
        <source>ToolBtn_XPosed</source>
        <translation>Xposed</translation>
    </message>
    <message>
        <source>ToolTip_Profile</source>
        <translation>Device profile</translation>
    </message>
    <message>
        <source>ToolBtn_Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>ToolTip_Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>ToolBtn_Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>ToolTip_AudioS2M</source>
        <translation>Audio forwarding</translation>
    </message>
    <message>
        <source>ToolBtn_AudioS2M</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>ToolTip_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>ToolBtn_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>ToolTip_Clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>ToolBtn_Clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>ToolTip_PrevDevice</source>
        <translation>Previous phone</translation>
    </message>
    <message>
        <source>ToolBtn_PrevDevice</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>ToolTip_NextDevice</source>
        <translation>Next phone</translation>
    </message>
    <message>
        <source>ToolBtn_NextDevice</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Tips_PleaseInputCorrectPhoneNumber</source>
        <translation>Please enter a correct phone number.</translation>
    </message>
    <message>
        <source>Key_KeyboardSpace</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Key_WheelOn</source>
        <translation>Wheel up</translation>
    </message>
    <message>
        <source>Key_MouseRight</source>
        <translation>Right button</translation>
    </message>
    <message>
        <source>Key_WheelDown</source>
        <translation>Wheel down</translation>
    </message>
    <message>
        <source>Key_MouseMid</source>
        <translation>Middle button</translation>
    </message>
    <message>
        <source>Key_MouseLeft</source>
        <translation>Left button</translation>
    </message>
    <message>
        <source>Key_MouseBack</source>
        <translation>Back button</translation>
    </message>
    <message>
        <source>Key_MouseForward</source>
        <translation>Forward button</translation>
    </message>
    <message>
        <source>ToolTip_CleanBackgroundProcesses</source>
        <translation>Clean background apps</translation>
    </message>
    <message>
        <source>ToolBtn_CleanBackgroundProcesses</source>
        <translation>Clean up</translation>
    </message>
    <message>
        <source>ToolBtn_ResolutionContent</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>ToolBtn_ClipboardContent</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>ToolBtn_PrevDeviceContent</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>ToolBtn_NextDeviceContent</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>

</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Title_DuvurAvoriveName</source>
        <translation>Cloud Phone Manager</translation>
    </message>
    <message>
        <source>Tips_UserPolicy</source>
        <translation>User agreement</translation>
    </message>
    <message>
        <source>Tips_AgreePolicy</source>
        <translation>Please read and agree to the &lt;a href="/agreement.html" style="color:%1; text-decoration:none;"&gt;User Agreement&lt;/a&gt; and the &lt;a href="/privacy.html" style="color:%1; text-decoration:none;"&gt;Privacy Policy&lt;/a&gt; before you go on.</translation>
    </message>
    <message>
        <source>Btn_AgreeAndLogin</source>
        <translation>Agree and go on</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainLoginWidget</name>
    <message>
        <source>Lb_SmsLogin</source>
        <translation>SMS login</translation>
    </message>
    <message>
        <source>Lb_PasswordLogin</source>
        <translation>Password login</translation>
    </message>
    <message>
        <source>Lb_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Lb_SmsCode</source>
        <translation>SMS code</translation>
    </message>
    <message>
        <source>Btn_GetVerificationCode</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>Btn_AutoLogin</source>
        <translation>Auto login</translation>
    </message>
    <message>
        <source>Btn_SavePassword</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>Lb_ForgetPassword</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <source>Btn_Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Btn_RegisterAndLogin</source>
        <translation>Register / log in</translation>
    </message>
    <message>
        <source>Lb_AgreePolicy</source>
        <translation>I agree to the</translation>
    </message>
    <message>
        <source>Lb_OtherLogin</source>
        <translation>Other ways to log in</translation>
    </message>
    <message>
        <source>Lb_LoginWithQQ</source>
        <translation>QQ</translation>
    </message>
    <message>
        <source>Lb_LoginWithWechat</source>
        <translation>WeChat</translation>
    </message>
    <message>
        <source>Lb_LoginChildAccount</source>
        <translation>Child account</translation>
    </message>
    <message>
        <source>Lb_PhoneNumber</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Lb_Policy</source>
        <translation>&lt;a href="/agreement.html" style="color:%1; text-decoration:none;"&gt;User Agreement&lt;/a&gt; and the &lt;a href="/privacy.html" style="color:%1; text-decoration:none;"&gt;Privacy Policy&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Tips_RegisterInfoNotFinished</source>
        <translation>Please fill in every field.</translation>
    </message>
    <message>
        <source>Tips_PleaseInputPhoneNumber</source>
        <translation>Please enter your phone number.</translation>
    </message>
</context>
<context>
    <name>ChildLoginWidget</name>
    <message>
        <source>Lb_LoginChildAccount</source>
        <translation>Child account login</translation>
    </message>
    <message>
        <source>Lb_LoginBack</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Lb_ChildAccountName</source>
        <translation>Child account name</translation>
    </message>
    <message>
        <source>Lb_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Btn_AutoLogin</source>
        <translation>Auto login</translation>
    </message>
    <message>
        <source>Btn_SavePassword</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>Btn_Login</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Lb_AgreePolicy</source>
        <translation>I agree to the</translation>
    </message>
    <message>
        <source>Lb_Policy</source>
        <translation>&lt;a href="/agreement.html" style="color:%1; text-decoration:none;"&gt;User Agreement&lt;/a&gt; and the &lt;a href="/privacy.html" style="color:%1; text-decoration:none;"&gt;Privacy Policy&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Tips_RegisterInfoNotFinished</source>
        <translation>Please fill in every field.</translation>
    </message>
</context>
<context>
    <name>PasswordWidget</name>
    <message>
        <source>Lb_LoginForgetPassword</source>
        <translation>Reset password</translation>
    </message>
    <message>
        <source>Lb_LoginModifyPassword</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Lb_LoginSetPassword</source>
        <translation>Set a password</translation>
    </message>
    <message>
        <source>Lb_LoginBack</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Lb_PhoneNumber</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCode</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>Btn_GetVerificationCode</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>Lb_RegisterPassword</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>Btn_SavePassword</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tips_PleaseInputPhoneNumber</source>
        <translation>Please enter your phone number.</translation>
    </message>
    <message>
        <source>Tips_RegisterInfoNotFinished</source>
        <translation>Please fill in every field.</translation>
    </message>
    <message>
        <source>Tips_PlsSetYourPassword</source>
        <translation>Please choose a password.</translation>
    </message>
    <message>
        <source>Tips_OperatorTimeOut</source>
        <translation>The operation timed out. Please log in again.</translation>
    </message>
    <message>
        <source>Tips_ModifyPasswordSuccess</source>
        <translation>Your password has been changed.</translation>
    </message>
</context>
<context>
    <name>SmsCountdown</name>
    <message>
        <source>Btn_GetVerificationCode</source>
        <translation>Get code</translation>
    </message>
    <message>
        <source>Btn_ResendSmsAfter</source>
        <translation>Resend in %1 s</translation>
    </message>
</context>
<context>
    <name>FaqWidget</name>
    <message>
        <source>Lb_HelpNeedsNetwork</source>
        <translation>Help needs the network: its page could not be loaded. Check the connection, then open Help again.</translation>
    </message>
</context>
<context>
    <name>ClientManager</name>
    <message>
        <source>Tips_WindowRefusedNoStoragePhone</source>
        <translation>The window of %1 cannot open: this account's phone list has no storage phone. Sign in with the main account.</translation>
    </message>
    <message>
        <source>Tips_WindowRefusedUnknownPhone</source>
        <translation>The window of %1 cannot open: the phone is no longer in this account's list. Refresh the list and try again.</translation>
    </message>
</context>
<context>
    <name>PhoneWindowProcesses</name>
    <message>
        <source>Tips_PhoneWindowNotStarted</source>
        <translation>The phone window could not be started: %1</translation>
    </message>
    <message>
        <source>Tips_PhoneWindowNotUp</source>
        <translation>The phone window did not open within %1 s and was closed. Open the phone again.</translation>
    </message>
    <message>
        <source>Tips_PhoneWindowProgramGone</source>
        <translation>The phone window cannot open: %1 is gone, so this installation was removed. Start the console of a current installation.</translation>
    </message>
</context>
<context>
    <name>PreviewItem</name>
    <message>
        <source>Btn_CancelRemoteAssistance</source>
        <translation>End remote assistance</translation>
    </message>
    <message>
        <source>Btn_DirectOpen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Btn_SyncOpen</source>
        <translation>Open as leader</translation>
    </message>
    <message>
        <source>Lb_DeviceSyncing</source>
        <translation>Leading sync</translation>
    </message>
    <message>
        <source>Lb_DeviceRunning</source>
        <translation>Window open</translation>
    </message>
    <message>
        <source>Lb_StopScript</source>
        <translation>Stop script</translation>
    </message>
    <message>
        <source>Lb_Renewal</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Lb_Maintenancing</source>
        <translation>Under maintenance</translation>
    </message>
    <message>
        <source>Lb_SystemOptimization</source>
        <translation>Optimising the system</translation>
    </message>
    <message>
        <source>Lb_Cloning</source>
        <translation>Cloning</translation>
    </message>
    <message>
        <source>Lb_Restarting</source>
        <translation>Restarting</translation>
    </message>
    <message>
        <source>Lb_Restoring</source>
        <translation>Restoring</translation>
    </message>
    <message>
        <source>Lb_Deploying</source>
        <translation>Deploying</translation>
    </message>
    <message>
        <source>Lb_Reseting</source>
        <translation>Resetting</translation>
    </message>
    <message>
        <source>Lb_Waiting</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Lb_NoDeviceAdd</source>
        <translation>Add phone</translation>
    </message>
    <message>
        <source>Lb_DataSaveToCloud</source>
        <translation>Expired, data kept</translation>
    </message>
    <message>
        <source>Lb_DataDeleted</source>
        <translation>Expired, data deleted</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tips_IsDeepRestarting</source>
        <translation>The cloud phone is being optimized. Please try again later.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToRestartThisDevice</source>
        <translation>Restart this cloud phone?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToRestoreThisDevice</source>
        <translation>Restore this cloud phone to its factory state? All its apps and data will be erased.</translation>
    </message>
    <message>
        <source>Chk_ComfirmExec</source>
        <translation>I understand, go ahead</translation>
    </message>
    <message>
        <source>Title_ChangeMotherBoard</source>
        <translation>Move to new hardware</translation>
    </message>
    <message>
        <source>Tips_ChangeMotherBoard</source>
        <translation>The phone moves to new hardware. This takes a few minutes, during which the phone cannot be used.</translation>
    </message>
    <message>
        <source>Chk_KeepData</source>
        <translation>Keep data</translation>
    </message>
    <message>
        <source>Tips_OperationWillCleanData</source>
        <translation>Without keeping data, all apps and data on the cloud phone will be erased.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDeleteThisDevice</source>
        <translation>Delete this cloud phone from your account? This cannot be undone.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToCancelRemoteAssistance</source>
        <translation>End the remote assistance for this cloud phone?</translation>
    </message>
    <message>
        <source>Lb_RunningScript</source>
        <translation>Running script: %1</translation>
    </message>
    <message>
        <source>Lb_DeviceID</source>
        <translation>Device ID: </translation>
    </message>
    <message>
        <source>Lb_DeviceName</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>Lb_ModuleTag</source>
        <translation>Model: </translation>
    </message>
    <message>
        <source>Lb_AdbConnect</source>
        <translation>ADB port</translation>
    </message>
    <message>
        <source>Lb_AdbConnectPort</source>
        <translation>ADB port %1</translation>
    </message>
    <message>
        <source>Action_Restart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Action_Restore</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>Action_ChangeMotherBoard</source>
        <translation>Move to new hardware</translation>
    </message>
    <message>
        <source>Action_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Action_Renewal</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Action_Destory</source>
        <translation>Delete phone</translation>
    </message>
    <message>
        <source>Action_AddGroup</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Action_ChangeGroup</source>
        <translation>Move to group</translation>
    </message>
    <message>
        <source>Action_Distribute</source>
        <translation>Assign to child account</translation>
    </message>
    <message>
        <source>Lb_NoChildAccount</source>
        <translation>No child accounts</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToMoveToGroup</source>
        <translation>Move this phone to the group "%1"?</translation>
    </message>
</context>
<context>
    <name>PreviewWidget</name>
    <message>
        <source>Lb_NoDeviceAdd</source>
        <translation>Add phone</translation>
    </message>
    <message>
        <source>Lb_NoDeviceNeedAdd</source>
        <translation>You have no cloud phone yet. Click here to get one.</translation>
    </message>
    <message>
        <source>Lb_CurrentGroupHasNoDeviceNeedAdd</source>
        <translation>This group has no phone. Click here to get one.</translation>
    </message>
    <message>
        <source>Lb_PlsSelectedDevices</source>
        <translation>Select phones in the list to show them here.</translation>
    </message>
    <message>
        <source>Lb_NoDeviceMeetFilter</source>
        <translation>No phone matches the search or filter.</translation>
    </message>
    <message>
        <source>Btn_RefreshPrev</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Btn_RefreshingPrev</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>Lb_SelectCount</source>
        <translation>Selected: &lt;span style="color:%2"&gt;%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Lb_SelectCountOnlyShowSelect</source>
        <translation>Showing the selected phones: &lt;span style="color:%2"&gt;%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Tips_SelectCountReachLimitForSync</source>
        <translation>Synchronised operation can drive at most %1 phones. Unselect a phone before you select another one.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_LoadingDeviceList</source>
        <translation>Loading the phones…</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Title_Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Btn_CommonSetting</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Btn_OperationSetting</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Btn_OtherSetting</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Btn_AboutSetting</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Btn_RestoreConfig</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_DefaultWindowWidth</source>
        <translation>Default phone window size</translation>
    </message>
    <message>
        <source>Btn_BigWindowWidth</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>Btn_SmallWindowWidth</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>Btn_CustomizeWindowWidth</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Lb_Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Lb_Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Lb_SelectOrientation</source>
        <translation>Screen orientation</translation>
    </message>
    <message>
        <source>Btn_AutoOrientation</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Btn_ForceVertical</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Btn_ForceHorizontal</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Lb_SelectOperator</source>
        <translation>Network line</translation>
    </message>
    <message>
        <source>Btn_Auto</source>
        <translation>Automatic (fastest line)</translation>
    </message>
    <message>
        <source>Btn_Telecom1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>Btn_Telecom2</source>
        <translation>Line 2</translation>
    </message>
    <message>
        <source>Btn_Unicom</source>
        <translation>Line 3</translation>
    </message>
    <message>
        <source>Btn_Mobile</source>
        <translation>Line 4</translation>
    </message>
    <message>
        <source>Lb_SoundEnable</source>
        <translation>Phone sound</translation>
    </message>
    <message>
        <source>Lb_Switch_On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Lb_Switch_Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Lb_RefreshInterval</source>
        <translation>Preview refresh</translation>
    </message>
    <message>
        <source>Lb_RefreshIntervalContent1</source>
        <translation>Refresh previews every</translation>
    </message>
    <message>
        <source>Lb_RefreshIntervalContent2</source>
        <translation>seconds (1 to 60)</translation>
    </message>
    <message>
        <source>Lb_SyncOption</source>
        <translation>Synchronised operation speed</translation>
    </message>
    <message>
        <source>Tips_SyncSpeed</source>
        <translation>How quickly synchronised input reaches the other phones. Choose a slower speed if some phones miss input.</translation>
    </message>
    <message>
        <source>Btn_SyncFast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Btn_SyncAverage</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Btn_SyncSlow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Lb_SelectKeyboard</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Btn_PhysicalKeyboard</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Btn_VirtualKeyboard</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Lb_DefaultCamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Btn_ManuallySpecify</source>
        <translation>Ask each time</translation>
    </message>
    <message>
        <source>Btn_VirtualCamera</source>
        <translation>Desktop picture</translation>
    </message>
    <message>
        <source>Btn_PhysicalCamera</source>
        <translation>PC camera</translation>
    </message>
    <message>
        <source>Lb_ExitOption</source>
        <translation>When closing the main window</translation>
    </message>
    <message>
        <source>Btn_ExitDirectly</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Btn_MinimizeOnExit</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>Lb_Setting_Shortcut</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>ToolTip_BossKey</source>
        <translation>Hide all windows</translation>
    </message>
    <message>
        <source>ToolTip_SwitchFullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>ToolTip_Screencap</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>ToolTip_SwitchPrev</source>
        <translation>Previous phone</translation>
    </message>
    <message>
        <source>ToolTip_SwitchNext</source>
        <translation>Next phone</translation>
    </message>
    <message>
        <source>Lb_WarningDays</source>
        <translation>Expiry warning</translation>
    </message>
    <message>
        <source>Lb_WarningDaysContent1</source>
        <translation>Warn when a phone has fewer than</translation>
    </message>
    <message>
        <source>Lb_WarningDaysContent2</source>
        <translation>days left</translation>
    </message>
    <message>
        <source>Lb_ScreenshotFolder</source>
        <translation>Screenshot folder</translation>
    </message>
    <message>
        <source>Title_ScreenshotPath</source>
        <translation>Choose the screenshot folder</translation>
    </message>
    <message>
        <source>Lb_AboutVersion</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Lb_AboutCompany</source>
        <translation>&lt;a href="https://www.example.com/" style="color:%1;"&gt;Company website&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Lb_AboutAgreement</source>
        <translation>&lt;a href="https://www.example.com/agreement" style="color:%1;"&gt;User agreement&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Lb_AboutPolicy</source>
        <translation>&lt;a href="https://www.example.com/privacy" style="color:%1;"&gt;Privacy policy&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Title_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Tips_ShortCutIncludeAscII</source>
        <translation>A shortcut is a single key without Ctrl, Alt or Shift, so it will fire while you type. Save anyway?</translation>
    </message>
    <message>
        <source>Tips_PlsSetPathFirst</source>
        <translation>Please choose a screenshot folder first.</translation>
    </message>
    <message>
        <source>Tips_SpecifiedPathNotExist</source>
        <translation>The chosen folder does not exist.</translation>
    </message>
    <message>
        <source>Tips_PathInvaildPlsChange</source>
        <translation>Files cannot be saved in the chosen folder. Please choose another one.</translation>
    </message>
    <message>
        <source>Tips_RestoreComfirm</source>
        <translation>Restore every setting to its default?</translation>
    </message>
</context>
<context>
    <name>AccountDialogFrame</name>
    <message>
        <source>Title_DuvurAvoriveName</source>
        <translation>Cloud Phone Manager</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RebindPhoneDialog</name>
    <message>
        <source>Title_ChangePhone</source>
        <translation>Change phone number</translation>
    </message>
    <message>
        <source>Lb_CurrentPhoneNumber</source>
        <translation>Current phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCodeForOld</source>
        <translation>Code sent to the current number</translation>
    </message>
    <message>
        <source>Lb_NewPhoneNumber</source>
        <translation>New phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCodeForNew</source>
        <translation>Code sent to the new number</translation>
    </message>
    <message>
        <source>Btn_UnbindQQ</source>
        <translation>Remove QQ login</translation>
    </message>
    <message>
        <source>Btn_UnbindWX</source>
        <translation>Remove WeChat login</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DestoryAccountDialog</name>
    <message>
        <source>Title_DestoryAccount</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <source>Lb_CurrentPhoneNumber</source>
        <translation>Current phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCode</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDestoryThisAccount</source>
        <translation>The account and everything in it will be deleted for good. Delete this account?</translation>
    </message>
</context>
<context>
    <name>UnbindDialog</name>
    <message>
        <source>Title_UnbindAccount</source>
        <translation>Remove login</translation>
    </message>
    <message>
        <source>Lb_CurrentPhoneNumber</source>
        <translation>Current phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCode</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SetPhoneNumberDialog</name>
    <message>
        <source>Title_ResisterAccount</source>
        <translation>Register with your phone number</translation>
    </message>
    <message>
        <source>Title_BindAccount</source>
        <translation>Confirm the binding</translation>
    </message>
    <message>
        <source>Lb_PhoneNumber</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Lb_VerificationCode</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>Btn_Registered</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Btn_Bind</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>Tips_PleaseInputPhoneNumber</source>
        <translation>Please enter a phone number.</translation>
    </message>
    <message>
        <source>Tips_RegisterInfoNotFinished</source>
        <translation>Please enter the phone number and the verification code.</translation>
    </message>
</context>
<context>
    <name>ThirdPartyLoginDialog</name>
    <message>
        <source>Lb_LoginByWeChat</source>
        <translation>Log in with WeChat</translation>
    </message>
    <message>
        <source>Lb_LoginByQQ</source>
        <translation>Log in with QQ</translation>
    </message>
</context>
<context>
    <name>DuvurAvoriveWidget</name>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Title_AddGroup</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Lb_GroupName</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Title_ModifyNameTag</source>
        <translation>Rename phone</translation>
    </message>
    <message>
        <source>Lb_DeviceNameTag</source>
        <translation>Phone name</translation>
    </message>
    <message>
        <source>Btn_ChangeGroup</source>
        <translation>Move to group</translation>
    </message>
    <message>
        <source>Btn_AddGroup</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Lb_NewGroup</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Tips_TheGroupNameIsAlreadyExist</source>
        <translation>A group with this name already exists.</translation>
    </message>
    <message>
        <source>Tips_GroupAlreadyExists</source>
        <translation>Another group already has this name.</translation>
    </message>
    <message>
        <source>Tips_CannotDeleteMainGroup</source>
        <translation>The default group cannot be deleted.</translation>
    </message>
    <message>
        <source>Tips_ConfirmToDeleteTheGroup</source>
        <translation>Delete this group? Its phones move to the default group.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToMoveToGroup</source>
        <translation>Move the selected phones to the group "%1"?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToAssignPhoneToTheChild</source>
        <translation>Let the child account "%1" use the selected phones?</translation>
    </message>
</context>
<context>
    <name>GetNameDialog</name>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ModifyPhonesNameDialog</name>
    <message>
        <source>Title_BatchModifyName</source>
        <translation>Rename phones</translation>
    </message>
    <message>
        <source>Lb_InputPerfix</source>
        <translation>Name prefix</translation>
    </message>
    <message>
        <source>Lb_StartNum</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SelectSyncDelayDialog</name>
    <message>
        <source>Title_SelectSyncParam</source>
        <translation>Synchronised operation</translation>
    </message>
    <message>
        <source>Tips_CloseClientAndStartSync</source>
        <translation>The phone windows will be arranged for synchronised operation. Input on the leading phone is repeated on every selected phone.</translation>
    </message>
    <message>
        <source>Lb_SyncOption</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Tips_SyncSpeed</source>
        <translation>A slower speed leaves the following phones more time to keep up.</translation>
    </message>
    <message>
        <source>Btn_SyncFast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Btn_SyncAverage</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Btn_SyncSlow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Chk_DonotRemind</source>
        <translation>Do not ask again</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ChildAccountDialog</name>
    <message>
        <source>Title_ChildAccountManager</source>
        <translation>Child accounts</translation>
    </message>
    <message>
        <source>Lb_ChildAlias</source>
        <translation>Alias</translation>
    </message>
    <message>
        <source>Lb_ChildUserName</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Lb_ChildPhoneCount</source>
        <translation>Phones</translation>
    </message>
</context>
<context>
    <name>AppDbManager</name>
    <message>
        <source>Lb_Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Tips_DatabaseInitializationErrorWithSomeErrInfo</source>
        <translation>Key mappings cannot be saved: their database could not be opened (error %1): %2</translation>
    </message>
    <message>
        <source>Tips_Import_DB</source>
        <translation>Imported</translation>
    </message>
</context>
<context>
    <name>BatchCloneDialog</name>
    <message>
        <source>Title_CloneApp</source>
        <translation>Clone phone</translation>
    </message>
    <message>
        <source>Lb_SelectCloneDescription</source>
        <translation>Cloning copies the source phone's apps, data and settings onto each destination phone; what the destination phones held before is lost.</translation>
    </message>
    <message>
        <source>Lb_SelectCloneSrc</source>
        <translation>Source phone</translation>
    </message>
    <message>
        <source>Lb_SelectCloneDest</source>
        <translation>Destination phones</translation>
    </message>
    <message>
        <source>Lb_SelectCloneTip</source>
        <translation>&lt;a href=&quot;tips&quot; style=&quot;color:%1; font-size:%2px; text-decoration:none;&quot;&gt;Which phones can I choose?&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Btn_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Btn_CloneDevice</source>
        <translation>Clone</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tips_PleaseSelectSrcDevice</source>
        <translation>Please choose the source phone.</translation>
    </message>
    <message numerus="yes">
        <source>Tips_CloneRefusedLent</source>
        <translation>
            <numerusform>The phones were not cloned: %1 is lent to this account by another account, and only its owner can clone it or clone onto it.</numerusform>
            <numerusform>The phones were not cloned: %1 are lent to this account by another account, and only their owners can clone them or clone onto them.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tips_PleaseSelectDestDevice</source>
        <translation>Please choose at least one destination phone.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToCloneTheDevice</source>
        <translation>Clone the source phone onto the chosen phones? What they hold now will be replaced.</translation>
    </message>
    <message>
        <source>Lb_SelectCloneTipTitle</source>
        <translation>Which phones can be cloned</translation>
    </message>
    <message>
        <source>Lb_SelectCloneTips</source>
        <translation>A phone can be cloned onto phones of the same package type,
and onto phones whose package its own package may be upgraded to.
Only phones in normal operation are listed.</translation>
    </message>
</context>
<context>
    <name>BatchChangeProfileDialog</name>
    <message>
        <source>Title_ChangeProfile</source>
        <translation>Change profile</translation>
    </message>
    <message>
        <source>Btn_GenRandomParam</source>
        <translation>Random parameters for each phone</translation>
    </message>
    <message>
        <source>Btn_CustomizeProfile</source>
        <translation>One imported profile code for each phone</translation>
    </message>
    <message>
        <source>Lb_ImportProfile</source>
        <translation>Import codes</translation>
    </message>
    <message>
        <source>Lb_ProfileMatchSuccess</source>
        <translation>Usable codes: %1</translation>
    </message>
    <message>
        <source>Lb_ProfileInvalid</source>
        <translation>Rejected lines: %1</translation>
    </message>
    <message>
        <source>Lb_TotalDeviceCount</source>
        <translation>Phones to change: &lt;span style=&quot;color:%2;&quot;&gt;%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Btn_ComfirmChangeProfile</source>
        <translation>Change profile</translation>
    </message>
    <message>
        <source>Title_CodeForProfile</source>
        <translation>Profile codes</translation>
    </message>
</context>
<context>
    <name>ProfileImportDialog</name>
    <message>
        <source>Lb_Customize_Profile_Tips</source>
        <translation>One profile code per line, in the order of the phones. A code has 2 to 5 fields separated by &quot;::&quot; (a fifth field has 16 characters) and holds only letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot;.</translation>
    </message>
    <message>
        <source>Lb_Customize_Profile_Example</source>
        <translation>For example:
BrandA::Model1
BrandB::Model2::Build.7</translation>
    </message>
    <message numerus="yes">
        <source>Lb_CodeCount</source>
        <translation>
            <numerusform>%n line</numerusform>
            <numerusform>%n lines</numerusform>
        </translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BatchDestoryDialog</name>
    <message>
        <source>Title_DestoryApp</source>
        <translation>Delete expired phones</translation>
    </message>
    <message>
        <source>Lb_SelectDestory</source>
        <translation>Expired phones</translation>
    </message>
    <message>
        <source>Lb_SelectDestoryDescription</source>
        <translation>Deleted phones and their data cannot be restored.</translation>
    </message>
    <message>
        <source>Btn_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FeatureDetailDialog</name>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FileManagerWidget</name>
    <message>
        <source>Action_SortAscending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>Action_SortDescending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>Action_SortByTime</source>
        <translation>By time</translation>
    </message>
    <message>
        <source>Action_SortBySize</source>
        <translation>By size</translation>
    </message>
    <message>
        <source>Action_SortByType</source>
        <translation>By type</translation>
    </message>
    <message>
        <source>Action_SortByName</source>
        <translation>By name</translation>
    </message>
    <message>
        <source>Btn_AllFile</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Btn_AppFile</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Btn_ImageFile</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>Btn_OtherFile</source>
        <translation>Other files</translation>
    </message>
    <message>
        <source>Btn_UnfinishedFile</source>
        <translation>Unfinished</translation>
    </message>
    <message>
        <source>Btn_DeleteFile</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Btn_Expansion</source>
        <translation>More room</translation>
    </message>
    <message>
        <source>Btn_RefreshFile</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Btn_RefreshingFile</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>Btn_Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Btn_UploadFile</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Lb_CheckingFile</source>
        <translation>Checking the file</translation>
    </message>
    <message numerus="yes">
        <source>Lb_FileProcess</source>
        <translation>
            <numerusform>%1 / %n file</numerusform>
            <numerusform>%1 / %n files</numerusform>
        </translation>
    </message>
    <message>
        <source>Lb_Filter</source>
        <translation>Search files</translation>
    </message>
    <message>
        <source>Lb_UploadingFile</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>Lb_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Lb_SelectCount</source>
        <translation>Selected: &lt;span style="color:%2"&gt;%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDeleteTheseFiles</source>
        <translation>Delete the selected files from the cloud storage?</translation>
    </message>
    <message>
        <source>Tips_AreYouWantToForceTransport</source>
        <translation>The phone already holds a file of this name. Upload it anyway?</translation>
    </message>
    <message>
        <source>Tips_CannotContainSpecialCharacher</source>
        <translation>The file's path must not contain the character $.</translation>
    </message>
    <message>
        <source>Tips_FileIsTooLarge</source>
        <translation>The file is too large for the cloud storage.</translation>
    </message>
    <message>
        <source>Tips_NoLeftSpaceForUpload</source>
        <translation>There is not enough room left in the cloud storage for this file.</translation>
    </message>
    <message>
        <source>Tips_PleaseBuyAtleastOneDevice</source>
        <translation>The cloud storage needs at least one phone in normal operation.</translation>
    </message>
    <message>
        <source>Tips_UploadBreak</source>
        <translation>The connection broke during the upload; the remaining files were not uploaded.</translation>
    </message>
    <message>
        <source>Title_PlsSelectFile</source>
        <translation>Choose files to upload</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MsgBoxDialog</name>
    <message>
        <source>Title_MessageBox</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Lb_No_Messages</source>
        <translation>No messages</translation>
    </message>
    <message>
        <source>ToolTip_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Btn_SeeDetails</source>
        <translation>See the details:</translation>
    </message>
    <message>
        <source>Btn_InstallNow</source>
        <translation>Install now</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ToolTip_StartRecordOperationScript</source>
        <translation>Resume recording</translation>
    </message>
    <message>
        <source>ToolTip_PauseRecordOperationScript</source>
        <translation>Pause recording</translation>
    </message>
    <message>
        <source>ToolTip_StopRecordOperationScript</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Lb_Run_Script</source>
        <translation>Script running</translation>
    </message>
    <message>
        <source>ToolTip_StopPlayScript</source>
        <translation>Stop the script</translation>
    </message>
    <message>
        <source>Tips_ScripBeingRecordedPlsFinishFirst</source>
        <translation>A script is being recorded. Stop the recording first.</translation>
    </message>
    <message>
        <source>Tips_ScripPlayingPlsFinishFirst</source>
        <translation>A script is running. Stop it first.</translation>
    </message>
    <message>
        <source>ToolTip_Gamepad</source>
        <translation>Gamepad</translation>
    </message>
    <message>
        <source>ToolTip_StayOnTop</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>ToolTip_CancelStayOnTop</source>
        <translation>Stop keeping on top</translation>
    </message>
    <message>
        <source>ToolTip_ArrangeWindows</source>
        <translation>Arrange the phone windows</translation>
    </message>
    <message>
        <source>ToolTip_Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>ToolTip_Minimize</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>ToolTip_Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ClipboardDialog</name>
    <message>
        <source>Title_Clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>Btn_ClearHistory</source>
        <translation>Clear history</translation>
    </message>
    <message>
        <source>Btn_PasteToPhone</source>
        <translation>Paste to phone</translation>
    </message>
    <message>
        <source>Btn_PasteSequentiallyToPhone</source>
        <translation>Paste one line per phone</translation>
    </message>
    <message>
        <source>Lb_NoClipboardHistory</source>
        <translation>Nothing copied yet</translation>
    </message>
    <message>
        <source>Btn_HistoryCLipboard</source>
        <translation>Copied texts</translation>
    </message>
    <message>
        <source>Btn_CustomCLipboard</source>
        <translation>Own text</translation>
    </message>
    <message>
        <source>Btn_CustomCLipboardAdvanced</source>
        <translation>Per phone</translation>
    </message>
    <message>
        <source>Lb_PleaseInputPastedText</source>
        <translation>Type the text to paste</translation>
    </message>
    <message>
        <source>Tips_AdvancedClipboard</source>
        <translation>While synchronised operation is on, type one line per phone: each phone gets the line beside its name.</translation>
    </message>
    <message>
        <source>Tips_ClipboardSent</source>
        <translation>The text was sent.</translation>
    </message>
    <message>
        <source>Tips_ClipboardTickAText</source>
        <translation>Tick a copied text to paste, or choose "Own text".</translation>
    </message>
    <message>
        <source>Tips_ClipboardNotSent</source>
        <translation>The text could not be sent to the phone. Check the connection and try again.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CustomTextEdit</name>
    <message>
        <source>Lb_CustomClipboard_Tip</source>
        <translation>Type one line per phone</translation>
    </message>
</context>
<context>
    <name>ToolBarEdit</name>
    <message>
        <source>Title_CustomToolbar</source>
        <translation>Customize the toolbar</translation>
    </message>
    <message>
        <source>Tips_DragDropIcon</source>
        <translation>Drag the icons within and between the two lists.</translation>
    </message>
    <message>
        <source>Toolbar_Show</source>
        <translation>On the toolbar</translation>
    </message>
    <message>
        <source>Toolbar_Hide</source>
        <translation>In the More panel</translation>
    </message>
    <message>
        <source>Btn_ResetDefault</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Tips_ResetToolbarToDefault</source>
        <translation>Put both lists back to the default items? The toolbar changes at once.</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>RodeExpandWidget</name>
    <message>
        <source>ToolTip_Add</source>
        <translation>Customize the toolbar</translation>
    </message>
    <message>
        <source>ToolBtn_Add</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>BatchAppListDialog</name>
    <message>
        <source>Lb_SelectPackages</source>
        <translation>Packages</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectPhone</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phone chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phones chosen</numerusform>
        </translation>
    </message>
    <message>
        <source>Lb_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Btn_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ProgressStatusWidget</name>
    <message>
        <source>Lb_NotWork</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>Lb_InstallFinished</source>
        <translation>Installed</translation>
    </message>
    <message>
        <source>Lb_UninstallFinished</source>
        <translation>Uninstalled</translation>
    </message>
    <message>
        <source>Lb_StopFinished</source>
        <translation>Stopped</translation>
    </message>
</context>
<context>
    <name>BatchInstallDialog</name>
    <message>
        <source>Title_InstallApp</source>
        <translation>Install apps</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectPackage</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; chosen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_SomeDevices_InstallApp_Failed</source>
        <translation>
            <numerusform>(failed on %n phone)</numerusform>
            <numerusform>(failed on %n phones)</numerusform>
        </translation>
    </message>
    <message>
        <source>Tips_AreYouSureToStopInstallApp</source>
        <translation>Apps are still being installed. Close anyway? Phones finish what they have started.</translation>
    </message>
    <message>
        <source>Btn_UploadApk</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Btn_Install</source>
        <translation>Install</translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToInstallTheseApps</source>
        <translation>
            <numerusform>Install the chosen apps on %n phone?</numerusform>
            <numerusform>Install the chosen apps on %n phones?</numerusform>
        </translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BatchUninstallDialog</name>
    <message>
        <source>Title_UninstallApp</source>
        <translation>Uninstall apps</translation>
    </message>
    <message>
        <source>Title_StopApp</source>
        <translation>Stop apps</translation>
    </message>
    <message>
        <source>Btn_Uninstall</source>
        <translation>Uninstall</translation>
    </message>
    <message>
        <source>Btn_Stop</source>
        <translation>Stop</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectPackage</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; chosen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectApp</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; app chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; apps chosen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_SomeDevices_UninstallApp_Failed</source>
        <translation>
            <numerusform>(failed on %n phone)</numerusform>
            <numerusform>(failed on %n phones)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Lb_SomeDevices_StopApp_Failed</source>
        <translation>
            <numerusform>(failed on %n phone)</numerusform>
            <numerusform>(failed on %n phones)</numerusform>
        </translation>
    </message>
    <message>
        <source>Tips_AreYouSureToStopUninstallApp</source>
        <translation>Apps are still being uninstalled. Close anyway?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToStopKillApp</source>
        <translation>Apps are still being stopped. Close anyway?</translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToUninstallTheseApps</source>
        <translation>
            <numerusform>Uninstall the chosen apps from %n phone? Their data is removed as well.</numerusform>
            <numerusform>Uninstall the chosen apps from %n phones? Their data is removed as well.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToKillTheseApp</source>
        <translation>
            <numerusform>Stop the chosen apps on %n phone?</numerusform>
            <numerusform>Stop the chosen apps on %n phones?</numerusform>
        </translation>
    </message>
    <message>
        <source>Chk_ComfirmExec</source>
        <translation>I understand</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BatchRunDialog</name>
    <message>
        <source>Title_RunApp</source>
        <translation>Start an app</translation>
    </message>
    <message>
        <source>Lb_SelectPackages</source>
        <translation>Packages</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectPhone</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phone chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phones chosen</numerusform>
        </translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Btn_RunApp</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Btn_Close</source>
        <translation>Close</translation>
    </message>
    <message numerus="yes">
        <source>Tips_AreYouSureToRunTheApp</source>
        <translation>
            <numerusform>Start the chosen app on %n phone?</numerusform>
            <numerusform>Start the chosen app on %n phones?</numerusform>
        </translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <source>Tips_RunAppSent</source>
        <translation>
            <numerusform>The app start was sent to %n phone.</numerusform>
            <numerusform>The app start was sent to %n phones.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_RunAppNotSent</source>
        <translation>
            <numerusform>The app start could not be sent to %1 of %n phone. Check that it is running and try again.</numerusform>
            <numerusform>The app start could not be sent to %1 of %n phones. Check that they are running and try again.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PanelKeyMappingFrame</name>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_KeyOperatorMode</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Btn_JoyOperatorMode</source>
        <translation>Gamepad</translation>
    </message>
    <message>
        <source>Btn_WASDMode</source>
        <translation>WASD mode</translation>
    </message>
    <message>
        <source>Btn_LOLMode</source>
        <translation>Mouse mode</translation>
    </message>
    <message>
        <source>ToolTip_Reload</source>
        <translation>Restore the default</translation>
    </message>
    <message>
        <source>ToolTip_ImportKeyMapping</source>
        <translation>Import configurations</translation>
    </message>
    <message>
        <source>ToolTip_ExportKeyMapping</source>
        <translation>Export configurations</translation>
    </message>
    <message>
        <source>ToolTip_ResetAllKeyMapping</source>
        <translation>Reset all configurations</translation>
    </message>
    <message>
        <source>Btn_Base</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>Btn_Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Lb_MappingSwitch</source>
        <translation>Key mapping</translation>
    </message>
    <message>
        <source>Lb_ShowMode</source>
        <translation>Show key hints</translation>
    </message>
    <message>
        <source>Lb_Opacity</source>
        <translation>Hint opacity</translation>
    </message>
    <message>
        <source>Tips_ConfModifyNeedSave</source>
        <translation>The configuration has changed. Save the changes?</translation>
    </message>
    <message>
        <source>Lb_Create_Record</source>
        <translation>New configuration</translation>
    </message>
    <message>
        <source>Btn_Mapping</source>
        <translation>Mapping</translation>
    </message>
    <message>
        <source>Title_ExportFile</source>
        <translation>Export configurations</translation>
    </message>
    <message>
        <source>Title_ImportFile</source>
        <translation>Import configurations</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tips_KeyMappingExported</source>
        <translation>The configurations were exported to %1.</translation>
    </message>
    <message>
        <source>Tips_KeyMappingNotExported</source>
        <translation>The configurations could not be exported to %1.</translation>
    </message>
    <message>
        <source>Tips_KeyMappingImported</source>
        <translation>The configurations of %1 were imported.</translation>
    </message>
    <message>
        <source>Tips_KeyMappingNotImported</source>
        <translation>%1 holds no configurations that could be imported.</translation>
    </message>
    <message>
        <source>ToolTip_SteeringWheel</source>
        <translation>Direction pad</translation>
    </message>
    <message>
        <source>ToolTip_SingleKey</source>
        <translation>Tap key</translation>
    </message>
    <message>
        <source>ToolTip_RightMouseAttack</source>
        <translation>Right-click attack</translation>
    </message>
    <message>
        <source>ToolTip_SmartSkill</source>
        <translation>Smart cast</translation>
    </message>
    <message>
        <source>ToolTip_LeftMouseShoot</source>
        <translation>Left-click fire</translation>
    </message>
    <message>
        <source>ToolTip_FrontSight</source>
        <translation>Aim</translation>
    </message>
    <message>
        <source>ToolTip_GravityTilt</source>
        <translation>Tilt</translation>
    </message>
    <message>
        <source>ToolTip_GPS</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>ToolTip_Observe</source>
        <translation>Look around</translation>
    </message>
    <message>
        <source>ToolTip_Macros</source>
        <translation>Macro</translation>
    </message>
    <message>
        <source>ToolTip_3D_View</source>
        <translation>3D view</translation>
    </message>
    <message>
        <source>ToolTip_Sight</source>
        <translation>Map view</translation>
    </message>
    <message>
        <source>ToolTip_Repeat</source>
        <translation>Repeat tap</translation>
    </message>
    <message>
        <source>ToolTip_Record</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>ToolTip_Cooperate</source>
        <translation>Two-point key</translation>
    </message>
    <message>
        <source>ToolTip_Joy_Btn</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>ToolTip_Joy_LStick</source>
        <translation>Left stick</translation>
    </message>
    <message>
        <source>ToolTip_Joy_RStick</source>
        <translation>Right stick</translation>
    </message>
    <message>
        <source>Tips_CommonMapping</source>
        <translation>Common mapping</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_ShootMapping</source>
        <translation>Shooting games</translation>
    </message>
    <message>
        <source>Tips_OtherMapping</source>
        <translation>Other mapping</translation>
    </message>
    <message>
        <source>Tips_JoyMapping</source>
        <translation>Gamepad mapping</translation>
    </message>
    <message>
        <source>Tips_SetDirectionRockerDragToChangeRange</source>
        <translation>Drag onto the direction pad; drag its edge to change its range</translation>
    </message>
    <message>
        <source>Tips_DragToSomePositionAndEdit</source>
        <translation>Drag onto a spot, then press the key to use for it</translation>
    </message>
    <message>
        <source>Tips_DragToAttackPositionAndAttack</source>
        <translation>Drag onto the attack button; right-click attacks</translation>
    </message>
    <message>
        <source>Tips_SmartCastDragSkillPosition</source>
        <translation>Drag onto a skill; its key casts towards the pointer</translation>
    </message>
    <message>
        <source>Tips_DragToOpenPositionAndShoot</source>
        <translation>Drag onto the fire button; left-click fires</translation>
    </message>
    <message>
        <source>Tips_DragToSightPosition</source>
        <translation>Drag onto the view area; the mouse turns the view</translation>
    </message>
    <message>
        <source>Tips_SetGravitySensing</source>
        <translation>Keys that tilt the phone</translation>
    </message>
    <message>
        <source>Tips_GPS</source>
        <translation>Keys that move the phone's location</translation>
    </message>
    <message>
        <source>Tips_PressedToViewPositionInfo</source>
        <translation>Hold the key to look around</translation>
    </message>
    <message>
        <source>Tips_PressedToViewMapInfo</source>
        <translation>Hold the key to view the map</translation>
    </message>
    <message>
        <source>Tips_MacrosEdit</source>
        <translation>A key that runs a macro</translation>
    </message>
    <message>
        <source>Tips_3D_View</source>
        <translation>Keys that turn the 3D view</translation>
    </message>
    <message>
        <source>Tips_PressedToSightInfo</source>
        <translation>Hold the key to view the map</translation>
    </message>
    <message>
        <source>Tips_PressedToTouchRepeatedly</source>
        <translation>Hold the key to tap %1 times a second</translation>
    </message>
    <message>
        <source>Tips_Record</source>
        <translation>A key that plays a recording</translation>
    </message>
    <message>
        <source>Tips_Cooperate</source>
        <translation>A key that taps on press and on release</translation>
    </message>
    <message>
        <source>Tips_Joy_Btn</source>
        <translation>Drag onto a spot, then press a gamepad button</translation>
    </message>
    <message>
        <source>Tips_Joy_LStick</source>
        <translation>Drag onto the direction pad</translation>
    </message>
    <message>
        <source>Tips_Joy_RStick</source>
        <translation>Drag onto the view area</translation>
    </message>
</context>
<context>
    <name>PanelMacrosEditFrame</name>
    <message>
        <source>Lb_MacrosEdit</source>
        <translation>Macro</translation>
    </message>
    <message>
        <source>Btn_Guide</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Lb_CmdList</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>URL_MacrosGuide</source>
        <translation>about:blank</translation>
    </message>
    <message>
        <source>Tips_Grammar</source>
        <translation>Syntax:</translation>
    </message>
    <message>
        <source>Lb_Touch</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>Lb_Swipe</source>
        <translation>Swipe</translation>
    </message>
    <message>
        <source>Lb_MapKey</source>
        <translation>Mapped key</translation>
    </message>
    <message>
        <source>Lb_InputText</source>
        <translation>Type text</translation>
    </message>
    <message>
        <source>Lb_Delay</source>
        <translation>Wait</translation>
    </message>
    <message>
        <source>Lb_OnKeyDown</source>
        <translation>On key press</translation>
    </message>
    <message>
        <source>Lb_OnKeyUp</source>
        <translation>On key release</translation>
    </message>
    <message>
        <source>Lb_Loop</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Lb_LoopStop</source>
        <translation>Stop loop</translation>
    </message>
    <message>
        <source>Lb_KeyPress</source>
        <translation>Press key</translation>
    </message>
    <message>
        <source>Lb_EnterShootMode</source>
        <translation>Enter shooting mode</translation>
    </message>
    <message>
        <source>Lb_ExitShootMode</source>
        <translation>Leave shooting mode</translation>
    </message>
    <message>
        <source>Lb_MouseMove</source>
        <translation>Move pointer</translation>
    </message>
    <message>
        <source>Lb_KeyUp</source>
        <translation>Finger up</translation>
    </message>
    <message>
        <source>Lb_KeyDown</source>
        <translation>Finger down</translation>
    </message>
    <message>
        <source>Lb_KeyMove</source>
        <translation>Move finger</translation>
    </message>
</context>
<context>
    <name>CustomConfigItemModel</name>
    <message>
        <source>Tips_Modified</source>
        <translation>(changed)</translation>
    </message>
</context>
<context>
    <name>CustomConfigListView</name>
    <message>
        <source>ToolTip_Reload</source>
        <translation>Restore the default</translation>
    </message>
    <message>
        <source>ToolTip_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ToolTip_EditName</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToRestoreSomething</source>
        <translation>Restore "%1" to its default?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDeleteSomething</source>
        <translation>Delete "%1"?</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CreateConfigDialog</name>
    <message>
        <source>Lb_Create_Record</source>
        <translation>New configuration</translation>
    </message>
    <message>
        <source>Lb_MapName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_CopyFrom</source>
        <translation>Start from</translation>
    </message>
    <message>
        <source>Btn_New</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Lb_Blank_Template</source>
        <translation>Blank</translation>
    </message>
    <message>
        <source>Tips_Duplicate</source>
        <translation>copy </translation>
    </message>
    <message>
        <source>Btn_Mapping</source>
        <translation>Mapping</translation>
    </message>
</context>
<context>
    <name>ChangeNameDialog</name>
    <message>
        <source>Lb_Create_Name</source>
        <translation>Rename configuration</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ConfigNameWarning</name>
    <message>
        <source>Title_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Tips_KeyMappingConfilt</source>
        <translation>A configuration with this name exists already.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tips_AreYouSureToReboot</source>
        <translation>Restart this phone?</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToRestore</source>
        <translation>Restore this phone to its factory state? Everything on it will be erased.</translation>
    </message>
    <message>
        <source>Tips_PlsWaitUntilScreenshotFinished</source>
        <translation>A screenshot is on its way. Please wait until it is saved.</translation>
    </message>
    <message>
        <source>Tips_AreYouWantToForceTransport</source>
        <translation>The phone is busy sending another file. Send the screenshot anyway?</translation>
    </message>
    <message>
        <source>Tips_ScreenshotNotSaved</source>
        <translation>The screenshot could not be saved.</translation>
    </message>
    <message>
        <source>Chk_ComfirmExec</source>
        <translation>I understand, go ahead</translation>
    </message>
    <message>
        <source>Chk_KeepData</source>
        <translation>Keep data</translation>
    </message>
    <message>
        <source>Title_ChangeMotherBoard</source>
        <translation>Move to new hardware</translation>
    </message>
    <message>
        <source>Tips_ChangeMotherBoard</source>
        <translation>The phone moves to new hardware. This takes a few minutes, during which the phone cannot be used.</translation>
    </message>
    <message>
        <source>Tips_OperationWillCleanData</source>
        <translation>Without keeping data, everything on the phone will be erased.</translation>
    </message>
    <message>
        <source>Tips_DeviceOperationFailed</source>
        <translation>The console did not carry out the operation. The window stays open; try again.</translation>
    </message>
    <message>
        <source>Lb_YouAreInSyncMode</source>
        <translation>You are in sync mode: the following phones do the same.</translation>
    </message>
    <message>
        <source>Tips_Port_Allocation_Failed</source>
        <translation>No ADB port could be allocated.</translation>
    </message>
    <message>
        <source>Lb_AdbConnectPort</source>
        <translation>ADB connection (port %1)</translation>
    </message>
    <message>
        <source>Tips_FinishMemoryCleanup</source>
        <translation>Background processes cleaned up.</translation>
    </message>
    <message>
        <source>Tips_IfCanRestartDevice</source>
        <translation>The phone restarts for this change. Continue?</translation>
    </message>
    <message>
        <source>Tips_IfCanRestartClient</source>
        <translation>The window closes for this change. Continue?</translation>
    </message>
    <message>
        <source>Lb_SwitchingDevice</source>
        <translation>Switching phone...</translation>
    </message>
    <message>
        <source>Lb_SwitchingTip</source>
        <translation>Switching operator...</translation>
    </message>
    <message>
        <source>Tips_CannotSwitchWhenSync</source>
        <translation>The leading phone of a sync cannot be switched.</translation>
    </message>
    <message>
        <source>Tips_CameraUnavailable</source>
        <translation>The PC&apos;s camera cannot be used: %1. The desktop is offered instead.</translation>
    </message>
    <message>
        <source>Tips_MicrophoneUnavailable</source>
        <translation>The microphone&apos;s sound cannot reach the phone: %1.</translation>
    </message>
    <message>
        <source>Tips_SyncUnavailable</source>
        <translation>This phone&apos;s input cannot be repeated on the synchronised phones: %1.</translation>
    </message>
    <message>
        <source>Title_PlsSelectFile</source>
        <translation>Select files</translation>
    </message>
    <message>
        <source>Tips_CannotContainSpecialCharacher</source>
        <translation>File paths may not contain &quot;$&quot; or &quot;:::&quot;.</translation>
    </message>
    <message>
        <source>Tips_SomeFileIsAlreadyUploading</source>
        <translation>Another upload is running.</translation>
    </message>
    <message>
        <source>ToolTip_RootCloseContent</source>
        <translation>Root access is off</translation>
    </message>
    <message>
        <source>ToolTip_GMSOpenContent</source>
        <translation>GMS is on</translation>
    </message>
    <message>
        <source>ToolTip_XPosedOpenContent</source>
        <translation>Xposed is on</translation>
    </message>
    <message>
        <source>ToolTip_AudioS2MOpenContent</source>
        <translation>Audio forwarding is on</translation>
    </message>
</context>
<context>
    <name>OperatorSelectWidget</name>
    <message>
        <source>Lb_SelectOperator</source>
        <translation>Network operator</translation>
    </message>
    <message>
        <source>Tips_SelectOperator</source>
        <translation>The network through which the window reaches the phone</translation>
    </message>
    <message>
        <source>Lb_SelectResolution</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Btn_Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Btn_Telecom1</source>
        <translation>Telecom 1</translation>
    </message>
    <message>
        <source>Btn_Telecom2</source>
        <translation>Telecom 2</translation>
    </message>
    <message>
        <source>Btn_Unicom</source>
        <translation>Unicom</translation>
    </message>
    <message>
        <source>Btn_Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Btn_FHD</source>
        <translation>FHD</translation>
    </message>
    <message>
        <source>Btn_HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>Btn_SD</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>Btn_Fluent</source>
        <translation>Fluent</translation>
    </message>
</context>
<context>
    <name>FeatureOpenDialog</name>
    <message>
        <source>Title_Root</source>
        <translation>Root access</translation>
    </message>
    <message>
        <source>Lb_RootFeatureDescription</source>
        <translation>Root access lets apps on the phone run with full rights. The phone restarts when it changes.</translation>
    </message>
    <message>
        <source>Lb_RootFeatureStatus</source>
        <translation>Root access</translation>
    </message>
    <message>
        <source>Title_GMS</source>
        <translation>GMS</translation>
    </message>
    <message>
        <source>Lb_GMSFeatureDescription</source>
        <translation>Google mobile services on the phone. The phone restarts when it changes.</translation>
    </message>
    <message>
        <source>Lb_GMSFeatureStatus</source>
        <translation>GMS</translation>
    </message>
    <message>
        <source>Title_XPosed</source>
        <translation>Xposed</translation>
    </message>
    <message>
        <source>Lb_XPosedFeatureDescription</source>
        <translation>The Xposed framework on the phone. The phone restarts when it changes.</translation>
    </message>
    <message>
        <source>Lb_XPosedFeatureStatus</source>
        <translation>Xposed</translation>
    </message>
    <message>
        <source>Title_AudioS2M</source>
        <translation>Audio forwarding</translation>
    </message>
    <message>
        <source>Lb_AudioS2MFeatureDescription</source>
        <translation>Switches the phone&apos;s audio forwarding on or off. The window closes after the change; open it again.</translation>
    </message>
    <message>
        <source>Lb_AudioS2MFeatureStatus</source>
        <translation>Audio forwarding</translation>
    </message>
    <message>
        <source>Lb_Switch_On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Lb_Switch_Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DeviceSelectWidget</name>
    <message>
        <source>Lb_DeviceCannotSwitch</source>
        <translation> (cannot switch)</translation>
    </message>
    <message>
        <source>Lb_LoadingDeviceList</source>
        <translation>Loading the phones…</translation>
    </message>
</context>
<context>
    <name>ChangeProfileDialog</name>
    <message>
        <source>Lb_ChangeProfile</source>
        <translation>Device profile</translation>
    </message>
    <message>
        <source>Lb_CurrentDisplayName</source>
        <translation>Model: %1</translation>
    </message>
    <message>
        <source>Lb_CurrentIMEI</source>
        <translation>IMEI: %1</translation>
    </message>
    <message>
        <source>Lb_CurrentAndroidID</source>
        <translation>Android ID: %1</translation>
    </message>
    <message>
        <source>Btn_GenRandomParam</source>
        <translation>New random parameters</translation>
    </message>
    <message>
        <source>Btn_SelectSpecifiedModel</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Btn_RecoverByHistory</source>
        <translation>An earlier profile</translation>
    </message>
    <message>
        <source>Lb_Brand</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>Lb_Device</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Lb_Customize</source>
        <translation>Customize</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Lb_IMEI</source>
        <translation>IMEI</translation>
    </message>
    <message>
        <source>Lb_AndroidID</source>
        <translation>Android ID</translation>
    </message>
    <message>
        <source>Lb_ChangeProfileTip</source>
        <translation>The phone restarts with its new profile and this window closes. Its apps and files stay.</translation>
    </message>
    <message>
        <source>Btn_ComfirmChangeProfile</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Title_ImportantHint</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToNewPhoneForThisDevice</source>
        <translation>Give this phone a new profile? It restarts and the window closes.</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToRestoreHistoryProfile</source>
        <translation>Bring back the chosen profile? The phone restarts and the window closes.</translation>
    </message>
    <message>
        <source>Tips_CustomizeProfileMayNotSupportGMS</source>
        <translation>A customized model may not support Google services. Change the profile anyway?</translation>
    </message>
    <message>
        <source>Tips_ParameterCanNotEmpty</source>
        <translation>Enter both the brand and the model.</translation>
    </message>
    <message>
        <source>Tips_PleaseSelectHistoryRecord</source>
        <translation>Choose an earlier profile first.</translation>
    </message>
    <message>
        <source>Tips_ProfileValueRefused</source>
        <translation>Brand and model may hold only letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot;.</translation>
    </message>
    <message>
        <source>Tips_ChangeProfileFailed</source>
        <translation>The phone did not take the new profile. Try again later.</translation>
    </message>
</context>
<context>
    <name>UploadProgressWidget</name>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tips_NotGetResolutionInfo</source>
        <translation>The phone has not told its resolutions yet. Try again in a moment.</translation>
    </message>
    <message>
        <source>Lb_PleaseSelectCamera</source>
        <translation>Which camera should the phone use?</translation>
    </message>
    <message>
        <source>Title_CameraChoice</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Btn_Physical</source>
        <translation>PC camera</translation>
    </message>
    <message>
        <source>Btn_Virtual</source>
        <translation>Desktop picture</translation>
    </message>
</context>
<context>
    <name>GpsDialog</name>
    <message>
        <source>Title_GPS</source>
        <translation>Phone location</translation>
    </message>
    <message>
        <source>Lb_Positioning</source>
        <translation>Locating…</translation>
    </message>
    <message>
        <source>GPS_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>GPS_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>GPS_Positioned</source>
        <translation>Phone placed here</translation>
    </message>
    <message>
        <source>GPS_CurrentMarkerPosition</source>
        <translation>Marked point</translation>
    </message>
    <message>
        <source>GPS_Latitude</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>GPS_Longitude</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>GPS_PositionHere</source>
        <translation>Place the phone here</translation>
    </message>
    <message>
        <source>GPS_PlsSelectLocation</source>
        <translation>Pick a point on the map first</translation>
    </message>
    <message>
        <source>GPS_LocationBeenCollected</source>
        <translation>This place is a favourite already</translation>
    </message>
    <message>
        <source>GPS_AreYouSureCollectThisLocation</source>
        <translation>Keep this place as a favourite?</translation>
    </message>
    <message>
        <source>GPS_AreYouSureDeleteThisLocation</source>
        <translation>Remove this favourite?</translation>
    </message>
    <message>
        <source>GPS_EditLocation</source>
        <translation>Name of the place</translation>
    </message>
</context>
<context>
    <name>CaptureViewWidget</name>
    <message>
        <source>Title_Viewfinder</source>
        <translation>Viewfinder</translation>
    </message>
    <message>
        <source>Btn_SendCapture</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Lb_MakeSureOpenCameraApp</source>
        <translation>Open a camera app on the phone first.</translation>
    </message>
    <message>
        <source>Tips_HorizontalMirror</source>
        <translation>Mirror left to right</translation>
    </message>
    <message>
        <source>Tips_Clockwise</source>
        <translation>Turn clockwise</translation>
    </message>
    <message>
        <source>Tips_Anticlockwise</source>
        <translation>Turn anticlockwise</translation>
    </message>
</context>
<context>
    <name>ChangeResolutionDialog</name>
    <message>
        <source>Lb_SelectResolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Lb_PleaseSelectResolution</source>
        <translation>Choose the phone's screen resolution:</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>WindowArrangementDialog</name>
    <message>
        <source>Title_WindowArrangement</source>
        <translation>Arrange windows</translation>
    </message>
    <message>
        <source>Lb_Type</source>
        <translation>Arrangement</translation>
    </message>
    <message>
        <source>Action_PalaceArrangement</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Action_DiagonalArrangement</source>
        <translation>Diagonal</translation>
    </message>
    <message>
        <source>Chk_ShowBtnInTitlebar</source>
        <translation>Button in title bar</translation>
    </message>
    <message>
        <source>Btn_Arrangement</source>
        <translation>Arrange</translation>
    </message>
    <message>
        <source>Btn_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Lb_NumOfWindowPerLine</source>
        <translation>Per line</translation>
    </message>
    <message>
        <source>Lb_SeparateOfWindow</source>
        <translation>Gap between windows</translation>
    </message>
    <message>
        <source>Lb_WindowSize</source>
        <translation>Window size</translation>
    </message>
    <message>
        <source>Lb_StartingPoint</source>
        <translation>Starting point</translation>
    </message>
    <message>
        <source>Lb_WindowOffset</source>
        <translation>Window offset</translation>
    </message>
    <message>
        <source>Lb_SeparateX</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Lb_SeparateY</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Lb_Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Lb_Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Lb_axisX</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Lb_axisY</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Lb_AutoAdjust</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Conf_Customize</source>
        <translation>Customize</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tips_MyScript</source>
        <translation>MyScript</translation>
    </message>
    <message>
        <source>Joy_Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Joy_Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Joy_Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Joy_Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Joy_RightStick</source>
        <translation>RS</translation>
    </message>
</context>
<context>
    <name>ScriptFilesManager</name>
    <message>
        <source>Tips_ScriptNameNeedsSuffix</source>
        <translation>A script name must end in ".mir".</translation>
    </message>
    <message>
        <source>Tips_ScriptNameNotUsable</source>
        <translation>A script name may hold only letters, digits, "-", "_" and "." and must not begin with "-" or ".".</translation>
    </message>
    <message>
        <source>Tips_ScriptNameInUse</source>
        <translation>Another script already has this name.</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>Btn_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Btn_CreateTime</source>
        <translation>Create time</translation>
    </message>
    <message>
        <source>Btn_Operate</source>
        <translation>Actions</translation>
    </message>
</context>
<context>
    <name>InputRecordItemWidget</name>
    <message>
        <source>ToolTip_EditScriptName</source>
        <translation>Rename the script</translation>
    </message>
    <message>
        <source>Btn_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>ToolTip_Execute</source>
        <translation>Play the script</translation>
    </message>
    <message>
        <source>ToolTip_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ToolTip_Setting</source>
        <translation>Replay settings</translation>
    </message>
    <message>
        <source>ToolTip_StartupExecuteScript</source>
        <translation>Plays when the phone starts</translation>
    </message>
    <message>
        <source>Btn_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Title_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tips_AreYouSureToDeleteSomething</source>
        <translation>Delete the script %1 from the phone?</translation>
    </message>
    <message>
        <source>Title_Setting</source>
        <translation>settings</translation>
    </message>

</context>
<context>
    <name>InputRecordItemSetting</name>
    <message>
        <source>Lb_PlayMode</source>
        <translation>Play mode</translation>
    </message>
    <message>
        <source>Btn_CountMode</source>
        <translation>By count</translation>
    </message>
    <message>
        <source>Btn_TimeMode</source>
        <translation>By time</translation>
    </message>
    <message>
        <source>Btn_InfiniteMode</source>
        <translation>Endless</translation>
    </message>
    <message>
        <source>Lb_NumOfTimes</source>
        <translation>times</translation>
    </message>
    <message>
        <source>Tips_LoopNonstop</source>
        <translation>Plays again and again until it is stopped</translation>
    </message>
    <message>
        <source>Lb_Time_Hour</source>
        <translation>h</translation>
    </message>
    <message>
        <source>Lb_Time_Minute</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Lb_Time_Second</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Lb_Interval</source>
        <translation>Pause between runs</translation>
    </message>
    <message>
        <source>Lb_SpeedUpPlay</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Action_Customize</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Lb_Shortcut</source>
        <translation>Hot key</translation>
    </message>
    <message>
        <source>Btn_ResetDefault</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ScriptItemSettingWidget</name>
    <message>
        <source>Tips_ScriptCombineExecuteCycle</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Tips_ScriptCombineExecuteTime</source>
        <translation>times</translation>
    </message>
    <message>
        <source>Tips_ScriptCombinePeriodDelay</source>
        <translation>Pause between cycles</translation>
    </message>
    <message>
        <source>Tips_ScriptCombinePeriodTime</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Tips_AccelerateRate</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Tips_ScriptCombineDelayTitle</source>
        <translation>Pause after this script</translation>
    </message>
    <message>
        <source>Tips_ScriptCombineDelaySecond</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>ScriptExportDialog</name>
    <message>
        <source>Title_SelectScriptBeExport</source>
        <translation>Export scripts</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Chk_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Tips_PlsSelectScript</source>
        <translation>Please choose at least one script.</translation>
    </message>
    <message>
        <source>Title_ExportScript</source>
        <translation>Export the scripts to</translation>
    </message>
    <message>
        <source>Tips_ExportScriptSuccessfully</source>
        <translation>The scripts were exported.</translation>
    </message>
    <message>
        <source>Title_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Tips_FailedToExportScript</source>
        <translation>These scripts could not be exported:</translation>
    </message>
</context>
<context>
    <name>ScriptSrcItemWidget</name>
    <message>
        <source>ToolTip_Add</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>ScriptDstItemWidget</name>
    <message>
        <source>ToolTip_Setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ToolTip_Delete</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>ScriptCombineDialog</name>
    <message>
        <source>Title_ScriptCombine</source>
        <translation>Combine scripts</translation>
    </message>
    <message>
        <source>Tips_ScriptList</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>Tips_ScriptAddedList</source>
        <translation>Combined in this order</translation>
    </message>
    <message>
        <source>Btn_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Title_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Tips_FailedToGetBaseScript</source>
        <translation>These scripts could not be fetched from the phone:</translation>
    </message>
    <message>
        <source>Tips_FailedToCombineScript</source>
        <translation>The combined script could not be written or sent.</translation>
    </message>
</context>
<context>
    <name>InputRecordDialog</name>
    <message>
        <source>Title_OperationRecorder</source>
        <translation>Operation recorder</translation>
    </message>
    <message>
        <source>Btn_StartRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>ToolTip_StartRecordOperationScript</source>
        <translation>Start or resume recording</translation>
    </message>
    <message>
        <source>Btn_PauseRecord</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>ToolTip_PauseRecordOperationScript</source>
        <translation>Pause the recording</translation>
    </message>
    <message>
        <source>Btn_StopRecord</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>ToolTip_StopRecordOperationScript</source>
        <translation>Stop and save the recording</translation>
    </message>
    <message>
        <source>Tips_CombineScript</source>
        <translation>Combine</translation>
    </message>
    <message>
        <source>Action_RuntimeMinimal</source>
        <translation>Get out of the way while recording or playing</translation>
    </message>
    <message>
        <source>Btn_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Btn_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Lb_StartResume</source>
        <translation>Start/resume</translation>
    </message>
    <message>
        <source>Lb_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Lb_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Title_OperationRecorder_ScriptBeingRecorded</source>
        <translation>Operation recorder - recording</translation>
    </message>
    <message>
        <source>Title_OperationRecorder_ScriptRecordingBeenPaused</source>
        <translation>Operation recorder - paused</translation>
    </message>
    <message>
        <source>Tips_NoActionHasBeenRecorded</source>
        <translation>Nothing was recorded.</translation>
    </message>
    <message>
        <source>Title_OperationRecorder_PlayingScriptBySingle</source>
        <translation>Operation recorder - playing once</translation>
    </message>
    <message>
        <source>Title_OperationRecorder_PlayingScriptByLoop</source>
        <translation>Operation recorder - playing</translation>
    </message>
    <message>
        <source>Tips_PlayingScript</source>
        <translation>(playing a script)</translation>
    </message>
    <message>
        <source>Title_Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Tips_ScriptIsRunningPlsStopFirst</source>
        <translation>A script is being recorded or played. Please stop it first.</translation>
    </message>
    <message>
        <source>Tips_ScriptNameNotPlayable</source>
        <translation>This name cannot be sent to the phone. Rename the script to letters, digits, "-", "_" and "." first.</translation>
    </message>
    <message>
        <source>Title_ImportScript</source>
        <translation>Import scripts</translation>
    </message>
    <message>
        <source>Tips_ScriptType</source>
        <translation>Scripts</translation>
    </message>
    <message>
        <source>Tips_ImportScriptSuccessfully</source>
        <translation>The scripts are being sent to the phone.</translation>
    </message>
    <message>
        <source>Title_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Tips_FailedToImportScript</source>
        <translation>Some scripts could not be sent to the phone.</translation>
    </message>
    <message>
        <source>Tips_StartRecord</source>
        <translation>Start/resume: </translation>
    </message>
    <message>
        <source>Tips_PauseRecord</source>
        <translation>Pause: </translation>
    </message>
    <message>
        <source>Tips_StopRecord</source>
        <translation>Stop: </translation>
    </message>

</context>
<context>
    <name>RecordKeyRoad</name>
    <message>
        <source>Tips_RecorderBusyForKey</source>
        <translation>The recorder is busy. Stop the recording or the script first, then record this key's script.</translation>
    </message>
    <message>
        <source>Tips_KeyPlaysRecordedScript</source>
        <translation>This key now plays %1. Save the scheme to keep it.</translation>
    </message>
</context>
<context>
    <name>KeyMappingWidget</name>
    <message>
        <source>Tips_ControlAlreadyPlaced</source>
        <translation>This control is already placed: here it is.</translation>
    </message>
    <message>
        <source>Tips_OneDirectionPadOnly</source>
        <translation>A scheme has one direction pad: here it is. Move it, or delete it first.</translation>
    </message>
    <message>
        <source>Tips_PressPadButtonForItem</source>
        <translation>Press a gamepad button for this control. Without one it is not saved.</translation>
    </message>
    <message>
        <source>Tips_SaveFailed</source>
        <translation>The key mapping could not be saved. Your changes are still here: try saving again.</translation>
    </message>
    <message>
        <source>Tips_SomeKeyUsedRelpIfPressAgain</source>
        <translation>%1 is already used. Press it again to swap the two keys</translation>
    </message>
    <message>
        <source>Tips_SomeKeyUsedPlsChange</source>
        <translation>%1 is already used by a fixed control. Choose another key</translation>
    </message>
</context>
<context>
    <name>KmTouchMgr</name>
    <message>
        <source>Tips_PlsEditKey</source>
        <translation>Press the key to use for this point</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmAttackMgr</name>
    <message>
        <source>Tips_DragToAttackPositionAndAttack</source>
        <translation>Drag onto the attack button; right-click attacks</translation>
    </message>
</context>
<context>
    <name>KmShotLaunchMgr</name>
    <message>
        <source>Tips_DragToOpenPositionAndShoot</source>
        <translation>Drag onto the fire button; left-click fires</translation>
    </message>
</context>
<context>
    <name>KmSightMgr</name>
    <message>
        <source>Tips_PressedToSightInfo</source>
        <translation>Hold the key to view the map</translation>
    </message>
</context>
<context>
    <name>KmObserveMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_ShootMapping</source>
        <translation>Shooting games</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeyToViewPositionInfo</source>
        <translation>Hold %1 to look around</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeyToViewMapInfo</source>
        <translation>Hold %1 to view the map</translation>
    </message>
</context>
<context>
    <name>KmMapMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeyToExpandMap</source>
        <translation>Hold %1 to open the map</translation>
    </message>
</context>
<context>
    <name>KmScoreMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeyToViewScore</source>
        <translation>Hold %1 to see the scores</translation>
    </message>
</context>
<context>
    <name>KmSkillCancelMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeyToCancelSkill</source>
        <translation>Press %1 to cancel the skill</translation>
    </message>
</context>
<context>
    <name>KmWASDNaviMgr</name>
    <message>
        <source>Tips_SetDirectionRockerDragToChangeRange</source>
        <translation>Drag onto the movement stick; drag its frame to change the range</translation>
    </message>
    <message>
        <source>SetKeyMoveForward</source>
        <translation>Press the key that moves forward</translation>
    </message>
    <message>
        <source>SetKeyMoveBack</source>
        <translation>Press the key that moves back</translation>
    </message>
    <message>
        <source>SetKeyMoveLeft</source>
        <translation>Press the key that moves left</translation>
    </message>
    <message>
        <source>SetKeyMoveRight</source>
        <translation>Press the key that moves right</translation>
    </message>
    <message>
        <source>Tips_AjustMovementRange</source>
        <translation>Drag to change how far the stick moves</translation>
    </message>
    <message>
        <source>SwitchNaviMode2</source>
        <translation>Stick mode: run (click to change)</translation>
    </message>
    <message>
        <source>SwitchNaviMode3</source>
        <translation>Stick mode: sprint (click to change)</translation>
    </message>
    <message>
        <source>SwitchNaviMode1</source>
        <translation>Stick mode: walk (click to change)</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmLOLNaviMgr</name>
    <message>
        <source>Tips_RightMouseMovePlsDragToDirectionRocker</source>
        <translation>Right-click walks there; drag onto the movement stick</translation>
    </message>
    <message>
        <source>SetStopMoveKey</source>
        <translation>Press the key that stops walking</translation>
    </message>
    <message>
        <source>SetLockMoveKey</source>
        <translation>Press the key that keeps walking</translation>
    </message>
    <message>
        <source>Tips_AdjustAutoMoveDistance</source>
        <translation>Drag to change how far a click walks</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmShotAimMgr</name>
    <message>
        <source>Tips_ShootMapping</source>
        <translation>Shooting games</translation>
    </message>
    <message>
        <source>Tips_DragToSightPosition</source>
        <translation>Drag onto the middle of the view</translation>
    </message>
    <message>
        <source>Tips_AdjustMouseHSensitivity</source>
        <translation>Drag to change the sideways mouse speed</translation>
    </message>
    <message>
        <source>Tips_AdjustMouseVSensitivity</source>
        <translation>Drag to change the up and down mouse speed</translation>
    </message>
    <message>
        <source>Tips_PressSomeKeySwitchShootMode</source>
        <translation>press %1 to aim with the mouse</translation>
    </message>
    <message>
        <source>Tips_SomeKeySwitchShootMode</source>
        <translation>%1 switches aiming with the mouse</translation>
    </message>
    <message>
        <source>Tips_DragToSightPositionComma</source>
        <translation>Drag onto the middle of the view; </translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmSkillMgr</name>
    <message>
        <source>Tips_SmartCastDragSkillPosition</source>
        <translation>Drag onto the skill button</translation>
    </message>
    <message>
        <source>Tips_AjustSkillRangePlsReferenceRole</source>
        <translation>Drag to change the cast range; compare with the character</translation>
    </message>
    <message>
        <source>Tips_MobaMapping</source>
        <translation>Arena games</translation>
    </message>
    <message>
        <source>Tips_SetSkillKeyRightMouseActivate</source>
        <translation>Press a key to cast this skill</translation>
    </message>
    <message>
        <source>Tips_ClickSomeKeyToCastSkill</source>
        <translation>Press %1 to cast the skill</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_FeaturesSetting</source>
        <translation>Cast settings</translation>
    </message>
</context>
<context>
    <name>SkillFeatureFrame</name>
    <message>
        <source>Lb_SkillSetting</source>
        <translation>Cast settings</translation>
    </message>
    <message>
        <source>Tips_SkillMode1</source>
        <translation>The skill aims where the mouse points while the key is held</translation>
    </message>
    <message>
        <source>Tips_SkillMode2</source>
        <translation>The skill is cast at once toward the mouse</translation>
    </message>
    <message>
        <source>Tips_SkillMode3</source>
        <translation>The skill is aimed by dragging, then cast</translation>
    </message>
    <message>
        <source>Btn_NormalCast</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Btn_ImmediateCast</source>
        <translation>Quick</translation>
    </message>
    <message>
        <source>Btn_ManualCast</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Action_SkillFeature1</source>
        <translation>Cast on release</translation>
    </message>
    <message>
        <source>Action_SkillFeature2</source>
        <translation>Quick cast</translation>
    </message>
    <message>
        <source>Action_SkillFeature3</source>
        <translation>Follow the mouse</translation>
    </message>
    <message>
        <source>Action_SkillFeature4</source>
        <translation>Keep the cast direction</translation>
    </message>
    <message>
        <source>Action_SkillFeature5</source>
        <translation>Manual cast</translation>
    </message>
    <message>
        <source>Action_SkillFeature6</source>
        <translation>Stop walking to cast</translation>
    </message>
    <message>
        <source>Tips_SkillFeature1</source>
        <translation>The skill goes off when the key is released</translation>
    </message>
    <message>
        <source>Tips_SkillFeature3</source>
        <translation>The aim follows the mouse while the key is held</translation>
    </message>
    <message>
        <source>Tips_SkillFeature4</source>
        <translation>A new cast starts in the last direction</translation>
    </message>
    <message>
        <source>Tips_SkillFeature6</source>
        <translation>Walking stops while the skill is cast</translation>
    </message>
</context>
<context>
    <name>KmScriptKeyMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmMacrosMgr</name>
    <message>
        <source>Tips_ClickEditMacros</source>
        <translation>Edit the macro</translation>
    </message>
</context>
<context>
    <name>KmRecordMgr</name>
    <message>
        <source>Tips_ClickStartRecord</source>
        <translation>Record a script</translation>
    </message>
</context>
<context>
    <name>KmRepeatMgr</name>
    <message>
        <source>Tips_ClickAddCount</source>
        <translation>More taps per second</translation>
    </message>
    <message>
        <source>Tips_ClickMinusCount</source>
        <translation>Fewer taps per second</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_PlsEditKey</source>
        <translation>Press the key to use for this point</translation>
    </message>
    <message numerus="yes">
        <source>Tips_PressedToTouchRepeatedly</source>
        <translation>
            <numerusform>Hold the key to tap %n time a second</numerusform>
            <numerusform>Hold the key to tap %n times a second</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KmCooperateMgr</name>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tips_PlsEditKey_PressTrigger</source>
        <translation>Press the key to use; this point is tapped when it goes down</translation>
    </message>
    <message>
        <source>Tips_PlsEditKey_ReleaseTrigger</source>
        <translation>Press the key to use; this point is tapped when it comes up</translation>
    </message>
</context>
<context>
    <name>KmGpsMgr</name>
    <message>
        <source>Tips_GPS</source>
        <translation>Drag onto the place to walk from</translation>
    </message>
    <message>
        <source>Tips_SetGpsNorth</source>
        <translation>Press the key that walks north</translation>
    </message>
    <message>
        <source>Tips_SetGpsSouth</source>
        <translation>Press the key that walks south</translation>
    </message>
    <message>
        <source>Tips_SetGpsWest</source>
        <translation>Press the key that walks west</translation>
    </message>
    <message>
        <source>Tips_SetGpsEast</source>
        <translation>Press the key that walks east</translation>
    </message>
    <message>
        <source>Tips_AdjustGps</source>
        <translation>Drag to change the walking speed: %1</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmGravityMgr</name>
    <message>
        <source>Tips_SetGravitySensing</source>
        <translation>Keys that tilt the phone</translation>
    </message>
    <message>
        <source>Tips_SetTiltUp</source>
        <translation>Press the key that tilts the phone forward</translation>
    </message>
    <message>
        <source>Tips_SetTiltDown</source>
        <translation>Press the key that tilts the phone back</translation>
    </message>
    <message>
        <source>Tips_SetTiltLeft</source>
        <translation>Press the key that tilts the phone left</translation>
    </message>
    <message>
        <source>Tips_SetTiltRight</source>
        <translation>Press the key that tilts the phone right</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>KmView3DMgr</name>
    <message>
        <source>Tips_3D_View</source>
        <translation>Drag onto the middle of the view; the keys turn the camera</translation>
    </message>
    <message>
        <source>SetKeyMoveForward</source>
        <translation>Press the key that moves forward</translation>
    </message>
    <message>
        <source>SetKeyMoveBack</source>
        <translation>Press the key that moves back</translation>
    </message>
    <message>
        <source>SetKeyMoveLeft</source>
        <translation>Press the key that moves left</translation>
    </message>
    <message>
        <source>SetKeyMoveRight</source>
        <translation>Press the key that moves right</translation>
    </message>
    <message>
        <source>Tips_AdjustSensitivity</source>
        <translation>Drag to change how fast the view turns</translation>
    </message>
    <message>
        <source>Tips_DeleteMap</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>DeviceSelectionPanel</name>
    <message>
        <source>Lb_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Lb_Search</source>
        <translation>Name or ID</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectDevices</source>
        <translation>
            <numerusform>Selected &lt;span style="color:%1"&gt;%n&lt;/span&gt; phone</numerusform>
            <numerusform>Selected &lt;span style="color:%1"&gt;%n&lt;/span&gt; phones</numerusform>
        </translation>
    </message>
    <message>
        <source>Action_SortAscending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>Action_SortDescending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>Action_SortByName</source>
        <translation>By name</translation>
    </message>
    <message>
        <source>Action_SortByTime</source>
        <translation>By expiry time</translation>
    </message>
    <message>
        <source>Action_FilterDefault</source>
        <translation>All phones</translation>
    </message>
    <message>
        <source>Action_FilterExpireInThreeDays</source>
        <translation>Expiring within 3 days</translation>
    </message>
    <message>
        <source>Action_FilterExpireInFiveDays</source>
        <translation>Expiring within 5 days</translation>
    </message>
    <message>
        <source>Action_FilterExpireInSevenDays</source>
        <translation>Expiring within 7 days</translation>
    </message>
</context>
<context>
    <name>PaymentDetailDialog</name>
    <message>
        <source>Lb_ShoppingDetails</source>
        <translation>Order details</translation>
    </message>
    <message>
        <source>Lb_ProductName</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Lb_UnitPrice</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Lb_Quantity</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>Lb_Duration</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Lb_TotalPrice</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Lb_TotalPrices</source>
        <translation>Total:</translation>
    </message>
</context>
<context>
    <name>PaymentMethodWidget</name>
    <message>
        <source>Lb_In_Maintenance</source>
        <translation>Maintenance</translation>
    </message>
</context>
<context>
    <name>InputRecordDialog</name>
    <message>
        <source>Title_ScriptManager</source>
        <translation>Script manager</translation>
    </message>
    <message>
        <source>Btn_StopScript</source>
        <translation>Stop scripts</translation>
    </message>
    <message>
        <source>Tips_ImportScriptFinished</source>
        <translation>The scripts were imported.</translation>
    </message>
    <message>
        <source>Tips_SomeDeviceNotSupportThisFunction</source>
        <translation>Some selected phones cannot run scripts. Send the script to all selected phones anyway?</translation>
    </message>
    <message numerus="yes">
        <source>Tips_ScriptSent</source>
        <translation>
            <numerusform>The script was sent to %n phone.</numerusform>
            <numerusform>The script was sent to %n phones.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_ScriptNotSent</source>
        <translation>
            <numerusform>The script could not be sent to %1 of %n phone. Check that it is running and try again.</numerusform>
            <numerusform>The script could not be sent to %1 of %n phones. Check that they are running and try again.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tips_ScriptNoPhoneSelected</source>
        <translation>Select the phones to play the script on first.</translation>
    </message>
</context>
<context>
    <name>InputRecordItemWidget</name>
    <message>
        <source>ToolTip_Stop</source>
        <translation>Stop this script on the selected phones</translation>
    </message>
</context>
<context>
    <name>PaymentOtherWidget</name>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_UserOther</source>
        <translation>Window count</translation>
    </message>
    <message>
        <source>Lb_MaxWindowCount</source>
        <translation>How many phone windows may be open at once</translation>
    </message>
    <message>
        <source>Lb_MaxWindowCountDetailContent</source>
        <translation>The window count is how many phone windows your account may keep open at the same time.
Raising it lets you watch and control more phones at once; lowering it takes effect at the end of the period.</translation>
    </message>
    <message>
        <source>Lb_MaxWindowCountDetailTitle</source>
        <translation>Phone windows open at once</translation>
    </message>
    <message>
        <source>Lb_UpgradeSelectSetmeal</source>
        <translation>Choose a period</translation>
    </message>
    <message>
        <source>Lb_UpgradeWindowCount</source>
        <translation>Window count</translation>
    </message>
    <message>
        <source>Lb_UpgradeWindowCountTip</source>
        <translation>What is the window count?</translation>
    </message>
    <message>
        <source>Lb_UpgradeWindowCountTip1</source>
        <translation>Now: %1 windows</translation>
    </message>
    <message>
        <source>Lb_UpgradeWindowCountTip2</source>
        <translation>Now: %1 windows until %2</translation>
    </message>
    <message>
        <source>Tips_ConfirmDowngradeWindowCount</source>
        <translation>Lower the number of phone windows open at once? Windows beyond the new number close.</translation>
    </message>
    <message>
        <source>Tips_ConfirmUpgradeWindowCount</source>
        <translation>Raise the number of phone windows open at once?</translation>
    </message>
    <message>
        <source>Tips_DeviceLessThanThree</source>
        <translation>The window count can be changed from 6 phones on.</translation>
    </message>
</context>
<context>
    <name>PaymentUpgradeWidget</name>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_UpdateFeature</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Lb_ClearDataWarning</source>
        <translation>The data of the chosen phones will be cleared by the upgrade.</translation>
    </message>
    <message>
        <source>Lb_CustonSetmeal</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Lb_NoDeviceAdd</source>
        <translation>Buy phones</translation>
    </message>
    <message>
        <source>Lb_NoDevicesNeedUpgrade</source>
        <translation>None of your phones can be upgraded.</translation>
    </message>
    <message>
        <source>Lb_NotSelectDevices</source>
        <translation>Select the phones to upgrade on the left.</translation>
    </message>
    <message>
        <source>Lb_SaveData</source>
        <translation>Keep the phones' data</translation>
    </message>
    <message>
        <source>Tips_UpgradeDevicesCountReachLimit</source>
        <translation>One order can upgrade at most %1 phones.</translation>
    </message>
</context>
<context>
    <name>UpgradeItemWidget</name>
    <message>
        <source>Lb_AverageCompensation</source>
        <translation>per phone</translation>
    </message>
    <message>
        <source>Lb_UpgradeTo</source>
        <translation>Upgrade to %1</translation>
    </message>
</context>
<context>
    <name>PaymentManagerWidget</name>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_Pay</source>
        <translation>Pay</translation>
    </message>
    <message>
        <source>Lb_DeductPrice</source>
        <translation>Deducted: %1</translation>
    </message>
    <message>
        <source>Lb_PriceLoading</source>
        <translation>Calculating the price…</translation>
    </message>
    <message>
        <source>Lb_TotalPrices</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Tips_PlsPayInMainAccount</source>
        <translation>Please pay with the main account.</translation>
    </message>

    <message>
        <source>Btn_Buy</source>
        <translation>Buy</translation>
    </message>
    <message>
        <source>Btn_ShowDetails</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Lb_Agree</source>
        <translation>Paying means you accept the </translation>
    </message>
    <message>
        <source>Lb_Policy</source>
        <translation>&lt;a href="/agreement.html" style="color:%1; text-decoration:none;"&gt;Purchase Agreement&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Lb_BuyNumbers</source>
        <translation>Phones:</translation>
    </message>
    <message>
        <source>Lb_MaxCanBuyTenDevices</source>
        <translation>At most %1 phones per order</translation>
    </message>
    <message>
        <source>Lb_SupportGames</source>
        <translation>: supported games</translation>
    </message>
</context>
<context>
    <name>ShopOrderParams</name>
    <message>
        <source>Lb_BuyCountRange</source>
        <translation>1 to %1 phones per order</translation>
    </message>
    <message>
        <source>Lb_PriceRefused</source>
        <translation>No price for this choice. %1</translation>
    </message>
    <message numerus="yes">
        <source>Lb_PriceRefusedLent</source>
        <translation>
            <numerusform>No price for this choice: %1 is lent to this account by another account, and only its owner can renew it.</numerusform>
            <numerusform>No price for this choice: %1 are lent to this account by another account, and only their owners can renew them.</numerusform>
        </translation>
    </message>
    <message>
        <source>Lb_PriceNoAnswer</source>
        <translation>No price for this choice: the service did not answer. Change the choice to ask again.</translation>
    </message>
</context>
<context>
    <name>PaymentFeatureWidget</name>
    <message>
        <source>Lb_Short_Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>Lb_RootDetailTitle</source>
        <translation>Root access</translation>
    </message>
    <message>
        <source>Lb_RootDetailContent</source>
        <translation>The phone runs with root access, so apps that need it work.</translation>
    </message>
    <message>
        <source>Lb_Short_GMS</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Lb_GMSDetailTitle</source>
        <translation>Google services</translation>
    </message>
    <message>
        <source>Lb_GMSDetailContent</source>
        <translation>Google services are installed, so apps that need them run.</translation>
    </message>
    <message>
        <source>Lb_Short_Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Lb_ProfileDetailTitle</source>
        <translation>Profile change</translation>
    </message>
    <message>
        <source>Lb_ProfileDetailContent</source>
        <translation>Change the phone's device profile: maker, model and identifiers.</translation>
    </message>
    <message>
        <source>Lb_Short_GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Lb_GPSDetailTitle</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Lb_GPSDetailContent</source>
        <translation>Set the location the phone reports to its apps.</translation>
    </message>
    <message>
        <source>Lb_Short_Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Lb_CameraDetailTitle</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Lb_CameraDetailContent</source>
        <translation>Use the computer's camera or a picture as the phone's camera.</translation>
    </message>
    <message>
        <source>Lb_Short_ADB</source>
        <translation>ADB</translation>
    </message>
    <message>
        <source>Lb_ADBDetailTitle</source>
        <translation>ADB</translation>
    </message>
    <message>
        <source>Lb_ADBDetailContent</source>
        <translation>Connect to the phone with the Android debug bridge.</translation>
    </message>
    <message>
        <source>Lb_Short_OperationRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Lb_OperationRecordDetailTitle</source>
        <translation>Operation recording</translation>
    </message>
    <message>
        <source>Lb_OperationRecordDetailContent</source>
        <translation>Record a sequence of taps and keys and play it back.</translation>
    </message>
    <message>
        <source>Lb_Short_AudioS2M</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Lb_AudioS2MDetailTitle</source>
        <translation>Audio forwarding</translation>
    </message>
    <message>
        <source>Lb_AudioS2MDetailContent</source>
        <translation>The phone can forward its audio; switch it on or off on the phone window's toolbar.</translation>
    </message>
    <message>
        <source>Lb_Short_XPosed</source>
        <translation>XPosed</translation>
    </message>
    <message>
        <source>Lb_XPosedDetailTitle</source>
        <translation>XPosed</translation>
    </message>
    <message>
        <source>Lb_XPosedDetailContent</source>
        <translation>The XPosed framework is installed for modules that need it.</translation>
    </message>
    <message>
        <source>Lb_Short_SetResolution</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Lb_SetResolutionDetailTitle</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Lb_SetResolutionDetailContent</source>
        <translation>Change the phone's screen resolution.</translation>
    </message>
</context>
<context>
    <name>AuthorizationDialog</name>
    <message>
        <source>Btn_Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Btn_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Btn_CheckAuthManager</source>
        <translation>Manage lendings</translation>
    </message>
    <message>
        <source>Btn_Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_AgreePolicy</source>
        <translation>I agree to the lending rules</translation>
    </message>
    <message>
        <source>Lb_AuthAccount</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Lb_AuthDay</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>Lb_AuthMaxDay</source>
        <translation>365 at most</translation>
    </message>
    <message>
        <source>Lb_AuthTip</source>
        <translation>Lending rules</translation>
    </message>
    <message>
        <source>Lb_AuthTipContent</source>
        <translation>A lent phone is used by the other account until the lending ends or you take it back. The other account cannot renew, upgrade or destroy it.</translation>
    </message>
    <message>
        <source>Lb_AuthToAccount</source>
        <translation>Lend to an account</translation>
    </message>
    <message>
        <source>Lb_CreateAuthCode</source>
        <translation>Create a lending code</translation>
    </message>
    <message>
        <source>Lb_PhoneName</source>
        <translation>Phones: </translation>
    </message>
    <message>
        <source>Lb_PhoneUuid</source>
        <translation>IDs: </translation>
    </message>
    <message numerus="yes">
        <source>Tips_DevicesAccountAuthedFinished</source>
        <translation>
            <numerusform>%n phone lent to the account, %1 failed.</numerusform>
            <numerusform>%n phones lent to the account, %1 failed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_DevicesCodeAuthedFinished</source>
        <translation>
            <numerusform>%n phone lent through a code, %1 failed.</numerusform>
            <numerusform>%n phones lent through codes, %1 failed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Tips_DevicesHaveAlreadyAuthed</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; of the phones is lent already and is left out. Continue?</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; of the phones are lent already and are left out. Continue?</numerusform>
        </translation>
    </message>
    <message>
        <source>Title_AuthorizationPhone</source>
        <translation>Lend phones</translation>
    </message>
</context>
<context>
    <name>AuthorizationManagerDialog</name>
    <message>
        <source>Btn_AuthorizedDevices</source>
        <translation>Lent out</translation>
    </message>
    <message>
        <source>Btn_Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Btn_BeAuthorizedDevices</source>
        <translation>Borrowed</translation>
    </message>
    <message>
        <source>Btn_ExportAuthTable</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Btn_GiveupAuth</source>
        <translation>Give back</translation>
    </message>
    <message>
        <source>Btn_InputAuthCode</source>
        <translation>Enter code</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Btn_RevertAuth</source>
        <translation>Take back</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCode</source>
        <translation>Activate lending codes</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeAlreadyUsed</source>
        <translation>Already used</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeExpired</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeInvalidCode</source>
        <translation>Invalid code</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeResult</source>
        <translation>Activation result</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeSuccess</source>
        <translation>Activated</translation>
    </message>
    <message>
        <source>Lb_ActivateAuthCodeUnknowError</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Lb_AuthAccount</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Lb_AuthCode</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Lb_AuthType</source>
        <translation>Lent through</translation>
    </message>
    <message>
        <source>Lb_ClickToAccept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Lb_ExpireDate</source>
        <translation>Ends</translation>
    </message>
    <message>
        <source>Lb_HaveAccept</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>Lb_HaveAuthorized</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>Lb_InputAuthCodetoActivate</source>
        <translation>Enter the lending codes, one a line.</translation>
    </message>
    <message>
        <source>Lb_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Lb_NotAccept</source>
        <translation>Not accepted</translation>
    </message>
    <message>
        <source>Lb_SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message numerus="yes">
        <source>Lb_SelectPhone</source>
        <translation>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phone chosen</numerusform>
            <numerusform>&lt;span style='color: %1;'&gt;%n&lt;/span&gt; phones chosen</numerusform>
        </translation>
    </message>
    <message>
        <source>Lb_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Text files (*.txt);;CSV files (*.csv)</source>
        <translation>Text files (*.txt);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Tips_ActivateAuthCodeResult</source>
        <translation>&lt;span style='color: %2;'&gt;%1&lt;/span&gt; activated, &lt;span style='color: %4;'&gt;%3&lt;/span&gt; failed</translation>
    </message>
    <message>
        <source>Tips_ExportFileAs</source>
        <translation>Export lent phones</translation>
    </message>
    <message>
        <source>Title_AuthorizationManager</source>
        <translation>Lendings</translation>
    </message>
</context>
<context>
    <name>RedeemSetmealWidget</name>
    <message>
        <source>Lb_InvalidCode_Content</source>
        <translation>A code is unusable when it is unknown, already used, or meant for another package.</translation>
    </message>
    <message>
        <source>Btn_ComfirmExchange</source>
        <translation>Redeem</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_RedeemSetmealInvalidCode</source>
        <translation>%1 unusable</translation>
    </message>
    <message>
        <source>Lb_RedeemSetmealValidCode</source>
        <translation>%1 usable</translation>
    </message>
    <message>
        <source>Tips_PlsInputValidCode</source>
        <translation>Enter at least one usable code first.</translation>
    </message>
    <message>
        <source>Title_CodeForBuy</source>
        <translation>Codes for new phones</translation>
    </message>
</context>
<context>
    <name>RedeemRenewalWidget</name>
    <message>
        <source>Lb_InvalidCode_Content</source>
        <translation>A code is unusable when it is unknown, already used, or meant for another package.</translation>
    </message>
    <message>
        <source>Btn_ComfirmExchange</source>
        <translation>Redeem</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_RedeemRenewalInvalid</source>
        <translation>%1 unusable</translation>
    </message>
    <message>
        <source>Lb_RedeemRenewalMatchSuccess</source>
        <translation>%1 paired</translation>
    </message>
    <message>
        <source>Lb_RedeemRenewalNotMatch</source>
        <translation>%1 unpaired</translation>
    </message>
    <message>
        <source>Tips_PlsPairCodeWithDevice</source>
        <translation>Select the phones to renew first: each usable code renews one selected phone.</translation>
    </message>
    <message>
        <source>Title_CodeForRenewal</source>
        <translation>Codes for renewals</translation>
    </message>
</context>
<context>
    <name>RedeemCodeBox</name>
    <message>
        <source>Lb_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Lb_InputRedeemCode</source>
        <translation>Enter codes</translation>
    </message>
</context>
<context>
    <name>RedeemCodeDialog</name>
    <message>
        <source>Lb_RedeemHistory</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Lb_RedeemRenewal</source>
        <translation>Renewals</translation>
    </message>
    <message>
        <source>Lb_RedeemSetmeal</source>
        <translation>New phones</translation>
    </message>
    <message>
        <source>Title_RedeemCenter</source>
        <translation>Redeem centre</translation>
    </message>
</context>
<context>
    <name>RedeemHistoryWidget</name>
    <message>
        <source>Btn_RefreshPurchaseList</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Lb_NoRedeemRecord</source>
        <translation>No code used yet</translation>
    </message>
    <message>
        <source>Lb_Redeem_Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Lb_Redeem_Device</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Lb_Redeem_Sub</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>Lb_Redeem_Time</source>
        <translation>Used on</translation>
    </message>
    <message>
        <source>Lb_Redeem__Duration</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Lb_RedeemSubjectBuyNew</source>
        <translation>New phone</translation>
    </message>
    <message>
        <source>Lb_RedeemSubjectRenew</source>
        <translation>Renewal</translation>
    </message>
</context>
<context>
    <name>RedeemInputCodeDialog</name>
    <message>
        <source>Lb_RedeemCodeCount</source>
        <translation>%1/%2</translation>
    </message>
    <message>
        <source>Tips_OnlySupportForMaxCount</source>
        <translation>At most %1 codes at a time</translation>
    </message>
</context>
<context>
    <name>RedeemResultDialog</name>
    <message>
        <source>Lb_ActivateFailed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Lb_ActivateSuccess</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Lb_InvalidFailed</source>
        <translation>Unusable</translation>
    </message>
    <message>
        <source>Lb_NoStockFailed</source>
        <translation>Out of stock</translation>
    </message>
    <message>
        <source>Lb_RedeemFinished</source>
        <translation>Redeemed</translation>
    </message>
    <message>
        <source>Lb_RedeemNotFinished</source>
        <translation>No code was used</translation>
    </message>
    <message>
        <source>Lb_RedeemPartlyFinished</source>
        <translation>Some codes were not used</translation>
    </message>
    <message>
        <source>Lb_RedeemResultLent</source>
        <translation>Lent to this account by another account: only its owner can renew it</translation>
    </message>
    <message>
        <source>Lb_RedeemResultNotValid</source>
        <translation>Not a valid code</translation>
    </message>
    <message>
        <source>Lb_RedeemResultUsed</source>
        <translation>Already used</translation>
    </message>
    <message>
        <source>Lb_RedeemResult1</source>
        <translation>Codes used: </translation>
    </message>
    <message>
        <source>Lb_RedeemResult2</source>
        <translation> — details</translation>
    </message>
    <message>
        <source>Title_RedeemResult</source>
        <translation>Codes redeemed</translation>
    </message>
</context>
<context>
    <name>ShopPayRoad</name>
    <message>
        <source>Tips_PlsPayInMainAccount</source>
        <translation>Please pay with the main account.</translation>
    </message>
    <message>
        <source>Tips_QueryQRCodeFailed</source>
        <translation>The order could not be placed. Please try again.</translation>
    </message>
    <message>
        <source>Tips_QueryQRCodeFailedPlsChange</source>
        <translation>The order could not be placed. Please choose another pay type.</translation>
    </message>
    <message>
        <source>Tips_OrderAnswerLate</source>
        <translation>The service has not answered the order yet. It may already have been placed: its payment opens here as soon as the answer comes, and Buy stays locked until then. The purchase history shows the orders placed.</translation>
    </message>
    <message>
        <source>Tips_OrderFateUnknown</source>
        <translation>The service's answer to the order was lost, so it may have been placed. Please look at the purchase history before you buy again.</translation>
    </message>
</context>
<context>
    <name>ShopPayDialogs</name>
    <message>
        <source>Btn_PaymentRecords</source>
        <translation>Purchase history</translation>
    </message>
</context>
<context>
    <name>CountDownWidget</name>
    <message>
        <source>Lb_PayRemainingTime</source>
        <translation>Time left to pay</translation>
    </message>
</context>
<context>
    <name>NewPaymentDialog</name>
    <message>
        <source>Lb_ShoppingDetails</source>
        <translation>Shopping details</translation>
    </message>
    <message>
        <source>Lb_ProductName</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Lb_SinglePrice</source>
        <translation>Unit price</translation>
    </message>
    <message>
        <source>Lb_Quantity</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>Lb_Price</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Lb_TotalPrices</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Lb_ScanQRCode</source>
        <translation>Scan the code to pay</translation>
    </message>
    <message>
        <source>Lb_QRCodeExpired</source>
        <translation>The code has expired: refresh it</translation>
    </message>
    <message>
        <source>Lb_PlsOpenAliPayForPayment</source>
        <translation>Open Alipay and scan</translation>
    </message>
    <message>
        <source>Lb_PlsOpenWeChatPayForPayment</source>
        <translation>Open WeChat and scan</translation>
    </message>
    <message>
        <source>Lb_PlsOpenWeChatOrAlipayPayForPayment</source>
        <translation>Open WeChat or Alipay and scan</translation>
    </message>
    <message>
        <source>Lb_NoNeedPay</source>
        <translation>Nothing to pay for this order.</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_PlsReadPolicy</source>
        <translation>By paying you agree to the </translation>
    </message>
    <message>
        <source>Lb_Policy</source>
        <translation>&lt;a href="/agreement.html" style="color:%1; text-decoration:none;"&gt;User Agreement&lt;/a&gt; and the &lt;a href="/privacy.html" style="color:%1; text-decoration:none;"&gt;Privacy Policy&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Lb_Policy3</source>
        <translation>Phones bought are cloud services: they start as soon as the order is paid and are not refunded once used.</translation>
    </message>
    <message>
        <source>Tips_ReachRefreshLimit</source>
        <translation>The code cannot be refreshed any more. Please place the order again.</translation>
    </message>
</context>
<context>
    <name>PaymentNoNeedDialog</name>
    <message>
        <source>Lb_IsProcessing</source>
        <translation>Processing...</translation>
    </message>
</context>
<context>
    <name>CloneTipDialog</name>
    <message>
        <source>Title_ClonePhone</source>
        <translation>Clone phones</translation>
    </message>
    <message>
        <source>Chk_DonotRemind</source>
        <translation>Don't remind me again</translation>
    </message>
    <message>
        <source>Btn_Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PaymentSetmealWidget</name>
    <message>
        <source>Btn_BuyDevice</source>
        <translation>Buy phones</translation>
    </message>
    <message>
        <source>Lb_CustonSetmeal</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>PaymentRenewalWidget</name>
    <message>
        <source>Btn_DeviceRenewal</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Lb_CustonSetmeal</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Lb_NoDeviceAdd</source>
        <translation>Buy phones</translation>
    </message>
    <message>
        <source>Lb_NoDevicesCanRenewal</source>
        <translation>None of your phones can be renewed.</translation>
    </message>
    <message>
        <source>Tips_PlsSelectOneDevice</source>
        <translation>Please select at least one phone.</translation>
    </message>
</context>
<context>
    <name>RedeemCodeLists</name>
    <message>
        <source>Lb_RedeemCodeUsed</source>
        <translation>already used</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeNotValid</source>
        <translation>not a valid code</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeOtherPackage</source>
        <translation>for another package</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeNoPhoneListed</source>
        <translation>no phone to renew listed</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeForRenewals</source>
        <translation>a code for Renewals</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeExpired</source>
        <translation>expired</translation>
    </message>
    <message>
        <source>Lb_RedeemCodeForNewPhones</source>
        <translation>a code for New phones</translation>
    </message>
</context>
</TS>
