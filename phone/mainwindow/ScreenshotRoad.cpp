// The Screenshot button: the phone makes the picture, the download channel
// brings it into the phone's screenshot folder, the ring over the button shows
// how far it came.
#include "mainwindow/ScreenshotRoad.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"

#include "channels/DownloadFileService.h"
#include "channels/GuestCommands.h"
#include "common/ScreenshotNames.h"
#include "common/ScreenshotWriter.h"
#include "common/UsageReport.h"
#include "config/VMInfo.h"
#include "mainwindow/DownloadScreenshotProcessWidget.h"
#include "mainwindow/WindowThreadCall.h"
#include "startup/PhoneGlobals.h"
#include "util/SharedHelpers.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeToolBar.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int kScreenshotNoticeMs = 5000;
constexpr int kScreenshotNormalMode = 2;
constexpr int kScreenshotForcedMode = 1;

QSize screenshotScreenSize()
{
    const VMInfo *info = VMInfo::get();
    return info ? QSize(info->phoneWidth, info->phoneHeight) : QSize();
}
} // namespace

// One screenshot's names and the file its pieces go to, shared by the
// download's callbacks on whichever thread they run.
struct ScreenshotRoad::ScreenshotDownload
{
    ScreenshotDownload(QString phoneName, QString local, QString ext, const QString &path)
        : nameOnPhone(std::move(phoneName))
        , localName(std::move(local))
        , extension(std::move(ext))
        , writer(path)
    {
    }

    QString nameOnPhone;
    QString localName;
    QString extension;
    ScreenshotWriter writer;
};

ScreenshotRoad::ScreenshotRoad(MainWindow *window, DownloadScreenshotProcessWidget *progress)
    : QObject(window)
    , m_window(window)
    , m_screenshotProgress(progress)
{
}

QToolButton *ScreenshotRoad::screenshotButton() const
{
    if (!m_window->toolbar()->shapeToolBar())
        return nullptr;
    return qobject_cast<QToolButton *>(
        m_window->toolbar()->shapeToolBar()->widgetForAction(m_window->toolbar()->toolbarAction(QStringLiteral("actionScreenshot"))));
}

void ScreenshotRoad::clickScreenshot()
{
    reportClickEvent(QStringLiteral("cloud-screenshot"));
    if (m_screenshotInProgress) {
        RodeMsgBox box(MainWindow::tr("Tips_PlsWaitUntilScreenshotFinished"), RodeMsgBox::Information, m_window);
        box.addButton(MainWindow::tr("Btn_OK"), true);
        box.exec();
        return;
    }
    if (QToolButton *button = screenshotButton())
        button->setEnabled(false);
    m_screenshotProgress->setProgress(0);
    m_window->onRefreshCounterTimeout();
    m_window->counterTimer()->start();

    const ScreenshotNames names
        = ScreenshotNames::forPhone(gPhoneVersion, screenshotScreenSize(), QDateTime::currentDateTime());
    const QPointer<ScreenshotRoad> self(this);
    // The reply itself says nothing; a command that never ran ends the screenshot at once.
    auto onReply = [self, names](const QByteArray &reply) {
        const bool ran = !reply.startsWith(ShellCommandService::kNotStarted);
        onWindowThread(self, [names, ran](ScreenshotRoad *window) {
            if (ran)
                window->downloadScreenshot(names.nameOnPhone, names.localName, names.extension, false);
            else
                window->endScreenshot(false);
        });
    };
    const bool queued = names.guestCommand ? sendGuestCmd(names.command.constData(), onReply, false)
                                           : sendHostCmd(names.command.constData(), onReply, false);
    if (!queued)
        endScreenshot(false);
}

void ScreenshotRoad::downloadScreenshot(const QString &nameOnPhone, const QString &localName, const QString &extension,
                                    bool force)
{
    const QString folder = getScreenshotFolder(getVmUuid());
    auto download = std::make_shared<ScreenshotDownload>(nameOnPhone, localName, extension,
                                                         ScreenshotNames::localPath(folder, localName, extension));
    queueScreenshotDownload(download, force);
}

