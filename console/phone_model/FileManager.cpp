/*
 * Holds the cloud file list and sorts file names into kinds. reloadFileInfo asks the storage phone
 * for its list; the answer passes through applyAnswer, is parsed by parseFileList where it arrives
 * and is stored on this object's thread, after which the signal tells the views to read it.
 * matchFileType stands apart from this path and works on the suffix alone.
 */
#include "phone_model/FileManager.h"

#include "phone_channels/FileManagerService.h"
#include "phone_model/ItemInfo.h"
#include "shell/ConsoleUtils.h"
#include "util/OwnerThread.h"

#include <QStringList>
#include <QThread>

FileManager *FileManager::getInstance()
{
    static FileManager *instance = [] {
        qRegisterMetaType<CloudFileInfo *>("CloudFileInfo *");
        auto *manager = new FileManager();
        OwnerThread::moveToGuiThread(manager);
        return manager;
    }();
    return instance;
}

FileManager::FileManager() = default;

namespace {

// Seconds up to the end of year 9999; the phone sends any digits, and more
// would overflow the conversion to milliseconds. Out of range reads as no
// time; text that is no number reads as 0, as it always has.
constexpr qint64 MaxFileSecs = 253402300799;

QDateTime fileTime(const QString &field)
{
    const qint64 secs = field.toLongLong();
    if (secs < -MaxFileSecs || secs > MaxFileSecs)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(secs * 1000, Qt::UTC);
}

} // namespace

QList<CloudFileInfo> FileManager::parseFileList(const QByteArray &answer)
{
    // A zero byte ends the answer; whatever follows it is dropped before the text is split.
    const int end = answer.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? answer : answer.left(end));
    QList<CloudFileInfo> files;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QStringLiteral("###"));
        // This also drops the empty piece that a final newline leaves behind.
        if (fields.size() < 3)
            continue;
        CloudFileInfo file;
        file.name = fields.at(0);
        file.size = fields.at(1).toLongLong();
        file.time = fileTime(fields.at(2));
        files << file;
    }
    return files;
}

void FileManager::clearFileInfo()
{
    fileInfoList.clear();
    emit sig_loadCloudFileFinished();
}

void FileManager::applyAnswer(const QByteArray &answer)
{
    // Parsing stays on the calling thread, so this object's thread only has to store the result.
    QList<CloudFileInfo> files = parseFileList(answer);
    // The views read the list on this object's thread without a lock.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            fileInfoList = files;
            emit sig_loadCloudFileFinished();
        },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void FileManager::reloadFileInfo()
{
    ItemInfo *phone = getStoragePhone();
    // Without a storage phone nothing is asked and no signal follows, so the old list stays.
    if (!phone)
        return;
    FileManagerService::getInstance()->queryFiles(
        phone->guestuuid, phone->getIp(), phone->getPort(), 0,
        [this](QByteArray answer) { applyAnswer(answer); });
}

bool matchFileType(const QString &suffix, int type)
{
    static const QStringList packages { "xapk", "apk" };
    static const QStringList pictures { "wmf", "raw", "ai",  "eps", "ufo", "dxf",  "pcd",  "cdr",  "psd", "svg",
                                        "fpx", "exif", "tga", "pcx", "gif", "tiff", "png", "jpeg", "jpg", "bmp" };
    static const QStringList documents { "ppt", "pdf",  "wpd", "rtf", "jsp",  "html", "htm",
                                         "ods", "xlsx", "xls", "odt", "docx", "doc",  "txt" };
    // Type 5 has to be tested first, as each check below answers for one kind only.
    if (type == 5)
        return true;
    if (packages.contains(suffix))
        return type == 0;
    if (pictures.contains(suffix))
        return type == 1;
    if (documents.contains(suffix))
        return type == 2;
    if (suffix == QLatin1String("yc!"))
        return type == 4;
    // Whatever no list above took lands here: "PNG" in capitals misses the pictures and counts as
    // 3, not 1.
    return type == 3;
}
