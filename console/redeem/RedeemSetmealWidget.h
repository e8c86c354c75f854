#pragma once

#include "redeem/RedeemCodeLists.h"

#include <QNetworkAccessManager>
#include <QWidget>

class QLabel;
class QNetworkReply;
class QPushButton;
class RedeemCodeBox;
class RedeemKindCheck;
class RodeLabel;

// The redeem centre's page for codes that obtain new phones: the codes are
// checked, shown as chips, and the usable ones exchanged at once.
class RedeemSetmealWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RedeemSetmealWidget(QWidget *parent);

    void queryCodes();
    void activateCodes();

    QString enteredText() const { return m_enteredText; }
    const RedeemCodeLists::NewPhoneCodes &codes() const { return m_codes; }
    RedeemCodeBox *codeBox() const { return m_codeBox; }
    QLabel *validTip() const { return m_validTip; }
    RodeLabel *invalidTip() const { return m_invalidTip; }
    QPushButton *confirmButton() const { return m_confirmButton; }

signals:
    void sig_closeDialog();

public slots:
    void onbtnClickInputCode();
    void onbtnClickClear();
    void onbtnClickComfirmExchange();
    void onRequestCheckValidFinished(QNetworkReply *reply);
    void onRequestActivateFinished(QNetworkReply *reply);
    // Sets the entered text as the input dialog would and checks it.
    void enterCodes(const QString &text);

private:
    void refreshCodeItems();
    void updateCodeTips();
    void removeCode(const QString &code);
    // One line for the codes of the last check that cannot be used here.
    void logRefusedCodes();

    QString m_enteredText;
    QStringList m_codesToCheck;
    RedeemCodeLists::NewPhoneCodes m_codes;
    RedeemCodeBox *m_codeBox = nullptr;
    QLabel *m_validTip = nullptr;
    RodeLabel *m_invalidTip = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QNetworkAccessManager m_checkManager;
    int m_checkLost = 0;
    // The codes of the last check's reply.
    QStringList m_checkedCodes;
    // Whether the codes found invalid here are renewal codes.
    RedeemKindCheck *m_kindCheck = nullptr;
    QNetworkAccessManager m_activateManager;
};
