// Files from the desktop to the phone, handed to the console, which uploads
// them; the window shows the console's progress at its bottom.
#include "mainwindow/WindowUpload.h"

#include "mainwindow/MainWindow.h"

#include "channels/GuestCommands.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/CheckUploadProgressThread.h"
#include "mainwindow/UploadProgressWidget.h"
#include "startup/ConsoleRequest.h"
#include "widgets/RodeMsgBox.h"

#include <QThreadPool>

namespace {
// The console's list separator: a path holding it would reach the console cut in two.
const QLatin1String kUploadPathSeparator(":::");
const char kOpenUploadFolder[] = "am start -n com.cyanogenmod.filemanager/.activities.NavigationActivity "
                                 "--es extra_navigate_to /storage/emulated/0/Upload";
} // namespace

WindowUpload::WindowUpload(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

void WindowUpload::createProgressWidget()
{
    if (m_uploadProgress)
        return;
    m_uploadProgress = new UploadProgressWidget(m_window);
    m_uploadProgress->hide();
    connect(m_uploadProgress, &UploadProgressWidget::sigCancelUpload, m_window, &MainWindow::onCancelUpload);
}

// One path with a dollar sign or the separator refuses the whole batch before anything is sent, so
// the console never gets part of a selection.
void WindowUpload::uploadFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.contains(QLatin1Char('$')) || path.contains(kUploadPathSeparator)) {
            RodeMsgBox box(MainWindow::tr("Tips_CannotContainSpecialCharacher"), RodeMsgBox::Information, m_window);
            box.addButton(MainWindow::tr("Btn_OK"), true);
            box.exec();
            return;
        }
    }
    const QString joined = paths.join(kUploadPathSeparator);
    // Base64 has neither # nor a colon, so no path can break up the command's own ## fields. Paths
    // /a and /b join to /a:::/b and travel as L2E6OjovYg==.
    const QString command =
        QStringLiteral("uploadfile##%1##%2").arg(getVmUuid(), QString::fromLatin1(joined.toUtf8().toBase64()));
    askConsoleLater(command, this, [this](const QString &answer) {
        QJsonObject reply;
        if (!readConsoleReply(answer, &reply))
            return;
        // A reply without an rc counts as 0, so it starts the polling like an accepted upload.
        if (reply.value(QStringLiteral("rc")).toInt(0) != 0) {
            RodeMsgBox box(MainWindow::tr("Tips_SomeFileIsAlreadyUploading"), RodeMsgBox::Information, m_window);
            box.addButton(MainWindow::tr("Btn_OK"), true);
            box.exec();
            return;
        }
        auto *poller = new CheckUploadProgressThread(m_window);
        connect(poller, &CheckUploadProgressThread::resultReady, this, &WindowUpload::onUploadProgress);
        poller->start(QThread::InheritPriority);
    });
}

void WindowUpload::onUploadProgress(int value, int total, const QString &text)
{
    if (!m_uploadProgress)
        return;
    m_uploadProgress->setProgress(value, text);
    // The upload counts as finished only when value equals a total other than zero and no text is
    // left. 5 of 5 with empty text ends it, while 0 of 0, or 5 of 5 with a text, keeps the bar up.
    if (value != total || total == 0 || !text.isEmpty()) {
        m_window->placeUploadProgress();
        m_uploadProgress->show();
        m_uploadProgress->raise();
        return;
    }
    // Hiding the bar also marks the end as handled: a repeated final report finds it hidden and
    // does not open the folder again.
    if (m_uploadProgress->isVisible()) {
        m_uploadProgress->hide();
        sendGuestCmd(kOpenUploadFolder, nullptr, false);
    }
}

void WindowUpload::onCancelUpload()
{
    // The command is built here and copied into the task, so the pool thread touches no member,
    // and the GUI thread does not wait for the console's answer.
    const QString command = QStringLiteral("canceluploadfile##") + getVmUuid();
    QThreadPool::globalInstance()->start([command] {
        uploadCancelling = true;
        askConsole(command);
        uploadCancelling = false;
    });
}

void WindowUpload::placeUploadProgress(QWidget *renderContainer)
{
    if (!m_uploadProgress || !renderContainer)
        return;
    // The bar is a child of the window, so the area is first mapped to the window's coordinates.
    const QRect area(renderContainer->mapTo(m_window, QPoint(0, 0)), renderContainer->size());
    const int h = m_uploadProgress->height();
    // QRect's bottom() is the last row inside, hence the + 1: an area from 40 with height 600 has
    // bottom 639, and a bar 30 high starts at 610.
    m_uploadProgress->setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
}
