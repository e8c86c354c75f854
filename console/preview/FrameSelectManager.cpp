/*
 * Keeps the band's two points in one shared object, made at first use and never deleted; reset
 * marks both points unset.
 */
#include "preview/FrameSelectManager.h"

FrameSelectManager *FrameSelectManager::getInstance()
{
    static FrameSelectManager *instance = new FrameSelectManager;
    return instance;
}

void FrameSelectManager::setStartPos(int x, int y)
{
    m_startX = x;
    m_startY = y;
}

void FrameSelectManager::setEndPos(int x, int y)
{
    m_endX = x;
    m_endY = y;
}

void FrameSelectManager::reset()
{
    m_startX = m_startY = m_endX = m_endY = -65535;
}
