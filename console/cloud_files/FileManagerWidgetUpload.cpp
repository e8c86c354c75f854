// The cloud file page's uploads: checks, queueing, progress and the end of each file.
#include "cloud_files/FileBody.h"
#include "cloud_files/FileManagerWidget.h"
#include "cloud_files/UploadFileManager.h"
#include "cloud_files/UploadProgressRelay.h"
#include "bus/MessageCenter.h"
#include "phone_model/FileManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
// The page's texts, whichever file asks for them.
QString translate(const char *context, const char *key)
{
    // Takes the context as an argument because a free function has no tr() of the page's class.
    return QCoreApplication::translate(context, key);
}
} // namespace

// The checks run in a fixed order and the first that fits decides: a file that is too large is
// NoSpace even when there is no storage phone either.
FileManagerWidget::Refusal FileManagerWidget::uploadRefusal(const QString &path, qint64 fileBytes,
                                                            qint64 usedBytes, int quotaMiB, bool hasStoragePhone)
{
    // The file's size is cut down to whole MiB before the comparison: 5,767,168 bytes (5.5 MiB)
    // count as 5, which still passes when 5 MiB are free.
    if (fileBytes / 1048576 > CloudFileList::freeMiB(usedBytes, quotaMiB))
        return Refusal::NoSpace;
    if (!hasStoragePhone)
        return Refusal::NoPhone;
    if (path.contains(QLatin1Char('$')))
        return Refusal::SpecialCharacter;
    // An empty path has no '$' to find, so it gets as far as this check and has its own answer,
    // which onUploadFile treats without a message.
    if (path.isEmpty())
        return Refusal::EmptyPath;
    return Refusal::None;
}

QString FileManagerWidget::progressSizeText(qint64 current, qint64 total)
{
    // Nothing sent yet means the phone's side is still being settled, so 0 of 4096 gives the
    // checking text, not "0 / 4096" in sizes.
    if (current == 0)
        return translate("FileManagerWidget", "Lb_CheckingFile");
    return QStringLiteral("%1 / %2").arg(CloudFileList::sizeText(current), CloudFileList::sizeText(total));
}

// Blocks until the box is closed, so callers do what must not wait for the user before they call
// it.
void FileManagerWidget::showMessage(const QString &text)
{
    RodeMsgBox box(text, 0, this);
    box.addButton(translate("FileManagerWidget", "Btn_OK"), true, false, true);
    box.exec();
}

bool FileManagerWidget::progressShown() const
{
    // isHidden looks at the bar's own state. isVisible would also be false while the page itself
    // is off the screen.
    return !m_progress->isHidden();
}

void FileManagerWidget::setProgressVisible(bool visible)
{
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from three different pointer types.
    for (QWidget *widget : { static_cast<QWidget *>(m_fileLabel), static_cast<QWidget *>(m_sizeLabel),
                             static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_queueLabel),
                             static_cast<QWidget *>(m_cancelButton) })
        widget->setVisible(visible);
}

void FileManagerWidget::setFileLabel(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Cut to the label's present width, so a long name ends in an ellipsis; the tool tip below
    // keeps it whole.
    m_fileLabel->setText(m_fileLabel->fontMetrics().elidedText(translate("FileManagerWidget", "Lb_UploadingFile") + QLatin1Char(' ') + name,
                                                               Qt::ElideRight, m_fileLabel->width()));
    m_fileLabel->setToolTip(name);
}

// Checks one file and queues it, or tells the user why not. flag chooses the task's subKind: true
// gives 0, false gives 2.
void FileManagerWidget::onUploadFile(QString path, bool flag)
{
    ItemInfo *phone = getStoragePhone();
    // The phone may be null at this point; it is only compared here and not used until the
    // refusals have returned.
    const Refusal refusal = uploadRefusal(path, QFileInfo(path).size(), m_files.usedBytes(),
                                          UserManager::getInstance()->userstoragesize, phone != nullptr);
    switch (refusal) {
    case Refusal::NoSpace:
        showMessage(translate("FileManagerWidget", "Tips_NoLeftSpaceForUpload"));
        return;
    case Refusal::NoPhone:
        showMessage(translate("FileManagerWidget", "Tips_PleaseBuyAtleastOneDevice"));
        return;
    case Refusal::SpecialCharacter:
        showMessage(translate("FileManagerWidget", "Tips_CannotContainSpecialCharacher"));
        return;
    case Refusal::EmptyPath:
        return;
    case Refusal::None:
        break;
    }
    // phone is not null here, since NoPhone has returned above. Mode 3 lets the phone say where to
    // resume, and the task is appended behind those already waiting.
    UploadFileManager::getInstance()->addUploadTask(phone->guestuuid, phone->getIp(), phone->getPort(), path, 3,
                                                    m_relay->callback(), flag ? 0 : 2);
}

void FileManagerWidget::onbtnClickUploadFile()
{
    // Without an account only the login is requested. The call ends there and no file is
    // remembered, so the user chooses again afterwards.
    if (UserManager::getInstance()->username.isEmpty()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return;
    }
    const QStringList paths = FileDialogs::openUploadFiles(this, translate("FileManagerWidget", "Title_PlsSelectFile"));
    // Each path is judged by itself: a refused file shows its message and the loop goes on with
    // the next.
    for (const QString &path : paths) {
        if (!path.isEmpty())
            onUploadFile(path, true);
    }
}

// Same login check as the button, for a list that is already chosen. Empty paths need no filter
// here, as onUploadFile drops them silently.
void FileManagerWidget::onUploadFiles(const QStringList &paths)
{
    if (UserManager::getInstance()->username.isEmpty()) {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
        return;
    }
    for (const QString &path : paths)
        onUploadFile(path, true);
}

