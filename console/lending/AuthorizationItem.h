#pragma once

#include <QMetaType>
#include <QString>

// One lending as the list reply describes it.
struct AuthorizationItem
{
    QString guestuuid;
    QString nametag;
    // 1: lent to a named account; 0: lent through a code.
    int byAccount = 1;
    QString authuser;
    QString authcode;
    int authority = 0;
    qint64 expiretime = 0;
    // 1: in force; anything else: not accepted yet.
    int status = 0;
};
Q_DECLARE_METATYPE(AuthorizationItem)

// The outcome of one activated code: 0 success, -1 unknown error, -2 invalid,
// -3 expired, -4 already used.
struct AuthCodeResult
{
    QString code;
    int status = 0;
};
