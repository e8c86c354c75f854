#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class LoginDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    void showLogin();

signals:
    void sigLoginError(int, QString);
    void sigLoginFinished();
    void sigThirdLogin(int nType, bool bAutoLogin);
    void sigLogout();
    void sigExit();
};
