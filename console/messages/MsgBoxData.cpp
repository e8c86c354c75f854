#include "messages/MsgBoxData.h"

MsgBoxData *MsgBoxData::getInstance()
{
    static MsgBoxData *instance = new MsgBoxData;
    return instance;
}

void MsgBoxData::initMsgBoxData()
{
}

bool MsgBoxData::hasUnreadNotice() const
{
    return false;
}

void MsgBoxData::clear()
{
}
