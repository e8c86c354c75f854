#include "scripts/InputRecord.h"

InputRecord *InputRecord::getInstance()
{
    static InputRecord *recorder = new InputRecord;
    return recorder;
}

void InputRecord::recordInput(const char *text)
{
    Q_UNUSED(text)
}

void InputRecord::stopPlay()
{
    m_status = 0;
}
