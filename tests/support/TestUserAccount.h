#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A real account of the machine for a test that plays users against each
// other: made with useradd as a system account (no login, no subordinate
// ids) whose home is a folder the test names, and removed again with the
// object. Only root makes one; isValid() says whether it was made. Names are
// "wtsetup" with the test's process id and a letter, so that tests running
// at once never meet another's account.
class TestUserAccount
{
public:
    // home is made, the account's own and private to it. The account's
    // primary group is a group of its own name, or primaryGroupOf's own.
    TestUserAccount(char letter, const QString &home, const TestUserAccount *primaryGroupOf = nullptr);
    ~TestUserAccount();
    TestUserAccount(const TestUserAccount &) = delete;
    TestUserAccount &operator=(const TestUserAccount &) = delete;

    bool isValid() const { return m_made; }
    // Why it could not be made.
    QString problem() const { return m_problem; }
    QString name() const { return m_name; }
    uid_t uid() const { return m_uid; }
    QString home() const { return m_home; }

    // setpriv's words before a program that runs it as this account.
    QStringList runAs() const;
    // base as this account's programs see it: its home, no other user's data
    // or runtime folders, and a temporary folder of its own in its home.
    QProcessEnvironment environment(const QProcessEnvironment &base) const;
    // path and everything below it made this account's, links included, as
    // if it had made them itself.
    bool giveAway(const QString &path) const;
    // Lists this account as a member of other's primary group; why it could
    // not, empty when it was done.
    QString joinGroupOf(const TestUserAccount &other) const;

private:
    QString m_name;
    QString m_home;
    uid_t m_uid = uid_t(-1);
    gid_t m_gid = gid_t(-1);
    bool m_added = false;
    bool m_made = false;
    QString m_problem;
};
