#include "login/LoginDialog.h"

LoginDialog::LoginDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}

void LoginDialog::showLogin()
{
}
