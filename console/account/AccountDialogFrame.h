#pragma once

#include "platform/InputMethodContexts.h"
#include "widgets/RodeBaseDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QVBoxLayout;
class SmsCountdown;

// The frame the account dialogs share: a modal dialog, dragged by its body,
// 488 wide, with the product head on top and below it a body of rows built by
// the dialog (title, phone and code fields, the OK button). It also carries
// the SMS-code request and reply, and the reply handling of an /account.php
// request, which the dialogs run the same way.
class AccountDialogFrame : public RodeBaseDialog
{
    Q_OBJECT
public:
    // Shows the dialog and returns at once (it is modal).
    void showDialog();

    // A message box with "Btn_OK", run to its end.
    static void execMessageBox(QWidget *parent, const QString &text);

protected:
    AccountDialogFrame(QWidget *parent, int height, const QString &title);

    // A phone-number field: digits with an optional leading "+", at most 11.
    QLineEdit *addPhoneField(const QString &placeholder);
    // A code field with its get-code button at its right end.
    QLineEdit *addCodeField(const QString &placeholder, QPushButton **getCodeButton);
    QPushButton *addOkButton(const QString &text);
    void addSpacing();
    // The expanding spacer below the last row; ends the construction.
    void finishBody();

    // Keeps the account's number in the field's property "currentPhone" and
    // shows it masked; the field is editable only when there is no number.
    static void showCurrentPhone(QLineEdit *field, const QString &phone);
    static QString currentPhone(const QLineEdit *field);

    // Asks for a code, or shows the number tip and sends nothing.
    void requestSmsCode(QNetworkAccessManager *manager, const QString &phoneNumber, bool check);
    // A successful code reply starts the countdown (showing 59 at once); a
    // failed one is shown as a tip.
    void handleSmsCodeReply(QNetworkReply *reply, SmsCountdown *countdown);
    // True when the service accepted the request; a failure is shown as a tip.
    // No result code ends the login here.
    bool handleAccountReply(QNetworkReply *reply, bool logBody);
    void showPhoneNumberTip();

    void resizeEvent(QResizeEvent *event) override;

    ImeContext m_imeContext = 0;
    QFrame *m_headFrame = nullptr;
    QLabel *m_headLabel = nullptr;
    QFrame *m_bodyFrame = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QLabel *m_titleLabel = nullptr;
};
