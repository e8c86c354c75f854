// Files from the desktop to the phone: chosen with the toolbar's upload button
// or dropped on the window, handed to the console, which uploads them; the
// window shows the console's progress at its bottom.
#include "mainwindow/MainWindow.h"

#include "channels/GuestCommands.h"
#include "common/UsageReport.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/CheckUploadProgressThread.h"
#include "mainwindow/UploadProgressWidget.h"
#include "startup/ConsoleRequest.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QThreadPool>

namespace {
// The console's list separator: a path holding it would reach the console cut in two.
const QLatin1String kUploadPathSeparator(":::");
// A shell command for the phone: it starts the file manager at the folder that receives the
// uploads.
const char kOpenUploadFolder[] = "am start -n com.cyanogenmod.filemanager/.activities.NavigationActivity "
                                 "--es extra_navigate_to /storage/emulated/0/Upload";
} // namespace

void MainWindow::clickUpload()
{
    reportClickEvent(QStringLiteral("cloud-upload"));
    const QStringList files = FileDialogs::openFileNames(this, tr("Title_PlsSelectFile"));
    if (!files.isEmpty())
        uploadFiles(files);
}

// Takes only local files. A URL that isn't local gives an empty path, and folders are left out
// without a message, so dropping two files and a folder uploads the two files.
void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && !QFileInfo(path).isDir())
            paths << path;
    }
    if (!paths.isEmpty())
        uploadFiles(paths);
}

// All paths are checked before anything is sent: one path with a dollar sign or the separator
// refuses the whole batch, so no part of it is uploaded.
void MainWindow::uploadFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.contains(QLatin1Char('$')) || path.contains(kUploadPathSeparator)) {
            RodeMsgBox box(tr("Tips_CannotContainSpecialCharacher"), RodeMsgBox::Information, this);
            box.addButton(tr("Btn_OK"), true);
            box.exec();
            return;
        }
    }
    // Base64 has neither '#' nor ':', so no file name can be mistaken for the "##" between the
    // command's fields. UTF-8 underneath keeps names in any script intact.
    const QString joined = paths.join(kUploadPathSeparator);
    const QString command =
        QStringLiteral("uploadfile##%1##%2").arg(getVmUuid(), QString::fromLatin1(joined.toUtf8().toBase64()));
    askConsoleLater(command, this, [this](const QString &answer) {
        QJsonObject reply;
        if (!readConsoleReply(answer, &reply))
            return;
        // A nonzero rc means the console didn't take the files, and no polling starts. A reply
        // without rc counts as 0, which is success.
        if (reply.value(QStringLiteral("rc")).toInt(0) != 0) {
            RodeMsgBox box(tr("Tips_SomeFileIsAlreadyUploading"), RodeMsgBox::Information, this);
            box.addButton(tr("Btn_OK"), true);
            box.exec();
            return;
        }
        // Progress is polled on a thread of its own, and each result comes back to
        // onUploadProgress.
        auto *poller = new CheckUploadProgressThread(this);
        connect(poller, &CheckUploadProgressThread::resultReady, this, &MainWindow::onUploadProgress);
        poller->start(QThread::InheritPriority);
    });
}

// The upload is finished only when value equals a nonzero total and the text is empty. So 3 of 3
// with no text ends it, while 3 of 3 with a text, or 0 of 0, keeps the bar on show.
void MainWindow::onUploadProgress(int value, int total, const QString &text)
{
    if (!m_uploadProgress)
        return;
    m_uploadProgress->setProgress(value, text);
    if (value != total || total == 0 || !text.isEmpty()) {
        placeUploadProgress();
        m_uploadProgress->show();
        m_uploadProgress->raise();
        return;
    }
    // The visible bar marks an upload not yet closed. A repeated final report finds it hidden and
    // doesn't open the folder on the phone a second time.
    if (m_uploadProgress->isVisible()) {
        m_uploadProgress->hide();
        sendGuestCmd(kOpenUploadFolder, nullptr, false);
    }
}

// The console's answer is waited for, so the request runs on a pool thread. The command is built
// beforehand and copied in, and uploadCancelling stays true for as long as the request lasts.
void MainWindow::onCancelUpload()
{
    const QString command = QStringLiteral("canceluploadfile##") + getVmUuid();
    QThreadPool::globalInstance()->start([command] {
        uploadCancelling = true;
        askConsole(command);
        uploadCancelling = false;
    });
}

void MainWindow::placeUploadProgress()
{
    if (!m_uploadProgress || !m_renderContainer)
        return;
    const QRect area(m_renderContainer->mapTo(this, QPoint(0, 0)), m_renderContainer->size());
    const int h = m_uploadProgress->height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the picture at top
    // 100 and 600 high, bottom() is 699; a bar 40 high starts at 660 and ends on row 699.
    m_uploadProgress->setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
}