void FileManagerWidget::onUpdateUploadHashing(QString strFileName, qint64 nCurrent, qint64 nTotal)
{
    setProgressVisible(!strFileName.isEmpty());
    // Keeps the bar short of full while the file is only hashed: 200 of 200 becomes 199 of 200,
    // shown as 99. The full bar is left to the sending stage.
    if (nCurrent == nTotal)
        nCurrent = nCurrent - 1;
    setFileLabel(strFileName);
    m_progress->setRange(0, 100);
    // The test on nTotal avoids a division by zero for an empty file, which shows 0.
    m_progress->setValue(nTotal > 0 ? int(double(nCurrent) / double(nTotal) * 100) : 0);
    m_sizeLabel->setText(translate("FileManagerWidget", "Lb_CheckingFile"));
}

void FileManagerWidget::onUpdateUploadProgress(QString strFileName, qint64 nCurrent, qint64 nTotal)
{
    setProgressVisible(!strFileName.isEmpty());
    // Such numbers mean an end and not a step, so they are passed on as a finish with an empty
    // result, which hides the row again.
    if (nCurrent < 0 || nTotal <= 0) {
        onUploadFileFinished(strFileName, QString(), QByteArray());
        return;
    }
    setFileLabel(strFileName);
    m_progress->setRange(0, 100);
    // Fractions are cut off: 50 of 200 shows 25 and 199 of 200 shows 99, so 100 appears only when
    // everything is sent.
    m_progress->setValue(nCurrent == nTotal ? 100 : int(double(nCurrent) / double(nTotal) * 100));
    m_sizeLabel->setText(progressSizeText(nCurrent, nTotal));
}

// Sorts the ends of an upload by the result text: "query" asks the user, "large" stops the queue
// with a message, and the rest reload the file information.
void FileManagerWidget::onUploadFileFinished(QString strFullFilePath, QString, QByteArray result)
{
    // The text ends at its first zero byte, so "query" followed by zero bytes still equals "query"
    // below.
    const int end = result.indexOf('\0');
    const QByteArray text = end < 0 ? result : result.left(end);
    if (text == "query") {
        RodeMsgBox box(translate("FileManagerWidget", "Tips_AreYouWantToForceTransport"), 0, this);
        QPushButton *ok = box.addButton(translate("FileManagerWidget", "Btn_OK"), true, false, true);
        box.addButton(translate("FileManagerWidget", "Btn_Cancel"), false, false, true);
        box.exec();
        // Queued again only on the user's word: a phone that asks every time
        // asks the user every time, never loops by itself.
        if (box.clickedButton() == ok) {
            // A new task, as the one that asked has ended. It goes to the end of the queue, so
            // files already waiting run before it.
            onUploadFile(strFullFilePath, true);
            setProgressVisible(true);
        } else {
            // Declining drops the whole queue and not this file alone.
            UploadFileManager::getInstance()->onCancelUpload();
            setProgressVisible(false);
        }
        return;
    }
    if (text == "large") {
        showMessage(translate("FileManagerWidget", "Tips_FileIsTooLarge"));
        UploadFileManager::getInstance()->onCancelUpload();
        setProgressVisible(false);
        return;
    }
    // A reply text, "break" and the empty result of a cancel or failure all end here. The row is
    // hidden even if files are waiting; the next file's first report shows it again.
    FileManager::getInstance()->reloadFileInfo();
    setProgressVisible(false);
}

void FileManagerWidget::onUpdateFileBreak()
{
    // Cancelled before the message, because the box blocks: otherwise the next queued file could
    // start while the user is still reading.
    UploadFileManager::getInstance()->onCancelUpload();
    showMessage(translate("FileManagerWidget", "Tips_UploadBreak"));
}

void FileManagerWidget::onUpdateFileProgress(int nCurrent, int nTotal)
{
    // nTotal is passed as the plural count, which picks the form of the text; nCurrent fills the
    // numbered marker.
    m_queueLabel->setText(QCoreApplication::translate("FileManagerWidget", "Lb_FileProcess", nullptr, nTotal).arg(nCurrent));
}

void FileManagerWidget::onbtnClickCancelUpload()
{
    // Read before the cancel, since currentFile is empty as soon as the flag is set.
    const QString path = UploadFileManager::getInstance()->currentFile();
    if (path.isEmpty())
        return;
    UploadFileManager::getInstance()->onCancelUpload();
    // Ends the file on the page at once, without waiting for the worker to notice the flag. The
    // empty result takes the plain ending.
    onUploadFileFinished(path, path, QByteArray());
}

QVariant FileManagerWidget::uploadFile(QVariant *variant)
{
    if (!variant)
        return -1;
    QStringList paths = variant->toStringList();
    // A null QString equals an empty one, so this removes every empty entry.
    paths.removeAll(QString());
    // Sent through the body's signal instead of calling onUploadFile, so the answer 0 says that
    // the request was taken, not that a file was queued.
    if (!paths.isEmpty())
        emit m_body->sigUploadFile(paths);
    return 0;
}

QVariant FileManagerWidget::getUploadProgress(QVariant *)
{
    // Also the answer right after a cancel, even if the worker is still winding down.
    if (UploadFileManager::getInstance()->currentFile().isEmpty())
        return QVariantList { -1 };
    return QVariantList { 0, m_progress->value(), m_progress->maximum(), m_sizeLabel->text() };
}

QVariant FileManagerWidget::cancelUpload(QVariant *)
{
    // Does nothing when no file is current; the answer is 0 in both cases.
    onbtnClickCancelUpload();
    return 0;
}

QVariant FileManagerWidget::isUploadRunning(QVariant *)
{
    // Counts waiting tasks too, so it can be true while getUploadProgress already gives -1.
    return UploadFileManager::getInstance()->isRunning();
}
