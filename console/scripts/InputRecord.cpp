#include "scripts/InputRecord.h"

InputRecord *InputRecord::getInstance()
{
    static InputRecord *instance = new InputRecord;
    return instance;
}
