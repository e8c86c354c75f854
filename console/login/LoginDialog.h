#pragma once

#include "platform/InputMethodContexts.h"
#include "widgets/RodeBaseDialog.h"

class AdInfoBarrageView;
class AdInfoManager;
class ChildLoginWidget;
class MainLoginWidget;
class PasswordWidget;
class QFrame;
class QLabel;
class QStackedWidget;
class QToolButton;

// The console's one login window: the main-account page, the child-account
// page and the password page in a stack, under a head with the product's
// title and an advert tip row. It routes the pages' signals to page switches
// and sliding tips and tells the shell when a login finished, an outside
// provider was chosen, the user logged out or closed the start-up login.
class LoginDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    enum Page { MainPage = 0, ChildPage = 1, PasswordPage = 2 };

    // adverts: where the before-login adverts come from; none means the
    // process's manager.
    explicit LoginDialog(QWidget *parent = nullptr, AdInfoManager *adverts = nullptr);

    // Shows the dialog centred on its login page.
    void showLogin();
    // page 0 main (mode: 0 SMS, 1 password), 1 child, 2 password (mode: 0
    // forget, 1 change, 2 set); a negative mode leaves the page's mode alone.
    void showPage(int page, int mode);
    void showCentered();
    void setExitOnClose(bool exitOnClose);
    void setCurrentPhone(const QString &phone);
    void setAdVisible(bool visible);

    MainLoginWidget *mainPage() const { return m_mainPage; }
    ChildLoginWidget *childPage() const { return m_childPage; }
    PasswordWidget *passwordPage() const { return m_passwordPage; }
    QStackedWidget *pageStack() const { return m_stack; }
    AdInfoBarrageView *tipBar() const { return m_tipBar; }

signals:
    // Connected by the shell; the pages' errors are shown inside the dialog.
    void sigLoginError(int iResult, QString infoString);
    void sigLoginFinished();
    void sigThirdLogin(int nType, bool bAutoLogin);
    void sigLogout();
    void sigExit();

public slots:
    void checkShowAd();
    bool onConfirmAgreePolicy();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onCloseClicked();
    void showMainPage();

    bool m_exitOnClose = false;
    ImeContext m_imeContext = 0;
    AdInfoManager *m_adverts;
    QToolButton *m_helpButton;
    QFrame *m_headFrame;
    QLabel *m_headLabel;
    AdInfoBarrageView *m_tipBar;
    QStackedWidget *m_stack;
    MainLoginWidget *m_mainPage;
    ChildLoginWidget *m_childPage;
    PasswordWidget *m_passwordPage;
};
