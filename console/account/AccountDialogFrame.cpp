/*
 * Builds the common body of the account dialogs, a fixed-height head above a column of fields, and
 * handles the requests and replies those dialogs share. The constructor lays out the head and the
 * title; the add methods then append widgets to the column in call order, and finishBody closes it
 * once all of them exist. Text-message codes are requested through a signed form, and a failed
 * reply ends as an animated tip over the dialog.
 */
#include "account/AccountDialogFrame.h"

#include "account/AccountReplyOutcome.h"
#include "account/AccountRequests.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "login/AccountConventions.h"
#include "login/SmsCountdown.h"
#include "shell/ConsoleUtils.h"
#include "util/SharedHelpers.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>
#include <QtDebug>

// The height is given before display scaling, like the other sizes here. The title goes to the
// body's label, and the base class gets an empty string.
AccountDialogFrame::AccountDialogFrame(QWidget *parent, int height, const QString &title)
    : RodeBaseDialog(parent, QString(), 1)
{
    setModal(true);
    setEnableDragBody(true);
    // Qt holds back a hidden widget's resize event until it is shown, so resizeEvent does not run
    // before m_headFrame is set below.
    setFixedSize(scaledPixels(488), scaledPixels(height));

    auto *contentLayout = new QVBoxLayout(m_contentWidget);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    m_headFrame = new QFrame(m_contentWidget);
    m_headFrame->setObjectName(QStringLiteral("loginwindow_headframe"));
    m_headFrame->setFixedHeight(scaledPixels(125));
    auto *headLayout = new QHBoxLayout(m_headFrame);
    headLayout->setContentsMargins(0, scaledPixels(6), 0, 0);
    headLayout->setSpacing(0);
    headLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_headLabel = new QLabel(tr("Title_DuvurAvoriveName"), m_headFrame);
    m_headLabel->setObjectName(QStringLiteral("loginwindow_login"));
    headLayout->addWidget(m_headLabel);

    m_bodyFrame = new QFrame(m_contentWidget);
    m_bodyLayout = new QVBoxLayout(m_bodyFrame);
    m_bodyLayout->setContentsMargins(scaledPixels(63), 0, scaledPixels(63), scaledPixels(32));
    m_bodyLayout->setAlignment(Qt::AlignCenter);
    m_bodyLayout->setSpacing(scaledPixels(16));

    m_titleLabel = new QLabel(title, m_bodyFrame);
    m_titleLabel->setObjectName(QStringLiteral("loginwindow_label_logintitle"));
    m_titleLabel->setFixedSize(scaledPixels(360), scaledPixels(60));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_bodyLayout->addWidget(m_titleLabel);
    // Comes on top of the layout's own spacing: 16 + 16 leaves 32 unscaled pixels between the
    // title and the first field.
    addSpacing();

    // The head has a fixed height, so the body takes whatever the dialog's height leaves.
    contentLayout->addWidget(m_headFrame);
    contentLayout->addWidget(m_bodyFrame);
}

// Returns at once; the modal flag set in the constructor still blocks the application's other
// windows.
void AccountDialogFrame::showDialog()
{
    show();
}

void AccountDialogFrame::execMessageBox(QWidget *parent, const QString &text)
{
    // On the heap: the box must not be deleted twice if its parent goes away
    // while the box's own event loop runs.
    QPointer<RodeMsgBox> box = new RodeMsgBox(text, RodeMsgBox::Information, parent);
    box->addButton(tr("Btn_OK"), true);
    box->exec();
    // If the parent has already destroyed the box, the QPointer is null and this delete does
    // nothing.
    delete box;
}

QLineEdit *AccountDialogFrame::addPhoneField(const QString &placeholder)
{
    auto *field = new QLineEdit(m_bodyFrame);
    field->setObjectName(QStringLiteral("loginwindow_edit_phonenumber"));
    field->setPlaceholderText(placeholder);
    // Allows one optional leading plus and then digits. The field owns the validator, so both go
    // together.
    field->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\+?[0-9]+$")), field));
    // The plus counts towards the limit: with it, ten digits fit.
    field->setMaxLength(11);
    field->setFixedHeight(scaledPixels(40));
    m_bodyLayout->addWidget(field);
    return field;
}

