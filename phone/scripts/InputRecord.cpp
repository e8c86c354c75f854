#include "scripts/InputRecord.h"

InputRecord *InputRecord::getInstance()
{
    static InputRecord *recorder = new InputRecord;
    return recorder;
}

void InputRecord::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit sigRecordStatusChanged();
}

void InputRecord::recordInput(const char *text)
{
    Q_UNUSED(text)
}

void InputRecord::stopPlay()
{
    const QString script = m_playingScript;
    m_playingScript.clear();
    emit sigPlayEnd(script);
    setStatus(Idle);
}
