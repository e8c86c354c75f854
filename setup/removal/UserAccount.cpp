/*
 * Reads a user's name and home through the reentrant password lookup, decoding both as file names;
 * on failure or without an entry, account stays as it was.
 */
#include "removal/UserAccount.h"

#include <QFile>

#include <pwd.h>

#include <vector>

bool lookUpUserAccount(uid_t user, UserAccount *account)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    account->name = found->pw_name ? QFile::decodeName(found->pw_name) : QString();
    account->home = found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
    return true;
}
