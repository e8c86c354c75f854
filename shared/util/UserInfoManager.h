#pragma once

#include "devod_global.h"

#include <QList>
#include <QVariant>

// One user's id, access token and level in user.bin beside the executable,
// lightly scrambled so that it cannot be read at a glance; only its owner may
// read the file.
class DEVOD_EXPORT UserInfoManager
{
public:
    static UserInfoManager *getInstance();

    // User id (text), token (text), level (integer); an empty list when the
    // file cannot be read, level -255 when the file holds none.
    QList<QVariant> getUserInfo();
    // info holds user id, token and level; false when it holds fewer or the
    // file cannot be written.
    bool setUserInfo(QList<QVariant> &info);

    // In place on zero-terminated bytes; printable ASCII stays printable.
    static void string_encode(char *str);
    static void string_decode(char *str);

    static UserInfoManager *m_instance;

private:
    UserInfoManager() = default;
};
