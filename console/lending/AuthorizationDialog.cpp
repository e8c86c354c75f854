/*
 * Lends the given phones for a number of days, either by creating a code or to a named account.
 * Ticking the agreement enables OK; onbtnClickOK then leaves out phones that cannot be lent, asks
 * before going on without them and posts a single request. onAuthNetworkReply reports the outcome,
 * has the phone list refreshed and can open the manager dialog for the phones that succeeded. The
 * agreement box and m_sending together decide whether OK is enabled, so a change to either has to
 * respect the other.
 */
#include "lending/AuthorizationDialog.h"

#include "bus/MessageCenter.h"
#include "config/RodeResourceConfig.h"
#include "lending/AuthorizationManagerDialog.h"
#include "lending/AuthorizationRequests.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "redeem/RedeemReply.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "web_api/WebApiReply.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The tooltip keeps the whole text, as the label may show only the beginning of a long list of
// phones.
void setElidedWithTip(RodeLabel *label, const QString &text)
{
    label->setToolTip(text);
    // Shortened to the label's width, the dialog's own at every display scale.
    label->setElidedText(text);
}
} // namespace

AuthorizationDialog::AuthorizationDialog(const QStringList &uuids, QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_AuthorizationPhone"), 1)
    , m_uuids(uuids)
{
    setFixedSize(scaledPixels(400), scaledPixels(450));
    QWidget *content = m_contentWidget;
    m_nameLabel = new RodeLabel(content);
    m_nameLabel->setObjectName(QStringLiteral("auth_tip_textlabel"));
    m_nameLabel->setFixedHeight(scaledPixels(28));
    m_idLabel = new RodeLabel(content);
    m_idLabel->setObjectName(QStringLiteral("auth_tip_textlabel"));
    m_idLabel->setFixedHeight(scaledPixels(28));
    auto *daysLabel = new QLabel(tr("Lb_AuthDay"), content);
    m_daysEdit = new QLineEdit(QStringLiteral("365"), content);
    m_daysEdit->setFixedSize(scaledPixels(45), scaledPixels(28));
    auto *maxLabel = new QLabel(QStringLiteral("/") + tr("Lb_AuthMaxDay"), content);
    m_codeChoice = new QRadioButton(tr("Lb_CreateAuthCode"), content);
    m_codeChoice->setFixedHeight(scaledPixels(28));
    // A code is the starting choice, which is why the account label and field below begin
    // disabled.
    m_codeChoice->setChecked(true);
    m_accountChoice = new QRadioButton(tr("Lb_AuthToAccount"), content);
    m_accountChoice->setFixedHeight(scaledPixels(28));
    auto *choices = new QButtonGroup(this);
    choices->setExclusive(true);
    choices->addButton(m_codeChoice);
    choices->addButton(m_accountChoice);
    m_accountLabel = new QLabel(tr("Lb_AuthAccount"), content);
    m_accountLabel->setEnabled(false);
    m_accountEdit = new QLineEdit(content);
    m_accountEdit->setFixedSize(scaledPixels(180), scaledPixels(28));
    m_accountEdit->setEnabled(false);
    auto *tipTitle = new QLabel(tr("Lb_AuthTip"), content);
    tipTitle->setObjectName(QStringLiteral("auth_tip_title"));
    tipTitle->setFixedHeight(scaledPixels(28));
    auto *tipText = new QTextEdit(content);
    tipText->setObjectName(QStringLiteral("auth_tip_textedit"));
    tipText->setPlainText(tr("Lb_AuthTipContent"));
    tipText->setReadOnly(true);
    // Read-only text could still be selected; without interaction flags it behaves like a plain
    // label.
    tipText->setTextInteractionFlags(Qt::NoTextInteraction);
    tipText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Line height belongs to the format of a text block, so it is changed through a cursor and not
    // on the widget.
    QTextCursor cursor = tipText->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(scaledPixels(24), QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(format);
    m_agreementBox = new QCheckBox(tr("Lb_AgreePolicy"), content);
    m_agreementBox->setFixedHeight(scaledPixels(28));
    m_okButton = new QPushButton(tr("Btn_OK"), content);
    m_okButton->setObjectName(QStringLiteral("greenButton"));
    m_okButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    // Matches the agreement box, which starts unticked.
    m_okButton->setEnabled(false);
    m_backButton = new QPushButton(tr("Btn_Back"), content);
    m_backButton->setObjectName(QStringLiteral("normalButton"));
    m_backButton->setFixedSize(scaledPixels(96), scaledPixels(30));

    setElidedWithTip(m_nameLabel, tr("Lb_PhoneName") + phoneNames(uuids).join(QLatin1Char(';')));
    setElidedWithTip(m_idLabel, tr("Lb_PhoneUuid") + uuids.join(QLatin1Char(';')));

    // The rows carry no margins of their own, so the outer layout alone sets the distance to the
    // dialog's edge.
    auto row = [](int spacing) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(spacing);
        return box;
    };
    auto *days = row(scaledPixels(10));
    days->addWidget(daysLabel);
    days->addWidget(m_daysEdit);
    days->addWidget(maxLabel);
    days->addStretch(1);
    auto *account = row(scaledPixels(10));
    account->addWidget(m_accountLabel);
    account->addWidget(m_accountEdit);
    account->addStretch(1);
    auto *buttons = row(scaledPixels(4));
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_backButton);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(scaledPixels(30), scaledPixels(25), scaledPixels(40), scaledPixels(20));
    layout->setSpacing(0);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_idLabel);
    layout->addLayout(days);
    layout->addWidget(m_codeChoice);
    layout->addWidget(m_accountChoice);
    layout->addLayout(account);
    layout->addWidget(tipTitle);
    layout->addWidget(tipText);
    layout->addStretch(1);
    layout->addWidget(m_agreementBox);
    layout->addSpacing(scaledPixels(10));
    layout->addLayout(buttons);

    // Connected to the manager and not to a single reply, so the answer to any request sent
    // through m_network arrives here.
    connect(&m_network, &QNetworkAccessManager::finished, this, &AuthorizationDialog::onAuthNetworkReply);
    connect(m_codeChoice, &QRadioButton::clicked, this, &AuthorizationDialog::onradioClickSelectMode);
    connect(m_accountChoice, &QRadioButton::clicked, this, &AuthorizationDialog::onradioClickSelectMode);
    connect(m_okButton, &QPushButton::clicked, this, &AuthorizationDialog::onbtnClickOK);
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);
    // Unticking and ticking the box again while a request is under way must not bring OK back;
    // onAuthNetworkReply does that.
    connect(m_agreementBox, &QCheckBox::clicked, this,
            [this] { m_okButton->setEnabled(m_agreementBox->isChecked() && !m_sending); });
}

