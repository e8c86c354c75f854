#pragma once

#include "account/CodeConfirmDialog.h"

#include <QNetworkAccessManager>

// Deletes the logged-in account at the service, after an SMS code to the
// account's number and a last warning.
class DestoryAccountDialog : public CodeConfirmDialog
{
    Q_OBJECT
public:
    explicit DestoryAccountDialog(QWidget *parent);

signals:
    // The account is gone; emitted after the dialog has closed.
    void sigDestorySuccess();

public slots:
    void onBtnClickOK() override;
    void onDestoryAccountNetworkReply(QNetworkReply *reply);

private:
    QNetworkAccessManager m_destoryManager;
};
