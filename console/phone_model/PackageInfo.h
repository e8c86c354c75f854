#pragma once

#include <QString>
#include <QStringList>

// One entry of the service's package list.
struct PackageInfo
{
    int feature = 0;
    int feature_support = 0;
    // -1 when the list gave no valid number; decides a phone's device type.
    int guest_id = -1;
    QString module;
    QString module_name;
    QString module_tag;
    QString package;
    QString package_name;
    QString package_type;
    QString iconurl;
    QString customized_icon;
    // Non-empty marks the package as upgradable.
    QStringList allow_upgrade;
};
