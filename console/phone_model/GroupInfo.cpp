/*
 * Passes the parent on; the fields keep their header defaults.
 */
#include "phone_model/GroupInfo.h"

GroupInfo::GroupInfo(QObject *parent)
    : QObject(parent)
{
}
