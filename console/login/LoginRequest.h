#pragma once

#include <QString>
#include <QStringList>

// One login request as a page sends it and, after a failed transfer, sends it
// again: the kind and its two arguments.
struct LoginRequest
{
    enum Kind {
        ByPhone,    // phone number and password hash
        BySmsCode,  // phone number and SMS code (also registers a new number)
        ByUserName, // service user name and password hash
        Child,      // child-account name and password hash
    };

    Kind kind = ByPhone;
    QString name;
    QString secret;

    bool isChild() const { return kind == Child; }

    // The signed keys. vid is sent as "bd_vid" (also when empty) except for a
    // child; lastToken only when it is not empty.
    QStringList params(const QString &vid, const QString &lastToken) const;
};