// Places the button inside the line edit, which owns it. The button is handed back through
// getCodeButton, which is written unconditionally and so must not be null.
QLineEdit *AccountDialogFrame::addCodeField(const QString &placeholder, QPushButton **getCodeButton)
{
    auto *field = new QLineEdit(m_bodyFrame);
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(scaledPixels(40));
    auto *button = new QPushButton(field);
    button->setObjectName(QStringLiteral("loginwindow_button_getsmscode"));
    button->setFixedSize(scaledPixels(96), scaledPixels(40));
    button->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPixels(4));
    // The stretch takes the free width and pushes the button to the field's right edge.
    layout->addStretch();
    layout->addWidget(button);
    m_bodyLayout->addWidget(field);
    *getCodeButton = button;
    return field;
}

QPushButton *AccountDialogFrame::addOkButton(const QString &text)
{
    auto *button = new QPushButton(text, m_bodyFrame);
    button->setObjectName(QStringLiteral("greenButton_14"));
    button->setFixedHeight(scaledPixels(40));
    m_bodyLayout->addWidget(button);
    return button;
}

void AccountDialogFrame::addSpacing()
{
    m_bodyLayout->addSpacing(scaledPixels(16));
}

// Call this last: a widget added later would land below the stretch and miss the input method
// detach.
void AccountDialogFrame::finishBody()
{
    m_bodyLayout->addStretch();
    // Codes and numbers are typed plainly; the detach reaches the widgets that exist now.
    disableIME(&m_imeContext, winId(), true);
}

void AccountDialogFrame::showCurrentPhone(QLineEdit *field, const QString &phone)
{
    // The full number is kept as a property because the visible text is only its mask;
    // currentPhone reads it back.
    field->setProperty("currentPhone", phone);
    // An account without a number still shows the mask, not an empty field.
    field->setText(phone.isEmpty() ? QStringLiteral("****") : maskPhoneNumber(phone));
    // A known number is locked against editing; without one, the field stays open for input.
    field->setEnabled(phone.isEmpty());
}

// Use this instead of the field's text, which holds the mask. It returns an empty string if
// showCurrentPhone never ran on the field.
QString AccountDialogFrame::currentPhone(const QLineEdit *field)
{
    return field->property("currentPhone").toString();
}

void AccountDialogFrame::showPhoneNumberTip()
{
    // Looked up in the "QObject" translation context, where tr would search this class's own.
    showTipAnimation(QCoreApplication::translate("QObject", "Tips_PleaseInputCorrectPhoneNumber"));
}

// A malformed number shows the tip and sends nothing. The answer is not awaited here;
// handleSmsCodeReply is the place for it.
void AccountDialogFrame::requestSmsCode(QNetworkAccessManager *manager, const QString &phoneNumber, bool check)
{
    if (!isPhoneNumber(phoneNumber)) {
        showPhoneNumberTip();
        return;
    }
    postSignedForm(manager, QStringLiteral("/sendsms.php"), smsCodeParams(phoneNumber, check));
}

// The countdown starts only once the reply reports success; after a failure the message is shown
// and the countdown is left alone.
void AccountDialogFrame::handleSmsCodeReply(QNetworkReply *reply, SmsCountdown *countdown)
{
    const AccountReplyOutcome result = readAccountReply(reply, true);
    if (result.isSuccess())
        countdown->startWithFirstTick();
    else
        showTipAnimation(result.message);
}

// On false the tip has already been shown, so the caller only has to stop; on true nothing is
// shown and the next step is the caller's.
bool AccountDialogFrame::handleAccountReply(QNetworkReply *reply, bool logBody)
{
    const AccountReplyOutcome result = readAccountReply(reply, true);
    if (logBody)
        qDebug().noquote() << QStringLiteral("\"%1\"").arg(QString::fromUtf8(result.body));
    if (result.isSuccess())
        return true;
    showTipAnimation(result.message);
    return false;
}

// The mask's height is summed from the title bar, the head and the margin, so it follows any
// change to the head's height.
void AccountDialogFrame::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    // A tip's mask covers the head only, so the fields stay usable under it.
    m_maskWidget->setGeometry(0, 0, width(), m_titleWidget->height() + m_headFrame->height() + m_margin);
}
