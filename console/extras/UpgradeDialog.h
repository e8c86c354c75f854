#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QNetworkReply>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The mandatory client update: asks the service whether an installer is to be
// installed, and offers only to download and install it or to end the
// console. The installer is started only when the file written matches the
// digest the service sent.
class UpgradeDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    static constexpr const char *kClientVersion = "1.6.7";

    explicit UpgradeDialog(QWidget *parent);

    void checkUpgrade();
    // The main window received the download's completion for this file.
    void onDownloadFinished(const QString &filePath);

    QString url() const { return m_url; }
    QString md5() const { return m_md5; }
    QString ver() const { return m_ver; }
    QString info() const { return m_info; }
    // The folder of the last download; empty before the first.
    QString downloadFolder() const { return m_downloadFolder; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QTextEdit *notesBox() const { return m_notesBox; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *installButton() const { return m_installButton; }

signals:
    void sigFindUpgrade();
    void sigCancelDownload();
    void sigCloseApp();

public slots:
    void onSetUpgradeInfo();
    void onBtnClickDownload();
    void onBtnClickCancelDownload();
    void onBtnClickInstall();
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
    void onCheckReply(QNetworkReply *reply);
    void onDownloadError(QNetworkReply::NetworkError code);
    // Back to where the download button starts a fresh download, with a text.
    void showFailure(const QString &text);

    QString m_url;
    QString m_md5;
    QString m_ver;
    QString m_info;
    QString m_downloadFolder;
    QString m_downloadedFile;

    QLabel *m_logoLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QTextEdit *m_notesBox = nullptr;
    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_installButton = nullptr;
};