// Phones that PhoneManager does not know are left out, so the result can be shorter than the list
// of uuids and must not be matched to it by position.
QStringList AuthorizationDialog::phoneNames(const QStringList &uuids)
{
    QStringList names;
    for (const QString &uuid : uuids) {
        if (const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid))
            names.append(phone->nametag);
    }
    return names;
}

// Needs both a known phone and an auth value of 0. A uuid PhoneManager cannot find is therefore
// not lendable, and onbtnClickOK counts it with the lent ones.
bool AuthorizationDialog::isLendable(const QString &uuid)
{
    const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    return phone && phone->auth == 0;
}

// Serves both radio buttons by reading the state of the account choice, whichever was clicked.
// Text already typed in the account field survives a switch to the code and back.
void AuthorizationDialog::onradioClickSelectMode()
{
    const bool toAccount = m_accountChoice->isChecked();
    m_accountLabel->setEnabled(toAccount);
    m_accountEdit->setEnabled(toAccount);
}

void AuthorizationDialog::onbtnClickOK()
{
    // Sorted at the moment of the click, since a phone's state may have changed while the dialog
    // was open. Of three phones with one already lent, two go into the request and the question
    // mentions 1.
    QStringList lendable;
    int lent = 0;
    for (const QString &uuid : qAsConst(m_uuids)) {
        if (isLendable(uuid))
            lendable.append(uuid);
        else
            ++lent;
    }
    if (lent > 0) {
        const QString colour =
            getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
        // The count passed to tr selects the plural form and replaces %n; arg then fills the
        // numbered placeholder with the colour.
        RodeMsgBox box(tr("Tips_DevicesHaveAlreadyAuthed", nullptr, lent).arg(colour), 0, this);
        QPushButton *proceed = box.addButton(tr("Btn_Continue"), true);
        box.addButton(tr("Btn_Cancel"));
        box.exec();
        // Any outcome but Continue ends here, before m_sending is set, so OK remains usable.
        if (box.clickedButton() != proceed)
            return;
    }
    // One lending at a time: each click would lend again.
    m_sending = true;
    m_okButton->setEnabled(false);
    // Returns without waiting for the service; the outcome arrives in onAuthNetworkReply.
    AuthorizationRequests::post(&m_network,
                                AuthorizationRequests::authorizeParams(lendable, m_accountChoice->isChecked(),
                                                                       m_accountEdit->text(), m_daysEdit->text()));
}

void AuthorizationDialog::onAuthNetworkReply(QNetworkReply *reply)
{
    // The lock is lifted before the result is looked at, so the early returns that keep the dialog
    // open leave it ready for another try. OK still follows the agreement box, which the user may
    // have unticked meanwhile.
    m_sending = false;
    m_okButton->setEnabled(m_agreementBox->isChecked());
    // Deletion waits until control is back in the event loop, so the body can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray body = reply->readAll();
    qDebug() << "authorize reply" << body.size() << "bytes";
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject())
        return;
    if (!parsed.isSuccess()) {
        // A code that checkSessionError accepts closes the dialog without the message below. Other
        // failures are shown and leave the dialog open with its entries.
        if (checkSessionError(parsed.rc())) {
            accept();
            return;
        }
        // Silence here would leave the user waiting for a lending that failed.
        RodeMsgBox box(errorCodeText(parsed.rc()), 0, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return;
    }
    const QJsonObject data = parsed.dataObject();
    const QStringList succeeded = AuthorizationRequests::readAuthorizeIds(data, "success");
    const QStringList failed = AuthorizationRequests::readAuthorizeIds(data, "fail");
    // The lent phones are lent from now on: the phone list must know it.
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
    // One request can succeed for some phones and fail for others. With four lent and one refused,
    // 4 selects the plural form and replaces %n, and arg fills in 1.
    const int lent = int(succeeded.size());
    const QString text = m_codeChoice->isChecked() ? tr("Tips_DevicesCodeAuthedFinished", nullptr, lent)
                                                   : tr("Tips_DevicesAccountAuthedFinished", nullptr, lent);
    RodeMsgBox box(text.arg(failed.size()), 0, this);
    QPushButton *manager = box.addButton(tr("Btn_CheckAuthManager"), true);
    box.exec();
    // Ends this dialog before the manager opens, so the two are not stacked. The method goes on
    // running after accept(), and the manager gets dialogHostWindow() as its parent because this
    // dialog is hidden by then.
    accept();
    if (box.clickedButton() == manager) {
        AuthorizationManagerDialog dialog(succeeded, dialogHostWindow());
        dialog.exec();
    }
}
