// The main window's part in the cloud files, the uploads and the message box.
#include "mainwindow/MainWindow.h"

#include "bus/MessageCenter.h"
#include "cloud_files/UploadFileManager.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgBoxDialog.h"
#include "phone_model/FileManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "scripts/ScriptFilesManager.h"
#include "shell/ConsoleUtils.h"

#include <QApplication>

void MainWindow::initCloudFiles()
{
    // The storage phone is known once the phone list is in, which may come
    // after the login data.
    connect(PhoneManager::getInstance(), &PhoneManager::sigInitFinished, this, [this] {
        if (!loggedIn() || m_cloudFilesLoaded || !getStoragePhone())
            return;
        m_cloudFilesLoaded = true;
        FileManager::getInstance()->reloadFileInfo();
        ScriptFilesManager::getInstance()->loadFilesInfo(false);
    });
    // A notice played after the download is a new unread message.
    connect(MsgBoxData::getInstance(), &MsgBoxData::localMessagesChanged, this,
            [this] { setNewsNotifyMode(MsgBoxData::getInstance()->hasUnreadNotice()); });
    // Nothing uploads past exit, and the worker is joined before anything it uses goes.
    connect(qApp, &QCoreApplication::aboutToQuit, UploadFileManager::getInstance(), [] {
        UploadFileManager::getInstance()->onCancelUpload();
        UploadFileManager::getInstance()->shutdown();
    });
}

void MainWindow::onbtnClickNews()
{
    if (!loggedIn()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return;
    }
    if (!m_msgBoxDialog) {
        m_msgBoxDialog = new MsgBoxDialog(this);
        connect(m_msgBoxDialog, &MsgBoxDialog::allMsgRead, this, &MainWindow::setAllMsgRead);
    }
    m_msgBoxDialog->reloadMessages();
    m_msgBoxDialog->show();
    m_msgBoxDialog->raise();
}
