#pragma once

#include "batch_dialogs/BatchAppListDialog.h"

#include <QList>
#include <QVariant>

// Installs package files of the cloud storage on the given phones, each phone
// taking the checked files one after the other.
class BatchInstallDialog : public BatchAppListDialog
{
    Q_OBJECT
public:
    BatchInstallDialog(const QList<ItemInfo *> &phones, QWidget *parent);
    ~BatchInstallDialog() override;

    void loadPackageList();
    void sendInstallCommand(const QString &strUuid, const QString &strFileName);

    QPushButton *uploadButton() const { return m_uploadButton; }

signals:
    void sigInstallAppFinished(QString strCurrentFileName, QString strUuid, QString strResult);

public slots:
    void onbtnUploadApk();
    void onbtnInstallApp();
    QVariant installAppFinished(QVariant *value);
    void onInstallAppFinished(QString strCurrentFileName, QString strUuid, QString strResult);

protected:
    void sendItemCommand(const QString &uuid, const QString &key) override;

private:
    QPushButton *m_uploadButton = nullptr;
    QPushButton *m_installButton = nullptr;
};
