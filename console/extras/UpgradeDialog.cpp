/*
 * Builds the update window and drives it from the service's answer to the start of the installer.
 * checkUpgrade sends the query, onCheckReply stores the offer and emits sigFindUpgrade, and
 * onSetUpgradeInfo shows it. The download button starts a transfer whose progress and errors
 * arrive through queued signals, while its completion comes in from outside through
 * onDownloadFinished, which clicks the install button itself. Which of the three buttons is
 * visible marks the current stage, so the handlers that reset, start, cancel or fail a download
 * each set all three.
 */
#include "extras/UpgradeDialog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "extras/HttpDownload.h"
#include "extras/HttpDownloadController.h"
#include "mainwindow/MainWindow.h"
#include "platform/InstallerLauncher.h"
#include "shell/ConsoleMainWindow.h"
#include "util/Md5.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("greenButton"));
    button->setFixedSize(scaledPixels(100), scaledPixels(28));
    return button;
}

// The download has to report its end with the event type the main window listens for, since that
// window passes the finished file on to this dialog. Without such a window a newly registered type
// stands in, a different one on each call.
int downloadEventType()
{
    auto *window = gMainWindow ? qobject_cast<MainWindow *>(gMainWindow->widget()) : nullptr;
    return window ? window->downloadFinishedEventType : QEvent::registerEventType();
}
} // namespace

UpgradeDialog::UpgradeDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_Upgrade"), 1)
{
    setFixedSize(scaledPixels(485), scaledPixels(306));

    m_logoLabel = new QLabel(m_contentWidget);
    m_logoLabel->setObjectName(QStringLiteral("upgrade_logo"));
    m_logoLabel->setFixedSize(scaledPixels(45), scaledPixels(45));
    m_titleLabel = new QLabel(m_contentWidget);
    m_titleLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    m_notesBox = new QTextEdit(m_contentWidget);
    m_notesBox->setObjectName(QStringLiteral("upgrade_details"));
    m_notesBox->setReadOnly(true);
    m_notesBox->setFixedSize(scaledPixels(367), scaledPixels(133));
    m_statusLabel = new QLabel(m_contentWidget);
    m_statusLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12_Blue"));
    m_statusLabel->setFixedHeight(scaledPixels(28));
    m_progressBar = new QProgressBar(m_contentWidget);
    m_progressBar->setTextVisible(false);
    // Whole percents, the unit onDownloadProgress computes.
    m_progressBar->setRange(0, 100);
    m_progressBar->setFixedHeight(scaledPixels(4));
    m_downloadButton = makeButton(tr("Btn_StartDownload"), m_contentWidget);
    m_cancelButton = makeButton(tr("Btn_CancelDownload"), m_contentWidget);
    m_installButton = makeButton(tr("Btn_StartINstall"), m_contentWidget);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_downloadButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_installButton);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleLabel);
    column->addSpacing(5);
    column->addWidget(m_notesBox);
    column->addWidget(m_statusLabel);
    column->addWidget(m_progressBar);
    // Takes up the spare height, so the buttons stay at the bottom whether or not the progress bar
    // is shown.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(buttons);

    auto *row = new QHBoxLayout(m_contentWidget);
    row->setContentsMargins(30, 20, 30, 20);
    row->setSpacing(10);
    row->addWidget(m_logoLabel, 0, Qt::AlignTop);
    row->addLayout(column);

    // Start stage: only the download button shows.
    m_progressBar->hide();
    m_cancelButton->hide();
    m_installButton->hide();

    connect(this, &UpgradeDialog::sigFindUpgrade, this, &UpgradeDialog::onSetUpgradeInfo);
    // Closing the window raises the same signal as a started installer, because the update cannot
    // be put off.
    connect(m_closeButton, &QToolButton::clicked, this, &UpgradeDialog::sigCloseApp);
    connect(m_downloadButton, &QPushButton::clicked, this, &UpgradeDialog::onBtnClickDownload);
    connect(m_cancelButton, &QPushButton::clicked, this, &UpgradeDialog::onBtnClickCancelDownload);
    connect(m_installButton, &QPushButton::clicked, this, &UpgradeDialog::onBtnClickInstall);
}

void UpgradeDialog::checkUpgrade()
{
#ifndef QT_NO_DEBUG
    // With a test address configured, a debug build skips the query and announces the upgrade at
    // once.
    const QString testUrl = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::testupgrade).toString();
    if (!testUrl.isEmpty()) {
        m_url = testUrl;
        emit sigFindUpgrade();
        return;
    }
#endif
    QUrl url(gHostAddress + QStringLiteral("/new_market/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("RaVadurUpdate"));
    // QUrlQuery leaves a plus sign as it stands, and servers commonly read that as a space.
    // Encoding first turns "a+b" into "a%2Bb".
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("client_version"), QLatin1String(kClientVersion));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &UpgradeDialog::onCheckReply);
    request->start(QThread::InheritPriority);
}

// A network error, an empty or unparsable body or a nonzero rc leaves the stored offer as it was.
// An answer without an address overwrites the offer but announces nothing.
void UpgradeDialog::onCheckReply(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        return;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (body.isEmpty() || error.error != QJsonParseError::NoError)
        return;
    const QJsonObject object = document.object();
    // A missing or non-numeric rc reads as 0 and so passes as success.
    if (object.value(QLatin1String("rc")).toInt(0) != 0)
        return;
    const QJsonObject data = object.value(QLatin1String("data")).toObject();
    m_url = data.value(QLatin1String("url")).toString();
    m_md5 = data.value(QLatin1String("md5")).toString();
    m_ver = data.value(QLatin1String("ver")).toString();
    m_info = data.value(QLatin1String("info")).toString();
    if (!m_url.isEmpty())
        emit sigFindUpgrade();
}

