/*
 * Starts the loading of cloud files and scripts from two sides, the login and the finished phone
 * list. m_cloudFilesLoaded keeps later phone-list signals from loading again.
 */
#include "mainwindow/CloudFilesLoader.h"

#include "cloud_files/UploadFileManager.h"
#include "phone_model/FileManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "scripts/ScriptFilesManager.h"
#include "shell/ConsoleUtils.h"

#include <QCoreApplication>

CloudFilesLoader::CloudFilesLoader(QObject *parent)
    : QObject(parent)
{
    connect(PhoneManager::getInstance(), &PhoneManager::sigInitFinished, this, [this] {
        if (UserManager::getInstance()->username.isEmpty() || m_cloudFilesLoaded || !getStoragePhone())
            return;
        m_cloudFilesLoaded = true;
        FileManager::getInstance()->reloadFileInfo();
        ScriptFilesManager::getInstance()->loadFilesInfo(false);
    });
    // Nothing uploads past exit, and the worker is joined before anything it uses goes.
    connect(qApp, &QCoreApplication::aboutToQuit, UploadFileManager::getInstance(), [] {
        // Cancelling comes first, so that shutdown has no upload left to wait for.
        UploadFileManager::getInstance()->onCancelUpload();
        UploadFileManager::getInstance()->shutdown();
    });
}

void CloudFilesLoader::loadForLogin()
{
    // Loading starts in either case, but counts as done only if the storage phone is known;
    // otherwise the next sigInitFinished loads again.
    m_cloudFilesLoaded = getStoragePhone() != nullptr;
    FileManager::getInstance()->reloadFileInfo();
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
}
