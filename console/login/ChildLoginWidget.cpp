/*
 * Builds the child-account login page and carries a login from the click to the stored account.
 * The click handler checks the agreement and the fields, then queues requestChildLogin, which
 * hands the request to m_requester. The requester's signals enable the button again, pass on an
 * error or lead to onLoginSucceeded, which stores the result before it emits sigLoginFinished. The
 * history, the current-child row and the preferences live in ConfigDBManager and RodeConfig, and
 * the page refreshes its boxes from there.
 */
#include "login/ChildLoginWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "login/LoginAccountStore.h"
#include "login/LoginPageParts.h"
#include "login/LoginRequester.h"
#include "login/SavedAccountList.h"
#include "login/SavedPasswordEdit.h"
#include "login/ServiceLinks.h"
#include "storage/ConfigDBManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so m_titleLabel must stay ahead
// of m_backButton and m_accountBox ahead of m_accounts, which take them as arguments.
ChildLoginWidget::ChildLoginWidget(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(tr("Lb_LoginChildAccount"), this))
    , m_backButton(new QPushButton(tr("Lb_LoginBack"), m_titleLabel))
    , m_accountBox(new QComboBox(this))
    , m_accounts(new SavedAccountList(m_accountBox, this))
    , m_passwordEdit(new SavedPasswordEdit(this))
    , m_autoLoginBox(new QCheckBox(tr("Btn_AutoLogin"), this))
    , m_savePasswordBox(new QCheckBox(tr("Btn_SavePassword"), this))
    , m_loginButton(new QPushButton(tr("Btn_Login"), this))
    , m_agreeBox(new QCheckBox(tr("Lb_AgreePolicy"), this))
    , m_policyLabel(new QLabel(this))
    , m_requester(new LoginRequester(this))
{
    setUpPageTitle(m_titleLabel, m_backButton);

    m_accountBox->setEditable(true);
    // Return logs in; it must not add the typed text as a saved account.
    m_accountBox->setInsertPolicy(QComboBox::NoInsert);
    m_accountBox->lineEdit()->setPlaceholderText(tr("Lb_ChildAccountName"));
    m_accountBox->setFixedHeight(scaledPixels(40));
    m_passwordEdit->setPlaceholderText(tr("Lb_Password"));
    m_passwordEdit->setFixedHeight(scaledPixels(40));
    m_loginButton->setObjectName(QStringLiteral("greenButton_14"));
    m_loginButton->setFixedHeight(scaledPixels(40));
    m_policyLabel->setText(tr("Lb_Policy").replace(QLatin1String("%1"), themeTextColor()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(63), 0, scaledPixels(63), 0);
    layout->setSpacing(scaledPixels(16));
    layout->addWidget(m_titleLabel);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(m_accountBox);
    layout->addWidget(m_passwordEdit);
    auto *optionRow = new QHBoxLayout;
    optionRow->setSpacing(scaledPixels(20));
    optionRow->addWidget(m_autoLoginBox);
    optionRow->addWidget(m_savePasswordBox);
    optionRow->addStretch();
    layout->addLayout(optionRow);
    layout->addWidget(m_loginButton);
    auto *agreeRow = new QWidget(this);
    auto *agreeLayout = new QHBoxLayout(agreeRow);
    agreeLayout->setContentsMargins(0, 0, 0, 0);
    agreeLayout->addWidget(m_agreeBox);
    agreeLayout->addWidget(m_policyLabel);
    agreeLayout->addStretch();
    layout->addWidget(agreeRow);
    layout->addStretch();

    // click() does nothing on a disabled button, so Return cannot start a second login while one
    // is pending.
    connect(m_accountBox->lineEdit(), &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
    connect(m_passwordEdit, &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
    // Connected before reloadHistory runs below, so a selection change made while the list is
    // filled can already bring in the saved password.
    connect(m_accountBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChildLoginWidget::onComboSelectChanged);
    connect(m_loginButton, &QPushButton::clicked, this, &ChildLoginWidget::onBtnClickChildLogin);
    // clicked, unlike toggled, is not emitted by setChecked, so loading the stored state does not
    // write it back.
    connect(m_agreeBox, &QCheckBox::clicked, this, &ChildLoginWidget::onChkAgreePolicy);
    connect(m_backButton, &QPushButton::clicked, this, &ChildLoginWidget::sigMainLogin);
    connect(m_policyLabel, &QLabel::linkActivated, this, [](const QString &link) { openServiceLink(link); });
    connect(m_accounts, &SavedAccountList::sigHover, this, &ChildLoginWidget::sigUserSelectPanelHover);
    // The hover passes through the page's own signal, so emitting that signal directly shows the
    // delete button as well.
    connect(this, &ChildLoginWidget::sigUserSelectPanelHover, m_accounts, &SavedAccountList::showDeleteButton);
    connect(m_accounts, &SavedAccountList::sigRemoved, this,
            [](const QString &name) { ConfigDBManager::getConfigManager()->removeChildInfo(name); });

    // The click disabled the button, so both ways the wait can end have to enable it, or the page
    // would allow no further attempt.
    connect(m_requester, &LoginRequester::sigReplyArrived, this, [this] { m_loginButton->setEnabled(true); });
    connect(m_requester, &LoginRequester::sigLoginTimedOut, this, [this] { m_loginButton->setEnabled(true); });
    connect(m_requester, &LoginRequester::sigLoginError, this, &ChildLoginWidget::sigLoginError);
    connect(m_requester, &LoginRequester::sigLoginSucceeded, this, &ChildLoginWidget::onLoginSucceeded);

    m_agreeBox->setChecked(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    reloadHistory();
}

void ChildLoginWidget::reloadHistory()
{
    // The dialog calls this after a finished login too, which leaves the page ready for the next
    // one.
    m_loginButton->setEnabled(true);
    QString name;
    bool save = false;
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    // The null arguments stand for columns not needed here. name and save start as empty and
    // false, which hold if the call leaves them alone.
    db->getCurrentChildInfo(&name, nullptr, nullptr, nullptr, &save);
    m_savedAccounts = db->getChildHistoryList();
    m_accounts->reload(m_savedAccounts, name);
    m_savePasswordBox->setChecked(save);
    followPreferences();
}

void ChildLoginWidget::followPreferences()
{
    RodeConfig *config = RodeConfig::getInstance();
    // One autologin flag serves both kinds of account, and lastlogintype tells whose it is. 1 is
    // what storeChildLogin writes, so with autologin on after a main login (0) the box stays
    // clear.
    m_autoLoginBox->setChecked(config->getRodeConfig(ConfigKeys::Preference::autologin).toBool()
                               && config->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt() == 1);
}

void ChildLoginWidget::onComboSelectChanged(int nIndex)
{
    // nIndex is -1 when the box has lost its selection, and entryAt is then asked for that index.
    m_passwordEdit->setSavedHash(m_accounts->entryAt(nIndex).password);
}

bool ChildLoginWidget::passAgreePolicy()
{
    // The "::" picks the free function; without it the name would find this member. The callback's
    // answer is the return value of the slot connected to the signal, so that connection has to be
    // direct.
    return ::passAgreePolicy(m_agreeBox, [this] { return emit sigComfirmAgreePolicy(); });
}

void ChildLoginWidget::onChkAgreePolicy()
{
    storeAgreePolicy(m_agreeBox);
}

void ChildLoginWidget::onBtnClickChildLogin()
{
    if (!passAgreePolicy())
        return;
    // Only the name is trimmed; spaces in the password count.
    const QString name = m_accountBox->currentText().trimmed();
    if (name.isEmpty() || m_passwordEdit->text().isEmpty()) {
        emit sigShowLoginTip(tr("Tips_RegisterInfoNotFinished"));
        return;
    }
    // Taken before clearPassword below can empty the field.
    const QString hash = m_passwordEdit->passwordHash();
    // Written before the request goes out, because storeChildLogin later reads the flag back from
    // this row and keeps it.
    LoginAccountStore::setCurrentChildSave(m_savePasswordBox->isChecked());
    if (!m_savePasswordBox->isChecked())
        m_passwordEdit->clearPassword();
    m_loginButton->setEnabled(false);
    // Going through the event loop first lets the disabled button be painted. The name and hash
    // are captured by value, as the fields may change meanwhile, and with this as context the call
    // is dropped if the page is destroyed.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, name, hash] { requestChildLogin(name, hash); });
}

void ChildLoginWidget::requestChildLogin(const QString &name, const QString &passwordHash)
{
    // Checks nothing itself: the agreement and the empty fields are the click handler's concern,
    // and the password must arrive hashed.
    m_requester->send({LoginRequest::Child, name, passwordHash});
}

void ChildLoginWidget::onLoginSucceeded(const AccountReplyResult &result)
{
    // The name and hash come from the request that was sent, since the fields may have been edited
    // or cleared since the click.
    const LoginRequest request = m_requester->keptRequest();
    LoginAccountStore::storeChildLogin(request.name, result.data(), m_autoLoginBox->isChecked());
    // Without save-password the account is still added, but with an empty password.
    ConfigDBManager::getConfigManager()->addChildInfo(request.name,
                                                      m_savePasswordBox->isChecked() ? request.secret : QString());
    // Last, because LoginDialog reloads this page inside the emit and must find the rows just
    // written.
    emit sigLoginFinished();
}

void ChildLoginWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The stored settings may have changed while the page was hidden, so the agreement and
    // auto-login boxes are set again at each show.
    m_agreeBox->setChecked(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    followPreferences();
}