void UpgradeDialog::onSetUpgradeInfo()
{
    m_titleLabel->setText(m_ver + tr("Lb_UpdateLog"));
    m_notesBox->setText(m_info);
    // Stops a download still running for an earlier offer before the buttons go back to the start.
    // With no download connected the signal has no effect.
    emit sigCancelDownload();
    m_progressBar->setValue(0);
    m_statusLabel->setText(QString());
    m_statusLabel->show();
    m_progressBar->hide();
    m_installButton->hide();
    m_cancelButton->hide();
    m_downloadButton->show();
}

void UpgradeDialog::onBtnClickDownload()
{
    if (m_url.isEmpty())
        return;
    // A folder of the user's own: the installer it receives is run from there.
    QTemporaryDir folder(QDir::temp().filePath(QLatin1String(projectName) + QStringLiteral("-upgrade-XXXXXX")));
    if (!folder.isValid()) {
        showFailure(tr("Lb_DownInstallerFailed"));
        return;
    }
    // The local QTemporaryDir would otherwise delete the folder when this function returns, while
    // the download still needs it.
    folder.setAutoRemove(false);
    m_downloadFolder = folder.path();
    // Forgets an earlier file, so onBtnClickInstall does nothing until this download has
    // completed.
    m_downloadedFile.clear();

    auto *download = new HttpDownload(m_url.toLocal8Bit().constData(), m_downloadFolder, downloadEventType(),
                                      QString());
    // Queued, so the cancellation runs from the event loop of the thread the download lives in and
    // not inside the emit. The connection ends when the download object is destroyed.
    connect(this, &UpgradeDialog::sigCancelDownload, download, &HttpDownload::cancelDownload,
            Qt::QueuedConnection);
    connect(download, &HttpDownload::sigError, this, &UpgradeDialog::onDownloadError, Qt::QueuedConnection);
    auto *controller = new HttpDownloadController(download, this);
    connect(download, &HttpDownload::sigDownProg, this, &UpgradeDialog::onDownloadProgress, Qt::QueuedConnection);
    // Started only after the signals are connected, so an early error or progress report is not
    // missed.
    emit controller->startDownload(false);

    m_statusLabel->setText(QString());
    m_progressBar->setValue(0);
    m_statusLabel->show();
    m_progressBar->show();
    m_downloadButton->hide();
    m_cancelButton->show();
    m_installButton->hide();
}

// A total of zero or less gives no percentage: the bar keeps its value and the text repeats it.
// The product is 64 bits wide, which large installers need: 50,000,000 of 200,000,000 bytes passes
// through 5,000,000,000 and gives 25.
void UpgradeDialog::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesTotal > 0)
        m_progressBar->setValue(int(bytesReceived * 100 / bytesTotal));
    m_statusLabel->setText(tr("Lb_DownInstallerProgress").arg(m_progressBar->value()));
}

// Goes back to the start stage without waiting for the transfer to stop. Hiding the cancel button
// is also what makes onDownloadError ignore an error that arrives late.
void UpgradeDialog::onBtnClickCancelDownload()
{
    emit sigCancelDownload();
    m_statusLabel->hide();
    m_progressBar->hide();
    m_downloadButton->show();
    m_cancelButton->hide();
    m_installButton->hide();
}

void UpgradeDialog::onDownloadError(QNetworkReply::NetworkError)
{
    // Only the download on screen: a cancelled one reports nothing.
    if (!m_cancelButton->isVisible())
        return;
    showFailure(tr("Lb_DownInstallerFailed"));
}

// The stored address is kept, so the next click on the download button tries again in a new
// folder.
void UpgradeDialog::showFailure(const QString &text)
{
    m_statusLabel->setText(text);
    m_statusLabel->show();
    m_progressBar->hide();
    m_downloadButton->show();
    m_cancelButton->hide();
    m_installButton->hide();
}

void UpgradeDialog::onDownloadFinished(const QString &filePath)
{
    m_downloadedFile = filePath;
    // Set here because the last progress report may have fallen short of the end or carried no
    // total.
    m_progressBar->setValue(100);
    m_statusLabel->setText(tr("Lb_DownHaveFinished"));
    m_downloadButton->hide();
    m_cancelButton->hide();
    // An earlier install attempt may have left the button disabled, and click() does nothing on a
    // disabled button.
    m_installButton->setEnabled(true);
    m_installButton->show();
    // Runs onBtnClickInstall directly, so the digest check and the launch take place before this
    // method returns.
    m_installButton->click();
}

void UpgradeDialog::onBtnClickInstall()
{
    if (m_url.isEmpty() || m_downloadedFile.isEmpty())
        return;
    // Stays disabled after a successful launch, so the installer is not started twice from here.
    m_installButton->setEnabled(false);
    m_statusLabel->setText(tr("Lb_Installing"));
    // Checked on each attempt, also when the user repeats a failed launch, because the file has
    // been lying on disk in between. On a mismatch the file and its stored path are both dropped,
    // so only a new download leads back to the install step.
    if (!fileMatchesMd5(m_downloadedFile, m_md5)) {
        QFile::remove(m_downloadedFile);
        m_downloadedFile.clear();
        showFailure(tr("Lb_InstallerDigestMismatch"));
        return;
    }
    if (!InstallerLauncher::instance()->startInstaller(m_downloadedFile, {QStringLiteral("-a")},
                                                       m_downloadFolder)) {
        // The file has passed the digest check and stays in place, so the launch can be repeated
        // without another download.
        m_installButton->setEnabled(true);
        m_statusLabel->setText(tr("Lb_InstallerStartFailed"));
        return;
    }
    emit sigCloseApp();
}
