#pragma once

#include "account/CodeConfirmDialog.h"

#include <QNetworkAccessManager>

// Takes a bound WeChat or QQ login off the account, after an SMS code to the
// account's number.
class UnbindDialog : public CodeConfirmDialog
{
    Q_OBJECT
public:
    explicit UnbindDialog(QWidget *parent);

    // 1 QQ, anything else WeChat.
    void setThirdPartyType(int type);

signals:
    // The service removed the binding of this provider type.
    void sigUnbindSuccess(int nType);

public slots:
    void onBtnClickOK() override;
    void onUnbindNetworkReply(QNetworkReply *reply);

private:
    QNetworkAccessManager m_unbindManager;
    qint32 m_type = 0;
};
