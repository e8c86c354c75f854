#pragma once

#include <QString>

#include <sys/types.h>

// A user's entry in the password database, as far as the removal needs it.
struct UserAccount
{
    QString name;
    QString home;
};

// False when the user has no entry or it cannot be read; a field the entry
// lacks is left empty.
bool lookUpUserAccount(uid_t user, UserAccount *account);
