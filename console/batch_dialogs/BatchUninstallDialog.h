#pragma once

#include "batch_dialogs/BatchAppListDialog.h"

#include <QList>
#include <QVariant>

// Uninstalls apps from the given phones (mode 0) or stops them (mode 1); the
// rows are the union of the phones' app lists in the order they arrive.
class BatchUninstallDialog : public BatchAppListDialog
{
    Q_OBJECT
public:
    BatchUninstallDialog(const QList<ItemInfo *> &phones, int mode, QWidget *parent);
    ~BatchUninstallDialog() override;

    void requestPackageList();
    void sendAppCommand(const QString &strUuid, const QString &strPackageName);

    int mode() const { return m_mode; }
    QWidget *loadingIndicator() const { return m_loadingIndicator; }

signals:
    void sigReceiveAppList(QString strData);
    void sigUninstallFinished(QString strPackageName, QString strUuid, QString strResult);

public slots:
    void onbtnUninstallApp();
    void onReceiveAppList(QString strData);
    void onUninstallAppFinished(QString strPackageName, QString strUuid, QString strResult);
    QVariant receiveAppList(QVariant *value);
    QVariant uninstallAppFinished(QVariant *value);

protected:
    void sendItemCommand(const QString &uuid, const QString &key) override;

private:
    QWidget *m_loadingIndicator = nullptr;
    int m_mode = 0;
};
