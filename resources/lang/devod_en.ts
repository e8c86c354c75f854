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
        <translation>Change the phone's identity</translation>
    </message>
    <message>
        <source>ToolTip_CameraContent</source>
        <translation>Use this computer's camera on the phone</translation>
    </message>
    <message>
        <source>ToolTip_AudioS2MCloseContent</source>
        <translation>Send this computer's microphone to the phone</translation>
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
        <source>Tips_PleaseInputCorrectPhoneNumber</source>
        <translation>Please enter a valid 11-digit mobile number.</translation>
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
        <translation>Phone identity</translation>
    </message>
    <message>
        <source>ToolBtn_Profile</source>
        <translation>Identity</translation>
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
        <translation>Microphone</translation>
    </message>
    <message>
        <source>ToolBtn_AudioS2M</source>
        <translation>Mic</translation>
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
</context>
<context>
    <name>AccountDialogFrame</name>
    <message>
        <source>Title_DuvurAvoriveName</source>
        <translation>DuvurAvorive</translation>
    </message>
    <message>
        <source>Btn_OK</source>
        <translation>OK</translation>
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
        <translation>Again in %1 s</translation>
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
</TS>
