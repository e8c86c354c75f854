/*
 * Keeps the wording apart from the logging: signInLine() and signOutLine() depend on their
 * arguments alone, while signedIn() and signedOut() take the account from UserManager and write
 * the line. Both wordings get the account through signInAccountText(), which masks the name.
 */
#include "login/SignInLog.h"

#include "phone_model/UserManager.h"
#include "shell/ConsoleLog.h"
#include "util/AccountNameMask.h"

namespace {
QString signInAccountText(bool childAccount, const QString &userName)
{
    return (childAccount ? QStringLiteral("child account ") : QStringLiteral("main account "))
           + SignInLog::shownAccount(userName);
}
} // namespace

QString SignInLog::shownAccount(const QString &userName)
{
    return maskedAccountName(userName);
}

QString SignInLog::signInLine(Way way, bool childAccount, const QString &userName)
{
    // Each text brings its own leading space, so an Unknown way leaves no gap: "signed in: main
    // account ...".
    QString how;
    switch (way) {
    case Way::LoginPage:
        how = QStringLiteral(" at the login page");
        break;
    case Way::Provider:
        how = QStringLiteral(" through an outside account provider");
        break;
    case Way::SavedAccount:
        how = QStringLiteral(" with the saved account");
        break;
    case Way::Unknown:
        break;
    }
    return QStringLiteral("signed in%1: %2").arg(how, signInAccountText(childAccount, userName));
}

QString SignInLog::signOutLine(SignOutReason reason, bool childAccount, const QString &userName,
                               const QString &serviceText)
{
    QString why;
    switch (reason) {
    case SignOutReason::User:
        why = QStringLiteral("by the user");
        break;
    case SignOutReason::Service: {
        // The text the user was shown, on the one line.
        const QString said = serviceText.simplified();
        // Text made of nothing but white space counts as empty here, so the line never shows an
        // empty pair of quotes.
        why = said.isEmpty() ? QStringLiteral("by the service") : QStringLiteral("by the service (\"%1\")").arg(said);
        break;
    }
    case SignOutReason::Maintenance:
        why = QStringLiteral("for the service's maintenance");
        break;
    case SignOutReason::ConsoleEnd:
        why = QStringLiteral("as the console ended");
        break;
    }
    // Both places are filled in one arg() call. In two calls, a "%2" inside the service's text
    // would be replaced by the account as well.
    return QStringLiteral("signed out %1: %2").arg(why, signInAccountText(childAccount, userName));
}

void SignInLog::signedIn(Way way)
{
    const UserManager *user = UserManager::getInstance();
    // Without noquote() the stream would put the line in quotes and escape the quotes inside it.
    qCInfo(consoleActivity).noquote() << signInLine(way, user->isram, user->username);
}

void SignInLog::signedOut(SignOutReason reason, const QString &serviceText)
{
    const UserManager *user = UserManager::getInstance();
    // The name decides whether someone is signed in, so signedOut() must run before the user
    // record is cleared, or the sign-out goes unlogged.
    if (user->username.isEmpty())
        return;
    qCInfo(consoleActivity).noquote() << signOutLine(reason, user->isram, user->username, serviceText);
}
