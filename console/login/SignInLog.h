#pragma once

#include <QString>

// The console's log lines for the account's sessions: one for each sign-in
// and one for each sign-out, naming the account's kind and showing its name
// only in part; never a password, token or code.
class SignInLog
{
public:
    // How the session began, as far as the console knows.
    enum class Way { Unknown, LoginPage, Provider, SavedAccount };
    // ConsoleEnd: the console quit or restarted with the account signed in.
    enum class SignOutReason { User, Service, Maintenance, ConsoleEnd };

    static QString signInLine(Way way, bool childAccount, const QString &userName);
    // serviceText: what the service's refusal said to the user, for Service.
    static QString signOutLine(SignOutReason reason, bool childAccount, const QString &userName,
                               const QString &serviceText = QString());
    // The name in part (maskedAccountName), never whole.
    static QString shownAccount(const QString &userName);

    // Log the line for the account the user record holds now; a sign-out
    // while nobody is signed in logs nothing.
    static void signedIn(Way way);
    static void signedOut(SignOutReason reason, const QString &serviceText = QString());
};