void ScreenshotRoad::queueScreenshotDownload(const std::shared_ptr<ScreenshotDownload> &download, bool force)
{
    m_screenshotInProgress = true;
    const int kind = gPhoneVersion > ScreenshotNames::kGuestScreenshotVersion ? ScreenshotNames::kGuestKind
                                                                              : ScreenshotNames::kHostKind;
    const QPointer<ScreenshotRoad> self(this);
    const bool queued = DownloadFileService::getInstance()->addTask(
        download->nameOnPhone, kind,
        [self, download](const QString &, TransferStatus status, const QByteArray &piece) {
            if (ScreenshotRoad *window = self.data())
                window->onScreenshotDownload(download, status, piece);
        },
        force ? kScreenshotForcedMode : kScreenshotNormalMode);
    if (!queued) {
        const QPointer<ScreenshotRoad> guard(this);
        onWindowThread(guard, [](ScreenshotRoad *window) { window->endScreenshot(false); });
    }
}

// Runs on the download channel's threads (pieces and the refusal) or the GUI
// thread (the end and failures).
void ScreenshotRoad::onScreenshotDownload(const std::shared_ptr<ScreenshotDownload> &download, TransferStatus status,
                                      const QByteArray &piece)
{
    const QPointer<ScreenshotRoad> self(this);
    switch (status) {
    case TransferStatus::Piece:
        setCurrentScreenshotFile(download->writer.path());
        download->writer.append(piece);
        return;
    case TransferStatus::Refused:
        // The phone sends only in its forced mode: the user decides.
        m_screenshotInProgress = false;
        if (askForceTransport())
            queueScreenshotDownload(download, true);
        else
            emit m_window->sigDownloadScreenShootFinished();
        return;
    case TransferStatus::Done:
        // Unpacking takes as long as it takes; the window stays responsive.
        QThreadPool::globalInstance()->start([self, download] {
            const bool saved = download->writer.finish() == ScreenshotWriter::Outcome::Saved;
            onWindowThread(self, [saved](ScreenshotRoad *window) { window->endScreenshot(saved); });
        });
        return;
    case TransferStatus::Failed:
        download->writer.discard();
        onWindowThread(self, [](ScreenshotRoad *window) { window->endScreenshot(false); });
        return;
    }
}

bool ScreenshotRoad::askForceTransport()
{
    if (QThread::currentThread() == thread())
        return m_window->onQueryForceTransport();
    return emit m_window->sigQueryForceTransport();
}

void ScreenshotRoad::endScreenshot(bool saved)
{
    emit m_window->sigDownloadScreenShootFinished();
    m_screenshotInProgress = false;
    if (saved)
        emit m_window->showTrayMsg(
            QObject::tr("Tips_ScreenshotSavedInSomeWhere").arg(getMsgLinkColor(RodeMsgBox::Information)),
            kScreenshotNoticeMs, 1);
    else
        emit m_window->showTrayMsg(MainWindow::tr("Tips_ScreenshotNotSaved"), kScreenshotNoticeMs, 0);
}

void ScreenshotRoad::onRefreshCounterTimeout()
{
    showScreenshotButtonState();
    const QString file = currentScreenshotFile();
    if (!file.isEmpty() && m_screenshotProgress)
        m_screenshotProgress->setProgress(
            ScreenshotNames::progressPercent(QFileInfo(file).size(), screenshotScreenSize()));
}

void ScreenshotRoad::onDownloadScreenShootFinished()
{
    m_window->counterTimer()->stop();
    if (QToolButton *button = screenshotButton())
        button->setEnabled(true);
    m_screenshotProgress->setProgress(-1);
    setCurrentScreenshotFile(QString());
    showScreenshotButtonState();
}

bool ScreenshotRoad::onQueryForceTransport()
{
    RodeMsgBox box(MainWindow::tr("Tips_AreYouWantToForceTransport"), RodeMsgBox::Information, m_window);
    QPushButton *ok = box.addButton(MainWindow::tr("Btn_OK"), true);
    box.addButton(MainWindow::tr("Btn_Cancel"));
    box.exec();
    return box.clickedButton() == ok;
}

void ScreenshotRoad::showScreenshotButtonState()
{
    QToolButton *button = screenshotButton();
    if (!button)
        return;
    const QString status = button->isEnabled() ? QStringLiteral("0") : QStringLiteral("1");
    if (button->property("status").toString() == status)
        return;
    button->setProperty("status", status);
    QApplication::style()->unpolish(button);
    QApplication::style()->polish(button);
}

QString ScreenshotRoad::currentScreenshotFile() const
{
    QMutexLocker lock(&m_screenshotFileMutex);
    return m_screenshotFile;
}

void ScreenshotRoad::setCurrentScreenshotFile(const QString &path)
{
    QMutexLocker lock(&m_screenshotFileMutex);
    m_screenshotFile = path;
}
