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
    <name>ConfigDBManager</name>
    <message>
        <source>Tips_DatabaseInitializationErrorWithSomeErrInfo</source>
        <translation>The local settings database could not be opened (error %1): %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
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
        <source>ToolTip_ShowToolbar</source>
        <translation>Show the toolbar</translation>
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
</TS>
