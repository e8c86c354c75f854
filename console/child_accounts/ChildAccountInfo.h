#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One child account of the main account, as the service lists it.
struct ChildAccountInfo
{
    QString username;   // sent as "ramname" when phones are assigned
    QString ramname;
    QString alias;      // shown in menus
    QString regdate;
    int ramCtrl = 0;
    bool multilogin = false;
    QStringList list;   // uuids of the phones the child may use, in the service's order
};

Q_DECLARE_METATYPE(ChildAccountInfo)
