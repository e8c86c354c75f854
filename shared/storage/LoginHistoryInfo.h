#pragma once

#include <QMetaType>
#include <QString>

// One entry of a login history.
struct LoginHistoryInfo
{
    QString username;
    QString password;
    qint64 logintime = 0; // milliseconds since 1970-01-01 00:00 UTC
};

// The login pages keep entries as item data under the type name "LoginInfo".
using LoginInfo = LoginHistoryInfo;
Q_DECLARE_METATYPE(LoginInfo)
